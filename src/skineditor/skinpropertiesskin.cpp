// The panel's skin-wide sections (Skin Settings, Margins, Variables, External Files, Skin
// Notes), the element-wide logic sections (Actions, Modifiers, Notes) and the sound edits.
#include "skineditor/skinproperties.h"

#include "common/bccollapseheader.h"
#include "common/bcinfoicon.h"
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
        bindEditor({BcBoundWidget::of(box), {}, EditorBinding::SkinSetting, setting, {}, {}, {}, {}});
    bindEditor({BcBoundWidget::of(m_embeddedStylesheet), {}, EditorBinding::SkinSetting, CanvasEmbeddedStylesheet,
                {}, {}, {}, {}});
    bindEditor({boundLanguage(m_language), {}, EditorBinding::SkinSetting, CanvasLanguage, {}, {}, {}, {}});

    // Variables, with the project's properties that are no skin variables yet.
    QBoxLayout *variablesBox = boxOf(m_headers[SectionVariables]);
    QWidget *host = m_editorWindow ? m_editorWindow.data() : this;
    m_variablesTable = new VariablesTable(model, host, m_headers[SectionVariables]->body);
    variablesBox->addWidget(m_variablesTable);
    connect(m_variablesTable, &VariablesTable::signalCreateVariable, this, &SkinProperties::slotCreateVariable);
    connect(m_variablesTable, &VariablesTable::signalModifyVariable, this, &SkinProperties::slotModifyVariable);
    connect(m_variablesTable, &VariablesTable::signalDeleteVariable, this, &SkinProperties::slotDeleteVariable);
    connect(m_variablesTable, &VariablesTable::signalDeleteAllVariables, this, &SkinProperties::slotDeleteAllVariables);
    connect(m_variablesTable, &VariablesTable::signalRearrangeVariable, this, &SkinProperties::slotRearrangeVariable);
    connect(m_variablesTable, &VariablesTable::signalCutCopy, this, &SkinProperties::slotCutCopy);
    connect(m_variablesTable, &VariablesTable::signalPaste, this, &SkinProperties::slotPaste);
    connect(m_variablesTable, &VariablesTable::signalCreateVariableLogicBlock, this,
            &SkinProperties::slotCreateVariableLogicBlock);
    connect(m_variablesTable, &VariablesTable::signalModifyVariableLogicBlock, this,
            &SkinProperties::slotModifyVariableLogicBlock);
    connect(m_variablesTable, &VariablesTable::signalRemoveVariableLogicBlock, this,
            &SkinProperties::slotRemoveVariableLogicBlock);
    connect(m_variablesTable, &VariablesTable::signalBeginUndoMacro, this, &SkinProperties::slotBeginUndoMacro);
    connect(m_variablesTable, &VariablesTable::signalEndUndoMacro, this, &SkinProperties::slotEndUndoMacro);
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
    connect(m_externalFilesTable, &ExternalFilesTable::signalAddExternalFile, this, &SkinProperties::slotAddExternalFile);
    connect(m_externalFilesTable, &ExternalFilesTable::signalRemoveExternalFile, this,
            &SkinProperties::slotRemoveExternalFile);
    connect(m_externalFilesTable, &ExternalFilesTable::signalModifyExternalFile, this,
            &SkinProperties::slotModifyExternalFile);
    connect(m_externalFilesTable, &ExternalFilesTable::signalRearrangeExternalFile, this,
            &SkinProperties::slotRearrangeExternalFile);

    // Skin Notes.
    m_skinNotes = new BcTextEdit(m_headers[SectionSkinNotes]->body);
    boxOf(m_headers[SectionSkinNotes])->addWidget(m_skinNotes);
    bindEditor({boundTextEdit(m_skinNotes), {}, EditorBinding::SkinSetting, CanvasSkinNotes, {}, {}, {}, {}});

    fillSkinEditors(*model);
}

void SkinProperties::createLogicSections()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    m_actionsTable = new ActionsTable(model, m_editorWindow ? m_editorWindow.data() : this);
    boxOf(m_headers[SectionActions])->addWidget(m_actionsTable);
    connect(m_actionsTable, &ActionsTable::signalCreateAction, this, &SkinProperties::slotCreateAction);
    connect(m_actionsTable, &ActionsTable::signalModifyAction, this, &SkinProperties::slotModifyAction);
    connect(m_actionsTable, &ActionsTable::signalRearrangeAction, this, &SkinProperties::slotRearrangeAction);
    connect(m_actionsTable, &ActionsTable::signalDeleteAction, this, &SkinProperties::slotDeleteAction);
    connect(m_actionsTable, &EditTable::signalCutCopy, this, &SkinProperties::slotCutCopy);
    connect(m_actionsTable, &EditTable::signalPaste, this, &SkinProperties::slotPaste);
    connect(m_actionsTable, &EditTable::signalDeleteActionsModifiers, this, &SkinProperties::slotDeleteActionsModifiers);
    connect(m_actionsTable, &EditTable::signalBeginUndoMacro, this, &SkinProperties::slotBeginUndoMacro);
    connect(m_actionsTable, &EditTable::signalEndUndoMacro, this, &SkinProperties::slotEndUndoMacro);

    m_modifiersTable = new ModifiersTable(model, m_editorWindow ? m_editorWindow.data() : this);
    boxOf(m_headers[SectionModifiers])->addWidget(m_modifiersTable);
    connect(m_modifiersTable, &ModifiersTable::signalCreateModifier, this, &SkinProperties::slotCreateModifier);
    connect(m_modifiersTable, &ModifiersTable::signalModifyModifier, this, &SkinProperties::slotModifyModifier);
    connect(m_modifiersTable, &ModifiersTable::signalRearrangeModifier, this, &SkinProperties::slotRearrangeModifier);
    connect(m_modifiersTable, &ModifiersTable::signalDeleteModifier, this, &SkinProperties::slotDeleteModifier);
    connect(m_modifiersTable, &EditTable::signalCutCopy, this, &SkinProperties::slotCutCopy);
    connect(m_modifiersTable, &EditTable::signalPaste, this, &SkinProperties::slotPaste);
    connect(m_modifiersTable, &EditTable::signalDeleteActionsModifiers, this,
            &SkinProperties::slotDeleteActionsModifiers);
    connect(m_modifiersTable, &EditTable::signalBeginUndoMacro, this, &SkinProperties::slotBeginUndoMacro);
    connect(m_modifiersTable, &EditTable::signalEndUndoMacro, this, &SkinProperties::slotEndUndoMacro);

    m_notes = new BcTextEdit(m_headers[SectionNotes]->body);
    boxOf(m_headers[SectionNotes])->addWidget(m_notes);
    bindElement(boundTextEdit(m_notes), [this] { m_notes->clear(); }, PropNotes);
    connect(model.get(), &SkinModel2::variableSelected, this, &SkinProperties::slotSelectVariable);
}

void SkinProperties::fillSkinEditors(const SkinModel2 &model)
{
    for (const EditorBinding &binding : std::as_const(m_bindings)) {
        if (binding.target != EditorBinding::SkinSetting)
            continue;
        const auto setting = CanvasProperties(binding.id);
        if (!ModifySkinSettingsCommand::isTextSetting(setting)) {
            binding.widget.show(ModifySkinSettingsCommand::intSetting(model, setting));
            continue;
        }
        // An emptied text setting is stored as one blank; the field shows it empty.
        const QString text = ModifySkinSettingsCommand::textSetting(model, setting);
        binding.widget.show(text == QLatin1String(" ") ? QString() : text);
    }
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

void SkinProperties::editSound(SkinModel2 &model, BcSkinController &controller, int id, const QVariant &value)
{
    SkinSoundSPtr current;
    for (const SkinSoundSPtr &sound : std::as_const(model.sounds)) {
        if (sound.get() == model.selectedSound)
            current = sound;
    }
    if (!current)
        return;
    auto copy = std::make_shared<SkinSound>(model.selfPointer());
    *copy = *current;
    switch (id) {
    case PropSoundId:
        copy->id = value.toString();
        break;
    case PropSoundLevel:
        copy->level = value.toFloat();
        break;
    case PropSoundLoop:
        copy->loop = value.toInt();
        break;
    default:
        return;
    }
    controller.slotModifySound(current, copy, PropertiesElements(id));
}
