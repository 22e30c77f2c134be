// The undo commands that change the skin's variables and the logic blocks of variables
// and elements. A variable taken out of the skin lives on in the command that took it, so
// undo puts back the very object (its logic block and every reference to it intact).
#pragma once

#include "skin/skinelementlogicblock.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinlistundocommand.h"

class CreateVariableUndoCommand : public SkinListUndoCommand<SkinVariable>
{
public:
    CreateVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                              QUndoCommand *parent = nullptr);
};

class DeleteVariableUndoCommand : public SkinListUndoCommand<SkinVariable>
{
public:
    DeleteVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                              QUndoCommand *parent = nullptr);
};

// Moves the variable at oldIndex so that it ends at newIndex.
class RearrangeVariableUndoCommand : public SkinListUndoCommand<SkinVariable>
{
public:
    RearrangeVariableUndoCommand(const SkinModel2SPtr &model, int oldIndex, int newIndex,
                                 QUndoCommand *parent = nullptr);
};

// An edited copy of a variable takes the original's place in the list; the original's
// logic block, which the copy shares, names its present owner.
class ModifyVariableUndoCommand : public SkinListUndoCommand<SkinVariable>
{
public:
    ModifyVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &original,
                              const SkinVariableSPtr &modified, QUndoCommand *parent = nullptr);

    // The modified variable's type: only edits of variables of one type are offered.
    int id() const override;
    // Folds a following edit of the same number variable (whose original is this
    // command's modified copy) into this step: typing a number gives one undo step.
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void afterStep(SkinModel2 &model, bool redone) override;
};

class DeleteLogicBlockUndoCommand : public BcSkinUndoCommand
{
public:
    DeleteLogicBlockUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element, int logicProperty,
                                QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    SkinElementSPtr m_element;
    int m_logicProperty;
    SkinElementLogicBlockSPtr m_removed;
    int m_removedIndex = -1;
};

// Gives a variable a logic block (null removes it); undo gives back the one it had.
class CreateModifyVariableLogicBlockUndoCommand : public BcSkinUndoCommand
{
public:
    CreateModifyVariableLogicBlockUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                                              const SkinElementLogicBlockSPtr &block, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    SkinVariableSPtr m_variable;
    // The block redo takes away from the variable, put back by undo.
    SkinElementLogicBlockSPtr m_previous;
    SkinElementLogicBlockSPtr m_block;
    bool m_done = false;
};

class DeleteVariableLogicBlockUndoCommand : public CreateModifyVariableLogicBlockUndoCommand
{
public:
    DeleteVariableLogicBlockUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                                        QUndoCommand *parent = nullptr);
};
