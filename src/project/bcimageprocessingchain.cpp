/*
 * Turns the photo of one grid cell into its finished picture: loaded and turned, cut to the cell's
 * window, levelled, sharpened and masked. The constructor copies the settings and mask polygons
 * out of the project, and the const methods then work from that copy. thumbnailReduction can tell
 * beforehand how coarsely to decode; loadImage gives the photo, and processImage runs
 * cropAndLevels and then sharpenAndMask on it. A cell's window is the crop rectangle, or the whole
 * photo without a crop, moved by imageOffset, which also feeds the thumbnail reduction and the
 * fingerprint.
 */
#include "project/bcimageprocessingchain.h"

#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bctiledimage.h"
#include "image/maskdistancemap.h"
#include "project/bcobjectproject.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>

// One count for all chains; atomic, so that loads on several threads are all counted.
std::atomic<quint64> BcImageProcessingChain::loads{0};

namespace bcimageprocessingchain {

constexpr double pi = 3.14159265358979323846;

// Half away from zero, then the fraction dropped.
int roundAway(double value)
{
    // The sign decides the direction: -2.6 becomes -3.1 and then -3, while adding 0.5 to it as
    // well would give -2.1 and then -2.
    return int(value >= 0 ? value + 0.5 : value - 0.5);
}

// An image of a byte a pixel on which lines are marked (255) pixel by pixel: on each row
// or column the line crosses along its longer axis, the pixel it passes at that row's or
// column's centre, as the painter's one-pixel pen does (within a pixel), and across the line as many pixels
// as the pen is wide. Only the part within the image is walked: a line costs the pixels
// it marks, wherever its ends lie.
class OutlineMarker
{
public:
    // The marker keeps a bare pointer to the pixels, so the image must outlive it and must not get
    // a new buffer meanwhile. A width below one pixel counts as one.
    OutlineMarker(QImage &image, double width)
        : m_bits(image.bits())
        , m_stride(image.bytesPerLine())
        , m_width(image.width())
        , m_height(image.height())
        , m_pen(std::max(1.0, width))
    {
    }

    void line(QPointF a, QPointF b)
    {
        // The part of the line within the image and a pen's width around it (Liang-Barsky).
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        // The slope along the longer axis is at most 1, so the pen reaches about 0.71 of its width
        // to either side, plus rounding. This margin is larger, so cutting the line there loses no
        // pixel within the image.
        const double margin = 2 + 2 * m_pen;
        double from = 0;
        double to = 1;
        // Narrows the share from..to of the line for one border: q is how far inside the border
        // the start lies, p how fast the line moves outwards. With a width of 100 and a margin of
        // 4, a line from x = -10 to 110 gets from = 6/120 = 0.05 (x = -4) and to = 114/120 = 0.95
        // (x = 104). A line parallel to the border (p = 0) is kept or dropped as a whole.
        auto clip = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double r = q / p;
            if (p < 0)
                from = std::max(from, r);
            else
                to = std::min(to, r);
            return from <= to;
        };
        if (!clip(-dx, a.x() + margin) || !clip(dx, m_width + margin - a.x()) || !clip(-dy, a.y() + margin)
            || !clip(dy, m_height + margin - a.y()))
            return;
        const QPointF start(a.x() + dx * from, a.y() + dy * from);
        const QPointF end(a.x() + dx * to, a.y() + dy * to);
        // Walking along the longer axis keeps the slope within -1 to 1, so neighbouring steps
        // touch and the line has no gaps. For a steep line x and y change places, and walk() puts
        // them back when marking.
        if (std::abs(dx) >= std::abs(dy))
            walk(start.x(), start.y(), end.x(), end.y(), false);
        else
            walk(start.y(), start.x(), end.y(), end.x(), true);
    }

private:
    // Along the major axis u from (u0, v0) to (u1, v1); swapped means u is the y axis.
    void walk(double u0, double v0, double u1, double v1, bool swapped)
    {
        // The loop below counts upwards. Both coordinates of the ends are exchanged together, so
        // it stays the same line.
        if (u1 < u0) {
            std::swap(u0, u1);
            std::swap(v0, v1);
        }
        // A line of no length has no slope; 0 avoids dividing by zero and still marks a dot.
        const double slope = u1 > u0 ? (v1 - v0) / (u1 - u0) : 0.0;
        // A pen wider than a pixel covers, across the longer axis, its width over the
        // cosine of the line's angle; a pixel at the least.
        const int across = m_pen > 1.0 ? std::max(1, int(std::lround(m_pen * std::sqrt(1 + slope * slope)))) : 1;
        const int first = int(std::floor(u0));
        const int last = int(std::floor(u1));
        for (int u = first; u <= last; ++u) {
            // The line may begin or end past the middle of its outer pixels. With u0 = 3.7, pixel
            // 3 is taken at 3.7 and not at 3.5, so the line is never extended beyond its ends.
            const double centre = std::clamp(u + 0.5, u0, u1);
            // The first of the marked pixels, chosen so that they lie evenly about the line: with
            // across = 3 and the line at 10.2, floor(10.2 - 1) = 9 gives pixels 9, 10 and 11.
            const int v = int(std::floor(v0 + slope * (centre - u0) - (across - 1) / 2.0));
            for (int k = 0; k < across; ++k) {
                if (swapped)
                    mark(v + k, u);
                else
                    mark(u, v + k);
            }
        }
    }

    void mark(int x, int y)
    {
        // Clipping leaves a margin around the image, so pixels outside it do arrive here; this
        // test keeps the write within the buffer.
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_bits[qsizetype(y) * m_stride + x] = 255;
    }

    uchar *m_bits;
    // Bytes from one row to the next. QImage pads its rows to a multiple of four bytes, so this
    // can be more than the width.
    qsizetype m_stride;
    int m_width;
    int m_height;
    double m_pen;
};

BcRgbaF colourOf(const QColor &colour)
{
    // An unset colour becomes opaque black; cropAndLevels relies on this when there is no
    // configuration.
    if (!colour.isValid())
        return BcRgbaF(0.0f, 0.0f, 0.0f, 1.0f);
    return BcRgbaF(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
}

} // namespace bcimageprocessingchain

// ---- geometry ----

QPoint dewobbleEllipseOffset(const BcDewobbleItem &item, int column, int columnCount)
{
    using bcimageprocessingchain::pi;
    // Fits an ellipse around the origin, its axes along x and y, through the points (X1, Y1) and
    // (X2, Y2). The result is the point reached from the first one after as many column steps as
    // the cell lies past the anchor, a full turn being columnCount steps.
    const float X1 = float(item.major.x());
    const float Y1 = float(item.major.y());
    const float X2 = float(item.minor.x());
    const float Y2 = float(item.minor.y());
    // A point at the origin fixes no ellipse, so the row gets no offset.
    if ((X1 == 0 && Y1 == 0) || (X2 == 0 && Y2 == 0))
        return QPoint();

    // Columns before the anchor count as the end of the turn: with 36 columns and the anchor at
    // 30, column 2 gives k = -28 + 36 = 8, an angle of 80 degrees.
    int k = column - item.anchorImage;
    if (column < item.anchorImage)
        k += columnCount;
    const float step = float(360.0 / std::max(1, columnCount));
    float A = float(k) * step;

    // From here the lower-case names are the squares of the coordinates.
    const float x1 = X1 * X1;
    const float y1 = Y1 * Y1;
    const float x2 = X2 * X2;
    const float y2 = Y2 * Y2;
    float rx = 0.0f;
    float ry = 0.0f;
    float p = 0.0f;
    // Points that mirror each other or coincide fit many ellipses; the circle is taken, so (3, 4)
    // gives a radius of 5.
    if (x2 == x1 && y2 == y1) {
        rx = ry = std::sqrt(x1 + y1);
    } else if (x2 == x1) {
        const float E = (x1 * y2 - x2 * y1) / (y2 - y1);
        if (E > 0 && X2 != X1) {
            rx = std::sqrt(E);
            if (std::fabs(X1) == rx && rx * rx > x2)
                ry = std::sqrt(y2 / (1 - x2 / (rx * rx)));
            else
                ry = std::sqrt(y1 / (1 - x1 / (rx * rx)));
        } else {
            // No ellipse fits, so the movement becomes a swing along y: p is chosen so that it
            // stands at Y1 at the anchor and at Y2 a quarter turn later.
            rx = 0;
            p = std::atan2(Y1, Y2);
            if (Y2 > Y1 && std::cos(-p) != 0)
                ry = std::fabs(Y2 / std::cos(-p));
            else
                ry = std::fabs(Y1 / std::sin(p));
        }
    } else {
        // The square of ry, found by removing rx from the two equations x²/rx² + y²/ry² = 1.
        // Points (10, 0) and (0, 5) give (0 - 100 * 25) / (0 - 100) = 25, so ry = 5 and, from the
        // first point, rx = 10.
        const float E = (x2 * y1 - x1 * y2) / (x2 - x1);
        if (E > 0 && Y2 != Y1) {
            ry = std::sqrt(E);
            // A first point at the very top or bottom of the ellipse would make the divisor 1 -
            // y1/ry² zero, so rx then comes from the second point.
            if (std::fabs(Y1) == ry && ry * ry > y2)
                rx = std::sqrt(x2 / (1 - y2 / (ry * ry)));
            else
                rx = std::sqrt(x1 / (1 - y1 / (ry * ry)));
        } else {
            // The same swing along x: X1 = 3 and X2 = 4 give rx = 4 / 0.8 = 5 and a start angle p
            // of about -53 degrees, where 5 * cos(p) is 3 again.
            ry = 0;
            p = -std::atan2(X2, X1);
            if (X2 > X1 && std::sin(-p) != 0)
                rx = std::fabs(X2 / std::sin(-p));
            else
                rx = std::fabs(X1 / std::cos(p));
        }
    }
    if (rx == 0 && ry == 0)
        return QPoint();
    // The divisions above can end in infinity or NaN. NaN fails every comparison, so it needs a
    // test of its own; the limit catches infinity and absurdly long axes.
    if (std::isnan(rx) || std::isnan(ry) || std::fabs(rx) > 100000 || std::fabs(ry) > 100000)
        return QPoint();
    // On a true ellipse the start angle is that of the first point, and the turn runs the shorter
    // way towards the second. The swings have set p already and skip this.
    if (rx > 0 && ry > 0) {
        const float t1 = std::atan2(Y1 / ry, X1 / rx);
        const float t2 = std::atan2(Y2 / ry, X2 / rx);
        double d = double(t2) - double(t1);
        // Brings the difference into half a turn either way: from 170 to -170 degrees is -340,
        // which becomes +20, so the turn goes forwards.
        if (d < -pi)
            d += 2 * pi;
        if (d > pi)
            d -= 2 * pi;
        const float turn = float(d);
        qCDebug(lcProject) << "dewobble" << t1 * 180.0 / pi << turn * 180.0 / pi;
        p = t1;
        if (turn < 0)
            A = -A;
    }
    // A is in degrees, p in radians.
    const double t = double(A) * pi / 180.0 + double(p);
    const int x = bcimageprocessingchain::roundAway(std::cos(t) * double(rx));
    const int y = bcimageprocessingchain::roundAway(std::sin(t) * double(ry));
    qCDebug(lcProject).nospace() << rx << "," << ry << " " << A << "/" << p << " " << x << "," << y;
    return QPoint(x, y);
}

quint64 BcImageProcessingChain::viewKey(int row, int column, int state)
{
    // Three fields 21 bits apart. Keys are distinct while column and state are from 0 to 2097151
    // and row is from 0 to 4194303; a larger or negative value spills into its neighbour's bits.
    return (quint64(quint32(row)) << 42) ^ (quint64(quint32(column)) << 21) ^ quint64(quint32(state));
}

QRect BcImageProcessingChain::cropRect(const BcImageSPtr &image) const
{
    // A configured window is returned as it stands, even where it reaches beyond the image.
    if (hasConfiguration && cropEnabled)
        return cropRectangle;
    if (image)
        return QRect(0, 0, image->width(), image->height());
    return QRect(QPoint(0, 0), imageSizeCropped);
}

QPoint BcImageProcessingChain::rowOffset(int row, int column, int state) const
{
    Q_UNUSED(column);
    // An item serves a whole row and is stored under column 0, so the look-up must use 0 and not
    // the cell's column.
    const auto it = dewobbleItems.constFind(viewKey(row, 0, state));
    return it == dewobbleItems.constEnd() ? QPoint() : it->rowOffset;
}

QPoint BcImageProcessingChain::dewobbleOffset(int row, int column, int state) const
{
    const auto it = dewobbleItems.constFind(viewKey(row, 0, state));
    if (it == dewobbleItems.constEnd())
        return QPoint();
    return dewobbleEllipseOffset(*it, column, columnCount);
}

QPoint BcImageProcessingChain::imageOffset(int row, int column, int state) const
{
    // The transform switch governs the row, dewobble and individual offsets together. A view
    // without an entry adds (0, 0).
    if (!hasConfiguration || !transformEnabled)
        return QPoint();
    return rowOffset(row, column, state) + dewobbleOffset(row, column, state)
           + individualOffsets.value(viewKey(row, column, state));
}

QRect BcImageProcessingChain::transformedCropRect(const BcImageSPtr &image, int column, int row, int state) const
{
    // Mind the argument order: column comes first here and row first in imageOffset. All are ints,
    // so the compiler would not notice a mix-up.
    return cropRect(image).translated(imageOffset(row, column, state));
}

QRect BcImageProcessingChain::transformedCropRect(const QSize &imageSize, int column, int row, int state) const
{
    // The same window for a photo whose size is known but which is not loaded; it has to follow
    // cropRect().
    const QRect window = hasConfiguration && cropEnabled ? cropRectangle : QRect(QPoint(0, 0), imageSize);
    return window.translated(imageOffset(row, column, state));
}

// ---- snapshot ----

BcImageProcessingChain::BcImageProcessingChain(const BcObjectProject &project)
{
    columnCount = std::max(1, project.columnCount());
    // Without an image the crop window falls back to the size known for the project's
    // images; a snapshot never loads anything to learn it.
    imageSizeCropped = project.knownImageSize(true);
    useTiledImage = BcAppSettings::useTiledImage.value();
    const TscConfigObject *config = project.configuration();
    if (!config || !config->imageprocessing)
        return;
    hasConfiguration = true;
    const TscConfigObjectImageProcessing *processing = config->imageprocessing;
    // Each section may be missing, and its members then keep their initial values.
    if (const TscConfigObjectCrop *crop = processing->crop) {
        cropEnabled = crop->enable();
        cropRectangle = QRect(crop->xpos(), crop->ypos(), crop->width(), crop->height());
        backgroundColor = crop->bgColor();
        orientation = crop->orientation();
    }
    if (const TscConfigObjectLevels *levels = processing->levels) {
        levelsEnabled = levels->enable();
        blackPoint = levels->blackPoint();
        gamma = levels->gamma();
        whitePoint = levels->whitePoint();
        neutral[0] = levels->neutralColorRed();
        neutral[1] = levels->neutralColorGreen();
        neutral[2] = levels->neutralColorBlue();
    }
    if (const TscConfigObjectSharpen *sharpen = processing->sharpen) {
        sharpenEnabled = sharpen->enable();
        sharpenAmount = sharpen->amount();
        sharpenRadius = sharpen->radius();
        sharpenThreshold = sharpen->threshold();
    }
    if (const TscConfigObjectMasks *masks = processing->masks) {
        masksEnabled = masks->enable();
        maskColor = masks->color();
        feather = masks->feather();
        maskLeft = masks->maskLeft();
        maskTop = masks->maskTop();
        maskRight = masks->maskRight();
        maskBottom = masks->maskBottom();
    }
    if (const TscConfigObjectTransform *transform = processing->transform) {
        transformEnabled = transform->enable();
        // The first item of a view wins, as the configuration's own look-up does.
        for (const TscConfigObjectTransformIndividual *item : transform->individualTransforms) {
            const quint64 key = viewKey(item->row(), item->column(), item->state());
            if (!individualOffsets.contains(key))
                individualOffsets.insert(key, QPoint(item->offX(), item->offY()));
        }
        for (const TscConfigObjectTransformDewobble *item : transform->dewobbleTransforms) {
            // Filed under column 0, where rowOffset() and dewobbleOffset() look.
            const quint64 key = viewKey(item->row(), 0, item->state());
            if (dewobbleItems.contains(key))
                continue;
            BcDewobbleItem wobble;
            wobble.anchorImage = item->anchorImage();
            wobble.major = QPoint(item->majorOffX(), item->majorOffY());
            wobble.minor = QPoint(item->minorOffX(), item->minorOffY());
            wobble.rowOffset = QPoint(item->rowOffX(), item->rowOffY());
            dewobbleItems.insert(key, wobble);
        }
    }
    for (const BcObjectElementSPtr &element : project.elements) {
        // Clones keep later edits of the project's masks out of this snapshot. The type test is
        // what permits the static cast.
        if (element && element->elementType() == BcObjectElement::MaskPoly)
            maskPolygons.append(std::static_pointer_cast<const BcObjectElementMaskPoly>(element->clone()));
    }
}

BcImageProcessingChainSPtr BcImageProcessingChain::snapshot(const BcObjectProject &project)
{
    return std::make_shared<const BcImageProcessingChain>(project);
}

QByteArray BcImageProcessingChain::fingerprint(int column, int row, int state) const
{
    // Each switch is written before its values, and the values only when it is on, so changing
    // gamma while levels are off leaves the result alone. Neither the photo, the cell's position
    // nor the scale goes in: cells that are treated alike get the same value, and a caller must
    // tell their photos apart itself.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // What the settings do to the photo, never what is known of the photos so far: a
    // window that knows their size from its thumbnails and a batch that does not must
    // give the same value. Without a crop the whole photo is taken, whatever its size.
    const bool crops = hasConfiguration && cropEnabled;
    out << hasConfiguration << cropEnabled << (crops ? cropRectangle : QRect()) << backgroundColor << orientation;
    // The offset goes in as the final sum, so it does not matter which of the transforms it came
    // from.
    out << imageOffset(row, column, state);
    out << levelsEnabled;
    if (levelsEnabled)
        out << blackPoint << gamma << whitePoint << neutral[0] << neutral[1] << neutral[2];
    out << sharpenEnabled;
    if (sharpenEnabled)
        out << sharpenAmount << sharpenRadius << sharpenThreshold;
    out << masksEnabled;
    if (masksEnabled) {
        out << maskColor << feather << maskLeft << maskTop << maskRight << maskBottom;
        // Masks of other cells are left out, so editing them does not change this cell's value.
        for (const auto &mask : maskPolygons) {
            if (mask->appliesTo(column, row, state))
                out << mask->polygon;
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

quint64 BcImageProcessingChain::sourceLoadCount()
{
    return loads.load();
}

// ---- the chain ----

BcImageSPtr BcImageProcessingChain::loadImage(const QString &path, BcProgressSPtr progress, QDateTime *fileTime,
                                              std::atomic<bool> *hasAlpha, int reduction) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return BcImageSPtr();
    BcImageSPtr image(useTiledImage ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
    // Has to be set before load(), which does the decoding.
    if (reduction > 1)
        image->options.insert("jpegscale", reduction);
    // Counted before the attempt, so loads that fail are included.
    ++loads;
    // A damaged or unreadable photo is no picture: never a half-grey frame.
    if (!image->load(path, progress))
        return BcImageSPtr();
    // Written after a successful load only; on failure the caller's value stays as it was.
    if (fileTime)
        *fileTime = info.lastModified();
    // The flag is raised but never lowered here, so one flag can gather the answer over many
    // loads. Four corner pixels stand for the whole picture, which keeps the test cheap.
    if (image->width() > 10 && hasAlpha) {
        const int w = image->width();
        const int h = image->height();
        const QPoint corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        for (const QPoint &corner : corners) {
            // Full opacity gives 256 and is clamped to 255; 0.99 gives 253 and counts as
            // transparent.
            const int alpha = std::clamp(int(std::floor(image->pixelF(corner.x(), corner.y()).a * 256.0f)), 0, 255);
            if (alpha != 255)
                *hasAlpha = true;
        }
    }
    // The turn comes before any cutting, so the crop window is measured in the turned picture. The
    // orientation belongs to the crop settings and has no effect while the crop is off.
    if (hasConfiguration && cropEnabled && orientation != 0 && !image->isNull()) {
        // Whole quarter turns from 0 to 3, also for negative angles: -90 gives -1 and then 3, 450
        // gives 5 and then 1.
        const int turns = ((orientation / 90) % 4 + 4) % 4;
        if (turns != 0) {
            if (BcImageSPtr turned = image->rotate(turns, progress))
                image = turned;
        }
    }
    return image;
}

int BcImageProcessingChain::thumbnailReduction(const QString &path, int column, int row, int state, int side,
                                               QSize *fullSize) const
{
    // Anything but a suffix beginning with "jp", in either case, is decoded in full.
    if (side < 1 || !QFileInfo(path).suffix().toLower().startsWith(QLatin1String("jp")))
        return 1;
    // Reading the header is enough to learn the size. If that fails, 1 asks for the full photo.
    BcImageMeta header;
    if (!header.loadMetadata(path) || header.width() <= 0 || header.height() <= 0)
        return 1;
    QSize size = header.size();
    // An odd number of quarter turns exchanges width and height, as loadImage will do, so that the
    // window fits this size.
    if (hasConfiguration && cropEnabled && ((orientation / 90) % 2) != 0)
        size.transpose();
    const QRect window = transformedCropRect(size, column, row, state).intersected(QRect(QPoint(0, 0), size));
    if (window.isEmpty())
        return 1;
    // The picture's longer side is side pixels, the other in the window's proportion.
    const int longer = std::max(window.width(), window.height());
    // Twice the thumbnail's pixels are asked for, in 64 bits so that the product cannot overflow.
    // With side 200 a window of 3000 x 2000 needs 400 x 266: an eighth gives 375 x 250, too few,
    // and a quarter gives 750 x 500, so the answer is 4.
    const qint64 needW = 2 * qint64(side) * window.width() / longer;
    const qint64 needH = 2 * qint64(side) * window.height() / longer;
    int reduction = 8;
    while (reduction > 1 && (window.width() / reduction < needW || window.height() / reduction < needH))
        reduction /= 2;
    // Set only when the photo will be decoded smaller; this is the size after turning.
    if (reduction > 1 && fullSize)
        *fullSize = size;
    return reduction;
}

BcImageSPtr BcImageProcessingChain::processImage(BcImageSPtr source, const QRect &rect, float scale, int column,
                                                 int row, int state, const QPointF &offset) const
{
    QElapsedTimer timer;
    timer.start();
    // An empty rect lets each stage work out the window itself. Masks come last, so they are
    // neither levelled nor sharpened.
    const BcImageSPtr stage1 = cropAndLevels(source, rect, column, row, state);
    const BcImageSPtr stage2 = sharpenAndMask(stage1, rect, scale, column, row, state, offset);
    qCDebug(lcProject).nospace() << "Processing Time: " << timer.elapsed() << " ms";
    return stage2;
}

bool BcImageProcessingChain::leavesPhotoAsStored(const QSize &size, int column, int row, int state) const
{
    // True means that no stage would change a pixel. Each test below mirrors a condition of
    // loadImage, cropAndLevels or sharpenAndMask and must change along with it.
    if (useTiledImage || size.isEmpty())
        return false;
    if (hasConfiguration && cropEnabled && ((orientation / 90) % 4) != 0)
        return false;
    if (transformedCropRect(size, column, row, state) != QRect(QPoint(0, 0), size))
        return false;
    const bool sharpening = hasConfiguration && sharpenEnabled && sharpenAmount != 0 && sharpenRadius != 0;
    const bool masking = hasConfiguration && masksEnabled && column >= 0;
    return !(hasConfiguration && levelsEnabled) && !sharpening && !masking;
}

BcImageSPtr BcImageProcessingChain::applyLevels(BcImageSPtr source, int blackPoint, float gamma, int whitePoint,
                                                const float neutral[3])
{
    // Null and empty images are handed back as they came, not copied.
    if (!source || source->isNull())
        return source;
    // The curve divides by the white point and by 256 - black point, and raises to
    // 1 / gamma: keep all three away from the values where that breaks down.
    blackPoint = std::clamp(blackPoint, 0, 255);
    whitePoint = std::max(whitePoint, 1);
    // Written as a negation so that NaN is caught too.
    if (!(gamma > 0.0f) || !std::isfinite(gamma))
        gamma = 1.0f;
    BcImageSPtr target(source->isTiled() ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
    target->allocate(source->width(), source->height(), source->depth(), BcRgbaF(0, 0, 0, 0));
    if (target->isNull())
        return BcImageSPtr();
    if (source->depth() != 4) {
        source->applyChannelGains(target, blackPoint, gamma, whitePoint, neutral);
        return target;
    }
    // Float pixels: the same curve without tables, values above 1 kept.
    float gains[3] = {1.0f, 1.0f, 1.0f};
    // Gains that make the neutral colour grey: (200, 100, 100) has the sum 400 and k = 0.0075,
    // which gives 0.67, 1.33 and 1.33. A channel of zero gets the gain 0 instead of a division by
    // zero, and a sum of zero leaves all gains at 1.
    const float sum = neutral[0] + neutral[1] + neutral[2];
    if (sum > 0) {
        const float k = float(3.0 / sum);
        for (int c = 0; c < 3; ++c)
            gains[c] = neutral[c] != 0.0f ? 1.0f / (k * neutral[c]) : 0.0f;
    }
    // Stretches black point to white point: 16 and 200 give 256/240 * 256/200 = 1.365, so a value
    // of 0.5 becomes (0.5 - 0.0625) * 1.365 = 0.597 before gamma.
    const float s = float(256.0 / (256.0 - blackPoint)) * float(256.0 / whitePoint);
    const double e = double(float(1.0 / gamma));
    const double b0 = blackPoint / 256.0;
    auto curve = [&](float v, float gain) {
        // Values at or below the black point become 0; pow() of a negative base with a fractional
        // exponent would give NaN.
        const double base = (double(v) - b0) * s;
        return base <= 0 ? 0.0f : float(std::pow(base, e)) * gain;
    };
    for (int y = 0; y < source->height(); ++y) {
        for (int x = 0; x < source->width(); ++x) {
            const BcRgbaF p = source->pixelF(x, y);
            target->setPixelF(x, y, curve(p.r, gains[0]), curve(p.g, gains[1]), curve(p.b, gains[2]), p.a);
        }
    }
    return target;
}

BcImageSPtr BcImageProcessingChain::cropAndLevels(BcImageSPtr source, QRect rect, int column, int row,
                                                  int state) const
{
    // Null in gives null out, while a source or window without pixels gives an empty image.
    if (!source)
        return BcImageSPtr();
    if (rect.isEmpty())
        rect = transformedCropRect(source, column, row, state);
    if (rect.isEmpty() || source->isNull()) {
        // Nothing to cut from: an empty image, which callers treat as a failed cell.
        return BcImageSPtr(new BcImage);
    }
    const BcRgbaF background = bcimageprocessingchain::colourOf(hasConfiguration ? backgroundColor : QColor());
    BcImageSPtr cropped;
    if (rect == QRect(QPoint(0, 0), source->size()) && !source->isTiled()) {
        // The window is the whole picture: share its pixels rather than copy them. Shared
        // buffers are never written through (the later stages make images of their own).
        cropped.reset(new BcImage);
        cropped->shareFrom(source);
        // As a copy, it is no longer the decoded file.
        cropped->format.clear();
        cropped->fileName.clear();
    } else {
        cropped = source->copy(rect.x(), rect.y(), rect.width(), rect.height(), background);
    }
    if (!cropped)
        return BcImageSPtr(new BcImage);
    if (hasConfiguration && levelsEnabled) {
        qCDebug(lcProject) << "levels" << cropped->width() << "x" << cropped->height();
        // If the levels yield no image, the cut picture goes on without them.
        if (BcImageSPtr leveled = applyLevels(cropped, blackPoint, gamma, whitePoint, neutral))
            cropped = leveled;
    }
    // Comes after the levels, since applyLevels returns a new image without the source's metadata.
    cropped->copyMetadataFrom(source);
    return cropped;
}

QImage BcImageProcessingChain::maskOutline(int column, int row, int state, const QSize &size, const QRect &rect,
                                           float scale, const QPointF &offset) const
{
    if (size.isEmpty())
        return QImage();
    // A byte a pixel, each line marked pixel by pixel: a mask costs the pixels of its
    // outline. The painter took microseconds a pixel of a one-pixel line.
    QImage outline(size, QImage::Format_Grayscale8);
    outline.fill(0);
    // The pen is one pixel of the picture: wider where the picture is enlarged.
    bcimageprocessingchain::OutlineMarker marker(outline, scale);
    // Mask points and offset are in photo pixels, but the corner of rect is already in pixels of
    // the scaled picture. At scale 0.5 with no offset and a corner at (100, 50), the point (1000,
    // 800) lands on (400, 350).
    const QPointF origin = offset * scale + QPointF(rect.topLeft());
    auto toImage = [&](const QPoint &point) { return QPointF(point) * scale - origin; };
    for (const auto &mask : maskPolygons) {
        // A single point makes no line (nor did the painter draw one).
        if (!mask->appliesTo(column, row, state) || mask->polygon.size() < 2)
            continue;
        const QPolygon &polygon = mask->polygon;
        // Starting from the last point draws the side that closes the polygon.
        QPointF previous = toImage(polygon.last());
        for (const QPoint &point : polygon) {
            const QPointF next = toImage(point);
            marker.line(previous, next);
            previous = next;
        }
    }
    const int w = size.width();
    const int h = size.height();
    // The border lines stay one pixel wide at any scale, hence a second marker on the same image.
    bcimageprocessingchain::OutlineMarker edge(outline, 1.0);
    if (maskLeft)
        edge.line(QPointF(0, 0), QPointF(0, h - 1));
    if (maskTop)
        edge.line(QPointF(0, 0), QPointF(w - 1, 0));
    if (maskRight)
        edge.line(QPointF(w - 1, 0), QPointF(w - 1, h - 1));
    if (maskBottom)
        edge.line(QPointF(0, h - 1), QPointF(w - 1, h - 1));
    return outline;
}

BcImageSPtr BcImageProcessingChain::sharpenAndMask(BcImageSPtr image, QRect rect, float scale, int column, int row,
                                                   int state, const QPointF &offset) const
{
    if (!image)
        return BcImageSPtr();
    // An amount or radius of zero counts as off. A negative column asks for a picture without
    // masks.
    const bool sharpening = hasConfiguration && sharpenEnabled && sharpenAmount != 0 && sharpenRadius != 0;
    const bool masking = hasConfiguration && masksEnabled && column >= 0;
    BcImageSPtr result(new BcImage);
    // Shared pixel buffers are not copied on write: the masks paint into a copy of their
    // own so that the caller's image stays as it was.
    if (image->isTiled() || (masking && !sharpening))
        result = image->copy(QRect(0, 0, image->width(), image->height()));
    else
        result->shareFrom(image);
    if (image->isNull())
        return result;
    if (rect.isEmpty())
        rect = transformedCropRect(image, column, row, state);
    if (sharpening) {
        // Sharpening writes into a fresh image, which the masks may then paint on; that is why the
        // copy above is skipped when sharpening is on.
        BcImageSPtr target(new BcImage(image->width(), image->height(), image->depth(), BcRgbaF(0, 0, 0, 0)));
        // The amount is a percentage and the threshold is in steps of 1/256: 150 becomes 1.5 and 8
        // becomes 0.03125.
        image->unsharpMask(target, float(sharpenAmount / 100.0), float(sharpenRadius),
                           float(sharpenThreshold / 256.0));
        result = target;
    }
    if (masking) {
        MaskDistanceMap map;
        map.setSeedImage(maskOutline(column, row, state, result->size(), rect, scale, offset));
        map.compute();
        // The feather is set in photo pixels and scaled here, so the soft edge keeps its
        // proportion in a reduced or enlarged picture.
        map.paint(result, float(feather) * scale, bcimageprocessingchain::colourOf(maskColor));
    }
    // The result may be a new image, so the metadata is carried over once more.
    result->copyMetadataFrom(image);
    return result;
}
