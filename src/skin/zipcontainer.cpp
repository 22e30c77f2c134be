#include "skin/zipcontainer.h"

#include "common/bclogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStringDecoder>

#include <zlib.h>

#include <utility>

namespace {

constexpr quint32 zipLocalHeaderSignature = 0x04034B50;
constexpr quint32 zipCentralHeaderSignature = 0x02014B50;
constexpr quint32 zipEndRecordSignature = 0x06054B50;
constexpr quint16 zipFlagDataDescriptor = 0x0008;
constexpr quint16 zipFlagUtf8Name = 0x0800;
// All entries of one package together may not inflate beyond this.
constexpr qint64 zipMaxTotalSize = ZipContainer::maxDescriptionSize + 2 * ZipContainer::maxEntrySize;

quint16 zipUInt16At(const QByteArray &bytes, qint64 pos)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + pos);
    return quint16(p[0] | (p[1] << 8));
}

quint32 zipUInt32At(const QByteArray &bytes, qint64 pos)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + pos);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

void zipAppend16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void zipAppend32(QByteArray &out, quint32 v)
{
    out.append(toLittleEndian32(v));
}

// Names flagged as UTF-8 are UTF-8; unflagged names from this program's earlier files
// were written byte by byte, so text that is no valid UTF-8 is read as Latin-1.
QString zipDecodeName(const QByteArray &bytes, quint16 flags)
{
    if (flags & zipFlagUtf8Name)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

bool zipIsAscii(const QString &name)
{
    for (QChar c : name) {
        if (c.unicode() > 127)
            return false;
    }
    return true;
}

// Raw deflate (no zlib header or trailer) into exactly expectedSize bytes; false when the
// stream is broken or does not hold exactly that many bytes.
bool zipInflateRaw(const QByteArray &input, qint64 expectedSize, QByteArray *output)
{
    output->resize(expectedSize);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output->data());
    stream.avail_out = uInt(expectedSize);
    int rc = inflate(&stream, Z_FINISH);
    if (rc == Z_BUF_ERROR && stream.avail_out == 0) {
        // Output full: only fine when the stream ends exactly here.
        unsigned char probe;
        stream.next_out = &probe;
        stream.avail_out = 1;
        rc = inflate(&stream, Z_FINISH);
        if (rc != Z_STREAM_END || stream.total_out != uLong(expectedSize)) {
            inflateEnd(&stream);
            return false;
        }
    }
    const bool ok = rc == Z_STREAM_END && stream.total_out == uLong(expectedSize);
    inflateEnd(&stream);
    return ok;
}

// Deflate's level for every entry: the default level makes the text of a large skin about
// as small as the best one does, in a fraction of the time.
constexpr int zipDeflateLevel = Z_DEFAULT_COMPRESSION;
// The level for the pieces of a large skin's description, which are deflated while the
// skin is saved and would otherwise take as long as the saving itself: its lines repeat
// one another closely, and level 3 finds those repeats at over twice the default level's
// speed, the result a tenth larger. Level 1 is both slower and larger on such text.
constexpr int zipPieceDeflateLevel = 3;
// Deflate's memory level for every entry, and for the pieces: a piece's repeats lie within
// a few lines, which a small table of places finds as well as a large one. The small
// table is cleared for each piece in an eighth of the time and leaves more of the
// processor's caches to the text: on one core the pieces deflate about a quarter faster,
// and no larger.
constexpr int zipMemLevel = 8;
constexpr int zipPieceMemLevel = 5;

// Raw deflate (no zlib header or trailer) of input; a last piece ends the stream, any
// other piece ends on a byte boundary with the stream left open.
bool zipDeflateRaw(QByteArrayView input, QByteArray *output, bool last = true, int level = zipDeflateLevel,
                   int memLevel = zipMemLevel)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The bound holds for a whole stream; a flushed piece adds at most its few bytes of
    // empty block.
    output->resize(qsizetype(deflateBound(&stream, uLong(input.size()))) + 16);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output->data());
    stream.avail_out = uInt(output->size());
    const int rc = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = last ? rc == Z_STREAM_END : (rc == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    if (ok)
        output->resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return ok;
}

} // namespace

QByteArray toLittleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

DeflatedPiece DeflatedPiece::of(QByteArrayView bytes, bool last)
{
    DeflatedPiece piece;
    piece.size = bytes.size();
    piece.crc = quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
    if (!zipDeflateRaw(bytes, &piece.deflated, last, zipPieceDeflateLevel, zipPieceMemLevel))
        piece.deflated.clear();
    return piece;
}

void DeflatedPiece::append(const DeflatedPiece &next)
{
    crc = quint32(::crc32_combine(uLong(crc), uLong(next.crc), z_off_t(next.size)));
    size += next.size;
    deflated += next.deflated;
}

ZipContainer::ZipContainer() = default;

ZipContainer::~ZipContainer() = default;

quint32 ZipContainer::crc32(const QByteArray &bytes) const
{
    // zlib's reads several bytes a step; the same sum as the table's byte by byte.
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()),
                           uInt(bytes.size())));
}

int ZipContainer::addEntry(const QByteArray &data, const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    QString prefix;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        prefix += parts.at(i) + QLatin1Char('/');
        if (indexOf(prefix) < 0) {
            ZipEntry folder;
            folder.name = prefix;
            appendEntry(std::move(folder));
        }
    }
    ZipEntry entry;
    entry.data = data;
    entry.name = path;
    appendEntry(std::move(entry));
    return 0;
}

void ZipContainer::appendEntry(ZipEntry &&entry)
{
    if (!m_positions.contains(entry.name))
        m_positions.insert(entry.name, int(entries.size()));
    entries.append(std::move(entry));
}

int ZipContainer::addDeflatedEntry(const QByteArray &deflated, quint32 crc, qint64 size, const QString &name)
{
    addEntry(QByteArray(), name);
    ZipEntry &entry = entries.last();
    entry.deflated = deflated;
    entry.crc = crc;
    entry.uncompressedSize = quint32(size);
    return 0;
}

int ZipContainer::indexOf(const QString &name) const
{
    return m_positions.value(name, -1);
}

QByteArray ZipContainer::entryData(const QString &name) const
{
    const int index = indexOf(name);
    return index < 0 ? QByteArray() : entries.at(index).data;
}

bool ZipContainer::canRead(qint64 bytes) const
{
    return bytes >= 0 && m_readPosition >= 0 && m_readPosition <= m_archiveData.size()
        && bytes <= m_archiveData.size() - m_readPosition;
}

quint32 ZipContainer::readUInt32()
{
    if (!canRead(4)) {
        m_readPosition = m_archiveData.size();
        return 0;
    }
    const quint32 v = zipUInt32At(m_archiveData, m_readPosition);
    m_readPosition += 4;
    return v;
}

quint16 ZipContainer::readUInt16()
{
    if (!canRead(2)) {
        m_readPosition = m_archiveData.size();
        return 0;
    }
    const quint16 v = zipUInt16At(m_archiveData, m_readPosition);
    m_readPosition += 2;
    return v;
}

qint64 ZipContainer::sizeLimit(const QString &name)
{
    return name == QLatin1String("skin.xml") ? maxDescriptionSize : maxEntrySize;
}

void ZipContainer::drop(const QString &name, const char *reason)
{
    drop(name, QString::fromLatin1(reason).trimmed());
}

void ZipContainer::drop(const QString &name, const QString &reason)
{
    // A package that loses an entry looks whole otherwise: say which one on the console.
    qCWarning(lcSkin).noquote() << QStringLiteral("Skin package entry '%1' dropped: %2").arg(name, reason);
    m_dropped.append(name);
    m_dropReasons.append(reason);
}

QString ZipContainer::dropReason(const QString &name) const
{
    const qsizetype at = m_dropped.indexOf(name);
    if (at < 0)
        return QString();
    const QString reason = m_dropReasons.at(at);
    if (reason == QLatin1String("Zip - entry too large"))
        return QStringLiteral("larger than %1 MiB").arg(sizeLimit(name) / (1024 * 1024));
    return reason;
}

int ZipContainer::read(const QString &path)
{
    QByteArray archive;
    if (!BcOutsideFile::read(path, BcOutsideFile::SkinPackage, &archive, &m_readError)) {
        qCWarning(lcSkin).noquote() << m_readError;
        readData(QByteArray());
        return 1;
    }
    m_readError.clear();
    readData(archive);
    return 0;
}

void ZipContainer::readData(const QByteArray &archive)
{
    m_archiveData = archive;
    m_readPosition = 0;
    m_dropped.clear();
    m_dropReasons.clear();
    // The central directory knows every entry's sizes, also for entries whose local
    // header leaves them to a data descriptor (as ordinary archivers write them).
    if (!readFromCentralDirectory())
        readSequentially();
}

bool ZipContainer::readFromCentralDirectory()
{
    const qint64 size = m_archiveData.size();
    if (size < 22)
        return false;
    qint64 end = -1;
    const qint64 lowest = std::max<qint64>(0, size - 22 - 0xFFFF);
    for (qint64 pos = size - 22; pos >= lowest; --pos) {
        if (zipUInt32At(m_archiveData, pos) == zipEndRecordSignature) {
            end = pos;
            break;
        }
    }
    if (end < 0)
        return false;
    const quint16 count = zipUInt16At(m_archiveData, end + 10);
    const qint64 directorySize = zipUInt32At(m_archiveData, end + 12);
    const qint64 directoryOffset = zipUInt32At(m_archiveData, end + 16);
    if (directoryOffset + directorySize > end)
        return false;
    qint64 pos = directoryOffset;
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        if (pos + 46 > end || zipUInt32At(m_archiveData, pos) != zipCentralHeaderSignature) {
            drop(QString(), "Zip - damaged central directory");
            break;
        }
        const quint16 flags = zipUInt16At(m_archiveData, pos + 8);
        const quint16 method = zipUInt16At(m_archiveData, pos + 10);
        const quint32 crc = zipUInt32At(m_archiveData, pos + 16);
        const quint32 compressedSize = zipUInt32At(m_archiveData, pos + 20);
        const quint32 uncompressedSize = zipUInt32At(m_archiveData, pos + 24);
        const qint64 nameLength = zipUInt16At(m_archiveData, pos + 28);
        const qint64 extraLength = zipUInt16At(m_archiveData, pos + 30);
        const qint64 commentLength = zipUInt16At(m_archiveData, pos + 32);
        const qint64 localOffset = zipUInt32At(m_archiveData, pos + 42);
        if (pos + 46 + nameLength > end) {
            drop(QString(), "Zip - damaged central directory");
            break;
        }
        const QByteArray nameBytes = m_archiveData.mid(pos + 46, nameLength);
        pos += 46 + nameLength + extraLength + commentLength;
        total += uncompressedSize;
        if (total > zipMaxTotalSize) {
            drop(zipDecodeName(nameBytes, flags), "Zip - package too large");
            break;
        }
        qint64 next = 0;
        readEntryAt(localOffset, flags, method, crc, compressedSize, uncompressedSize,
                    nameBytes, &next);
        if (i + 1 < count && pos > end) {
            drop(QString(), "Zip - damaged central directory");
            break;
        }
    }
    return true;
}

void ZipContainer::readSequentially()
{
    m_readPosition = 0;
    qint64 total = 0;
    while (m_readPosition < m_archiveData.size()) {
        // Without a central directory nothing else bounds the count: a package of empty
        // members would make millions of entries.
        if (entries.size() >= BcOutsideKind::elementLimit(BcOutsideKind::SkinPackage)) {
            drop(QString(), "Zip - too many entries");
            return;
        }
        if (!canRead(4)) {
            drop(QString(), "Zip - cut-off record");
            return;
        }
        const quint32 signature = readUInt32();
        if (signature == zipCentralHeaderSignature)
            return;
        if (signature != zipLocalHeaderSignature) {
            qCDebug(lcSkin) << "Zip - Unknown ID: " << signature;
            return;
        }
        const qint64 headerStart = m_readPosition - 4;
        if (!canRead(26)) {
            drop(QString(), "Zip - cut-off record");
            return;
        }
        readUInt16(); // version
        const quint16 flags = readUInt16();
        const quint16 method = readUInt16();
        readUInt16(); // time
        readUInt16(); // date
        const quint32 crc = readUInt32();
        const quint32 compressedSize = readUInt32();
        const quint32 uncompressedSize = readUInt32();
        const qint64 nameLength = readUInt16();
        const QByteArray nameBytes = m_archiveData.mid(m_readPosition + 2, nameLength);
        if (flags & zipFlagDataDescriptor) {
            // Without a central directory the entry's end cannot be found.
            qCDebug(lcSkin) << "ZIP: Data descriptor not supported!";
            drop(zipDecodeName(nameBytes, flags), "Zip - entry without sizes");
            return;
        }
        total += uncompressedSize;
        if (total > zipMaxTotalSize) {
            drop(zipDecodeName(nameBytes, flags), "Zip - package too large");
            return;
        }
        qint64 next = 0;
        if (!readEntryAt(headerStart, flags, method, crc, compressedSize, uncompressedSize,
                         nameBytes, &next))
            return;
        m_readPosition = next;
    }
}

bool ZipContainer::readEntryAt(qint64 localOffset, quint16 flags,
                               quint16 method, quint32 crc, quint32 compressedSize,
                               quint32 uncompressedSize, const QByteArray &nameBytes, qint64 *next)
{
    const QString name = zipDecodeName(nameBytes, flags);
    const qint64 size = m_archiveData.size();
    if (localOffset < 0 || localOffset + 30 > size
        || zipUInt32At(m_archiveData, localOffset) != zipLocalHeaderSignature) {
        drop(name, "Zip - damaged local header");
        return false;
    }
    const qint64 nameLength = zipUInt16At(m_archiveData, localOffset + 26);
    const qint64 extraLength = zipUInt16At(m_archiveData, localOffset + 28);
    const qint64 dataStart = localOffset + 30 + nameLength + extraLength;
    if (dataStart > size || qint64(compressedSize) > size - dataStart) {
        drop(name, "Zip - entry cut off");
        return false;
    }
    *next = dataStart + compressedSize;

    ZipEntry entry;
    entry.name = name;
    entry.method = method;
    entry.time = zipUInt16At(m_archiveData, localOffset + 10);
    entry.date = zipUInt16At(m_archiveData, localOffset + 12);
    entry.crc = crc;
    entry.compressedSize = compressedSize;
    entry.uncompressedSize = uncompressedSize;
    if (qint64(uncompressedSize) > sizeLimit(name) || (method == 0 && qint64(compressedSize) > sizeLimit(name))) {
        drop(name, "Zip - entry too large");
        return true;
    }
    // Refused before anything is unpacked: a few hundred kilobytes that claim hundreds of
    // megabytes would take them before the text could be looked at.
    if (method != 0 && qint64(uncompressedSize) > expansionGrace
        && qint64(uncompressedSize) > maxExpansion * qint64(compressedSize)) {
        drop(name, QStringLiteral("unpacks to %1 MiB from %2 KiB, more than %3 times its stored size")
                       .arg(double(uncompressedSize) / (1024 * 1024), 0, 'f', 1)
                       .arg(double(compressedSize) / 1024, 0, 'f', 1)
                       .arg(maxExpansion));
        return true;
    }
    const QByteArray stored = m_archiveData.mid(dataStart, compressedSize);
    if (method == 0) {
        entry.data = stored;
    } else if (method == 8) {
        if (!zipInflateRaw(stored, uncompressedSize, &entry.data)) {
            drop(name, " - ZIP CRC Error!");
            return true;
        }
    } else {
        drop(name, " - ZIP CRC Error!");
        return true;
    }
    if (crc32(entry.data) != crc) {
        drop(name, " - ZIP CRC Error!");
        return true;
    }
    appendEntry(std::move(entry));
    return true;
}

QByteArray ZipContainer::toByteArray()
{
    QByteArray package;
    for (ZipEntry &entry : entries) {
        QByteArray stored = entry.data;
        entry.method = 0;
        if (!entry.deflated.isEmpty()) {
            stored = entry.deflated;
            entry.method = 8;
        } else {
            if (compress && !entry.data.isEmpty()) {
                QByteArray deflated;
                if (zipDeflateRaw(entry.data, &deflated) && deflated.size() < entry.data.size()) {
                    stored = deflated;
                    entry.method = 8;
                }
            }
            entry.crc = crc32(entry.data);
            entry.uncompressedSize = quint32(entry.data.size());
        }
        // Every entry carries the time of this write, read anew for each.
        const QDateTime stamp = QDateTime::currentDateTime();
        const QDate d = stamp.date();
        const QTime t = stamp.time();
        entry.date = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
        entry.time = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
        entry.compressedSize = quint32(stored.size());
        entry.localHeaderOffset = quint32(package.size());
        const bool ascii = zipIsAscii(entry.name);
        const QByteArray nameBytes = ascii ? entry.name.toLatin1() : entry.name.toUtf8();
        zipAppend32(package, zipLocalHeaderSignature);
        zipAppend16(package, entry.method == 8 ? 20 : 10);
        zipAppend16(package, ascii ? 0 : zipFlagUtf8Name);
        zipAppend16(package, entry.method);
        zipAppend16(package, entry.time);
        zipAppend16(package, entry.date);
        zipAppend32(package, entry.crc);
        zipAppend32(package, entry.compressedSize);
        zipAppend32(package, entry.uncompressedSize);
        zipAppend16(package, quint16(nameBytes.size()));
        zipAppend16(package, 0);
        package.append(nameBytes);
        package.append(stored);
    }
    const quint32 directoryOffset = quint32(package.size());
    for (const ZipEntry &entry : std::as_const(entries)) {
        const bool ascii = zipIsAscii(entry.name);
        const QByteArray nameBytes = ascii ? entry.name.toLatin1() : entry.name.toUtf8();
        zipAppend32(package, zipCentralHeaderSignature);
        zipAppend16(package, 20);
        zipAppend16(package, entry.method == 8 ? 20 : 10);
        zipAppend16(package, ascii ? 0 : zipFlagUtf8Name);
        zipAppend16(package, entry.method);
        zipAppend16(package, entry.time);
        zipAppend16(package, entry.date);
        zipAppend32(package, entry.crc);
        zipAppend32(package, entry.compressedSize);
        zipAppend32(package, entry.uncompressedSize);
        zipAppend16(package, quint16(nameBytes.size()));
        zipAppend16(package, 0); // extra field
        zipAppend16(package, 0); // comment
        zipAppend16(package, 0); // disk
        zipAppend16(package, 0); // internal attributes
        zipAppend32(package, 0); // external attributes
        zipAppend32(package, entry.localHeaderOffset);
        package.append(nameBytes);
    }
    const quint32 directorySize = quint32(package.size()) - directoryOffset;
    zipAppend32(package, zipEndRecordSignature);
    zipAppend16(package, 0);
    zipAppend16(package, 0);
    zipAppend16(package, quint16(entries.size()));
    zipAppend16(package, quint16(entries.size()));
    zipAppend32(package, directorySize);
    zipAppend32(package, directoryOffset);
    zipAppend16(package, 0);
    return package;
}

int ZipContainer::write(const QString &path)
{
    m_writeError.clear();
    qint64 total = 0;
    for (const ZipEntry &entry : std::as_const(entries))
        total += std::max<qint64>(entry.data.size(), entry.uncompressedSize) + 128 + entry.name.size() * 6;
    if (entries.size() > 0xFFFF || total >= qint64(0xFFFFFFFFu)) {
        // Without ZIP64 such a package cannot be described; write nothing rather than a
        // package whose sizes or count wrap around.
        qCDebug(lcSkin) << "Error writing file!" << "package too large";
        m_writeError = QStringLiteral("The package is too large for the ZIP format.");
        return 2;
    }
    const QByteArray package = toByteArray();
    // Written aside and moved over the target only when complete, so a failed save
    // leaves the previous file as it was.
    bool opened = false;
    if (!writeFileSafely(
            path,
            [&](QIODevice *device) {
                opened = true;
                return device->write(package) == package.size();
            },
            &m_writeError)) {
        qCDebug(lcSkin) << "Error writing file!" << m_writeError;
        return opened ? 2 : 1;
    }
    return 0;
}
