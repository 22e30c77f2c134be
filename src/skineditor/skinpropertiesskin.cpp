// The panel's skin-wide sections (Skin Settings, Margins, Variables, External Files, Skin
// Notes) and the element-wide logic sections (Actions, Modifiers, Notes).
#include "skineditor/skinproperties.h"

#include "common/bccollapseheader.h"
#include "common/bcinfoicon.h"
#include "common/bcmessagebox.h"
#include "common/bclanguageselector.h"
#include "common/bcmultilineinputdialog.h"
#include "common/bctextedit.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/actionstable.h"
#include "skineditor/logic/custompropertiestable.h"
#include "skineditor/logic/externalfilestable.h"
#include "skineditor/logic/modifierstable.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/model/modifyskinsettingscommand.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace skinpropertiesskin {

QSpinBox *settingSpinBox(int maximum, int step, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setSingleStep(step);
    box->setWrapping(false);
    return box;
}

QBoxLayout *boxOf(BcCollapseHeader *header)
{
    return static_cast<QBoxLayout *>(header->body->layout());
}

} // namespace skinpropertiesskin

using namespace skinpropertiesbinding;
using namespace skinpropertiesskin;

void SkinProperties::createSkinSections()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;

    // Skin Settings.
    QWidget *canvasBody = m_headers[SectionCanvas]->body;
    auto *canvasGrid = static_cast<QGridLayout *>(canvasBody->layout());
    auto *canvasGroup = new QGroupBox(tr("Canvas"), canvasBody);
    auto *groupGrid = new QGridLayout(canvasGroup);
    groupGrid->setHorizontalSpacing(15);
    m_canvasWidth = settingSpinBox(2000, 10, canvasGroup);
    m_canvasHeight = settingSpinBox(2000, 10, canvasGroup);
    m_canvasGrid = settingSpinBox(99, 1, canvasGroup);
    groupGrid->addWidget(new QLabel(tr("Width:"), canvasGroup), 0, 0);
    groupGrid->addWidget(m_canvasWidth, 0, 1);
    groupGrid->addWidget(new QLabel(tr("Height:"), canvasGroup), 0, 2);
    groupGrid->addWidget(m_canvasHeight, 0, 3);
    groupGrid->addWidget(new QLabel(tr("Grid:"), canvasGroup), 1, 0);
    groupGrid->addWidget(m_canvasGrid, 1, 1);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(canvasGroup);
    groupRow->addStretch();
    canvasGrid->addLayout(groupRow, 0, 0, 1, 3);
    canvasGrid->addItem(new QSpacerItem(7, 7), 1, 0);

    canvasGrid->addWidget(new QLabel(tr("Language:"), canvasBody), 2, 0);
    m_language = new BcLanguageSelector(canvasBody, true);
    m_language->setLanguageCode(QString());
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(m_language);
    languageRow->addStretch();
    canvasGrid->addLayout(languageRow, 2, 1, 1, 2);

    canvasGrid->addWidget(new QLabel(tr("Embedded Stylesheet:"), canvasBody), 3, 0);
    m_embeddedStylesheet = new QLineEdit(canvasBody);
    m_embeddedStylesheetButton = new QPushButton(QIcon(QStringLiteral(":/images/actions/edit.png")), QString(), canvasBody);
    m_embeddedStylesheetButton->setDefault(false);
    m_embeddedStylesheetButton->setAutoDefault(false);
    connect(m_embeddedStylesheetButton, &QPushButton::clicked, this, &SkinProperties::slotValueEditor);
    auto *stylesheetRow = new QHBoxLayout;
    stylesheetRow->addWidget(m_embeddedStylesheet);
    stylesheetRow->addWidget(m_embeddedStylesheetButton);
    canvasGrid->addLayout(stylesheetRow, 3, 1, 1, 4);

    // Margins, laid out as a cross.
    QWidget *marginsBody = m_headers[SectionMargins]->body;
    auto *marginsGrid = static_cast<QGridLayout *>(marginsBody->layout());
    m_marginTop = settingSpinBox(9999, 10, marginsBody);
    m_marginBottom = settingSpinBox(9999, 10, marginsBody);
    m_marginLeft = settingSpinBox(9999, 10, marginsBody);
    m_marginRight = settingSpinBox(9999, 10, marginsBody);
    auto *topLabel = new QHBoxLayout;
    topLabel->addStretch();
    topLabel->addWidget(new QLabel(tr("Top:"), marginsBody));
    marginsGrid->addLayout(topLabel, 0, 0);
    marginsGrid->addWidget(m_marginTop, 0, 1, Qt::AlignLeft);
    auto *leftBox = new QHBoxLayout;
    leftBox->addWidget(new QLabel(tr("Left:"), marginsBody));
    leftBox->addWidget(m_marginLeft);
    leftBox->addStretch();
    marginsGrid->addLayout(leftBox, 1, 0);
    auto *rightLabel = new QHBoxLayout;
    rightLabel->addStretch();
    rightLabel->addWidget(new QLabel(tr("Right:"), marginsBody));
    marginsGrid->addLayout(rightLabel, 1, 1);
    marginsGrid->addWidget(m_marginRight, 1, 2, Qt::AlignLeft);
    auto *bottomLabel = new QHBoxLayout;
    bottomLabel->addStretch();
    bottomLabel->addWidget(new QLabel(tr("Bottom:"), marginsBody));
    marginsGrid->addLayout(bottomLabel, 2, 0);
    marginsGrid->addWidget(m_marginBottom, 2, 1, Qt::AlignLeft);

    const std::pair<QSpinBox *, CanvasProperties> numberEditors[] = {
        {m_canvasWidth, CanvasWidth},         {m_canvasHeight, CanvasHeight},       {m_canvasGrid, CanvasGrid},
        {m_marginTop, CanvasMarginTop},       {m_marginBottom, CanvasMarginBottom}, {m_marginLeft, CanvasMarginLeft},
        {m_marginRight, CanvasMarginRight},
    };
    for (const auto &[box, setting] : numberEditors)
        bindSkinSetting(BcBoundWidget::of(box), setting);
    bindSkinSetting(BcBoundWidget::of(m_embeddedStylesheet), CanvasEmbeddedStylesheet);
    bindSkinSetting(boundLanguage(m_language), CanvasLanguage);

    // Variables, with the project's properties that are no skin variables yet.
    QBoxLayout *variablesBox = boxOf(m_headers[SectionVariables]);
    QWidget *host = m_editorWindow ? m_editorWindow.data() : this;
    m_variablesTable = new VariablesTable(model, host, m_headers[SectionVariables]->body);
    variablesBox->addWidget(m_variablesTable);
    if (BcSkinController *controller = m_controller.lock().get()) {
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
    if (m_editorWindow) {
        variablesBox->addSpacing(10);
        m_customPropertiesBlock = new QWidget(m_headers[SectionVariables]->body);
        auto *blockBox = new QVBoxLayout(m_customPropertiesBlock);
        blockBox->setContentsMargins(0, 0, 0, 0);
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(new QLabel(tr("Project Properties:"), m_customPropertiesBlock));
        titleRow->addWidget(new BcInfoIcon(tr("This table contains variables which were defined as properties in your "
                                              "project, but are not part of this skin yet."),
                                           QString(), QString(), m_customPropertiesBlock));
        titleRow->addStretch();
        blockBox->addLayout(titleRow);
        m_customPropertiesTable = new CustomPropertiesTable(model, model->project.lock(), m_customPropertiesBlock);
        connect(m_customPropertiesTable, &CustomPropertiesTable::signalChangeVisibility, this,
                &SkinProperties::slotShowHideCustomProperties);
        auto *tableRow = new QHBoxLayout;
        tableRow->addSpacing(10);
        tableRow->addWidget(m_customPropertiesTable);
        blockBox->addLayout(tableRow);
        m_addCustomPropertiesButton = new QPushButton(tr("Add Variables to Skin"), m_customPropertiesBlock);
        m_addCustomPropertiesButton->setDefault(false);
        m_addCustomPropertiesButton->setAutoDefault(false);
        connect(m_addCustomPropertiesButton, &QPushButton::clicked, this, &SkinProperties::slotAddCustPropVariables);
        auto *buttonRow = new QHBoxLayout;
        buttonRow->addWidget(m_addCustomPropertiesButton);
        buttonRow->addStretch();
        blockBox->addLayout(buttonRow);
        variablesBox->addWidget(m_customPropertiesBlock);
        m_customPropertiesBlock->hide();
        QTimer::singleShot(50, m_customPropertiesTable, &CustomPropertiesTable::slotUpdateEditTable);
    }

    // External Files.
    QBoxLayout *filesBox = boxOf(m_headers[SectionExternalFiles]);
    m_externalFilesTable = new ExternalFilesTable(&model->externalFiles, m_headers[SectionExternalFiles]->body);
    filesBox->addWidget(m_externalFilesTable);
    filesBox->addSpacing(10);
    if (BcSkinController *controller = m_controller.lock().get())
        connectExternalFiles(m_externalFilesTable, controller);

    // Skin Notes.
    m_skinNotes = new BcTextEdit(m_headers[SectionSkinNotes]->body);
    boxOf(m_headers[SectionSkinNotes])->addWidget(m_skinNotes);
    bindSkinSetting(boundTextEdit(m_skinNotes), CanvasSkinNotes);

    fillSkinEditors(*model);
}

void SkinProperties::createLogicSections()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    m_actionsTable = new ActionsTable(model, m_editorWindow ? m_editorWindow.data() : this);
    boxOf(m_headers[SectionActions])->addWidget(m_actionsTable);
    BcSkinController *controller = m_controller.lock().get();
    if (controller) {
        connectTableSteps(m_actionsTable, controller);
        connect(m_actionsTable, &EditTable::signalDeleteActionsModifiers, controller,
                &BcSkinController::slotDeleteActionsModifiers);
        connect(m_actionsTable, &ActionsTable::signalCreateAction, controller, &BcSkinController::slotCreateAction);
        connect(m_actionsTable, &ActionsTable::signalModifyAction, controller, &BcSkinController::slotModifyAction);
        connect(m_actionsTable, &ActionsTable::signalRearrangeAction, controller, &BcSkinController::slotRearrangeAction);
        connect(m_actionsTable, &ActionsTable::signalDeleteAction, controller, &BcSkinController::slotDeleteAction);
    }

    m_modifiersTable = new ModifiersTable(model, m_editorWindow ? m_editorWindow.data() : this);
    boxOf(m_headers[SectionModifiers])->addWidget(m_modifiersTable);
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

    m_notes = new BcTextEdit(m_headers[SectionNotes]->body);
    boxOf(m_headers[SectionNotes])->addWidget(m_notes);
    bindElement(boundTextEdit(m_notes), [this] { m_notes->clear(); }, PropNotes);
    connect(model.get(), &SkinModel2::variableSelected, this, &SkinProperties::slotSelectVariable);
}

void SkinProperties::slotAddCustPropVariables()
{
    const QList<CustomProperty *> chosen =
        m_customPropertiesTable ? m_customPropertiesTable->getSelectedCustomProperties() : QList<CustomProperty *>();
    if (chosen.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("You first have to select the variables you want to add to the skin in the table above!"),
                          QMessageBox::Ok, this);
        return;
    }
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!controller)
        return;
    controller->slotBeginUndoMacro(chosen.size() == 1 ? tr("Add Custom Property Variable")
                                                       : tr("Add Custom Property Variables"));
    for (const CustomProperty *property : chosen)
        controller->slotCreateVariable(skinVariableFromCustomProperty(*property));
    controller->slotEndUndoMacro();
}

void SkinProperties::slotShowHideCustomProperties()
{
    if (m_customPropertiesBlock && m_customPropertiesTable)
        m_customPropertiesBlock->setVisible(m_customPropertiesTable->shownCount() > 0);
}

void SkinProperties::slotSelectVariable(SkinVariable *var)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !var)
        return;
    model->clearSelection();
    model->setCurrentElement(nullptr);
    setSectionOpen(m_headers[SectionVariables], true);
    for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
        if (variable.get() == var && m_variablesTable)
            m_variablesTable->selectVariable(variable);
    }
}

QList<SkinVariableSPtr> SkinProperties::selectedVariables() const
{
    return m_variablesTable ? m_variablesTable->selectedVariables() : QList<SkinVariableSPtr>();
}

void SkinProperties::bindSkinSetting(const BcBoundWidget &widget, CanvasProperties setting)
{
    // The command writes the setting; the binding only reads it.
    BcBindingTarget<SkinModel2> target{[setting](const SkinModel2 &model) {
                                           if (!ModifySkinSettingsCommand::isTextSetting(setting))
                                               return QVariant(ModifySkinSettingsCommand::intSetting(model, setting));
                                           return QVariant(ModifySkinSettingsCommand::textSetting(model, setting));
                                       },
                                       [](SkinModel2 &, const QVariant &) {}};
    auto &binding = m_skinFields.bind(widget, std::move(target), nullptr, setting);
    if (ModifySkinSettingsCommand::isTextSetting(setting)) {
        // An emptied text setting is stored as one blank; the field shows it empty.
        binding.showing([](const QVariant &text) {
            return text.toString() == QLatin1String(" ") ? QVariant(QString()) : text;
        });
    }
    BcFieldBindings<SkinModel2>::connectFieldEdit(
        binding, this, [this](int kind, const QVariant &value) { skinSettingEdited(kind, value); });
}

void SkinProperties::fillSkinEditors(const SkinModel2 &model)
{
    m_skinFields.show(model);
}

void SkinProperties::skinSettingEdited(int setting, const QVariant &value)
{
    if (m_updatingWidgets)
        return;
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller || !model->selectedElements.isEmpty() || model->selectedSound || model->containerEntered)
        return;
    if (value.typeId() == QMetaType::QString)
        controller->slotModifySkinSettings(value.toString(), CanvasProperties(setting));
    else
        controller->slotModifySkinSettings(value.toInt(), CanvasProperties(setting));
}

void SkinProperties::slotValueEditor()
{
    editLineInDialog(m_embeddedStylesheet, tr("Embedded Stylesheet:"));
}

void SkinProperties::editLineInDialog(QLineEdit *edit, const QString &caption)
{
    BcMultiLineInputDialog dialog(this, tr("Enter Value"), caption, edit->text(), false, true);
    bool accepted = false;
    const QString text = dialog.getText(&accepted);
    if (m_editorWindow)
        m_editorWindow->raise();
    if (!accepted || text == edit->text())
        return;
    edit->setText(text);
    // Each field reports the edit by the signal its binding listens to.
    emit edit->textEdited(text);
    emit edit->editingFinished();
}

