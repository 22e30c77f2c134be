// Skin variable edits: a modified copy takes a variable's place in the skin's list (the
// copy is the skin's variable from then on), or a variable gets another logic block.
#pragma once

#include "skineditor/bcskinundocommand.h"

class ModifyVariableUndoCommand : public BcSkinUndoCommand
{
public:
    ModifyVariableUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                              const SkinVariableSPtr &modified, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    void replace(const SkinVariableSPtr &from, const SkinVariableSPtr &to);

    SkinVariableSPtr m_variable;
    SkinVariableSPtr m_modified;
};

class ModifyVariableLogicBlockUndoCommand : public BcSkinUndoCommand
{
public:
    ModifyVariableLogicBlockUndoCommand(const SkinModel2SPtr &model, const SkinVariableSPtr &variable,
                                        const SkinElementLogicBlockSPtr &block, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    void swapBlock();

    SkinVariableSPtr m_variable;
    SkinElementLogicBlockSPtr m_held;
};
