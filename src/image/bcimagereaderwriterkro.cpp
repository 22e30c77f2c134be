/*
 * Reads and writes uncompressed pictures whose rows are stored big-endian behind a 20-byte header.
 * readHeader checks the header, prepares the target image and sets the row size, channel count and
 * row buffer that loadRows depends on, so it has to succeed first. read then walks the image in
 * blocks of 512 rows, and loadRows seeks to each block, converts its rows to machine order and
 * RGBA, and stores them. write does the reverse one row at a time, packing to RGB unless alpha is
 * asked for.
 */
#include "image/bcimagereaderwriterkro.h"

#include "common/bcprogress.h"
#include "image/bcexif.h"
#include "image/bcimage.h"

#include <QDebug>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <new>

namespace bcimagekro {

const QByteArray magic("KRO\x01", 4);

// Swaps 16- and 32-bit samples between big-endian and machine order, in place.
void swapSamples(uchar *data, qint64 samples, int bytes)
{
    // Samples of one byte match neither branch and stay as they are. Swapping is its own inverse,
    // so reading and writing share this function.
    if (bytes == 2) {
        auto *p = reinterpret_cast<quint16 *>(data);
        for (qint64 i = 0; i < samples; ++i)
            p[i] = qFromBigEndian(p[i]);
    } else if (bytes == 4) {
        auto *p = reinterpret_cast<quint32 *>(data);
        for (qint64 i = 0; i < samples; ++i)
            p[i] = qFromBigEndian(p[i]);
    }
}

} // namespace bcimagekro

BcImageReaderWriterKro::BcImageReaderWriterKro(BcImage *image)
    : BcImageReaderWriter(image)
{
}

QString BcImageReaderWriterKro::formatName() const
{
    return QStringLiteral("Zuvez Raw");
}

void BcImageReaderWriterKro::close()
{
    // clear alone keeps the capacity, hence the request to shrink. With the buffer empty, loadRows
    // returns false until readHeader fills it again.
    m_row.clear();
    m_row.shrink_to_fit();
}

bool BcImageReaderWriterKro::readHeader(QIODevice *device, BcProgressSPtr progress, int)
{
    // The device is kept for loadRows but not owned, so it must stay open as long as rows are
    // loaded.
    m_source = device;
    if (!m_image || !device || !device->seek(0))
        return false;
    const QByteArray header = device->read(20);
    if (header.size() != 20 || !header.startsWith(bcimagekro::magic)) {
        setError(QStringLiteral("Not a Zuvez Raw file"));
        return false;
    }
    const quint32 width = qFromBigEndian<quint32>(header.constData() + 4);
    const quint32 height = qFromBigEndian<quint32>(header.constData() + 8);
    // Bits and channels each take four bytes with the value in the last, hence offsets 15 and 19.
    const int bits = uchar(header.at(15));
    const int channels = uchar(header.at(19));
    // Only what the writer produces is read; anything else would be guessed.
    if (width == 0 || height == 0 || (channels != 3 && channels != 4) || (bits != 8 && bits != 16 && bits != 32)) {
        setError(QStringLiteral("Zuvez Raw header with %1 x %2 pixels, %3 bits, %4 channels is not supported")
                     .arg(width)
                     .arg(height)
                     .arg(bits)
                     .arg(channels));
        return false;
    }
    const int depth = bits / 8;
    m_channels = channels;
    // This limit comes before the casts to int and the size product below.
    if (width > quint32(kMaxImageSide) || height > quint32(kMaxImageSide)) {
        setError(QStringLiteral("Zuvez Raw image of %1 x %2 pixels is too large").arg(width).arg(height));
        return false;
    }
    // Size of a row in the file: 100 RGB pixels of 16 bits give 100 * 2 * 3 = 600 bytes.
    m_rowSize = qint64(width) * depth * channels;
    // With 50 such rows the file needs at least 20 + 600 * 50 = 30020 bytes; extra bytes at the
    // end are accepted. A sequential device has no total size to compare with.
    if (!device->isSequential() && 20 + m_rowSize * qint64(height) > device->size()) {
        setError(QStringLiteral("Zuvez Raw file is cut short"));
        return false;
    }
    if (!prepareTarget(int(width), int(height), depth))
        return false;
    if (progress)
        progress->setMaximum(int(height));
    try {
        // Room for four channels even when the file has three, because expandRgb widens the row in
        // this same buffer.
        m_row.assign(size_t(width) * depth * 4, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool BcImageReaderWriterKro::probeHeader(QIODevice *device)
{
    // Goes through the whole of readHeader, so the target and row buffer are prepared here too.
    return readHeader(device, BcProgressSPtr(), 1);
}

bool BcImageReaderWriterKro::loadRows(int firstRow)
{
    BcImage *image = m_image;
    const int width = image->width();
    const int depth = image->depth();
    if (m_row.empty() || !m_source || !m_source->seek(20 + qint64(firstRow) * m_rowSize))
        return false;
    // The last block may be shorter: from row 512 of a 700-row image, this ends at 699 rather than
    // 1023.
    const int last = std::min(firstRow + 511, image->height() - 1);
    for (int y = firstRow; y <= last; ++y) {
        if (m_source->read(reinterpret_cast<char *>(m_row.data()), m_rowSize) != m_rowSize)
            return false;
        // Swapped before expanding, while the row still holds width * m_channels samples.
        bcimagekro::swapSamples(m_row.data(), qint64(width) * m_channels, depth);
        if (m_channels == 3)
            image->expandRgb(m_row.data(), width);
        storeImageRow(y, m_row.data());
    }
    return true;
}

bool BcImageReaderWriterKro::read(QIODevice *device, BcProgressSPtr progress)
{
    if (!readHeader(device, progress, 0))
        return false;
    beginPyramid();
    m_image->loadState = 2;
    bool ok = true;
    bool cancelled = false;
    // The step must match the 512 rows that loadRows covers. On cancel, the current block is still
    // finished before the loop ends.
    for (int first = 0; first < m_image->height() && ok && !cancelled; first += 512) {
        if (progress) {
            progress->setValue(first);
            cancelled = progress->isCanceled();
        }
        m_image->lockTileRow(first);
        m_image->setTileRowState(first, 2);
        ok = loadRows(first);
        m_image->setTileRowState(first, 5);
        notifyTileRow(first);
        m_image->unlockTileRow(first);
        m_image->trimCache();
    }
    if (cancelled)
        m_image->destroyed.store(true);
    finishPyramid(progress);
    close();
    if (!ok)
        setError(QStringLiteral("Zuvez Raw rows could not be read"));
    // A cancelled read returns false without setting an error text.
    return ok && !cancelled && m_image->isValid();
}

bool BcImageReaderWriterKro::write(QIODevice *device, BcProgressSPtr progress)
{
    BcImage *image = m_image;
    if (!image || !device || image->isNull())
        return false;
    const int width = image->width();
    const int height = image->height();
    const int depth = image->depth();
    // Without the "alpha" option the file gets three channels and the alpha samples are dropped.
    const int channels = image->options.value("alpha", false).toBool() ? 4 : 3;
    if (progress)
        progress->setMaximum(height);
    std::vector<uchar> row(size_t(width) * depth * 4);
    // 4 + 4 + 4 bytes, then twice three zeros and a value, make the 20 bytes readHeader expects.
    QByteArray header = bcimagekro::magic + bigEndian32(quint32(width)) + bigEndian32(quint32(height))
                        + QByteArray(3, '\0') + char(depth * 8) + QByteArray(3, '\0') + char(channels);
    bool ok = device->write(header) == header.size();
    bool cancelled = false;
    const qint64 rowSize = qint64(width) * depth * channels;
    for (int y = 0; y < height && ok && !cancelled; ++y) {
        if (progress) {
            progress->setValue(y);
            cancelled = progress->isCanceled();
        }
        fetchImageRow(y, row.data());
        if (channels == 3)
            image->packRgb(row.data(), width);
        // Runs after packing, so the sample count and rowSize both describe the row as it goes to
        // the file.
        bcimagekro::swapSamples(row.data(), qint64(width) * channels, depth);
        ok = device->write(reinterpret_cast<const char *>(row.data()), rowSize) == rowSize;
    }
    // Reached after a failed or cancelled loop as well, so fetched rows are released either way.
    releaseFetchedRows();
    return ok && !cancelled;
}
