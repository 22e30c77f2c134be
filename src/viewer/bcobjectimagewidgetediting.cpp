// Mouse editing on the image canvas: the crop frame, individual and dewobble offsets,
// the eyedropper, mask and hotspot polygons and point hotspots. A gesture changes only
// the canvas's copies (or the live element) while it runs and ends in one signal that
// carries the state before it, so that the controller makes it one undo step.
#include "viewer/bcobjectimagewidget.h"

#include "common/bcappsettings.h"
#include "common/bcmessagebox.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "viewer/bcobjectimageviewer.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QUuid>

#include <cmath>

namespace bcobjectimagewidget {

// This tolerance is compared with zoomed coordinates, so it is a distance on the screen. The three
// float tolerances below are screen distances too, but are divided by the zoom before they meet
// image coordinates.
constexpr int handleTolerance = 5;
constexpr float vertexTolerance = 6.0f;
constexpr float centreTolerance = 14.0f;
constexpr float edgeTolerance = 5.0f;
// A resized crop frame must stay wider and higher than this.
constexpr int minimumCropSide = 20;

// The reach is a square, not a circle: a point 5 away on both axes still counts, one 6 away on
// either axis does not. Both points must be in zoomed coordinates.
bool near(const QPoint &a, const QPoint &b)
{
    return std::abs(a.x() - b.x()) <= handleTolerance && std::abs(a.y() - b.y()) <= handleTolerance;
}

// Strictly inside, the edges excluded.
bool inside(const QRect &r, const QPoint &p)
{
    // A frame at x = 10 with width 5 is hit from 11 to 14.
    return p.x() > r.x() && p.x() < r.x() + r.width() && p.y() > r.y() && p.y() < r.y() + r.height();
}

// Drops the smaller component of a Shift drag (equal ones move vertically).
QPoint constrained(QPoint d)
{
    // For example (7, -3) becomes (7, 0), and (3, -3) becomes (0, -3).
    if (std::abs(d.x()) > std::abs(d.y()))
        d.setY(0);
    else
        d.setX(0);
    return d;
}

// A copy whose polygon lists share no list storage with the live element, so that
// editing the live polygons in place never reaches the copy.
BcObjectElementSPtr detachedCopy(const BcObjectElement &element)
{
    // Qt lists share their storage until one side writes through the list itself. The editing code
    // writes through raw polygon pointers, which bypass that check, so a list still shared with
    // the clone would change the saved state along with the live one.
    BcObjectElementSPtr copy = element.clone();
    if (copy->elementType() == BcObjectElement::PolyHotspot) {
        for (auto &entry : static_cast<BcObjectElementPolyHotspot *>(copy.get())->entries)
            entry->polygons.detach();
    }
    return copy;
}

// This has to run before pointers into the lists are taken. A detach that happened later would
// move the polygons to new storage and leave such pointers aimed at the old one.
void ownPolygons(BcObjectElementPolyHotspot *hotspot)
{
    for (auto &entry : hotspot->entries)
        entry->polygons.detach();
}

} // namespace bcobjectimagewidget

using namespace bcobjectimagewidget;

// A canvas without a viewer behaves as in the normal mode, so callers need no null test.
int BcObjectImageWidget::mode() const
{
    return m_viewer ? m_viewer->viewerMode() : ViewerNormal;
}

int BcObjectImageWidget::dewobbleType() const
{
    return m_viewer ? m_viewer->dewobbleType() : DewobbleNone;
}

// With the project gone every step counts as disabled, which keeps the crop, offset and mask
// gestures from starting.
bool BcObjectImageWidget::stepEnabled(int step) const
{
    const BcObjectProjectSPtr project = m_project.lock();
    return project && processingStepEnabled(*project, ProcessingStep(step));
}

// An empty result means there is nothing to explain: the mode has no step of its own or its step
// is enabled.
QString BcObjectImageWidget::switchedOffHint() const
{
    switch (mode()) {
    case ViewerCrop:
        return stepEnabled(StepCrop) ? QString()
                                     : tr("Cropping is switched off. Tick \"Enable\" in the Crop panel, or the "
                                          "switch beside the crop tool, to draw the crop frame.");
    case ViewerMaskPolygons:
        if (stepEnabled(StepMasks))
            return QString();
        // While polygons are shown, clicks reach a polygon being drawn: the double-click
        // gesture still makes a mask, kept but unseen until the step is on again.
        if (BcAppSettings::showPolygonHotspots.value())
            return tr("Masks are switched off: a mask drawn here is kept, unseen until \"Enable\" is ticked (Masks "
                      "panel or the switch beside the tool).");
        return tr("Masks are switched off. Tick \"Enable\" in the Masks panel, or the switch beside the masks "
                  "tool, to draw masks.");
    case ViewerDewobble:
    case ViewerIndividualOffsets:
        return stepEnabled(StepTransform)
            ? QString()
            : tr("Transformations are switched off. Tick \"Enable\" in the Transformation panel, or the switch "
                 "beside the transformation tool, to move the images.");
    default: return QString();
    }
}

void BcObjectImageWidget::showSwitchedOffHint(bool over)
{
    const QString hint = over && m_project.lock() ? switchedOffHint() : QString();
    // Mouse moves call this continuously, and the comparison keeps them from sending the same
    // status tip again. An empty hint that differs from the last one is sent, which clears the
    // message.
    if (hint == m_shownHint)
        return;
    m_shownHint = hint;
    // A status tip travels up to the window, whose status bar shows it.
    QStatusTipEvent tip(hint);
    QCoreApplication::sendEvent(this, &tip);
}

// The result still contains the zoom. The crop and offset gestures use it, because their frames
// are hit-tested as drawn on the screen.
QPoint BcObjectImageWidget::zoomedPoint(const QPoint &position) const
{
    QPoint p;
    widgetToImage(p.rx(), p.ry(), position, false);
    return p;
}

// The result is in unzoomed image pixels, the unit of polygon vertices and hotspot positions. It
// must not be mixed with values from zoomedPoint unless the zoom is 1.
QPoint BcObjectImageWidget::imagePoint(const QPoint &position) const
{
    QPoint p;
    widgetToImage(p.rx(), p.ry(), position, true);
    return p;
}

// Turns a zoomed distance from the press into image pixels, so m_pressPos must have been set by
// zoomedPoint. At zoom 2 a move of 5 gives 2.5 and becomes 3, and a move of -5 becomes -3.
QPoint BcObjectImageWidget::dragDistance(const QPoint &zoomedPosition) const
{
    // std::round rounds half away from zero.
    return QPoint(int(std::round(double(zoomedPosition.x() - m_pressPos.x()) / double(m_zoom))),
                  int(std::round(double(zoomedPosition.y() - m_pressPos.y()) / double(m_zoom))));
}

// The crop frame as displaced by everything that moves this image: the individual offset being
// edited, the dewobble offset and the row offset. They are image pixels, so a sum of 10 at zoom
// 0.5 shifts a frame at x = 100 to 105.
QRect BcObjectImageWidget::offsetRect() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    const QRect r = zoomedCropRect();
    if (!project)
        return r;
    const QPoint offset = m_individualOffset + project->dewobbleOffset(m_row, m_column, m_state)
        + project->rowOffset(m_row, m_column, m_state);
    return QRect(int(float(r.x()) + float(offset.x()) * m_zoom), int(float(r.y()) + float(offset.y()) * m_zoom),
                 r.width(), r.height());
}

// Gives the member that the current dewobble type edits, so that press, move and release need no
// switch of their own. It is null when no axis is chosen, and callers rule that out before they
// dereference it.
QPoint *BcObjectImageWidget::chosenAxis()
{
    switch (dewobbleType()) {
    case DewobbleMajorAxis: return &m_majorOffset;
    case DewobbleMinorAxis: return &m_minorOffset;
    case DewobbleRowOffset: return &m_rowOffset;
    default: return nullptr;
    }
}

// The area in which a press may start an axis drag. It is computed from the current offsets, so it
// follows the image while the drag runs.
QRect BcObjectImageWidget::axisRect() const
{
    const QRect r = zoomedCropRect();
    QPoint axis;
    axisOffset(axis.rx(), axis.ry());
    return QRect(int(float(r.x()) + float(axis.x()) * m_zoom), int(float(r.y()) + float(axis.y()) * m_zoom),
                 r.width(), r.height());
}

bool BcObjectImageWidget::withinTolerance(int ax, int ay, int bx, int by, float tolerance) const
{
    return withinToleranceXY(ax, ay, bx, by, tolerance, tolerance);
}

// The points are image pixels and the tolerances screen pixels. Dividing by the zoom keeps a
// handle equally easy to hit: a tolerance of 6 reaches 3 image pixels at zoom 2 and 12 at zoom
// 0.5.
bool BcObjectImageWidget::withinToleranceXY(int ax, int ay, int bx, int by, float tolX, float tolY) const
{
    return tolX / m_zoom >= float(std::abs(bx - ax)) && tolY / m_zoom >= float(std::abs(by - ay));
}

bool BcObjectImageWidget::polygonContains(const QPolygon &polygon, int x, int y)
{
    // With the odd-even rule, an area that a self-crossing outline encloses twice counts as
    // outside.
    return polygon.containsPoint(QPoint(x, y), Qt::OddEvenFill);
}

BcObjectElementPolyHotspot *BcObjectImageWidget::activePolyHotspot() const
{
    // The raw pointer that is returned does not keep the element alive; it is meant for use at
    // once, while the project still holds the element as active.
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !project->activeElement || project->activeElement->elementType() != BcObjectElement::PolyHotspot)
        return nullptr;
    return static_cast<BcObjectElementPolyHotspot *>(project->activeElement.get());
}

BcObjectElementPointHotspot *BcObjectImageWidget::activePointHotspot() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !project->activeElement || project->activeElement->elementType() != BcObjectElement::PointHotspot)
        return nullptr;
    return static_cast<BcObjectElementPointHotspot *>(project->activeElement.get());
}

void BcObjectImageWidget::clearCropGrab()
{
    m_cropGrab = GrabNone;
}

bool BcObjectImageWidget::cropGrabbed() const
{
    return m_cropGrab != GrabNone;
}

// ---- the four handlers ----

void BcObjectImageWidget::mousePressEvent(QMouseEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // This comes before all editing, so a press with Control held starts no gesture. Ignoring the
    // event passes it on to the parent widget.
    if (event->modifiers() & Qt::ControlModifier) {
        // Panning belongs to the image view.
        if (event->buttons() & Qt::LeftButton)
            setCursor(Qt::ClosedHandCursor);
        event->ignore();
        return;
    }
    // While the eyedropper is on, a press samples colours and does nothing else, whatever the
    // mode.
    if (m_eyedropperMode) {
        sampleColours(event);
        return;
    }
    showSwitchedOffHint(true);
    const int viewerMode = mode();
    const bool showPolygons = BcAppSettings::showPolygonHotspots.value();
    if (viewerMode == ViewerPointHotspots
        || ((viewerMode == ViewerNormal || viewerMode == ViewerPolygonHotspots) && BcAppSettings::showPointHotspots.value()))
        pressPointHotspot(event);
    const QPoint position = event->position().toPoint();
    if (viewerMode == ViewerCrop && stepEnabled(StepCrop)) {
        cropPress(zoomedPoint(position));
    } else if (viewerMode == ViewerDewobble && stepEnabled(StepTransform) && dewobbleType() != DewobbleNone) {
        // The dereference relies on the test for DewobbleNone in the condition above. The offset
        // at the press is the base to which each move adds its whole distance, and the release
        // compares with it.
        m_axisOffsetAtPress = *chosenAxis();
        m_pressPos = zoomedPoint(position);
        // A press outside the displaced frame leaves the flag false, and the release then reports
        // a plain click.
        m_draggingAxisOffset = inside(axisRect(), m_pressPos);
    } else if (viewerMode == ViewerIndividualOffsets && stepEnabled(StepTransform)) {
        m_pressPos = zoomedPoint(position);
        m_individualOffsetAtPress = m_individualOffset;
        m_draggingIndividualOffset = inside(offsetRect(), m_pressPos);
    } else if (viewerMode == ViewerMaskPolygons) {
        // Polygon hotspots that are shown need the presses even when the mask step is off; this is
        // also how a mask begun by double-click gets its further vertices then.
        if (stepEnabled(StepMasks) || showPolygons)
            pressPolygon(event);
    } else if (viewerMode == ViewerPolygonHotspots || showPolygons) {
        pressPolygon(event);
    }
    update();
}

void BcObjectImageWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_project.lock())
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        setCursor((event->buttons() & Qt::LeftButton) ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        event->ignore();
        return;
    }
    // A point hotspot can be dragged in several modes, so its flags are tested before the mode is
    // looked at.
    if (m_movingPointHotspot || m_resizingPointHotspot) {
        dragPointHotspot(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    showSwitchedOffHint(!m_eyedropperMode);
    if (m_eyedropperMode) {
        // The image is drawn behind a padding, so the padding is subtracted to get coordinates
        // within the visible picture.
        const int px = position.x() - m_leftPad;
        const int py = position.y() - m_topPad;
        const bool over = m_visibleImage && px > 0 && px < m_visibleImage->width() && py > 0
            && py < m_visibleImage->height();
        // The picture is scaled to 32 x 32, and the pair 7, 25 is the pixel of it that does the
        // pointing. A new picture needs a new pair.
        if (over)
            setCursor(QCursor(QPixmap(QStringLiteral(":/images/eyedropper_cursor.png"))
                                  .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                              7, 25));
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    const int viewerMode = mode();
    if (viewerMode == ViewerCrop && stepEnabled(StepCrop)) {
        if (cropGrabbed())
            cropDrag(event);
        else
            cropHover(zoomedPoint(position));
    } else if (viewerMode == ViewerDewobble && stepEnabled(StepTransform)) {
        const QPoint p = zoomedPoint(position);
        if (m_draggingAxisOffset && chosenAxis()) {
            // The distance is measured from the press, not from the previous move, so rounding to
            // whole pixels does not add up over a long drag.
            QPoint d = dragDistance(p);
            if (event->modifiers() & Qt::ShiftModifier)
                d = constrained(d);
            *chosenAxis() = m_axisOffsetAtPress + d;
            // Listeners follow the drag through this signal; the change that becomes an undo step
            // is sent by releaseGesture.
            emit signalDewobbleChanged();
            update();
        } else if (dewobbleType() != DewobbleNone) {
            setCursor(inside(axisRect(), p) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        } else {
            // No axis is chosen here, so nothing can be dragged, and the cursor says so while it
            // is over the visible image.
            const int px = position.x() - m_leftPad;
            const int py = position.y() - m_topPad;
            const bool over = m_visibleImage && px >= 0 && py >= 0 && px < m_visibleImage->width()
                && py < m_visibleImage->height();
            setCursor(over ? Qt::ForbiddenCursor : Qt::ArrowCursor);
        }
    } else if (viewerMode == ViewerIndividualOffsets && stepEnabled(StepTransform)) {
        const QPoint p = zoomedPoint(position);
        if (m_draggingIndividualOffset) {
            QPoint d = dragDistance(p);
            if (event->modifiers() & Qt::ShiftModifier)
                d = constrained(d);
            m_individualOffset = m_individualOffsetAtPress + d;
            emit signalIndOffChanged();
            update();
        } else {
            setCursor(inside(offsetRect(), p) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
    } else if ((viewerMode == ViewerMaskPolygons && stepEnabled(StepMasks)) || viewerMode == ViewerPolygonHotspots) {
        // This is called without a pressed button too, because the open line of a polygon being
        // drawn follows the pointer between clicks.
        dragPolygon(event);
    }
}

void BcObjectImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_project.lock())
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        setCursor(Qt::ArrowCursor);
        event->ignore();
        return;
    }
    // The same precedence as in the move handler, so that a point hotspot gesture ends in its own
    // release, whatever the mode.
    if (m_movingPointHotspot || m_resizingPointHotspot) {
        releasePointHotspot();
        return;
    }
    releaseGesture();
}

// Ends the gesture that belongs to the current mode. It takes no event, so that finishGesture can
// call it when no button was released.
void BcObjectImageWidget::releaseGesture()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    switch (mode()) {
    case ViewerCrop:
        if (!cropGrabbed()) {
            emit signalObjectClicked();
            return;
        }
        // The grab is cleared before the signal goes out, so a receiver finds the canvas with no
        // gesture running.
        clearCropGrab();
        // A press and release that left the frame where it was sends nothing, and so makes no
        // empty undo step.
        if (m_cropRect != m_cropRectAtPress)
            emit signalCropChanged(m_cropRect.x(), m_cropRect.y(), m_cropRect.width(), m_cropRect.height(), CropMouse);
        return;
    case ViewerDewobble: {
        if (!m_draggingAxisOffset) {
            emit signalObjectClicked();
            return;
        }
        m_draggingAxisOffset = false;
        // A null axis means that the dewobble type was changed to none during the drag, and there
        // is nothing to record.
        const QPoint *axis = chosenAxis();
        if (!axis || *axis == m_axisOffsetAtPress)
            return;
        const TscConfigObject *config = project->configuration();
        const TscConfigObjectTransform *transform =
            config && config->imageprocessing ? config->imageprocessing->transform : nullptr;
        // The signal carries all three offsets, so the two that were not dragged are read from the
        // configuration, with zero where no entry exists. With a configured major offset of (10,
        // 2), dragging the minor one to (3, 0) sends 10, 2, 3, 0 and the configured row offset.
        const TscConfigObjectTransformDewobble *node = transform ? transform->dewobbleTransform(m_row, m_state) : nullptr;
        QPoint major = node ? QPoint(node->majorOffX(), node->majorOffY()) : QPoint();
        QPoint minor = node ? QPoint(node->minorOffX(), node->minorOffY()) : QPoint();
        QPoint rowOffset = node ? QPoint(node->rowOffX(), node->rowOffY()) : QPoint();
        QString text;
        switch (dewobbleType()) {
        case DewobbleMajorAxis:
            major = m_majorOffset;
            text = tr("Modify Dewobble Major Axis");
            break;
        case DewobbleMinorAxis:
            minor = m_minorOffset;
            text = tr("Modify Dewobble Minor Axis");
            break;
        // The row offset is the one case left here, since chosenAxis has already returned null for
        // no axis.
        default:
            rowOffset = m_rowOffset;
            text = tr("Modify Row Offset");
            break;
        }
        emit signalModifyDewobbleTransform(text, m_anchorImage, major.x(), major.y(), minor.x(), minor.y(),
                                           rowOffset.x(), rowOffset.y(), m_row, m_state, false);
        return;
    }
    case ViewerIndividualOffsets:
        if (!m_draggingIndividualOffset) {
            emit signalObjectClicked();
            return;
        }
        m_draggingIndividualOffset = false;
        // The signal is sent if the drag ended somewhere else than it began; a drag back to the
        // start records nothing.
        if (m_individualOffset != m_individualOffsetAtPress)
            emit signalModifyIndividualTransform(tr("Modify Individual Offset"), m_individualOffset.x(),
                                                 m_individualOffset.y(), m_column, m_row, m_state, false);
        return;
    case ViewerMaskPolygons:
    case ViewerPolygonHotspots: releasePolygon(); return;
    default: emit signalObjectClicked(); return;
    }
}

// Brings whatever is under way to a proper end, as if the user had let go. It has to run while the
// mode of the gesture is still current, because releaseGesture chooses what to record by the mode.
void BcObjectImageWidget::finishGesture()
{
    // A polygon being drawn has no pressed button to release, so it is closed first: kept with
    // three or more vertices, discarded with fewer.
    if (m_drawingPolygon)
        finishPolygon();
    if (m_movingPointHotspot || m_resizingPointHotspot)
        releasePointHotspot();
    if (cropGrabbed() || m_draggingAxisOffset || m_draggingIndividualOffset || m_draggingVertex || m_movingPolygon)
        releaseGesture();
    // A flag left from a mode that is no longer current has nothing left to record.
    clearCropGrab();
    m_draggingAxisOffset = m_draggingIndividualOffset = m_draggingVertex = m_movingPolygon = false;
}

// ---- crop frame ----

std::array<QPoint, 8> BcObjectImageWidget::handlePoints(const QRect &r)
{
    // The order is relied on elsewhere: top left, top right, bottom left, bottom right, then top,
    // left, right and bottom. cropPress adds the index to GrabTopLeft, and cropHover picks its
    // cursor with it, so all of them must change together.
    const int x = r.x();
    const int y = r.y();
    const int w = r.width();
    const int h = r.height();
    return {QPoint(x, y),         QPoint(x + w, y),         QPoint(x, y + h),         QPoint(x + w, y + h),
            QPoint(x + w / 2, y), QPoint(x, y + h / 2), QPoint(x + w, y + h / 2), QPoint(x + w / 2, y + h)};
}

void BcObjectImageWidget::cropPress(const QPoint &zoomed)
{
    // Both the press point and the frame are kept, because cropDrag computes each new frame from
    // these two and not from the frame before.
    m_pressPos = zoomed;
    m_cropRectAtPress = m_cropRect;
    const QRect r = zoomedCropRect();
    // Corners first, so that a narrow frame is resized by its corners.
    const std::array<QPoint, 8> handles = handlePoints(r);
    m_cropGrab = GrabNone;
    for (size_t i = 0; i < handles.size(); ++i) {
        if (near(zoomed, handles[i])) {
            // The cast holds as long as the grab values from GrabTopLeft on are consecutive and in
            // the order of handlePoints.
            m_cropGrab = CropGrab(GrabTopLeft + int(i));
            return;
        }
    }
    if (inside(r, zoomed))
        m_cropGrab = GrabInside;
}

void BcObjectImageWidget::cropHover(const QPoint &p)
{
    // The pointer is in zoomed coordinates, so the image size is multiplied by the zoom. Outside
    // the image no handle is offered.
    if (p.x() <= 0 || p.y() <= 0 || float(p.x()) >= float(m_imageWidth) * m_zoom
        || float(p.y()) >= float(m_imageHeight) * m_zoom) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QRect r = zoomedCropRect();
    // One shape for each handle, in the order of handlePoints. Opposite corners share a diagonal,
    // so the first and the fourth are alike, as are the second and the third.
    const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
                                       Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                       Qt::SizeHorCursor,   Qt::SizeVerCursor};
    const std::array<QPoint, 8> handles = handlePoints(r);
    for (size_t i = 0; i < handles.size(); ++i) {
        if (near(p, handles[i])) {
            setCursor(shapes[i]);
            return;
        }
    }
    setCursor(inside(r, p) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

// Works out the movement of the grabbed edges in image pixels, adjusts it for Alt or Shift, and
// then applies it to the frame at the press. Each move repeats the whole calculation, so modifier
// keys can be pressed or let go in the middle of a drag.
void BcObjectImageWidget::cropDrag(QMouseEvent *event)
{
    const QRect &start = m_cropRectAtPress;
    const int x1 = start.left();
    const int y1 = start.top();
    // QRect::right is the last column inside, left + width - 1, so a frame at 10 with width 5 ends
    // at 14. That is why the limits below are the image size less one.
    const int x2 = start.right();
    const int y2 = start.bottom();
    const int w0 = start.width();
    const int h0 = start.height();
    // The fallback of 1 avoids a division by zero for a frame without height.
    const float a = h0 != 0 ? float(w0) / float(h0) : 1.0f;
    const int maxX = m_imageWidth - 1;
    const int maxY = m_imageHeight - 1;
    const QPoint d = dragDistance(zoomedPoint(event->position().toPoint()));
    int dx = d.x();
    int dy = d.y();
    const bool corner = m_cropGrab == GrabTopLeft || m_cropGrab == GrabTopRight || m_cropGrab == GrabBottomLeft
        || m_cropGrab == GrabBottomRight;
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if ((modifiers & Qt::AltModifier) && corner) {
        // A square whose side one axis of the movement sets; an edge that would leave the
        // image stops at its border and the other axis follows.
        if (w0 < h0) {
            // The frame is higher than wide, so the horizontal movement leads and the vertical one
            // is derived from it. A frame of 100 x 200 whose top left corner moves by dx = -10
            // gets dy = 90, which makes it 110 x 110.
            switch (m_cropGrab) {
            case GrabTopLeft:
                dy = dx + (h0 - w0);
                // If the top edge would pass the border, the excess is taken from both axes alike,
                // so width and height stay equal. With y1 = 4, dx = -110 and dy = -10 the excess
                // is -6, giving dx = -104 and dy = -4.
                if (y1 + dy < 0) {
                    dx -= y1 + dy;
                    dy = -y1;
                }
                break;
            case GrabTopRight:
                // At this corner a positive dx widens the frame while a negative dy heightens it,
                // hence the opposite sign of dx.
                dy = (h0 - w0) - dx;
                if (y1 + dy < 0) {
                    dx += y1 + dy;
                    dy = -y1;
                }
                break;
            case GrabBottomLeft:
                dy = (w0 - h0) - dx;
                if (y2 + dy > maxY) {
                    // Here k is the number of rows beyond the lower border. The bottom edge goes
                    // back by k and the left edge moves right by k, so both sides shrink by the
                    // same amount.
                    const int k = y2 + dy - maxY;
                    dx += k;
                    dy -= k;
                }
                break;
            default:
                dy = dx - (h0 - w0);
                if (y2 + dy > maxY) {
                    const int k = y2 + dy - maxY;
                    dx -= k;
                    dy -= k;
                }
                break;
            }
        } else {
            // The frame is at least as wide as high, so the vertical movement leads. A frame of
            // 200 x 100 whose top left corner moves by dy = -10 gets dx = 90 and becomes 110 x
            // 110.
            switch (m_cropGrab) {
            case GrabTopLeft:
                dx = dy + (w0 - h0);
                if (x1 + dx < 0) {
                    dy -= x1 + dx;
                    dx = -x1;
                }
                break;
            case GrabTopRight:
                // For the same frame at the top right corner, dy = -10 gives dx = -90: the right
                // edge moves in until the width is 110 as well.
                dx = (h0 - w0) - dy;
                if (x2 + dx > maxX) {
                    const int k = x2 + dx - maxX;
                    dy += k;
                    dx -= k;
                }
                break;
            case GrabBottomLeft:
                dx = (w0 - h0) - dy;
                if (x1 + dx < 0) {
                    dy += x1 + dx;
                    dx = -x1;
                }
                break;
            default:
                // Both movements enlarge the frame when positive at this corner, so they differ by
                // the excess of width over height and by no sign.
                dx = dy - (w0 - h0);
                if (x2 + dx > maxX) {
                    const int k = x2 + dx - maxX;
                    dy -= k;
                    dx -= k;
                }
                break;
            }
        }
    } else if ((modifiers & Qt::ShiftModifier) && corner) {
        // The aspect of the frame at the press stays.
        const bool falling = m_cropGrab == GrabTopLeft || m_cropGrab == GrabBottomRight;
        // At the top left and bottom right corners a proportional resize moves both axes in the
        // same direction; at the other two they run against each other.
        const float sign = falling ? 1.0f : -1.0f;
        // The larger movement leads and the other follows from the aspect. For a frame of 200 x
        // 100 the aspect is 2, so a bottom right move of (40, 5) becomes (40, 20), and a top right
        // move of (40, 5) becomes (40, -20).
        if (std::abs(dx) > std::abs(dy))
            dy = int(sign * float(dx) / a);
        else
            dx = int(sign * float(dy) * a);
        switch (m_cropGrab) {
        // The two limits are applied in turn, and the second can shorten the movement further
        // without undoing the first. With x1 = 30, y1 = 10 and aspect 2, a move of (-40, -20) is
        // cut to (-30, -15) at the left border and then to (-20, -10) at the upper one.
        case GrabTopLeft:
            if (x1 + dx < 0) {
                dx = -x1;
                dy = int(float(-x1) / a);
            }
            if (y1 + dy < 0) {
                dy = -y1;
                dx = int(float(-y1) * a);
            }
            break;
        case GrabBottomRight:
            if (x2 + dx > maxX) {
                dx = maxX - x2;
                dy = int(float(dx) / a);
            }
            if (y2 + dy > maxY) {
                dy = maxY - y2;
                dx = int(float(dy) * a);
            }
            break;
        case GrabBottomLeft:
            if (x1 + dx < 0) {
                dx = -x1;
                // The left edge moves outwards by x1 to reach the border, so the bottom edge moves
                // down, with a positive sign, by x1 divided by the aspect.
                dy = int(float(x1) / a);
            }
            if (y2 + dy > maxY) {
                dy = maxY - y2;
                dx = int(float(-dy) * a);
            }
            break;
        default:
            if (x2 + dx > maxX) {
                dx = maxX - x2;
                dy = int(float(-dx) / a);
            }
            if (y1 + dy < 0) {
                dy = -y1;
                dx = int(float(y1) * a);
            }
            break;
        }
    }

    if (m_cropGrab == GrabInside) {
        // The moved frame may leave the image; only its size is kept.
        const QPoint move = (modifiers & Qt::ShiftModifier) ? constrained(QPoint(dx, dy)) : QPoint(dx, dy);
        // The movement is applied to the frame at the press, so letting go of Shift during the
        // drag brings back the component that was dropped.
        m_cropRect = start.translated(move);
    } else {
        // An edge moves only if the grabbed handle belongs to it. The side handles skip both
        // modifier branches above, so dragging the top handle sideways has no effect.
        int left = x1;
        int top = y1;
        int right = x2;
        int bottom = y2;
        if (m_cropGrab == GrabTopLeft || m_cropGrab == GrabBottomLeft || m_cropGrab == GrabLeft)
            left = std::max(0, x1 + dx);
        if (m_cropGrab == GrabTopLeft || m_cropGrab == GrabTopRight || m_cropGrab == GrabTop)
            top = std::max(0, y1 + dy);
        if (m_cropGrab == GrabTopRight || m_cropGrab == GrabBottomRight || m_cropGrab == GrabRight)
            right = std::min(x2 + dx, maxX);
        if (m_cropGrab == GrabBottomLeft || m_cropGrab == GrabBottomRight || m_cropGrab == GrabBottom)
            bottom = std::min(y2 + dy, maxY);
        const QRect frame(QPoint(left, top), QPoint(right, bottom));
        // A frame that is too small is refused, not adjusted: the last accepted one stays while
        // the pointer goes on. This also catches an edge dragged past the opposite one. The
        // smallest frame that passes is 21 x 21.
        if (frame.width() > minimumCropSide && frame.height() > minimumCropSide)
            m_cropRect = frame;
    }
    update();
    // Sent on each move for a live display; the change that is recorded goes out as
    // signalCropChanged at the release.
    emit signalCropChanging(m_cropRect);
}

// ---- eyedropper ----

namespace bcobjectimagewidget {

// The mean colour of the 3 x 3 window around (x, y) that lies inside the image; invalid
// when no pixel of it does.
QColor windowMean(BcImage &image, int x, int y)
{
    // The colour starts invalid and stays so if the loops below find nothing. In the corner (0, 0)
    // the window shrinks to 2 x 2 pixels; at x = -5 the range runs from 0 to -4 and is empty.
    QColor colour;
    const int left = std::max(x - 1, 0);
    const int right = std::min(x + 1, image.width() - 1);
    const int top = std::max(y - 1, 0);
    const int bottom = std::min(y + 1, image.height() - 1);
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    int count = 0;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const BcRgbaF pixel = image.pixelF(column, row);
            red += pixel.r;
            green += pixel.g;
            blue += pixel.b;
            ++count;
        }
    }
    if (count > 0) {
        // Float pixels can lie outside 0 to 1, while QColor accepts that range alone.
        colour.setRedF(std::clamp(red / float(count), 0.0f, 1.0f));
        colour.setGreenF(std::clamp(green / float(count), 0.0f, 1.0f));
        colour.setBlueF(std::clamp(blue / float(count), 0.0f, 1.0f));
    }
    return colour;
}

} // namespace bcobjectimagewidget

// Samples the same spot twice: in the picture as displayed, by widget coordinates less the
// padding, and in the source image, by image coordinates. The two pictures can differ in size, so
// neither position serves for the other.
void BcObjectImageWidget::sampleColours(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QColor processed =
        m_visibleImage ? windowMean(*m_visibleImage, position.x() - m_leftPad, position.y() - m_topPad) : QColor();
    if (!m_image)
        return;
    const QPoint centre = imagePoint(position);
    const QColor original = windowMean(*m_image, centre.x(), centre.y());
    // The original colour decides whether anything is reported. The processed one may be invalid,
    // for instance when there is no visible image, so receivers have to test it.
    if (original.isValid())
        emit signalColorSampled(original, processed);
}

// ---- point hotspots ----

bool BcObjectImageWidget::pointHotspotPositionAt(const BcObjectElementSPtr &hotspot, int x, int y, int *index) const
{
    if (!hotspot || hotspot->elementType() != BcObjectElement::PointHotspot)
        return false;
    const auto *point = static_cast<const BcObjectElementPointHotspot *>(hotspot.get());
    // The size of a custom picture is in screen pixels and does not grow with the zoom, so half of
    // it is divided by the zoom to get the reach in image pixels. Without a picture the reach is
    // 18 screen pixels, which is 9 image pixels at zoom 2.
    const bool custom = !point->customImagePath.isEmpty();
    const float reachX = custom ? float(point->customImageWidth / 2) / m_zoom : 18.0f / m_zoom;
    const float reachY = custom ? float(point->customImageHeight / 2) / m_zoom : 18.0f / m_zoom;
    for (size_t i = 0; i < point->positions.size(); ++i) {
        const PointHotspotItem &position = *point->positions[i];
        // A hotspot holds positions for several views, and those that do not apply to this one
        // must not be hit.
        if (!point->appliesTo(position, m_column, m_row, m_state))
            continue;
        if (float(std::abs(x - position.x)) <= reachX && float(std::abs(y - position.y)) <= reachY) {
            if (index)
                *index = int(i);
            return true;
        }
    }
    return false;
}

bool BcObjectImageWidget::pressPointHotspot(QMouseEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || event->button() == Qt::RightButton)
        return false;
    const QPoint p = imagePoint(event->position().toPoint());
    // The loop runs over a copy of the list, so it stays valid if making an element active leads
    // to a change of the project's own list.
    const BcObjectElements elements = project->elements;
    for (const BcObjectElementSPtr &element : elements) {
        if (!element || element->elementType() != BcObjectElement::PointHotspot)
            continue;
        auto *hotspot = static_cast<BcObjectElementPointHotspot *>(element.get());
        // Corners are offered on the active hotspot alone, and before the test for moving. They
        // lie on the rim of the area that moves it, so in the other order a press there would
        // start a move.
        if (element == project->activeElement && !hotspot->customImagePath.isEmpty()) {
            const float hw = float(hotspot->customImageWidth / 2) / m_zoom;
            const float hh = float(hotspot->customImageHeight / 2) / m_zoom;
            for (const auto &position : hotspot->positions) {
                if (!hotspot->appliesTo(*position, m_column, m_row, m_state))
                    continue;
                // A picture 40 wide at zoom 2 has its corners 10 image pixels to either side of
                // the position.
                const QPoint corners[4] = {{int(float(position->x) - hw), int(float(position->y) - hh)},
                                           {int(float(position->x) + hw), int(float(position->y) - hh)},
                                           {int(float(position->x) - hw), int(float(position->y) + hh)},
                                           {int(float(position->x) + hw), int(float(position->y) + hh)}};
                for (const QPoint &corner : corners) {
                    if (withinTolerance(p.x(), p.y(), corner.x(), corner.y(), vertexTolerance)) {
                        m_resizingPointHotspot = true;
                        m_pointPressPos = p;
                        m_startHotspotHeight = hotspot->customImageHeight;
                        m_startHotspotWidth = hotspot->customImageWidth;
                        m_startHotspotAspect = hotspot->customImageHeight != 0
                            ? double(hotspot->customImageWidth) / double(hotspot->customImageHeight)
                            : 1.0;
                        // The state before the gesture is saved at the press, because the drag
                        // changes the live element directly.
                        m_pointHotspotBeforeEdit = detachedCopy(*hotspot);
                        return true;
                    }
                }
            }
        }
        int index = -1;
        if (pointHotspotPositionAt(element, p.x(), p.y(), &index)) {
            // The hotspot becomes active before the drag starts, since dragPointHotspot and
            // releasePointHotspot find it through the project's active element.
            project->setActiveObjectElement(element);
            m_movingPointHotspot = true;
            m_pointPressPos = p;
            m_pointHotspotStartPos = QPoint(hotspot->positions[size_t(index)]->x, hotspot->positions[size_t(index)]->y);
            m_pointHotspotBeforeEdit = detachedCopy(*hotspot);
            return true;
        }
    }
    return false;
}

void BcObjectImageWidget::dragPointHotspot(QMouseEvent *event)
{
    BcObjectElementPointHotspot *hotspot = activePointHotspot();
    if (!(event->buttons() & Qt::LeftButton) || !hotspot || hotspot->positions.empty())
        return;
    const QPoint p = imagePoint(event->position().toPoint());
    // Each position that applies to the current view takes part, since one hotspot may have more
    // than one.
    for (const auto &position : hotspot->positions) {
        if (!hotspot->appliesTo(*position, m_column, m_row, m_state))
            continue;
        if (m_movingPointHotspot) {
            // Start position plus the distance from the press, so the hotspot keeps its place
            // relative to the pointer and does not jump to it.
            position->x = p.x() - m_pointPressPos.x() + m_pointHotspotStartPos.x();
            position->y = p.y() - m_pointPressPos.y() + m_pointHotspotStartPos.y();
        } else if (m_resizingPointHotspot) {
            // Only the vertical movement counts; moving up enlarges.
            const double s = double(p.y() - m_pointPressPos.y()) * double(m_zoom);
            const double a = m_startHotspotAspect;
            if (a < 1.0) {
                // The picture is centred on its position, so a corner moved by s changes the
                // height by twice that. A picture of 100 x 200 dragged up by 10 screen pixels
                // becomes 110 x 220. The leading side stops at 1, so it cannot turn negative.
                const double h = std::max(1.0, double(m_startHotspotHeight) - 2.0 * s);
                hotspot->customImageHeight = int(h);
                hotspot->customImageWidth = int(h * a);
            } else {
                const double w = std::max(1.0, double(m_startHotspotWidth) - 2.0 * s / a);
                hotspot->customImageHeight = int(w / a);
                hotspot->customImageWidth = int(w);
            }
        }
    }
    update();
}

void BcObjectImageWidget::releasePointHotspot()
{
    BcObjectElementPointHotspot *hotspot = activePointHotspot();
    const auto *before = static_cast<const BcObjectElementPointHotspot *>(m_pointHotspotBeforeEdit.get());
    const bool moving = m_movingPointHotspot;
    m_movingPointHotspot = false;
    m_resizingPointHotspot = false;
    // This second reference keeps the saved element alive after the member is reset; the raw
    // pointer taken above still points into it.
    const BcObjectElementSPtr copy = m_pointHotspotBeforeEdit;
    m_pointHotspotBeforeEdit.reset();
    // Without a saved state, or with a different number of positions, the two states cannot be
    // compared index by index, so the gesture counts as a click.
    if (!hotspot || !before || before->positions.size() != hotspot->positions.size()) {
        emit signalObjectClicked();
        return;
    }
    // One signal for the whole gesture, however many views the hotspot's positions serve.
    bool changed = false;
    if (moving) {
        for (size_t i = 0; i < hotspot->positions.size(); ++i)
            changed = changed || hotspot->positions[i]->x != before->positions[i]->x
                || hotspot->positions[i]->y != before->positions[i]->y;
    } else {
        // A narrow image is sized by its height, which can change while the width stays.
        changed = hotspot->customImageWidth != before->customImageWidth
            || hotspot->customImageHeight != before->customImageHeight;
    }
    // A press on a hotspot that ends without a change has merely selected it.
    if (!changed) {
        emit signalObjectClicked();
        return;
    }
    const BcObjectProjectSPtr project = m_project.lock();
    // The live element already holds the new state, so the signal passes the saved copy as the old
    // state and the element itself as the new one.
    emit signalModifyObjectElement(moving ? tr("Move Point Hotspot") : tr("Resize Point Hotspot"), copy,
                                   project ? project->activeElement : BcObjectElementSPtr(), ElementPositions);
}

// ---- polygons ----

bool BcObjectImageWidget::polyHotspotPolygonAt(const BcObjectElementSPtr &hotspot, int x, int y, int *item,
                                               int *polygon) const
{
    // Searches the entries for this view, and the polygons in each, in list order, so the first of
    // two overlapping polygons wins. On a miss the output values are left as they were, and either
    // pointer may be null.
    if (!hotspot || hotspot->elementType() != BcObjectElement::PolyHotspot)
        return false;
    const auto *poly = static_cast<const BcObjectElementPolyHotspot *>(hotspot.get());
    for (size_t i = 0; i < poly->entries.size(); ++i) {
        const auto &entry = *poly->entries[i];
        if (!poly->appliesTo(entry, m_column, m_row, m_state))
            continue;
        for (int j = 0; j < entry.polygons.size(); ++j) {
            if (polygonContains(entry.polygons.at(j), x, y)) {
                if (item)
                    *item = int(i);
                if (polygon)
                    *polygon = j;
                return true;
            }
        }
    }
    return false;
}

void BcObjectImageWidget::removeVertex(BcObjectElement *active, QPolygon *polygon, int index)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // The shared pointer keeps the element alive through this method, even after it stops being
    // the active one.
    const BcObjectElementSPtr live = project->activeElement;
    if (active->elementType() == BcObjectElement::MaskPoly) {
        // Three vertices are the least a polygon can have, so removing one of them removes the
        // whole mask.
        if (polygon->size() <= 3) {
            project->setActiveObjectElement(BcObjectElementSPtr());
            // The pointer into the mask is cleared before the delete signal, because the receiver
            // may let go of the element it points into.
            m_editPolygon = nullptr;
            emit signalDeleteObjectElement(tr("Delete Mask Polygon"), live);
        } else {
            const BcObjectElementSPtr copy = detachedCopy(*active);
            polygon->remove(index);
            emit signalModifyObjectElement(tr("Modify Mask Polygon"), copy, live, MaskPolygon);
        }
        return;
    }
    auto *hotspot = static_cast<BcObjectElementPolyHotspot *>(active);
    const BcObjectElementSPtr copy = detachedCopy(*hotspot);
    QString text;
    if (polygon->size() <= 3 && m_editItem) {
        // The index comes from the distance between the pointer and the start of the list. That
        // works because the polygon lies in the storage of this very list, which ownPolygons made
        // its own at the press.
        const int at = int(polygon - m_editItem->polygons.data());
        m_editPolygon = nullptr;
        // Polygon and centre share an index, so both go together. The centre list may be the
        // shorter one, hence the test.
        m_editItem->polygons.removeAt(at);
        if (at < m_editItem->centres.size())
            m_editItem->centres.removeAt(at);
        text = tr("Delete Hotspot Polygon");
    } else {
        polygon->remove(index);
        // A lost vertex moves the centre, and the handle for moving the polygon sits there.
        hotspot->updateCentres(m_editItem);
        text = tr("Modify Hotspot Polygon");
    }
    emit signalModifyObjectElement(text, copy, live, ElementDeletePolygon);
}

// A press is tried in a fixed order: as the next vertex of a drawing, then on the vertices, edges
// and centres of the active element, and last as a selection of another polygon. Each stage that
// takes the press returns.
void BcObjectImageWidget::pressPolygon(QMouseEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const QPoint p = imagePoint(event->position().toPoint());
    const bool right = event->button() == Qt::RightButton;
    // While a polygon is being drawn, a right click or a click near its first vertex closes it,
    // and other clicks add a vertex.
    if (m_drawingPolygon && m_editPolygon) {
        if (right) {
            emit signalDontShowContextMenu();
            finishPolygon();
        } else if (!m_editPolygon->isEmpty()
                   && withinTolerance(p.x(), p.y(), m_editPolygon->first().x(), m_editPolygon->first().y(),
                                      vertexTolerance)) {
            finishPolygon();
        } else {
            m_editPolygon->append(p);
            // A second record of the hotspot's vertices, kept outside the element, lets
            // checkDrawingAfterUndo recognise the drawing after an undo has replaced the polygons.
            if (m_editPolygon == m_newHotspotPolygon)
                m_drawnVertices.append(p);
        }
        update();
        return;
    }
    const int viewerMode = mode();
    // Only where the release records it may a press start reshaping a polygon; elsewhere
    // a press selects (a right click on a vertex still removes it with its own signal).
    const bool reshaping = viewerMode == ViewerMaskPolygons || viewerMode == ViewerPolygonHotspots;
    if (activeElementOnCurrentImage()) {
        BcObjectElement *active = project->activeElement.get();
        QList<QPolygon *> polygons;
        m_editItem = nullptr;
        if (active->elementType() == BcObjectElement::MaskPoly) {
            polygons.append(&static_cast<BcObjectElementMaskPoly *>(active)->polygon);
        } else {
            auto *hotspot = static_cast<BcObjectElementPolyHotspot *>(active);
            // The lists are detached before the loop below collects pointers to their polygons,
            // which the drag and the release go on using.
            ownPolygons(hotspot);
            m_editItem = hotspot->polygonEntryFor(m_column, m_row, m_state);
            if (m_editItem) {
                for (QPolygon &polygon : m_editItem->polygons)
                    polygons.append(&polygon);
            }
        }
        // Saves what the release needs, before anything changes: the polygon as it was, to tell
        // whether it was altered, and a copy of the whole element for undo.
        const auto startReshape = [&](QPolygon *polygon) {
            m_editPolygon = polygon;
            m_polygonAtPress = *polygon;
            if (active->elementType() == BcObjectElement::MaskPoly)
                m_maskBeforeEdit = detachedCopy(*active);
            else
                m_polyHotspotBeforeEdit = detachedCopy(*active);
        };
        // Vertices come before edges, because a vertex lies on two of them: in the other order a
        // press on a vertex would insert a new one beside it.
        for (QPolygon *polygon : std::as_const(polygons)) {
            for (int i = 0; i < polygon->size(); ++i) {
                const QPoint v = polygon->at(i);
                if (!withinToleranceXY(p.x(), p.y(), v.x(), v.y(), vertexTolerance, vertexTolerance))
                    continue;
                m_editPolygon = polygon;
                if (right) {
                    emit signalDontShowContextMenu();
                    m_draggingVertex = false;
                    removeVertex(active, polygon, i);
                    update();
                } else if (reshaping) {
                    startReshape(polygon);
                    m_draggingVertex = true;
                    m_dragVertexIndex = i;
                }
                // The press is used up on any vertex that was hit, even if this mode allows no
                // reshaping, so it does not also select something else.
                return;
            }
        }
        if (reshaping) {
            for (QPolygon *polygon : std::as_const(polygons)) {
                const int n = polygon->size();
                for (int i = 0; i < n; ++i) {
                    const QPoint a = polygon->at(i);
                    // The modulo adds the closing edge: in a polygon of four, the last vertex is
                    // joined to the first.
                    const QPoint b = polygon->at((i + 1) % n);
                    const double dx = b.x() - a.x();
                    const double dy = b.y() - a.y();
                    const double length = dx * dx + dy * dy;
                    // Two equal neighbours form an edge of no length, which would divide by zero
                    // below.
                    if (length <= 0.0)
                        continue;
                    // The position of the pointer's foot along the edge, 0 at a and 1 at b. For a
                    // = (0, 0), b = (10, 0) and p = (4, 2) it is 0.4, the foot is (4, 0) and the
                    // distance 2, which is a hit at zoom 1 but not at zoom 4, where the reach is
                    // 1.25.
                    const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length;
                    if (t <= 0.0 || t >= 1.0)
                        continue;
                    const QPointF foot(int(a.x() + t * dx), int(a.y() + t * dy));
                    if (std::hypot(p.x() - foot.x(), p.y() - foot.y()) >= double(edgeTolerance / m_zoom))
                        continue;
                    // The state is saved before the vertex is inserted, so that undo takes the new
                    // vertex away together with its drag.
                    startReshape(polygon);
                    // The new vertex goes between the two ends of the edge; for the closing edge
                    // that is the end of the list.
                    polygon->insert(i + 1, p);
                    m_draggingVertex = true;
                    m_dragVertexIndex = i + 1;
                    update();
                    return;
                }
            }
            if (m_editItem) {
                for (int i = 0; i < m_editItem->centres.size(); ++i) {
                    const QPoint c = m_editItem->centres.at(i);
                    // The centre handle has the widest reach, 14 screen pixels, and is tested
                    // last, so in a small polygon the vertices and edges remain reachable.
                    if (i >= m_editItem->polygons.size()
                        || !withinTolerance(p.x(), p.y(), c.x(), c.y(), centreTolerance))
                        continue;
                    auto *hotspot = static_cast<BcObjectElementPolyHotspot *>(active);
                    startReshape(&m_editItem->polygons[i]);
                    const auto *copy = static_cast<const BcObjectElementPolyHotspot *>(m_polyHotspotBeforeEdit.get());
                    // The copy has entries of its own, so the matching one is found by index.
                    // dragPolygon reads the start positions from it, and the polygon does not move
                    // without it.
                    const int itemIndex = hotspot->entryIndex(m_editItem);
                    m_editItemBeforeEdit = itemIndex >= 0 ? copy->entries[size_t(itemIndex)].get() : nullptr;
                    m_polygonPressPos = p;
                    m_movingPolygon = m_editItemBeforeEdit != nullptr;
                    return;
                }
            }
        }
    }
    if (viewerMode == ViewerMaskPolygons && event->button() == Qt::LeftButton) {
        m_editPolygon = nullptr;
        BcObjectElementSPtr hit;
        for (const BcObjectElementSPtr &mask : std::as_const(m_masks)) {
            auto *maskPoly = static_cast<BcObjectElementMaskPoly *>(mask.get());
            if (polygonContains(maskPoly->polygon, p.x(), p.y())) {
                hit = mask;
                m_editPolygon = &maskPoly->polygon;
                break;
            }
        }
        // A click beside the masks leaves hit empty, which deselects the active element. The
        // hotspot search further down leaves the selection alone when it finds nothing.
        project->setActiveObjectElement(hit);
    }
    if ((viewerMode == ViewerPolygonHotspots
         || ((viewerMode == ViewerNormal || viewerMode == ViewerPointHotspots) && BcAppSettings::showPolygonHotspots.value()))
        && event->button() == Qt::LeftButton) {
        const BcObjectElements elements = project->elements;
        for (const BcObjectElementSPtr &element : elements) {
            int item = -1;
            int polygon = -1;
            if (!polyHotspotPolygonAt(element, p.x(), p.y(), &item, &polygon))
                continue;
            project->setActiveObjectElement(element);
            auto *hotspot = static_cast<BcObjectElementPolyHotspot *>(element.get());
            // The detach has to precede the pointer taken on the next line, which later presses
            // and drags use.
            ownPolygons(hotspot);
            m_editPolygon = &hotspot->entries[size_t(item)]->polygons[polygon];
            break;
        }
    }
    update();
}

void BcObjectImageWidget::dragPolygon(QMouseEvent *event)
{
    const QPoint p = imagePoint(event->position().toPoint());
    if (m_drawingPolygon) {
        // Between clicks only the end of the open line moves; the polygon itself gets a vertex at
        // the next press.
        m_rubberBandPoint = p;
        update();
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || !m_editPolygon)
        return;
    // The index is tested against the current size, because the polygon may have become shorter
    // since the press.
    if (m_draggingVertex && m_dragVertexIndex < m_editPolygon->size()) {
        (*m_editPolygon)[m_dragVertexIndex] = p;
    } else if (m_movingPolygon && m_editItem && m_editItemBeforeEdit) {
        const int at = int(m_editPolygon - m_editItem->polygons.data());
        if (at < 0 || at >= m_editItemBeforeEdit->polygons.size())
            return;
        // The whole movement is applied to the saved vertices, so a polygon flattened against the
        // border regains its shape when it is dragged back. In an image 100 wide, vertices at 90
        // and 95 moved by 8 end at 98 and 100.
        const QPoint move = p - m_polygonPressPos;
        const QPolygon &start = m_editItemBeforeEdit->polygons.at(at);
        // Each vertex stops at the image edge on its own, so a polygon pushed against it flattens.
        for (int k = 0; k < start.size() && k < m_editPolygon->size(); ++k)
            (*m_editPolygon)[k] = QPoint(std::min(std::max(start.at(k).x() + move.x(), 0), m_imageWidth),
                                         std::min(std::max(start.at(k).y() + move.y(), 0), m_imageHeight));
        if (BcObjectElementPolyHotspot *hotspot = activePolyHotspot())
            hotspot->updateCentres(m_editItem);
    }
    update();
}

void BcObjectImageWidget::releasePolygon()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!m_draggingVertex && !m_movingPolygon) {
        emit signalObjectClicked();
        return;
    }
    // The flags are cleared before the checks below can return, so the gesture ends even if
    // nothing is recorded.
    m_draggingVertex = false;
    m_movingPolygon = false;
    if (!project || !m_editPolygon || !project->activeElement)
        return;
    // A press and release that left the polygon as it was records nothing.
    if (*m_editPolygon == m_polygonAtPress)
        return;
    const BcObjectElementSPtr live = project->activeElement;
    if (live->elementType() == BcObjectElement::MaskPoly && m_maskBeforeEdit) {
        emit signalModifyObjectElement(tr("Modify Mask Polygon"), m_maskBeforeEdit, live, MaskPolygon);
    } else if (live->elementType() == BcObjectElement::PolyHotspot && m_polyHotspotBeforeEdit) {
        // A vertex drag does not update the centres while it runs, so they are brought up to date
        // here, before the element is recorded.
        static_cast<BcObjectElementPolyHotspot *>(live.get())->updateCentres(m_editItem);
        emit signalModifyObjectElement(tr("Modify Polygon Hotspot"), m_polyHotspotBeforeEdit, live, ElementPolygons);
    }
}

// Ends a drawing in one of two ways: with more than two vertices it becomes an undoable edit, with
// fewer every trace of it is removed. A mask is a new element, a hotspot polygon a change to an
// existing one.
void BcObjectImageWidget::finishPolygon()
{
    m_drawingPolygon = false;
    const BcObjectProjectSPtr project = m_project.lock();
    // Without a target polygon or a project nothing can be kept, and the references to the drawing
    // are dropped so that a later one starts afresh.
    if (!m_editPolygon || !project) {
        m_newMask.reset();
        m_newHotspotPolygon = nullptr;
        m_drawnHotspot.reset();
        return;
    }
    if (m_newMask) {
        const BcObjectElementSPtr mask = m_newMask;
        // The member is cleared before the signals, so a handler that ends up here again does not
        // create the mask twice.
        m_newMask.reset();
        if (static_cast<BcObjectElementMaskPoly *>(mask.get())->polygon.size() > 2) {
            emit signalCreateObjectElement(tr("Create Mask Polygon"), mask);
            project->setActiveObjectElement(mask);
        } else {
            // The unfinished mask was known to the canvas's own list alone, so removing it there
            // is enough.
            m_masks.removeAll(mask);
            m_editPolygon = nullptr;
        }
    } else if (m_newHotspotPolygon) {
        QPolygon *drawn = m_newHotspotPolygon;
        m_newHotspotPolygon = nullptr;
        // The owner is taken from the member and not from the active element, which may have
        // changed since the drawing began.
        const BcObjectElementSPtr owner = std::move(m_drawnHotspot);
        m_drawnHotspot.reset();
        auto *hotspot = owner && owner->elementType() == BcObjectElement::PolyHotspot
            ? static_cast<BcObjectElementPolyHotspot *>(owner.get())
            : nullptr;
        BcObjectElementPolyHotspot::PolyHotspotItem *item =
            hotspot ? hotspot->polygonEntryFor(m_column, m_row, m_state) : nullptr;
        if (!hotspot || !item)
            return;
        // The saved copy dates from the double-click, before the polygon or a new entry was added,
        // so one undo removes the whole drawing.
        if (drawn->size() > 2) {
            hotspot->updateCentres(item);
            emit signalModifyObjectElement(tr("Create Hotspot Polygon"), m_polyHotspotBeforeEdit, owner,
                                           ElementAddPolygon);
        } else {
            // The pointer is cleared before removeLast destroys the polygon it refers to. An entry
            // left empty goes too, since no undo step would clean it up.
            m_editPolygon = nullptr;
            if (!item->polygons.isEmpty())
                item->polygons.removeLast();
            if (item->polygons.isEmpty())
                hotspot->removeItem(item);
        }
    }
    update();
}

void BcObjectImageWidget::checkDrawingAfterUndo()
{
    // A mask being drawn is not affected: it is not yet part of the project, so an undo there does
    // not replace its polygon.
    if (!m_drawingPolygon || !m_newHotspotPolygon)
        return;
    // The pointers into the hotspot are not touched: an undo of the hotspot's own edit
    // has replaced its polygons, and only a last polygon that holds the drawn vertices
    // is the drawing.
    auto *hotspot = m_drawnHotspot && m_drawnHotspot->elementType() == BcObjectElement::PolyHotspot
        ? static_cast<BcObjectElementPolyHotspot *>(m_drawnHotspot.get())
        : nullptr;
    BcObjectElementPolyHotspot::PolyHotspotItem *item =
        hotspot ? hotspot->polygonEntryFor(m_column, m_row, m_state) : nullptr;
    if (item && !item->polygons.isEmpty() && item->polygons.constLast() == m_drawnVertices) {
        // The drawing has survived, perhaps in new storage, so the pointers are taken again from
        // the entry before another click writes through them.
        m_editItem = item;
        m_editPolygon = &item->polygons.last();
        m_newHotspotPolygon = m_editPolygon;
        return;
    }
    // The drawing was undone. It is dropped without finishPolygon, which would alter the hotspot
    // or send an edit for a polygon that is no longer there.
    m_drawingPolygon = false;
    m_editPolygon = nullptr;
    m_newHotspotPolygon = nullptr;
    m_editItem = nullptr;
    m_drawnHotspot.reset();
    update();
}

void BcObjectImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || m_eyedropperMode)
        return;
    showSwitchedOffHint(true);
    const int viewerMode = mode();
    if (viewerMode == ViewerPointHotspots || viewerMode == ViewerPolygonHotspots) {
        doubleClickHotspot(event);
    } else if (viewerMode == ViewerMaskPolygons) {
        // When a drawing is closed by double-click, the first press of that double-click has
        // already gone through pressPolygon and added its vertex.
        if (m_drawingPolygon) {
            finishPolygon();
        } else {
            const QPoint p = imagePoint(event->position().toPoint());
            auto mask = std::make_shared<BcObjectElementMaskPoly>();
            mask->id = QUuid::createUuid().toString(QUuid::WithBraces);
            mask->column = m_column;
            mask->row = m_row;
            mask->state = m_state;
            mask->polygon.append(p);
            m_rubberBandPoint = p;
            // The mask enters the canvas's list at once, while the project learns of it in
            // finishPolygon. m_newMask marks it as not yet created.
            m_masks.append(mask);
            m_newMask = mask;
            m_editPolygon = &mask->polygon;
            m_drawingPolygon = true;
        }
    }
    update();
}

// Acts on the active hotspot: a point hotspot is placed on this view, or deselected if it is
// already here, and a polygon hotspot gets a new polygon. Without an active hotspot the user is
// told to pick one.
void BcObjectImageWidget::doubleClickHotspot(QMouseEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    const QPoint p = imagePoint(event->position().toPoint());
    const BcObjectElementSPtr active = project->activeElement;
    if (BcObjectElementPointHotspot *hotspot = activePointHotspot()) {
        bool placed = false;
        for (const auto &position : hotspot->positions)
            placed = placed || hotspot->appliesTo(*position, m_column, m_row, m_state);
        if (placed) {
            project->setActiveObjectElement(BcObjectElementSPtr());
        } else {
            // The copy is taken before the position is added, so that undo takes the position away
            // again.
            const BcObjectElementSPtr copy = detachedCopy(*hotspot);
            hotspot->addPosition(m_column, m_row, m_state, p.x(), p.y());
            emit signalModifyObjectElement(tr("Place Point Hotspot"), copy, active, ElementPositions);
        }
    } else if (BcObjectElementPolyHotspot *hotspot = activePolyHotspot()) {
        if (m_drawingPolygon) {
            finishPolygon();
        } else {
            ownPolygons(hotspot);
            // The copy is taken before an entry is added, so that undo leaves no empty one behind.
            m_polyHotspotBeforeEdit = detachedCopy(*hotspot);
            BcObjectElementPolyHotspot::PolyHotspotItem *item = hotspot->polygonEntryFor(m_column, m_row, m_state);
            // A view without polygons has no entry yet. If the drawing is given up, finishPolygon
            // removes the entry again.
            if (!item)
                item = hotspot->addPolygonEntry(m_column, m_row, m_state, {});
            item->polygons.append(QPolygon({p}));
            m_editItem = item;
            // The pointer is taken after the append, because growing the list may move its
            // polygons.
            m_editPolygon = &item->polygons.last();
            m_newHotspotPolygon = m_editPolygon;
            // The owner is held by shared pointer, so it outlives a change of the active element
            // while the drawing is open.
            m_drawnHotspot = active;
            m_drawnVertices = QPolygon({p});
            m_rubberBandPoint = p;
            m_drawingPolygon = true;
        }
    } else {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("You have to pick a hotspot from the hotspots list first, or create one there!"),
                          QMessageBox::Ok, this);
    }
    update();
}
