/*
 * Reads the merged image of grey and RGB Photoshop documents and writes RGB ones without layers or
 * compression. readHeader must come first: it validates the sections, sizes the target and records
 * the device, the data position and, for packed files, the offset of each row. decodeRows relies
 * on that state and is the single way pixels get in, called by read for parallel blocks of 64 rows
 * and by loadRows for 512 rows on demand. The device position is shared between these calls, so a
 * mutex covers each seek together with its read.
 */
#include "image/bcimagereaderwriterpsb.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcexif.h"
#include "image/bcimage.h"
#include "image/bcparallelpieces.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>

#include <cmath>
#include <cstring>
#include <new>

namespace bcimagepsb {

constexpr int modeGrey = 1;
constexpr int modeRgb = 3;

bool readBytes(QIODevice *device, char *out, qint64 n)
{
    return device->read(out, n) == n;
}

// Reads a big-endian number of up to 8 bytes; the bytes 00 00 01 2C give 300. On a short read the
// value is left untouched.
bool readBig(QIODevice *device, int bytes, quint64 *value)
{
    uchar b[8];
    if (!readBytes(device, reinterpret_cast<char *>(b), bytes))
        return false;
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b[i];
    *value = v;
    return true;
}

// Moves forward by length bytes, refusing lengths that leave the file.
bool skip(QIODevice *device, quint64 length)
{
    const qint64 target = device->pos() + qint64(length);
    // The length is also tested on its own: a huge unsigned value turns negative as a signed
    // number, and the target would then lie before the end of the file and pass.
    if (length > quint64(device->size()) || target > device->size())
        return false;
    return device->seek(target);
}

// Returns the big-endian sample as an integer. At depth 4 that is the bit pattern of a float,
// which the caller copies into a float variable.
quint32 sampleAt(const uchar *p, int depth)
{
    if (depth == 1)
        return p[0];
    if (depth == 2)
        return quint32((p[0] << 8) | p[1]);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Reverse of sampleAt: picks one channel out of an interleaved pixel in machine byte order and
// stores it high byte first. Floats are moved as bits, without conversion.
void putSample(uchar *out, int depth, const uchar *pixel, int channel)
{
    if (depth == 1) {
        out[0] = pixel[channel];
    } else if (depth == 2) {
        const quint16 v = reinterpret_cast<const quint16 *>(pixel)[channel];
        out[0] = uchar(v >> 8);
        out[1] = uchar(v & 0xff);
    } else {
        quint32 v;
        std::memcpy(&v, pixel + 4 * channel, 4);
        out[0] = uchar(v >> 24);
        out[1] = uchar(v >> 16);
        out[2] = uchar(v >> 8);
        out[3] = uchar(v);
    }
}

} // namespace bcimagepsb

// Expands PackBits data and returns the bytes produced. A control byte of 0 to 127 copies that
// many plus one literals, -1 to -127 repeats the next byte 1 - n times, and -128 is skipped. FE AA
// 02 80 00 2A becomes AA AA AA 80 00 2A. If the input ends early, the rest of the output is not
// touched.
qint64 unpackBits(const uchar *in, qint64 inSize, uchar *out, qint64 outSize)
{
    qint64 i = 0;
    qint64 o = 0;
    while (i < inSize && o < outSize) {
        const int n = int(static_cast<signed char>(in[i++]));
        if (n >= 0) {
            // Limited by the run, the remaining input and the remaining output, so a damaged row
            // can neither read nor write outside its buffers.
            const qint64 count = std::min<qint64>({qint64(n) + 1, inSize - i, outSize - o});
            std::memcpy(out + o, in + i, size_t(count));
            // Advances by the full run even if less was copied; that moves i past the end and
            // finishes the loop.
            i += n + 1;
            o += count;
        } else if (n != -128) {
            if (i >= inSize)
                break;
            const qint64 count = std::min<qint64>(1 - n, outSize - o);
            std::memset(out + o, in[i++], size_t(count));
            o += count;
        }
    }
    return o;
}

// The version is held to 1 (PSD) or 2 (PSB), so 0 becomes 1 and 5 becomes 2. It decides the width
// of several length fields when writing; readHeader replaces it with the version of the file.
BcImageReaderWriterPsb::BcImageReaderWriterPsb(BcImage *image, int version)
    : BcImageReaderWriter(image)
    , m_version(std::clamp(version, 1, 2))
{
}

QString BcImageReaderWriterPsb::formatName() const
{
    return QStringLiteral("Photoshop PSD/PSB");
}

bool BcImageReaderWriterPsb::isLazy() const
{
    return m_lazy;
}

// Drops just the pooled row buffers. The source device and the row tables stay set.
void BcImageReaderWriterPsb::close()
{
    m_compressedPool.clear();
    m_decodedPool.clear();
}

// Always returns false, so a caller can report and leave in one statement.
bool BcImageReaderWriterPsb::fail(BcProgressSPtr progress, const QString &message)
{
    setError(message);
    if (progress)
        progress->logMessage(message);
    return false;
}

bool BcImageReaderWriterPsb::readHeader(QIODevice *device, BcProgressSPtr progress, int)
{
    using namespace bcimagepsb;
    // Cleared first, so that a header which fails at any later point does not leave the reader
    // marked as lazy.
    m_lazy = false;
    // Only the pointer is kept. decodeRows reads through it later, so the device has to stay open
    // as long as rows are loaded on demand.
    m_source = device;
    if (!m_image || !device)
        return false;
    char signature[4];
    quint64 v = 0;
    if (!readBytes(device, signature, 4) || std::memcmp(signature, "8BPS", 4) != 0)
        return fail(progress, QStringLiteral("Not a Photoshop document"));
    qCDebug(lcImage) << "File sig" << QByteArray(signature, 4);
    if (!readBig(device, 2, &v) || (v != 1 && v != 2))
        return fail(progress, QStringLiteral("Unknown Photoshop document version %1").arg(v));
    m_version = int(v);
    quint64 channels = 0, height = 0, width = 0, bits = 0, mode = 0;
    // Skips six reserved bytes. Height comes before width in the file, and the short-circuit order
    // of the reads is the order of the fields.
    if (!skip(device, 6) || !readBig(device, 2, &channels) || !readBig(device, 4, &height)
        || !readBig(device, 4, &width) || !readBig(device, 2, &bits) || !readBig(device, 2, &mode))
        return fail(progress, QStringLiteral("Photoshop document header is cut short"));
    qCDebug(lcImage) << "Size: " << width << "x" << height << "," << bits << " m:" << mode;
    m_channels = int(channels);
    m_bitsPerChannel = int(bits);
    m_colorMode = int(mode);
    if (channels < 1 || channels > 56)
        return fail(progress, QStringLiteral("Photoshop document with %1 channels").arg(channels));
    if (mode != modeGrey && mode != modeRgb)
        return fail(progress, QStringLiteral("Photoshop colour mode %1 is not supported (only grey and RGB)").arg(mode));
    if (bits != 8 && bits != 16 && bits != 32)
        return fail(progress, QStringLiteral("Photoshop documents with %1 bits per channel are not supported").arg(bits));
    const int depth = int(bits / 8);
    if (width == 0 || height == 0 || width > quint64(kMaxImageSide) || height > quint64(kMaxImageSide))
        return fail(progress, QStringLiteral("Photoshop document of %1 x %2 pixels cannot be read").arg(width).arg(height));

    quint64 length = 0;
    if (!readBig(device, 4, &length) || !skip(device, length))
        return fail(progress, QStringLiteral("Photoshop colour-mode data is damaged"));
    qCDebug(lcImage) << "Color mode size: " << length;
    // The length is compared with what is left in the file before it is used to read, so a damaged
    // value cannot ask for an enormous buffer.
    if (!readBig(device, 4, &length) || length > quint64(device->size() - device->pos()))
        return fail(progress, QStringLiteral("Photoshop image resources are damaged"));
    qCDebug(lcImage) << "Img resource size: " << length;
    const QByteArray resources = device->read(qint64(length));
    // PSB stores the length of the layer section in 8 bytes, PSD in 4. With the wrong size every
    // later field would be read from the wrong place.
    if (!readBig(device, m_version == 2 ? 8 : 4, &length) || !skip(device, length))
        return fail(progress, QStringLiteral("Photoshop layer section is damaged"));
    qCDebug(lcImage) << "Layers size: " << length << "," << device->pos();
    // The merged image follows the layer section; a document saved without one ends here.
    if (device->atEnd()) {
        return fail(progress, QCoreApplication::translate(
                                  "PSD", "No composite image. Please save with 'Maximize Compatibility'!"));
    }
    // 0 stands for raw planes and 1 for rows packed with PackBits.
    if (!readBig(device, 2, &v) || (v != 0 && v != 1))
        return fail(progress, QStringLiteral("Photoshop compression %1 is not supported").arg(v));
    m_compression = int(v);

    // Only the channels that become R, G, B and A are ever read.
    const int used = std::min(m_channels, 4);
    const qint64 rowBytes = qint64(width) * depth;
    if (m_compression == 1) {
        // The row table covers every channel of the file, also those never used, plane after
        // plane: row y of channel c is entry c * height + y. A PSD with 4 channels and 100 rows
        // has 400 entries of 2 bytes.
        const qint64 entries = qint64(m_channels) * qint64(height);
        const int countBytes = m_version == 2 ? 4 : 2;
        if (entries * countBytes > device->size() - device->pos())
            return fail(progress, QStringLiteral("Photoshop row table is cut short"));
        const QByteArray table = device->read(entries * countBytes);
        m_rowByteCounts.assign(size_t(entries), 0);
        m_rowOffsets.assign(size_t(entries), 0);
        // The table holds sizes only, so positions are a running sum from the end of the table. If
        // that is 1000 and the sizes are 10, 12 and 8, the rows start at 1000, 1010 and 1022.
        qint64 offset = device->pos();
        for (qint64 i = 0; i < entries; ++i) {
            quint32 n = 0;
            for (int b = 0; b < countBytes; ++b)
                n = (n << 8) | uchar(table.at(int(i * countBytes + b)));
            // Even an encoder that writes every byte as a literal of its own needs no
            // more than twice the raw row; a larger count is no row of this image.
            if (qint64(n) > 2 * rowBytes + 2)
                return fail(progress, QStringLiteral("Photoshop row table is damaged"));
            m_rowByteCounts[size_t(i)] = n;
            m_rowOffsets[size_t(i)] = offset;
            offset += n;
        }
        // With more than four channels the sum includes planes that are never read, so it is not
        // held against the file size; a shortfall in a used plane then shows up as a failed read
        // in decodeRows.
        if (offset > device->size() && used == m_channels)
            return fail(progress, QStringLiteral("Photoshop image data is cut short"));
        // Rows of a few bytes each would stand for whole rows of pixels the file never had.
        qint64 packed = 0;
        for (qint64 i = 0; i < qint64(used) * qint64(height); ++i)
            packed += m_rowByteCounts[size_t(i)];
        if (!checkStoredData(qint64(width), qint64(height), rowBytes * qint64(height) * used, packed, 64))
            return fail(progress, m_errorString);
    } else if (device->pos() + rowBytes * qint64(height) * used > device->size()) {
        return fail(progress, QStringLiteral("Photoshop image data is cut short"));
    }
    // Start of the pixel data, after the row table if there is one. Raw planes are addressed from
    // here.
    m_dataStart = device->pos();
    if (!prepareTarget(int(width), int(height), depth))
        return fail(progress, m_errorString);
    readPhotoshopResources(m_image, resources);
    // Set last, when every check has passed and the target exists.
    m_lazy = true;
    return true;
}

bool BcImageReaderWriterPsb::probeHeader(QIODevice *device)
{
    if (!readHeader(device, BcProgressSPtr(), 1))
        return false;
    m_lazy = false;
    return true;
}

// Fills the target for up to count rows, one channel at a time: the rows of a plane are read,
// unpacked if needed and then spread over the interleaved pixels. Several calls may run at once on
// different rows.
bool BcImageReaderWriterPsb::decodeRows(int start, int count)
{
    BcImage *image = m_image;
    const int width = image->width();
    const int height = image->height();
    const int depth = image->depth();
    // Cuts the last block to the image: with 1000 rows, start 960 and count 64 leave 40. A start
    // at or beyond the height gives no rows and fails.
    count = std::min(count, height - start);
    if (count <= 0 || start < 0 || !m_source)
        return false;
    const qint64 rowBytes = qint64(width) * depth;
    // Leased for each call, since blocks that run at the same time need separate buffers.
    BcResourceStack<QByteArray>::Lease decodedBuffer(m_decodedPool);
    BcResourceStack<QByteArray>::Lease packedBuffer(m_compressedPool);
    try {
        decodedBuffer->resize(qsizetype(rowBytes * count));
    } catch (const std::bad_alloc &) {
        return false;
    }
    auto *decoded = reinterpret_cast<uchar *>(decodedBuffer->data());
    const bool grey = m_colorMode == bcimagepsb::modeGrey;
    // Image channels R, G, B, A and the file channel each is taken from (-1: maximum).
    int source[4];
    // In grey files the second plane, if there is one, is taken as alpha.
    if (grey) {
        source[0] = source[1] = source[2] = 0;
        source[3] = m_channels >= 2 ? 1 : -1;
    } else {
        for (int i = 0; i < 4; ++i)
            source[i] = i < m_channels ? i : -1;
    }
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        const int c = source[i];
        // Grey copies its one plane into R, G and B: decode it once.
        if (c >= 0 && (i == 0 || source[i] != source[i - 1] || !grey)) {
            // Cleared so that rows which cannot be read, or unpack short, come out as zero and not
            // as leftovers of the previous channel.
            std::memset(decoded, 0, size_t(rowBytes * count));
            if (m_compression == 0) {
                // The lock spans the seek and the read, because another block moving the position
                // in between would make this one read foreign rows.
                QMutexLocker lock(&m_deviceMutex);
                // Raw planes lie one after another. At 100 bytes per row and 50 rows, row 10 of
                // channel 2 starts (10 + 2 * 50) * 100 = 11000 bytes into the data.
                if (!m_source->seek(m_dataStart + (qint64(start) + qint64(c) * height) * rowBytes)
                    || m_source->read(reinterpret_cast<char *>(decoded), rowBytes * count) != rowBytes * count)
                    ok = false;
            } else {
                // Only the reading is serialised; unpacking runs beside the other blocks.
                const size_t first = size_t(c) * size_t(height) + size_t(start);
                qint64 packedBytes = 0;
                for (int j = 0; j < count; ++j)
                    packedBytes += m_rowByteCounts[first + size_t(j)];
                packedBuffer->resize(qsizetype(packedBytes));
                auto *packed = reinterpret_cast<uchar *>(packedBuffer->data());
                {
                    QMutexLocker lock(&m_deviceMutex);
                    qint64 at = 0;
                    for (int j = 0; j < count; ++j) {
                        const quint32 n = m_rowByteCounts[first + size_t(j)];
                        if (!m_source->seek(m_rowOffsets[first + size_t(j)])
                            || m_source->read(reinterpret_cast<char *>(packed + at), n) != qint64(n))
                            ok = false;
                        // Advances even after a failed read, so that the following rows stay where
                        // the unpacking loop looks for them.
                        at += n;
                    }
                }
                qint64 at = 0;
                for (int j = 0; j < count; ++j) {
                    const quint32 n = m_rowByteCounts[first + size_t(j)];
                    unpackBits(packed + at, n, decoded + size_t(j) * size_t(rowBytes), rowBytes);
                    at += n;
                }
            }
        }
        // Alpha is handled last because its pass also rewrites the colours that the three earlier
        // passes stored in the same pixels.
        for (int j = 0; j < count; ++j) {
            const int y = start + j;
            const uchar *in = decoded + size_t(j) * size_t(rowBytes);
            for (int x = 0; x < width;) {
                uchar *p = image->pixelPointer(x, y, true);
                if (!p)
                    break;
                const int n = std::min(width - x, 512 - (x & 511));
                for (int k = 0; k < n; ++k, ++x) {
                    const uchar *s = in + size_t(x) * depth;
                    if (depth == 1) {
                        uchar *px = p + 4 * k;
                        const int v = c < 0 ? 255 : s[0];
                        // Takes out a white background blended into the colours: stored = colour *
                        // a + 255 * (1 - a), solved for the colour. A stored 200 with alpha 128
                        // gives (200 + 128 - 255) * 255 / 128 = 145. Alpha 0 is left out, as it
                        // would divide by zero. The result cannot exceed 255, so only the lower
                        // end is clamped.
                        if (i == 3 && v > 0)
                            for (int q = 0; q < 3; ++q)
                                px[q] = uchar(std::max(0, px[q] + v - 255) * 255 / v);
                        px[i] = uchar(v);
                    } else if (depth == 2) {
                        quint16 *px = reinterpret_cast<quint16 *>(p) + 4 * k;
                        // 64 bits, because the products below reach 65535 * 65535, too much for an
                        // int.
                        const qint64 v = c < 0 ? 65535 : bcimagepsb::sampleAt(s, 2);
                        if (i == 3 && v > 0)
                            for (int q = 0; q < 3; ++q)
                                px[q] = quint16(std::max<qint64>(0, px[q] + v - 65535) * 65535 / v);
                        px[i] = quint16(v);
                    } else {
                        float *px = reinterpret_cast<float *>(p) + 4 * k;
                        float v = 1.0f;
                        if (c >= 0) {
                            const quint32 bits = bcimagepsb::sampleAt(s, 4);
                            std::memcpy(&v, &bits, 4);
                        }
                        // Float colours are scaled by alpha to the power 2.2: alpha 1 leaves them
                        // as they are, alpha 0.5 multiplies them by about 0.218.
                        if (i == 3)
                            for (int q = 0; q < 3; ++q)
                                px[q] *= powf(v, 2.2f);
                        px[i] = v;
                    }
                }
            }
        }
    }
    return ok;
}

// Loads one full tile row of 512 lines; decodeRows shortens it at the bottom of the image.
bool BcImageReaderWriterPsb::loadRows(int firstRow)
{
    decodeRows(firstRow, 512);
    return true;
}

// Decodes the whole image at once in parallel, so the reader is not lazy afterwards. Cancelling
// marks the image as destroyed, while unreadable rows only set the error and leave the rest of the
// pixels in place.
bool BcImageReaderWriterPsb::read(QIODevice *device, BcProgressSPtr progress)
{
    if (!readHeader(device, progress, 0))
        return false;
    const int height = m_image->height();
    if (progress)
        progress->setMaximum(height);
    beginPyramid();
    m_image->loadState = 2;
    m_lazy = false;
    // Blocks of 64 rows keep every worker busy inside one tile row at a time.
    constexpr int blockRows = 64;
    // Rounded up: 1000 rows make 16 blocks, the last with 40 rows.
    const int blocks = (height + blockRows - 1) / blockRows;
    // Atomic because blocks on different threads may report a failure at the same time.
    std::atomic<bool> ok{true};
    BcBandTracker bands(this, height);
    BcParallelPieces pieces(progress);
    const bool finished = pieces.run(blocks, [&](int block) -> qint64 {
        const int start = block * blockRows;
        const int last = std::min(start + blockRows, height) - 1;
        // 512 is a multiple of 64, so a block never crosses into a second tile row and one lock is
        // enough.
        m_image->lockTileRow(start);
        m_image->setTileRowState(start, 2);
        if (!decodeRows(start, blockRows))
            ok.store(false);
        m_image->unlockTileRow(start);
        // Reported after the unlock, with the true last row, so the tracker counts no rows beyond
        // the image.
        bands.rowsFinished(start, last);
        m_image->trimCache();
        return last - start + 1;
    });
    if (!finished)
        m_image->destroyed.store(true);
    finishPyramid(progress);
    close();
    if (!ok.load())
        setError(QStringLiteral("Photoshop image data could not be read completely"));
    return ok.load() && finished && m_image->isValid();
}

// Writes three raw colour planes behind a header with an empty layer section. The image is fetched
// row by row, and each row is scattered to its place in all three planes, so no full plane is held
// in memory.
bool BcImageReaderWriterPsb::write(QIODevice *device, BcProgressSPtr progress)
{
    if (!m_image || !device || m_image->isNull())
        return false;
    BcImage *image = m_image;
    const int width = image->width();
    const int height = image->height();
    const int depth = image->depth();
    if (progress)
        progress->setMaximum(height);
    const QByteArray resources = photoshopImageResources(false);
    // Fields in file order: version, six zero bytes, 3 channels, height, width, bits, RGB mode, an
    // empty colour-mode section, the resources, an empty layer section whose length is 8 bytes
    // wide in PSB, and compression 0.
    QByteArray header = QByteArray("8BPS") + bigEndian16(quint16(m_version)) + QByteArray(6, '\0')
                        + bigEndian16(3) + bigEndian32(quint32(height)) + bigEndian32(quint32(width))
                        + bigEndian16(quint16(depth * 8)) + bigEndian16(3) + bigEndian32(0)
                        + bigEndian32(quint32(resources.size())) + resources
                        + (m_version == 2 ? bigEndian64(0) : bigEndian32(0)) + bigEndian16(0);
    if (device->write(header) != header.size())
        return false;
    const qint64 dataStart = device->pos();
    const qint64 rowBytes = qint64(width) * depth;
    std::vector<uchar> row(size_t(width) * 4 * depth);
    std::vector<uchar> plane(static_cast<size_t>(rowBytes));
    bool ok = true;
    bool cancelled = false;
    for (int y = 0; y < height && ok && !cancelled; ++y) {
        if (progress) {
            progress->setValue(y);
            cancelled = progress->isCanceled();
        }
        fetchImageRow(y, row.data());
        // No alpha plane is written, so the colours are multiplied by alpha before they are split
        // up.
        image->premultiply(row.data(), width, nullptr);
        for (int c = 0; c < 3 && ok; ++c) {
            for (int x = 0; x < width; ++x)
                bcimagepsb::putSample(plane.data() + size_t(x) * depth, depth,
                                      row.data() + size_t(x) * 4 * depth, c);
            // Already in the first row the second and third plane start beyond everything written
            // so far, so the device must support seeking past its current end.
            ok = device->seek(dataStart + (qint64(y) + qint64(c) * height) * rowBytes)
                 && device->write(reinterpret_cast<const char *>(plane.data()), rowBytes) == rowBytes;
        }
    }
    // Reached after success, failure and cancel alike, so rows held by fetchImageRow are always
    // given back.
    releaseFetchedRows();
    return ok && !cancelled;
}
