// Gives an element a logic block: the block replaces the element's block of the same
// logic property (if any) and goes to the end of its list; undo puts the old one back
// where it was.
#pragma once

#include "skineditor/model/bcskinundocommand.h"

class CreateModifyLogicBlockUndoCommand : public BcSkinUndoCommand
{
public:
    CreateModifyLogicBlockUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                      const SkinElementLogicBlockSPtr &block, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    // Puts block in place of the element's block of the same logic property, at the end of
    // its list, and returns the block it replaced (null if none) with its index.
    static SkinElementLogicBlockSPtr putBlock(SkinElement &element, const SkinElementLogicBlockSPtr &block,
                                              int *replacedIndex = nullptr);

private:
    SkinElementSPtr m_element;
    SkinElementLogicBlockSPtr m_block;
    SkinElementLogicBlockSPtr m_replaced;
    int m_replacedIndex = -1;
};
