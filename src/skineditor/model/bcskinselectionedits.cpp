/*
 * Turns edits of the selection into undo commands. Each method either gives pushCommand a lambda
 * that returns one command, or gives inMacro a lambda that pushes one command per element, so that
 * a group edit undoes as one step. No element is changed directly here: pushing a command runs its
 * redo at once, and that does the work. So a later command in a macro is built when the earlier
 * ones have already taken effect.
 */
#include "skineditor/model/bcskinselectionedits.h"

#include "skin/skinelement.h"
#include "skin/skinelementimage.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinelementresizable.h"
#include "skineditor/model/bcskinclipboard.h"
#include "skineditor/model/converttobuttonundocommand.h"
#include "skineditor/model/elementundocommands.h"
#include "skineditor/model/modifyelementsundocommand.h"

void BcSkinSelectionEdits::moveSelectedElements(int dx, int dy)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || model->selectedElements.isEmpty())
        return;
    // A single element gets a plain command instead of a macro, so that the undo text can name its
    // id.
    if (model->selectedElements.size() == 1) {
        pushCommand([&](const SkinModel2SPtr &m) {
            return bcskincontroller::withText(
                new MoveElementUndoCommand(m, m->selectedElements.first(), float(dx), float(dy)),
                tr("Move Element \"%1\"").arg(bcskincontroller::firstSelectedId(*m)));
        });
        return;
    }
    inMacro(tr("Move Elements"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            // An element moves with its moved ancestor, never twice.
            if (!m->hasSelectedAncestor(element))
                undoStack()->push(new MoveElementUndoCommand(m, element, float(dx), float(dy)));
        }
    });
}

// Moves and resizes each selected element that has a size; the others are passed over. The two
// deltas belong together: dragging a left edge 10 pixels to the left is dx = -10 with dw = 10,
// which leaves the right edge where it was. An element with a selected ancestor is resized but
// gets no move of its own.
void BcSkinSelectionEdits::resizeSelectedElements(int dx, int dy, int dw, int dh)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || model->selectedElements.isEmpty())
        return;
    const QString text = model->selectedElements.size() == 1
                             ? tr("Resize Element \"%1\"").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Resize Elements");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (!dynamic_cast<SkinElementResizable *>(element.get()))
                continue;
            if ((dx != 0 || dy != 0) && !m->hasSelectedAncestor(element))
                undoStack()->push(new MoveElementUndoCommand(m, element, float(dx), float(dy)));
            // Built after the move and after the commands of earlier elements have run, so the old
            // size it records is the one that undo, running backwards, has to bring back.
            undoStack()->push(new ResizeElementUndoCommand(m, element, float(dw), float(dh)));
        }
    });
}

void BcSkinSelectionEdits::deleteSelectedElements()
{
    const SkinModel2SPtr model = m_context.model();
    if (!model)
        return;
    // A copy, because the selection is cleared at the end while the commands are still picked from
    // this list.
    const SkinSelection selection = model->selectedElements;
    if (selection.size() == 1) {
        pushCommand([&](const SkinModel2SPtr &m) {
            return bcskincontroller::withText(new DeleteElementUndoCommand(m, selection.first()),
                                              tr("Delete Element \"%1\"").arg(selection.first()->id()));
        });
    } else if (selection.size() > 1) {
        inMacro(tr("Delete Elements"), [&](const SkinModel2SPtr &m) {
            // Breadth first reaches a container before its content. With a container and its child
            // both selected, only the container gets a command, and undo brings the child back
            // inside it.
            skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
                if (!selection.contains(element))
                    return SkinWalk::Continue;
                // Its selected descendants go with it.
                undoStack()->push(new DeleteElementUndoCommand(m, element));
                return SkinWalk::SkipChildren;
            });
        });
    }
    // The delete command has no selection step of its own, so the removed elements are dropped
    // from the selection here and the views are told.
    model->clearSelection();
    emit m_controller.signalSelectionChanged();
}

// Applies one changed property to the whole selection. The command's last argument stays null when
// something is selected or no container is entered.
void BcSkinSelectionEdits::modifySelectedElements(SkinElementSPtr modifiedElement,
                                                  SkinPropertyIds::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        const SkinSelection &selection = model->selectedElements;
        // With nothing selected, an edit inside an entered container is an edit of it.
        SkinElementSPtr element;
        if (selection.isEmpty() && model->containerEntered)
            element = model->enteredContainer();
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, element),
            BcSkinController::modifySelectionText(selection));
    });
}

// Edits the given element whatever is selected, by passing it in the argument that carries the
// entered container above.
void BcSkinSelectionEdits::modifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                                         SkinPropertyIds::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, se),
                                          tr("Modify Element"));
    });
}

// Converts the images in a mixed selection and leaves the rest: image, text, image gives two
// commands.
void BcSkinSelectionEdits::convertSelectedToButton()
{
    const SkinModel2SPtr model = m_context.model();
    if (!model)
        return;
    const QString text = model->selectedElements.size() < 2
                             ? tr("Convert Image \"%1\" to Button").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Convert Images to Buttons");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        // The copy is needed: each pushed command replaces its element's entry in the model's
        // selection, the very list that would otherwise be walked.
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element->typeId() == SkinTypeImage)
                undoStack()->push(new ConvertToButtonUndoCommand(m, element));
        }
    });
}

// The same steps as for images, for elements of the SVG type; here too the loop runs over a copy
// because the selection is rewritten on the way.
void BcSkinSelectionEdits::convertSelectedSVGToButton()
{
    const SkinModel2SPtr model = m_context.model();
    if (!model)
        return;
    const QString text = model->selectedElements.size() < 2
                             ? tr("Convert SVG \"%1\" to Button").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Convert SVGs to Buttons");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element->typeId() == SkinTypeSvg)
                undoStack()->push(new ConvertSVGToButtonUndoCommand(m, element));
        }
    });
}

// Gives selected images and SVGs their picture's size. With halfSize a 200 x 100 picture makes the
// element 100 x 50.
void BcSkinSelectionEdits::resetImageSize(bool halfSize)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || model->selectedElements.isEmpty())
        return;
    inMacro(tr("Reset Image Size"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (dynamic_cast<SkinElementImage *>(element.get()) || element->typeId() == SkinTypeSvg)
                undoStack()->push(new ResetImageSizeUndoCommand(m, element, halfSize));
        }
    });
}
