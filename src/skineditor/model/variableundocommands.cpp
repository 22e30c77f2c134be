/*
 * Builds the undo steps for the skin's variable list and for logic blocks. Changes to the list are
 * described by a VariableEdit handed to the shared list command, along with the warnings concerned
 * and a callback for the log text; replacing a variable adds a step of its own and the folding of
 * successive edits. The logic block commands do their own redo and undo: they lock the model,
 * return if that fails, change the block, then update warnings and notify. Undo relies on what
 * redo saved, so redo has to run first.
 */
#include "skineditor/model/variableundocommands.h"

#include "common/bclogging.h"
#include "skin/skinelement.h"

#include <QDebug>

namespace variableundocommands {

// The callback captures the variable rather than its name, so the name is read when the text is
// asked for. A null variable gives an empty name.
std::function<QString()> variableNameField(const SkinVariableSPtr &variable)
{
    return [variable]() -> QString { return QStringLiteral(" | Variable Name: ") + (variable ? variable->name : QString()); };
}

// The one variable type whose successive edits mergeWith folds together.
constexpr int NumberVariable = 1;

} // namespace variableundocommands

using namespace variableundocommands;

using VariableEdit = SkinListEdit<SkinVariable>;

CreateVariableUndoCommand::CreateVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                                                     QUndoCommand *parent)
    : SkinListUndoCommand(model, "CreateVariableUndoCommand", nullptr, &model->variables,
                          VariableEdit::append(variable), ElementWarnings | VariableWarnings,
                          variableNameField(variable), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

DeleteVariableUndoCommand::DeleteVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                                                     QUndoCommand *parent)
    : SkinListUndoCommand(model, "DeleteVariableUndoCommand", nullptr, &model->variables,
                          VariableEdit::remove(variable), ElementWarnings | VariableWarnings,
                          variableNameField(variable), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// Passes NoWarnings, unlike the other list commands here: a move neither adds nor removes a
// variable.
RearrangeVariableUndoCommand::RearrangeVariableUndoCommand(const SkinModel2SPtr &model, int oldIndex, int newIndex,
                                                           QUndoCommand *parent)
    : SkinListUndoCommand(model, "RearrangeVariableUndoCommand", nullptr, &model->variables,
                          VariableEdit::move(oldIndex, newIndex), NoWarnings,
                          [oldIndex, newIndex]() -> QString {
                              return QStringLiteral(" | Old Index: %1 | New Index: %2").arg(oldIndex).arg(newIndex);
                          },
                          parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

ModifyVariableUndoCommand::ModifyVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &original,
                                                     const SkinVariableSPtr &modified, QUndoCommand *parent)
    : SkinListUndoCommand(model, "ModifyVariableUndoCommand", nullptr, &model->variables,
                          VariableEdit::replace(original, modified), ElementWarnings | VariableWarnings,
                          variableNameField(original), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// QUndoStack offers a command for merging only when both ids are equal and not -1, so an edit
// without a replacement is never offered.
int ModifyVariableUndoCommand::id() const
{
    return edit().other() ? edit().other()->type : -1;
}

bool ModifyVariableUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const ModifyVariableUndoCommand *>(other);
    if (!later || !edit().other() || edit().other()->type != NumberVariable)
        return false;
    // Only a second edit of the variable this command left in the list can fold in: any
    // other would leave that variable's original out of the list for good.
    if (later->edit().item() != edit().other() || !later->edit().other())
        return false;
    // The item stays the first original and only the replacement changes. With edits A to B and
    // then B to C, this command becomes A to C, so one undo goes from C straight back to A.
    edit().takeOverReplacement(later->edit().other());
    return true;
}

// Points the shared logic block at whichever variable is now in the list: the replacement after
// redo, the original after undo. The block holds a raw pointer, so it has to be set again on each
// step.
void ModifyVariableUndoCommand::afterStep(SkinModel2 &, bool redone)
{
    const SkinVariableSPtr &original = edit().item();
    if (original && original->logicBlock)
        original->logicBlock->variable = redone ? edit().other().get() : original.get();
}

DeleteLogicBlockUndoCommand::DeleteLogicBlockUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                         int logicProperty, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_element(element)
    , m_logicProperty(logicProperty)
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Logic Property: " << m_logicProperty;
}

void DeleteLogicBlockUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Looked up on each redo, since undo lets go of the block. A null element or a property
    // without a block leaves nothing removed, and undo then inserts nothing.
    m_removed = m_element ? m_element->logicBlockForProperty(m_logicProperty) : nullptr;
    m_removedIndex = m_removed ? int(m_element->logicBlocks.indexOf(m_removed)) : -1;
    if (m_removedIndex >= 0)
        m_element->logicBlocks.removeAt(m_removedIndex);
    else
        m_removed.reset();
    model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Logic Property: " << m_logicProperty;
}

// The saved index is clamped to the list's present size: a block taken from index 2 goes back to
// 2, or to 1 if only one block is left.
void DeleteLogicBlockUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // The block goes back to its place, so that undo restores the skin exactly.
    if (m_removed)
        m_element->logicBlocks.insert(qBound(0, m_removedIndex, int(m_element->logicBlocks.size())), m_removed);
    m_removed.reset();
    model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Logic Property: " << m_logicProperty;
}

CreateModifyVariableLogicBlockUndoCommand::CreateModifyVariableLogicBlockUndoCommand(
    const SkinModel2SPtr &model, const SkinVariableSPtr &variable, const SkinElementLogicBlockSPtr &block,
    QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_variable(variable)
    , m_block(block)
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO;
}

void CreateModifyVariableLogicBlockUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // The previous block has to be saved before it is overwritten, as undo has no other record of
    // it.
    if (m_variable) {
        m_previous = m_variable->logicBlock;
        m_variable->logicBlock = m_block;
        m_done = true;
    }
    model->updateVariableWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO;
}

void CreateModifyVariableLogicBlockUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Without m_done, an undo after a redo that could not lock the model would write the empty
    // m_previous over the variable's block.
    if (m_variable && m_done)
        m_variable->logicBlock = m_previous;
    m_done = false;
    model->updateVariableWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO;
}

// The null block makes the base's redo clear the variable's block and its undo put the old one
// back.
DeleteVariableLogicBlockUndoCommand::DeleteVariableLogicBlockUndoCommand(const SkinModel2SPtr &model,
                                                                         const SkinVariableSPtr &variable,
                                                                         QUndoCommand *parent)
    : CreateModifyVariableLogicBlockUndoCommand(model, variable, nullptr, parent)
{
}
