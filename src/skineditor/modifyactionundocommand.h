// Puts an edited copy of an action in the place of one action of an element; undo puts
// the old action back.
#pragma once

#include "skineditor/bcskinundocommand.h"

class ModifyActionUndoCommand : public BcSkinUndoCommand
{
public:
    ModifyActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                            const SkinElementActionSPtr &action, int index, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    // Swaps the action at the index with the one held aside.
    void swapAction();

    SkinElementSPtr m_element;
    SkinElementActionSPtr m_held;
    int m_index;
};
