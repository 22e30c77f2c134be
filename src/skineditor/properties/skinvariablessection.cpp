/*
 * Shows the skin's variables in a table and, in a panel that has an editor window, a second table
 * of project properties that can be turned into variables. Edits leave the first table as signals
 * that go straight to the controller, while this class handles the second table itself and groups
 * its additions into one undo step. refreshTables() brings both tables up to date, and a selection
 * signal from the model leads to selectVariable(). The tables may be missing, so the methods test
 * their pointers before use.
 */
#include "skineditor/properties/skinvariablessection.h"

#include "common/bcinfoicon.h"
#include "common/bcmessagebox.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/custompropertiestable.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

SkinVariablesSection::SkinVariablesSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    // Without a model no table is created and both table pointers stay null, which the other
    // methods allow for.
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    QBoxLayout *variablesBox = box(SkinProperties::SectionVariables);
    // The table gets the editor window as its host when there is one, and the panel otherwise.
    QWidget *host = editorWindow() ? editorWindow() : &panel;
    m_variablesTable = new VariablesTable(model, host, body(SkinProperties::SectionVariables));
    variablesBox->addWidget(m_variablesTable);
    // The raw pointer is used only to make the connections. They do not keep the controller alive;
    // Qt drops them when it is destroyed.
    if (BcSkinController *controller = this->controller().get()) {
        connectTableSteps(m_variablesTable, controller);
        connect(m_variablesTable, &VariablesTable::signalCreateVariable, controller, &BcSkinController::slotCreateVariable);
        connect(m_variablesTable, &VariablesTable::signalModifyVariable, controller, &BcSkinController::slotModifyVariable);
        connect(m_variablesTable, &VariablesTable::signalDeleteVariable, controller, &BcSkinController::slotDeleteVariable);
        connect(m_variablesTable, &VariablesTable::signalDeleteAllVariables, controller,
                &BcSkinController::slotDeleteAllVariables);
        connect(m_variablesTable, &VariablesTable::signalRearrangeVariable, controller,
                &BcSkinController::slotRearrangeVariable);
        connect(m_variablesTable, &VariablesTable::signalCreateVariableLogicBlock, controller,
                &BcSkinController::slotCreateVariableLogicBlock);
        connect(m_variablesTable, &VariablesTable::signalModifyVariableLogicBlock, controller,
                &BcSkinController::slotModifyVariableLogicBlock);
        connect(m_variablesTable, &VariablesTable::signalRemoveVariableLogicBlock, controller,
                &BcSkinController::slotRemoveVariableLogicBlock);
    }
    // Without an editor window the project block is never built, so refreshTables() and
    // showHideCustomProperties() skip it.
    if (editorWindow()) {
        variablesBox->addSpacing(10);
        createCustomPropertiesBlock(model);
    }
    // This lets code that holds only the model bring a variable into view here.
    connect(model.get(), &SkinModel2::variableSelected, this, &SkinVariablesSection::selectVariable);
}

// Builds the title row, the table and the button inside one widget, so that
// showHideCustomProperties() can show or hide them together.
void SkinVariablesSection::createCustomPropertiesBlock(const SkinModel2SPtr &model)
{
    m_customPropertiesBlock = new QWidget(body(SkinProperties::SectionVariables));
    auto *blockBox = new QVBoxLayout(m_customPropertiesBlock);
    blockBox->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(SkinProperties::tr("Project Properties:"), m_customPropertiesBlock));
    titleRow->addWidget(
        new BcInfoIcon(SkinProperties::tr("This table contains variables which were defined as properties in your "
                                          "project, but are not part of this skin yet."),
                       QString(), QString(), m_customPropertiesBlock));
    titleRow->addStretch();
    blockBox->addLayout(titleRow);
    // The model holds the project weakly; if the project is gone, lock() hands the table a null
    // pointer.
    m_customPropertiesTable = new CustomPropertiesTable(model, model->project.lock(), m_customPropertiesBlock);
    connect(m_customPropertiesTable, &CustomPropertiesTable::signalChangeVisibility, this,
            &SkinVariablesSection::showHideCustomProperties);
    auto *tableRow = new QHBoxLayout;
    tableRow->addSpacing(10);
    tableRow->addWidget(m_customPropertiesTable);
    blockBox->addLayout(tableRow);
    QPushButton *addButton = plainButton(SkinProperties::tr("Add Variables to Skin"), m_customPropertiesBlock);
    connect(addButton, &QPushButton::clicked, this, &SkinVariablesSection::addCustomPropertyVariables);
    blockBox->addLayout(containerRow({addButton}));
    box(SkinProperties::SectionVariables)->addWidget(m_customPropertiesBlock);
    // The block starts hidden and appears once the table signals a visibility change and lists at
    // least one row.
    m_customPropertiesBlock->hide();
    // The first fill runs from the event loop 50 ms later, after construction is done. Naming the
    // table as receiver cancels the call if the table is destroyed before then.
    QTimer::singleShot(50, m_customPropertiesTable, &CustomPropertiesTable::slotUpdateEditTable);
}

QList<SkinVariableSPtr> SkinVariablesSection::selectedVariables() const
{
    return m_variablesTable ? m_variablesTable->selectedVariables() : QList<SkinVariableSPtr>();
}

// Reloads the variables table on each call, but the project table only when the number of
// variables has changed, for example from 3 to 4. The cached count starts at -1, so the first call
// loads it even for a skin with no variables.
void SkinVariablesSection::refreshTables(const SkinModel2 &model)
{
    if (m_variablesTable)
        m_variablesTable->slotUpdateEditTable();
    if (m_customPropertiesTable && model.variables.size() != m_cachedVariableCount) {
        m_cachedVariableCount = int(model.variables.size());
        m_customPropertiesTable->slotUpdateEditTable();
    }
}

void SkinVariablesSection::addCustomPropertyVariables()
{
    const QList<CustomProperty *> chosen =
        m_customPropertiesTable ? m_customPropertiesTable->getSelectedCustomProperties() : QList<CustomProperty *>();
    // Leaving here, before the undo macro opens, keeps an empty selection from adding an empty
    // undo step.
    if (chosen.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, SkinProperties::tr("Warning"),
                          SkinProperties::tr("You first have to select the variables you want to add to the skin in "
                                             "the table above!"),
                          QMessageBox::Ok, &panel());
        return;
    }
    // The shared pointer keeps the controller alive from the opening of the macro to its end.
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!controller)
        return;
    // Begin and end must stay paired with no return between them, otherwise later edits would fall
    // into the same macro.
    controller->slotBeginUndoMacro(chosen.size() == 1 ? SkinProperties::tr("Add Custom Property Variable")
                                                       : SkinProperties::tr("Add Custom Property Variables"));
    for (const CustomProperty *property : chosen)
        controller->slotCreateVariable(skinVariableFromCustomProperty(*property));
    controller->slotEndUndoMacro();
}

void SkinVariablesSection::showHideCustomProperties()
{
    if (m_customPropertiesBlock && m_customPropertiesTable)
        m_customPropertiesBlock->setVisible(m_customPropertiesTable->shownCount() > 0);
}

// Drops the element selection first, then opens the section and selects the row. A null variable
// leaves everything as it is.
void SkinVariablesSection::selectVariable(SkinVariable *var)
{
    const SkinModel2SPtr model = this->model();
    if (!model || !var)
        return;
    model->clearSelection();
    model->setCurrentElement(nullptr);
    setSectionOpen(SkinProperties::SectionVariables, true);
    // The signal brings a raw pointer but the table takes a shared one, so the matching entry is
    // found by address. A variable that is not in the model selects no row.
    for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
        if (variable.get() == var && m_variablesTable)
            m_variablesTable->selectVariable(variable);
    }
}
