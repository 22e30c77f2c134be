// Splits a network camera's live-view stream into its JPEG frames. Each frame is a
// common header (start byte 0xFF, payload type, sequence, time stamp) and a payload
// header (start code, 24-bit JPEG size, padding size) before the JPEG data. Every
// complete frame of a read is taken at once, bytes that do not start a frame are
// skipped up to the next frame start, and a size beyond the limit counts as no frame,
// so the buffer never holds more than one largest frame.
#pragma once

#include <QByteArray>
#include <QList>

class BcSonyLiveViewStream
{
public:
    static constexpr int headerBytes = 136;
    static constexpr int defaultMaxJpegBytes = 4 * 1024 * 1024;

    explicit BcSonyLiveViewStream(int maxJpegBytes = defaultMaxJpegBytes);

    // Appends the bytes and returns the JPEG data of every image frame they complete,
    // in stream order. Frames of other payload types are consumed without a result.
    QList<QByteArray> feed(const QByteArray &bytes);
    // Forgets what is buffered, as at the start of a new stream or at its end: bytes
    // left over are only the beginning of a frame that never came.
    void clear();

    qsizetype bufferedBytes() const { return m_buffer.size(); }
    // The most the buffer holds between two feeds: one frame of the largest size.
    qsizetype maxBufferedBytes() const { return headerBytes + m_maxJpegBytes + 255; }
    // Bytes thrown away while looking for a frame start.
    qint64 skippedBytes() const { return m_skipped; }

private:
    QByteArray m_buffer;
    int m_maxJpegBytes;
    qint64 m_skipped = 0;
};
