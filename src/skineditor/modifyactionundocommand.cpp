/*
 * Exchanges one action of an element with the action held by the command. A swap is its own
 * inverse, so redo and undo run the same code and must alternate, as an undo stack makes them.
 */
#include "skineditor/modifyactionundocommand.h"

#include "common/bclogging.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"

#include <QDebug>

ModifyActionUndoCommand::ModifyActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                 const SkinElementActionSPtr &action, int index, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_element(element)
    , m_held(action)
    , m_index(index)
{
}

void ModifyActionUndoCommand::swapAction()
{
    const SkinModel2SPtr model = lockModel();
    // Checked on each step: with three actions, indexes 0 to 2 pass; otherwise nothing is swapped.
    if (!model || !m_element || !m_held || m_index < 0 || m_index >= m_element->actions.size())
        return;
    // The incoming action gets its element before it enters the list.
    m_held->setElement(m_element);
    std::swap(m_element->actions[m_index], m_held);
    // Targets and variables are what the warnings check.
    model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Action: " << m_index;
}

void ModifyActionUndoCommand::redo()
{
    swapAction();
}

void ModifyActionUndoCommand::undo()
{
    swapAction();
}
