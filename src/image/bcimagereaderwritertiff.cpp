/*
 * Reads and writes TIFF through libtiff, which reaches the QIODevice by way of the callbacks
 * below. readHeader() collects tags and metadata, copies the positions of the strips or tiles into
 * piece tables and settles which path the pixels take; read() then leaves the tiles on disk for
 * loadTile(), or decodes everything at once. Pieces in common codecs are decoded from their raw
 * bytes on several threads with the help of the tables, while the rest goes through the one
 * libtiff handle, which m_handleMutex guards together with the current directory. Writing produces
 * strips, or 512 x 512 tiles with one directory per pyramid level. readHeader() must have run
 * before rows or tiles are loaded.
 */
#include "image/bcimagereaderwritertiff.h"

#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcexif.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterpsb.h"
#include "image/bcparallelpieces.h"
#include "image/bctiffifd.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDevice>
#include <QIODevice>
#include <QPainter>

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace bcimagetiff {

// Tiles may overhang a small image (one 256 x 256 tile around a thumbnail) up to this
// many pixels in all, or up to four times the image's own area.
const qint64 tileOverhangPixels = qint64(1) << 20;

// libtiff's handlers are set for the whole process, so the latest message is shared by the readers
// and writers of all threads and is touched only under this lock.
QMutex lastErrorMutex;
QString lastError;

void errorHandler(const char *module, const char *format, va_list args)
{
    // The text is cut at 511 characters by vsnprintf. Only the message itself is kept for
    // lastTiffError(); the module name goes to the log alone.
    char message[512] = {};
    std::vsnprintf(message, sizeof(message), format, args);
    qCDebug(lcImage).noquote() << "Error: " << (module ? QString::fromLatin1(module) + QLatin1Char(':') : QString())
                       << QString::fromLatin1(message);
    QMutexLocker lock(&lastErrorMutex);
    lastError = QString::fromLatin1(message);
}

void warningHandler(const char *module, const char *format, va_list args)
{
    char message[512] = {};
    std::vsnprintf(message, sizeof(message), format, args);
    qCDebug(lcImage).noquote() << "Warning: " << (module ? QString::fromLatin1(module) + QLatin1Char(':') : QString())
                       << QString::fromLatin1(message);
}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(errorHandler);
        TIFFSetWarningHandler(warningHandler);
    });
}

QString lastTiffError()
{
    QMutexLocker lock(&lastErrorMutex);
    return lastError;
}

tmsize_t readProc(thandle_t handle, void *data, tmsize_t size)
{
    auto *device = static_cast<QIODevice *>(handle);
    // A count below the requested size goes back to libtiff as it is, and libtiff treats the short
    // read as an error. A device not open for reading gives -1 without being touched.
    return device->isReadable() ? tmsize_t(device->read(static_cast<char *>(data), size)) : -1;
}

tmsize_t writeProc(thandle_t handle, void *data, tmsize_t size)
{
    auto *device = static_cast<QIODevice *>(handle);
    const qint64 written = device->write(static_cast<const char *>(data), size);
    if (written < size)
        qCDebug(lcImage).noquote() << "TIFF Device Error: " << device->errorString();
    return tmsize_t(written);
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *device = static_cast<QIODevice *>(handle);
    // toff_t is unsigned, so a negative offset arrives as a huge number and the cast to qint64
    // turns it back. For a device of 1000 bytes, SEEK_END with -8 gives 992.
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target = device->pos() + qint64(offset);
    else if (whence == SEEK_END)
        target = device->size() + qint64(offset);
    // A read-only device refuses positions past its end, which makes a damaged offset fail here
    // and not at a later read. A writable one accepts them, because a file being written grows
    // that way.
    if (target < 0 || (!device->isWritable() && target > device->size()))
        return toff_t(-1);
    if (!device->seek(target))
        return toff_t(-1);
    return toff_t(device->pos());
}

int closeProc(thandle_t)
{
    // The device belongs to the caller, so TIFFClose() ends libtiff's own state and leaves the
    // device open for whoever passed it in.
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(static_cast<QIODevice *>(handle)->size());
}

int mapProc(thandle_t, void **, toff_t *)
{
    // Zero tells libtiff that the file cannot be mapped into memory; it then takes its data
    // through readProc().
    return 0;
}

void unmapProc(thandle_t, void *, toff_t)
{
}

TIFF *openDevice(const char *name, const char *mode, QIODevice *device)
{
    // The handlers go in before the open, so that a failure while libtiff parses the first
    // directory already has its message in lastTiffError(). The name passed on serves libtiff's
    // messages only and opens no file.
    installHandlers();
    return TIFFClientOpen(name, mode, device, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                          unmapProc);
}

QString textTag(TIFF *tif, ttag_t tag)
{
    char *text = nullptr;
    // The text stays in libtiff's memory and lasts only as long as the current directory, so it is
    // copied into a QString here. A missing tag yields an empty string, which callers take as
    // nothing to store.
    if (TIFFGetField(tif, tag, &text) && text)
        return cleanMetadataText(QString::fromLatin1(text));
    return QString();
}

// A directory read from the file's own device at the offset libtiff gives.
BcTiffIFDSPtr readIfd(QIODevice *device, bool littleEndian, toff_t offset)
{
    if (offset == 0 || qint64(offset) >= device->size())
        return {};
    // libtiff works on the same device, so the position is put back after the directory was
    // parsed. When the seek fails, the result is a directory object into which nothing was read,
    // not a null pointer; null stands for an offset of zero or one beyond the end.
    const qint64 saved = device->pos();
    BcTiffIFDSPtr ifd(new BcTiffIFD(device));
    ifd->setLittleEndian(littleEndian);
    if (device->seek(qint64(offset)))
        ifd->readDirectory();
    device->seek(saved);
    return ifd;
}

// Copies count pixels of a row into the image, split at tile columns.
void storeRun(BcImage *image, int x, int y, const uchar *pixels, int count)
{
    const int bpp = image->bytesPerPixel();
    while (count > 0) {
        // The image stores 512 x 512 tiles, so a pointer is good for the rest of its tile column
        // only. A run of 1000 pixels from x = 500 is copied as 12, 512 and 476 pixels. If a tile
        // has no memory, the remainder of the run is dropped.
        const int n = std::min(count, 512 - (x & 511));
        uchar *p = image->pixelPointer(x, y, true);
        if (!p)
            return;
        std::memcpy(p, pixels, size_t(n) * bpp);
        pixels += size_t(n) * bpp;
        x += n;
        count -= n;
    }
}

void fetchRun(BcImage *image, int level, int x, int y, uchar *pixels, int count)
{
    const int bpp = image->bytesPerPixel();
    // Levels above 0 exist only in a tiled image, so a caller that passes one must hold a
    // BcTiledImage; the cast does not check it. A missing tile ends the copy and leaves the rest
    // of the buffer untouched, which is why the tile writers zero their buffers first.
    auto *tiled = level > 0 ? static_cast<BcTiledImage *>(image) : nullptr;
    while (count > 0) {
        const int n = std::min(count, 512 - (x & 511));
        const uchar *p = tiled ? tiled->levelPixelPointer(x, y, level, false) : image->pixelPointer(x, y, false);
        if (!p)
            return;
        std::memcpy(pixels, p, size_t(n) * bpp);
        pixels += size_t(n) * bpp;
        x += n;
        count -= n;
    }
}

// Spreads count RGB pixels at the start of buffer to RGBA with the given alpha, from the
// last pixel back so that nothing is overwritten before it was moved.
template <typename T>
void expandToRgba(uchar *buffer, qint64 count, T alpha)
{
    auto *p = reinterpret_cast<T *>(buffer);
    for (qint64 i = count - 1; i >= 0; --i) {
        // The three samples are taken out before any is written, because source and target of a
        // pixel can overlap: pixel 1 moves from samples 3 to 5 into samples 4 to 7, so writing its
        // red would destroy its green.
        const T r = p[3 * i];
        const T g = p[3 * i + 1];
        const T b = p[3 * i + 2];
        p[4 * i] = r;
        p[4 * i + 1] = g;
        p[4 * i + 2] = b;
        p[4 * i + 3] = alpha;
    }
}

// How many bytes of samples one stored byte can unpack to under a compression, at most.
qint64 maxExpansion(quint16 compression, qint64 rowBytes)
{
    // The factor is an upper bound used to judge whether the stored bytes could yield the declared
    // picture at all, so it has to err on the high side: too small a value would refuse valid
    // files. Codecs not listed get 65536. For the fax codecs it depends on the row, since eight
    // bits may stand for eight whole rows.
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64; // two bytes repeat one up to 128 times
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032; // deflate's own ceiling
    case COMPRESSION_LZW: return 4096; // a code of nine bits or more stands for at most 4096 bytes
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return 4096; // each 8 x 8 block of a component takes at least a bit
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return std::max<qint64>(8 * rowBytes, 1); // a row takes at least a bit
    default: return qint64(1) << 16;
    }
}

// The bytes of the file its strips or tiles take their samples from: each piece's range
// clipped to the file, bytes that several pieces share counted once.
qint64 storedPieceBytes(TIFF *tif, qint64 fileSize)
{
    const quint32 count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // A file cannot list more pieces than it has bytes: no need to walk them all.
    if (qint64(count) > fileSize)
        return fileSize;
    std::vector<std::pair<quint64, quint64>> ranges;
    ranges.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        int error = 0;
        const quint64 offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
        const quint64 bytes = error ? 0 : TIFFGetStrileByteCountWithErr(tif, i, &error);
        if (error || offset >= quint64(fileSize) || bytes == 0)
            continue;
        // The length is limited to the file size before it is added to the offset, so that a huge
        // byte count cannot wrap around 64 bits. The sum is then clipped to the end of the file.
        ranges.emplace_back(offset, std::min(quint64(fileSize), offset + std::min(bytes, quint64(fileSize))));
    }
    std::sort(ranges.begin(), ranges.end());
    qint64 stored = 0;
    quint64 reached = 0;
    // Sorted by start, the ranges merge in one pass, with reached marking the end of what was
    // counted. The ranges 100 to 300, 200 to 400 and 500 to 600 add 200, 100 and 100, so 400 bytes
    // in all and not 500.
    for (const auto &[begin, end] : ranges) {
        const quint64 from = std::max(begin, reached);
        if (end > from)
            stored += qint64(end - from);
        reached = std::max(reached, end);
    }
    return stored;
}

bool allocate(std::vector<uchar> &buffer, qint64 bytes)
{
    // Sizes of zero or less and those above 4 GiB are refused before the allocation is tried. On
    // success the buffer is filled with zeros, so samples that are never decoded have a defined
    // value.
    if (bytes <= 0 || bytes > (qint64(1) << 32))
        return false;
    try {
        buffer.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

} // namespace bcimagetiff

BcImageReaderWriterTiff::BcImageReaderWriterTiff(BcImage *image)
    : BcImageReaderWriter(image)
    , m_compressionName(QStringLiteral("none"))
{
    if (BcAppSettings::compressTiff.value())
        m_compressionName = QStringLiteral("deflate");
    // The image's own option wins over the application setting. The name is lowered because
    // setPixelFormat() compares it with lowercase names; one it does not know leads to
    // uncompressed data.
    if (image && image->options.contains("compress"))
        m_compressionName = image->options.value("compress").toString().toLower();
}

BcImageReaderWriterTiff::~BcImageReaderWriterTiff()
{
    close();
}

QString BcImageReaderWriterTiff::formatName() const
{
    return QStringLiteral("TIFF");
}

bool BcImageReaderWriterTiff::isLazy() const
{
    return m_lazy;
}

void BcImageReaderWriterTiff::close()
{
    // The lock keeps a thread that is reading a tile through the handle from losing it midway.
    // Calling this twice does nothing the second time. For a file being written, TIFFClose() also
    // puts out what libtiff still holds.
    QMutexLocker lock(&m_handleMutex);
    if (m_handle) {
        TIFFClose(m_handle);
        m_handle = nullptr;
    }
}

bool BcImageReaderWriterTiff::readHeader(QIODevice *device, BcProgressSPtr progress, int)
{
    // State from an earlier file is cleared so that the reader can be used again. The RGBA
    // fallback is assumed until the sample layout proves to be one this class decodes.
    m_stripLayout = m_tileLayout = m_lazy = m_filePyramid = m_placeholderPreview = false;
    m_rgbaFallback = true;
    m_levelSizes.clear();
    m_levelTables.clear();
    close();
    // The pooled files stay open under the name they were first given, and readRaw() sets a name
    // only on a file that is not open. They must go before another file name is taken on.
    m_filePool.clear();
    if (!m_image || !device)
        return false;
    m_source = device;
    m_fileSize = device->size();
    // A real file has a name under which each worker can open it for itself. Other devices, such
    // as a buffer in memory, leave the name empty, and readRaw() then shares the one device under
    // a lock.
    auto *file = qobject_cast<QFileDevice *>(device);
    m_fileName = file ? file->fileName() : QString();
    m_currentDirectory = -1;
    // The signature is peeked before libtiff opens the device, because the open moves the read
    // position.
    const QByteArray signature = device->peek(4);
    m_handle = bcimagetiff::openDevice("bcimage", "rm", device);
    if (!m_handle) {
        // A file that begins as a TIFF does but whose directory cannot be read (cut short,
        // damaged) holds a TIFF image: it is named as damaged, not as something else.
        static const char *const signatures[] = {"II*\0", "MM\0*", "II+\0", "MM\0+"};
        for (const char *start : signatures) {
            // The length 4 is given because the signatures contain zero bytes: built from the
            // pointer alone, the first would end after three characters and never equal the four
            // bytes peeked.
            if (signature == QByteArray(start, 4)) {
                setError(QStringLiteral("The TIFF image is damaged: %1").arg(bcimagetiff::lastTiffError()));
                break;
            }
        }
        return false;
    }
    // Pieces read by readRaw() bypass libtiff and with it the conversion to native byte order, so
    // applySampleSteps() has to know whether the samples need swapping.
    m_byteSwapped = TIFFIsByteSwapped(m_handle);
    TIFF *tif = m_handle;
    quint32 width = 0;
    quint32 height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    qCDebug(lcImage) << "TIFF Image " << width << " x " << height;
    if (progress)
        progress->setMaximum(int(std::min<quint32>(height, INT_MAX)));
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &m_bitsPerSample);
    // The photometric tag has no default that libtiff could supply. The preset marks it as absent,
    // which matches no RGB test below and so leads to the RGBA fallback.
    m_photometric = 0xffff;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &m_photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &m_planarConfig);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &m_samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &m_sampleFormat);
    qCDebug(lcImage) << "BPS: " << m_bitsPerSample << ", PM: " << m_photometric << ", PlanarC: " << m_planarConfig;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &m_tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &m_tileLength);
    qCDebug(lcImage) << "TIFF Tiles " << m_tileWidth << " x " << m_tileLength;

    const bool rgbContiguous = m_photometric == PHOTOMETRIC_RGB && m_planarConfig == PLANARCONFIG_CONTIG;
    if (rgbContiguous && m_samplesPerPixel > 4) {
        setError(QStringLiteral("TIFF with %1 samples per pixel is not supported").arg(m_samplesPerPixel));
        close();
        return false;
    }
    // Only these sample layouts go through this reader's own path; the rest through
    // libtiff's RGBA reading, which yields 8 bits per channel.
    const bool ownLayout = rgbContiguous && (m_samplesPerPixel == 3 || m_samplesPerPixel == 4)
                           && (((m_bitsPerSample == 8 || m_bitsPerSample == 16) && m_sampleFormat == SAMPLEFORMAT_UINT)
                               || (m_bitsPerSample == 32 && m_sampleFormat == SAMPLEFORMAT_IEEEFP));
    // The depth is in bytes per channel: 1, 2 or 4 for the layouts decoded here. The fallback
    // yields 1 whatever the file holds.
    const int depth = ownLayout ? m_bitsPerSample / 8 : 1;
    // The order matters: the sides are limited before they are cast to int, and the stored data is
    // weighed against the declared size before prepareTarget() sets up the image. A message set by
    // one of the calls is kept, and the general one is used only when there is none.
    if (width == 0 || height == 0 || width > quint32(kMaxImageSide) || height > quint32(kMaxImageSide)
        || !checkStoredPieces(width, height) || !prepareTarget(int(width), int(height), depth)) {
        if (m_errorString.isEmpty())
            setError(QStringLiteral("TIFF image of %1 x %2 pixels cannot be read").arg(width).arg(height));
        close();
        return false;
    }

    BcImageMetadata &meta = *m_image->metadata;
    // The tag data stays in libtiff's memory; building the QByteArray copies it, so profile,
    // resources and XMP outlast the handle and the changes of directory below.
    quint32 count = 0;
    void *data = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &count, &data) && count > 0 && data)
        m_image->iccProfileData = QByteArray(static_cast<const char *>(data), int(count));
    if (TIFFGetField(tif, TIFFTAG_PHOTOSHOP, &count, &data) && count > 0 && data)
        readPhotoshopResources(m_image, QByteArray(static_cast<const char *>(data), int(count)));
    if (TIFFGetField(tif, TIFFTAG_XMLPACKET, &count, &data) && count > 0 && data)
        m_image->setXmpData(QByteArray(static_cast<const char *>(data), int(count)));
    const bool little = !TIFFIsBigEndian(tif);
    toff_t exifOffset = 0;
    if (TIFFGetField(tif, TIFFTAG_EXIFIFD, &exifOffset)) {
        meta.exifIfd = bcimagetiff::readIfd(device, little, exifOffset);
        if (meta.exifIfd) {
            // The thumbnail is looked for in the directory that follows the EXIF one. It becomes
            // the preview only if it can be decoded to an image that is not null.
            if (BcTiffIFDSPtr next = meta.exifIfd->nextDirectory()) {
                const QByteArray thumb = next->thumbnail();
                BcImage preview;
                if (!thumb.isEmpty() && preview.loadFromData(thumb, BcProgressSPtr()) && !preview.isNull())
                    m_image->setPreview(preview.toQImage());
            }
        }
    }
    // A tiled image without a thumbnail gets a grey hatched square to show meanwhile. The flag
    // remembers that it is no real picture, so that read() may replace it with the file's coarsest
    // level.
    if (m_image->preview().isNull() && m_image->isTiled()) {
        QImage placeholder(512, 512, QImage::Format_ARGB32);
        placeholder.fill(Qt::black);
        QPainter painter(&placeholder);
        painter.fillRect(placeholder.rect(), QBrush(QColor(170, 170, 170), Qt::BDiagPattern));
        painter.end();
        m_image->setPreview(placeholder);
        m_placeholderPreview = true;
    }
    if (BcAppSettings::readExifDateTime.value()) {
        toff_t gpsOffset = 0;
        if (TIFFGetField(tif, TIFFTAG_GPSIFD, &gpsOffset)) {
            meta.gpsIfd = bcimagetiff::readIfd(device, little, gpsOffset);
            if (meta.gpsIfd && meta.gpsIfd->isReadable()) {
                const double lat = meta.gpsIfd->gpsLatitude();
                const double lon = meta.gpsIfd->gpsLongitude();
                // A zero in either coordinate is taken as no position, and the metadata then keeps
                // the values it had.
                if (lat != 0 && lon != 0) {
                    meta.latitude = lat;
                    meta.longitude = lon;
                }
                if (meta.gpsIfd->hasGpsImgDirection())
                    meta.heading = meta.gpsIfd->gpsImgDirection();
            }
        }
    }
    // Reading the sub-directories moved libtiff's view of the stream; go back.
    TIFFSetDirectory(tif, 0);
    if (BcAppSettings::readExifTitle.value()) {
        const QString t = bcimagetiff::textTag(tif, TIFFTAG_DOCUMENTNAME);
        if (!t.isEmpty())
            meta.title = t;
    }
    const QString description = bcimagetiff::textTag(tif, TIFFTAG_IMAGEDESCRIPTION);
    // The text is kept here whatever the setting says, even when empty; the setting decides only
    // about the description proper.
    meta.exifDescription = description;
    if (BcAppSettings::readExifDescription.value() && !description.isEmpty())
        meta.description = description;
    if (BcAppSettings::readExifArtist.value()) {
        const QString t = bcimagetiff::textTag(tif, TIFFTAG_ARTIST);
        if (!t.isEmpty())
            meta.artist = t;
    }
    if (BcAppSettings::readExifCopyright.value()) {
        const QString t = bcimagetiff::textTag(tif, TIFFTAG_COPYRIGHT);
        if (!t.isEmpty())
            meta.copyright = t;
    }
    if (BcAppSettings::readExifDateTime.value()) {
        const QString t = bcimagetiff::textTag(tif, TIFFTAG_DATETIME);
        if (!t.isEmpty())
            meta.dateTimeText = t;
    }
    qCDebug(lcImage) << "Format: BitsPerSample " << m_bitsPerSample << ", Samples per Pixel " << m_samplesPerPixel
             << ", Planar " << m_planarConfig << ", Photometric " << m_photometric;
    quint16 extraCount = 0;
    quint16 *extra = nullptr;
    // Colours are divided by alpha later only if the file has exactly one extra sample and
    // declares it premultiplied. A fourth sample without that mark is used as it stands.
    m_associatedAlpha = m_samplesPerPixel == 4 && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra)
                        && extraCount == 1 && extra && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    quint16 value = 1;
    m_compression = TIFFGetField(tif, TIFFTAG_COMPRESSION, &value) ? value : 1;
    value = 1;
    m_predictor = TIFFGetField(tif, TIFFTAG_PREDICTOR, &value) ? value : 1;

    if (m_tileWidth != 0 && m_tileLength != 0) {
        // Each tile is decoded whole: a few hundred bytes could otherwise declare tiles of
        // gigabytes around a picture of a few pixels.
        const qint64 across = (qint64(width) + m_tileWidth - 1) / m_tileWidth;
        const qint64 down = (qint64(height) + m_tileLength - 1) / m_tileLength;
        const qint64 tiledArea = across * m_tileWidth * down * m_tileLength;
        // The area counts whole tiles, including what hangs over the edges. A 100 x 100 image in
        // one 256 x 256 tile gives 65536 pixels and passes, being below 1048576; the same image in
        // a 4096 x 4096 tile gives 16777216 and is refused.
        if (tiledArea > std::max(4 * qint64(width) * height, bcimagetiff::tileOverhangPixels)) {
            setError(QStringLiteral("TIFF tiles of %1 x %2 pixels are far larger than the image of %3 x %4")
                         .arg(m_tileWidth)
                         .arg(m_tileLength)
                         .arg(width)
                         .arg(height));
            close();
            return false;
        }
    }
    // Layouts left to libtiff's RGBA reading need no piece tables, so the header is complete here
    // with m_rgbaFallback still set.
    if (!ownLayout)
        return true;
    m_rgbaFallback = false;
    if (m_tileWidth != 0 && m_tileLength != 0) {
        if (m_tileWidth > 65536 || m_tileLength > 65536) {
            setError(QStringLiteral("TIFF tiles of %1 x %2 pixels are not supported").arg(m_tileWidth).arg(m_tileLength));
            close();
            return false;
        }
        m_tileLayout = true;
        // Sizes and tables grow together, one entry per directory of the file, so a level number
        // serves as index into both and as libtiff's directory number in readFileTile().
        m_levelSizes.append(QSize(int(width), int(height)));
        m_levelTables.emplace_back();
        readPieceTable(true, m_levelTables.back());
        m_filePyramid = true;
        QSize expected{int(width), int(height)};
        // The pyramid counts as usable until a directory disagrees. The walk goes on after a
        // mismatch, so the lists still match the directories, and it stops at 64 entries to bound
        // a long or looping chain.
        while (TIFFReadDirectory(tif) && m_levelSizes.size() < 64) {
            // Each level is expected at half the size, rounded up, and may differ by one pixel
            // each way for writers that round down. From 5000 x 3000 the sizes run 2500 x 1500,
            // 1250 x 750, 625 x 375 and 313 x 188.
            expected = QSize((expected.width() + 1) / 2, (expected.height() + 1) / 2);
            quint32 type = 0;
            TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type);
            if (type == FILETYPE_REDUCEDIMAGE)
                qCDebug(lcImage) << "IS reduced" << expected;
            else
                m_filePyramid = false;
            quint32 w = 0;
            quint32 h = 0;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
            m_levelSizes.append(QSize(int(std::min<quint32>(w, INT_MAX)), int(std::min<quint32>(h, INT_MAX))));
            if (qAbs(qint64(w) - expected.width()) <= 1 && qAbs(qint64(h) - expected.height()) <= 1)
                qCDebug(lcImage) << "Size Match! " << expected;
            else {
                qCDebug(lcImage) << "Size Don't Match! " << expected << QSize(int(w), int(h));
                m_filePyramid = false;
            }
            // A level is served by the same code as the full image: its samples must be
            // laid out alike and its tiles must lie inside the file.
            quint16 spp = 0, bps = 0, format = 1, photometric = 0, planar = 0;
            quint32 tw = 0, tl = 0;
            TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
            TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
            TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
            TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
            TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
            m_levelTables.emplace_back();
            if (spp != m_samplesPerPixel || bps != m_bitsPerSample || format != m_sampleFormat
                || photometric != m_photometric || planar != m_planarConfig || tw != m_tileWidth || tl != m_tileLength
                || !readPieceTable(true, m_levelTables.back()))
                m_filePyramid = false;
        }
        // The walk left libtiff at the last directory it reached. Going back to the first and
        // noting it in m_currentDirectory keeps that field true, which readFileTile() relies on to
        // skip needless changes of directory.
        TIFFSetDirectory(tif, 0);
        m_currentDirectory = 0;
        // A pyramid has to reach down to a level that fits into one 512 x 512 tile, and must have
        // at least one level besides the full image. Otherwise the image builds its own.
        if (m_levelSizes.last().width() > 512 || m_levelSizes.last().height() > 512 || m_levelSizes.size() < 2)
            m_filePyramid = false;
    } else {
        m_stripLayout = true;
        m_levelTables.emplace_back();
        // A table that turns out invalid is no failure yet: decodesItself() then says no, and
        // read() takes the strips through libtiff's scanlines.
        readPieceTable(false, m_levelTables.back());
        m_currentDirectory = 0;
    }
    return true;
}

bool BcImageReaderWriterTiff::checkStoredPieces(quint32 width, quint32 height)
{
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(m_handle, TIFFTAG_COMPRESSION, &compression);
    // Bits of one pixel, all its samples; more than any real file has changes nothing.
    const qint64 pixelBits = std::min<qint64>(qint64(std::max<quint16>(m_samplesPerPixel, 1))
                                                  * std::max<quint16>(m_bitsPerSample, 1),
                                              1024);
    // Rows are rounded up to whole bytes: 1000 pixels of one bit take 125 bytes, 1000 RGB pixels
    // of 8 bits take 3000. Missing or zero sample tags count as 1, so the result is never zero for
    // a valid width.
    const qint64 rowBytes = (qint64(width) * pixelBits + 7) / 8;
    return checkStoredData(width, height, rowBytes * height, bcimagetiff::storedPieceBytes(m_handle, m_fileSize),
                           bcimagetiff::maxExpansion(compression, rowBytes));
}

bool BcImageReaderWriterTiff::probeHeader(QIODevice *device)
{
    // This does the full header work, just without progress. The flag makes no difference, since
    // readHeader() here ignores its last parameter.
    return readHeader(device, BcProgressSPtr(), 1);
}

bool BcImageReaderWriterTiff::read(QIODevice *device, BcProgressSPtr progress)
{
    if (!readHeader(device, progress, 0))
        return false;
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    // Tiled files whose tiles divide 512 can stay on disk: the image asks for tiles as
    // it needs them, and a pyramid the file holds is used as it is.
    if (m_tileLayout && tiled && 512 % m_tileWidth == 0 && 512 % m_tileLength == 0 && m_levelTables.front().valid
        && m_image->options.value("lazyload", false).toBool()) {
        // loadTile() refuses to work until this is set, so it comes before the image receives its
        // tile source.
        m_lazy = true;
        // The shared pointer takes ownership of this reader, so the image's use of it decides how
        // long it lives and nobody else may delete it; isLazy() reports this state. The handle
        // stays open on this path, and the device must remain usable for as long as tiles are
        // asked for.
        tiled->setTileSource(QSharedPointer<BcImageReaderWriter>(this));
        // The file's levels can stand in for the image's only if there are equally many. The
        // smallest one then also supplies the preview when no thumbnail was found.
        if (m_filePyramid && m_levelSizes.size() == tiled->levelCount()) {
            setAllTileStates(6);
            tiled->setPyramidReady(true);
            if (tiled->preview().isNull() || m_placeholderPreview)
                tiled->setPreview(tiled->levelImage(tiled->levelCount() - 1));
        } else {
            setLevelTileStates(0, 6);
            // The reduced levels hold at most the preview drawn into them: marked empty,
            // the pyramid the image builds next is made from the file's tiles instead.
            for (int level = 1; level < tiled->levelCount(); ++level)
                setLevelTileStates(level, 0);
        }
        return true;
    }
    m_lazy = false;
    beginPyramid();
    m_image->loadState = 2;
    bool ok;
    // The order is from the most general case to the most specific need: foreign layouts go
    // through RGBA, strips in a codec known here are decoded in parallel, and other strips, such
    // as JPEG or predicted floats, row by row. readTiles() makes the same choice for itself tile
    // by tile in readFileTile().
    if (m_rgbaFallback)
        ok = readRgba(progress);
    else if (m_stripLayout && decodesItself(m_levelTables.front()))
        ok = decodeStrips(progress);
    else if (m_stripLayout)
        ok = readScanlines(progress);
    else
        ok = readTiles(progress);
    close();
    finishPyramid(progress);
    // A cancel marks the image aborted: that is never a successful read.
    return ok && m_image->isValid();
}

void BcImageReaderWriterTiff::convertFromFile(uchar *buffer, int count) const
{
    // Data from libtiff has its byte order and predictor already settled, so only the step to
    // plain RGBA is left. RGB is widened in place: the buffer must have room for four samples per
    // pixel although three were read.
    if (m_samplesPerPixel == 3)
        m_image->expandRgb(buffer, count);
    else if (m_associatedAlpha)
        m_image->unpremultiply(buffer, count);
}

bool BcImageReaderWriterTiff::loadRows(int firstRow)
{
    if (!m_handle)
        return false;
    const int width = m_image->width();
    const int height = m_image->height();
    std::vector<uchar> buffer;
    // The buffer takes the larger of the file's row and the RGBA row. For 1000 RGB pixels of 8
    // bits libtiff delivers 3000 bytes, which grow to 4000 in the same memory.
    const qint64 bytes = std::max<qint64>(TIFFScanlineSize64(m_handle), qint64(width) * m_image->bytesPerPixel());
    if (!bcimagetiff::allocate(buffer, bytes))
        return false;
    const int last = std::min(firstRow + 511, height - 1);
    bool ok = true;
    // Rows are asked for in rising order, as libtiff needs for compressed strips, where going back
    // means decoding the strip again from its start.
    for (int y = firstRow; y <= last; ++y) {
        // A row libtiff cannot read keeps the fill; the read as a whole has failed.
        if (TIFFReadScanline(m_handle, buffer.data(), quint32(y), 0) < 0) {
            ok = false;
            continue;
        }
        convertFromFile(buffer.data(), width);
        bcimagetiff::storeRun(m_image, 0, y, buffer.data(), width);
    }
    return ok;
}

bool BcImageReaderWriterTiff::readScanlines(BcProgressSPtr progress)
{
    const int height = m_image->height();
    for (int first = 0; first < height; first += 512) {
        if (!m_image->isValid())
            break;
        if (progress) {
            progress->setValue(first);
            if (progress->isCanceled()) {
                // Cancelling leaves the loop with a return value of true. The flag is what makes
                // the read fail, through the isValid() test at the end of read().
                m_image->destroyed.store(true);
                break;
            }
        }
        // The tile row stays locked from before its first pixel is stored until its listeners were
        // notified. Only after the unlock is the cache trimmed, so that the finished row can be
        // among what is released.
        m_image->lockTileRow(first);
        m_image->setTileRowState(first, 2);
        const bool ok = loadRows(first);
        m_image->setTileRowState(first, 5);
        notifyTileRow(first);
        m_image->unlockTileRow(first);
        m_image->trimCache();
        if (!ok) {
            setError(QStringLiteral("TIFF rows from %1 on could not be read").arg(first));
            return false;
        }
    }
    return true;
}

bool BcImageReaderWriterTiff::readRgba(BcProgressSPtr progress)
{
    const int width = m_image->width();
    const int height = m_image->height();
    std::vector<uchar> raster;
    // libtiff delivers this form for the whole picture in a single call, so all of it has to fit
    // into memory beside the image, at four bytes per pixel.
    if (!bcimagetiff::allocate(raster, qint64(width) * height * 4)) {
        setError(QStringLiteral("TIFF image of %1 x %2 pixels does not fit into memory").arg(width).arg(height));
        return false;
    }
    // libtiff stops at the first damaged strip or tile: the image would be incomplete.
    if (!TIFFReadRGBAImageOriented(m_handle, quint32(width), quint32(height),
                                   reinterpret_cast<quint32 *>(raster.data()), ORIENTATION_TOPLEFT, 1)) {
        setError(QStringLiteral("The TIFF image could not be read: %1").arg(bcimagetiff::lastTiffError()));
        return false;
    }
    // The decoding above cannot be interrupted, so a cancel takes effect only now, before the rows
    // are copied.
    if (progress && progress->isCanceled()) {
        m_image->destroyed.store(true);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        if (progress)
            progress->setValue(y);
        // Each tile row is locked at its first row and unlocked at row 511 of it or at the last
        // row of the image. With 700 rows the locks fall at 0 and 512, the unlocks at 511 and 699.
        if ((y & 511) == 0)
            m_image->lockTileRow(y);
        bcimagetiff::storeRun(m_image, 0, y, raster.data() + size_t(y) * width * 4, width);
        if ((y & 511) == 511 || y == height - 1) {
            m_image->unlockTileRow(y);
            m_image->trimCache();
            notifyTileRow(y & ~511);
        }
    }
    return true;
}

// ---- own decoding of strips and tiles -------------------------------------------------------

qint64 BcImageReaderWriterTiff::lzwDecode(const uchar *input, qint64 inputSize, uchar *output, qint64 outputSize)
{
    // Each code's string is stored as the code it extends plus one final byte, so an entry has a
    // fixed size however long its string. The first byte is kept as well, because building the
    // next entry needs it without walking the chain. Single bytes have no prefix and use -1.
    struct Entry
    {
        qint16 prefix;
        quint16 length;
        uchar first;
        uchar last;
    };
    constexpr int clearCode = 256;
    constexpr int endCode = 257;
    std::vector<Entry> table(4096);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = {-1, 1, uchar(i), uchar(i)};
    // Codes 0 to 255 are the single bytes and 256 and 257 are Clear and End, so the first string
    // built from the data becomes 258.
    int nextFree = 258;
    int width = 9;
    int previous = -1;
    quint32 bits = 0;
    int bitCount = 0;
    qint64 in = 0;
    qint64 out = 0;
    // Writes the string of a code, last byte first, at out; false when it does not fit.
    auto put = [&](int code) {
        const int length = table[size_t(code)].length;
        if (out + length > outputSize)
            return false;
        for (int c = code, at = length - 1; at >= 0; c = table[size_t(c)].prefix, --at)
            output[out + at] = table[size_t(c)].last;
        out += length;
        return true;
    };
    for (;;) {
        while (bitCount < width && in < inputSize) {
            // Bits enter from the right and codes are taken from the left. At most 11 unused bits
            // remain when a byte is added, so the 19 bits that count fit easily, and older ones
            // simply shift out.
            bits = (bits << 8) | input[in++];
            bitCount += 8;
        }
        if (bitCount < width)
            break;
        const int code = int((bits >> (bitCount - width)) & ((1u << width) - 1));
        bitCount -= width;
        if (code == clearCode) {
            nextFree = 258;
            width = 9;
            previous = -1;
            continue;
        }
        if (code == endCode)
            break;
        // Right after a Clear there is nothing to extend, so the first code must be a single byte.
        // It is written without adding an entry.
        if (previous < 0) {
            if (code > 255 || !put(code))
                break;
            previous = code;
            continue;
        }
        if (code > nextFree)
            break;
        const Entry &before = table[size_t(previous)];
        if (before.length >= 4095)
            break;
        // A code equal to nextFree names the very entry about to be made: the previous string
        // followed by its own first byte. After the code for A, the code 258 adds AA as entry 258
        // and writes it, giving AAA. Anything above nextFree was rejected earlier as damage.
        const uchar first = code < nextFree ? table[size_t(code)].first : before.first;
        if (nextFree < 4096)
            table[size_t(nextFree)] = {qint16(previous), quint16(before.length + 1), before.first, first};
        const int added = nextFree;
        ++nextFree;
        if (!put(code < added ? code : added))
            break;
        previous = code;
        // TIFF widens its codes one entry early. Once entry 510 is stored, nextFree is 511 and 511
        // + 1 reaches 512, so the next code already has 10 bits. Changing this test by one would
        // garble everything after that point.
        if (nextFree + 1 >= (1 << width)) {
            if (width < 12) {
                ++width;
            } else {
                // A stream that runs out of codes without a Clear starts a new table.
                nextFree = 258;
                width = 9;
                previous = -1;
            }
        }
    }
    // Every way out of the loop ends here with the bytes written so far. Whether damage, the end
    // of the input or a full buffer stopped it is not told apart; decodePiece() compares the count
    // with what it needs.
    return out;
}

qint64 BcImageReaderWriterTiff::inflateData(const uchar *input, qint64 inputSize, uchar *output, qint64 outputSize)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK)
        return 0;
    // zlib counts in 32 bits: feed very large pieces in parts.
    constexpr qint64 part = qint64(1) << 30;
    qint64 in = 0;
    qint64 out = 0;
    int result = Z_OK;
    while (result == Z_OK && out < outputSize) {
        // New input is handed over only when zlib has used up the last part, while the output
        // window is set anew on each turn, starting behind what was already written.
        if (stream.avail_in == 0 && in < inputSize) {
            stream.next_in = const_cast<Bytef *>(input + in);
            stream.avail_in = uInt(std::min(part, inputSize - in));
            in += stream.avail_in;
        }
        stream.next_out = output + out;
        stream.avail_out = uInt(std::min(part, outputSize - out));
        const uInt before = stream.avail_out;
        result = inflate(&stream, Z_FINISH);
        out += before - stream.avail_out;
        // With Z_FINISH, Z_BUF_ERROR means that zlib ran out of input or of room, which is normal
        // when a piece is fed in parts. It is turned back into Z_OK so that the loop continues,
        // unless no input is left. Other results, the end of the stream or damaged data, finish
        // the loop.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && in >= inputSize)
            break;
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    inflateEnd(&stream);
    return out;
}

bool BcImageReaderWriterTiff::readPieceTable(bool tiles, PieceTable &table)
{
    TIFF *tif = m_handle;
    // The table describes the directory libtiff is at now, so the caller must have selected it. It
    // starts out invalid and becomes valid only after the last piece was checked, so a half-filled
    // table is never used for decoding.
    table = PieceTable();
    quint16 value = 1;
    table.compression = TIFFGetField(tif, TIFFTAG_COMPRESSION, &value) ? value : 1;
    value = 1;
    table.predictor = TIFFGetField(tif, TIFFTAG_PREDICTOR, &value) ? value : 1;
    const quint32 count = tiles ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (tiles) {
        quint32 w = 0;
        quint32 tw = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        // Tiles per row, rounded up because the last one may hang over the edge: a width of 1000
        // with tiles of 256 gives 4.
        table.across = tw ? (w + tw - 1) / tw : 0;
    }
    // A file cannot hold more pieces than it has bytes for their table.
    if (count == 0 || qint64(count) > m_fileSize)
        return false;
    table.offsets.resize(count);
    table.byteCounts.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        int error = 0;
        const quint64 offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
        const quint64 bytes = error ? 0 : TIFFGetStrileByteCountWithErr(tif, i, &error);
        // The offset is tested first, so that the subtraction cannot go below zero. A single piece
        // outside the file rejects the whole table. Strips then go through libtiff, while
        // readTiles() gives up.
        if (error || offset > quint64(m_fileSize) || bytes > quint64(m_fileSize) - offset) {
            qCDebug(lcImage) << "TIFF piece" << i << "lies outside the file";
            return false;
        }
        table.offsets[i] = offset;
        table.byteCounts[i] = bytes;
    }
    table.valid = true;
    return true;
}

bool BcImageReaderWriterTiff::decodesItself(const PieceTable &table) const
{
    const bool codec = table.compression == COMPRESSION_NONE || table.compression == COMPRESSION_LZW
                       || table.compression == COMPRESSION_ADOBE_DEFLATE
                       || table.compression == COMPRESSION_PACKBITS;
    // Horizontal differencing is undone here for integer samples only; floating-point
    // prediction and the rest go through libtiff.
    const bool predictor = table.predictor == PREDICTOR_NONE
                           || (table.predictor == PREDICTOR_HORIZONTAL && m_bitsPerSample != 32);
    // A table may be valid and still need libtiff for its codec or predictor. The answer is given
    // per directory, since each level has a compression and predictor of its own.
    return table.valid && codec && predictor && !m_rgbaFallback;
}

bool BcImageReaderWriterTiff::readRaw(quint64 offset, quint64 length, uchar *out)
{
    if (length == 0)
        return true;
    // Without a file name there is only the one device, which libtiff may be using as well. Seek
    // and read therefore happen under the handle's lock, or another thread could move the position
    // between them.
    if (m_fileName.isEmpty()) {
        QMutexLocker lock(&m_handleMutex);
        return m_source && m_source->seek(qint64(offset))
               && m_source->read(reinterpret_cast<char *>(out), qint64(length)) == qint64(length);
    }
    // Each lease gives the calling thread a file object of its own, with its own position, so
    // pieces of a named file are read side by side without the lock. The object returns to the
    // pool still open for the next piece.
    BcResourceStack<QFile>::Lease file(m_filePool);
    if (!file->isOpen()) {
        file->setFileName(m_fileName);
        // Pieces are read whole: Qt's read buffer would only add a copy.
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
    }
    return file->seek(qint64(offset)) && file->read(reinterpret_cast<char *>(out), qint64(length)) == qint64(length);
}

void BcImageReaderWriterTiff::applySampleSteps(uchar *buffer, int pixelsPerRow, int rows, int predictor) const
{
    const int samples = m_samplesPerPixel;
    const int sampleBytes = m_bitsPerSample / 8;
    const qint64 fileRow = qint64(pixelsPerRow) * samples * sampleBytes;
    for (int r = 0; r < rows; ++r) {
        uchar *row = buffer + r * fileRow;
        const qint64 values = qint64(pixelsPerRow) * samples;
        // Swapping comes before the predictor, because the differences are between sample values
        // and can be added up only in native byte order.
        if (m_byteSwapped && sampleBytes == 2) {
            auto *p = reinterpret_cast<quint16 *>(row);
            for (qint64 i = 0; i < values; ++i)
                p[i] = quint16((p[i] >> 8) | (p[i] << 8));
        } else if (m_byteSwapped && sampleBytes == 4) {
            auto *p = reinterpret_cast<quint32 *>(row);
            for (qint64 i = 0; i < values; ++i)
                p[i] = (p[i] >> 24) | ((p[i] >> 8) & 0xff00u) | ((p[i] << 8) & 0xff0000u) | (p[i] << 24);
        }
        // Each sample holds the difference from the same channel one pixel to the left, and each
        // row starts afresh with an absolute pixel. An RGB pixel 10, 20, 30 followed by 1, 2, 255
        // becomes 11, 22, 29, the last sum wrapping at 256.
        if (predictor == PREDICTOR_HORIZONTAL) {
            if (sampleBytes == 1) {
                for (qint64 i = samples; i < values; ++i)
                    row[i] = uchar(row[i] + row[i - samples]);
            } else if (sampleBytes == 2) {
                auto *p = reinterpret_cast<quint16 *>(row);
                for (qint64 i = samples; i < values; ++i)
                    p[i] = quint16(p[i] + p[i - samples]);
            }
        }
    }
    // Expanding works backwards through the buffer: rows are taken from the last one so
    // that no row is overwritten before it was moved.
    if (samples == 3) {
        // The whole piece is widened in one go, after the predictor has finished with every row,
        // as the row positions computed above no longer hold once samples have moved.
        const qint64 pixels = qint64(pixelsPerRow) * rows;
        if (sampleBytes == 1)
            bcimagetiff::expandToRgba<quint8>(buffer, pixels, 255);
        else if (sampleBytes == 2)
            bcimagetiff::expandToRgba<quint16>(buffer, pixels, 65535);
        else
            bcimagetiff::expandToRgba<float>(buffer, pixels, 1.0f);
    } else if (m_associatedAlpha) {
        for (int r = 0; r < rows; ++r)
            m_image->unpremultiply(buffer + r * fileRow, pixelsPerRow);
    }
}

bool BcImageReaderWriterTiff::decodePiece(const PieceTable &table, quint64 offset, quint64 length,
                                          QByteArray &packed, uchar *out, int pixelsPerRow, int rows)
{
    // This is the size in the file's layout, before RGB is widened. The output buffer has to be
    // larger: applySampleSteps() needs four samples per pixel in it.
    const qint64 needed = qint64(pixelsPerRow) * rows * m_samplesPerPixel * (m_bitsPerSample / 8);
    bool ok = true;
    if (table.compression == COMPRESSION_NONE) {
        // Data cut short leaves the rest of the piece at zero, and the read fails.
        std::memset(out, 0, size_t(needed));
        if (length < quint64(needed))
            ok = false;
        // Bytes beyond the piece are ignored. A short piece is still read as far as it goes, so
        // the part of the picture that exists can be shown although the result is false.
        length = std::min<quint64>(length, quint64(needed));
        ok = readRaw(offset, length, out) && ok;
    } else {
        try {
            packed.resize(qsizetype(length));
        } catch (const std::bad_alloc &) {
            return false;
        }
        auto *in = reinterpret_cast<uchar *>(packed.data());
        ok = readRaw(offset, length, in);
        std::memset(out, 0, size_t(needed));
        // Damaged data decodes to what the decoder makes of it: never past the piece. A
        // decoder that stops short met damage; the zeros after it are no picture.
        qint64 decoded = 0;
        if (ok && table.compression == COMPRESSION_LZW)
            decoded = lzwDecode(in, qint64(length), out, needed);
        else if (ok && table.compression == COMPRESSION_ADOBE_DEFLATE)
            decoded = inflateData(in, qint64(length), out, needed);
        else if (ok && table.compression == COMPRESSION_PACKBITS)
            decoded = unpackBits(in, qint64(length), out, needed);
        ok = ok && decoded == needed;
    }
    // The steps run for damaged pieces as well, so that what could be decoded has the image's
    // layout. Callers may store the pixels even when this returns false, except when the memory
    // for the packed data could not be had.
    applySampleSteps(out, pixelsPerRow, rows, table.predictor);
    return ok;
}

bool BcImageReaderWriterTiff::readFileTile(int level, quint32 x, quint32 y, QByteArray &packed, uchar *out)
{
    const PieceTable &table = m_levelTables[size_t(level)];
    if (decodesItself(table)) {
        // Tiles are numbered row by row. With tiles of 256 and four across, the position 512, 256
        // is in row 1 and column 2, which makes 1 * 4 + 2 = 6.
        const size_t index = size_t(y / m_tileLength) * table.across + x / m_tileWidth;
        if (index >= table.offsets.size())
            return false;
        return decodePiece(table, table.offsets[index], table.byteCounts[index], packed, out, int(m_tileWidth),
                           int(m_tileLength));
    }
    QMutexLocker lock(&m_handleMutex);
    if (!m_handle)
        return false;
    // libtiff has one current directory for all threads, so it is changed and used under the same
    // lock. Remembering it spares parsing the directory again for each tile of the same level.
    if (m_currentDirectory != level) {
        if (!TIFFSetDirectory(m_handle, tdir_t(level)))
            return false;
        m_currentDirectory = level;
    }
    if (TIFFReadTile(m_handle, out, x, y, 0, 0) < 0)
        return false;
    // The pixels are in the caller's buffer by now, so the conversion runs without the lock and
    // other threads can use libtiff meanwhile.
    lock.unlock();
    const int pixels = int(m_tileWidth * m_tileLength);
    convertFromFile(out, pixels);
    return true;
}

bool BcImageReaderWriterTiff::decodeStrips(BcProgressSPtr progress)
{
    const PieceTable &table = m_levelTables.front();
    const int width = m_image->width();
    const int height = m_image->height();
    const int bpp = m_image->bytesPerPixel();
    const qint64 fileRow = qint64(width) * m_samplesPerPixel * (m_bitsPerSample / 8);
    const int strips = int(table.offsets.size());
    quint32 rowsPerStrip = 0;
    // With one strip and no tag the strip holds the whole image. The tag may also be far larger
    // than the image, so it is limited to the height before anything is computed from it.
    if (!TIFFGetField(m_handle, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) && strips == 1)
        rowsPerStrip = quint32(height);
    rowsPerStrip = std::min<quint32>(rowsPerStrip, quint32(height));
    if (rowsPerStrip == 0 || qint64(rowsPerStrip) * strips < height) {
        qCDebug(lcImage) << "not enough rows for the image!";
        setError(QStringLiteral("The TIFF strips hold fewer rows than the image"));
        return false;
    }
    // One uncompressed strip is cut into bands of 512 rows, decoded side by side.
    const bool contiguous = strips == 1 && table.compression == COMPRESSION_NONE;
    // The bands match the image's tile rows: a height of 1300 gives three pieces with 512, 512 and
    // 276 rows. Compressed data has no known position for a row inside a strip, so there each
    // strip stays one piece.
    const int pieceRows = contiguous ? std::min(512, height) : int(rowsPerStrip);
    const int pieces = contiguous ? (height + 511) / 512 : strips;
    if (contiguous && table.byteCounts.front() < quint64(fileRow) * quint64(height)) {
        setError(QStringLiteral("The TIFF image data is cut short"));
        return false;
    }
    if (progress)
        progress->setMaximum(height);
    std::atomic<bool> ok{true};
    BcBandTracker bands(this, height);
    BcParallelPieces work(progress);
    const bool finished = work.run(pieces, [&](int s) -> qint64 {
        const int first = s * pieceRows;
        // Strips that start below the last row of the image hold nothing to show and are skipped.
        if (first >= height || !m_image->isValid())
            return 0;
        const int rows = std::min(pieceRows, height - first);
        quint64 offset = table.offsets[size_t(s)];
        quint64 length = table.byteCounts[size_t(s)];
        if (contiguous) {
            // Rows of uncompressed data have a fixed size, so a band's place in the strip is
            // simply its first row times the row size. The byte count was compared with the full
            // height above.
            offset = table.offsets.front() + quint64(fileRow) * quint64(first);
            length = quint64(fileRow) * quint64(rows);
        }
        BcResourceStack<QByteArray>::Lease buffer(m_bufferPool);
        BcResourceStack<QByteArray>::Lease packed(m_bufferPool);
        try {
            // The size is that of the RGBA pixels, not of the file's samples, as decodePiece()
            // widens them in this buffer.
            buffer->resize(qsizetype(qint64(rows) * width * bpp));
        } catch (const std::bad_alloc &) {
            ok.store(false);
            return rows;
        }
        auto *pixels = reinterpret_cast<uchar *>(buffer->data());
        // A damaged strip marks the read as failed, but its rows are stored and the other strips
        // carry on, so the user sees whatever could be recovered.
        if (!decodePiece(table, offset, length, *packed, pixels, width, rows))
            ok.store(false);
        const int last = first + rows - 1;
        for (int r = first; r <= last; ++r) {
            // A strip need not line up with the tile rows. One with the rows 500 to 530 locks at
            // 500 and at 512 and unlocks at 511 and at 530, so each lock has its counterpart.
            if (r == first || (r & 511) == 0) {
                m_image->lockTileRow(r);
                m_image->setTileRowState(r, 2);
            }
            bcimagetiff::storeRun(m_image, 0, r, pixels + qint64(r - first) * width * bpp, width);
            if ((r & 511) == 511 || r == last)
                m_image->unlockTileRow(r);
        }
        bands.rowsFinished(first, last);
        m_image->trimCache();
        return rows;
    });
    // Unfinished work marks the image as aborted, which read() then reports as failure.
    if (!finished)
        m_image->destroyed.store(true);
    if (!ok.load() && m_errorString.isEmpty())
        setError(QStringLiteral("The TIFF image data is damaged or cut short"));
    return ok.load() && finished;
}

bool BcImageReaderWriterTiff::readTiles(BcProgressSPtr progress)
{
    const int width = m_image->width();
    const int height = m_image->height();
    const int tw = int(m_tileWidth);
    const int tl = int(m_tileLength);
    const int bpp = m_image->bytesPerPixel();
    const PieceTable &table = m_levelTables.front();
    if (!table.valid) {
        setError(QStringLiteral("The TIFF tiles lie outside the file"));
        return false;
    }
    const int tileRows = (height + tl - 1) / tl;
    if (progress)
        progress->setMaximum(height);
    std::atomic<bool> ok{true};
    BcBandTracker bands(this, height);
    BcParallelPieces work(progress);
    // One piece is one row of file tiles.
    const bool finished = work.run(tileRows, [&](int tileRow) -> qint64 {
        const int y = tileRow * tl;
        const int bottom = std::min(y + tl, height) - 1;
        if (!m_image->isValid())
            return 0;
        BcResourceStack<QByteArray>::Lease buffer(m_bufferPool);
        BcResourceStack<QByteArray>::Lease packed(m_bufferPool);
        try {
            buffer->resize(qsizetype(qint64(tw) * tl * bpp));
        } catch (const std::bad_alloc &) {
            ok.store(false);
            return bottom - y + 1;
        }
        auto *pixels = reinterpret_cast<uchar *>(buffer->data());
        // A file tile may be higher than 512 rows or lie within one tile row, so the tile rows it
        // touches are locked first. Tiles from row 768 to 1023 touch only the one at 512, those
        // from 1024 to 2047 the ones at 1024 and 1536.
        for (int band = y & ~511; band <= bottom; band += 512) {
            m_image->lockTileRow(band);
            m_image->setTileRowState(band, 2);
        }
        for (int x = 0; x < width; x += tw) {
            if (!readFileTile(0, quint32(x), quint32(y), *packed, pixels))
                ok.store(false);
            // The last tile is cut at the image's right edge: with a width of 1000 and tiles of
            // 256, the one at 768 contributes 232 pixels per row. The source still advances by the
            // full tile width.
            const int count = std::min(x + tw, width) - x;
            for (int r = 0; y + r <= bottom; ++r)
                bcimagetiff::storeRun(m_image, x, y + r, pixels + qint64(r) * tw * bpp, count);
        }
        for (int band = y & ~511; band <= bottom; band += 512)
            m_image->unlockTileRow(band);
        bands.rowsFinished(y, bottom);
        m_image->trimCache();
        return bottom - y + 1;
    });
    if (!finished)
        m_image->destroyed.store(true);
    if (!ok.load() && m_errorString.isEmpty())
        setError(QStringLiteral("The TIFF tiles are damaged or cut short"));
    return ok.load() && finished;
}

bool BcImageReaderWriterTiff::loadTile(BcImageTile *tile)
{
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    int column = 0;
    int row = 0;
    int level = 0;
    // Tile sizes must divide 512, so that an image tile is filled by whole file tiles and no file
    // tile is shared between two. The index is resolved to column, row and level by the image.
    if (!m_lazy || !tiled || !tile || m_tileWidth == 0 || m_tileLength == 0 || 512 % m_tileWidth != 0
        || 512 % m_tileLength != 0 || !tiled->levelOfTile(tile->index, &column, &row, &level))
        return false;
    // Reduced levels come from the file only when readHeader() accepted its pyramid.
    if (level >= m_levelSizes.size() || size_t(level) >= m_levelTables.size() || (level > 0 && !m_filePyramid))
        return false;
    if (!tile->hasPixels())
        tiled->allocateTileMemory(tile);
    uchar *pixels = tile->data();
    if (!pixels)
        return false;
    const QSize size = m_levelSizes[level];
    const int bpp = m_image->bytesPerPixel();
    const int ox = column * 512;
    const int oy = row * 512;
    const int tw = int(m_tileWidth);
    const int tl = int(m_tileLength);
    const bool whole = tw == 512 && tl == 512;
    BcResourceStack<QByteArray>::Lease buffer(m_bufferPool);
    BcResourceStack<QByteArray>::Lease packed(m_bufferPool);
    if (!whole)
        buffer->resize(qsizetype(qint64(tw) * tl * bpp));
    bool ok = true;
    // File tiles of 256 x 256 take four turns to fill one image tile. Those starting beyond the
    // level's size are left out, as the file has none there.
    for (int fy = oy; fy < oy + 512 && fy < size.height(); fy += tl) {
        for (int fx = ox; fx < ox + 512 && fx < size.width(); fx += tw) {
            // Whole tiles decode straight into the tile's memory.
            uchar *out = whole ? pixels : reinterpret_cast<uchar *>(buffer->data());
            if (!readFileTile(level, quint32(fx), quint32(fy), *packed, out)) {
                ok = false;
                // Remains of a failed decode are cleared, since the buffer may also hold pixels of
                // the tile before.
                std::memset(out, 0, size_t(tw) * tl * bpp);
            }
            if (whole)
                continue;
            for (int r = 0; r < tl; ++r)
                std::memcpy(pixels + (qint64(fy - oy + r) * 512 + (fx - ox)) * bpp, out + qint64(r) * tw * bpp,
                            size_t(tw) * bpp);
        }
    }
    tile->setState(BcTileLazy);
    // The level's edge is repeated over the part of the tile outside it.
    if (ox + 512 > size.width())
        tile->replicateColumn(size.width() - 1);
    if (oy + 512 > size.height())
        tile->replicateRow(size.height() - 1);
    if (!ok)
        qCDebug(lcImage) << "TIFF tile" << column << row << "of level" << level << "could not be read completely";
    // Damage is only logged and the tile counts as loaded, with zeros where data was missing.
    // False is returned when the tile could not be served at all.
    return true;
}

// ---- writing ----------------------------------------------------------------------------

void BcImageReaderWriterTiff::convertForFile(const uchar *rgba, int count, uchar *out) const
{
    // Alpha goes into the file premultiplied, matching the mark that setPixelFormat() sets, and
    // the reader divides it out again. Without alpha the colours are premultiplied as well and
    // three samples per pixel are written.
    if (m_writeAlpha)
        m_image->premultiply(const_cast<uchar *>(rgba), count, out);
    else
        m_image->premultiplyToRgb(rgba, count, out);
}

const char *BcImageReaderWriterTiff::writeMode(int depth, int width, int height)
{
    // The estimate is the uncompressed RGBA size of the whole image, whatever crop or compression
    // will save. Above the threshold w8 selects BigTIFF, because the 32-bit offsets of the classic
    // form end at 4 GiB.
    const qint64 bytes = qint64(depth) * 4 * width * height;
    return bytes > kBigTiffThreshold ? "w8" : "w";
}

TIFF *BcImageReaderWriterTiff::openForWriting(QIODevice *device, bool crop, QRect &rect)
{
    rect = crop ? m_image->validRect() : QRect(0, 0, m_image->width(), m_image->height());
    if (crop)
        qCDebug(lcImage) << "TIFF-Crop " << rect;
    m_handle = bcimagetiff::openDevice("bciostream", writeMode(m_image->depth(), m_image->width(), m_image->height()),
                                       device);
    if (!m_handle)
        return nullptr;
    TIFF *tif = m_handle;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(rect.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(rect.height()));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 150.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0f);
    const QMap<QByteArray, QVariant> &options = m_image->options;
    if (crop) {
        // Positions are in the resolution unit, inches at 150 pixels each: a crop starting at x =
        // 300 is stored as 2.0. With the full size beside it, a reader can put the part back in
        // place.
        TIFFSetField(tif, TIFFTAG_XPOSITION, float(rect.left() / 150.0));
        TIFFSetField(tif, TIFFTAG_YPOSITION, float(rect.top() / 150.0));
        TIFFSetField(tif, TIFFTAG_PIXAR_IMAGEFULLWIDTH, quint32(m_image->width()));
        TIFFSetField(tif, TIFFTAG_PIXAR_IMAGEFULLLENGTH, quint32(m_image->height()));
    } else {
        // An uncropped image may itself be a part of a larger one. Its place is taken from the
        // options, and only when both values of a pair are given.
        if (options.contains("crop_x") && options.contains("crop_y")) {
            TIFFSetField(tif, TIFFTAG_XPOSITION, float(options.value("crop_x").toDouble() / 150.0));
            TIFFSetField(tif, TIFFTAG_YPOSITION, float(options.value("crop_y").toDouble() / 150.0));
        }
        if (options.contains("fullwidth") && options.contains("fullheight")) {
            TIFFSetField(tif, TIFFTAG_PIXAR_IMAGEFULLWIDTH, quint32(options.value("fullwidth").toUInt()));
            TIFFSetField(tif, TIFFTAG_PIXAR_IMAGEFULLLENGTH, quint32(options.value("fullheight").toUInt()));
        }
    }
    if (!m_image->iccProfileData.isEmpty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, quint32(m_image->iccProfileData.size()),
                     m_image->iccProfileData.constData());
    // libtiff copies the data of such tags, so the local byte arrays may go away when this
    // function ends.
    const QByteArray xmp = m_image->xmpDataForWriting(true);
    if (!xmp.isEmpty())
        TIFFSetField(tif, TIFFTAG_XMLPACKET, quint32(xmp.size()), xmp.constData());
    const QByteArray resources = photoshopImageResources(true);
    if (!resources.isEmpty())
        TIFFSetField(tif, TIFFTAG_PHOTOSHOP, quint32(resources.size()), resources.constData());
    const QByteArray software =
        (QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()).toLatin1();
    TIFFSetField(tif, TIFFTAG_SOFTWARE, software.constData());
    return tif;
}

namespace bcimagetiff {

void setPixelFormat(TIFF *tif, int depth, bool alpha, const QString &compression)
{
    // TIFFWriteDirectory() leaves an empty directory behind, so these tags are set again for every
    // level and not just once per file.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(depth * 8));
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, depth == 4 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(alpha ? 4 : 3));
    if (alpha) {
        const quint16 extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    int code = COMPRESSION_NONE;
    if (compression == QLatin1String("lzw"))
        code = COMPRESSION_LZW;
    else if (compression == QLatin1String("deflate"))
        code = COMPRESSION_ADOBE_DEFLATE;
    else if (compression == QLatin1String("packbits"))
        code = COMPRESSION_PACKBITS;
    TIFFSetField(tif, TIFFTAG_COMPRESSION, code);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
}

} // namespace bcimagetiff

bool BcImageReaderWriterTiff::write(QIODevice *device, BcProgressSPtr progress)
{
    if (!m_image || !device || m_image->isNull())
        return false;
    m_device = device;
    m_writeAlpha = !m_image->options.value("noalpha", false).toBool();
    const bool tiles = m_image->isTiled() && !m_image->options.value("saveasstrip", false).toBool();
    const bool ok = tiles ? writeTiles(progress) : writeStrips(progress);
    // close() lets libtiff finish the file, so it has to run while the device is still there.
    close();
    m_device = nullptr;
    return ok;
}

bool BcImageReaderWriterTiff::writeStrips(BcProgressSPtr progress)
{
    if (progress)
        progress->setMaximum(m_image->height());
    QRect rect;
    TIFF *tif = openForWriting(m_device, m_image->options.value("crop", false).toBool(), rect);
    if (!tif)
        return false;
    const int depth = m_image->depth();
    bcimagetiff::setPixelFormat(tif, depth, m_writeAlpha, m_compressionName);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 512);
    const int w = rect.width();
    std::vector<uchar> row(size_t(w) * 4 * depth);
    std::vector<uchar> out(size_t(w) * 4 * depth);
    bool cancelled = false;
    bool failed = false;
    int lockedRow = -1;
    for (int y = rect.top(); y <= rect.bottom() && !cancelled; ++y) {
        if (progress) {
            progress->setValue(y);
            cancelled = progress->isCanceled();
        }
        // The first row of a crop may lie in the middle of a tile row. Starting at 700, the region
        // is locked at 700, released after 1023 and locked again at 1024.
        if (y == rect.top() || (y & 511) == 0) {
            m_image->lockRegion(rect.left(), y, rect.right(), y);
            lockedRow = y;
        }
        bcimagetiff::fetchRun(m_image, 0, rect.left(), y, row.data(), w);
        if ((y & 511) == 511) {
            m_image->unlockRegion(rect.left(), lockedRow, rect.right(), lockedRow);
            m_image->trimCache();
            lockedRow = -1;
        }
        convertForFile(row.data(), w, out.data());
        // File rows count from zero, image rows from the top of the crop. They are written in
        // order, which compressed strips require.
        if (TIFFWriteScanline(tif, out.data(), quint32(y - rect.top()), 0) < 0) {
            const QString message = bcimagetiff::lastTiffError();
            setError(QStringLiteral("TIFF row %1 was not written: %2").arg(y).arg(message));
            if (progress)
                progress->logMessage(message);
            failed = true;
            break;
        }
    }
    // The last tile row is often incomplete, and an error or a cancel can end the loop in the
    // middle of one; lockedRow tells whether a lock is still held. -1 means none.
    if (lockedRow >= 0) {
        m_image->unlockRegion(rect.left(), lockedRow, rect.right(), lockedRow);
        m_image->trimCache();
    }
    // Flushing here brings a late write error to light while the result can still report it.
    if (!failed && !cancelled && !TIFFFlush(tif))
        failed = true;
    return !cancelled && !failed;
}

bool BcImageReaderWriterTiff::writeTiles(BcProgressSPtr progress)
{
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    if (!tiled)
        return false;
    QRect rect;
    TIFF *tif = openForWriting(m_device, false, rect);
    if (!tif)
        return false;
    const int depth = m_image->depth();
    // Reduced levels are written only when the image has finished building them; otherwise the
    // file holds the full image alone.
    const int levels = tiled->isPyramidReady() ? tiled->levelCount() : 1;
    int total = 0;
    for (int l = 0; l < levels; ++l)
        total += tiled->levels()[size_t(l)].tileCount();
    if (progress)
        progress->setMaximum(total);
    std::vector<uchar> tile(size_t(512) * 512 * 4 * depth);
    std::vector<uchar> out(size_t(512) * 512 * 4 * depth);
    bool cancelled = false;
    BcParallelPieces pieces(progress);
    const bool deflate = m_compressionName == QLatin1String("deflate");
    for (int level = 0; level < levels && !cancelled; ++level) {
        const BcTiledImageLevel &info = tiled->levels()[size_t(level)];
        // The first directory got its size in openForWriting(). The following ones start empty and
        // are marked as reduced images, which readHeader() looks for when it checks a pyramid.
        if (level > 0) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(info.width));
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(info.height));
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        }
        bcimagetiff::setPixelFormat(tif, depth, m_writeAlpha, m_compressionName);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 512);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 512);
        if (deflate && !writeDeflateTiles(level, pieces))
            cancelled = true;
        for (int ty = 0; ty < info.height && !cancelled && !deflate; ty += 512) {
            if (level == 0)
                tiled->lockTileRow(ty);
            else
                tiled->lockLevelRow(level, ty);
            for (int tx = 0; tx < info.width && !cancelled; tx += 512) {
                if (progress) {
                    progress->increment();
                    cancelled = progress->isCanceled();
                }
                // Tiles at the right and lower edges are filled only in part. Clearing keeps
                // pixels of the tile before out of the unused area, which is written too.
                std::fill(tile.begin(), tile.end(), 0);
                const int w = std::min(512, info.width - tx);
                for (int r = 0; r < 512 && ty + r < info.height; ++r)
                    bcimagetiff::fetchRun(m_image, level, tx, ty + r, tile.data() + size_t(r) * 512 * 4 * depth, w);
                convertForFile(tile.data(), 512 * 512, out.data());
                if (TIFFWriteTile(tif, out.data(), quint32(tx), quint32(ty), 0, 0) < 0) {
                    const QString message = bcimagetiff::lastTiffError();
                    setError(QStringLiteral("TIFF tile was not written: %1").arg(message));
                    if (progress)
                        progress->logMessage(message);
                    cancelled = true;
                }
            }
            if (level == 0)
                tiled->unlockTileRow(ty);
            else
                tiled->unlockLevelRow(level, ty);
            tiled->trimCache();
        }
        // This ends the level's directory and starts the next, so levels follow each other in the
        // file in the order of their numbers.
        if (!TIFFWriteDirectory(tif))
            cancelled = true;
        TIFFFlush(tif);
    }
    return !cancelled;
}

bool BcImageReaderWriterTiff::writeDeflateTiles(int level, BcParallelPieces &pieces)
{
    auto *tiled = static_cast<BcTiledImage *>(m_image);
    const BcTiledImageLevel &info = tiled->levels()[size_t(level)];
    const int depth = m_image->depth();
    const int bpp = m_image->bytesPerPixel();
    const qint64 tileBytes = qint64(512) * 512 * bpp;
    const qint64 fileBytes = qint64(512) * 512 * (m_writeAlpha ? 4 : 3) * depth;
    // Buffers of this write only; one set per worker stays allocated across tiles.
    BcResourceStack<QByteArray> pool;
    QMutex writeMutex;
    std::atomic<bool> failed{false};
    std::atomic<int> untilTrim{100};
    TIFF *tif = m_handle;
    const bool finished = pieces.run(info.tileCount(), [&](int index) -> qint64 {
        if (failed.load())
            return 1;
        // The index runs row by row: with three tiles across, 7 is column 1 of row 2, at 512,
        // 1024.
        const int tx = (index % info.tilesAcross) * 512;
        const int ty = (index / info.tilesAcross) * 512;
        BcResourceStack<QByteArray>::Lease pixels(pool);
        BcResourceStack<QByteArray>::Lease converted(pool);
        BcResourceStack<QByteArray>::Lease packed(pool);
        pixels->fill('\0', qsizetype(tileBytes));
        converted->resize(qsizetype(tileBytes));
        // compressBound() gives the worst case for the tile, so compress2() cannot run out of
        // room. The buffer keeps this size and length carries the bytes actually used.
        packed->resize(qsizetype(compressBound(uLong(fileBytes))));
        auto *source = reinterpret_cast<uchar *>(pixels->data());
        // The tile is locked only while its pixels are copied out; conversion and compression work
        // on the copy.
        if (level == 0)
            tiled->lockTileAt(tx, ty);
        else
            tiled->lockLevelRow(level, ty);
        const int w = std::min(512, info.width - tx);
        for (int r = 0; r < 512 && ty + r < info.height; ++r)
            bcimagetiff::fetchRun(m_image, level, tx, ty + r, source + qint64(r) * 512 * bpp, w);
        if (level == 0)
            tiled->unlockTileAt(tx, ty);
        else
            tiled->unlockLevelRow(level, ty);
        convertForFile(source, 512 * 512, reinterpret_cast<uchar *>(converted->data()));
        uLongf length = uLongf(packed->size());
        bool ok = compress2(reinterpret_cast<Bytef *>(packed->data()), &length,
                            reinterpret_cast<const Bytef *>(converted->constData()), uLong(fileBytes),
                            Z_DEFAULT_COMPRESSION)
                  == Z_OK;
        if (ok) {
            // libtiff writes one tile at a time; tiles reach the file in any order.
            QMutexLocker lock(&writeMutex);
            ok = TIFFWriteRawTile(tif, TIFFComputeTile(tif, quint32(tx), quint32(ty), 0, 0), packed->data(),
                                  tmsize_t(length))
                 >= 0;
        }
        // Only the first worker to fail sets the message. The lock also keeps other writes from
        // running while it is fetched.
        if (!ok && !failed.exchange(true)) {
            QMutexLocker lock(&writeMutex);
            setError(QStringLiteral("TIFF tile was not written: %1").arg(bcimagetiff::lastTiffError()));
        }
        // fetch_sub() returns the value before the decrease, so exactly one worker sees 1, at the
        // hundredth tile, and trims the cache for all.
        if (untilTrim.fetch_sub(1) == 1) {
            untilTrim.store(100);
            tiled->trimCache();
        }
        return 1;
    });
    // Remaining pieces return at once after a failure. Cancelling tells the shared work object
    // too, and the false result stops writeTiles() from going on to the next level.
    if (failed.load()) {
        pieces.cancel();
        if (pieces.progress())
            pieces.progress()->logMessage(m_errorString);
    }
    return finished && !failed.load();
}
