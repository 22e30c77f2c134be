// The canvas's mouse and keyboard: hit tests, selecting, moving, resizing with the current
// element's handles, snapping, drawing new elements, entering containers, nudging,
// deleting and panning.
#include "skineditor/skineditor2.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementresizable.h"
#include "skin/skinelementtext.h"
#include "skineditor/model/bcskincontroller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The tools whose press starts a rectangle; the others create their element at the
// release point and let the controller size it.
bool canvasToolDrawsRectangle(SkinEditor2::ElementTool tool)
{
    // Select falls under the default too, its rectangle being the rubber band. A tool added later
    // draws a rectangle unless it is listed here.
    switch (tool) {
    case SkinEditor2::Image:
    case SkinEditor2::Button:
    case SkinEditor2::NodeImage:
    case SkinEditor2::Svg:
    case SkinEditor2::HotspotTemplate:
    case SkinEditor2::Marker:
    case SkinEditor2::Lottie:
        return false;
    default:
        return true;
    }
}

// The tools whose rectangle also selects: the new element takes in what it encloses.
bool canvasToolSelectsWhileDrawing(SkinEditor2::ElementTool tool)
{
    // drawRectangleTo() asks this at every mouse move, so the selection follows the rectangle
    // while it grows; the other tools leave the selection alone.
    return tool == SkinEditor2::Select || tool == SkinEditor2::Container || tool == SkinEditor2::ScrollArea
           || tool == SkinEditor2::Timer || tool == SkinEditor2::Cloner;
}

// The size of an element made by a click, or by a rectangle too small to mean a size.
QSize canvasToolClickSize(SkinEditor2::ElementTool tool)
{
    // Sizes are in skin pixels, so a click makes the same element at every zoom.
    switch (tool) {
    case SkinEditor2::Seekbar:
        return {250, 15};
    case SkinEditor2::Video:
        return {160, 90};
    default:
        return {100, 20};
    }
}

// A container laid over the safe area follows the screen, never the mouse.
bool canvasIsSafeAreaContainer(const SkinElement &element)
{
    // The type id is tested besides the cast: an object of a derived class passes the cast, but
    // counts only if it also reports the container's type id.
    const auto *container = dynamic_cast<const SkinElementContainer *>(&element);
    return element.typeId() == SkinTypeContainer && container && container->useSafeArea;
}

// An element is locked by its own flag or by that of an ancestor. The pointer must not be null.
bool canvasIsLocked(const SkinElementSPtr &element)
{
    return element->guiLock || SkinModel2::hasLockedAncestor(element);
}

// The depth in the tree: 0 for an element without a parent, 1 for its children.
// applyResizeDeltas() sorts by it.
int canvasAncestorCount(const SkinElementSPtr &element)
{
    int count = 0;
    for (SkinElementSPtr p = element->parent(); p; p = p->parent())
        ++count;
    return count;
}

// The selected elements that move by themselves: the others move with a selected ancestor.
QList<SkinElementSPtr> canvasTopSelected(const SkinModel2 &model)
{
    // If a container and its child are both selected, only the container is listed. Moving both by
    // 10 would shift the child by 20, once with its parent and once by itself.
    QList<SkinElementSPtr> result;
    for (const SkinElementSPtr &e : model.selectedElements) {
        if (!model.hasSelectedAncestor(e))
            result.append(e);
    }
    return result;
}

} // namespace

void SkinEditor2::toSkinPosition(QPoint position, int &x, int &y) const
{
    // The offset is in skin pixels, so the zoom is divided out first. At zoom 2 with an offset of
    // 40, widget x 100 becomes 50 and then skin x 10.
    const QPoint offset = canvasOffset();
    x = int(position.x() / m_zoom) - offset.x();
    y = int(position.y() / m_zoom) - offset.y();
}

// Searches from the current root down and turns a hit on that root into null, so callers can read
// null as empty ground.
SkinElementSPtr SkinEditor2::elementAt(int x, int y, bool passPermeable) const
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return nullptr;
    const SkinElementSPtr root = model->currentRoot();
    if (!root)
        return nullptr;
    const SkinElementSPtr entered = model->containerEntered ? model->enteredContainer() : nullptr;
    const SkinElementSPtr hit = root->elementAt(x, y, passPermeable, entered);
    return hit == root ? nullptr : hit;
}

QPoint SkinEditor2::snapToGrid(QPoint point, bool ctrl) const
{
    const SkinModel2SPtr model = m_model.lock();
    const int g = model ? model->grid : 0;
    // Equal flags mean no snapping: the switch is off and Ctrl is up, or the switch is on and Ctrl
    // inverts it. The test for a grid of 0 also keeps the remainder below from dividing by zero.
    if (g <= 0 || snapToGridOn == ctrl)
        return point;
    // The remainder of a negative value is negative: those are cut toward zero.
    const auto round = [g](int v) {
        // With a grid of 10, 15 leaves 5, which is not above 5, and gives 10, while 16 gives 20.
        // For -7 the remainder is -7, so the result is 0.
        const int r = v % g;
        return v - r + (r > g / 2 ? g : 0);
    };
    return {round(point.x()), round(point.y())};
}

QPoint SkinEditor2::snapToElements(QPoint point, bool ctrl)
{
    // Cleared before the early returns, so that guides of the last step vanish when snapping is
    // switched off or Ctrl is pressed during a drag.
    snapGuides.clear();
    const SkinModel2SPtr model = m_model.lock();
    if (!model || snapToElementsOn == ctrl)
        return point;
    QPoint result = point;
    // Distances are measured from the point as given, never from the partly snapped result, so one
    // snap cannot pull the point into the reach of another line.
    const float px = float(point.x());
    const float py = float(point.y());
    const SkinElementSPtr entered = model->containerEntered ? model->enteredContainer() : nullptr;
    // What moves with the selection is no target: the walk passes over a selected
    // element's subtree, and over everything inside a selected container entered.
    if (entered && (model->selectedElements.contains(entered) || model->hasSelectedAncestor(entered)))
        return result;
    // Inside a container only its content offers lines. Otherwise the walk starts at the skin's
    // root, which is passed over as a target while its children are visited.
    const QList<SkinElementSPtr> starts = entered ? entered->children : QList<SkinElementSPtr>{model->rootElement};
    skinBreadthFirst(starts, [&](const SkinElementSPtr &e) {
        if (model->selectedElements.contains(e))
            return SkinWalk::SkipChildren;
        if (e == model->rootElement)
            return SkinWalk::Continue;
        const float ax = e->absoluteX();
        const float ay = e->absoluteY();
        const float w = e->width();
        const float h = e->height();
        // The index is the guide number stored in snapGuides, so the order must stay: the first
        // three are x positions, the last three y positions.
        const float lines[6] = {ax, ax + w * 0.5f, ax + w, ay, ay + h * 0.5f, ay + h};
        for (int kind = 0; kind < 6; ++kind) {
            const bool vertical = kind < 3;
            const float distance = std::fabs(lines[kind] - (vertical ? px : py));
            if (distance >= 20)
                continue;
            // Inserting replaces the element's earlier entry, so an element shows one guide, that
            // of the last line found within 20.
            snapGuides.insert(e, kind);
            if (distance < 10) {
                // The last line within 10 wins, not the nearest: for x = 100, a line at 99 gives
                // way to one at 108 on an element visited later.
                if (vertical)
                    result.setX(int(lines[kind]));
                else
                    result.setY(int(lines[kind]));
            }
        }
        return SkinWalk::Continue;
    });
    // The skin's centre comes last, so it wins over element lines.
    if (!entered) {
        const int cx = model->width / 2;
        const int cy = model->height / 2;
        if (std::abs(point.x() - cx) < 20) {
            // Raised here and lowered elsewhere: mouseMoveEvent() clears both centre flags before
            // each step, and the release clears them at the end.
            centreGuideVertical = true;
            if (std::abs(point.x() - cx) < 10)
                result.setX(cx);
        }
        if (std::abs(point.y() - cy) < 20) {
            centreGuideHorizontal = true;
            if (std::abs(point.y() - cy) < 10)
                result.setY(cy);
        }
    }
    return result;
}

QPoint SkinEditor2::snapPoint(QPoint point, bool ctrl)
{
    // One snapped coordinate is enough to skip the grid for both. If (103, 57) meets a line at x =
    // 100, the result is (100, 57) and y is not rounded.
    const QPoint snapped = snapToElements(point, ctrl);
    return snapped == point ? snapToGrid(point, ctrl) : snapped;
}

void SkinEditor2::makeElementCurrent(const SkinElementSPtr &element)
{
    const SkinModel2SPtr model = m_model.lock();
    if (model && model->currentElement() != element)
        model->setCurrentElement(element);
}

SkinEditor2::ElementPlace SkinEditor2::placeOf(const SkinElement &element)
{
    ElementPlace place;
    place.xValue = element.m_xValue;
    place.yValue = element.m_yValue;
    // An element that is not resizable keeps the zeros in width and height. restorePlace() makes
    // the same cast, so those zeros are not written anywhere.
    if (const auto *resizable = dynamic_cast<const SkinElementResizable *>(&element)) {
        place.width = resizable->m_width;
        place.height = resizable->m_height;
    }
    return place;
}

// Writes the stored values themselves instead of working back from absolute positions. The result
// does not depend on the parent, so elements can be restored in any order.
void SkinEditor2::restorePlace(SkinElement &element, const ElementPlace &place)
{
    element.m_xValue = place.xValue;
    element.m_yValue = place.yValue;
    if (auto *resizable = dynamic_cast<SkinElementResizable *>(&element)) {
        resizable->m_width = place.width;
        resizable->m_height = place.height;
    }
}

void SkinEditor2::restoreLiveEdit()
{
    for (auto it = m_startPlaces.cbegin(); it != m_startPlaces.cend(); ++it)
        restorePlace(*it.key(), it.value());
    // Emptying the map ends the edit: another call does nothing, and moveLive() takes new start
    // places at its next first step.
    m_startPlaces.clear();
}

bool SkinEditor2::handleAt(const SkinElement &element, int x, int y, ResizeHandle *handle)
{
    const float left = element.absoluteX();
    const float top = element.absoluteY();
    // The box includes the borders, which width() and height() leave out.
    const float right = left + element.width() + float(element.borderHorizontal());
    const float bottom = top + element.height() + float(element.borderVertical());
    const float fx = float(x);
    const float fy = float(y);
    const bool insideX = left < fx && fx < right;
    const bool insideY = top < fy && fy < bottom;
    // A point strictly inside belongs to the element's body, so a press there can start a move. A
    // point exactly on an edge is not inside and can take a handle.
    if (insideX && insideY)
        return false;
    const auto near = [](float a, float b) { return std::fabs(a - b) < 10.0f; };
    const bool nearLeft = near(fx, left);
    const bool nearRight = near(fx, right);
    const bool nearTop = near(fy, top);
    const bool nearBottom = near(fy, bottom);
    // The first match wins, so corners come before edges. For a box starting at (100, 100), the
    // point (95, 105) fits both TopLeft and Left and takes TopLeft. On a very narrow box, where
    // both sides are near, the left corner is taken.
    const QPair<bool, ResizeHandle> candidates[] = {
        {nearLeft && nearTop, TopLeft},     {nearRight && nearTop, TopRight}, {nearLeft && nearBottom, BottomLeft},
        {nearRight && nearBottom, BottomRight}, {nearLeft && insideY, Left},  {nearRight && insideY, Right},
        {nearTop && insideX, Top},          {nearBottom && insideX, Bottom}};
    for (const auto &[matches, which] : candidates) {
        if (matches) {
            *handle = which;
            return true;
        }
    }
    return false;
}

bool SkinEditor2::clippedByScrollArea(const SkinElementSPtr &element, int x, int y) const
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr entered = model && model->containerEntered ? model->enteredContainer() : nullptr;
    // The walk ends below the entered container, so a scroll area the user has entered does not
    // clip its own content here. Without one it runs up to the top of the tree.
    for (SkinElementSPtr a = element->parent(); a && a != entered; a = a->parent()) {
        if (a->typeId() == SkinTypeScrollarea && !a->rect().contains(x, y))
            return true;
    }
    return false;
}

SkinElementSPtr SkinEditor2::handleElement() const
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    // Null stands for "no handles", which lets the press and the hover cursor share one test.
    if (!current || !dynamic_cast<SkinElementResizable *>(current.get()) || canvasIsLocked(current))
        return nullptr;
    return current;
}

void SkinEditor2::mousePressEvent(QMouseEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // Panning is decided before all else, so a press with the key held changes neither the
    // selection nor the recorded press point.
    if (m_panKeyHeld) {
        m_panning = true;
        m_lastGlobalPosition = event->globalPosition().toPoint();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    // The fixed reference of the whole gesture: moves, resizes and the release all measure their
    // distance from this point, not from the previous event.
    toSkinPosition(event->position().toPoint(), m_pressX, m_pressY);
    drawnRect = QRect();
    m_pressedElement = nullptr;
    if (event->button() == Qt::RightButton)
        return;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (canvasToolDrawsRectangle(m_tool)) {
        // The size starts at zero, so a Select release without any mouse move is seen as a click.
        // For a drawing tool this corner is where a click puts the new element.
        drawnRect = QRect(snapToGrid(QPoint(m_pressX, m_pressY), false), QSize(0, 0));
        drawnRectVisible = true;
    }
    if (m_tool != Select)
        return;

    // Zero deltas make a press and release on a handle without a drag commit nothing.
    m_resizeDx = m_resizeDy = m_resizeDw = m_resizeDh = 0;
    // A live edit whose release never came is undone rather than left in the skin.
    restoreLiveEdit();
    m_moving = false;
    m_resizing = false;
    if (const SkinElementSPtr current = handleElement()) {
        // handleAt() may set m_handle even when a later condition fails, so the handle has a
        // meaning only while m_resizing is true.
        m_resizing = handleAt(*current, m_pressX, m_pressY, &m_handle)
                     && !clippedByScrollArea(current, m_pressX, m_pressY) && !canvasIsSafeAreaContainer(*current);
    }
    if (m_resizing) {
        // Takes back the rubber band that the press started a few lines above.
        drawnRectVisible = false;
        m_resizeStartRects.clear();
        // Every selected element is recorded, because the resize applies to all of them. The
        // rectangles hold whole pixels for the arithmetic, while the places keep the exact values
        // for the restore.
        for (const SkinElementSPtr &e : std::as_const(model->selectedElements)) {
            m_resizeStartRects.insert(
                e, QRectF(QRect(int(e->absoluteX()), int(e->absoluteY()), int(e->width()), int(e->height()))));
            m_startPlaces.insert(e, placeOf(*e));
        }
        return;
    }

    // A permeable current element is grabbed where it lies, not passed through.
    const SkinElementSPtr current = model->currentElement();
    const SkinElementSPtr entered = model->containerEntered ? model->enteredContainer() : nullptr;
    // While a permeable current element lies under the cursor, the hit test treats permeable
    // elements like any other; otherwise it looks through them.
    const bool passPermeable = !(current && current->permeable && current->hitTest(m_pressX, m_pressY, false, entered));
    const SkinElementSPtr hit = elementAt(m_pressX, m_pressY, passPermeable);
    // No move starts in these cases, but the rubber band stays on: a drag from a locked element
    // selects, and a Ctrl click is settled in releaseClick().
    if (!hit || canvasIsLocked(hit) || canvasIsSafeAreaContainer(*hit) || ctrl)
        return;
    m_moving = true;
    drawnRectVisible = false;
    // Pressing an element that is selected, or lies in a selected container, keeps the selection,
    // so that several elements can be dragged together. Any other hit replaces the selection
    // before the drag begins.
    if (!model->selectedElements.contains(hit) && !model->hasSelectedAncestor(hit)) {
        model->selectedElements.clear();
        makeElementCurrent(hit);
        model->addToSelection(hit);
        m_pressedElement = hit;
    }
}

void SkinEditor2::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_model.lock())
        return;
    if (m_panning) {
        // Global positions are used because the canvas itself shifts under the cursor while it
        // scrolls. Dragging 5 pixels to the right asks for a move of -5.
        const QPoint global = event->globalPosition().toPoint();
        emit signalRequestMoveCanvas(m_lastGlobalPosition.x() - global.x(), m_lastGlobalPosition.y() - global.y());
        m_lastGlobalPosition = global;
        return;
    }
    // Lowered before every step, as snapToElements() raises these flags but does not clear them.
    centreGuideHorizontal = false;
    centreGuideVertical = false;
    int x = 0;
    int y = 0;
    toSkinPosition(event->position().toPoint(), x, y);
    if (drawnRectVisible)
        drawRectangleTo(x, y, event->modifiers().testFlag(Qt::ControlModifier));
    else if (m_moving)
        moveLive(x, y, event->modifiers());
    else if (m_resizing)
        resizeLive(x, y, event->modifiers());
    else
        updateHoverCursor(x, y);
}

void SkinEditor2::drawRectangleTo(int x, int y, bool ctrl)
{
    // Taking the smaller and the larger coordinates lets the user drag in any direction: a press
    // at (50, 80) and a cursor at (20, 100) give the corners (20, 80) and (50, 100).
    const QPoint topLeft = snapToGrid(QPoint(std::min(m_pressX, x), std::min(m_pressY, y)), ctrl);
    const QPoint bottomRight = snapToGrid(QPoint(std::max(m_pressX, x), std::max(m_pressY, y)), ctrl);
    drawnRect = QRect(topLeft, bottomRight);
    if (canvasToolSelectsWhileDrawing(m_tool))
        selectByRubberBand(ctrl);
    update();
}

void SkinEditor2::selectByRubberBand(bool ctrl)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // Without Ctrl the selection is built anew at each mouse move, so elements the band has left
    // drop out again. With Ctrl the band only adds.
    if (!ctrl)
        model->selectedElements.clear();
    const SkinElementSPtr entered = model->containerEntered ? model->enteredContainer() : nullptr;
    const QList<SkinElementSPtr> starts = entered ? entered->children : QList<SkinElementSPtr>{model->rootElement};
    skinBreadthFirst(starts, [&](const SkinElementSPtr &e) {
        // Selected elements are passed over so that a Ctrl band does not list them twice.
        if (e == model->rootElement || model->selectedElements.contains(e) || !e->guiVisible
            || !SkinModel2::allAncestorsShown(e) || canvasIsLocked(e))
            return;
        // The content of a scroll area is chosen only inside it.
        const SkinElementSPtr parent = e->parent();
        if (parent && parent->typeId() == SkinTypeScrollarea && parent != entered)
            return;
        if (!e->intersects(drawnRect))
            return;
        // The first element the band takes becomes current unless the current one stays.
        const SkinElementSPtr current = model->currentElement();
        if (!current || !model->selectedElements.contains(current))
            makeElementCurrent(e);
        // Appended to the list directly, so that the walk ends in one notification for the whole
        // band instead of one per element.
        model->selectedElements.append(e);
    });
    // Most mouse moves change the rectangle but not what it takes; comparing with the last list
    // spares the listeners those.
    if (model->selectedElements != m_selectionSnapshot)
        model->notifyChanged();
    m_selectionSnapshot = model->selectedElements;
    const SkinElementSPtr current = model->currentElement();
    // The current element must be part of the selection, so it is given up once the band no longer
    // holds it.
    if (current && !model->selectedElements.contains(current))
        model->setCurrentElement(nullptr);
}

void SkinEditor2::moveLive(int x, int y, Qt::KeyboardModifiers modifiers)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current)
        return;
    // Every step starts again from where the elements stood at the press.
    const QList<SkinElementSPtr> movers = canvasTopSelected(*model);
    for (const SkinElementSPtr &e : movers) {
        // The first step records the place and later steps go back to it. A cursor 5 and then 8
        // pixels from the press therefore moves the element by 8, not 13. This must come before
        // the current element's position is read below.
        const auto it = m_startPlaces.constFind(e);
        if (it == m_startPlaces.cend())
            m_startPlaces.insert(e, placeOf(*e));
        else
            restorePlace(*e, it.value());
    }
    int dx = x - m_pressX;
    int dy = y - m_pressY;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        // The larger distance keeps its axis; when both are equal the move is vertical.
        if (std::abs(dx) > std::abs(dy))
            dy = 0;
        else
            dx = 0;
    }
    // The current element's top-left corner snaps; the others follow by the same offset.
    const QPoint candidate(int(current->absoluteX() + float(dx)), int(current->absoluteY() + float(dy)));
    const QPoint snapped = snapPoint(candidate, modifiers.testFlag(Qt::ControlModifier));
    // Worked out before the loop, which moves the current element too. An element at x 40 dragged
    // by 13 on a grid of 10 aims at 53 and snaps to 50, so all movers shift by 10.
    const QPoint offset(int(float(snapped.x()) - current->absoluteX()), int(float(snapped.y()) - current->absoluteY()));
    for (const SkinElementSPtr &e : movers) {
        e->setAbsoluteX(e->absoluteX() + float(offset.x()));
        e->setAbsoluteY(e->absoluteY() + float(offset.y()));
    }
    update();
}

void SkinEditor2::resizeLive(int x, int y, Qt::KeyboardModifiers modifiers)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current)
        return;
    // Every step computes from the rectangle at the press, so rounding does not add up over a long
    // drag.
    const QRectF start = m_resizeStartRects.value(current);
    const float x0 = float(start.x());
    const float y0 = float(start.y());
    const float w = float(start.width());
    const float h = float(start.height());
    const float d = float(x - m_pressX);
    const float e = float(y - m_pressY);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool corner = m_handle == TopLeft || m_handle == TopRight || m_handle == BottomLeft || m_handle == BottomRight;
    // Edges always use SnapMode. On a corner, Shift or the model's aspect ratio lock comes before
    // Alt, so Shift with Alt keeps the ratio.
    enum { RatioMode, SnapMode, SquareMode } mode = SnapMode;
    if (corner && (modifiers.testFlag(Qt::ShiftModifier) || model->aspectRatioLocked))
        mode = RatioMode;
    else if (corner && modifiers.testFlag(Qt::AltModifier))
        mode = SquareMode;

    float q = 1;
    float l = 0;
    if (mode == RatioMode) {
        // Width over height, used to turn a horizontal drag into the matching height change. The
        // bound of 1e9 in the check below keeps the quotient within what an int can hold.
        q = w / h;
        // An element without a height (or width) has no ratio: the last valid deltas stay.
        if (!std::isfinite(q) || q == 0 || !std::isfinite(d / q) || std::fabs(d / q) > 1e9f)
            return;
        // For 200 by 100 the ratio is 2, and a drag of 30 gives 15. At the top right and bottom
        // left corners the sign flips, since there x and y must run in opposite directions for
        // both sides to grow.
        l = float(int(d / q));
        if (m_handle == TopRight || m_handle == BottomLeft)
            l = -l;
    }
    const auto snap = [this, ctrl](float px, float py) { return snapPoint(QPoint(int(px), int(py)), ctrl); };
    // In the corner cases a and b are how far the dragged corner travels. They are limited first
    // and then split into a shift of the origin (dx, dy) and a change of size (dw, dh).
    float dx = 0;
    float dy = 0;
    float dw = 0;
    float dh = 0;
    float a = 0;
    float b = 0;
    switch (m_handle) {
    case TopLeft:
        if (mode == RatioMode) {
            // The limit leaves a width of 10: an element 50 wide lets its left edge travel at most
            // 40 to the right.
            a = std::min(float(int(d)), w - 10);
            // The limit for the height is 10 / q, so both sides reach their limits together: 200
            // by 100 stops at 190 across and 95 down.
            b = std::min(l, h - 10 / q);
        } else if (mode == SnapMode) {
            const QPoint p = snap(x0 + d, y0 + e);
            a = std::min(float(p.x()) - x0, w - 10);
            b = std::min(float(p.y()) - y0, h - 10);
        } else {
            a = std::min(d, w - 10);
            // Chosen so that the new height equals the new width: for 80 by 50 and d = 10, b is
            // -20 and the element becomes 70 by 70.
            b = std::min(h - w + d, h - 10);
        }
        // The size shrinks by just what the origin advances, which holds the bottom right corner
        // in place.
        dx = a, dy = b, dw = -a, dh = -b;
        break;
    case TopRight:
        if (mode == RatioMode) {
            a = std::max(float(int(d)), -(w - 10));
            b = std::min(l, h - 10 / q);
        } else if (mode == SnapMode) {
            const QPoint p = snap(x0 + w + d, y0 + e);
            // Measured from the right edge, because that is the point being snapped; the left edge
            // does not move.
            a = std::max(float(p.x()) - (x0 + w), -(w - 10));
            b = std::min(float(p.y()) - y0, h - 10);
        } else {
            a = std::max(d, -(w - 10));
            b = std::min(h - w - d, h - 10);
        }
        // dx stays 0 for this corner: only the top edge shifts the origin.
        dy = b, dw = a, dh = -b;
        break;
    case BottomLeft:
        if (mode == RatioMode) {
            a = std::min(float(int(d)), w - 10);
            b = std::max(l, -(h - 10 / q));
        } else if (mode == SnapMode) {
            const QPoint p = snap(x0 + d, y0 + h + e);
            a = std::min(float(p.x()) - x0, w - 10);
            b = std::max(float(p.y()) - (y0 + h), -(h - 10));
        } else {
            a = std::min(d, w - 10);
            // Makes the height w - d, the same as the new width, with the top edge fixed.
            b = w - h - d;
        }
        dx = a, dw = -a, dh = b;
        break;
    case BottomRight:
        if (mode == RatioMode) {
            a = std::max(float(int(d)), -(w - 10));
            b = std::max(l, -(h - 10 / q));
        } else if (mode == SnapMode) {
            const QPoint p = snap(x0 + w + d, y0 + h + e);
            a = float(p.x()) - (x0 + w);
            b = float(p.y()) - (y0 + h);
        } else {
            a = std::max(d, -(w - 10));
            // Makes the height w + d: 80 by 50 dragged by 10 becomes 90 by 90.
            b = d - h + w;
        }
        dw = a, dh = b;
        break;
    // An edge snaps only its own coordinate: the other one lies far from every line.
    case Top: {
        // Only the y of the snapped point is used here; the x just has to be out of reach of the
        // snap lines.
        const QPoint p = snap(10000, y0 + e);
        b = std::min(float(p.y()) - y0, h - 10);
        dy = b, dh = -b;
        break;
    }
    case Bottom: {
        const QPoint p = snap(10000, y0 + h + e);
        dh = std::max(float(p.y()) - (y0 + h), -(h - 10));
        break;
    }
    case Left: {
        const QPoint p = snap(x0 + d, 10000);
        a = std::min(float(p.x()) - x0, w - 10);
        dx = a, dw = -a;
        break;
    }
    case Right: {
        const QPoint p = snap(x0 + w + d, 10000);
        dw = std::max(float(p.x()) - (x0 + w), -(w - 10));
        break;
    }
    }
    // Kept in members because the release hands these same deltas to the controller. They are cut
    // to whole pixels.
    m_resizeDx = int(dx);
    m_resizeDy = int(dy);
    m_resizeDw = int(dw);
    m_resizeDh = int(dh);
    applyResizeDeltas();
    update();
}

void SkinEditor2::applyResizeDeltas()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // Parents first: a child's absolute position is written against its parent's new one.
    QList<SkinElementSPtr> elements;
    for (const SkinElementSPtr &e : std::as_const(model->selectedElements)) {
        // This filter is also what allows the static_cast in the loop below.
        if (dynamic_cast<SkinElementResizable *>(e.get()) && m_resizeStartRects.contains(e))
            elements.append(e);
    }
    // The stable sort keeps the selection order among elements of the same depth.
    std::stable_sort(elements.begin(), elements.end(), [](const SkinElementSPtr &a, const SkinElementSPtr &b) {
        return canvasAncestorCount(a) < canvasAncestorCount(b);
    });
    for (const SkinElementSPtr &e : std::as_const(elements)) {
        auto *resizable = static_cast<SkinElementResizable *>(e.get());
        const QRectF s = m_resizeStartRects.value(e);
        e->setAbsoluteX(float(int(float(s.x()) + float(m_resizeDx))));
        e->setAbsoluteY(float(int(float(s.y()) + float(m_resizeDy))));
        // The deltas come from the current element and may be too large for another one: 30 wide
        // with a change of -50 becomes 10, not -20.
        const float width = std::max(float(s.width()) + float(m_resizeDw), 10.0f);
        const float height = std::max(float(s.height()) + float(m_resizeDh), 10.0f);
        // A percent of a parent without a size means nothing: the last value stays.
        const float spanW = resizable->wUnit == 0 ? 1.0f : e->spanWidth();
        const float spanH = resizable->hUnit == 0 ? 1.0f : e->spanHeight();
        // A unit of 0 stores the size as it is; otherwise the value is a percentage of the span,
        // so 50 in a span of 200 is stored as 25. The span of 1 in the plain case merely passes
        // the zero check below.
        const float widthValue = resizable->wUnit == 0 ? width : width / spanW * 100;
        const float heightValue = resizable->hUnit == 0 ? height : height / spanH * 100;
        if (spanW != 0 && std::isfinite(widthValue))
            resizable->setWidth(widthValue, false);
        if (spanH != 0 && std::isfinite(heightValue))
            resizable->setHeight(heightValue, false);
    }
}

void SkinEditor2::updateHoverCursor(int x, int y)
{
    if (m_tool != Select)
        return;
    const SkinElementSPtr current = handleElement();
    // Returns without touching the cursor when there is nothing to grab.
    if (!current || canvasIsSafeAreaContainer(*current))
        return;
    ResizeHandle handle = TopLeft;
    if (clippedByScrollArea(current, x, y) || !handleAt(*current, x, y, &handle)) {
        // Away from the handles the cursor goes back to the arrow, or to the open hand while the
        // pan key is down.
        setCursor(idleCursor());
        return;
    }
    switch (handle) {
    case TopLeft:
    case BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case TopRight:
    case BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case Left:
    case Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case Top:
    case Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    }
}

void SkinEditor2::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_model.lock())
        return;
    // The end of a pan returns before any edit code, so it neither selects nor creates. The key
    // may have been let go during the drag, hence idleCursor() instead of a fixed shape.
    if (m_panning) {
        m_panning = false;
        setCursor(idleCursor());
        return;
    }
    int x = 0;
    int y = 0;
    toSkinPosition(event->position().toPoint(), x, y);
    const int dx = x - m_pressX;
    const int dy = y - m_pressY;
    drawnRectVisible = false;
    if (event->button() == Qt::RightButton)
        return;
    // Set by a double click that was not on a text. Qt sends the double click in place of the
    // second press, so the release that follows has no press of its own to finish.
    if (m_ignoreNextRelease) {
        m_ignoreNextRelease = false;
        return;
    }
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // The live edit is undone first: the controller's one command makes the change.
    restoreLiveEdit();
    if (m_tool == Select) {
        // A press on an element that ends at the same skin pixel is a click, not a move, even
        // though m_moving was set.
        if (!m_moving || (dx == 0 && dy == 0)) {
            if (m_resizing) {
                setCursor(Qt::ArrowCursor);
                const std::shared_ptr<BcSkinController> controller = m_controller.lock();
                // Looking at the size alone is enough, because a handle that shifts the element
                // changes its size by the same amount.
                if (controller && (m_resizeDw != 0 || m_resizeDh != 0))
                    controller->slotResizeSelectedElements(m_resizeDx, m_resizeDy, m_resizeDw, m_resizeDh);
            } else if (drawnRect.width() <= 0 && drawnRect.height() <= 0) {
                // Reached when nothing was moved, resized or framed. A rubber band needs no work
                // here, since it already selected during the drag.
                releaseClick(x, y, ctrl);
            }
        } else {
            releaseMove(dx, dy, event->modifiers());
        }
        m_pressedElement = nullptr;
        emit signalSelectionChanged();
    } else {
        releaseTool(x, y, ctrl);
    }
    // Shared by the Select and tool branches, so that no state of this gesture reaches the next
    // one.
    m_moving = false;
    m_resizing = false;
    m_resizeStartRects.clear();
    centreGuideHorizontal = false;
    centreGuideVertical = false;
    snapGuides.clear();
    setCursor(Qt::ArrowCursor);
    update();
}

void SkinEditor2::releaseClick(int x, int y, bool ctrl)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr hit = elementAt(x, y, true);
    // Empty ground and the content of a locked container both count as a click on nothing, even
    // with Ctrl held.
    if (!hit || SkinModel2::hasLockedAncestor(hit)) {
        model->clearSelection();
        model->setSelectedSound(nullptr);
        return;
    }
    if (!ctrl) {
        // Clicking one of several selected elements without dragging narrows the selection to it;
        // the press had kept them all in case a drag followed.
        model->selectedElements.clear();
        makeElementCurrent(hit);
        model->addToSelection(hit);
        return;
    }
    // Ctrl adds the element but leaves the current one as it is, unless the selection was empty.
    if (!model->selectedElements.contains(hit)) {
        if (model->selectedElements.isEmpty())
            makeElementCurrent(hit);
        model->addToSelection(hit);
    } else if (hit != m_pressedElement) {
        // The element this very press selected stays: Ctrl came after the press.
        model->removeFromSelection(hit);
        // When the current element is taken out, the first one still selected replaces it, or none
        // if the selection is now empty.
        if (hit == model->currentElement())
            model->setCurrentElement(model->selectedElements.isEmpty() ? nullptr : model->selectedElements.first());
    }
}

void SkinEditor2::releaseMove(int dx, int dy, Qt::KeyboardModifiers modifiers)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model->currentElement();
    // Without a current element nothing was dragged live: nothing to commit.
    if (!current)
        return;
    // Repeats the computation of moveLive() and relies on restoreLiveEdit() having run: measured
    // from the dragged position, the distance would count twice.
    const QPoint candidate(int(current->absoluteX() + float(dx)), int(current->absoluteY() + float(dy)));
    const QPoint snapped = snapPoint(candidate, modifiers.testFlag(Qt::ControlModifier));
    int n = int(float(snapped.x()) - current->absoluteX());
    int m = int(float(snapped.y()) - current->absoluteY());
    // The release keeps one axis of the snapped move, the live move one of the raw move.
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        // A tie drops the horizontal part, the same choice as in moveLive().
        if (std::abs(m) < std::abs(n))
            m = 0;
        else
            n = 0;
    }
    // A drag that ends where it began is no edit: no empty undo step.
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (controller && (n != 0 || m != 0))
        controller->slotMoveSelectedElements(n, m);
}

void SkinEditor2::releaseTool(int x, int y, bool ctrl)
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    // Inside an entered container the new element goes there; otherwise null is passed as the
    // parent.
    const SkinElementSPtr parent = model->containerEntered ? model->currentRoot() : nullptr;
    if (canvasToolDrawsRectangle(m_tool)) {
        // Both sides must be below 5 for the tool's own size to apply, so a thin rectangle of 100
        // by 2 is kept as drawn.
        QRect r = drawnRect;
        // A click, or a rectangle too small to mean a size, takes the tool's own size.
        if (r.width() < 5 && r.height() < 5) {
            const QSize size = canvasToolClickSize(m_tool);
            // QRect's right and bottom are inclusive, hence the - 1: a video clicked at x 20 ends
            // at 179, which is 160 wide when no grid rounds that corner.
            r.setBottomRight(snapToGrid(QPoint(r.left() + size.width() - 1, r.top() + size.height() - 1), ctrl));
        }
        if (controller)
            controller->slotCreateElement(m_tool, r.left(), r.top(), r.width(), r.height(), parent);
    } else {
        // These tools start no rectangle, so the release point decides the position and the press
        // point plays no part.
        const QPoint p = snapToGrid(QPoint(x, y), ctrl);
        if (controller)
            controller->slotCreateElement(m_tool, p.x(), p.y(), 0, 0, parent);
    }
    // The tool is not changed here; the signal leaves that to its receiver, and it is sent even
    // when no controller was there to create the element.
    emit signalResetTool();
}

void SkinEditor2::mouseDoubleClickEvent(QMouseEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // Any other double click counts as the press it also is.
    if (m_tool != Select || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_moving = false;
    m_resizing = false;
    // Set ahead of the branches, so the release is also skipped when the double click meets
    // nothing it can open.
    m_ignoreNextRelease = true;
    int x = 0;
    int y = 0;
    toSkinPosition(event->position().toPoint(), x, y);
    const SkinElementSPtr hit = elementAt(x, y, true);
    // The cast of a null hit gives null, so empty ground falls through both branches.
    if (dynamic_cast<SkinElementText *>(hit.get())) {
        emit signalEditSkinElementText();
        // For a text the next release is handled as usual again.
        m_ignoreNextRelease = false;
        update();
    } else if (SkinModel2::isEnterableContainer(hit)) {
        // The selection is emptied and announced before the container is entered, so nothing
        // outside it is still selected once its content becomes the editing area.
        model->clearSelection();
        emit signalSelectionChanged();
        model->setEnteredContainer(hit);
    }
}

void SkinEditor2::keyPressEvent(QKeyEvent *event)
{
    // Only Tab stays here: the rest goes on to the scroll area and the window.
    event->ignore();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    // Each key event makes its own controller call, auto-repeat included, with a step of 1 skin
    // pixel or 10 with Shift.
    const auto move = [&controller](int dx, int dy) {
        if (controller)
            controller->slotMoveSelectedElements(dx, dy);
    };
    switch (event->key()) {
    case Qt::Key_Space:
        m_panKeyHeld = true;
        // The key repeats while it is held, also during a pan, where the closed hand must stay.
        if (!m_panning)
            setCursor(Qt::OpenHandCursor);
        break;
    case Qt::Key_Tab:
        // Shift+Tab arrives as Key_Backtab and takes the default branch, so it does not send this
        // signal.
        emit signalFocusTree();
        event->accept();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (controller)
            controller->slotDeleteSelectedElements();
        break;
    case Qt::Key_Left:
        move(-step, 0);
        break;
    case Qt::Key_Up:
        move(0, -step);
        break;
    case Qt::Key_Right:
        move(step, 0);
        break;
    case Qt::Key_Down:
        move(0, step);
        break;
    default:
        break;
    }
}

void SkinEditor2::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
    // Auto-repeat sends releases while the key is still down; acting on them would end the pan
    // mode at once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_panKeyHeld = false;
        // A pan under way lasts until the mouse button is released, and mouseReleaseEvent() then
        // sets the arrow because the key is no longer held.
        if (!m_panning)
            setCursor(Qt::ArrowCursor);
    }
}

bool SkinEditor2::focusNextPrevChild(bool)
{
    // Returning false makes QWidget pass Tab on to keyPressEvent(); with true the key would be
    // used up before it got there.
    return false;
}
