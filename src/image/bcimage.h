// BcImage: the one pixel container of the program. An RGBA raster of 8-bit or 16-bit
// unsigned channels or 32-bit floats, with the file it came from, its ICC profile, a
// preview and a metadata record. Every operation is virtual so that BcTiledImage, which
// keeps its pixels in 512 x 512 tiles spilled to the image-cache file, can stand in
// wherever a BcImage is expected.
//
// Pixel layout: row-major, no gaps; a pixel is R, G, B, A of depth() bytes each, in the
// machine's byte order. Value conventions:
//  - depth 1: v reads as v / 256, depth 2: v / 65536, depth 4: floats as stored;
//  - colour channels of depths 1 and 2 are gamma-encoded (2.2), alpha is linear;
//  - float images are linear light;
//  - pixels outside the image read as four zeros.
//
// Where the operations live:
//  - bcimage.cpp: construction, buffer management, sharing, row conversions, metadata
//    record plumbing, clone / rotate / rotated180;
//  - bcimagepixelaccess.cpp: single-pixel access, toQImage, convertColorProfile,
//    exifOrientation, assignProfileFromExif;
//  - bcimagesampling.cpp: averageRect, sampleWeighted, filterWeights, fastScaled;
//  - bcimagescaling.cpp, bcimagetransform.cpp, bcimagefilters.cpp,
//    bcimagecolorprofile.cpp: scaling, transformation, filters, colour profiles;
//  - the file formats side (loading, saving, metadata parsing and the region, fill and
//    levels operations marked "file side" below) is defined with the readers and writers.
#pragma once

#include "common/imagejobblock.h"
#include "image/bcimagemetadata.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRect>
#include <QEnableSharedFromThis>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <QMutex>

#include <atomic>
#include <cstdint>

class BcProgress;
using BcProgressSPtr = QSharedPointer<BcProgress>;

class BcImage;
using BcImageSPtr = QSharedPointer<BcImage>;

// One colour as four floats; the type of single-pixel values and fill colours. A fill
// colour with a negative alpha means "do not fill".
struct BcRgbaF
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    BcRgbaF() = default;
    BcRgbaF(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const BcRgbaF &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const BcRgbaF &o) const { return !(*this == o); }
};

// Resampling kernel: weight for a distance (in source pixels) and the support radius.
using BcFilterKernel = float (*)(float distance, float radius);

// Pixel storage shared between images (copy constructor, shareFrom, assignFrom).
struct BcImagePixelBuffer
{
    std::atomic<int> refCount{1};
    uchar *data = nullptr;
};

class BcImage : public QObject, public QEnableSharedFromThis<BcImage>
{
    Q_OBJECT
public:
    BcImage();
    BcImage(int width, int height, int depth, const BcRgbaF &fillColour);
    explicit BcImage(const QImage &image);
    // Shares the other's pixel buffer; copies size, depth, format and file name only.
    BcImage(const BcImage &other);
    ~BcImage() override;

    BcImage &operator=(const BcImage &) = delete;

    // ---- buffer management ------------------------------------------------------------
    virtual void freePixels();
    virtual bool reset();
    virtual bool allocate(int width, int height, int depth, const BcRgbaF &fillColour);
    virtual bool isValid() const;
    virtual int width() const;
    virtual int height() const;
    // Address of pixel (x, y); no bounds check. Walkers fetch it anew whenever the column
    // is a multiple of 512 so that the same code serves tiled images.
    virtual uchar *pixelPointer(int x, int y, bool forWrite);

    // ---- files (file side) ------------------------------------------------------------
    virtual bool load(const QString &fileName, BcProgressSPtr progress);
    virtual bool loadMetadata(const QString &fileName);
    // Why the photo file cannot be read as the readers see it at its start ("The file is
    // empty", the reader's own words); empty when it can.
    static QString unreadableReason(const QString &fileName);
    virtual bool save(const QString &fileName, BcProgressSPtr progress);
    virtual QDateTime dateTime() const;
    virtual QDateTime fileTime() const;
    virtual void setFileTime(const QDateTime &time);
    virtual bool isFileModified() const;
    virtual bool hasPreview() const;
    virtual QImage preview() const;
    virtual void setPreview(const QImage &image);

    // ---- levels and filters -----------------------------------------------------------
    // Levels with a neutral colour (file side).
    virtual void applyChannelGains(BcImageSPtr target, int blackPoint, float gamma, int whitePoint,
                                   const float neutral[3]);
    virtual void sharpen(BcImageSPtr target, float amount);
    virtual void gaussianBlur(BcImageSPtr target, float radius, BcProgressSPtr progress);
    virtual void unsharpMask(BcImageSPtr target, float amount, float radius, float threshold);
    virtual void unsharpMaskSingle(BcImageSPtr target, float amount, float radius, float threshold);
    virtual void circularCover(BcImageSPtr target, BcProgressSPtr progress);

    // ---- region operations (file side, except toQImage / convertColorProfile) ----------
    virtual void histogram(int counts[4][256]);
    virtual BcImageSPtr copy(const QRect &rect);
    virtual BcImageSPtr copy(int x, int y, int w, int h, const BcRgbaF &fillColour);
    virtual void fromQImage(const QImage &image, int depth);
    virtual QImage toQImage();
    virtual QImage convertColorProfile(const QByteArray &outputProfile);
    virtual void drawImage(int x, int y, BcImageSPtr source, bool rotate180 = false, bool mirror = false);
    virtual void fill(const BcRgbaF &colour);
    virtual uchar *scanLine(int y);
    virtual void copyFrom(BcImageSPtr source, int x = 0, int y = 0, int w = -1, int h = -1,
                          bool rotate180 = false, bool mirror = false);
    virtual void copyRowsFrom(BcImageSPtr source, int sx, int sy, int w, int h, int dx, int dy);

    // ---- single pixels ------------------------------------------------------------------
    virtual quint32 pixelArgb(int x, int y);
    virtual BcRgbaF pixelF(int x, int y);
    virtual void setPixelF(int x, int y, float r, float g, float b, float a);
    virtual void setPixelF(int x, int y, const BcRgbaF &colour);
    virtual void setPixel(int x, int y, const BcRgbaF &colour);
    // A new plain image of the same size and depth holding the pixels turned by 180°.
    virtual BcImage clone();
    virtual void setPixelLinearF(int x, int y, float r, float g, float b, float a);
    virtual BcRgbaF pixelLinearF(int x, int y);
    // The colour at a fractional position, filtered with this image's own kernel.
    virtual BcRgbaF filterWeights(float x, float y, bool normaliseByWindow);
    // Weighted colour of a window in linear light with alpha weighting. With a region
    // block the locked window moves incrementally (the caller releases it at the end).
    virtual BcRgbaF sampleWeighted(int x, int y, int w, int h, const float *weightsX,
                                   const float *weightsY, bool normaliseByWindow, ImageJobBlock *region);
    virtual BcRgbaF averageRect(int x, int y, int w, int h, const float *weights);
    // Blends a colour into a pixel, alpha untouched (file side).
    virtual void blendPixelF(int x, int y, float r, float g, float b, float factor);
    virtual void blendPixelF(int x, int y, double r, double g, double b, double factor);

    // ---- tile locks: no-ops on plain images ---------------------------------------------
    virtual void lockTileRow(int y);
    virtual void unlockTileRow(int y);
    virtual void lockTileColumn(int x);
    virtual void unlockTileColumn(int x);
    virtual void lockTileAt(int x, int y);
    virtual void unlockTileAt(int x, int y);
    virtual void lockRegion(int left, int top, int right, int bottom);
    virtual void lockRegion(const ImageJobBlock &block);
    virtual void lockRegion(const QRect &rect);
    virtual void unlockRegion(int left, int top, int right, int bottom);
    virtual void unlockRegion(const ImageJobBlock &block);
    virtual void unlockRegion(const QRect &rect);
    virtual void touchRegions(const ImageJobBlock &oldRegion, const ImageJobBlock &newRegion);
    virtual void stampTileRow(int y);
    virtual void stampLevelRow(int level, int y);
    virtual void setAllTileStates(int state);
    virtual void setTileRowState(int y, int state);
    virtual void dumpTiles();
    virtual int tilesX() const;
    virtual int tilesY() const;
    virtual int tileCount() const;
    virtual void trimCache();

    // ---- scaling, transformation, colour ------------------------------------------------
    virtual bool scaled(BcImageSPtr source, BcProgressSPtr progress, int width, int height);
    virtual bool scaled(BcImageSPtr source, BcProgressSPtr progress, const QSize &size);
    virtual bool scaledNoThread(BcImageSPtr source, BcProgressSPtr progress, int width, int height);
    virtual bool scaleImage(BcImageSPtr source, BcProgressSPtr progress, int width, int height);
    virtual bool fastScaled(BcImageSPtr source, BcProgressSPtr progress, int width, int height);
    virtual bool loadFromData(const QByteArray &bytes, BcProgressSPtr progress); // file side
    virtual bool combineImages(const QList<BcImageSPtr> &sources, BcProgressSPtr progress); // file side
    // Fills this (already allocated) image from the source: target pixel (x, y) takes the
    // source position (m11·x + m21·y + dx, m12·x + m22·y + dy); no perspective division.
    // resample 0 takes the nearest pixel, otherwise the kernel of the setting.
    virtual bool transform(BcImageSPtr source, const QTransform &matrix, BcProgressSPtr progress,
                           int resample);
    virtual QRect validRect(); // file side for plain images
    virtual bool applyColorProfile(const QByteArray &profile);
    // Mode 1: 90° clockwise, 2: 180°, 3: 90° counter-clockwise; 0 copies. Null when the
    // operation failed (cancelled, out of memory, cache file errors).
    virtual BcImageSPtr rotate(int mode, BcProgressSPtr progress);
    virtual int exifOrientation();
    virtual bool buildPyramid(BcProgressSPtr progress);
    virtual bool isPyramidReady() const;

    // ---- non-virtual --------------------------------------------------------------------
    int depth() const { return m_depth; }
    int bytesPerPixel() const { return m_depth * 4; }
    // Bytes of one row and of the whole raster, 0 when they would overflow.
    qint64 rowBytes() const;
    static qint64 bufferBytes(int width, int height, int depth);
    bool isNull() const { return m_width <= 0 || m_height <= 0; }
    QSize size() const { return QSize(m_width, m_height); }
    bool isTiled() const { return m_tiled; }

    // The same colour as filterWeights (kept for callers that use this name).
    BcRgbaF interpolatedPixel(float x, float y, bool normaliseByTotal) { return filterWeights(x, y, normaliseByTotal); }
    BcImage rotated180() const;

    void shareFrom(BcImageSPtr other);
    // Drops own pixels and shares the other's buffer, size, depth, file name and format.
    void assignFrom(BcImageSPtr other);
    void copyIccProfileFrom(BcImageSPtr other);
    void copyMetadataFrom(BcImageSPtr other);
    QByteArray iccProfile() const { return iccProfileData; }
    QString iccProfileDescription() const;
    // Gives Adobe RGB to an image whose EXIF data describe it without an embedded profile.
    void assignProfileFromExif();

    // Metadata blocks (file side, except xmpDataForWriting).
    void setExifData(const QByteArray &exif);
    void setXmpData(const QByteArray &xmp);
    QByteArray exifDataForWriting();
    QByteArray xmpDataForWriting(bool includeStored) const;

    // Row conversions on count pixels of this image's depth in a caller's buffer.
    void swapChannelBytes(void *buffer, int count) const;
    void invertAlpha(void *buffer, int count) const;
    void unpremultiply(void *buffer, int count) const;
    // In place when destination is null.
    void premultiply(void *source, int count, void *destination) const;
    void premultiplyToRgb(const void *source, int count, void *destination) const;
    void packRgb(void *buffer, int count) const;
    void expandRgb(void *buffer, int count) const;

    // Gamma-decoding table of depths 1 and 2 (null for floats).
    const float *linearLookup() const { return linearTable; }
    void buildLinearTable();

    BcFilterKernel imageKernel() const { return kernel; }
    float imageKernelRadius() const { return kernelRadius; }

    // Marks the image as failed (for example a tile that could not be read back from the
    // image-cache file): isValid() turns false and the message explains why.
    void setFailed(const QString &message);
    QString failureMessage() const;
    bool hasFailed() const { return m_failed.load(std::memory_order_acquire); }

    // ---- public data, as the readers and writers use it ---------------------------------
    int loadState = 0;
    // Set first thing by the destructor, or by a cancelled reader; isValid() tests it.
    std::atomic<bool> destroyed{false};
    QDateTime modificationTime;
    QDateTime m_fileTime;
    QImage m_preview;
    QString format;
    QString fileName;
    QMap<QString, QString> properties;
    QMap<QByteArray, QVariant> options;
    BcImageMetadataSPtr metadata;
    QByteArray iccProfileData;

protected:
    // For BcTiledImage: an image without a pixel buffer of its own.
    struct TiledTag {};
    explicit BcImage(TiledTag);
    void initCommon();

    int m_width = 0;
    int m_height = 0;
    int m_depth = 1;
    BcImagePixelBuffer *buffer = nullptr;
    BcFilterKernel kernel = nullptr;
    float kernelRadius = 0.0f;
    float *linearTable = nullptr;
    bool m_tiled = false;
    std::atomic<bool> m_failed{false};
    mutable QMutex m_failureMutex;
    QString m_failureMessage;
};

// An image that never holds pixels: reads only the size and metadata of a file.
class BcImageMeta : public BcImage
{
    Q_OBJECT
public:
    BcImageMeta();
    bool allocate(int width, int height, int depth, const BcRgbaF &fillColour) override;
    uchar *pixelPointer(int x, int y, bool forWrite) override;
};

// The Adobe RGB (1998) colour space as an ICC profile, made from its standard D65 white
// point, primaries and gamma of 563/256.
QByteArray adobeRgbIccProfile();
// The bytes of a Little CMS profile (a cmsHPROFILE) as a file holds them, with one fixed
// creation date in the header: a profile made twice is the same bytes.
QByteArray iccProfileBytes(void *profile);

// Linear light back to storage: colour c^(1/2.2).
constexpr float kGammaEncode = 0.45454544f;
