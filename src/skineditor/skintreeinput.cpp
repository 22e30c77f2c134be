// The element tree's mouse, keys, in-place renaming and tool tips.
#include "skineditor/skintree.h"

#include "skin/skinelement.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

#include <utility>

namespace skintreeinput {

// Turns mouse and key events into changes of the selection, the editor-only flags, the element
// order and the ids. A press on a row's body remembers its element; a move past the threshold
// makes that a row drag, which keeps a drop target up to date and scrolls near the edges; the
// release finishes the drag or counts as a click. A double click opens the id editor or enters a
// container, and slotIdEdited completes the rename. Flags and selection are written straight to
// the model, while moves, renames and deletions go through the controller. Children are stored
// bottom row first, which drop indices and arrow keys rely on.
constexpr int dragThreshold = 5;
// The height of the strips at the top and bottom of the viewport in which a row drag scrolls the
// tree.
constexpr int autoScrollMargin = 50;

} // namespace skintreeinput

bool SkinTree::onExpander(const SkinElementSPtr &element, int level, int x) const
{
    // Both bounds are exclusive: with an indent of 20 the expander takes x from 26 to 44. An
    // element without children has no expander, so a click there counts as one on the row.
    return !element->children.isEmpty() && x > indentOf(level) + 5 && x < indentOf(level) + 25;
}


bool SkinTree::event(QEvent *event)
{
    // Tab has to be caught here, since QWidget::event() uses it to move the focus before
    // keyPressEvent() would see it. Without a model the usual focus chain applies.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // Tab hands the keyboard to the canvas instead of walking the focus chain.
        if (!m_model.expired()) {
            emit signalFocusCanvas();
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const SkinModel2SPtr model = m_model.lock();
        const SkinElementSPtr element = model ? elementAt(help->pos().x(), help->pos().y()) : nullptr;
        if (element) {
            const auto warnings = model->elementWarnings.constFind(element.get());
            // The warnings show only over the icon's strip at the right edge: with a width of 300,
            // a margin of 8 and an icon of 14, from x = 279 on. Elsewhere in the row, or without
            // warnings, the id and notes appear.
            if (warnings != model->elementWarnings.constEnd()
                && help->pos().x() > width() - m_rightMargin - m_warningIconSize) {
                QStringList texts;
                for (int code : std::as_const(**warnings))
                    texts << EnumTable::ElementWarning.name(code);
                QToolTip::showText(help->globalPos(), texts.join(QLatin1Char('\n')));
            } else {
                // The whole id, however its row cuts it, above the element's notes.
                QStringList lines{element->id()};
                if (!element->notes.isEmpty())
                    lines << element->notes;
                QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')));
            }
        }
    }
    return QWidget::event(event);
}

void SkinTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const QPoint pos = event->position().toPoint();
    m_pressPosition = pos;
    const SkinElementSPtr element = elementAt(pos.x(), pos.y());
    int level = 1;
    // Only a press on the row's body arms a drag. The toggle column and the expander are left out,
    // so that a slightly moved click there still toggles on release.
    if (element && rowIndexOf(model, element, &level) >= 0 && pos.x() > 25 && !onExpander(element, level, pos.x()))
        m_pressedElement = element;
}

void SkinTree::mouseMoveEvent(QMouseEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    QToolTip::hideText();
    const QPoint pos = event->position().toPoint();
    if (m_pressedElement) {
        const QPoint d = pos - m_pressPosition;
        // The larger of the two distances counts, and it must exceed the threshold: a move by 5,5
        // is still a click, one by 6,0 starts the drag. Once started, the drag goes on even when
        // the pointer returns to where it was pressed.
        if (m_dragging || qMax(qAbs(d.x()), qAbs(d.y())) > skintreeinput::dragThreshold) {
            m_dragging = true;
            setCursor(Qt::DragMoveCursor);
            // Dragging a row of the selection takes the whole selection along; dragging any other
            // row selects that one first, because the drop moves whatever is selected.
            if (!model->selectedElements.contains(m_pressedElement))
                model->selectOnly(m_pressedElement);
            const int s = m_scrollPosition;
            const int v = m_viewportHeight;
            // Positions count from the top of the whole tree, so the visible part runs from s to s
            // + v. With s = 200 and v = 400, scrolling starts above 250 and below 550.
            if (pos.y() < s + skintreeinput::autoScrollMargin) {
                m_autoScrollUp = true;
                // A running timer is left alone: starting it anew on each move would put off its
                // next tick while the mouse keeps moving.
                if (!m_autoScrollTimer.isActive())
                    m_autoScrollTimer.start(200);
            } else if (pos.y() > s + v - skintreeinput::autoScrollMargin) {
                m_autoScrollUp = false;
                if (!m_autoScrollTimer.isActive())
                    m_autoScrollTimer.start(200);
            } else {
                m_autoScrollTimer.stop();
            }
            updateDropTarget(model, pos.y());
            update();
        }
        return;
    }
    if (event->buttons() & Qt::LeftButton) {
        // A sound drag needs the press and the pointer on the same sound's row, so a press
        // elsewhere that slides onto a sound drags nothing.
        SkinSound *sound = soundAt(pos.y());
        if (sound && sound == soundAt(m_pressPosition.y())
            && (pos - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
            startSoundDrag(model, sound);
    }
}

// Finds the drop place by probing the rows 5 pixels above and below the pointer. With rows of 36,
// y = 90 finds row 2 both times and means into it; y = 70 finds rows 1 and 2 and means above row
// 2. With a row only above the pointer, the drop goes below it or to the end. If neither probe
// finds a row, the former target stays.
void SkinTree::updateDropTarget(const SkinModel2SPtr &model, int y)
{
    const int s = m_scrollPosition;
    const int v = m_viewportHeight;
    SkinElementSPtr above = elementAt(0, y - 5);
    SkinElementSPtr below = elementAt(0, y + 5);
    if (y < s)
        below = m_firstRowElement;
    // Below the visible part the target is m_lastRowElement with nothing under it, which the last
    // branch turns into DropAtEnd.
    if (y > s + v) {
        above = m_lastRowElement;
        below = nullptr;
    }
    if (above && above == below) {
        m_dropTarget = elementAt(0, y);
        m_dropPosition = DropInto;
    } else if (above != below && below) {
        m_dropTarget = below;
        m_dropPosition = DropAbove;
    } else if (above != below && above) {
        m_dropTarget = above;
        m_dropPosition = y > elementRowsEnd() || y > s + v ? DropAtEnd : DropBelow;
    }
    Q_UNUSED(model);
}

void SkinTree::startSoundDrag(const SkinModel2SPtr &model, SkinSound *sound)
{
    // Highlight and model selection are set before exec(), which returns only when the drag is
    // over.
    m_highlightedSound = sound;
    model->selectedSound = sound;
    emit model->changed();
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("vistaloom/skinsound"), sound->id.toLatin1());
    // The drag takes ownership of the mime data, and Qt disposes of the drag object itself.
    drag->setMimeData(mime);
    drag->setDragCursor(QCursor(Qt::ArrowCursor).pixmap(), Qt::MoveAction);
    drag->exec(Qt::MoveAction);
}

void SkinTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    // The release that ends a double click is swallowed; as a click it would select or toggle the
    // row again.
    if (m_ignoreNextRelease) {
        m_ignoreNextRelease = false;
        return;
    }
    const SkinModel2SPtr model = m_model.lock();
    if (model) {
        const QPoint pos = event->position().toPoint();
        if (m_dragging) {
            // Must run before the drag state is reset below, since it reads m_dropTarget. The
            // reset itself happens even when the model is gone, so no drag outlives the release.
            finishRowDrop(model);
        } else if (const SkinElementSPtr element = elementAt(pos.x(), pos.y())) {
            int level = 1;
            rowIndexOf(model, element, &level);
            clickElementRow(model, element, level, pos, event->modifiers());
        } else {
            clickSoundArea(model, pos);
        }
    }
    unsetCursor();
    m_dragging = false;
    m_dropTarget.reset();
    m_pressedElement.reset();
    m_autoScrollTimer.stop();
    update();
}

// Moves the selection to the place updateDropTarget found. Nothing moves onto a selected element
// or below a selected ancestor, which would put an element inside itself; at the end the target is
// merely the last row, so it may be selected.
void SkinTree::finishRowDrop(const SkinModel2SPtr &model)
{
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr target = m_dropTarget;
    m_updatesSuspended = true;
    const bool refused = !target || !controller
                         || (model->selectedElements.contains(target) && m_dropPosition != DropAtEnd)
                         || model->hasSelectedAncestor(target);
    if (!refused) {
        const SkinElementSPtr parent = target->parent();
        switch (m_dropPosition) {
        case DropAbove:
            // Rows run from the last child to the first, so above a row means a higher index. With
            // the children A, B, C shown as C, B, A, a drop above B passes 2, the gap between B
            // and C, and a drop below B passes 1, the gap between A and B.
            if (parent)
                controller->slotRearrangeSelectedElements(parent, int(parent->children.indexOf(target)) + 1);
            break;
        case DropInto:
            controller->slotRearrangeSelectedElements(target, -1);
            break;
        case DropBelow:
            if (parent)
                controller->slotRearrangeSelectedElements(parent, int(parent->children.indexOf(target)));
            break;
        case DropAtEnd: {
            const SkinElementSPtr root = model->currentRoot();
            SkinElementSPtr top = target;
            // The last row may lie deep in an open branch. Climbing to the ancestor directly under
            // the root places the selection below that whole branch instead of inside it.
            while (top && top->parent() && top->parent() != root)
                top = top->parent();
            const int index = top && top->parent() == root ? int(root->children.indexOf(top)) : -1;
            controller->slotRearrangeSelectedElements(root, index);
            break;
        }
        }
    }
    m_updatesSuspended = false;
    slotUpdateTree();
}

// Applies the click to the whole selection when the clicked element is part of it, otherwise to
// that element alone. The new state comes from the clicked element, so a mixed selection ends up
// alike: clicking a visible A with a hidden B selected hides both. On a plain click a locked
// element is only unlocked and keeps its visibility.
void SkinTree::toggleFlags(const SkinModel2SPtr &model, const SkinElementSPtr &element, bool expander, bool alt)
{
    const QList<SkinElementSPtr> set = model->selectedElements.contains(element) ? model->selectedElements.list()
                                                                                 : QList<SkinElementSPtr>{element};
    // Read before the loop, because the loop changes the clicked element too and later elements
    // would otherwise get the opposite state.
    const bool locked = element->guiLock;
    const bool visible = element->guiVisible;
    const bool expanded = element->guiTreeOpen;
    for (const SkinElementSPtr &e : set) {
        if (expander)
            e->guiTreeOpen = !expanded;
        else if (alt)
            e->guiLock = !locked;
        else if (e->guiLock)
            e->guiLock = false; // the column shows its lock: a click opens it
        else
            e->guiVisible = !visible;
    }
    m_skipNextScroll = true;
    model->updateElementsBoundingRect();
    emit model->changed();
    emit model->activeElementStateChanged();
}

void SkinTree::clickElementRow(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level,
                               const QPoint &pos, Qt::KeyboardModifiers modifiers)
{
    const bool onToggle = pos.x() < toggleColumnWidth;
    if (onToggle || onExpander(element, level, pos.x())) {
        // A click on the expander ignores Alt; in the toggle column Alt switches the lock.
        toggleFlags(model, element, !onToggle, modifiers & Qt::AltModifier);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        if (model->selectedElements.contains(element)) {
            const bool wasCurrent = model->currentElement() == element;
            model->removeFromSelection(element);
            // The current element must not stay behind unselected: the first remaining element
            // takes over, and the Shift anchor moves to its row. If it has no row the anchor is
            // -1, and a later range starts at row 0, since -1 / 36 is 0.
            if (wasCurrent) {
                if (model->selectedElements.isEmpty()) {
                    model->setCurrentElement(nullptr);
                } else {
                    const SkinElementSPtr first = model->selectedElements.first();
                    model->setCurrentElement(first);
                    m_selectionAnchor = QPoint(0, rowCenterY(first));
                }
            }
        } else {
            if (!model->currentElement()) {
                model->setCurrentElement(element);
                m_selectionAnchor = pos;
            }
            model->addToSelection(element);
        }
    } else if (modifiers & Qt::ShiftModifier) {
        if (!model->currentElement()) {
            model->setCurrentElement(element);
            m_selectionAnchor = pos;
        }
        // Both end rows count; the list is rebuilt in row order and told once.
        const int first = qMin(m_selectionAnchor.y(), pos.y()) / m_rowHeight;
        const int last = qMax(m_selectionAnchor.y(), pos.y()) / m_rowHeight;
        model->selectedElements.clear();
        const QList<Row> rows = displayedRows(model);
        for (int i = qMax(first, 0); i <= last && i < rows.size(); ++i)
            model->selectedElements.append(rows.at(i).element);
    } else {
        model->selectOnly(element);
        m_selectionAnchor = pos;
    }
    // An element click drops the highlighted sound. Otherwise Delete, which looks at the sound
    // first, would remove the sound instead of the elements.
    m_highlightedSound = nullptr;
    model->selectedSound = nullptr;
    emit model->changed();
    emit signalSelectionChanged();
}

// Keeps the tree's highlight and the model's selected sound in step; null clears both.
void SkinTree::selectSound(const SkinModel2SPtr &model, SkinSound *sound)
{
    m_highlightedSound = sound;
    model->selectedSound = sound;
    emit model->changed();
}

void SkinTree::clickSoundArea(const SkinModel2SPtr &model, const QPoint &pos)
{
    const int row = soundAreaRow(model, pos.y());
    if (row == 0) {
        // The header's expander. A click anywhere in the header also clears the selected sound.
        if (pos.x() >= 25 && pos.x() <= 39) {
            m_soundsExpanded = !m_soundsExpanded;
            slotUpdateTree();
        }
        selectSound(model, nullptr);
        return;
    }
    SkinSound *sound = soundAt(pos.y());
    if (row >= 1 && sound && pos.x() > toggleColumnWidth) {
        // Sent before the sound is set, so that clearing done in response to it does not undo the
        // new choice.
        emit signalDeselect();
        selectSound(model, sound);
        model->updateElementsBoundingRect();
        emit model->changed();
    }
}

void SkinTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // Set before the early returns below, as the release arrives whatever the double click hits.
    m_ignoreNextRelease = true;
    m_editedElement.reset();
    m_editedSound = nullptr;
    const QPoint pos = event->position().toPoint();
    const QFontMetrics metrics(QApplication::font());
    const int w = width();
    const int t = m_thumbnailSize;
    int x0 = 0;
    int idEnd = 0;
    int y0 = 0;
    QString id;
    SkinElementSPtr element = elementAt(pos.x(), pos.y());
    if (element) {
        int level = 1;
        rowIndexOf(model, element, &level);
        x0 = t + indentOf(level) + 26;
        // The id ends at its own width or where the position text needs the room, whichever comes
        // first. With a thumbnail of 30 and an indent of 20, x0 is 76; in a width of 300, a
        // position text of 60 leaves 159, so an id of 80 ends at 156.
        idEnd = x0 + qMin(metrics.horizontalAdvance(element->id()),
                          w - (metrics.horizontalAdvance(elementPositionText(element)) + x0 + 5));
        y0 = rowCenterY(element);
        id = element->id();
    } else if (SkinSound *sound = soundAt(pos.y())) {
        // Sounds have no tree level, so their ids start at a fixed x; the level text and a gap of
        // 5 are kept free at the right.
        x0 = t + 61;
        const QString level = soundLevelText(*sound);
        idEnd = x0 + qMin(metrics.horizontalAdvance(sound->id), w - (metrics.horizontalAdvance(level) + t + 66));
        const int top = soundAreaTop(model) + soundAreaRow(model, pos.y()) * m_rowHeight;
        y0 = top + m_rowHeight / 2;
        id = sound->id;
        if (pos.x() > x0 && pos.x() < idEnd)
            m_editedSound = sound;
    } else {
        return;
    }
    if (pos.x() > x0 && pos.x() < idEnd) {
        // For a sound, element is null here and m_editedSound is already set, so just one of the
        // two is being edited. The editor is 20 high and starts 10 above the row's middle, which
        // centres it.
        m_editedElement = element;
        m_idEditor.setFixedSize(w - x0 - 5, 20);
        m_idEditor.move(x0, y0 - 10);
        m_idEditor.setText(id);
        m_idEditor.selectAll();
        m_idEditor.show();
        m_idEditor.setFocus();
        return;
    }
    // Reached when the double click missed the id: the rest of the row enters a container. The old
    // selection is dropped first.
    if (element && SkinModel2::isEnterableContainer(element)) {
        emit signalDeselect();
        model->setEnteredContainer(element);
    }
}

void SkinTree::slotIdEdited()
{
    // Taken first: the warning box below moves the focus, which finishes editing again.
    const SkinElementSPtr element = std::exchange(m_editedElement, nullptr);
    SkinSound *const sound = std::exchange(m_editedSound, nullptr);
    const QString text = m_idEditor.text();
    m_idEditor.hide();
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    if (element) {
        // An unchanged id is not validated, so leaving the editor without typing brings up no
        // warning.
        if (text != element->id() && SkinProperties::validateElementId(text)) {
            // The new id goes into a copy; the controller gets it with the untouched original and
            // the property that differs.
            auto copy = std::make_shared<SkinElement>(*element);
            copy->setId(text);
            controller->slotModifyElement(element, copy, SkinProperties::PropElementId);
        }
    } else if (const SkinSoundSPtr handle = soundHandle(model, sound)) {
        if (text != handle->id) {
            auto copy = std::make_shared<SkinSound>(*handle);
            copy->id = text;
            controller->slotModifySound(handle, copy, SkinProperties::PropSoundId);
        }
    }
}

// Keys that are ignored here after use also travel on to the parent widget. Up and Down are
// accepted, so the parent does not act on them as well.
void SkinTree::keyPressEvent(QKeyEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model) {
        event->ignore();
        return;
    }
    const SkinElementSPtr current = model->currentElement();
    switch (event->key()) {
    case Qt::Key_Space:
        if (current)
            setExpanded(model, current, !current->guiTreeOpen);
        event->ignore();
        break;
    case Qt::Key_Left:
        // Left and Right act only when the branch is not yet in the wanted state, whereas Space
        // switches it.
        if (current && current->guiTreeOpen)
            setExpanded(model, current, false);
        event->ignore();
        break;
    case Qt::Key_Right:
        if (current && !current->guiTreeOpen)
            setExpanded(model, current, true);
        event->ignore();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        selectAdjacentRow(model, event->key() == Qt::Key_Down);
        event->accept();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (const std::shared_ptr<BcSkinController> controller = m_controller.lock()) {
            // A highlighted sound goes before the selected elements; one key press never deletes
            // both.
            if (const SkinSoundSPtr sound = soundHandle(model, m_highlightedSound))
                controller->slotDeleteSound(sound);
            else
                controller->slotDeleteSelectedElements();
        }
        event->ignore();
        break;
    default:
        event->ignore();
        break;
    }
}

// Walks the children directly, where the last child is the top row. With the root's children A, B
// and an open B holding b1, b2, the rows read B, b2, b1, A. Down from b1 climbs to B and moves on
// to A; Up from A goes to B and descends to b1.
void SkinTree::selectAdjacentRow(const SkinModel2SPtr &model, bool down)
{
    SkinElementSPtr c = model->currentElement();
    // A current element outside the displayed rows (in another branch than the entered
    // container, or inside a collapsed one) has no neighbours here.
    if (!c || rowIndexOf(model, c) < 0)
        return;
    const SkinElementSPtr root = model->currentRoot();
    SkinElementSPtr next;
    if (down) {
        if (c->guiTreeOpen && !c->children.isEmpty()) {
            next = c->children.last();
        } else {
            // Index 0 is the bottom row of its branch, so the climb goes on until an ancestor has
            // a sibling below it. Index 0 directly under the root is the end of the tree, and the
            // walk wraps to the top row.
            while (c->parent() != root && c->parent()->children.indexOf(c) == 0)
                c = c->parent();
            const SkinElementSPtr parent = c->parent();
            const qsizetype index = parent->children.indexOf(c);
            next = index == 0 ? root->children.last() : parent->children.at(index - 1);
        }
    } else {
        const SkinElementSPtr parent = c->parent();
        const qsizetype index = parent->children.indexOf(c);
        if (index == parent->children.size() - 1) {
            next = parent == root ? root->children.first() : parent;
        } else {
            next = parent->children.at(index + 1);
            // The row just above is the bottom one of the upper sibling's open branches, hence the
            // repeated descent to the first child.
            while (next->guiTreeOpen && !next->children.isEmpty())
                next = next->children.first();
        }
    }
    model->selectOnly(next);
    emit signalSelectionChanged();
}

// Asks for a y 50 beyond the visible edge: with a scroll position of 200 and a viewport of 400,
// that is 150 or 650. It repeats at each tick until the pointer leaves the margin or the button is
// released.
void SkinTree::slotScrollTimer()
{
    if (m_autoScrollUp)
        emit signalScrollToYPos(m_scrollPosition - 50);
    else
        emit signalScrollToYPos(m_scrollPosition + m_viewportHeight + 50);
}
