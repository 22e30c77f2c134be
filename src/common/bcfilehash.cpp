#include "common/bcfilehash.h"

#include "common/boundary/bcoutsidefile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace bcfilehash {

constexpr quint64 prime1 = 0x9e3779b185ebca87ull;
constexpr quint64 prime2 = 0xc2b2ae3d27d4eb4full;
constexpr quint64 prime3 = 0x165667b19e3779f9ull;
constexpr qint64 blockSize = qint64(1) << 20;

inline quint64 rotate(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

inline quint64 load(const uchar *at)
{
    quint64 value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline quint64 mixLane(quint64 lane, quint64 input)
{
    return rotate(lane + input * prime2, 31) * prime1;
}

// Four lanes over 32-byte stripes keep the multiplier busy; the rest of the file (less
// than a stripe) is folded in at the end together with the length.
class Hasher
{
public:
    void add(const uchar *data, qint64 size)
    {
        m_length += quint64(size);
        qint64 at = 0;
        if (m_pending > 0) {
            const qint64 take = std::min<qint64>(32 - m_pending, size);
            std::memcpy(m_stripe + m_pending, data, size_t(take));
            m_pending += int(take);
            at = take;
            if (m_pending < 32)
                return;
            stripe(m_stripe);
            m_pending = 0;
        }
        for (; at + 32 <= size; at += 32)
            stripe(data + at);
        m_pending = int(size - at);
        std::memcpy(m_stripe, data + at, size_t(m_pending));
    }

    quint64 finish() const
    {
        quint64 h = rotate(m_lanes[0], 1) + rotate(m_lanes[1], 7) + rotate(m_lanes[2], 12) + rotate(m_lanes[3], 18);
        h ^= m_length * prime3;
        int at = 0;
        for (; at + 8 <= m_pending; at += 8)
            h = rotate(h ^ mixLane(0, load(m_stripe + at)), 27) * prime1 + prime3;
        for (; at < m_pending; ++at)
            h = rotate(h ^ (quint64(m_stripe[at]) * prime3), 11) * prime1;
        h ^= h >> 33;
        h *= prime2;
        h ^= h >> 29;
        h *= prime3;
        h ^= h >> 32;
        return h;
    }

private:
    void stripe(const uchar *data)
    {
        for (int lane = 0; lane < 4; ++lane)
            m_lanes[lane] = mixLane(m_lanes[lane], load(data + 8 * lane));
    }

    quint64 m_lanes[4] = {prime1 + prime2, prime2, 0, 0 - prime1};
    uchar m_stripe[32] = {};
    int m_pending = 0;
    quint64 m_length = 0;
};

} // namespace bcfilehash

namespace bcfilehash {

// The hash of an open file read from its start, or an empty array when it cannot be read
// whole.
QByteArray hashOpenFile(QFile &file)
{
    Hasher hasher;
    std::vector<uchar> block(static_cast<size_t>(blockSize));
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(reinterpret_cast<char *>(block.data()), blockSize);
        if (got < 0)
            return QByteArray();
        if (got == 0)
            break;
        hasher.add(block.data(), got);
        total += got;
    }
    // A file that changed size while it was read is not the file that was asked about.
    if (total != file.size())
        return QByteArray();
    return QByteArray::number(hasher.finish(), 16).rightJustified(16, '0');
}

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A file system that keeps whole seconds (or two, as FAT does) gives no nanoseconds.
bool wholeSeconds(const struct stat &status)
{
    return status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0;
}

// A write stamps the file with the kernel's coarse clock, which may lag the clock read
// here by a tick, or with the file system's whole seconds: only a change time at least
// this far before the hash began proves that no write since then kept the same times.
qint64 settleTime(const struct stat &status)
{
    return wholeSeconds(status) ? qint64(2100) * 1000000 : qint64(100) * 1000000;
}

} // namespace bcfilehash

QByteArray fileContentHash(const QString &path)
{
    QFile file;
    if (BcOutsideFile::openRegular(&file, path, QIODevice::ReadOnly | QIODevice::Unbuffered) != BcOutsideFile::Read)
        return QByteArray();
    return bcfilehash::hashOpenFile(file);
}

bool BcFileHashCache::Identity::operator==(const Identity &other) const
{
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified
        && changed == other.changed;
}

size_t BcFileHashCache::IdentityHash::operator()(const Identity &identity) const
{
    quint64 h = identity.inode * bcfilehash::prime1;
    h = bcfilehash::rotate(h ^ identity.device, 29) * bcfilehash::prime2;
    h = bcfilehash::rotate(h ^ quint64(identity.size), 31) * bcfilehash::prime1;
    h = bcfilehash::rotate(h ^ quint64(identity.changed), 27) * bcfilehash::prime3;
    return size_t(h ^ quint64(identity.modified));
}

QByteArray BcFileHashCache::hash(const QString &path)
{
    auto identityOf = [](const struct stat &status) {
        return Identity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                        bcfilehash::nanoseconds(status.st_mtim), bcfilehash::nanoseconds(status.st_ctim)};
    };
    struct stat named;
    // What is no regular file is never kept: the plain hash gives it its answer.
    if (::stat(QFile::encodeName(path).constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return fileContentHash(path);
    const Identity key = identityOf(named);
    if (const auto found = m_hashes.find(key); found != m_hashes.end())
        return found->second;
    QFile file;
    if (BcOutsideFile::openRegular(&file, path, QIODevice::ReadOnly | QIODevice::Unbuffered) != BcOutsideFile::Read)
        return QByteArray();
    struct stat before;
    struct stat after;
    timespec start;
    const bool known = ::fstat(file.handle(), &before) == 0 && ::clock_gettime(CLOCK_REALTIME, &start) == 0;
    ++m_filesRead;
    const QByteArray result = bcfilehash::hashOpenFile(file);
    // Kept only when the file read is the one looked up, it stayed the same while it was
    // read, and its last change lies safely before the read began.
    if (known && !result.isEmpty() && ::fstat(file.handle(), &after) == 0 && identityOf(before) == key
        && identityOf(after) == key
        && bcfilehash::nanoseconds(after.st_ctim) + bcfilehash::settleTime(after) <= bcfilehash::nanoseconds(start))
        m_hashes.emplace(key, result);
    return result;
}
