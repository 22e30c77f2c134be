/*
 * Moves bare pixel rows between a device and the image, with the layout worked out from outside
 * the data: readHeader() derives channels and sample depth from the file size and the image's
 * width and height, then sizes one row buffer. read() walks the image in blocks of 512 rows and
 * keeps the tile row locked while loadRows() seeks, reads and stores it. loadRows() depends on the
 * source, row size and buffer left by readHeader(), until close() frees that buffer. write() takes
 * RGBA rows from the image one by one and converts each in place.
 */
#include "image/bcimagereaderwriterraw.h"

#include "common/bcprogress.h"
#include "image/bcimage.h"

#include <QIODevice>

#include <cstring>
#include <new>

namespace bcimageraw {

// Inverts the alpha of count RGBA pixels of the given depth, in place.
void invertAlpha(uchar *data, int count, int depth)
{
    // The offset 4 * i counts samples, so the pointer is cast to the sample type before it is
    // added. Integer samples are complemented bit by bit: an 8-bit alpha of 200 becomes 55, and a
    // second pass gives 200 again.
    for (int i = 0; i < count; ++i) {
        if (depth == 1) {
            data[4 * i + 3] = uchar(~data[4 * i + 3]);
        } else if (depth == 2) {
            quint16 *p = reinterpret_cast<quint16 *>(data) + 4 * i;
            p[3] = quint16(~p[3]);
        } else {
            float *p = reinterpret_cast<float *>(data) + 4 * i;
            p[3] = 1.0f - p[3];
        }
    }
}

void swapBytes(uchar *data, qint64 samples, int depth)
{
    if (depth < 2)
        return;
    for (qint64 i = 0; i < samples; ++i)
        std::reverse(data + i * depth, data + (i + 1) * depth);
}

} // namespace bcimageraw

BcImageReaderWriterRaw::BcImageReaderWriterRaw(BcImage *image)
    : BcImageReaderWriter(image)
{
}

QString BcImageReaderWriterRaw::formatName() const
{
    return QStringLiteral("RAW");
}

void BcImageReaderWriterRaw::close()
{
    m_row.clear();
    m_row.shrink_to_fit();
}

bool BcImageReaderWriterRaw::readHeader(QIODevice *device, BcProgressSPtr, int)
{
    m_source = device;
    if (!m_image || !device)
        return false;
    const qint64 w = m_image->options.value("width", 0).toLongLong();
    const qint64 h = m_image->options.value("height", 0).toLongLong();
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        setError(QStringLiteral("Raw pixel files need the options width and height"));
        return false;
    }
    // The division rounds down, so a few bytes after the last row do no harm. For 640 x 480 there
    // are 307200 pixels: 1843200 bytes give 6, which is RGB with 16 bits, while a quotient such as
    // 5 matches no layout.
    const qint64 perPixel = device->size() / (w * h);
    int depth = 1;
    switch (perPixel) {
    case 3: m_channels = 3; depth = 1; break;
    case 4: m_channels = 4; depth = 1; break;
    case 6: m_channels = 3; depth = 2; break;
    case 8: m_channels = 4; depth = 2; break;
    case 12: m_channels = 3; depth = 4; break;
    case 16: m_channels = 4; depth = 4; break;
    default:
        // Guessing a layout would show garbage as if it were the picture.
        setError(QStringLiteral("A raw file of %1 bytes does not hold %2 x %3 pixels")
                     .arg(device->size())
                     .arg(w)
                     .arg(h));
        return false;
    }
    if (!prepareTarget(int(w), int(h), depth))
        return false;
    m_rowBytes = qint64(m_channels) * m_image->depth() * w;
    try {
        // Four samples per pixel are reserved even for RGB files, because expandRgb() widens the
        // row inside this buffer.
        m_row.assign(size_t(w) * size_t(m_image->depth()) * 4, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool BcImageReaderWriterRaw::loadRows(int firstRow)
{
    BcImage *image = m_image;
    const int width = image->width();
    const int depth = image->depth();
    // One seek is enough for the block: the rows follow each other without padding. After close()
    // the empty buffer makes this fail.
    if (m_row.empty() || !m_source || !m_source->seek(qint64(firstRow) * m_rowBytes))
        return false;
    const int last = std::min(firstRow + 511, image->height() - 1);
    for (int y = firstRow; y <= last; ++y) {
        if (m_source->read(reinterpret_cast<char *>(m_row.data()), m_rowBytes) != m_rowBytes)
            return false;
        if (m_channels == 3)
            image->expandRgb(m_row.data(), width);
        else
            bcimageraw::invertAlpha(m_row.data(), width, depth);
        storeImageRow(y, m_row.data());
    }
    return true;
}

bool BcImageReaderWriterRaw::read(QIODevice *device, BcProgressSPtr progress)
{
    if (!readHeader(device, progress, 0))
        return false;
    bool ok = true;
    bool cancelled = false;
    for (int y = 0; y < m_image->height() && ok && !cancelled; y += 512) {
        if (progress) {
            progress->setValue(y);
            // A cancel seen here still lets this block load; the loop ends before the next one.
            cancelled = progress->isCanceled();
        }
        m_image->lockTileRow(y);
        ok = loadRows(y);
        m_image->unlockTileRow(y);
        m_image->trimCache();
    }
    close();
    if (!ok)
        setError(QStringLiteral("Raw pixel rows could not be read"));
    return ok && !cancelled;
}

bool BcImageReaderWriterRaw::write(QIODevice *device, BcProgressSPtr progress)
{
    BcImage *image = m_image;
    if (!image || !device || image->isNull())
        return false;
    const int width = image->width();
    const int height = image->height();
    const int depth = image->depth();
    const bool alpha = image->options.value("alpha", false).toBool();
    const bool swap = image->options.value("swap", false).toBool();
    const qint64 rowBytes = qint64(width) * depth * (alpha ? 4 : 3);
    if (progress)
        progress->setMaximum(height);
    std::vector<uchar> row(size_t(width) * depth * 4);
    bool ok = true;
    bool cancelled = false;
    for (int y = 0; y < height && ok && !cancelled; ++y) {
        if (progress) {
            progress->setValue(y);
            cancelled = progress->isCanceled();
        }
        fetchImageRow(y, row.data());
        // Alpha is inverted while the samples are in native byte order, since the float case does
        // arithmetic on them. Swapping comes next and covers four samples per pixel, as the row is
        // still RGBA until packRgb().
        if (alpha)
            bcimageraw::invertAlpha(row.data(), width, depth);
        if (swap)
            bcimageraw::swapBytes(row.data(), qint64(width) * 4, depth);
        if (!alpha)
            image->packRgb(row.data(), width);
        ok = device->write(reinterpret_cast<const char *>(row.data()), rowBytes) == rowBytes;
    }
    releaseFetchedRows();
    return ok && !cancelled;
}
