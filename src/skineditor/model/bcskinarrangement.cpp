/*
 * Turns operations on the selection into undo commands that move, resize or re-hang elements,
 * grouped in one macro for each operation. Most methods copy the selection, work out a target from
 * it, then walk the element tree breadth first and push a command for each element concerned.
 * Pushing a command carries it out at once, so later steps of the walk see the tree and the
 * coordinates already changed. Alignment and distribution rely on this by measuring each element
 * just before its move, while centring uses one shift for all.
 */
#include "skineditor/model/bcskinarrangement.h"

#include "skin/skinelement.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinelementresizable.h"
#include "skineditor/model/bcskinclipboard.h"
#include "skineditor/model/converttobuttonundocommand.h"
#include "skineditor/model/elementundocommands.h"
#include "skineditor/model/modifyelementsundocommand.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// Moves the selected elements under newParentElement, in tree order rather than in the order of
// selection. A newIndex of -1 means no particular place, so elements already under that parent
// stay where they are. Otherwise newIndex is the place for the first element and advances with
// each one placed.
void BcSkinArrangement::rearrangeSelectedElements(SkinElementSPtr newParentElement, int newIndex)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !newParentElement)
        return;
    const bool alt = keyboardModifiers().testFlag(Qt::AltModifier);
    const QString text = model->selectedElements.size() == 1
                             ? tr("Rearrange Element \"%1\"").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Rearrange Elements");
    // The selection is copied, so the walk goes by the state before the first command.
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        QSet<SkinElement *> handled;
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            // Elements below a selected ancestor travel with it and must not be pulled out of it.
            // The handled set is needed because the walk runs over a tree that is being changed:
            // an element hung further down could be met a second time.
            if (!selection.contains(element) || m->hasSelectedAncestor(element) || handled.contains(element.get()))
                return true;
            handled.insert(element.get());
            if (element->parent() != newParentElement) {
                // Under itself or its own subtree the tree would become a cycle.
                if (!ReparentElementUndoCommand::canReparent(element, newParentElement))
                    return true;
                undoStack()->push(new ReparentElementUndoCommand(m, element, newParentElement));
                // Alt has an effect only when the parent really changes; a drop within the same
                // parent ignores it.
                if (alt) {
                    const auto origin = std::make_shared<SkinElement>(m);
                    undoStack()->push(new ModifyElementsUndoCommand(m, origin, SkinPropertyIds::PropX, element));
                    undoStack()->push(new ModifyElementsUndoCommand(m, origin, SkinPropertyIds::PropY, element));
                }
            }
            if (newIndex != -1) {
                undoStack()->push(new RearrangeElementUndoCommand(m, element, newIndex));
                // The next element lands right behind this one.
                newIndex = int(newParentElement->children.indexOf(element)) + 1;
            }
            return true;
        });
    });
}

// Gives the edge or centre line that pos names, in absolute coordinates, so that elements under
// different parents can be compared. The fraction is cut off: x 10.5 and width 25 give 10 for
// Left, 23 for HorCenter and 35 for Right. Borders are not counted, and a null element gives 0.
int BcSkinArrangement::alignCoordinate(const SkinElementSPtr &element, BcSkinController::AlignDistributePosition pos)
{
    if (!element)
        return 0;
    const float x = element->absoluteX();
    const float y = element->absoluteY();
    switch (pos) {
    case BcSkinController::Left:
        return int(x);
    case BcSkinController::HorCenter:
        return int(x + element->width() * 0.5f);
    case BcSkinController::Right:
        return int(x + element->width());
    case BcSkinController::Top:
        return int(y);
    case BcSkinController::VertCenter:
        return int(y + element->height() * 0.5f);
    case BcSkinController::Bottom:
        return int(y + element->height());
    }
    return 0;
}

namespace bcskincontroller {

// Any other position counts as vertical, so callers shift along y for it.
bool horizontalPosition(BcSkinController::AlignDistributePosition pos)
{
    return pos == BcSkinController::Left || pos == BcSkinController::HorCenter || pos == BcSkinController::Right;
}

} // namespace bcskincontroller

// Lines up the selected elements with the current one, which serves as the reference. Needs a
// current element and at least two selected ones.
void BcSkinArrangement::alignElements(BcSkinController::AlignDistributePosition pos)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || model->selectedElements.size() < 2 || !model->currentElement())
        return;
    const bool horizontal = bcskincontroller::horizontalPosition(pos);
    inMacro(tr("Align Elements"), [&](const SkinModel2SPtr &m) {
        // Measured once before any move, so the target stays fixed even if the current element is
        // carried along by a selected container.
        const int reference = alignCoordinate(m->currentElement(), pos);
        const SkinSelection selection = m->selectedElements;
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (!selection.contains(element))
                return true;
            // Read now: a selected container moved before its child carries the child along.
            const int shift = reference - alignCoordinate(element, pos);
            // With the reference at 50, a container at 20 moves by 30. Its selected child, once at
            // 25, now stands at 55 and moves by -5. An element already in place gets no command.
            if (shift != 0)
                undoStack()->push(new MoveElementUndoCommand(m, element, horizontal ? float(shift) : 0.0f,
                                                             horizontal ? 0.0f : float(shift)));
            return true;
        });
    });
}

// Centres the box around the whole selection on the canvas, keeping the distances between the
// elements. An axis not asked for keeps a shift of 0.
void BcSkinArrangement::centerElements(bool hor, bool vert)
{
    inMacro(tr("Align Elements"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        int shiftX = 0;
        int shiftY = 0;
        if (hor) {
            // The limits start crossed, so the first element within -10000 to 10000 sets both.
            // With nothing selected they stay crossed, but then no command is pushed either.
            int left = 10000;
            int right = -10000;
            for (const SkinElementSPtr &element : selection) {
                const float x = element->absoluteX();
                left = int(qMin(float(left), x));
                // Unlike in alignCoordinate, the border counts towards the size here.
                right = int(qMax(float(right), x + element->width() + float(element->borderHorizontal())));
            }
            // On a canvas 400 wide, a box from 50 to 150 gives (400 - 100) / 2 - 50 = 100 and ends
            // up from 150 to 250.
            shiftX = (m->width - (right - left)) / 2 - left;
        }
        if (vert) {
            int top = 10000;
            int bottom = -10000;
            for (const SkinElementSPtr &element : selection) {
                const float y = element->absoluteY();
                top = int(qMin(float(top), y));
                bottom = int(qMax(float(bottom), y + element->height() + float(element->borderVertical())));
            }
            shiftY = (m->height - (bottom - top)) / 2 - top;
        }
        // The shift is the same for all, so a child of a selected element is left out; it would
        // otherwise move twice.
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (selection.contains(element) && !m->hasSelectedAncestor(element))
                undoStack()->push(new MoveElementUndoCommand(m, element, float(shiftX), float(shiftY)));
            return true;
        });
    });
}

// Spaces the chosen edges or centre lines evenly between the two outermost ones; the gaps between
// elements of different sizes may still differ. The minimum of three also keeps the divisor of the
// step above zero.
void BcSkinArrangement::distributeElements(BcSkinController::AlignDistributePosition pos)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || model->selectedElements.size() < 3)
        return;
    const bool horizontal = bcskincontroller::horizontalPosition(pos);
    inMacro(tr("Distribute Elements"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        // Ordered by coordinate; among equal ones the element selected later comes first.
        QList<QPair<int, SkinElement *>> order;
        order.reserve(selection.size());
        for (qsizetype i = selection.size() - 1; i >= 0; --i)
            order.append(qMakePair(alignCoordinate(selection.at(i), pos), selection.at(i).get()));
        std::stable_sort(order.begin(), order.end(),
                         [](const QPair<int, SkinElement *> &a, const QPair<int, SkinElement *> &b) {
                             return a.first < b.first;
                         });
        const int smallest = qMin(10000, order.first().first);
        const int largest = qMax(-10000, order.last().first);
        // Ranks are fixed before the first move, so moving elements cannot change the order.
        QHash<const SkinElement *, int> ranks;
        ranks.reserve(order.size());
        for (int i = 0; i < order.size(); ++i)
            ranks.insert(order.at(i).second, i);
        // Coordinates 10, 20 and 110 give a step of 50 and targets 10, 60 and 110, so only the
        // middle element moves, by 40.
        const float step = float(largest - smallest) / float(order.size() - 1);
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (!selection.contains(element))
                return true;
            const int rank = ranks.value(element.get());
            const float target = float(rank) * step + float(smallest);
            // Measured again at this point, which takes back whatever a selected container has
            // already added to its child.
            const int shift = int(target - float(alignCoordinate(element, pos)));
            if (shift != 0)
                undoStack()->push(new MoveElementUndoCommand(m, element, horizontal ? float(shift) : 0.0f,
                                                             horizontal ? 0.0f : float(shift)));
            return true;
        });
    });
}

// Gives the other selected elements the size of the current one. Elements that are not
// SkinElementResizable are passed over, and without a resizable current element nothing happens.
void BcSkinArrangement::matchSizes(bool hor, bool vert)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || model->selectedElements.size() < 2)
        return;
    const SkinElementSPtr current = model->currentElement();
    if (!dynamic_cast<SkinElementResizable *>(current.get()))
        return;
    // Equal flags mean both dimensions, so false and false works like true and true.
    const bool both = hor == vert;
    inMacro(tr("Resize Elements"), [&](const SkinModel2SPtr &m) {
        const int width = int(current->width());
        const int height = int(current->height());
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element == current || !dynamic_cast<SkinElementResizable *>(element.get()))
                continue;
            // The command takes differences, not sizes. With the current element at 100 by 40, one
            // of 80 by 50 gets 20 and 0 for the width alone, or 20 and -10 for both.
            const float dw = (hor || both) ? float(width) - element->width() : 0.0f;
            const float dh = (vert || both) ? float(height) - element->height() : 0.0f;
            undoStack()->push(new ResizeElementUndoCommand(m, element, dw, dh));
        }
    });
}
