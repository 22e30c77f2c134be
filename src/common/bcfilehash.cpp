#include "common/bcfilehash.h"

#include "common/boundary/bcoutsidefile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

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

QByteArray fileContentHash(const QString &path)
{
    QFile file;
    if (BcOutsideFile::openRegular(&file, path, QIODevice::ReadOnly | QIODevice::Unbuffered) != BcOutsideFile::Read)
        return QByteArray();
    bcfilehash::Hasher hasher;
    std::vector<uchar> block(static_cast<size_t>(bcfilehash::blockSize));
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(reinterpret_cast<char *>(block.data()), bcfilehash::blockSize);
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
