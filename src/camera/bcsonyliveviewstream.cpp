#include "camera/bcsonyliveviewstream.h"

#include <cstring>

namespace bcsonyliveviewstream {

// The payload header's start code, the one mark by which a frame start is told apart
// from JPEG bytes that happen to hold 0xFF.
constexpr unsigned char payloadStartCode[4] = {0x24, 0x35, 0x68, 0x79};
constexpr unsigned char imagePayload = 0x01;
constexpr unsigned char frameInfoPayload = 0x02;

bool startsFrame(const unsigned char *d)
{
    return d[0] == 0xFF && (d[1] == imagePayload || d[1] == frameInfoPayload)
        && std::memcmp(d + 8, payloadStartCode, sizeof payloadStartCode) == 0;
}

} // namespace bcsonyliveviewstream

BcSonyLiveViewStream::BcSonyLiveViewStream(int maxJpegBytes)
    : m_maxJpegBytes(maxJpegBytes)
{
}

QList<QByteArray> BcSonyLiveViewStream::feed(const QByteArray &bytes)
{
    using namespace bcsonyliveviewstream;
    m_buffer.append(bytes);
    QList<QByteArray> frames;
    const auto *data = reinterpret_cast<const unsigned char *>(m_buffer.constData());
    const qsizetype size = m_buffer.size();
    qsizetype pos = 0;
    while (size - pos >= headerBytes) {
        const unsigned char *d = data + pos;
        if (!startsFrame(d)) {
            const void *next = std::memchr(d + 1, 0xFF, size_t(size - pos - 1));
            const qsizetype to = next ? static_cast<const unsigned char *>(next) - data : size;
            m_skipped += to - pos;
            pos = to;
            continue;
        }
        const int jpegSize = (d[12] << 16) | (d[13] << 8) | d[14];
        const int padding = d[15];
        if (jpegSize > m_maxJpegBytes) {
            // A size no camera sends: a damaged header, so look for the next start.
            ++m_skipped;
            ++pos;
            continue;
        }
        const qsizetype frameLength = headerBytes + jpegSize + padding;
        if (size - pos < frameLength)
            break;
        if (d[1] == imagePayload)
            frames.append(QByteArray(reinterpret_cast<const char *>(d + headerBytes), jpegSize));
        pos += frameLength;
    }
    m_buffer.remove(0, pos);
    return frames;
}

void BcSonyLiveViewStream::clear()
{
    m_buffer.clear();
}
