// Keyboard editing on the image canvas: deleting the active element's geometry on the
// current image, ending a polygon being drawn, stepping the crop frame, the individual
// offset or a dewobble axis, and the copy and paste keys of the polygon clipboard. Steps
// go out as mergeable edits, so that a run of key presses is one undo step.
#include "viewer/bcobjectimagewidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "viewer/bcobjectimageviewer.h"

#include <QKeyEvent>

namespace bcobjectimagewidgetkeys {

const TscConfigObjectTransform *transformNode(const BcObjectProject &project)
{
    const TscConfigObject *config = project.configuration();
    return config && config->imageprocessing ? config->imageprocessing->transform : nullptr;
}

} // namespace bcobjectimagewidgetkeys

void BcObjectImageWidget::nudge(int dx, int dy)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const TscConfigObjectTransform *transform = bcobjectimagewidgetkeys::transformNode(*project);
    switch (mode()) {
    case ViewerCrop:
        emit signalCropChanged(m_cropRect.x() + dx, m_cropRect.y() + dy, m_cropRect.width(), m_cropRect.height(),
                               CropKeyboard);
        return;
    case ViewerIndividualOffsets: {
        const TscConfigObjectTransformIndividual *node =
            transform ? transform->individualTransform(m_row, m_column, m_state) : nullptr;
        const QPoint offset = node ? QPoint(node->offX(), node->offY()) : QPoint();
        emit signalModifyIndividualTransform(tr("Modify Individual Offset"), offset.x() + dx, offset.y() + dy,
                                             m_column, m_row, m_state, true);
        return;
    }
    case ViewerDewobble: {
        const int axis = dewobbleType();
        if (axis == DewobbleMajorAxis || axis == DewobbleMinorAxis) {
            const TscConfigObjectTransformDewobble *node =
                transform ? transform->dewobbleTransform(m_row, m_state) : nullptr;
            QPoint major = node ? QPoint(node->majorOffX(), node->majorOffY()) : QPoint();
            QPoint minor = node ? QPoint(node->minorOffX(), node->minorOffY()) : QPoint();
            const QPoint rowOffset = node ? QPoint(node->rowOffX(), node->rowOffY()) : QPoint();
            (axis == DewobbleMajorAxis ? major : minor) += QPoint(dx, dy);
            emit signalModifyDewobbleTransform(axis == DewobbleMajorAxis ? tr("Modify Dewobble Major Axis")
                                                                         : tr("Modify Dewobble Minor Axis"),
                                               m_anchorImage, major.x(), major.y(), minor.x(), minor.y(),
                                               rowOffset.x(), rowOffset.y(), m_row, m_state, true);
            emit signalDewobbleChanged();
        } else if (axis == DewobbleRowOffset) {
            // The row offset is set by dragging only; a step just reports the mode.
            emit signalDewobbleChanged();
        }
        return;
    }
    default: return;
    }
}

void BcObjectImageWidget::keyPressEvent(QKeyEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier))
        setCursor(Qt::OpenHandCursor);
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;

    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_drawingPolygon)
            finishPolygon();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: deleteOnCurrentImage(); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QPoint d;
        switch (event->key()) {
        case Qt::Key_Left: d = QPoint(-step, 0); break;
        case Qt::Key_Right: d = QPoint(step, 0); break;
        case Qt::Key_Up: d = QPoint(0, -step); break;
        default: d = QPoint(0, step); break;
        }
        const int viewerMode = mode();
        const int axis = dewobbleType();
        if (viewerMode == ViewerCrop || viewerMode == ViewerIndividualOffsets
            || (viewerMode == ViewerDewobble && axis != DewobbleNone)) {
            if (viewerMode == ViewerDewobble && axis == DewobbleMajorAxis)
                m_majorOffset += d;
            else if (viewerMode == ViewerDewobble && axis == DewobbleMinorAxis)
                m_minorOffset += d;
            nudge(d.x(), d.y());
        } else {
            event->ignore();
        }
        update();
        break;
    }
    default: event->ignore(); break;
    }

    if (event->matches(QKeySequence::Copy)) {
        if (activeElementOnCurrentImage())
            emit signalCopyPolygons();
    } else if (event->matches(QKeySequence::Paste)) {
        const BcObjectElementSPtr active = project->activeElement;
        if (clipboardHoldsPolygons()
            && ((active && active->elementType() == BcObjectElement::PolyHotspot) || mode() == ViewerMaskPolygons))
            emit signalPastePolygons();
    }
}

void BcObjectImageWidget::deleteOnCurrentImage()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // The hotspot polygon being drawn lies in the polygons removed below: the drawing
    // ends first, so that it neither outlives its polygon nor comes back with an undo.
    if (m_drawingPolygon && m_newHotspotPolygon)
        finishPolygon();
    // Held here: the edit signals may drop the project's own reference.
    const BcObjectElementSPtr live = project->activeElement;
    if (!live)
        return;
    if (activeElementOnCurrentImage()) {
        if (live->elementType() == BcObjectElement::MaskPoly) {
            m_editPolygon = nullptr;
            emit signalDeleteObjectElement(tr("Delete Mask Polygon"), live);
            project->setActiveObjectElement(BcObjectElementSPtr());
        } else if (live->elementType() == BcObjectElement::PolyHotspot) {
            auto *hotspot = static_cast<BcObjectElementPolyHotspot *>(live.get());
            // Only the entry stored for exactly this cell; polygons shown here through a
            // reuse flag belong to another image.
            if (BcObjectElementPolyHotspot::PolyHotspotItem *entry =
                    hotspot->polygonEntryAt(m_column, m_row, m_state)) {
                const BcObjectElementSPtr copy = copyPolyHotspot(*hotspot);
                if (m_editItem == entry) {
                    m_editItem = nullptr;
                    m_editPolygon = nullptr;
                }
                hotspot->removeItem(entry);
                emit signalModifyObjectElement(tr("Delete Hotspot Polygon"), copy, live, ElementDeletePolygon);
            }
        }
    }
    // Whatever the tool, a point hotspot loses its position on this image.
    if (live->elementType() == BcObjectElement::PointHotspot) {
        auto *hotspot = static_cast<BcObjectElementPointHotspot *>(live.get());
        const int index = hotspot->positionIndexAt(m_column, m_row, m_state);
        if (index >= 0) {
            const BcObjectElementSPtr copy = copyPointHotspot(*hotspot);
            hotspot->positions.erase(hotspot->positions.begin() + index);
            emit signalModifyObjectElement(tr("Remove Point Hotspot"), copy, live, ElementPositions);
        }
    }
    update();
}
