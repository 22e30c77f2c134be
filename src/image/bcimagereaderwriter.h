// The one interface every image file format implements, and the registry that picks a
// format by file suffix (or, for bytes in memory, by signature).
//
// One object of a format class serves one target image for one load, one metadata read
// or one save. A format that loads lazily stays alive after load, owned by the tiled
// image as its tile source, and keeps its file open.
#pragma once

#include <QByteArray>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BcImage;
class BcImageTile;
class QIODevice;

// How the bytes of a saved image reach their file: given the path and what writes them.
using BcFileWriter = std::function<bool(const QString &path, const std::function<bool(QIODevice *)> &write)>;
class BcProgress;
class BcBuildPyramidTaskQueue;
class QIODevice;

using BcProgressSPtr = QSharedPointer<BcProgress>;

// Largest image any reader accepts (pixels, and pixels along one side). Header values
// beyond these are refused before any buffer is sized.
constexpr qint64 kMaxImagePixels = qint64(1) << 31;
constexpr int kMaxImageSide = 1 << 20;

class BcImageReaderWriter
{
public:
    explicit BcImageReaderWriter(BcImage *image);
    virtual ~BcImageReaderWriter();
    BcImageReaderWriter(const BcImageReaderWriter &) = delete;
    BcImageReaderWriter &operator=(const BcImageReaderWriter &) = delete;

    virtual void beginPyramid();
    virtual void finishPyramid(BcProgressSPtr progress);
    virtual QString formatName() const;
    virtual bool load(const QString &fileName, BcProgressSPtr progress);
    virtual bool read(QIODevice *device, BcProgressSPtr progress);
    virtual bool canRead(const QString &fileName);
    // One probe for every format: the reader's header probe, then the image is marked
    // as holding the header's facts only.
    bool canRead(QIODevice *device);
    virtual bool save(const QString &fileName, BcProgressSPtr progress);
    // The same, the bytes handed to writeFile (see saveImageThrough).
    bool saveThrough(const QString &fileName, BcProgressSPtr progress, const BcFileWriter &writeFile);
    virtual bool write(QIODevice *device, BcProgressSPtr progress);
    virtual bool loadTile(BcImageTile *tile);
    virtual bool loadRows(int firstRow);
    virtual bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag);
    // Reads as much of the file as tells whether this reader reads it; none by default.
    virtual bool probeHeader(QIODevice *device);
    virtual void close();
    virtual bool isLazy() const;

    BcImage *image() const { return m_image; }
    QIODevice *device() const { return m_device; }

    // Sizes the target for a file of that size and depth: an already sized target must
    // match exactly; an empty one is allocated transparent black, or left unfilled for a
    // reader that writes every row before the image counts as read. Refuses sizes above
    // the pixel limit with a logged reason.
    bool prepareTarget(int width, int height, int depth, bool rowsWrittenWhole = false);
    // Refuses, before anything is allocated, an image beyond the pixel limits or whose
    // decoded pixels would not fit the tile memory budget (the image cache's memory
    // hint), with a reason that gives the claimed size.
    bool checkDecodedSize(qint64 width, qint64 height, int depth);
    // Refuses, before anything is sized, a file that cannot hold the pixels its header
    // declares: its storedBytes of image data unpack to at most maxExpansion times as
    // many bytes under its compression, and the declared samples take declaredBytes.
    bool checkStoredData(qint64 width, qint64 height, qint64 declaredBytes, qint64 storedBytes, qint64 maxExpansion);
    // Every tile of a tiled target (all levels, or one level) gets the state.
    void setAllTileStates(int state);
    void setLevelTileStates(int level, int state);
    // Copies row y of the target into buffer (width x bytes per pixel), locking the tile
    // row at the band's first row and unlocking it, with a cache trim, after its last.
    void fetchImageRow(int y, uchar *buffer);
    // Unlocks the band fetchImageRow left locked when the rows stopped inside it (a
    // cancel or a write error); a writer calls it after its row loop.
    void releaseFetchedRows();
    // Copies buffer into row y of the target in pieces that stay inside one tile.
    void storeImageRow(int y, const uchar *buffer);
    // A band of 512 rows starting at y was filled: hands it to the pyramid builder.
    void notifyTileRow(int y);

    // Photoshop image resource blocks of the image (ICC profile and XMP unless
    // omitMetadata, and the preview as a JPEG thumbnail).
    QByteArray photoshopImageResources(bool omitMetadata);

    // Why the last operation failed, for callers that show it; empty after success.
    QString errorString() const { return m_errorString; }

protected:
    void setError(const QString &message);

    BcBuildPyramidTaskQueue *m_pyramid = nullptr;
    BcImage *m_image = nullptr;
    QIODevice *m_device = nullptr;
    QString m_errorString;
    // First row of the band fetchImageRow holds locked, or -1.
    int m_fetchedBand = -1;
};

using BcImageReaderWriterSPtr = QSharedPointer<BcImageReaderWriter>;

// The format for a lower-case suffix, or none (the caller then uses Qt's image I/O).
std::unique_ptr<BcImageReaderWriter> createImageReaderWriter(BcImage *image, const QString &suffix);
// The format for bytes in memory, chosen by their signature (TIFF, PNG, JPEG), or none.
std::unique_ptr<BcImageReaderWriter> createImageReaderWriterForData(BcImage *image,
                                                                     const QByteArray &bytes);

// Saves image as BcImage::save does, but hands the bytes to writeFile instead of
// writeFileSafely: for a caller that brings many files to the disk at once.
bool saveImageThrough(BcImage *image, const QString &fileName, BcProgressSPtr progress, const BcFileWriter &writeFile);

QStringList tiffSuffixes();
QStringList jpegSuffixes();
QStringList fakeSuffixes();
QStringList rawSuffixes();
QStringList kroSuffixes();
QStringList psdSuffixes();
QStringList pngSuffixes();

QString imageFormatName(const QString &suffix);
QStringList readableImageSuffixes();
QStringList webImageSuffixes();
QString imageSuffixPattern(bool web);
QString imageFileDialogFilter(bool web);
QString imageFileDialogFilterWithSvg();

// A JPEG of the image scaled to size within maxBytes, trying qualities 85, 80, ... 5;
// empty when even the smallest is too large.
QByteArray encodeThumbnailJpeg(BcImage *image, const QSize &size, int maxBytes);

// Textual metadata taken over from files, without surrounding white space.
QString cleanMetadataText(const QString &text);
