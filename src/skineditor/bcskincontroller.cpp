#include "skineditor/bcskincontroller.h"

#include "skineditor/createmodifylogicblockundocommand.h"
#include "skineditor/modifyelementsundocommand.h"

#include <QUndoStack>

BcSkinController::BcSkinController(const SkinModel2SPtr &model, QObject *parent)
    : QObject(parent)
    , m_undoStack(new QUndoStack)
    , m_model(model)
{
}

BcSkinController::~BcSkinController()
{
    // The commands go while the model may still exist, before the stack itself.
    if (m_undoStack) {
        m_undoStack->disconnect();
        m_undoStack->clear();
        delete m_undoStack.data();
    }
}

void BcSkinController::slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                                         SkinProperties::PropertiesElements modifiedProperty)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return;
    auto *command = new ModifyElementsUndoCommand(strong, modifiedElement, modifiedProperty, se);
    command->setText(tr("Modify Element"));
    m_undoStack->push(command);
}

void BcSkinController::slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack || !el || !modLB)
        return;
    m_undoStack->push(new CreateModifyLogicBlockUndoCommand(strong, el, modLB));
}

void BcSkinController::slotBeginUndoMacro(const QString &text)
{
    if (m_undoStack)
        m_undoStack->beginMacro(text);
}

void BcSkinController::slotEndUndoMacro()
{
    if (m_undoStack)
        m_undoStack->endMacro();
}
