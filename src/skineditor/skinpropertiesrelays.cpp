// The panel's tables never touch the skin: each of their edits comes here and goes on to
// the controller, which makes it an undo step. Also the panel's small services to the
// logic editors and the clipboard.
#include "skineditor/skinproperties.h"

#include "common/bccollapseheader.h"
#include "common/bcmessagebox.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/actionstable.h"
#include "skineditor/logic/custompropertiestable.h"
#include "skineditor/logic/modifierstable.h"
#include "skineditor/logic/variablestable.h"

#include <QPushButton>

namespace skinpropertiesrelays {

// Calls the controller's slot with the arguments when the controller is still there.
template<class Slot, class... Args>
void relay(const std::weak_ptr<BcSkinController> &weak, Slot slot, Args &&...args)
{
    // The lock holds the controller alive until the slot returns. If it is already gone, the
    // request is dropped without a message, and callers aren't told, since relay returns nothing.
    if (const std::shared_ptr<BcSkinController> controller = weak.lock())
        (controller.get()->*slot)(std::forward<Args>(args)...);
}

} // namespace skinpropertiesrelays

using skinpropertiesrelays::relay;

// The element comes from the table along with the action, so the change goes to the element the
// table names, whatever is selected by then.
void SkinProperties::slotCreateAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    relay(m_controller, &BcSkinController::slotCreateAction, element, action);
}

// The action to replace is named by its index, whereas slotModifyModifier names the original by
// its pointer. The index is passed on unchecked.
void SkinProperties::slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction,
                                      int originalActionIndex)
{
    relay(m_controller, &BcSkinController::slotModifyAction, element, modifiedAction, originalActionIndex);
}

void SkinProperties::slotRearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex)
{
    relay(m_controller, &BcSkinController::slotRearrangeAction, element, action, newIndex);
}

void SkinProperties::slotDeleteAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    relay(m_controller, &BcSkinController::slotDeleteAction, element, action);
}

void SkinProperties::slotCreateModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    relay(m_controller, &BcSkinController::slotCreateModifier, element, modifier);
}

// The two modifiers have the same type, so the compiler won't catch a swap: the modified one comes
// first and the original second.
void SkinProperties::slotModifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                                        SkinElementModifierSPtr originalModifier)
{
    relay(m_controller, &BcSkinController::slotModifyModifier, element, modifiedModifier, originalModifier);
}

void SkinProperties::slotRearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex)
{
    relay(m_controller, &BcSkinController::slotRearrangeModifier, element, modifier, newIndex);
}

void SkinProperties::slotDeleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    relay(m_controller, &BcSkinController::slotDeleteModifier, element, modifier);
}

// Only the flag goes along and no element, so the controller has to find out for itself which
// elements are meant.
void SkinProperties::slotDeleteActionsModifiers(bool modifiers)
{
    relay(m_controller, &BcSkinController::slotDeleteActionsModifiers, modifiers);
}

// The logic block slots here pass no element either. Blocks that belong to a variable go through
// the separate slots further down, which name the variable.
void SkinProperties::slotCreateLogicBlock(SkinElementLogicBlockSPtr lb)
{
    relay(m_controller, &BcSkinController::slotCreateLogicBlock, lb);
}

void SkinProperties::slotModifyLogicBlock(SkinElementLogicBlockSPtr lb)
{
    relay(m_controller, &BcSkinController::slotModifyLogicBlock, lb);
}

void SkinProperties::slotRemoveLogicBlock(SkinElementLogicBlockSPtr lb)
{
    relay(m_controller, &BcSkinController::slotRemoveLogicBlock, lb);
}

void SkinProperties::slotCreateVariable(SkinVariableSPtr var)
{
    relay(m_controller, &BcSkinController::slotCreateVariable, var);
}

// Mind the order, which is the reverse of slotModifyModifier: the existing variable comes first
// and its modified version second.
void SkinProperties::slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar)
{
    relay(m_controller, &BcSkinController::slotModifyVariable, var, modVar);
}

void SkinProperties::slotDeleteVariable(SkinVariableSPtr var)
{
    relay(m_controller, &BcSkinController::slotDeleteVariable, var);
}

// Variables are moved by their old and new index, while actions and modifiers are moved by pointer
// and new index.
void SkinProperties::slotRearrangeVariable(int oldIndex, int newIndex)
{
    relay(m_controller, &BcSkinController::slotRearrangeVariable, oldIndex, newIndex);
}

void SkinProperties::slotDeleteAllVariables()
{
    relay(m_controller, &BcSkinController::slotDeleteAllVariables);
}

void SkinProperties::slotCreateVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    relay(m_controller, &BcSkinController::slotCreateVariableLogicBlock, var, lb);
}

void SkinProperties::slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    relay(m_controller, &BcSkinController::slotModifyVariableLogicBlock, var, lb);
}

// The variable alone is enough here, so no block is passed, unlike when one is created or
// modified.
void SkinProperties::slotRemoveVariableLogicBlock(SkinVariableSPtr var)
{
    relay(m_controller, &BcSkinController::slotRemoveVariableLogicBlock, var);
}

// The list is passed on as a raw pointer that tells the controller which list to change. The panel
// neither owns nor tests it, so the caller must keep it valid. The other file slots treat their
// lists the same way.
void SkinProperties::slotAddExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles)
{
    relay(m_controller, &BcSkinController::slotAddExternalFile, extFile, externalFiles);
}

void SkinProperties::slotRemoveExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles)
{
    relay(m_controller, &BcSkinController::slotRemoveExternalFile, extFile, externalFiles);
}

void SkinProperties::slotModifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                                            QList<SkinExternalFileSPtr> *externalFiles)
{
    relay(m_controller, &BcSkinController::slotModifyExternalFile, index, modifiedExtFile, externalFiles);
}

void SkinProperties::slotRearrangeExternalFile(int oldIndex, int newIndex, QList<SkinExternalFileSPtr> *externalFiles)
{
    relay(m_controller, &BcSkinController::slotRearrangeExternalFile, oldIndex, newIndex, externalFiles);
}

void SkinProperties::slotAddLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    // The file dialog of the table may have put another window in front.
    if (m_editorWindow)
        m_editorWindow->raise();
    // The relay copes with a missing controller by itself, and the window is raised in either
    // case.
    relay(m_controller, &BcSkinController::slotAddLocalFile, localFile, localFiles);
}

void SkinProperties::slotModifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile,
                                         QList<SkinLocalFileSPtr> *localFiles)
{
    relay(m_controller, &BcSkinController::slotModifyLocalFile, index, modifiedLocalFile, localFiles);
}

void SkinProperties::slotRemoveLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    relay(m_controller, &BcSkinController::slotRemoveLocalFile, localFile, localFiles);
}

// The caller must match each call with slotEndUndoMacro, on every path, so that the changes in
// between become one undo step and later ones stay out of it.
void SkinProperties::slotBeginUndoMacro(const QString &text)
{
    relay(m_controller, &BcSkinController::slotBeginUndoMacro, text);
}

void SkinProperties::slotEndUndoMacro()
{
    relay(m_controller, &BcSkinController::slotEndUndoMacro);
}

void SkinProperties::slotCutCopy(bool cut)
{
    relay(m_controller, &BcSkinController::slotCutCopy, cut);
}

// BcSkinController has more than one slotPaste, so qOverload picks the one taking a bool; the bare
// address would be ambiguous to the template.
void SkinProperties::slotPaste()
{
    // A paste from a table never keeps the element selection.
    relay(m_controller, qOverload<bool>(&BcSkinController::slotPaste), false);
}

// Turns the custom properties chosen in the table into skin variables, all within one undo macro.
void SkinProperties::slotAddCustPropVariables()
{
    const QList<CustomProperty *> chosen =
        m_customPropertiesTable ? m_customPropertiesTable->getSelectedCustomProperties() : QList<CustomProperty *>();
    // A missing table also gives an empty list, so it leads to the same warning as a table with
    // nothing selected.
    if (chosen.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("You first have to select the variables you want to add to the skin in the table above!"),
                          QMessageBox::Ok, this);
        return;
    }
    // Locked once and held for the whole method, so that the start of the macro, the variables and
    // its end all reach the same controller. Separate relay calls could lose it halfway.
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!controller)
        return;
    controller->slotBeginUndoMacro(chosen.size() == 1 ? tr("Add Custom Property Variable")
                                                       : tr("Add Custom Property Variables"));
    // Three chosen properties make three slotCreateVariable calls but are undone together.
    for (const CustomProperty *property : chosen)
        controller->slotCreateVariable(skinVariableFromCustomProperty(*property));
    controller->slotEndUndoMacro();
}

void SkinProperties::slotShowHideCustomProperties()
{
    // Hides the whole block once the table shows no rows, and brings it back as soon as it shows
    // one.
    if (m_customPropertiesBlock && m_customPropertiesTable)
        m_customPropertiesBlock->setVisible(m_customPropertiesTable->shownCount() > 0);
}

// Leads the user to a variable: drops the element selection, opens the Variables section and
// selects the matching row.
void SkinProperties::slotSelectVariable(SkinVariable *var)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !var)
        return;
    // Done before the search, so the element selection is gone even if the variable isn't found
    // afterwards.
    model->clearSelection();
    model->setCurrentElement(nullptr);
    setSectionOpen(m_headers[SectionVariables], true);
    for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
        // var is only compared by address and never dereferenced. The table gets the shared
        // pointer from the model's own list, and a variable not in that list selects nothing.
        if (variable.get() == var && m_variablesTable)
            m_variablesTable->selectVariable(variable);
    }
}

// As with the two methods below, a table that doesn't exist yet counts as one with nothing
// selected, so callers needn't test for it.
QList<SkinElementActionSPtr> SkinProperties::selectedActions() const
{
    return m_actionsTable ? m_actionsTable->selectedActions() : QList<SkinElementActionSPtr>();
}

QList<SkinElementModifierSPtr> SkinProperties::selectedModifiers() const
{
    return m_modifiersTable ? m_modifiersTable->selectedModifiers() : QList<SkinElementModifierSPtr>();
}

QList<SkinVariableSPtr> SkinProperties::selectedVariables() const
{
    return m_variablesTable ? m_variablesTable->selectedVariables() : QList<SkinVariableSPtr>();
}

// Makes the small flat button that opens a logic editor. It has no parent yet, so the caller must
// put it into a layout or give it one, or else delete it.
QPushButton *SkinProperties::createLogicButton(QObject *receiver)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/images/logic.png")), QString());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Keeps the Enter key in a dialog from pressing this button, as with the custom image button.
    button->setDefault(false);
    button->setAutoDefault(false);
    button->setMaximumWidth(32);
    // The receiver is known only as a QObject, so the slot is looked up by name at run time and
    // connected by string. indexOfSlot gives -1 when there is no slotLogic(), and the button is
    // then returned unconnected, as it is for a null receiver. pressed() fires when the mouse
    // button goes down, not on release.
    if (receiver && receiver->metaObject()->indexOfSlot("slotLogic()") >= 0)
        QObject::connect(button, SIGNAL(pressed()), receiver, SLOT(slotLogic()));
    return button;
}
