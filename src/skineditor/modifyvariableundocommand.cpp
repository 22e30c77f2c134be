/*
 * Two undoable edits of a skin's variables, each with one routine behind both undo and redo. The
 * first puts one variable object in another's place in the model's list, and undo passes the same
 * two objects the other way round; the second exchanges the variable's logic block with the one
 * the command holds. Both do nothing when the model is gone, and both refresh the variable
 * warnings before they announce the change.
 */
#include "skineditor/modifyvariableundocommand.h"

#include "common/bclogging.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinvariable.h"

#include <QDebug>

ModifyVariableUndoCommand::ModifyVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                                                     const SkinVariableSPtr &modified, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_variable(variable)
    , m_modified(modified)
{
}

void ModifyVariableUndoCommand::replace(const SkinVariableSPtr &from, const SkinVariableSPtr &to)
{
    const SkinModel2SPtr model = lockModel();
    if (!model || !from || !to)
        return;
    // The list holds shared pointers, so this finds the very object, not one with an equal name.
    // Assigning at its index keeps the variable's place in the list.
    const qsizetype index = model->variables.indexOf(from);
    if (index < 0)
        return;
    model->variables[index] = to;
    // Element references are checked against the variable names.
    model->updateElementWarnings();
    model->updateVariableWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Variable: " << to->name;
}

void ModifyVariableUndoCommand::redo()
{
    replace(m_variable, m_modified);
}

void ModifyVariableUndoCommand::undo()
{
    replace(m_modified, m_variable);
}

ModifyVariableLogicBlockUndoCommand::ModifyVariableLogicBlockUndoCommand(const SkinModel2SPtr &model,
                                                                         const SkinVariableSPtr &variable,
                                                                         const SkinElementLogicBlockSPtr &block,
                                                                         QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_variable(variable)
    , m_held(block)
{
}

void ModifyVariableLogicBlockUndoCommand::swapBlock()
{
    const SkinModel2SPtr model = lockModel();
    if (!model || !m_variable)
        return;
    // A second call restores the first state: with block A in the variable and B held, redo leaves
    // B in use and A held, and undo swaps them back.
    std::swap(m_variable->logicBlock, m_held);
    // The block may be null, which leaves the variable without one; otherwise its back pointer has
    // to name the variable it now belongs to.
    if (m_variable->logicBlock)
        m_variable->logicBlock->variable = m_variable.get();
    model->updateVariableWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Variable: " << m_variable->name;
}

void ModifyVariableLogicBlockUndoCommand::redo()
{
    swapBlock();
}

void ModifyVariableLogicBlockUndoCommand::undo()
{
    swapBlock();
}
