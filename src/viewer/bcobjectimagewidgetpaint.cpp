// Painting of the image canvas: the visible image the image view rendered, then, in a
// fixed order, the hotspots, the back image, the overlay of the tool in use, the mask
// polygons, the guides and the veil of the dewobble mode without an axis.
#include "viewer/bcobjectimagewidget.h"

#include "common/bcappsettings.h"
#include "image/bcimage.h"
#include "viewer/bcobjectimageviewer.h"

#include <QPainter>

#include <cmath>

namespace bcobjectimagewidgetpaint {

const QColor veilGrey(128, 128, 128);
const QColor selectedColour(242, 47, 47);
const QColor polygonColour(69, 112, 173);
const QColor guideColour(115, 255, 247);

// The dotted variant replaces the stock dash pattern by one of its own; dash lengths count in pen
// widths, so at width 1 the {2, 2} means two pixels on and two off. drawCropGrid uses it to tell
// the quarter lines from the centre lines.
QPen greyPen(bool dotted)
{
    QPen pen(QBrush(Qt::lightGray, Qt::SolidPattern), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    if (dotted)
        pen.setDashPattern({2, 2});
    return pen;
}

// The shift is added as a double and the sum is cut towards zero, while the size stays as it is: x
// = 10 moved by 3.7 gives 13, not 14.
QRect moved(const QRect &r, double dx, double dy)
{
    return QRect(int(double(r.x()) + dx), int(double(r.y()) + dy), r.width(), r.height());
}

} // namespace bcobjectimagewidgetpaint

using namespace bcobjectimagewidgetpaint;

// Converts image pixels to the coordinates of a painter that paintEvent has already translated by
// the paddings, which is why the paddings are taken off here. With margin 20, left pad 5, zoom 2,
// scroll 10 and r.x() 0, x = 60 gives 15 + 2 * 50 = 115, which lands on widget pixel 120. On an
// untranslated painter the result would be off by the padding.
QPointF BcObjectImageWidget::mapToPainter(double x, double y, const QRect &r) const
{
    return QPointF(double(m_margin - m_leftPad) + double(m_zoom) * (x - double(m_scrollX) - double(r.x())),
                   double(m_margin - m_topPad) + double(m_zoom) * (y - double(m_scrollY) - double(r.y())));
}

// The image's rectangle in the same translated coordinates, already zoomed; the crop frame, the
// offset frames and the guides all start from it.
QRect BcObjectImageWidget::displayRect() const
{
    const QRect r = imageRect(false);
    // The size is one image pixel short because a one pixel outline covers one pixel more than the
    // rectangle's width: 100 pixels at zoom 1 give width 99, and drawRect then touches exactly 100
    // columns.
    return QRect(int(double(m_margin - m_leftPad) + double(r.x() - m_scrollX) * double(m_zoom)),
                 int(double(m_margin - m_topPad) + double(r.y() - m_scrollY) * double(m_zoom)),
                 int(std::floor(double(r.width() - 1) * double(m_zoom))),
                 int(std::floor(double(r.height() - 1) * double(m_zoom))));
}

// Darkens what lies outside r and outlines r itself. The frame is expected in painter coordinates,
// zoom included.
void BcObjectImageWidget::drawCropFrame(const QRect &r, QPainter *painter) const
{
    const int width = m_visibleImage ? m_visibleImage->width() : 0;
    const int height = m_visibleImage ? m_visibleImage->height() : 0;
    const QColor veil(veilGrey.red(), veilGrey.green(), veilGrey.blue(), 128);
    // The four strips don't overlap: the top and bottom ones take the full width, the left and
    // right ones only the height of r. An overlap would show as a darker patch, since the veil is
    // half transparent.
    painter->fillRect(QRect(0, 0, width, r.y()), veil);
    painter->fillRect(QRect(0, r.y(), r.x(), r.height()), veil);
    painter->fillRect(QRect(r.x() + r.width(), r.y(), width - r.x() - r.width(), r.height()), veil);
    painter->fillRect(QRect(0, r.y() + r.height(), width, height - r.y() - r.height()), veil);
    painter->setPen(greyPen(false));
    painter->setBrush(Qt::NoBrush);
    // Difference mode keeps the light grey line visible on any plain bright or dark ground: its
    // value 192 turns white (255) into 63 and black into 192. The mode has to go back to
    // SourceOver afterwards, or whatever is painted next would be inverted too.
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    painter->drawRect(r);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Halves r with dashed lines and quarters it with dotted ones. Positions are cut to whole pixels:
// for r.x() = 0 and a width of 101 the vertical lines stand at 25, 50 and 75.
void BcObjectImageWidget::drawCropGrid(const QRect &r, QPainter *painter) const
{
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    painter->setPen(greyPen(false));
    painter->drawLine(r.x() + r.width() / 2, r.y(), r.x() + r.width() / 2, r.y() + r.height());
    painter->drawLine(r.x(), r.y() + r.height() / 2, r.x() + r.width(), r.y() + r.height() / 2);
    painter->setPen(greyPen(true));
    const int quarters[2] = {r.x() + r.width() / 4, int(double(r.x()) + double(r.width()) * 3 * 0.25)};
    for (const int x : quarters)
        painter->drawLine(x, r.y(), x, r.y() + r.height());
    const int rows[2] = {int(double(r.y()) + double(r.height()) * 0.25), int(double(r.y()) + double(r.height()) * 3 * 0.25)};
    for (const int y : rows)
        painter->drawLine(r.x(), y, r.x() + r.width(), y);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Shades the part of r that r shifted by (dx, dy) no longer covers, in other words the strip the
// shift lays bare. For a 100 pixel wide r and a shift of (10, 0) that is the 10 pixels at its left
// edge; a shift of (0, 0) shades nothing. The shift is in zoomed pixels.
void BcObjectImageWidget::drawOffsetShade(const QRect &r, int dx, int dy, QPainter *painter, bool strong) const
{
    const QColor shade(veilGrey.red(), veilGrey.green(), veilGrey.blue(), strong ? 128 : 64);
    const QRegion before = painter->clipRegion();
    const bool clipped = painter->hasClipping();
    // Subtracting needs a region to start from. Without a clip the whole widget serves, moved back
    // by the paddings into the painter's translated coordinates.
    const QRegion area = clipped ? before : QRegion(rect().translated(-m_leftPad, -m_topPad));
    painter->setClipRegion(area.subtracted(QRegion(r.translated(dx, dy))));
    // Filling all of r is enough, as the clip set above has the shifted copy cut out of it.
    painter->fillRect(r, shade);
    // The caller's clip is put back as it was found, including the case of none at all, because
    // paintEvent relies on its clip to the visible image for everything that follows.
    if (clipped)
        painter->setClipRegion(before);
    else
        painter->setClipping(false);
}

// Maps the vertices from image pixels and paints the polygon, with handles if it is selected. The
// row, column and state choose the image rectangle to map against; callers pass -1 for all three
// for masks and for polygons stored for the image on show.
void BcObjectImageWidget::drawPolygon(const QPolygon &polygon, bool selected, bool rubberBand, QPainter *painter,
                                      int row, int column, int state) const
{
    const QRect r = imageRect(true, row, column, state);
    const double left = double(m_margin - m_leftPad);
    const double top = double(m_margin - m_topPad);
    QPolygon mapped;
    mapped.reserve(polygon.size() + 1);
    // Each vertex is rounded after zooming, so neighbouring vertices don't drift apart by
    // accumulated errors. The extra slot reserved above is for the rubber band point.
    for (const QPoint &v : polygon)
        mapped.append(QPoint(int(left + std::round(double(v.x() - m_scrollX - r.x()) * double(m_zoom))),
                             int(top + std::round(double(v.y() - m_scrollY - r.y()) * double(m_zoom)))));
    // While the user draws, the rubber band point becomes a temporary last vertex. drawPolygon
    // closes the shape back to the first vertex, so the preview shows the polygon as it would be
    // if that point were added. The flag alone does nothing once m_drawingPolygon is off.
    if (rubberBand && m_drawingPolygon)
        mapped.append(QPoint(int(left + double(m_rubberBandPoint.x() - m_scrollX - r.x()) * double(m_zoom)),
                             int(top + double(m_rubberBandPoint.y() - m_scrollY - r.y()) * double(m_zoom))));
    const QColor colour = selected ? selectedColour : polygonColour;
    QColor fill = colour;
    fill.setAlpha(128);
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(mapped, Qt::OddEvenFill);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->drawPolygon(mapped, Qt::OddEvenFill);
    painter->setBrush(Qt::NoBrush);
    if (!selected)
        return;
    // Runs over the stored vertices, not the mapped ones, so the rubber band point gets no handle.
    // Handles are 16 pixels wide at every zoom; the 8 taken off centres them on the vertex.
    for (const QPoint &v : polygon) {
        const int x = int(double(v.x() - m_scrollX - r.x()) * double(m_zoom) - 8 + left);
        const int y = int(double(v.y() - m_scrollY - r.y()) * double(m_zoom) - 8 + top);
        painter->drawImage(QRect(x, y, 16, 16), m_resizeHandleImage);
    }
}

// Guide positions are offsets from a centre, so a guide at +p has its mirror at -p. In crop mode
// the centre is that of the crop frame, otherwise that of the displayed image. Nothing is drawn in
// the dewobble and individual offset modes.
void BcObjectImageWidget::drawGuides(QPainter *painter, bool, const QRect &r) const
{
    const int viewerMode = mode();
    if (!m_project.lock() || !m_showGuides || viewerMode == ViewerDewobble || viewerMode == ViewerIndividualOffsets)
        return;
    const bool whole = viewerMode == ViewerCrop;
    painter->setPen(QPen(guideColour));
    const QRect unclipped = imageRect(false);
    const int visibleWidth = m_visibleImage ? m_visibleImage->width() : 0;
    const int visibleHeight = m_visibleImage ? m_visibleImage->height() : 0;
    for (const BcGuide &guide : m_guides) {
        const bool vertical = guide.orientation == Qt::Vertical;
        const int size = vertical ? unclipped.width() : unclipped.height();
        // Cut to whole pixels once, here, so that a guide and its mirror start from the same
        // distance to the centre.
        const double p = double(int(guide.pixelPosition(size) * double(m_zoom)));
        const double zoom = double(m_zoom);
        double f;
        double low;
        double high;
        int at;
        int mirror;
        if (whole) {
            const int imageSize = vertical ? m_imageWidth : m_imageHeight;
            const int scroll = vertical ? m_scrollX : m_scrollY;
            const int cropSize = vertical ? m_cropRect.width() : m_cropRect.height();
            const int cropStart = vertical ? m_cropRect.x() : m_cropRect.y();
            // Together with the origin below this yields the centre of the whole image in painter
            // coordinates; the crop frame's own position comes in through d.
            f = double(scroll) * zoom - double(imageSize) * zoom * 0.5;
            low = vertical ? r.x() : r.y();
            high = vertical ? r.x() + r.width() : r.y() + r.height();
            // Distance from the crop centre to the image centre in image pixels. An image 1000
            // wide with a crop 400 wide from x = 100 gives 500 - 200 - 100 = 200, so at zoom 0.5
            // the guides move 100 pixels left of the image centre.
            const int d = imageSize / 2 - cropSize / 2 - cropStart;
            at = int(p - double(d) * zoom);
            mirror = int(-p - double(d) * zoom);
        } else {
            const int scroll = vertical ? m_scrollX : m_scrollY;
            // The rectangle r is already zoomed, so only the scroll is multiplied. With margin 20,
            // no padding, no scroll and r 400 wide the origin becomes 220; a guide at p = 50 is
            // drawn at 270 and its mirror at 170.
            f = double(scroll) * zoom - double((vertical ? r.width() : r.height()) / 2);
            low = 0;
            high = vertical ? visibleWidth : visibleHeight;
            at = int(p);
            mirror = int(-p);
        }
        const int origin = m_margin - int(f) - (vertical ? m_leftPad : m_topPad);
        const int line = origin + at;
        // Both ends are excluded. A guide outside the range is dropped together with its mirror,
        // as the mirror has no test of its own.
        if (!(line > low && line < high))
            continue;
        const auto draw = [&](int position) {
            if (vertical)
                painter->drawLine(position, 0, position, visibleHeight);
            else
                painter->drawLine(0, position, visibleWidth, position);
        };
        draw(line);
        if (guide.mirrored)
            draw(origin + mirror);
    }
}

// Paints back to front, so the order of the blocks decides what covers what. The project is locked
// once for the whole pass, which keeps it alive until the painting is done.
void BcObjectImageWidget::paintEvent(QPaintEvent *)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    QPainter painter(this);
    const QRect d = displayRect();
    const bool showPoint = BcAppSettings::showPointHotspots.value();
    const bool showPolygon = BcAppSettings::showPolygonHotspots.value();
    if (!m_visibleImage || m_visibleImage->width() <= 0 || m_visibleImage->height() <= 0)
        return;
    const int viewerMode = mode();
    const int axisType = dewobbleType();
    const double zoom = double(m_zoom);
    const QRect visible(0, 0, m_visibleImage->width(), m_visibleImage->height());
    // From here on (0, 0) is the corner of the visible image. mapToPainter, displayRect,
    // drawPolygon and drawGuides all take the paddings off and therefore depend on this
    // translation.
    painter.translate(m_leftPad, m_topPad);
    painter.drawImage(QPoint(0, 0), m_visiblePicture);
    // Keeps frames, handles and markers from spilling over the image's edge, and gives
    // drawOffsetShade a clip to work from.
    painter.setClipRect(visible);

    // In normal mode the settings decide alone; in the two hotspot modes the call is made
    // regardless, and paintHotspots then shows the kind being edited even if its setting is off.
    if ((viewerMode == ViewerNormal || viewerMode == ViewerPointHotspots || viewerMode == ViewerPolygonHotspots)
        && (showPoint || showPolygon || viewerMode != ViewerNormal))
        paintHotspots(showPoint, showPolygon, &painter);

    if ((viewerMode == ViewerDewobble || viewerMode == ViewerIndividualOffsets) && m_visibleBackImage) {
        painter.setOpacity(m_helperAlpha);
        painter.drawImage(QPoint(0, 0), m_visibleBackPicture);
        painter.setOpacity(1.0);
    }

    const bool transformOn = stepEnabled(StepTransform);
    if (viewerMode == ViewerCrop && stepEnabled(StepCrop)) {
        drawCropFrame(d, &painter);
        drawCropGrid(d, &painter);
        painter.setPen(QPen(QBrush(Qt::darkGray, Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        const std::array<QPoint, 8> handles = handlePoints(d);
        for (const QPoint &handle : handles)
            painter.drawRect(QRect(handle.x() - 5, handle.y() - 5, 10, 10));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (transformOn
               && (viewerMode == ViewerIndividualOffsets
                   || (viewerMode == ViewerDewobble && axisType == DewobbleRowOffset))) {
        // The frame shows where the image ends up once all its offsets are added. Row 4, dewobble
        // -1 and individual 2 make 5 image pixels, or 10 on screen at zoom 2. In row offset mode
        // the widget's own m_rowOffset stands in for the project's value. The shade marks the
        // individual offset only.
        const QPoint dewobble = project->dewobbleOffset(m_row, m_column, m_state);
        const QPoint row =
            viewerMode == ViewerIndividualOffsets ? project->rowOffset(m_row, m_column, m_state) : m_rowOffset;
        const QRect frame = moved(d, double(row.x() + dewobble.x() + m_individualOffset.x()) * zoom,
                                  double(row.y() + dewobble.y() + m_individualOffset.y()) * zoom);
        drawCropFrame(frame, &painter);
        drawCropGrid(frame, &painter);
        drawOffsetShade(d, int(double(m_individualOffset.x()) * zoom), int(double(m_individualOffset.y()) * zoom),
                        &painter, false);
    } else if (transformOn && viewerMode == ViewerDewobble
               && (axisType == DewobbleMajorAxis || axisType == DewobbleMinorAxis)) {
        // Two shifts are chained: the anchor image's offset moves d to anchor, and the axis offset
        // moves anchor to axisFrame. keyPressEvent adds arrow steps to the same axis members
        // before it calls update(), so the frame follows the keys.
        const QPoint axis = axisType == DewobbleMajorAxis ? m_majorOffset : m_minorOffset;
        const QRect anchor = moved(d, double(m_anchorImageOffset.x()) * zoom, double(m_anchorImageOffset.y()) * zoom);
        const QRect axisFrame = moved(anchor, double(axis.x()) * zoom, double(axis.y()) * zoom);
        drawCropFrame(axisFrame, &painter);
        drawCropGrid(axisFrame, &painter);
        const QRegion before = painter.clipRegion();
        // The weak shade of the anchor's shift must not darken the inside of the axis frame, so
        // the frame is cut out of the clip for that one call. The strong shade after it marks the
        // axis shift itself.
        painter.setClipRegion(before.subtracted(QRegion(axisFrame)));
        drawOffsetShade(d, int(double(m_anchorImageOffset.x()) * zoom), int(double(m_anchorImageOffset.y()) * zoom),
                        &painter, false);
        painter.setClipRegion(before);
        drawOffsetShade(anchor, int(double(axis.x()) * zoom), int(double(axis.y()) * zoom), &painter, true);
    } else if (viewerMode == ViewerMaskPolygons && stepEnabled(StepMasks)) {
        for (const BcObjectElementSPtr &mask : std::as_const(m_masks)) {
            // While a mask is being drawn only the new one counts as selected, whatever the active
            // element is; otherwise the active element does.
            const bool isNew = m_drawingPolygon && mask == m_newMask;
            const bool selected = m_drawingPolygon ? isNew : mask == project->activeElement;
            drawPolygon(static_cast<const BcObjectElementMaskPoly *>(mask.get())->polygon, selected, isNew, &painter, -1,
                        -1, -1);
        }
    }

    drawGuides(&painter, transformOn, d);

    // Without a chosen axis there is nothing to adjust, and keyPressEvent ignores the arrow keys
    // in this state as well. The opacity can stay changed because this is the last thing painted.
    if (viewerMode == ViewerDewobble && axisType == DewobbleNone) {
        painter.setOpacity(0.5);
        painter.fillRect(visible, Qt::gray);
    }
}

// Points are painted first and polygons after them, so polygons lie on top. Each kind appears if
// its setting is on or its own editing mode is active.
void BcObjectImageWidget::paintHotspots(bool showPoint, bool showPolygon, QPainter *painter)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const int viewerMode = mode();
    const QRect r = imageRect(false);
    const BcObjectElements elements = project->elements;
    if (showPoint || viewerMode == ViewerPointHotspots) {
        for (const BcObjectElementSPtr &element : elements) {
            if (!element || element->elementType() != BcObjectElement::PointHotspot)
                continue;
            auto *hotspot = static_cast<BcObjectElementPointHotspot *>(element.get());
            const bool active = element == project->activeElement;
            if (active && (m_pointHintsColumns || m_pointHintsRows)) {
                // Ghosts of the neighbouring images' positions, fading with the distance.
                painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
                const QImage ghost =
                    m_hotspotGreyImage.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const int columns = std::max(1, project->columnCount());
                const int rows = std::max(1, project->rowCount());
                for (const auto &position : hotspot->positions) {
                    for (int j = 1; j <= 3; ++j) {
                        // Opacity is 0.45 for direct neighbours, 0.30 at distance two and 0.15 at
                        // distance three.
                        painter->setOpacity(0.6 - 0.15 * j);
                        // A column hint needs the same row and state, a row hint the same column
                        // and state, so ghosts come only from images along one direction.
                        const bool columnHint = m_pointHintsColumns && position->row == m_row
                            && position->state == m_state
                            && (position->column == wrapIndex(m_column + j, columns)
                                || position->column == wrapIndex(m_column - j, columns));
                        const bool rowHint = m_pointHintsRows && position->column == m_column
                            && position->state == m_state
                            && (position->row == wrapIndex(m_row + j, rows) || position->row == wrapIndex(m_row - j, rows));
                        const QPointF at = mapToPainter(position->x, position->y, r);
                        for (const bool hint : {columnHint, rowHint}) {
                            if (hint)
                                painter->drawImage(QRect(int(at.x() - 10), int(at.y() - 10), 20, 20), ghost);
                        }
                    }
                }
            }
            // Undoes the ghosts' fading before the real markers, which are painted over the
            // ghosts.
            painter->setOpacity(1.0);
            for (const auto &position : hotspot->positions) {
                if (!hotspot->appliesTo(*position, m_column, m_row, m_state))
                    continue;
                const QPointF at = mapToPainter(position->x, position->y, r);
                if (!hotspot->customImagePath.isEmpty()) {
                    if (!active)
                        painter->setOpacity(0.6);
                    const int w = hotspot->customImageWidth;
                    const int h = hotspot->customImageHeight;
                    const QRect box(int(at.x() - w / 2), int(at.y() - h / 2), w, h);
                    // The picture is loaded at the first paint that needs it, not when the element
                    // is created.
                    if (hotspot->customImage.isNull())
                        hotspot->loadCustomImage(project);
                    painter->drawImage(box, hotspot->customImage);
                    painter->setOpacity(1.0);
                    if (active) {
                        painter->setPen(Qt::red);
                        painter->setBrush(Qt::NoBrush);
                        painter->drawRect(box);
                        for (const QPoint &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                            painter->drawImage(QRect(corner.x() - 8, corner.y() - 8, 16, 16), m_resizeHandleImage);
                    }
                } else {
                    painter->drawImage(QRect(int(at.x() - 18), int(at.y() - 18), 36, 36),
                                       active ? m_hotspotRedImage : m_hotspotBlueImage);
                }
            }
        }
    }
    if (!(showPolygon || viewerMode == ViewerPolygonHotspots))
        return;
    for (const BcObjectElementSPtr &element : elements) {
        if (!element || element->elementType() != BcObjectElement::PolyHotspot)
            continue;
        const auto *hotspot = static_cast<const BcObjectElementPolyHotspot *>(element.get());
        const bool active = element == project->activeElement;
        for (const auto &entry : hotspot->entries) {
            if (!hotspot->appliesTo(*entry, m_column, m_row, m_state))
                continue;
            // An entry can apply to this image although it is stored for another cell. Such a
            // polygon is mapped against the rectangle of its own cell. Mind the argument order:
            // appliesTo takes column before row, drawPolygon row before column.
            const bool here = entry->column == m_column && entry->row == m_row && entry->state == m_state;
            for (int m = 0; m < entry->polygons.size(); ++m) {
                const QPolygon &polygon = entry->polygons.at(m);
                // The list of centres may be shorter than that of the polygons. A missing centre
                // becomes (0, 0), which the test below reads as no move handle.
                const QPoint centre = m < entry->centres.size() ? entry->centres.at(m) : QPoint(0, 0);
                // Matched by vertices, not by address; drawPolygon also checks m_drawingPolygon
                // before it adds the rubber band.
                const bool rubberBand = m_newHotspotPolygon && *m_newHotspotPolygon == polygon;
                if (here)
                    drawPolygon(polygon, active, rubberBand, painter, -1, -1, -1);
                else
                    drawPolygon(polygon, active, rubberBand, painter, entry->row, entry->column, entry->state);
                if (active && centre != QPoint(0, 0)) {
                    const QPointF at = mapToPainter(centre.x(), centre.y(), r);
                    painter->drawImage(QRect(int(at.x() - 14), int(at.y() - 14), 28, 28), m_moveHandleImage);
                }
            }
        }
    }
}
