/*
 * Turns the bytes of a movie into a tree of atoms and lists its tracks. QuickTimeFile::parse loads
 * the bytes and parseData hands them to a root container, whose parse cuts them into children; a
 * child that is itself a container does the same with its own slice. Every atom keeps its header
 * in its bytes, so field offsets count from the start of the header. Containers own their
 * children, while the track list only points into the tree. The file object also carries the
 * inflation budget that all its containers share.
 */
#include "common/quicktimefile.h"

#include "common/boundary/bcoutsidefile.h"

#include <QFile>
#include <QLoggingCategory>

#include <zlib.h>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcQuickTime, "turnscope.common.quicktime", QtWarningMsg)

namespace {

constexpr uint32_t typeMoov = qtAtomType("moov");
constexpr uint32_t typeTrak = qtAtomType("trak");
constexpr uint32_t typeTkhd = qtAtomType("tkhd");
constexpr uint32_t typeCmov = qtAtomType("cmov");
constexpr uint32_t typeCmvd = qtAtomType("cmvd");

// An empty array gives 0, which is how the field readers report a field outside the atom. The
// bytes 00 00 01 02 give 258.
uint64_t bigEndian(const QByteArray &bytes)
{
    uint64_t value = 0;
    for (char c : bytes)
        value = value << 8 | uint8_t(c);
    return value;
}

QString typeText(uint32_t type)
{
    return QString::fromLatin1(fourCharCode(type));
}

// Inflates a zlib stream; fails when it is damaged, ends early or would grow past limit.
bool inflateBounded(const QByteArray &compressed, qint64 limit, QByteArray *out)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    // zlib takes a non-const pointer here but only reads the input.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray result;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof(chunk) - stream.avail_out);
        // Checked before appending, so the result never grows past the limit, whatever size the
        // stream would reach.
        if (result.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        result.append(chunk, produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0)
            status = Z_BUF_ERROR; // the stream ends before its end marker
    }
    inflateEnd(&stream);
    // Only a stream that reached its end marker counts; otherwise the caller's buffer stays
    // untouched.
    if (status != Z_STREAM_END)
        return false;
    *out = result;
    return true;
}

} // namespace

// For example, 0x6D6F6F76 gives "moov".
QByteArray fourCharCode(uint32_t type)
{
    QByteArray code(4, '\0');
    code[0] = char(type >> 24);
    code[1] = char(type >> 16);
    code[2] = char(type >> 8);
    code[3] = char(type);
    return code;
}

// The file is taken over from the parent, so containers at every level draw on the same inflation
// budget.
QTAtom::QTAtom(QTAtomContainer *parent)
    : parentAtom(parent)
    , file(parent ? parent->file : nullptr)
{
}

void QTAtom::read(QuickTimeFile *source, int offset)
{
    file = source;
    data = source->bytes();
    if (offset >= 0)
        data = data.mid(offset);
}

QString QTAtom::describe() const
{
    return typeText(type());
}

int QTAtom::depth() const
{
    // Starting at -1 makes the root -1, its children 0 and their children 1.
    int count = -1;
    for (const QTAtom *atom = parentAtom; atom; atom = atom->parentAtom)
        ++count;
    return count;
}

void QTAtomData::read(QuickTimeFile *source, int offset)
{
    file = source;
    const QByteArray &all = source->bytes();
    if (offset < 0) {
        data = all;
        // The negative offset is passed on because QTAtomContainer::parse recognises the root by
        // it.
        parse(offset);
        return;
    }
    if (offset >= all.size()) {
        data.clear();
        return;
    }
    const QByteArray head = all.mid(offset, 4);
    // Fewer than four bytes left count as size 0, which takes everything to the end.
    const qint64 stated = head.size() == 4 ? qint64(bigEndian(head)) : 0;
    data = all.mid(offset, stated == 0 ? -1 : stated);
    // The slice now begins with the atom's own header, hence 0 and not the offset in the file.
    parse(0);
}

void QTAtomData::setBytes(const QByteArray &bytes)
{
    data = bytes;
    parse(0);
}

void QTAtomData::parse(int offset)
{
    parseHeader(offset);
}

void QTAtomData::parseHeader(int offset)
{
    atomSize = int32_t(readUInt32(offset));
    atomType = readUInt32(offset + 4);
    // A 32-bit size of 1 means that the real size follows the type as 64 bits, which makes the
    // header 16 bytes long instead of 8.
    extended = atomSize == 1;
    if (extended)
        atomSize = int32_t(readUInt64(offset + 8));
    // Spares building the text for every atom while debug logging is off.
    if (lcQuickTime().isDebugEnabled()) {
        const QString indent = parentAtom ? QString(2 * (depth() + 1), QLatin1Char('-')) : QString();
        qCDebug(lcQuickTime).noquote() << indent + QStringLiteral("Tag: ofs %1 size %2 typ %3")
                                                      .arg(offset)
                                                      .arg(atomSize)
                                                      .arg(typeText(atomType));
    }
}

QByteArray QTAtomData::readBytes(qint64 offset, qint64 length) const
{
    // A field that is only partly inside yields nothing at all: four bytes at offset 10 of a
    // 12-byte atom come back empty, so readUInt32 gives 0.
    if (offset < 0 || length < 0 || offset + length > data.size())
        return QByteArray();
    return data.mid(offset, length);
}

uint8_t QTAtomData::readUInt8(qint64 offset) const
{
    return uint8_t(bigEndian(readBytes(offset, 1)));
}

uint16_t QTAtomData::readUInt16(qint64 offset) const
{
    return uint16_t(bigEndian(readBytes(offset, 2)));
}

uint32_t QTAtomData::readUInt24(qint64 offset) const
{
    return uint32_t(bigEndian(readBytes(offset, 3)));
}

uint32_t QTAtomData::readUInt32(qint64 offset) const
{
    return uint32_t(bigEndian(readBytes(offset, 4)));
}

uint64_t QTAtomData::readUInt48(qint64 offset) const
{
    return bigEndian(readBytes(offset, 6));
}

uint64_t QTAtomData::readUInt64(qint64 offset) const
{
    return bigEndian(readBytes(offset, 8));
}

// Signed 16.16 fixed point: the high half is the whole part, the low half counts 65536ths.
// 0x01400000 gives 320.0, and 0xFFFF8000 gives -1 + 0.5 = -0.5.
float QTAtomData::readFixed(qint64 offset) const
{
    const uint32_t raw = readUInt32(offset);
    return float(int16_t(raw >> 16)) + float(raw & 0xffff) / 65536.0f;
}

// Byte 8, just after the header, holds the version and bytes 9 to 11 the flags. The last field
// read ends at byte 27, which is why minimumSize is 28.
QString QTMovieHeaderAtom::describe() const
{
    return QStringLiteral("MovieHeader: V %1 flags %2 ts %3 dur %4")
        .arg(readUInt8(8))
        .arg(readUInt24(9))
        .arg(readUInt32(20))
        .arg(readUInt32(24));
}

QString QTTrackHeaderAtom::describe() const
{
    return QStringLiteral("Track Id: %1 (%2,%3) duration %4").arg(trackId()).arg(width()).arg(height()).arg(duration());
}

QString QTMediaHeaderAtom::describe() const
{
    return QStringLiteral("ct:%1/%2 dur %3 timescale %4")
        .arg(readUInt32(12))
        .arg(readUInt32(16))
        .arg(readUInt32(24))
        .arg(readUInt32(20));
}

QString QTHdlrAtom::describe() const
{
    // The name at byte 33 is preceded by its length in byte 32; a length reaching past the atom
    // gives an empty name.
    return QStringLiteral("HDLR: %1/%2 (%3,%4) %5")
        .arg(QString::fromLatin1(readBytes(12, 4)), QString::fromLatin1(readBytes(16, 4)))
        .arg(readUInt32(24))
        .arg(readUInt32(28))
        .arg(QString::fromLatin1(readBytes(33, readUInt8(32))));
}

QString QTVideoMediaInformationHeaderAtom::describe() const
{
    return QStringLiteral("vmhd graphic-mode: %1 color %2").arg(readUInt16(12)).arg(readUInt48(14));
}

QString QTBaseMediaInfoAtom::describe() const
{
    return QStringLiteral("gmin graphic-mode: %1 color %2").arg(readUInt16(12)).arg(readUInt48(14));
}

QString QTSampleDescriptionAtom::describe() const
{
    return QStringLiteral("count %1 dref %2 format %3")
        .arg(readUInt32(12))
        .arg(readUInt16(30))
        .arg(QString::fromLatin1(readBytes(20, 4)));
}

QString QTEntryCountAtom::describe() const
{
    return QStringLiteral("count %1").arg(readUInt32(12));
}

QString QTSampleSizeAtom::describe() const
{
    return QStringLiteral("count %1, def: %2").arg(readUInt32(16)).arg(readUInt32(12));
}

QString QTDataReferenceAtom::describe() const
{
    // Shows the first reference only: its size at 16, its type at 20 and its flags at 25, after
    // the entry count at 12.
    return QStringLiteral("count %1, %2,%3 size (%4)")
        .arg(readUInt32(12))
        .arg(QString::fromLatin1(readBytes(20, 4)))
        .arg(readUInt24(25))
        .arg(readUInt32(16));
}

QString QTTrackLoadAtom::describe() const
{
    return QStringLiteral("hints %1").arg(readUInt32(20));
}

QString QTUserDataAtom::describe() const
{
    // The text length is the 16-bit number at byte 8, and the text starts at 12, after two bytes
    // that are skipped here.
    return QStringLiteral("string: %1").arg(QString::fromUtf8(readBytes(12, readUInt16(8))));
}

QString QTTrackRefAtom::describe() const
{
    // The references are four bytes each after the 8-byte header, so an atom of 16 bytes holds
    // two.
    return QStringLiteral("count (%1) ref0: %2").arg((size() - 8) / 4).arg(readUInt32(8));
}

QTAtomContainer::~QTAtomContainer()
{
    qDeleteAll(childAtoms);
}

// Every branch returns a QTAtomData or a class derived from it, and parse relies on that for its
// static_cast. A type listed here as a container has its content split further; an unknown type is
// kept as a plain leaf.
QTAtom *QTAtomContainer::createChild(uint32_t type)
{
    switch (type) {
    case qtAtomType("moov"):
    case qtAtomType("mdia"):
    case qtAtomType("minf"):
    case qtAtomType("stbl"):
    case qtAtomType("dinf"):
    case qtAtomType("edts"):
    case qtAtomType("gmhd"):
    case qtAtomType("tref"):
    case qtAtomType("udta"):
        return new QTAtomContainer(this);
    case typeTrak:
        return new QTAtomTrackContainer(this);
    case qtAtomType("mvhd"):
        return new QTMovieHeaderAtom(this);
    case typeTkhd:
        return new QTTrackHeaderAtom(this);
    case qtAtomType("mdhd"):
        return new QTMediaHeaderAtom(this);
    case qtAtomType("hdlr"):
        return new QTHdlrAtom(this);
    case qtAtomType("vmhd"):
        return new QTVideoMediaInformationHeaderAtom(this);
    case qtAtomType("gmin"):
        return new QTBaseMediaInfoAtom(this);
    case qtAtomType("stsd"):
        return new QTSampleDescriptionAtom(this);
    case qtAtomType("stts"):
        return new QTTimeSampleAtom(this);
    case qtAtomType("stsc"):
        return new QTSampleChunkAtom(this);
    case qtAtomType("stco"):
        return new QTChunkOffsetAtom(this);
    case qtAtomType("elst"):
        return new QTEditListAtom(this);
    case qtAtomType("stsz"):
        return new QTSampleSizeAtom(this);
    case qtAtomType("dref"):
        return new QTDataReferenceAtom(this);
    case qtAtomType("load"):
        return new QTTrackLoadAtom(this);
    case qtAtomType("hott"):
        return new QTHotspotRefAtom(this);
    case qtAtomType("imgt"):
        return new QTImageTagRefAtom(this);
    case qtAtomType("pano"):
        return new QTPanoRefAtom(this);
    case qtAtomType("mdat"):
        return new QTMediaDataAtom(this);
    default:
        if ((type >> 24) == 0xA9)
            return new QTUserDataAtom(this);
        return new QTAtomData(this);
    }
}

void QTAtomContainer::parse(int offset)
{
    qint64 p = 0;
    if (offset < 0) {
        atomType = 0;
        atomSize = int32_t(std::min<qint64>(data.size(), std::numeric_limits<int32_t>::max()));
        extended = false;
        // The root has no header: parseData passes -8, so p becomes 0 and the first atom is read
        // from the first byte.
        p = offset + 8;
    } else {
        parseHeader(offset);
        p = offset + (extended ? 16 : 8);
    }
    // Tested after the header is read, so a container that is too deep still has its type and size
    // and merely stays without children.
    if (depth() >= maximumDepth)
        return;
    // Counted here as well as in the file, because a container without a file has no shared count,
    // and inflated data may itself hold another compressed header.
    int inflations = 0;
    // The size is signed, so with fewer than 8 bytes the bound is negative and the loop does not
    // start.
    while (p < data.size() - 8) {
        const uint32_t type = readUInt32(p + 4);
        int header = 8;
        qint64 size = readUInt32(p);
        // Size 0 means that the atom runs to the end of its container.
        if (size == 0) {
            size = data.size() - p;
        } else if (size == 1) {
            // A 64-bit size (large media data): skipped by its size like any other.
            header = 16;
            const uint64_t wide = readUInt64(p + 8);
            // Limited before the conversion to signed, so a huge value cannot turn negative and
            // move p backwards.
            size = wide > uint64_t(data.size()) ? data.size() : qint64(wide);
        }
        if (size < header)
            break; // a size that cannot be right: nothing after it can be found
        // A cut-off file may state more than it holds: the child gets the bytes that are there,
        // while p still moves by the stated size and so ends the loop.
        const qint64 available = std::min(size, data.size() - p);

        if (type == typeCmov) {
            // On success data has been replaced by the inflated atom, so this container takes on
            // that atom's header and reading restarts just behind it. Children found earlier stay,
            // as they hold their own bytes. On failure the compressed atom is skipped.
            if (inflations < QuickTimeFile::inflateCountLimit && inflateMovieHeader(data.mid(p, available))) {
                ++inflations;
                parseHeader(0);
                p = extended ? 16 : 8;
            } else {
                p += size;
            }
            continue;
        }
        qCDebug(lcQuickTime).noquote() << QStringLiteral("Tag: next ") + typeText(type);
        // These types are padding and get no child.
        if (type == qtAtomType("free") || type == qtAtomType("skip") || type == qtAtomType("wide")) {
            p += size;
            continue;
        }
        if (available >= header) {
            QTAtomData *child = static_cast<QTAtomData *>(createChild(type));
            // Runs the child's own parse, so the whole subtree below a container is built here
            // before the next sibling is read.
            child->setBytes(data.mid(p, available));
            // A tkhd of 80 bytes, for example, is dropped: its height lies at 88 to 91, so it
            // needs 92.
            if (child->size() < child->minimumSize()) {
                delete child; // cut short: its fields are not there
            } else {
                qCDebug(lcQuickTime).noquote() << QStringLiteral("Data: ") + child->describe();
                childAtoms.append(child);
            }
        }
        p += size;
    }
}

// Replaces data with the inflated content of a compressed movie header, or returns false and
// leaves data as it was.
bool QTAtomContainer::inflateMovieHeader(const QByteArray &cmov)
{
    // A temporary child of this container, so it counts towards the depth limit and shares the
    // file's budget. It owns the atom found below and frees it on return.
    QTAtomContainer compressed(this);
    compressed.setBytes(cmov);
    auto *cmvd = dynamic_cast<QTAtomData *>(compressed.findAtom(typeCmvd, true));
    if (!cmvd || cmvd->size() < 12)
        return false;
    qint64 limit = QuickTimeFile::inflateLimit;
    if (file) {
        if (file->inflateCount >= QuickTimeFile::inflateCountLimit)
            return false;
        // Only what earlier inflations left over: after 60 MiB, the next may produce 4 MiB.
        limit -= file->inflatedBytes;
    }
    // Goes to the log only; the budget, not this number from the file, bounds the output.
    const uint32_t stated = cmvd->readUInt32(8);
    QByteArray inflated;
    // The zlib stream starts at 12, after the 8-byte header and the 4-byte size. A result under 8
    // bytes could not hold an atom header.
    if (!inflateBounded(cmvd->bytes().mid(12), limit, &inflated) || inflated.size() < 8)
        return false;
    if (file) {
        file->inflatedBytes += inflated.size();
        ++file->inflateCount;
    }
    qCDebug(lcQuickTime).noquote() << QStringLiteral("Header decompressed: %1=%2").arg(stated).arg(inflated.size());
    data = inflated;
    return true;
}

// The atom found stays owned by its container; callers must not delete it or keep it beyond the
// tree.
QTAtom *QTAtomContainer::findAtom(uint32_t type, bool recursive)
{
    if (this->type() == type)
        return this;
    for (QTAtom *child : std::as_const(childAtoms)) {
        if (child->type() == type)
            return child;
        if (recursive)
            if (auto *container = dynamic_cast<QTAtomContainer *>(child))
                if (QTAtom *found = container->findAtom(type, true))
                    return found;
    }
    return nullptr;
}

QuickTimeFile::~QuickTimeFile()
{
    clear();
}

void QuickTimeFile::clear()
{
    // The tracks point into the tree, so they are dropped along with it. Resetting both counters
    // gives the next file a full budget.
    tracks.clear();
    delete rootAtom;
    rootAtom = nullptr;
    data.clear();
    inflatedBytes = 0;
    inflateCount = 0;
}

int QuickTimeFile::parse(const QString &path, qint64 maxBytes)
{
    // Done before any check, so a failed call leaves no tracks from the previous file.
    clear();
    if (path.isEmpty())
        return -99;
    QFile in;
    if (BcOutsideFile::openRegular(&in, path) != BcOutsideFile::Read)
        return -1;
    QByteArray bytes;
    if (maxBytes < 0)
        bytes = in.readAll();
    else if (!BcOutsideFile::readUpTo(&in, maxBytes, &bytes))
        return -1;
    in.close();
    return parseData(bytes);
}

int QuickTimeFile::parseData(const QByteArray &bytes)
{
    clear();
    // Must be set before the root reads, because read() fetches its bytes from this object.
    data = bytes;
    rootAtom = new QTAtomContainer();
    rootAtom->read(this, -8);
    QTAtomContainer *movie = nullptr;
    // Only the first movie atom at the top level is used.
    for (QTAtom *child : rootAtom->children()) {
        if (child->type() == typeMoov) {
            movie = dynamic_cast<QTAtomContainer *>(child);
            break;
        }
    }
    if (!movie)
        return -2;
    // Tracks are the direct children of the movie, listed in file order and still owned by it.
    for (QTAtom *child : movie->children())
        if (auto *track = dynamic_cast<QTAtomTrackContainer *>(child))
            tracks.append(track);
    return 0;
}

QTTrackHeaderAtom *QuickTimeFile::findTrackHeader(QTAtomContainer *track) const
{
    if (!track)
        return nullptr;
    if (track->type() == typeTkhd)
        return dynamic_cast<QTTrackHeaderAtom *>(track);
    // All direct children are tried before any deeper search, so the track's own header wins over
    // one nested in an earlier child.
    for (QTAtom *child : track->children())
        if (child->type() == typeTkhd)
            return dynamic_cast<QTTrackHeaderAtom *>(child);
    for (QTAtom *child : track->children())
        if (auto *container = dynamic_cast<QTAtomContainer *>(child))
            if (QTAtom *found = container->findAtom(typeTkhd, true))
                return dynamic_cast<QTTrackHeaderAtom *>(found);
    return nullptr;
}
