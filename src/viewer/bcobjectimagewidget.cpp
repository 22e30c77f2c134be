/*
 * Keeps the canvas's own copies of project data for the image on show and converts between widget
 * positions, zoomed pixels and source pixels. Choosing a cell stores its column, row and state,
 * then reloads the masks, individual offset and dewobble data that depend on them. The project is
 * held weakly and locked on use, so the reload methods leave the old copies in place once it is
 * gone. Plain setters such as those for zoom, scroll and pads store values without asking for a
 * repaint, while the reload methods call update(). The conversions combine those values with the
 * crop rectangle and the cell's offset.
 */
#include "viewer/bcobjectimagewidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "viewer/bcobjectimageviewer.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

BcObjectImageWidget::BcObjectImageWidget(const BcObjectProjectSPtr &project, BcObjectImageViewer *viewer)
    : QWidget(viewer)
    , m_viewer(viewer)
    , m_project(project)
{
    // Passing no image means the project may answer with an empty frame; setImage then gives it a
    // size.
    if (project)
        m_cropRect = project->cropRect(BcImageSPtr());
    // Must follow the crop rectangle and project set-up, since it loads the first cell's data
    // through m_project.
    setCurrentImage(0, 0, 0);
    // Without tracking, Qt sends move events only while a button is held, so hovering would go
    // unnoticed.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    m_resizeHandleImage = QImage(QStringLiteral(":/images/resizehandle.png"));
    m_moveHandleImage = QImage(QStringLiteral(":/images/movehandle.png"));
    m_hotspotBlueImage = QImage(QStringLiteral(":/images/hotspot_blue.png"));
    m_hotspotRedImage = QImage(QStringLiteral(":/images/hotspot_red.png"));
    m_hotspotGreyImage = QImage(QStringLiteral(":/images/hotspot_grey.png"));
}

BcObjectImageWidget::~BcObjectImageWidget() = default;

QRect BcObjectImageWidget::imageRect(bool clip, int row, int column, int state) const
{
    // Only row is tested: a row of -1 replaces column and state too, whatever was passed for them.
    if (row == -1) {
        row = m_row;
        column = m_column;
        state = m_state;
    }
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return QRect();
    const QPoint offset = project->imageOffset(row, column, state);
    const bool cropOn = processingStepEnabled(*project, StepCrop);
    // m_cropRect is stored without the cell's offset, which is added here for each query. With
    // cropping off, the whole image is moved by the same offset.
    QRect rect = cropOn ? m_cropRect.translated(offset) : QRect(offset.x(), offset.y(), m_imageWidth, m_imageHeight);
    // Only the size shrinks; x and y stay as they are, even when negative. In an image 1000 wide,
    // a rectangle at x 900 with width 200 comes back with width 100.
    if (clip) {
        if (rect.x() + rect.width() > m_imageWidth)
            rect.setWidth(m_imageWidth - rect.x());
        if (rect.y() + rect.height() > m_imageHeight)
            rect.setHeight(m_imageHeight - rect.y());
    }
    return rect;
}

// The scroll position is in source pixels, so it is multiplied by the zoom before it joins the
// widget position, while the margin is in widget pixels and is subtracted unscaled.
void BcObjectImageWidget::widgetToImage(int &x, int &y, const QPoint &position, bool unscaled) const
{
    double fx;
    double fy;
    const int mode = m_viewer ? m_viewer->viewerMode() : ViewerNormal;
    // These modes measure from the corner of the whole image. At zoom 0.5, scroll 100 and margin
    // 20, position 70 gives 70 + 50 - 20 = 100 zoomed pixels, or 200 source pixels.
    if (mode == ViewerCrop || mode == ViewerDewobble || mode == ViewerIndividualOffsets) {
        fx = std::clamp(double(position.x()) + double(m_scrollX) * m_zoom - m_margin, 0.0,
                        double(m_imageWidth) * m_zoom);
        fy = std::clamp(double(position.y()) + double(m_scrollY) * m_zoom - m_margin, 0.0,
                        double(m_imageHeight) * m_zoom);
    } else {
        // Here the origin is the corner of the display rectangle: with the same numbers and a
        // rectangle at x 40, position 70 gives 70 + 70 - 20 = 120 zoomed pixels, or 240 source
        // pixels. The lower limit comes from the unclipped rectangle, the upper from the clipped
        // one.
        const QRect r0 = imageRect(false);
        const QRect r1 = imageRect(true);
        fx = double(position.x()) + double(m_scrollX + r0.x()) * m_zoom - m_margin;
        // An offset can push the rectangle wholly past the image edge, which puts the upper limit
        // below the lower one. std::clamp is undefined for that; this form yields the upper limit.
        fx = std::min(std::max(fx, double(r0.x()) * m_zoom), double(r1.x() + r1.width()) * m_zoom);
        fy = double(position.y()) + double(m_scrollY + r0.y()) * m_zoom - m_margin;
        fy = std::min(std::max(fy, double(r0.y()) * m_zoom), double(r1.y() + r1.height()) * m_zoom);
    }
    if (unscaled) {
        fx /= m_zoom;
        fy /= m_zoom;
    }
    // The upper limit is inclusive, so a source coordinate can equal the image width or height,
    // one past the last pixel.
    x = roundToInt(float(fx));
    y = roundToInt(float(fy));
}

QRect BcObjectImageWidget::zoomedCropRect() const
{
    // One is taken off the size before scaling, so the result spans from the first to the last
    // pixel. A width of 101 at zoom 2 gives 200, and a width of 100 at zoom 0.5 gives 49. The
    // cell's offset is not included.
    return QRect(int(m_cropRect.x() * m_zoom), int(m_cropRect.y() * m_zoom),
                 int(std::floor((m_cropRect.width() - 1) * m_zoom)), int(std::floor((m_cropRect.height() - 1) * m_zoom)));
}

void BcObjectImageWidget::axisOffset(int &x, int &y) const
{
    QPoint offset;
    // The viewer, not the canvas, holds the chosen axis. With no viewer or no axis chosen the
    // offset is zero.
    switch (m_viewer ? m_viewer->dewobbleType() : DewobbleNone) {
    case DewobbleMajorAxis: offset = m_majorOffset; break;
    case DewobbleMinorAxis: offset = m_minorOffset; break;
    case DewobbleRowOffset: offset = m_rowOffset; break;
    default: break;
    }
    x = offset.x();
    y = offset.y();
}

void BcObjectImageWidget::anchorImageOffset(int &x, int &y) const
{
    x = m_anchorImageOffset.x();
    y = m_anchorImageOffset.y();
}

void BcObjectImageWidget::backImageOffset(int &x, int &y) const
{
    x = m_backImageOffset.x();
    y = m_backImageOffset.y();
}

void BcObjectImageWidget::individualOffset(int &x, int &y) const
{
    x = m_individualOffset.x();
    y = m_individualOffset.y();
}

bool BcObjectImageWidget::activeElementOnCurrentImage() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !project->activeElement)
        return false;
    const BcObjectElement *active = project->activeElement.get();
    // A mask belongs to exactly one cell, so all three indices must match. A polygon hotspot can
    // answer for several cells and is asked instead. Other element types give false.
    if (active->elementType() == BcObjectElement::MaskPoly) {
        const auto *mask = static_cast<const BcObjectElementMaskPoly *>(active);
        return mask->column == m_column && mask->row == m_row && mask->state == m_state;
    }
    if (active->elementType() == BcObjectElement::PolyHotspot)
        return static_cast<const BcObjectElementPolyHotspot *>(active)->isVisibleAt(m_column, m_row, m_state);
    return false;
}

void BcObjectImageWidget::setHelperAlpha(float alpha)
{
    m_helperAlpha = alpha;
}

void BcObjectImageWidget::setImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
}

void BcObjectImageWidget::setPointHsHints(bool columns, bool rows)
{
    m_pointHintsColumns = columns;
    m_pointHintsRows = rows;
}

void BcObjectImageWidget::setZoom(float zoom)
{
    m_zoom = zoom;
}

void BcObjectImageWidget::setScroll(int x, int y)
{
    m_scrollX = x;
    m_scrollY = y;
}

void BcObjectImageWidget::setPads(int top, int left)
{
    m_topPad = top;
    m_leftPad = left;
}

void BcObjectImageWidget::setCurrentImage(int column, int row, int state)
{
    // A polygon being drawn belongs to the image it was started on: it ends there, as
    // Escape would end it, before another image is shown.
    if (m_drawingPolygon && (column != m_column || row != m_row || state != m_state))
        finishPolygon();
    // The cell must be stored before the reloads below, which read these members rather than
    // taking arguments.
    m_column = column;
    m_row = row;
    m_state = state;
    reloadMaskPolygons();
    loadIndividualOffset();
    reloadDewobble();
    update();
}

void BcObjectImageWidget::reloadMaskPolygons()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // This pointer reaches into an element held by m_masks. It is dropped before the list is
    // refilled, because that may release the element.
    m_editPolygon = nullptr;
    project->masksForView(m_masks, m_column, m_row, m_state);
    for (const BcObjectElementSPtr &mask : std::as_const(m_masks)) {
        if (mask == project->activeElement)
            m_editPolygon = &static_cast<BcObjectElementMaskPoly *>(mask.get())->polygon;
    }
    // A mask being drawn is not in the project yet: it stays shown and keeps the clicks,
    // which would otherwise go into the active mask's polygon.
    if (m_drawingPolygon && m_newMask) {
        m_masks.append(m_newMask);
        m_editPolygon = &static_cast<BcObjectElementMaskPoly *>(m_newMask.get())->polygon;
    }
    update();
}

void BcObjectImageWidget::setCropRectangle()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // m_cropRect is a local copy, so a crop changed in the project shows here only after this
    // call.
    m_cropRect = project->cropRect(BcImageSPtr());
    update();
}

namespace bcobjectimagewidget {

// Gives null when any level of the configuration is absent, so callers must test the result. The
// node is not handed over to the caller.
const TscConfigObjectTransform *transformNode(const BcObjectProject &project)
{
    const TscConfigObject *config = project.configuration();
    return config && config->imageprocessing ? config->imageprocessing->transform : nullptr;
}

// A cell without a record counts as unmoved. The order here is row, column, whereas
// setCurrentImage takes column, row; both are plain ints, so a swap compiles unnoticed.
QPoint individualOffsetOf(const BcObjectProject &project, int row, int column, int state)
{
    const TscConfigObjectTransform *transform = transformNode(project);
    const TscConfigObjectTransformIndividual *item =
        transform ? transform->individualTransform(row, column, state) : nullptr;
    return item ? QPoint(item->offX(), item->offY()) : QPoint();
}

} // namespace bcobjectimagewidget

void BcObjectImageWidget::loadIndividualOffset()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (project)
        m_individualOffset = bcobjectimagewidget::individualOffsetOf(*project, m_row, m_column, m_state);
}

void BcObjectImageWidget::slotIndTransChanged()
{
    if (!m_project.lock())
        return;
    loadIndividualOffset();
    update();
}

// The type passed in only decides the tool tip. The reload asks the viewer for its type, so the
// viewer must have stored the new one before this call.
void BcObjectImageWidget::setDewobbleMode(bool on, int type)
{
    if (on)
        reloadDewobble();
    setToolTip(on && type == DewobbleNone
                   ? tr("Select the axis you want to dewobble in the Properties pane!")
                   : QString());
}

void BcObjectImageWidget::reloadDewobble()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const int type = m_viewer ? m_viewer->dewobbleType() : DewobbleNone;
    const TscConfigObjectTransform *transform = bcobjectimagewidget::transformNode(*project);
    const TscConfigObjectTransformDewobble *dewobble = transform ? transform->dewobbleTransform(m_row, m_state) : nullptr;
    // Without a chosen axis the stored offsets are ignored and zeros used, even when the row has a
    // dewobble record.
    if (dewobble && type != DewobbleNone) {
        m_anchorImage = dewobble->anchorImage();
        m_majorOffset = QPoint(dewobble->majorOffX(), dewobble->majorOffY());
        m_minorOffset = QPoint(dewobble->minorOffX(), dewobble->minorOffY());
        m_rowOffset = QPoint(dewobble->rowOffX(), dewobble->rowOffY());
    } else {
        m_anchorImage = 0;
        m_majorOffset = m_minorOffset = m_rowOffset = QPoint();
    }
    // Cleared first because the lookups below write only when a record exists; otherwise the
    // previous cell's offsets would remain.
    m_anchorImageOffset = QPoint();
    m_backImageOffset = QPoint();
    m_backRow = m_row;
    // The compared columns go round the turn like the helper images of the viewer do,
    // so an anchor late in the turn still finds its opposite image.
    const int columns = std::max(1, project->columnCount());
    switch (type) {
    // The major axis compares images half a turn apart: with 36 columns and anchor 30, the back
    // column is 48 wrapped to 12.
    case DewobbleMajorAxis:
        m_anchorColumn = wrapIndex(m_anchorImage, columns);
        m_backColumn = wrapIndex(m_anchorImage + columns / 2, columns);
        break;
    // The minor axis uses the images a quarter and three quarters of a turn on: with 36 columns
    // and anchor 30, 39 wraps to 3 and 57 wraps to 21.
    case DewobbleMinorAxis:
        m_anchorColumn = wrapIndex(m_anchorImage + columns / 4, columns);
        m_backColumn = wrapIndex(m_anchorImage + (3 * columns) / 4, columns);
        break;
    // A row is compared with the one before it at the same column. Row 0 wraps to the last row.
    case DewobbleRowOffset:
        m_backRow = wrapIndex(m_row - 1, std::max(1, project->rowCount()));
        m_anchorColumn = wrapIndex(m_anchorImage, columns);
        m_backColumn = m_anchorColumn;
        break;
    default:
        m_anchorColumn = 0;
        break;
    }
    if (transform) {
        if (const TscConfigObjectTransformIndividual *item =
                transform->individualTransform(m_backRow, m_anchorColumn, m_state))
            m_anchorImageOffset = QPoint(item->offX(), item->offY());
        if (const TscConfigObjectTransformIndividual *item =
                transform->individualTransform(m_backRow, m_backColumn, m_state))
            m_backImageOffset = QPoint(item->offX(), item->offY());
        // The previous row carries its own row offset on top of the individual one, so both are
        // summed: (3, 0) and (5, -2) give (8, -2).
        if (type == DewobbleRowOffset) {
            if (const TscConfigObjectTransformDewobble *previous = transform->dewobbleTransform(m_backRow, m_state))
                m_backImageOffset += QPoint(previous->rowOffX(), previous->rowOffY());
        }
    }
    update();
}

void BcObjectImageWidget::moveGuide(const QString &id, double position)
{
    for (BcGuide &guide : m_guides) {
        if (guide.id == id) {
            guide.position = position;
            break;
        }
    }
    if (m_viewer)
        m_viewer->update();
}

// The guide is copied and the caller keeps its own, so later changes to that one arrive only
// through moveGuide, matched by id.
void BcObjectImageWidget::addGuide(BcGuide *guide)
{
    if (guide)
        m_guides.append(*guide);
}

void BcObjectImageWidget::clearGuides()
{
    m_guides.clear();
}

void BcObjectImageWidget::setImage(BcImageSPtr image)
{
    m_image = image;
    // Without a known size the project gave an empty frame; the image shown supplies it.
    if (image && (m_cropRect.width() <= 0 || m_cropRect.height() <= 0))
        m_cropRect.setSize(QSize(image->width(), image->height()));
}

void BcObjectImageWidget::setVisibleImage(BcImageSPtr image)
{
    m_visibleImage = image;
    // Converted here so that painting need not repeat it; a null image clears the picture as well.
    m_visiblePicture = image ? image->toQImage() : QImage();
    if (image)
        qCDebug(lcViewer) << "visible image profile" << image->iccProfileDescription();
}

void BcObjectImageWidget::setVisibleBackImage(BcImageSPtr image)
{
    m_visibleBackImage = image;
    m_visibleBackPicture = image ? image->toQImage() : QImage();
}

void BcObjectImageWidget::keyReleaseEvent(QKeyEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::keyReleaseEvent(event);
}

// Once focus has gone, the key release goes to another widget, so the cursor must be reset here
// too.
void BcObjectImageWidget::focusOutEvent(QFocusEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::focusOutEvent(event);
}

namespace bcobjectimagewidget {

// The cast is unchecked: it relies on clone() returning an object of the same element type as its
// source.
template<typename Element>
std::shared_ptr<Element> copyOf(const Element &source)
{
    return std::static_pointer_cast<Element>(source.clone());
}

} // namespace bcobjectimagewidget

BcObjectElementPolyHotspotSPtr copyPolyHotspot(const BcObjectElementPolyHotspot &source)
{
    return bcobjectimagewidget::copyOf(source);
}

BcObjectElementPointHotspotSPtr copyPointHotspot(const BcObjectElementPointHotspot &source)
{
    return bcobjectimagewidget::copyOf(source);
}

BcObjectElementMaskPolySPtr copyMaskPoly(const BcObjectElementMaskPoly &source)
{
    return bcobjectimagewidget::copyOf(source);
}
