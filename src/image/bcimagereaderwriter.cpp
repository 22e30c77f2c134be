/*
 * Provides the common ground of the image format classes and the registry that picks one by file
 * suffix or by leading bytes. Loading opens the file, hands the device to the format's read step
 * and closes it again unless the format is lazy; saving runs the format's write step inside a file
 * writer that supplies the device. Formats check the declared size, prepare the target image and
 * then move pixels row by row, with runs cut at 512-pixel tile columns. For tiled images a queue
 * can build the smaller levels meanwhile, and it has to be finished before the preview is taken.
 * The image is borrowed and must outlive the reader, while a device opened for loading is owned by
 * it.
 */
#include "image/bcimagereaderwriter.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogress.h"
#include "common/boundary/bcsavefile.h"
#include "image/bcbuildpyramidtask.h"
#include "image/bcexif.h"
#include "image/bcimagecache.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterfake.h"
#include "image/bcimagereaderwriterjpeg.h"
#include "image/bcimagereaderwriterkro.h"
#include "image/bcimagereaderwriterpng.h"
#include "image/bcimagereaderwriterpsb.h"
#include "image/bcimagereaderwriterraw.h"
#include "image/bcimagereaderwritertiff.h"
#include "image/bcpixelconvert.h"
#include "image/bctiledimage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace bcimagereaderwriter {

bool containsIgnoringCase(const QStringList &list, const QString &suffix)
{
    return list.contains(suffix, Qt::CaseInsensitive);
}

QStringList sortedIgnoringCase(QStringList list)
{
    // Only exact duplicates are dropped here; the sort afterwards ignores case.
    list.removeDuplicates();
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return list;
}

} // namespace bcimagereaderwriter

BcImageReaderWriter::BcImageReaderWriter(BcImage *image)
    : m_image(image)
{
}

BcImageReaderWriter::~BcImageReaderWriter()
{
    // A device is still held at this point when a lazy format kept its file open after loading. A
    // device borrowed for saving has been cleared by then and is not deleted here.
    if (m_device) {
        m_device->close();
        delete m_device;
        m_device = nullptr;
    }
    // Finishing the queue still uses the image, so the image must not be destroyed before this
    // object.
    if (m_pyramid)
        finishPyramid(BcProgressSPtr());
}

void BcImageReaderWriter::setError(const QString &message)
{
    // Only the latest message is kept; each one is also logged.
    m_errorString = message;
    qCWarning(lcImage).noquote() << message;
}

void BcImageReaderWriter::beginPyramid()
{
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    // Does nothing for plain images, for tiled ones with a single level, or when a queue is
    // already running, so a repeated call does no harm.
    if (!tiled || tiled->levelCount() < 2 || m_pyramid)
        return;
    m_pyramid = new BcBuildPyramidTaskQueue(tiled);
    // Half of the ideal thread count, rounded up so that one thread remains at the least: 8 gives
    // 4 and 1 gives 1.
    m_pyramid->startThreads((idealThreadCount() + 1) / 2);
}

void BcImageReaderWriter::finishPyramid(BcProgressSPtr progress)
{
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    if (m_pyramid) {
        // The order matters: the queue is told that no more rows will come, then waited for, and
        // only then deleted. The levels are marked ready after that, as they are incomplete
        // before.
        m_pyramid->endInput();
        m_pyramid->waitForCompletion(progress);
        delete m_pyramid;
        m_pyramid = nullptr;
        if (tiled && tiled->isValid())
            tiled->setPyramidReady(true);
    }
    // Also reached without a queue, when the levels were already marked ready. The preview is
    // taken from the last level.
    if (tiled && tiled->isValid() && tiled->isPyramidReady() && tiled->levelCount() > 0)
        tiled->setPreview(tiled->levelImage(tiled->levelCount() - 1));
}

void BcImageReaderWriter::fetchImageRow(int y, uchar *buffer)
{
    BcImage *image = m_image;
    const int width = image->width();
    const int bpp = image->bytesPerPixel();
    // The lock is taken at the first row of a 512-row band and released at its last, so rows have
    // to be fetched in ascending order from the start of a band. The band is remembered so that
    // releaseFetchedRows can undo the lock if the writer stops halfway.
    if ((y & 511) == 0) {
        image->lockTileRow(y);
        m_fetchedBand = y;
    }
    for (int x = 0; x < width;) {
        const int n = std::min(width - x, 512 - (x & 511));
        const uchar *p = image->pixelPointer(x, y, false);
        if (!p)
            break;
        // The buffer receives the row without gaps and must hold width * bpp bytes.
        std::memcpy(buffer + size_t(x) * bpp, p, size_t(n) * bpp);
        x += n;
    }
    if ((y & 511) == 511 || y == image->height() - 1) {
        image->unlockTileRow(y);
        image->trimCache();
        m_fetchedBand = -1;
    }
}

void BcImageReaderWriter::releaseFetchedRows()
{
    // Does nothing after a complete pass, since the last row of the image has already released its
    // band.
    if (m_fetchedBand < 0 || !m_image)
        return;
    m_image->unlockTileRow(m_fetchedBand);
    m_image->trimCache();
    m_fetchedBand = -1;
}

void BcImageReaderWriter::storeImageRow(int y, const uchar *buffer)
{
    // The reverse of fetchImageRow, but without any locking: this method neither locks nor
    // releases the tile row it writes to.
    BcImage *image = m_image;
    const int width = image->width();
    const int bpp = image->bytesPerPixel();
    for (int x = 0; x < width;) {
        const int n = std::min(width - x, 512 - (x & 511));
        uchar *p = image->pixelPointer(x, y, true);
        if (!p)
            break;
        std::memcpy(p, buffer + size_t(x) * bpp, size_t(n) * bpp);
        x += n;
    }
}

void BcImageReaderWriter::notifyTileRow(int y)
{
    // Tells the queue about row y; without a running queue the call has no effect.
    if (m_pyramid)
        m_pyramid->notifyTileRow(y);
}

QString BcImageReaderWriter::formatName() const
{
    return QString();
}

bool BcImageReaderWriter::load(const QString &fileName, BcProgressSPtr progress)
{
    if (progress)
        progress->setLabel(QCoreApplication::translate("BcImageReader", "Loading %1 '%2'")
                               .arg(formatName(), QFileInfo(fileName).fileName()));
    // The file lives on the heap and is kept in m_device because a lazy format goes on reading
    // from it after this method returns; the destructor then closes it.
    auto *file = new QFile(fileName);
    m_device = file;
    bool result = false;
    if (file->open(QIODevice::ReadOnly))
        result = read(file, progress);
    else
        setError(QStringLiteral("Cannot open %1: %2").arg(fileName, file->errorString()));
    if (!isLazy() && m_device) {
        m_device->close();
        delete m_device;
        m_device = nullptr;
    }
    return result;
}

bool BcImageReaderWriter::read(QIODevice *, BcProgressSPtr)
{
    // The base class knows no format, so this and the similar methods below report failure.
    return false;
}

bool BcImageReaderWriter::canRead(const QString &fileName)
{
    auto *file = new QFile(fileName);
    m_device = file;
    // The cast selects the overload that takes a device; without it the file name version would
    // not match a QFile pointer. The probe runs only if the file could be opened.
    const bool result = file->open(QIODevice::ReadOnly) && canRead(static_cast<QIODevice *>(file));
    if (m_device) {
        m_device->close();
        delete m_device;
        m_device = nullptr;
    }
    return result;
}

bool BcImageReaderWriter::canRead(QIODevice *device)
{
    // A header that is not recognised leaves the image's load state as it was.
    if (!probeHeader(device))
        return false;
    close();
    m_image->loadState = 1;
    return true;
}

bool BcImageReaderWriter::probeHeader(QIODevice *)
{
    return false;
}

bool BcImageReaderWriter::save(const QString &fileName, BcProgressSPtr progress)
{
    // The lambda adapts writeFileSafely to the form that saveThrough expects, so the way the file
    // reaches the disk can be exchanged without touching the formats.
    return saveThrough(fileName, progress, [](const QString &path, const std::function<bool(QIODevice *)> &write) {
        return writeFileSafely(path, write);
    });
}

bool BcImageReaderWriter::saveThrough(const QString &fileName, BcProgressSPtr progress, const BcFileWriter &writeFile)
{
    return writeFile(fileName, [&](QIODevice *device) {
        if (progress)
            progress->setLabel(QCoreApplication::translate("BcImageReader", "Saving %1 '%2'")
                                   .arg(formatName(), QFileInfo(fileName).fileName()));
        // The device belongs to the file writer and is only lent for the call. Resetting it to
        // null afterwards keeps the destructor from closing and deleting it.
        m_device = device;
        const bool ok = write(device, progress);
        m_device = nullptr;
        return ok;
    });
}

bool BcImageReaderWriter::write(QIODevice *, BcProgressSPtr)
{
    return false;
}

bool BcImageReaderWriter::loadTile(BcImageTile *)
{
    return false;
}

bool BcImageReaderWriter::loadRows(int)
{
    return false;
}

bool BcImageReaderWriter::readHeader(QIODevice *, BcProgressSPtr, int)
{
    return false;
}

void BcImageReaderWriter::close()
{
}

bool BcImageReaderWriter::isLazy() const
{
    // A format that returns true here keeps its device open after load.
    return false;
}

bool BcImageReaderWriter::checkDecodedSize(qint64 width, qint64 height, int depth)
{
    // The sides are tested first, so the product is only formed once both are within their limit.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        setError(QStringLiteral("Image of %1 x %2 pixels is larger than the supported %3 pixels")
                     .arg(width)
                     .arg(height)
                     .arg(kMaxImagePixels));
        return false;
    }
    // A header is a claim, not a picture: a few hundred bytes can ask for gigabytes.
    constexpr qint64 unitBytes = qint64(512) * 512 * 4;
    // One cache unit is 512 * 512 * 4 bytes, which is 1 MB, so a hint of 2048 allows 2048 MB.
    const qint64 budget = qint64(BcImageCache::instance().memoryHint()) * unitBytes;
    // Four channels of depth bytes each. 20000 x 10000 pixels at depth 2 need 1.6 billion bytes,
    // shown as 1525 MB, and pass a budget of 2048 MB; at depth 4 they need 3051 MB and are
    // refused.
    const qint64 bytes = width * height * 4 * std::max(depth, 1);
    if (bytes > budget) {
        setError(QStringLiteral("Image of %1 x %2 pixels needs %3 MB, more than the %4 MB of the image memory budget")
                     .arg(width)
                     .arg(height)
                     .arg(bytes >> 20)
                     .arg(budget >> 20));
        return false;
    }
    return true;
}

// maxExpansion is the most decoded bytes that one stored byte may stand for: 1000 stored bytes at
// 1000 support a claim of up to 1,000,000 bytes. The product is formed in double because two large
// qint64 values could overflow. A negative stored size fails and is reported as 0.
bool BcImageReaderWriter::checkStoredData(qint64 width, qint64 height, qint64 declaredBytes, qint64 storedBytes,
                                          qint64 maxExpansion)
{
    // A header is no picture: pixels the file has no data for would be made up, at the
    // full cost of their memory and time.
    if (storedBytes >= 0 && double(storedBytes) * double(maxExpansion) >= double(declaredBytes))
        return true;
    setError(QStringLiteral("%1 file holds %2 bytes of image data, too few for the %3 x %4 pixels it declares")
                 .arg(formatName())
                 .arg(std::max<qint64>(storedBytes, 0))
                 .arg(width)
                 .arg(height));
    return false;
}

bool BcImageReaderWriter::prepareTarget(int width, int height, int depth, bool rowsWrittenWhole)
{
    BcImage *t = m_image;
    if (!t)
        return false;
    // An image that already has pixels is never resized: it is used as it is if size and depth
    // match, and refused otherwise.
    if (t->width() != 0 && t->height() != 0)
        return t->width() == width && t->height() == height && t->depth() == depth;
    // An empty size counts as success without allocating, so the image can still be without pixels
    // after a true result.
    if (width <= 0 || height <= 0)
        return true;
    if (!checkDecodedSize(width, height, depth))
        return false;
    // Tiles are made on first use and their levels are read while the picture loads:
    // they keep their fill.
    const bool unfilled = rowsWrittenWhole && !t->isTiled();
    // Skipping the fill is allowed only if the caller writes every row completely; otherwise the
    // pixels left out would hold undefined values.
    if (!t->allocate(width, height, depth, unfilled ? kBcNoFill : BcRgbaF(0, 0, 0, 0))) {
        setError(QStringLiteral("Not enough memory for an image of %1 x %2 pixels").arg(width).arg(height));
        return false;
    }
    return true;
}

void BcImageReaderWriter::setAllTileStates(int state)
{
    if (m_image && m_image->isTiled())
        m_image->setAllTileStates(state);
}

void BcImageReaderWriter::setLevelTileStates(int level, int state)
{
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    // A level outside the image's range is ignored, as is a plain image, which has no levels.
    if (!tiled || level < 0 || level >= tiled->levelCount())
        return;
    const BcTiledImageLevel &info = tiled->levels()[size_t(level)];
    // The tiles of a level are numbered consecutively from firstTile, so i counts within the level
    // and the sum is the index in the whole image.
    for (int i = 0; i < info.tileCount(); ++i)
        if (BcImageTile *tile = tiled->tile(info.firstTile + i))
            tile->setState(state);
}

QByteArray BcImageReaderWriter::photoshopImageResources(bool omitMetadata)
{
    QByteArray result;
    if (!m_image)
        return result;
    // Leaving out the metadata drops the colour profile and the XMP block, but the preview
    // thumbnail below is still written.
    if (!omitMetadata) {
        if (!m_image->iccProfileData.isEmpty())
            result += photoshopResourceBlock(1039, m_image->iccProfileData);
        result += photoshopResourceBlock(1060, m_image->xmpDataForWriting(true));
    }
    const QImage preview = m_image->preview();
    if (!preview.isNull()) {
        BcImage thumb;
        // The JPEG writer works on a BcImage, so the preview is first turned into one with 8 bits
        // per channel.
        thumb.fromQImage(preview, 1);
        thumb.options.insert("nometadata", 1);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        BcImageReaderWriterJpeg writer(&thumb, 50, true);
        // If encoding fails, only the thumbnail block is missing; the blocks collected so far are
        // still returned.
        if (writer.write(&buffer, BcProgressSPtr())) {
            const quint32 w = quint32(preview.width());
            const quint32 h = quint32(preview.height());
            // Bytes of an uncompressed 24-bit row, padded to a multiple of four: a width of 50
            // needs 150 bytes and gives (1200 + 31) / 32 * 4 = 152.
            const quint32 rowBytes = ((w * 24 + 31) / 32) * 4;
            // Six 32-bit and two 16-bit big-endian fields, 28 bytes in all, stand before the JPEG
            // data. The compressed size is one of them, so the header can be built only after
            // encoding.
            const QByteArray header = bigEndian32(1) + bigEndian32(w) + bigEndian32(h)
                                      + bigEndian32(rowBytes) + bigEndian32(rowBytes * h)
                                      + bigEndian32(quint32(jpeg.size())) + bigEndian16(24)
                                      + bigEndian16(1);
            result += photoshopResourceBlock(1036, header + jpeg);
        }
    }
    return result;
}

// ---- registry --------------------------------------------------------------------------

QStringList tiffSuffixes()
{
    return {QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("btf")};
}

QStringList jpegSuffixes()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg")};
}

QStringList fakeSuffixes()
{
    return {QStringLiteral("fakeimg")};
}

QStringList rawSuffixes()
{
    return {QStringLiteral("bin")};
}

QStringList kroSuffixes()
{
    return {QStringLiteral("kro")};
}

QStringList psdSuffixes()
{
    return {QStringLiteral("psd"), QStringLiteral("psb")};
}

QStringList pngSuffixes()
{
    return {QStringLiteral("png")};
}

std::unique_ptr<BcImageReaderWriter> createImageReaderWriter(BcImage *image, const QString &suffix)
{
    using bcimagereaderwriter::containsIgnoringCase;
    // The suffix lists do not overlap, so the order of the tests has no influence. The caller owns
    // the result and has to expect null for an unknown suffix.
    if (containsIgnoringCase(tiffSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterTiff>(image);
    if (containsIgnoringCase(jpegSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterJpeg>(image, 90, true);
    if (containsIgnoringCase(fakeSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterFake>(image);
    if (containsIgnoringCase(rawSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterRaw>(image);
    if (containsIgnoringCase(kroSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterKro>(image);
    if (containsIgnoringCase(psdSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterPsb>(image, suffix == QLatin1String("psb") ? 2 : 1);
    if (containsIgnoringCase(pngSuffixes(), suffix))
        return std::make_unique<BcImageReaderWriterPng>(image);
    return nullptr;
}

std::unique_ptr<BcImageReaderWriter> createImageReaderWriterForData(BcImage *image, const QByteArray &bytes)
{
    // The two TIFF signatures stand for little-endian and big-endian files. The explicit length is
    // needed because they contain a zero byte, at which a plain C string would end.
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return std::make_unique<BcImageReaderWriterTiff>(image);
    if (bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return std::make_unique<BcImageReaderWriterPng>(image);
    if (bytes.startsWith(QByteArray("\xff\xd8", 2)))
        return std::make_unique<BcImageReaderWriterJpeg>(image, 90, true);
    // Data with any other signature gets no reader, even if a suffix exists for its format.
    return nullptr;
}

QString imageFormatName(const QString &suffix)
{
    using bcimagereaderwriter::containsIgnoringCase;
    if (containsIgnoringCase(jpegSuffixes(), suffix))
        return QStringLiteral("JPEG");
    if (containsIgnoringCase(tiffSuffixes(), suffix))
        return QStringLiteral("TIFF");
    if (containsIgnoringCase(pngSuffixes(), suffix))
        return QStringLiteral("PNG");
    if (containsIgnoringCase(psdSuffixes(), suffix))
        return QStringLiteral("Photoshop PSD/PSB");
    // Some of these suffixes, such as nef and webp, have a name to show although
    // createImageReaderWriter has no class for them.
    static const QList<QPair<QString, QString>> exact = {
        {QStringLiteral("fakeimg"), QStringLiteral("Fake Image")},
        {QStringLiteral("kro"), QStringLiteral("Zuvez Raw")},
        {QStringLiteral("nef"), QStringLiteral("Nikon RAW")},
        {QStringLiteral("cr2"), QStringLiteral("Canon RAW")},
        {QStringLiteral("crw"), QStringLiteral("Canon RAW")},
        {QStringLiteral("mrw"), QStringLiteral("Minolta RAW")},
        {QStringLiteral("raf"), QStringLiteral("Fuji RAW")},
        {QStringLiteral("raw"), QStringLiteral("RAW")},
        {QStringLiteral("webp"), QStringLiteral("WebP")},
    };
    for (const auto &e : exact)
        if (e.first == suffix)
            return e.second;
    return QString();
}

QStringList readableImageSuffixes()
{
    // A subset of the registry: fakeimg, bin and kro can be created by suffix but are not listed
    // here.
    return bcimagereaderwriter::sortedIgnoringCase(jpegSuffixes() + tiffSuffixes() + pngSuffixes()
                                                   + psdSuffixes());
}

QStringList webImageSuffixes()
{
    return bcimagereaderwriter::sortedIgnoringCase({QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                    QStringLiteral("webp"), QStringLiteral("png"),
                                                    QStringLiteral("gif")});
}

QString imageSuffixPattern(bool web)
{
    const QStringList list = web ? webImageSuffixes() : readableImageSuffixes();
    // The first "*." is put in front because join places its separator only between entries. The
    // web list gives "*.gif *.jpeg *.jpg *.png *.webp".
    return QStringLiteral("*.") + list.join(QStringLiteral(" *."));
}

QString imageFileDialogFilter(bool web)
{
    return QCoreApplication::translate("BcImage", "Images (%1)").arg(imageSuffixPattern(web));
}

QString imageFileDialogFilterWithSvg()
{
    return QCoreApplication::translate("BcImage", "Images (%1)")
        .arg(imageSuffixPattern(true) + QStringLiteral(" *.svg"));
}

QByteArray encodeThumbnailJpeg(BcImage *image, const QSize &size, int maxBytes)
{
    if (!image || size.isEmpty())
        return {};
    const QImage source = image->toQImage();
    if (source.isNull())
        return {};
    BcImage small;
    // The picture is stretched to exactly this size, so the caller must pass a size with the right
    // proportions if distortion is unwanted.
    small.fromQImage(source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 1);
    small.options.insert("nometadata", 1);
    QByteArray jpeg;
    int quality = 85;
    // Encodes anew at 85, 80 and so on down to 5, at most 17 times, until the result fits. The
    // buffer is emptied first in each round, so its size is that of the latest attempt alone.
    do {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        BcImageReaderWriterJpeg writer(&small, quality, true);
        writer.write(&buffer, BcProgressSPtr());
        quality -= 5;
    } while (quality > 0 && jpeg.size() > maxBytes);
    // Too large even at the lowest quality: the caller gets an empty array rather than one above
    // its limit.
    if (jpeg.size() > maxBytes)
        return {};
    return jpeg;
}

QString cleanMetadataText(const QString &text)
{
    // Removes white space at both ends only; spaces and line breaks inside the text stay.
    return text.trimmed();
}

