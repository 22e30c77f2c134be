// The skin element properties panel of the skin editor, and its identifiers of element
// properties. An element edit names the one value it changes by them: the modify command
// copies that value and merges edits of the same identifier, and the colour tools
// recolour through them.
//
// The panel is one tall widget of 31 collapsible sections. Which of them (and which rows
// inside them) show follows the selection: each element class has a mask of bits, the
// selection shows what all its elements have in common, and with nothing selected the
// panel shows the skin-wide settings, the selected sound, or the entered container's
// logic. Every edit leaves through the controller as an undo command; the panel keeps no
// copy of the skin.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/skinpropertytable.h"

#include "common/bcboundwidget.h"
#include "skineditor/skinmodel2.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActionsTable;
class CustomPropertiesTable;
class ExternalFilesTable;
class ModifiersTable;
class VariablesTable;
class BcAnchorWidget;
class BcCollapseHeader;
class BcDoubleSpinBox;
class BcFileLabelEdit;
class LocalFilesTable;
class KeycodeLineEdit;
class BcMarkdownHtmlLineEdit;
class PlaceholdersMenu;
class SplitValuesWidget;
class QCheckBox;
class QComboBox;
class BcLanguageSelector;
class BcSkinController;
class BcTextEdit;
class BcWarningIcon;
class QBoxLayout;
class QFileSystemWatcher;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

class SkinProperties : public QWidget
{
    Q_OBJECT

public:
    // Generated from the one list of properties; values missing from it name no property.
#define SKIN_PROPERTY_ENUM_ROW(Name, value, ...) Name = value,
    enum PropertiesElements { SKIN_ELEMENT_PROPERTIES(SKIN_PROPERTY_ENUM_ROW, SKIN_PROPERTY_ENUM_ROW) };
#undef SKIN_PROPERTY_ENUM_ROW

    // The skin-wide settings that the panel shows while no element is selected.
    enum CanvasProperties {
        CanvasWidth = 0,
        CanvasHeight = 1,
        CanvasGrid = 2,
        CanvasMarginTop = 3,
        CanvasMarginBottom = 4,
        CanvasMarginLeft = 5,
        CanvasMarginRight = 6,
        CanvasEmbeddedStylesheet = 7,
        CanvasSkinNotes = 8,
        CanvasLanguage = 9
    };

    // The sections in panel order.
    enum Section {
        SectionCanvas,
        SectionMargins,
        SectionVariables,
        SectionExternalFiles,
        SectionSkinNotes,
        SectionPosition,
        SectionAppearance,
        SectionRectangle,
        SectionScrollArea,
        SectionText,
        SectionImage,
        SectionNodeImage,
        SectionSvg,
        SectionLottie,
        SectionPdf,
        SectionExternal,
        SectionHotspot,
        SectionMarker,
        SectionCloner,
        SectionTimer,
        SectionMap,
        SectionVideo,
        SectionSeekbar,
        SectionCodeCustom,
        SectionCode,
        SectionAccessibility,
        SectionAdvanced,
        SectionSound,
        SectionActions,
        SectionModifiers,
        SectionNotes,
        SectionCount
    };

    // parent is the skin editor window: the tables' host, raised again after file dialogs.
    // scrollArea is the area that shows the panel; the tables keep their rows in view in it.
    SkinProperties(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                   QWidget *parent = nullptr, QScrollArea *scrollArea = nullptr);
    // Stores the open state of every section, whatever the preference says.
    ~SkinProperties() override;

    bool soloMode() const { return m_soloMode; }
    // The skin's variables table; its usage searches go to the window.
    VariablesTable *variablesTable() const { return m_variablesTable; }
    bool inSoloMode() const { return m_soloMode; }

    BcCollapseHeader *sectionHeader(Section section) const { return m_headers.value(section); }
    // The section's settings key, "skineditor/<name>open".
    static QString sectionKey(Section section);
    // The sections an element shows, as bits: see the table in the source. 0 for a class
    // that shows none.
    static quint64 sectionMaskFor(const SkinElementSPtr &element);
    // The mask the last refresh applied.
    quint64 sectionMask() const { return m_sectionMask; }

    // The rows selected in the logic tables, for cut and copy.
    QList<SkinElementActionSPtr> selectedActions() const;
    QList<SkinElementModifierSPtr> selectedModifiers() const;
    QList<SkinVariableSPtr> selectedVariables() const;

    // The small flat button beside a property a logic block can drive; its press goes to
    // receiver's slotLogic.
    static QPushButton *createLogicButton(QObject *receiver);

    // False, after warning the user, when the id holds a line break or is longer than 50
    // characters: such an id would break the generated player code and its look-ups.
    static bool validateElementId(const QString &id);

    // Shows an empty field in a spin box whose value differs between the selected elements.
    static void blankSpinBox(class QAbstractSpinBox *box);

signals:
    // The panel changed its solo mode itself; the window's action follows.
    void signalToggleSoloMode(bool solo);

public slots:
    void slotUpdateProperties();
    // A skin was opened or a new one started: watch the code files of code elements and
    // bring their stored code in line with the files.
    void slotSkinChanged();
    // In solo mode only one section is open at a time.
    void setSoloMode(bool solo);
    // Opens the section after (next true) or before the open one.
    void slotShowPrevNextPane(bool next = false);
    // Shows only the Actions (Modifiers) section; called again, brings back the sections
    // that were open before.
    void slotShowActions();
    void slotShowModifiers();
    // Starts editing the text of the current text element.
    void openTextEdit();

    // Relays of the logic tables to the controller.
    void slotCreateAction(SkinElementSPtr element, SkinElementActionSPtr action);
    void slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction, int originalActionIndex);
    void slotRearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex);
    void slotDeleteAction(SkinElementSPtr element, SkinElementActionSPtr action);
    void slotCreateModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier);
    void slotModifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                            SkinElementModifierSPtr originalModifier);
    void slotRearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex);
    void slotDeleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier);
    void slotDeleteActionsModifiers(bool modifiers);
    void slotCreateLogicBlock(SkinElementLogicBlockSPtr lb);
    void slotModifyLogicBlock(SkinElementLogicBlockSPtr lb);
    void slotRemoveLogicBlock(SkinElementLogicBlockSPtr lb);
    void slotCreateVariable(SkinVariableSPtr var);
    void slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar);
    void slotDeleteVariable(SkinVariableSPtr var);
    void slotRearrangeVariable(int oldIndex, int newIndex);
    void slotDeleteAllVariables();
    void slotCreateVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
    void slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
    void slotRemoveVariableLogicBlock(SkinVariableSPtr var);
    void slotAddExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles);
    void slotRemoveExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles);
    void slotModifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                                QList<SkinExternalFileSPtr> *externalFiles);
    void slotRearrangeExternalFile(int oldIndex, int newIndex, QList<SkinExternalFileSPtr> *externalFiles);
    void slotAddLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles);
    void slotModifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile, QList<SkinLocalFileSPtr> *localFiles);
    void slotRemoveLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles);
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();
    void slotCutCopy(bool cut);
    void slotPaste();
    // Adds the project properties selected in the project properties table as skin
    // variables, in one step.
    void slotAddCustPropVariables();
    // The project-properties block shows only while its table lists something.
    void slotShowHideCustomProperties();
    // Empties the element selection and shows the variable in the Variables section.
    void slotSelectVariable(SkinVariable *var);

private slots:
    void slotPropertiesHeaderToggled(bool open);
    void slotEmitToggleSoloMode(bool solo);
    void slotToggleAllOpen(bool open);
    // Edits the embedded style sheet in a dialog of several lines.
    void slotValueEditor();
    // Edits the line's text in a dialog of several lines; the line then reports the edit.
    void editLineInDialog(QLineEdit *edit, const QString &title);
    void slotCodeFileChanged(const QString &path);

private:
    // One editor bound to the value it edits: a skin-wide setting, a value of the current
    // sound, or a property of the selected elements.
    struct EditorBinding
    {
        enum Target { SkinSetting, Sound, Element };
        BcBoundWidget widget;
        // Shows that the selected elements differ in the value.
        std::function<void()> mixed;
        Target target;
        int id; // a CanvasProperties or PropertiesElements value
        // Whether the current element is served; null serves every element.
        std::function<bool(const SkinElement &)> guard;
        // The stored value from the shown one and back; null keeps the value as it is.
        std::function<QVariant(const QVariant &)> toStored;
        std::function<QVariant(const QVariant &)> toShown;
        // Sets what the value carries besides the property's member (the hand cursor
        // beside the cursor kind, the key text beside the key code).
        std::function<void(SkinElement &, const QVariant &)> alsoSet;
    };
    // Widgets shown only while the section mask has any of the bits.
    struct MaskRow
    {
        quint64 bits;
        QList<QWidget *> widgets;
    };
    // Binds the editor and connects its edits; returns the binding's index.
    int bindEditor(const EditorBinding &binding);
    // An edit of a bound editor: one command for its target, none while the editors are
    // being filled or when the model or the controller is gone.
    void propertyModified(int bindingIndex);
    // A copy of the selected sound with the one value changed goes to the controller.
    void editSound(SkinModel2 &model, BcSkinController &controller, int id, const QVariant &value);

    // Binds an element editor to a property, served for every current element that has
    // it (or that passes guard).
    int bindElement(const BcBoundWidget &widget, const std::function<void()> &mixed, PropertiesElements property,
                    const std::function<bool(const SkinElement &)> &guard = {});
    void addMaskRow(quint64 bits, const QList<QWidget *> &widgets);
    // A row label with the logic button and warning icon of a logic property.
    QWidget *logicRowLabel(QWidget *label, int logicProperty, QWidget *parent);

    void buildSectionFrames(QBoxLayout *mainLayout);
    void createSoundSection();
    void createPositionSection();
    void createAppearanceSection();
    void createRectangleSection();
    void createHotspotTemplateSection();
    void addHotspotCustImgElement();
    // An edit of a value given once or per side: one command for each of the single
    // value, the mode and the four values that differ from the current element.
    void splitValueEdited(int rowIndex);
    void fillSplitRows(const SkinModel2 &model, const SkinElementSPtr &reference);
    void updateBorderColorEnabled();
    // Back to one value: the mode off, then the single value, as one "Modify Element" step.
    void resetSplitValue(PropertiesElements split, PropertiesElements single, const QVariant &value);
    void createTextSection();
    void createAccessibilitySection();
    void createAdvancedSection();
    // Fills every element editor from the selection: a value all selected elements agree
    // on, or the editor's mixed state.
    void fillElementEditors(const SkinModel2 &model, const SkinElementSPtr &reference);
    void fillPositionExtras(const SkinModel2 &model, const SkinElementSPtr &reference);
    void setVisibilityPositionDimensionFields();
    void slotUnitChanged(QObject *box);
    void slotLockAspectRatio();
    void generateUniqueId();
    // Sets editors to neutral values by a reset gesture, as one "Modify Element" step.
    void resetInMacro(const QList<std::pair<BcDoubleSpinBox *, double>> &targets);
    void createSkinSections();
    void createLogicSections();
    void restoreSectionStates();
    void saveSectionStates();
    // Shows or hides the sections and rows the mask calls for.
    void applySectionMask(quint64 mask, bool nothingSelected);
    // Writes the skin-wide values into their editors.
    void fillSkinEditors(const SkinModel2 &model);
    void fillSoundEditors(const SkinModel2 &model);
    void fillEditorsFromSelection();
    // Opens or closes a section; the body follows at once while the header is shown.
    void setSectionOpen(BcCollapseHeader *header, bool open);
    // The headers of the navigation list that are shown now.
    QList<BcCollapseHeader *> visibleHeaders() const;
    void showLogicSection(BcCollapseHeader *target);
    // The code file a code element names, as a path to read: relative names resolve in
    // the skin file's folder, and a file outside that folder only after the user agreed
    // to read it. Empty when it must not be read.
    QString readableCodeFile(const SkinModel2 &model, const QString &codeFile);
    // Brings the element's stored code in line with its file; false when the file was
    // not read.
    bool syncCodeFromFile(const SkinModel2SPtr &model, const SkinElementSPtr &element, const QString &path);

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    QPointer<QWidget> m_editorWindow;
    QScrollArea *m_scrollArea = nullptr;
    QString m_lastPath;
    bool m_soloMode = false;
    bool m_updatingWidgets = false;
    quint64 m_sectionMask = 0;
    SkinElementSPtr m_lastShownElement;

    // All 31 headers in panel order, and the navigation list (every header but Sound).
    QList<BcCollapseHeader *> m_headers;
    QList<BcCollapseHeader *> m_navigation;
    QList<int> m_savedOpenSections;
    QMap<int, BcWarningIcon *> m_logicWarningIcons;
    QFileSystemWatcher *m_codeFileWatcher = nullptr;
    // Code files outside the skin's folder the user allowed (true) or refused (false).
    QHash<QString, bool> m_codeFileConsent;
    QList<EditorBinding> m_bindings;
    QList<MaskRow> m_maskRows;
    // A value given once or per side or corner, with its three properties.
    struct SplitRow
    {
        SplitValuesWidget *widget;
        PropertiesElements single;
        PropertiesElements split;
        PropertiesElements values;
        bool colors;
    };
    QList<SplitRow> m_splitRows;
    SplitValuesWidget *m_borderWidthSplit = nullptr;
    SplitValuesWidget *m_borderColorSplit = nullptr;
    QLabel *m_borderColorLabel = nullptr;
    QPushButton *m_addCustomImageButton = nullptr;
    BcMarkdownHtmlLineEdit *m_textEdit = nullptr;
    PlaceholdersMenu *m_placeholdersMenu = nullptr;
    QMap<int, QPushButton *> m_logicButtons;

    // Skin-wide editors.
    QSpinBox *m_canvasWidth = nullptr;
    QSpinBox *m_canvasHeight = nullptr;
    QSpinBox *m_canvasGrid = nullptr;
    QSpinBox *m_marginTop = nullptr;
    QSpinBox *m_marginBottom = nullptr;
    QSpinBox *m_marginLeft = nullptr;
    QSpinBox *m_marginRight = nullptr;
    BcLanguageSelector *m_language = nullptr;
    QLineEdit *m_embeddedStylesheet = nullptr;
    QPushButton *m_embeddedStylesheetButton = nullptr;
    BcTextEdit *m_skinNotes = nullptr;
    QWidget *m_customPropertiesBlock = nullptr;
    QPushButton *m_addCustomPropertiesButton = nullptr;

    // Position.
    QLineEdit *m_idEdit = nullptr;
    BcWarningIcon *m_idWarning = nullptr;
    BcDoubleSpinBox *m_xSpin = nullptr;
    BcDoubleSpinBox *m_ySpin = nullptr;
    QLineEdit *m_xCss = nullptr;
    QLineEdit *m_yCss = nullptr;
    QComboBox *m_xUnit = nullptr;
    QComboBox *m_yUnit = nullptr;
    QLabel *m_xIcon = nullptr;
    QLabel *m_yIcon = nullptr;
    BcAnchorWidget *m_anchor = nullptr;
    QWidget *m_sizeSpacer = nullptr;
    QLabel *m_widthLabel = nullptr;
    QLabel *m_heightLabel = nullptr;
    BcDoubleSpinBox *m_widthSpin = nullptr;
    BcDoubleSpinBox *m_heightSpin = nullptr;
    QLineEdit *m_widthCss = nullptr;
    QLineEdit *m_heightCss = nullptr;
    QComboBox *m_widthUnit = nullptr;
    QComboBox *m_heightUnit = nullptr;
    QPushButton *m_lockButton = nullptr;
    // The editors a used safe area takes the position from.
    QList<QWidget *> m_positionEditors;

    // Appearance.
    BcDoubleSpinBox *m_scaleX = nullptr;
    BcDoubleSpinBox *m_scaleY = nullptr;
    BcDoubleSpinBox *m_angle = nullptr;
    BcDoubleSpinBox *m_alpha = nullptr;

    // Advanced.
    QSpinBox *m_zIndex = nullptr;
    QCheckBox *m_zIndexDefault = nullptr;
    KeycodeLineEdit *m_keyCode = nullptr;
    QCheckBox *m_safeArea = nullptr;

    // Element-wide logic and notes.
    ActionsTable *m_actionsTable = nullptr;
    ModifiersTable *m_modifiersTable = nullptr;
    VariablesTable *m_variablesTable = nullptr;
    CustomPropertiesTable *m_customPropertiesTable = nullptr;
    ExternalFilesTable *m_externalFilesTable = nullptr;
    int m_cachedVariableCount = -1;
    BcTextEdit *m_notes = nullptr;

    // Code Element and Code Element Custom Properties sections
public slots:
    // The code edit is read only, and the file field usable, while the code comes from a
    // file.
    void slotSetupCodeWidgets();
    void slotCodeModified();
    // Writes the current element's code to a chosen file and makes the element read it.
    void slotSaveCode();
    void slotCodeFilenameChanged();
    // Rebuilds the custom-property form from the code's declaration and brings the stored
    // values of the current code element in line with it.
    void slotParseCodeProperties(const QString &code);
    void slotCodePropModified();
    void slotSetCodePropFields(const QVariantMap &props);

private:
    void createCodeSection();
    void fillCodeSection(const SkinModel2SPtr &model, const SkinElementSPtr &reference);
    // Shows the code in a dialog of several lines: read only while it comes from a file.
    void editCodeInDialog();
    void codeFromFileEdited();
    // Forgets the code element whose file lists the tables edit once it left the skin.
    void releaseRemovedCodeTables(const SkinModel2 &model);
    QGridLayout *codePropertiesGrid() const;

    BcTextEdit *m_codeEdit = nullptr;
    QPushButton *m_codeSaveButton = nullptr;
    QCheckBox *m_codeFromFile = nullptr;
    BcFileLabelEdit *m_codeFile = nullptr;
    ExternalFilesTable *m_codeExternalFilesTable = nullptr;
    LocalFilesTable *m_codeLocalFilesTable = nullptr;
    std::weak_ptr<SkinElement> m_codeTablesElement;
    // Raised when the shown code source (the flag or the file) changed: the code is then
    // read from the file again.
    bool m_codeSourceChanged = false;
    // The last parsed declaration: an editor, type and default per property id.
    QMap<QString, QWidget *> m_codePropertyEditors;
    QVariantMap m_codePropertyTypes;
    QVariantMap m_codePropertyDefaults;
    QPointer<QWidget> m_codePropertyInfoIcon;
};

// The colour an element holds for a colour property identifier (backgrounds, borders,
// text, scroll bar and seek bar colours); nothing when the element's class has no such
// property.
std::optional<QColor> elementColorProperty(const SkinElement &element, SkinProperties::PropertiesElements property);
// Sets that colour; false when the element's class has no such property.
bool setElementColorProperty(SkinElement &element, SkinProperties::PropertiesElements property, const QColor &color);

// Whether an action of the type acts on an element (position, angle, scale, alpha,
// visibility, click, value, scroll, add and remove, size, z-index), so that an element
// id may be dropped on it as its target.
bool actionTypeTargetsElement(int type);
// Whether an action of the type acts on a sound or a media element (play, stop, pause,
// play/pause, activate, seek, volume, mute, play/stop).
bool actionTypeTargetsSound(int type);
// The shown names of a modifier's source and target (the property it drives); empty for a
// number without a name.
QString modifierSourceName(int source);
QString modifierTargetName(int target);
