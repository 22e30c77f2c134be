/*
 * Builds the tables that edit an element's actions and modifiers and routes their requests to the
 * skin controller. The constructor puts one table in each of the two sections and connects its
 * create, modify, rearrange and delete signals to controller slots. showLogicOf then hands both
 * tables the same element, and the selection getters read from whichever table they concern. Both
 * tables depend on a model being there when the section is constructed.
 */
#include "skineditor/properties/skinlogicsection.h"

#include "skineditor/logic/actionstable.h"
#include "skineditor/logic/modifierstable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QBoxLayout>

using namespace skinpropertiesbinding;

SkinLogicSection::SkinLogicSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    const SkinModel2SPtr model = this->model();
    // Leaves both table pointers null for good, which is why the other methods test them before
    // use.
    if (!model)
        return;
    QWidget *host = editorWindow() ? editorWindow() : &panel;
    m_actionsTable = new ActionsTable(model, host);
    box(SkinProperties::SectionActions)->addWidget(m_actionsTable);
    // The raw pointer does not keep the controller alive; Qt drops these connections when the
    // table or the controller is destroyed.
    BcSkinController *controller = this->controller().get();
    if (controller) {
        connectTableSteps(m_actionsTable, controller);
        // This signal comes from the EditTable base, so both tables feed the same controller slot,
        // next to the delete signal each has for its own kind.
        connect(m_actionsTable, &EditTable::signalDeleteActionsModifiers, controller,
                &BcSkinController::slotDeleteActionsModifiers);
        connect(m_actionsTable, &ActionsTable::signalCreateAction, controller, &BcSkinController::slotCreateAction);
        connect(m_actionsTable, &ActionsTable::signalModifyAction, controller, &BcSkinController::slotModifyAction);
        connect(m_actionsTable, &ActionsTable::signalRearrangeAction, controller, &BcSkinController::slotRearrangeAction);
        connect(m_actionsTable, &ActionsTable::signalDeleteAction, controller, &BcSkinController::slotDeleteAction);
    }

    m_modifiersTable = new ModifiersTable(model, host);
    box(SkinProperties::SectionModifiers)->addWidget(m_modifiersTable);
    if (controller) {
        connectTableSteps(m_modifiersTable, controller);
        connect(m_modifiersTable, &EditTable::signalDeleteActionsModifiers, controller,
                &BcSkinController::slotDeleteActionsModifiers);
        connect(m_modifiersTable, &ModifiersTable::signalCreateModifier, controller,
                &BcSkinController::slotCreateModifier);
        connect(m_modifiersTable, &ModifiersTable::signalModifyModifier, controller,
                &BcSkinController::slotModifyModifier);
        connect(m_modifiersTable, &ModifiersTable::signalRearrangeModifier, controller,
                &BcSkinController::slotRearrangeModifier);
        connect(m_modifiersTable, &ModifiersTable::signalDeleteModifier, controller,
                &BcSkinController::slotDeleteModifier);
    }
}

void SkinLogicSection::showLogicOf(const SkinElementSPtr &element)
{
    if (m_actionsTable)
        m_actionsTable->setElement(element);
    if (m_modifiersTable)
        m_modifiersTable->setElement(element);
}

// A missing table gives the same empty list as a table with nothing selected.
QList<SkinElementActionSPtr> SkinLogicSection::selectedActions() const
{
    return m_actionsTable ? m_actionsTable->selectedActions() : QList<SkinElementActionSPtr>();
}

QList<SkinElementModifierSPtr> SkinLogicSection::selectedModifiers() const
{
    return m_modifiersTable ? m_modifiersTable->selectedModifiers() : QList<SkinElementModifierSPtr>();
}
