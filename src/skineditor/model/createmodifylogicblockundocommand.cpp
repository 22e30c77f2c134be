/*
 * Exchanges a logic block of an element as an undoable step. redo goes through putBlock and keeps
 * the block that was pushed out together with its index; undo takes the new block out and uses
 * these two to rebuild the old order. The blocks are held by shared pointer, so the same objects
 * go in and out each time.
 */
#include "skineditor/model/createmodifylogicblockundocommand.h"

#include "common/bclogging.h"
#include "skin/skinelement.h"
#include "skin/skinelementlogicblock.h"

#include <QDebug>

// The block must not be null: putBlock reads its logic property without a test. A null element is
// allowed and makes redo and undo change nothing.
CreateModifyLogicBlockUndoCommand::CreateModifyLogicBlockUndoCommand(const SkinModel2SPtr &model,
                                                                     const SkinElementSPtr &element,
                                                                     const SkinElementLogicBlockSPtr &block,
                                                                     QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_element(element)
    , m_block(block)
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Logic Property: " << m_block->logicProperty;
}

void CreateModifyLogicBlockUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model || !m_element)
        return;
    m_replaced = putBlock(*m_element, m_block, &m_replacedIndex);
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Logic Property: " << m_block->logicProperty;
}

// With blocks [X, Y, Z] and a new N for Y's property, the list becomes [X, Z, N] and the index is
// 1.
SkinElementLogicBlockSPtr CreateModifyLogicBlockUndoCommand::putBlock(SkinElement &element,
                                                                     const SkinElementLogicBlockSPtr &block,
                                                                     int *replacedIndex)
{
    // Blocks are found by identity: two blocks of one property may hold equal values.
    SkinElementLogicBlockSPtr replaced = element.logicBlockForProperty(block->logicProperty);
    const int index = int(element.logicBlocks.indexOf(replaced));
    if (replaced)
        element.logicBlocks.removeAt(index);
    element.logicBlocks.append(block);
    if (replacedIndex)
        *replacedIndex = index;
    return replaced;
}

void CreateModifyLogicBlockUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model || !m_element)
        return;
    // The new block leaves first, because the saved index counts positions in the list without it.
    m_element->logicBlocks.removeOne(m_block);
    // The old block goes back to its place, so that undo restores the skin exactly.
    if (m_replaced)
        m_element->logicBlocks.insert(qBound(0, m_replacedIndex, int(m_element->logicBlocks.size())), m_replaced);
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Logic Property: " << m_block->logicProperty;
}
