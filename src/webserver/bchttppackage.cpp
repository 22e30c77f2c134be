/*
 * Reads ZIP packages through plain descriptors and hands out their members. The shelf lets one
 * request at a time build a package's index from its central directory; afterwards threads share
 * that index, and only the per-member offsets still change, as atomics. Member data is checked
 * when it is first asked for, not while the index is built, and deflated bytes pass through
 * BcHttpInflater both for that check and for unpacking. Unpacked members are cached under the
 * package's serial, so a package read again does not meet bytes of its former state.
 */
#include "webserver/bchttppackage.h"

#include "webserver/bchttpresponse.h"

#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <limits>
#include <mutex>
#include <unistd.h>
#include <zlib.h>

namespace bchttppackage {

// Signatures are compared with what u32() reads, low byte first: 0x06054b50 lies in the file as 50
// 4b 05 06.
const quint32 endSignature = 0x06054b50;
const quint32 zip64EndSignature = 0x06064b50;
const quint32 zip64LocatorSignature = 0x07064b50;
const quint32 centralSignature = 0x02014b50;
const quint32 localSignature = 0x04034b50;
// Sizes of the fixed parts only; names, extra fields and comments follow them with lengths of
// their own.
const qint64 endRecordBytes = 22;
const qint64 zip64LocatorBytes = 20;
const qint64 zip64EndBytes = 56;
const qint64 centralRecordBytes = 46;
const qint64 localRecordBytes = 30;
const qint64 maxCommentBytes = 65535;
const qint64 readChunkBytes = 256 * 1024;
// What an inflater reads of the compressed bytes at a time.
const qint64 inflateInputBytes = 64 * 1024;
const quint16 encryptedFlag = 0x0001;
// How long a serving loop waits for a package that another request is reading.
const int loopWaitMs = 50;

std::atomic<quint64> nextSerial{1};

// ZIP numbers are little-endian and may start at odd addresses, so they are converted from bytes
// rather than read through a cast pointer.
quint16 u16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 u32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

quint64 u64(const char *at)
{
    return qFromLittleEndian<quint64>(at);
}

// Reads length bytes at offset; false when the file holds fewer.
bool readAt(int fd, qint64 offset, qint64 length, char *into)
{
    while (length > 0) {
        // pread leaves the descriptor's own position alone, so reads at different offsets do not
        // disturb each other. It may return less than asked, hence the loop.
        const ssize_t got = ::pread(fd, into, size_t(length), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file, which counts as failure here because bytes are still owed.
        if (got <= 0)
            return false;
        into += got;
        offset += got;
        length -= got;
    }
    return true;
}

// Whether a member's name stays inside the package when it is taken as a path.
bool isContainedName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    // No NUL, and no ".." between separators (either slash, as written on Windows too).
    qsizetype segment = 0;
    // The loop runs one step past the name and takes the end as a separator, so a closing ".." is
    // caught too. In "a/../b" the segment starts at 2 and the slash stands at 4: two characters,
    // both dots, so the name is refused. "a..b" passes.
    for (qsizetype at = 0; at <= name.size(); ++at) {
        const QChar c = at < name.size() ? name.at(at) : QLatin1Char('/');
        if (c.isNull())
            return false;
        if (c != QLatin1Char('/') && c != QLatin1Char('\\'))
            continue;
        if (at - segment == 2 && name.at(segment) == QLatin1Char('.') && name.at(segment + 1) == QLatin1Char('.'))
            return false;
        segment = at + 1;
    }
    return true;
}

QDateTime dosTime(quint16 date, quint16 time)
{
    // The date packs years since 1980, month and day: 0x5a21 gives 45, 1 and 1, so 2025-01-01.
    // Seconds are stored halved.
    const QDate day(1980 + (date >> 9), (date >> 5) & 0x0f, date & 0x1f);
    const QTime clock(time >> 11, (time >> 5) & 0x3f, (time & 0x1f) * 2);
    // The DOS fields carry no time zone, so they are taken as this machine's local time.
    return QDateTime(day, clock, Qt::LocalTime).toUTC();
}

} // namespace bchttppackage

std::shared_ptr<BcHttpPackage> BcHttpPackage::read(int fd, const BcHttpFileCache::Identity &identity,
                                                   qint64 directoryLimit)
{
    std::shared_ptr<BcHttpPackage> package(new BcHttpPackage);
    package->m_identity = identity;
    package->m_serial = bchttppackage::nextSerial++;
    bool tooLarge = false;
    // A failure still yields a package, empty and with its error set. Members indexed before the
    // damage was met are dropped, so a broken directory is not served in part.
    if (!package->readDirectory(fd, std::min(directoryLimit, maxDirectoryBytes), &tooLarge)) {
        package->m_members.clear();
        package->m_index.clear();
    }
    // Null means only that the directory exceeds the caller's limit; nothing is known to be wrong
    // with the package.
    if (tooLarge)
        return nullptr;
    package->m_dataOffsets = std::make_unique<std::atomic<qint64>[]>(package->m_members.size());
    // Zero can stand for "not looked at" because member data follows a local header of at least 30
    // bytes and so cannot begin at 0.
    for (size_t i = 0; i < package->m_members.size(); ++i)
        package->m_dataOffsets[i].store(0);
    return package;
}

// Works from the back of the file: end record, ZIP64 record if needed, then the directory in one
// read. The sizes found are checked against the limits and the file before memory is taken for
// them.
bool BcHttpPackage::readDirectory(int fd, qint64 readLimit, bool *tooLarge)
{
    using namespace bchttppackage;
    const qint64 fileSize = m_identity.size;
    if (fileSize < endRecordBytes) {
        m_error = QStringLiteral("not a ZIP package");
        return false;
    }
    // The end record lies in the last bytes, before a comment of at most 64 KiB.
    const qint64 tailBytes = std::min(fileSize, endRecordBytes + maxCommentBytes);
    QByteArray tail(tailBytes, Qt::Uninitialized);
    if (!readAt(fd, fileSize - tailBytes, tailBytes, tail.data())) {
        m_error = QStringLiteral("cannot be read");
        return false;
    }
    qint64 end = -1;
    // Searching backwards picks the candidate nearest the end. Its comment length must fit into
    // the bytes behind it, which rules out many chance matches of the signature.
    for (qint64 at = tailBytes - endRecordBytes; at >= 0; --at) {
        if (u32(tail.constData() + at) == endSignature
            && at + endRecordBytes + u16(tail.constData() + at + 20) <= tailBytes) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        m_error = QStringLiteral("not a ZIP package (no end of central directory)");
        return false;
    }
    const char *record = tail.constData() + end;
    // Turns the index within the tail into an offset in the file, since the directory and the
    // ZIP64 locator must lie before it.
    const qint64 endOffset = fileSize - tailBytes + end;
    quint64 count = u16(record + 10);
    quint64 directorySize = u32(record + 12);
    quint64 directoryOffset = u32(record + 16);
    qint64 directoryLimit = endOffset;
    // One marked field is enough to go to the ZIP64 record, and then all three values are taken
    // from there.
    if (count == 0xffff || directorySize == 0xffffffffu || directoryOffset == 0xffffffffu) {
        // A package of more than 4 GiB or 65,535 members: the ZIP64 end record says.
        char locator[zip64LocatorBytes];
        char zip64End[zip64EndBytes];
        quint64 zip64Offset = 0;
        // The order matters: the offset is compared with the locator's position before 56 is added
        // to it, so a huge value cannot wrap around and pass.
        if (endOffset < zip64LocatorBytes || !readAt(fd, endOffset - zip64LocatorBytes, zip64LocatorBytes, locator)
            || u32(locator) != zip64LocatorSignature || (zip64Offset = u64(locator + 8)) > quint64(endOffset - zip64LocatorBytes)
            || zip64Offset + zip64EndBytes > quint64(endOffset - zip64LocatorBytes)
            || !readAt(fd, qint64(zip64Offset), zip64EndBytes, zip64End) || u32(zip64End) != zip64EndSignature) {
            m_error = QStringLiteral("damaged ZIP64 end of central directory");
            return false;
        }
        count = u64(zip64End + 32);
        directorySize = u64(zip64End + 40);
        directoryOffset = u64(zip64End + 48);
        directoryLimit = qint64(zip64Offset);
    }
    if (directorySize > quint64(maxDirectoryBytes) || count > quint64(maxMembers)) {
        m_beyondLimits = true;
        m_error = QStringLiteral("central directory too large (%1 members, %2 bytes)").arg(count).arg(directorySize);
        return false;
    }
    // Subtracting after the first test avoids overflow. With a limit of 1000 and an offset of 900,
    // a size of 100 fits and 101 is refused.
    if (directoryOffset > quint64(directoryLimit) || directorySize > quint64(directoryLimit) - directoryOffset) {
        m_error = QStringLiteral("central directory outside the package");
        return false;
    }
    // Reported through the flag with a true result, so that read() can tell it from damage. It is
    // tested before the directory is allocated or read.
    if (directorySize > quint64(readLimit)) {
        *tooLarge = true;
        return true;
    }
    QByteArray directory(qsizetype(directorySize), Qt::Uninitialized);
    if (!readAt(fd, qint64(directoryOffset), qint64(directorySize), directory.data())) {
        m_error = QStringLiteral("cannot be read");
        return false;
    }
    // The announced count is not relied on: a directory of 460 bytes has room for 10 records at
    // most, so no more are reserved even if it claims a million.
    m_members.reserve(size_t(std::min<quint64>(count, quint64(directorySize) / centralRecordBytes)));
    QHash<quint32, int> stamps;
    qint64 at = 0;
    const qint64 size = directory.size();
    // Records are walked by signature, not by count. Whatever stops the walk before the last byte
    // is reported as damage after the loop.
    while (at + 4 <= size && u32(directory.constData() + at) == centralSignature) {
        const char *entry = directory.constData() + at;
        if (at + centralRecordBytes > size) {
            m_error = QStringLiteral("damaged central directory");
            return false;
        }
        const qint64 nameLength = u16(entry + 28);
        const qint64 extraLength = u16(entry + 30);
        const qint64 recordLength = centralRecordBytes + nameLength + extraLength + u16(entry + 32);
        // Checked before the name and extra field are touched, as all three variable lengths come
        // from the record itself.
        if (at + recordLength > size || qint64(m_members.size()) >= maxMembers) {
            m_beyondLimits = qint64(m_members.size()) >= maxMembers;
            m_error = QStringLiteral("damaged central directory");
            return false;
        }
        Member member;
        const quint16 flags = u16(entry + 8);
        member.method = u16(entry + 10);
        // No reading path accepts this method number, so an encrypted member can be found by name
        // but its data is refused.
        if (flags & encryptedFlag)
            member.method = 0xffff;
        member.crc = u32(entry + 16);
        member.compressedSize = u32(entry + 20);
        member.size = u32(entry + 24);
        member.localHeaderOffset = u32(entry + 42);
        // The ZIP64 field holds, in this order, the values the record marks as too large.
        const char *extra = entry + centralRecordBytes + nameLength;
        // Each field is a 2-byte id, a 2-byte length and its data. One that runs over the end
        // stops the search without failing the package.
        for (qint64 field = 0; field + 4 <= extraLength;) {
            const quint16 id = u16(extra + field);
            const qint64 length = u16(extra + field + 2);
            if (field + 4 + length > extraLength)
                break;
            if (id == 0x0001) {
                const char *value = extra + field + 4;
                const char *valueEnd = value + length;
                // Only marked values take up 8 bytes. If size and compressed size fit in 32 bits
                // and the offset is marked, the field's first 8 bytes are the offset.
                for (quint64 *wide : {&member.size, &member.compressedSize, &member.localHeaderOffset}) {
                    if (*wide != 0xffffffffu)
                        continue;
                    if (value + 8 > valueEnd)
                        break;
                    *wide = u64(value);
                    value += 8;
                }
            }
            field += 4 + length;
        }
        member.name = QString::fromUtf8(entry + centralRecordBytes, nameLength);
        // Advanced before the name is judged, so that a skipped record cannot hold the loop in
        // place.
        at += recordLength;
        // Folders hold nothing to serve; a name that leads out of the package is never one
        // of its members.
        if (member.name.endsWith(QLatin1Char('/')) || !isContainedName(member.name))
            continue;
        // Date and time together form the key, so members with the same stamp share one entry and
        // its header text is formatted once.
        const quint32 stampKey = (quint32(u16(entry + 14)) << 16) | u16(entry + 12);
        member.stamp = stamps.value(stampKey, -1);
        if (member.stamp < 0) {
            const QDateTime modified = dosTime(u16(entry + 14), u16(entry + 12));
            m_stamps.push_back({modified, BcHttpResponse::lastModifiedText(modified)});
            member.stamp = int(m_stamps.size()) - 1;
            stamps.insert(stampKey, member.stamp);
        }
        // Looked up by its exact name, as a folder's files are: members that differ in
        // case only are members of their own. Of two of one name, the first counts.
        if (!m_index.contains(member.name))
            m_index.insert(member.name, int(m_members.size()));
        // Moved only after the index has used the name. A later member of an equal name is stored
        // too, but find() keeps returning the first.
        m_members.push_back(std::move(member));
    }
    if (at != size) {
        m_error = QStringLiteral("damaged central directory");
        return false;
    }
    return true;
}

int BcHttpPackage::find(const QString &name) const
{
    return m_index.value(name, -1);
}

// The local header has name and extra lengths of its own, which may differ from the directory's,
// so the start of the data can only be computed from it. A header at 1000 with a name of 8 bytes
// and no extra field puts the data at 1038.
qint64 BcHttpPackage::locateData(int fd, const Member &member) const
{
    using namespace bchttppackage;
    char header[localRecordBytes];
    const quint64 fileSize = quint64(m_identity.size);
    if (member.localHeaderOffset > fileSize || !readAt(fd, qint64(member.localHeaderOffset), localRecordBytes, header)
        || u32(header) != localSignature)
        return -1;
    const quint64 data = member.localHeaderOffset + localRecordBytes + u16(header + 26) + u16(header + 28);
    if (data > fileSize || member.compressedSize > fileSize - data)
        return -1;
    return qint64(data);
}

// The first call checks the whole member and stores the verdict, good or bad, for the life of this
// object. Two threads may do that work at once; each stores its own result, and no lock is held
// during the reading.
qint64 BcHttpPackage::dataOffset(int fd, int index) const
{
    using namespace bchttppackage;
    std::atomic<qint64> &known = m_dataOffsets[size_t(index)];
    const qint64 offset = known.load(std::memory_order_acquire);
    if (offset != 0)
        return offset;
    const Member &member = m_members[size_t(index)];
    qint64 data = -1;
    if (member.method == 0 && member.compressedSize == member.size) {
        data = locateData(fd, member);
        if (data > 0) {
            // Once per member and state of the package: its bytes against its checksum.
            QByteArray chunk(qsizetype(std::min<quint64>(member.size, quint64(readChunkBytes))), Qt::Uninitialized);
            uLong crc = crc32(0, nullptr, 0);
            // An empty member skips the loop, and its announced checksum must then equal the
            // initial value.
            for (quint64 done = 0; done < member.size && data > 0;) {
                const qint64 take = qint64(std::min<quint64>(member.size - done, quint64(chunk.size())));
                if (!readAt(fd, data + qint64(done), take, chunk.data())) {
                    data = -1;
                    break;
                }
                crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(take));
                done += quint64(take);
            }
            if (data > 0 && quint32(crc) != member.crc)
                data = -1;
        }
    } else if (member.method == 8 && member.size <= member.compressedSize * quint64(maxDeflateRatio) + 1024) {
        // The bound above stops absurd claims before any unpacking: 100 compressed bytes may
        // announce at most 104,224.
        data = locateData(fd, member);
        if (data > 0) {
            // Unpacked once to nowhere, a piece at a time, for its length and checksum.
            BcHttpInflater inflater(fd, data, member);
            // At least one byte, even for an empty member: read() returns at once when given no
            // room, and the end of the stream would not be reached.
            QByteArray piece(qsizetype(std::min<quint64>(std::max<quint64>(member.size, 1), quint64(readChunkBytes))),
                             Qt::Uninitialized);
            qint64 got = 0;
            while ((got = inflater.read(piece.data(), piece.size())) > 0) {
            }
            // A read of 0 alone does not prove the member whole; length and checksum are settled
            // only here.
            if (got < 0 || !inflater.isIntact())
                data = -1;
        }
    }
    // Pairs with the acquire loads in dataOffset() and isChecked().
    known.store(data, std::memory_order_release);
    return data;
}

// Does its own length and checksum test, so it needs no earlier dataOffset() call. The caller's
// bytes are replaced only on success.
bool BcHttpPackage::inflate(int fd, int index, QByteArray *bytes) const
{
    using namespace bchttppackage;
    const Member &member = m_members[size_t(index)];
    // Tested before the output buffer is allocated, since that takes the announced size.
    if (member.method != 8 || member.size > quint64(maxWholeInflateBytes)
        || member.size > member.compressedSize * quint64(maxDeflateRatio) + 1024)
        return false;
    const qint64 data = locateData(fd, member);
    if (data < 0)
        return false;
    // One byte more than announced, so that a stream that goes on beyond it is caught.
    QByteArray out(qsizetype(member.size) + 1, Qt::Uninitialized);
    BcHttpInflater inflater(fd, data, member);
    qint64 filled = 0;
    for (qint64 got = 0; (got = inflater.read(out.data() + filled, out.size() - filled)) != 0;) {
        if (got < 0)
            return false;
        filled += got;
    }
    if (!inflater.isIntact())
        return false;
    out.resize(qsizetype(member.size));
    *bytes = out;
    return true;
}

BcHttpInflater::BcHttpInflater(int fd, qint64 data, const BcHttpPackage::Member &member)
    : m_fd(fd)
    , m_data(data)
    , m_member(member)
    , m_stream(std::make_unique<z_stream>())
{
    // Negative window bits select raw deflate, as ZIP members carry no zlib header. The zeroed
    // stream makes zlib use its default allocators and start without input.
    m_ready = inflateInit2(m_stream.get(), -MAX_WBITS) == Z_OK;
    m_crc = quint32(crc32(0, nullptr, 0));
}

BcHttpInflater::~BcHttpInflater()
{
    // Ending the stream is only right after a successful start. The descriptor is borrowed and
    // stays open.
    if (m_ready)
        inflateEnd(m_stream.get());
}

// Continues where the last call stopped, as zlib's state and unused input live on between calls.
// Damage is permanent: later calls return -1 as well. A stream that ends cleanly but short gives
// 0, so callers compare the position or ask isIntact().
qint64 BcHttpInflater::read(char *into, qint64 maxBytes)
{
    using namespace bchttppackage;
    if (!m_ready || m_damaged)
        return -1;
    if (m_ended || maxBytes <= 0)
        return 0;
    z_stream &stream = *m_stream;
    stream.next_out = reinterpret_cast<Bytef *>(into);
    // zlib counts in uInt, so a larger request is cut and the caller gets fewer bytes than it
    // asked for.
    stream.avail_out = uInt(std::min<qint64>(maxBytes, std::numeric_limits<uInt>::max()));
    const uInt wanted = stream.avail_out;
    while (stream.avail_out > 0 && !m_ended) {
        // Refilled only once used up, because next_in points into m_input and resizing it earlier
        // would lose pending bytes.
        if (stream.avail_in == 0 && m_compressedRead < m_member.compressedSize) {
            const qint64 take = qint64(std::min<quint64>(m_member.compressedSize - m_compressedRead, quint64(inflateInputBytes)));
            m_input.resize(qsizetype(take));
            if (!readAt(m_fd, m_data + qint64(m_compressedRead), take, m_input.data())) {
                m_damaged = true;
                break;
            }
            m_compressedRead += quint64(take);
            stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
            stream.avail_in = uInt(take);
        }
        // Called with no new input too: output held back when the last piece was full.
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            m_ended = true;
        } else if (result == Z_BUF_ERROR) {
            // No progress: the compressed bytes are used up before the stream's end.
            if (stream.avail_in > 0 || m_compressedRead >= m_member.compressedSize) {
                m_damaged = true;
                break;
            }
        } else if (result != Z_OK) {
            m_damaged = true;
            break;
        }
    }
    // Less than wanted when the stream ended within this call. Checksum and position cover the
    // unpacked bytes, in the order they were made.
    const qint64 got = qint64(wanted - stream.avail_out);
    m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(into), uInt(got)));
    m_position += quint64(got);
    // More than the member announces is damage too: a reader never gets it.
    if (m_damaged || m_position > m_member.size) {
        m_damaged = true;
        return -1;
    }
    return got;
}

// False until read() has met the end of the stream, even if every announced byte has been handed
// out.
bool BcHttpInflater::isIntact() const
{
    return m_ended && !m_damaged && m_position == m_member.size && m_crc == m_member.crc;
}

std::shared_ptr<const BcHttpPackage> BcHttpPackageShelf::find(const QString &path,
                                                              const BcHttpFileCache::Identity &identity) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_packages.constFind(path);
    // An entry for another state of the file counts as absent. It stays until read() replaces it,
    // and requests still holding it keep it alive.
    if (it == m_packages.cend() || !(it.value()->identity() == identity))
        return nullptr;
    return it.value();
}

std::shared_ptr<const BcHttpPackage> BcHttpPackageShelf::read(const QString &path, int fd,
                                                              const BcHttpFileCache::Identity &identity,
                                                              qint64 directoryLimit, bool mayWait)
{
    // Two levels of locks: m_mutex guards the tables briefly, the per-path lock covers the slow
    // reading. find() and keep() take m_mutex themselves, so it must not be held when they are
    // called below.
    std::shared_ptr<QMutex> readingLock;
    {
        QMutexLocker lock(&m_mutex);
        std::shared_ptr<QMutex> &slot = m_readings[path];
        if (!slot)
            slot = std::make_shared<QMutex>();
        readingLock = slot;
    }
    // A serving loop waits a little for another reading of this package (another loop's,
    // of a short directory, is soon done), never long.
    std::unique_lock<QMutex> reading(*readingLock, std::defer_lock);
    if (mayWait)
        reading.lock();
    else if (!reading.try_lock_for(std::chrono::milliseconds(bchttppackage::loopWaitMs)))
        return nullptr;
    // Another request may have read it meanwhile.
    std::shared_ptr<const BcHttpPackage> package = find(path, identity);
    if (!package) {
        package = BcHttpPackage::read(fd, identity, directoryLimit);
        // A package with an error is kept as well, so a broken file is not parsed again until its
        // identity changes. One over the limit is not, as a later caller may allow more.
        if (package)
            keep(path, package);
    }
    reading.unlock();
    QMutexLocker lock(&m_mutex);
    // The last one out lets the lock go; the table holds no lock of a package no one reads.
    const auto it = m_readings.constFind(path);
    // Two owners are the table and this call; a waiting request would be a third. Copies are taken
    // only under m_mutex, so the count cannot rise between this test and the erase.
    if (it != m_readings.cend() && it.value() == readingLock && readingLock.use_count() == 2)
        m_readings.erase(it);
    return package;
}

void BcHttpPackageShelf::keep(const QString &path, const std::shared_ptr<const BcHttpPackage> &package)
{
    QMutexLocker lock(&m_mutex);
    // A few packages are registered at a time; a table that grew past them starts again.
    if (m_packages.size() >= 64 && !m_packages.contains(path))
        m_packages.clear();
    // Replaces an earlier state of the same path.
    m_packages.insert(path, package);
}

bool BcHttpPackageShelf::unpacked(const BcHttpPackage &package, int index, QByteArray *bytes) const
{
    // The copy is made under the lock, because an insert by another thread may evict the cached
    // object.
    QMutexLocker lock(&m_mutex);
    const QByteArray *kept = m_unpacked.object({package.serial(), index});
    if (!kept)
        return false;
    *bytes = *kept;
    return true;
}

void BcHttpPackageShelf::keepUnpacked(const BcHttpPackage &package, int index, const QByteArray &bytes)
{
    if (bytes.size() > largestUnpacked)
        return;
    QMutexLocker lock(&m_mutex);
    // The cache owns the new array and evicts the least recently used ones once costs pass its
    // limit. An empty member costs 1, so that entries without bytes cannot pile up unbounded.
    m_unpacked.insert({package.serial(), index}, new QByteArray(bytes), std::max<qsizetype>(bytes.size(), 1));
}

// Claims the bytes without a lock. With 62 MiB taken, a request for 2 MiB succeeds and one for 4
// MiB is turned down.
bool BcHttpPackageShelf::reserveInflating(qint64 bytes)
{
    qint64 now = m_inflating.load();
    while (now + bytes <= inflatingBytes) {
        // A failed exchange loads the current value into now, so the limit is tested afresh on
        // each round.
        if (m_inflating.compare_exchange_weak(now, now + bytes))
            return true;
    }
    return false;
}

// Must be called once per successful reservation with the same number; the counter itself checks
// nothing.
void BcHttpPackageShelf::releaseInflating(qint64 bytes)
{
    m_inflating -= bytes;
}
