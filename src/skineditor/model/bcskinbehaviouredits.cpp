/*
 * Turns requests to change actions, modifiers and logic blocks into commands on the undo stack.
 * Edits of one given element go through pushCommand, whose callback checks the arguments and
 * builds the command, or answers null when one is missing. Edits of the whole selection go through
 * inMacro, which groups one command for each entry or element under a common text. The logic block
 * methods that create, modify or remove over the selection also notify the model afterwards, once
 * for the whole operation.
 */
#include "skineditor/model/bcskinbehaviouredits.h"

#include "skineditor/model/actionundocommands.h"
#include "skineditor/model/createmodifylogicblockundocommand.h"
#include "skineditor/model/variableundocommands.h"

// Creates or modifies with the same command, and sets no text of its own on it.
void BcSkinBehaviourEdits::modifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!el || !modLB)
            return nullptr;
        return new CreateModifyLogicBlockUndoCommand(model, el, modLB);
    });
}

// The model comes from pushCommand, so only the element and the action are checked here. The other
// single edits of actions and modifiers follow the same pattern.
void BcSkinBehaviourEdits::createAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !action)
            return nullptr;
        return bcskincontroller::withText(new CreateActionUndoCommand(model, element, action), tr("Create Action"));
    });
}

// The action to replace is given by its index in the element's list. The index is not checked
// here; the command looks it up while it is being built, so it must fit the list as it stands at
// this call.
void BcSkinBehaviourEdits::modifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction,
                                        int originalActionIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifiedAction)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyActionUndoCommand(model, element, modifiedAction, originalActionIndex), tr("Modify Action"));
    });
}

// newIndex is a drop position, passed on unchanged; the command derives the old and new index from
// it and the current list.
void BcSkinBehaviourEdits::rearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !action)
            return nullptr;
        return bcskincontroller::withText(new RearrangeActionUndoCommand(model, element, action, newIndex),
                                          tr("Rearrange Action"));
    });
}

// The action is named by its pointer, so the caller needs no index.
void BcSkinBehaviourEdits::deleteAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !action)
            return nullptr;
        return bcskincontroller::withText(new DeleteActionUndoCommand(model, element, action), tr("Delete Action"));
    });
}

void BcSkinBehaviourEdits::createModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifier)
            return nullptr;
        return bcskincontroller::withText(new CreateModifierUndoCommand(model, element, modifier),
                                          tr("Create Modifier"));
    });
}

// The modifier to replace is named by its pointer, not by an index as in modifyAction, so it too
// must be present.
void BcSkinBehaviourEdits::modifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                                          SkinElementModifierSPtr originalModifier)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifiedModifier || !originalModifier)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyModifierUndoCommand(model, element, modifiedModifier, originalModifier), tr("Modify Modifier"));
    });
}

void BcSkinBehaviourEdits::rearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifier)
            return nullptr;
        return bcskincontroller::withText(new RearrangeModifierUndoCommand(model, element, modifier, newIndex),
                                          tr("Rearrange Modifier"));
    });
}

void BcSkinBehaviourEdits::deleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifier)
            return nullptr;
        return bcskincontroller::withText(new DeleteModifierUndoCommand(model, element, modifier),
                                          tr("Delete Modifier"));
    });
}

// Empties one of the two lists for each selected element: the modifiers when the flag is set,
// otherwise the actions. Each entry gets its own delete command, so two elements with three
// modifiers each make six commands under one macro.
void BcSkinBehaviourEdits::deleteActionsModifiers(bool modifiers)
{
    inMacro(modifiers ? tr("Delete All Modifiers") : tr("Delete All Actions"), [&](const SkinModel2SPtr &model) {
        const SkinSelection selection = model->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (modifiers) {
                // The loop needs this copy: each push removes an entry from the element's own list
                // at once, which would upset a loop running over that list.
                const QList<SkinElementModifierSPtr> list = element->modifiers;
                for (const SkinElementModifierSPtr &modifier : list)
                    undoStack()->push(new DeleteModifierUndoCommand(model, element, modifier));
            } else {
                // Copied for the same reason as the modifiers above.
                const QList<SkinElementActionSPtr> list = element->actions;
                for (const SkinElementActionSPtr &action : list)
                    undoStack()->push(new DeleteActionUndoCommand(model, element, action));
            }
        }
    });
}

// Hands the same block to one command for each selected element. The model is fetched before the
// macro because the text depends on the size of the selection and the notification follows at the
// end.
void BcSkinBehaviourEdits::createLogicBlock(SkinElementLogicBlockSPtr lb)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !lb)
        return;
    // Only the wording depends on this; the commands are the same for one element or many.
    const bool plural = model->selectedElements.size() >= 2;
    inMacro(plural ? tr("Create Logic Blocks") : tr("Create Logic Block"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection)
            undoStack()->push(new CreateModifyLogicBlockUndoCommand(m, element, lb));
    });
    // Sent after the macro has ended, so listeners hear of the change once all elements have their
    // block.
    model->notifyChanged();
}

// Works on the given element whatever is selected.
void BcSkinBehaviourEdits::createLogicBlockForElement(SkinElementSPtr element, SkinElementLogicBlockSPtr lb)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !lb)
            return nullptr;
        return bcskincontroller::withText(new CreateModifyLogicBlockUndoCommand(model, element, lb),
                                          tr("Create Logic Block"));
    });
    // A request without an element or block pushes nothing and so sends no notification. The check
    // also covers the model pointer, which is used here without a test of its own.
    if (pushed)
        m_context.model()->notifyChanged();
}

// Pushes the same commands as createLogicBlock; only the macro's text differs.
void BcSkinBehaviourEdits::modifyLogicBlock(SkinElementLogicBlockSPtr lb)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !lb)
        return;
    const bool plural = model->selectedElements.size() >= 2;
    inMacro(plural ? tr("Modify Logic Blocks") : tr("Modify Logic Block"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection)
            undoStack()->push(new CreateModifyLogicBlockUndoCommand(m, element, lb));
    });
    model->notifyChanged();
}

// Only the block's logicProperty matters here: each selected element loses its own block for that
// property, whatever else lb holds.
void BcSkinBehaviourEdits::removeLogicBlock(SkinElementLogicBlockSPtr lb)
{
    const SkinModel2SPtr model = m_context.model();
    if (!model || !lb)
        return;
    // Counts the selected elements, not the blocks found: with three selected and one block among
    // them the text is still plural.
    const bool plural = model->selectedElements.size() >= 2;
    inMacro(plural ? tr("Delete Logic Blocks") : tr("Delete Logic Block"), [&](const SkinModel2SPtr &m) {
        const SkinSelection selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            // Elements without a block for this property are passed over, so no command is pushed
            // for them.
            if (element->logicBlockForProperty(lb->logicProperty))
                undoStack()->push(new DeleteLogicBlockUndoCommand(m, element, lb->logicProperty));
        }
    });
    // Sent even when no selected element had such a block.
    model->notifyChanged();
}
