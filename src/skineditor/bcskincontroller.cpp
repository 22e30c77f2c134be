/*
 * Turns editing requests into undo commands and pushes them on the undo stack that the controller
 * owns. Nearly every slot hands pushCommand a small function that builds its command; pushCommand
 * locks the weakly held model, calls that function and pushes the result. A function that finds
 * its arguments unusable returns null, and nothing reaches the stack. The two macro slots work on
 * the stack directly and need no model.
 */
#include "skineditor/bcskincontroller.h"

#include "skineditor/bcskineditorwindow.h"
#include "skineditor/createmodifylogicblockundocommand.h"
#include "skineditor/modifyactionundocommand.h"
#include "skineditor/modifyelementsundocommand.h"
#include "skineditor/modifyskinsettingscommand.h"
#include "skineditor/modifyvariableundocommand.h"

#include <QUndoStack>

// The stack is created without a parent, so the destructor has to delete it. A parent that does
// not implement BcSkinEditorWindow leaves m_window null.
BcSkinController::BcSkinController(const SkinModel2SPtr &model, QObject *parent)
    : QObject(parent)
    , m_window(dynamic_cast<BcSkinEditorWindow *>(parent))
    , m_undoStack(new QUndoStack)
    , m_model(model)
{
}

BcSkinController::~BcSkinController()
{
    // The commands go while the model may still exist, before the stack itself.
    if (m_undoStack) {
        // Disconnected first, so that the signals clear() sends reach no listener while the
        // controller is being destroyed.
        m_undoStack->disconnect();
        m_undoStack->clear();
        delete m_undoStack.data();
    }
}

namespace bcskincontroller {

// Hands back the pointer it was given, so that a slot can create, name and return a command in one
// expression.
QUndoCommand *withText(QUndoCommand *command, const QString &text)
{
    command->setText(text);
    return command;
}

} // namespace bcskincontroller

// The strong reference keeps the model alive from the building of the command to the end of its
// first run. True means that model and stack were there, not that something was pushed: a make
// that returns null gives true as well.
template<class Make>
bool BcSkinController::pushCommand(Make &&make)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return false;
    // push() runs the command's redo() at once and takes ownership; it may also merge the command
    // into the previous one and delete it, so the pointer must not be used afterwards.
    if (QUndoCommand *command = make(strong))
        m_undoStack->push(command);
    return true;
}

void BcSkinController::slotModifySelectedElements(SkinElementSPtr modifiedElement,
                                                  SkinProperties::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        const QList<SkinElementSPtr> &selection = model->selectedElements;
        // With nothing selected, an edit inside an entered container is an edit of it.
        SkinElementSPtr element;
        // Stays null while something is selected, which leaves the choice of elements to the
        // command.
        if (selection.isEmpty() && model->containerEntered)
            element = model->enteredContainer();
        // One selected element is named in the undo text; none or several give the general text,
        // and so does an edit of the entered container.
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, element),
            selection.size() == 1 ? tr("Modify Element \"%1\"").arg(selection.first()->id()) : tr("Modify Elements"));
    });
}

void BcSkinController::slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                                         SkinProperties::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, se),
                                          tr("Modify Element"));
    });
}

void BcSkinController::slotModifySkinSettings(int value, SkinProperties::CanvasProperties prop)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop), tr("Modify Skin Settings"));
    });
    // Sent after the push, so listeners already see the new value in the model.
    if (pushed)
        emit signalUpdateEditor();
}

void BcSkinController::slotModifySkinSettings(const QString &value, SkinProperties::CanvasProperties prop)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop), tr("Modify Skin Settings"));
    });
}

void BcSkinController::slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB)
{
    // The return type is spelled out because one return gives nullptr and the other a command
    // pointer, from which no common type can be deduced.
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!el || !modLB)
            return nullptr;
        return new CreateModifyLogicBlockUndoCommand(model, el, modLB);
    });
}

void BcSkinController::slotBeginUndoMacro(const QString &text)
{
    // Needs a matching slotEndUndoMacro: until then pushed commands gather under this one step and
    // the stack can neither undo nor redo.
    if (m_undoStack)
        m_undoStack->beginMacro(text);
}

void BcSkinController::slotEndUndoMacro()
{
    if (m_undoStack)
        m_undoStack->endMacro();
}

void BcSkinController::slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction,
                                        int originalActionIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        // The index is checked against the element's present list: with three actions 0 to 2 pass,
        // while -1 and 3 push nothing.
        if (!element || !modifiedAction || originalActionIndex < 0 || originalActionIndex >= element->actions.size())
            return nullptr;
        return bcskincontroller::withText(
            new ModifyActionUndoCommand(model, element, modifiedAction, originalActionIndex), tr("Modify Action"));
    });
}

void BcSkinController::slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        // The list is searched for this very pointer, not for an equal variable, so a var that an
        // earlier edit has already replaced is declined.
        if (!var || !modVar || !model->variables.contains(var))
            return nullptr;
        return bcskincontroller::withText(new ModifyVariableUndoCommand(model, var, modVar), tr("Modify Variable"));
    });
}

void BcSkinController::slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        // Only a null variable is declined; a null lb goes on to the command.
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new ModifyVariableLogicBlockUndoCommand(model, var, lb),
                                          tr("Modify Logic Block for Variable"));
    });
}
