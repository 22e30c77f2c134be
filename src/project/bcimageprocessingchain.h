// The one chain that makes every picture of a cell: load the source, cut the crop
// window (moved by the cell's offsets and wobble correction) on the background colour,
// levels, sharpening, masks. A chain is an immutable snapshot of the project's
// processing settings, taken on the GUI thread; workers (thumbnails, export) run it
// without ever touching the live configuration document, which the GUI thread may be
// editing at the same time.
#pragma once

#include "image/bcimage.h"
#include "project/bcobjectelementmaskpoly.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <atomic>
#include <memory>

class BcObjectImage;
class BcObjectProject;

class BcImageProcessingChain;
using BcImageProcessingChainSPtr = std::shared_ptr<const BcImageProcessingChain>;

// One wobble correction: the two measured positions of the reference point (relative
// to the crop window) and the row offset.
struct BcDewobbleItem
{
    int anchorImage = 0;
    QPoint major;
    QPoint minor;
    QPoint rowOffset;
};

// The correction of the crop window of `column` for an object that runs along the
// ellipse through the major and minor points as the table turns.
QPoint dewobbleEllipseOffset(const BcDewobbleItem &item, int column, int columnCount);

class BcImageProcessingChain
{
public:
    // A chain without configuration: no crop, no corrections, every stage off.
    BcImageProcessingChain() = default;
    // Reads everything the chain needs; GUI thread only.
    explicit BcImageProcessingChain(const BcObjectProject &project);
    static BcImageProcessingChainSPtr snapshot(const BcObjectProject &project);

    // Geometry of the crop window (x to the right, y downwards, source pixels).
    QRect cropRect(const BcImageSPtr &image) const;
    QPoint imageOffset(int row, int column, int state) const;
    QPoint rowOffset(int row, int column, int state) const;
    QPoint dewobbleOffset(int row, int column, int state) const;
    QRect transformedCropRect(const BcImageSPtr &image, int column, int row, int state) const;
    // The same for a source of that size (as loadImage turns it).
    QRect transformedCropRect(const QSize &imageSize, int column, int row, int state) const;

    // The source at path turned by the crop orientation; null when no file is there, an
    // empty image when it cannot be decoded. fileTime and hasAlpha are filled when given
    // (hasAlpha only ever set, never cleared; several workers may set it at once).
    // A reduction of 2, 4 or 8 asks a JPEG decoder for that fraction of the size (other
    // formats come whole).
    BcImageSPtr loadImage(const QString &path, BcProgressSPtr progress, QDateTime *fileTime = nullptr,
                          std::atomic<bool> *hasAlpha = nullptr, int reduction = 1) const;
    // The reduction (1, 2, 4 or 8) at which a JPEG source still gives the crop window of
    // the view at least twice the pixels across of a picture of side pixels, with the
    // size of the whole source as loadImage turns it; 1 for other formats and small
    // windows, with fullSize left alone.
    int thumbnailReduction(const QString &path, int column, int row, int state, int side, QSize *fullSize) const;
    // Both stages; an empty rect means this view's transformed crop window; a negative
    // column switches the masks off.
    BcImageSPtr processImage(BcImageSPtr source, const QRect &rect, float scale, int column, int row, int state,
                             const QPointF &offset) const;
    BcImageSPtr cropAndLevels(BcImageSPtr source, QRect rect, int column, int row, int state) const;
    // Whether loadImage and processImage give a photo of that size in that cell back with
    // the pixels and metadata its file holds: nothing turned, cut, levelled, sharpened or
    // masked, and kept in one plain buffer. Work that needs nothing else may then read the
    // file itself, a few rows at a time.
    bool leavesPhotoAsStored(const QSize &size, int column, int row, int state) const;
    BcImageSPtr sharpenAndMask(BcImageSPtr image, QRect rect, float scale, int column, int row, int state,
                               const QPointF &offset) const;
    QImage maskOutline(int column, int row, int state, const QSize &size, const QRect &rect, float scale,
                       const QPointF &offset) const;

    // Levels of stage 1 into a new image of the source's size. Integer images go through
    // the image core's tables; float images get the same curve in float. Out-of-range
    // black and white points are clamped, a gamma that is not positive counts as 1.
    static BcImageSPtr applyLevels(BcImageSPtr source, int blackPoint, float gamma, int whitePoint,
                                   const float neutral[3]);

    // Everything of these settings that changes the picture of the view (column, row,
    // state): two cells with equal fingerprints and equal sources give equal pictures.
    QByteArray fingerprint(int column, int row, int state) const;

    // Number of source files decoded by any chain since the program started.
    static quint64 sourceLoadCount();

    bool hasConfiguration = false;
    // crop
    bool cropEnabled = false;
    QRect cropRectangle;
    QColor backgroundColor;
    int orientation = 0;
    QSize imageSizeCropped = QSize(-1, -1);
    // levels
    bool levelsEnabled = false;
    int blackPoint = 0;
    float gamma = 1.0f;
    int whitePoint = 255;
    float neutral[3] = {1.0f, 1.0f, 1.0f};
    // sharpen
    bool sharpenEnabled = false;
    double sharpenAmount = 60.0;
    double sharpenRadius = 1.2;
    double sharpenThreshold = 0.0;
    // masks
    bool masksEnabled = false;
    QColor maskColor = QColor(Qt::white);
    int feather = 0;
    bool maskLeft = false;
    bool maskTop = false;
    bool maskRight = false;
    bool maskBottom = false;
    QList<std::shared_ptr<const BcObjectElementMaskPoly>> maskPolygons;
    // corrections
    bool transformEnabled = false;
    int columnCount = 1;
    QHash<quint64, QPoint> individualOffsets;
    QHash<quint64, BcDewobbleItem> dewobbleItems;
    bool useTiledImage = false;

private:
    static quint64 viewKey(int row, int column, int state);
    static std::atomic<quint64> loads;
};
