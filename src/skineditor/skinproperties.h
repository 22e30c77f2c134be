// The skin element properties panel of the skin editor. Each field edits one value named
// by an identifier of SkinPropertyIds (skineditor/model/skinpropertyids.h), which the panel
// inherits, and every edit leaves through the controller as an undo command.
//
// The panel is one tall widget of 31 collapsible sections. Which of them (and which rows
// inside them) show follows the selection: each element class has a mask of bits, the
// selection shows what all its elements have in common, and with nothing selected the
// panel shows the skin-wide settings, the selected sound, or the entered container's
// logic. Every edit leaves through the controller as an undo command; the panel keeps no
// copy of the skin.
//
// The panel builds the section frames and decides what shows; the editors of each section
// belong to a part of their own (skineditor/properties), which lays them out, binds them
// to the selection and fills them when the panel refreshes.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/model/skinpropertyids.h"

#include "common/bcappsettings.h"
#include "skineditor/model/skinmodel2.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ExternalFilesTable;
class VariablesTable;
class BcCollapseHeader;
class BcDoubleSpinBox;
class QCheckBox;
class QComboBox;
class BcSkinController;
class BcTextEdit;
class BcWarningIcon;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

class SkinProperties : public QWidget, public SkinPropertyIds
{
    Q_OBJECT
    // The parts of the panel reach its frames, its state and its controller.
    friend class SkinPropertiesSection;

public:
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
    SkinProperties(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                   QWidget *parent = nullptr);
    // Stores the open state of every section, whatever the preference says.
    ~SkinProperties() override;

    bool soloMode() const { return m_soloMode; }
    // The skin's variables table; its usage searches go to the window.
    VariablesTable *variablesTable() const;

    BcCollapseHeader *sectionHeader(Section section) const { return m_headers.value(section); }
    // Whether the section was left open, remembered between runs.
    static BcAppSetting<bool> sectionOpenSetting(Section section);
    static QString sectionKey(Section section) { return sectionOpenSetting(section).key(); }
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
    // Edits the line's text in a dialog of several lines, captioned as its row; the line
    // then reports the edit.
    void editLineInDialog(QLineEdit *edit, const QString &caption);

    // The logic button per property.
public slots:
    // Opens the logic block editor for the property of the pressed logic button.
    void slotLogic();

private:
    // The logic property a logic button of the panel stands for; -1 for any other object.
    int logicPropertyOfButton(const QObject *button) const;

private:
    // Widgets shown only while the section mask has any of the bits.
    struct MaskRow
    {
        quint64 bits;
        QList<QWidget *> widgets;
    };
    void addMaskRow(quint64 bits, const QList<QWidget *> &widgets);
    // A row label with the logic button and warning icon of a logic property.
    QWidget *logicRowLabel(QWidget *label, int logicProperty, QWidget *parent);

    void buildSectionFrames(QBoxLayout *mainLayout);
    // Fills every element editor from the selection: a value all selected elements agree
    // on, or the editor's mixed state.
    void fillElementEditors(const SkinModel2 &model, const SkinElementSPtr &reference);


    void restoreSectionStates();
    void saveSectionStates();
    // Shows or hides the sections and rows the mask calls for.
    void applySectionMask(quint64 mask, bool nothingSelected);
    void fillEditorsFromSelection();
    // Opens or closes a section; the body follows at once while the header is shown.
    void setSectionOpen(BcCollapseHeader *header, bool open);
    // The headers of the navigation list that are shown now.
    QList<BcCollapseHeader *> visibleHeaders() const;
    void showLogicSection(BcCollapseHeader *target);

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    QPointer<QWidget> m_editorWindow;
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
    class SkinSoundSection *m_soundSection = nullptr;
    class SkinVariablesSection *m_variablesSection = nullptr;
    class SkinLogicSection *m_logicSection = nullptr;
    // The parts that own the editors of their sections, in panel order.
    QList<class SkinPropertiesSection *> m_sections;
    QList<MaskRow> m_maskRows;
    class SkinTextSection *m_textSection = nullptr;
    QMap<int, QPushButton *> m_logicButtons;
    // The logic buttons' three looks (no block, a block, an additive block), loaded once:
    // every refresh sets one on each button.
    const QIcon m_logicIcon{QStringLiteral(":/images/logic.png")};
    const QIcon m_logicActiveIcon{QStringLiteral(":/images/logic_active.png")};
    const QIcon m_logicAdditiveIcon{QStringLiteral(":/images/logic_active_additive.png")};


    // Image, SVG and Lottie sections: their rows, the media chosen for them and the links
    // of the skin's media to their source files, kept by their part.
public:
    // A file chosen for a media row and not yet in the elements: its picture, its bytes
    // (an SVG's or a Lottie file's) and its name.
    struct PendingMedia
    {
        QImage image;
        QByteArray data;
        QString fileName;
    };
    // The media of state 0 (normal), 1 (mouse over) or 2 (mouse pressed).
    const PendingMedia &pendingMedia(int state) const;
    // The folder the editor's file dialogs start in; the folder of each file chosen in
    // one of them becomes it.
    QString lastPath() const { return m_lastPath; }
    void setLastPath(const QString &path) { m_lastPath = path; }
    // Decodes a picture: PNG and GIF by Qt's readers, every other format by the
    // program's own. img stays as it is when the file is missing.
    static void loadImageFile(const QString &fn, QImage &img);

public slots:
    // Takes the file into the row of senderButton (its "Change..." or pick button); its
    // preview then pushes it. A missing or undecodable file only moves lastPath.
    void setImageFromFilename(const QString &fn, bool svg, QWidget *senderButton);
    // Gives the selected Lottie elements the file, in one step, and previews it.
    void setLottieFromFilename(const QString &fn);
    // The files the components toolbox picked for the row that asked last.
    void compToolboxGraphicPicked(const QStringList &filenames);
    // Reloads the images and SVGs of the selection (of the whole skin with nothing
    // selected) from their source files, as one step; none when nothing changed.
    void slotRefreshAssets();
    // Drops the links to the source files of the selection (of the whole skin with
    // nothing selected): of the row of refreshButton, or of every row when null.
    void slotRemoveAssetsLinks(QWidget *refreshButton);

private:
    class SkinImageSection *m_imageSection = nullptr;

    // Code Element and Code Element Custom Properties sections, kept by their part.
public slots:
    // Rebuilds the custom-property form from the code's declaration and brings the stored
    // values of the current code element in line with it.
    void slotParseCodeProperties(const QString &code);

private:
    class SkinCodeSection *m_codeSection = nullptr;
};
