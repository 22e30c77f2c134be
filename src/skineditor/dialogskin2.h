// The skin editor window: one window edits one skin. It owns the skin's live model and
// the controller through which every edit passes, and shows the element tree, the canvas
// and the properties panel side by side under its menus and tool bar. The tree and the
// properties panel can move into windows of their own and back. Its work is cut into
// parts that share its widgets: the skin's file (DialogSkin2Files), the commands, menus
// and tool bar (DialogSkin2Actions), the view of the canvas and the columns
// (DialogSkin2View) and the live preview and translations (DialogSkin2Preview); its
// slots stay the entry points and forward to them.
#pragma once

#include "export/bcskineditordialog.h"
#include "skineditor/bcdesktopskineditorwindow.h"
#include "skineditor/components/skinlibraryitems.h"
#include "skineditor/model/skinmodel2.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class BcSkinController;
class BreadcrumbsWidget;
class EditorScrollArea;
class FloatingDialog;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QUndoStack;
class QUndoView;
class QVBoxLayout;
class SkinEditor2;
class SkinEditorColumns;
class SkinPreview;
class SkinElement;
class SkinProperties;
class SkinTree;
class DialogSkinWidgets;
class DialogSkin2Actions;
class DialogSkin2Files;
class DialogSkin2Preview;
class DialogSkin2View;
class DlgSkinSearch;
class TreeScrollArea;

class DialogSkin2 : public BcSkinEditorDialog, public BcDesktopSkinEditorWindow
{
    Q_OBJECT
    // The parts of the window work on its widgets and state.
    friend class DialogSkin2Actions;
    friend class DialogSkin2Files;
    friend class DialogSkin2Preview;
    friend class DialogSkin2View;

public:
    // generateOutputEnabled enables "Generate Output"; vrSkin picks the folder of VR skins
    // and the size of new skins.
    DialogSkin2(QWidget *parent, const BcObjectProjectSPtr &project, bool generateOutputEnabled, bool vrSkin);
    ~DialogSkin2() override;

    // The opener's entry points.
    QString currentSkinFile() const override { return fileName; }
    void openSkinFile(const QString &path) override { openSkinFile(path, QString(), false); }
    // Loads the skin at path without asking about unsaved changes. A restored auto-backup
    // (fromBackup) is saved under savePath and counts as changed until then. False when
    // the file could not be read: the previous skin and its file stay.
    bool openSkinFile(const QString &path, const QString &savePath, bool fromBackup);
    void addCustomPropertyVariables() override;

    // Writes the translations template of a skin. The writer lives with the export, which
    // the skin editor does not reach; the application installs it, and without it the
    // window's command stays disabled.
    using TranslationsTemplateWriter = std::function<void(const SkinModel2SPtr &skin)>;
    static TranslationsTemplateWriter &translationsTemplateWriter();

    // What the controller reads of its window.
    int canvasStateView() const override;
    int canvasTool() const override;
    // The one folder every file dialog of the editor starts in and a chosen file moves:
    // the properties panel's, which its rows move too.
    QString lastPath() const override;
    void setLastPath(const QString &path) override;
    QList<SkinElementActionSPtr> selectedActions() const override;
    QList<SkinElementModifierSPtr> selectedModifiers() const override;
    QList<SkinVariableSPtr> selectedVariables() const override;
    Qt::KeyboardModifiers keyboardModifiers() const override;

    // True when the current skin may be discarded: it is unchanged, or the user saved or
    // discarded it.
    bool checkUnsavedChanges();
    void addRecentFile(const QString &path);

    const SkinModel2SPtr &model() const { return m_model; }
    const std::shared_ptr<BcSkinController> &controller() const { return m_controller; }
    SkinEditor2 *canvas() const { return m_canvas; }
    SkinTree *tree() const { return m_tree; }
    // The component library window of this editor, made and filled on first use.
    void openComponentsToolbox();
    // The library, made on first use and loaded from disk once.
    DialogSkinWidgets *componentLibrary();
    // The selection (or the whole skin) as component XML.
    QByteArray componentXml(bool selectionOnly) const;
    // The open live preview, else null.
    SkinPreview *livePreview() const;
    SkinProperties *properties() const { return m_properties; }
    QSplitter *splitter() const { return m_splitter; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QWidget *treeContainer() const { return m_treeContainer; }
    QWidget *propertiesContainer() const { return m_propertiesContainer; }
    FloatingDialog *treeWindow() const { return m_treeWindow; }
    FloatingDialog *propertiesWindow() const { return m_propertiesWindow; }
    QTimer *autoBackupTimer() const { return m_autoBackupTimer; }
    // Starts, restarts or stops the auto-backup timer by the interval the settings hold now.
    void applyAutoBackupInterval();
    QToolButton *livePreviewButton() const { return m_livePreviewButton; }
    // The group labels of the tool bar, in tool-bar order, "Zoom:" last.
    QList<QLabel *> toolBarLabels() const;

    QString fileName;
    // The opener's own key for this window; the window never reads it.
    QString openerKey;
    QStringList recentFiles;
    bool treeFloating = false;
    bool propertiesFloating = false;
    int fullToolBarWidth = 0;
    int toolBarLabelsWidth = 0;

public slots:
    void accept() override;
    void reject() override;
    void initWidgets();
    void slotRaiseMainWindow();
    void slotOpenOnlineHelp();
    void slotToggleSoloMode(bool v);
    void slotEmitSignalSupportPackage();
    void slotEmitNewWindow();
    void slotEmitGenerateOutput();

    // Files.
    void newFile();
    void openFile();
    bool saveFile();
    // 0 written, 1 the user cancelled the dialog, else the save's error code.
    int saveAsFile();
    void autobackup();
    void setSkinEditorTitle();
    void skinChanged();
    void slotUndoRedo();
    void slotUndoStackChanged();
    void slotOpenRecentFile();

    // View.
    void slotZoomIn();
    void slotZoom100();

    // Selection and the editor-only element flags.
    void selectAll();
    void deselect();
    void lockElements();
    void hideElements();
    void expandElement();
    void findWarnings();
    // "Find...": a search for the current element's id, or an empty search.
    void findElements();
    // The places that name the current element; with rename, ready to type its new id.
    void findElementUsage(bool rename);
    // "Color Tool": the colours of the selection, or of the whole skin.
    void slotSkinColors();
    void slotSelectionChanged();

    // Components and the live preview.
    void widgetFromSelection();
    void widgetFromSkin();
    void widgetsToolboxPickGraphic(PickGraphicType type);
    void slotPreviewSizeSelected(QAction *action);

    // Components, icons, Lottie animations and markers placed into the skin
    // (dialogskin2insert.cpp). A null parent is the skin root; a component dropped at
    // (0, 0), or with Alt held, keeps the positions it stores.
    void slotAddDragDropWidget(SkinElementSPtr parent, QString file, int x, int y);
    void slotAddDragDropIcon(SkinElementSPtr parent, QString file, int x, int y);
    void slotAddDragDropLottie(SkinElementSPtr parent, QString file, int x, int y);
    // A marker for the tour node, made from the element "markertemplate", under the
    // current element.
    void slotAddDragDropMarker(SkinElementSPtr parent, QString nodeId, int x, int y);

    // Element commands on the selection (dialogskin2elements.cpp).
    void cut();
    void copy();
    // The arrange commands take their line or axes from the sending action.
    void slotAlignElements();
    void slotDistributeElements();
    void slotCenterElements();
    void slotMatchSize();
    // The reference coordinate of the element for an align or distribute action; 0 for
    // any other action.
    Q_INVOKABLE int getAlignAndDistributeValueForAction(QAction *action, SkinElementSPtr e);
    void revealInCanvas();
    void revealInTree();
    void renameElement();
    // The places that use a skin variable; with rename, ready to type its new name.
    void findVariableUsage(const QString &name, bool rename);
    // Brings the search dialog forward when there is one.
    void openSearchDialog();
    void showCanvasContextMenu(const QPoint &pos);

    // Companion windows and linked assets (dialogskin2companions.cpp).
    // Reloads the linked images of the selection (or of the whole skin); with Shift held,
    // offers to remove the links instead.
    void slotRefreshLinkedAssets();
    // Shows the component library; screenshots lays it out the same way every time.
    void slotWidgetsToolbox(bool screenshots);

public:
    // The canvas's context menu, built anew; null while nothing is selected. The caller
    // owns it.
    QMenu *createCanvasContextMenu();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DlgSkinSearch *searchDialog(bool *existed);
    // Wires the reveal commands, the tree's menu and the canvas's menu.
    void connectElementCommands();
    void showSearchDialog();
    void readSettings();
    void writeSettings();
    // Flips a canvas-only flag of the selection to the opposite of the current element's.
    void toggleEditorFlag(bool SkinElement::*flag);
    void wireComponentsAndPreview();
    // Connects the canvas, the tree and the library to the insert slots.
    void connectInsertion();
    // A component inserted as slotAddDragDropWidget does; with placeFreely, one that keeps
    // its stored place (no place given, Alt not held) goes where freePlaceFor says.
    void insertComponent(SkinElementSPtr parent, const QString &file, int x, int y, bool placeFreely);
    // Where a component taking box in the skin goes when no place was given: there, when it
    // covers nothing already placed and shows in the canvas; else the first place, row by
    // row, in the shown part of the skin (or the whole skin, when it does not fit there)
    // where it covers nothing; else the shown part's top left, past any element there.
    QPoint freePlaceFor(const QRect &box) const;
    // The library dialog, made on first use but not loaded: enough to read a component file.
    DialogSkinWidgets *componentsToolbox();
    void createComponent(bool selectionOnly);
    // Connects the companion commands of the menus and the tool bar.
    void wireCompanions();

    std::weak_ptr<BcObjectProject> m_project;
    bool m_generateOutputEnabled = false;
    bool m_vrSkin = false;
    std::unique_ptr<DialogSkin2Files> m_files;
    std::unique_ptr<DialogSkin2Actions> m_actions;
    std::unique_ptr<DialogSkin2Preview> m_preview;
    std::unique_ptr<DialogSkin2View> m_view;
    // The skin is a restored auto-backup that was not saved yet.
    bool m_restoredFromBackup = false;
    std::shared_ptr<BcSkinController> m_controller;
    QPointer<DialogSkinWidgets> m_componentsToolbox;
    bool m_componentLibraryLoaded = false;
    // Made on the first search and reused.
    QPointer<DlgSkinSearch> m_searchDialog;
    SkinModel2SPtr m_model;
    QTimer *m_autoBackupTimer = nullptr;
    bool m_autoBackupEnded = false;
    EditorScrollArea *m_editorScrollArea = nullptr;
    SkinEditor2 *m_canvas = nullptr;
    TreeScrollArea *m_treeScrollArea = nullptr;
    SkinTree *m_tree = nullptr;
    SkinProperties *m_properties = nullptr;
    BreadcrumbsWidget *m_breadcrumbs = nullptr;

    QVBoxLayout *m_mainLayout = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QList<QLabel *> m_spacers;
    QLabel *m_selectLabel = nullptr;
    QLabel *m_basicLabel = nullptr;
    QLabel *m_imagesLabel = nullptr;
    QLabel *m_advancedLabel = nullptr;
    QLabel *m_toolsLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QUndoView *m_undoView = nullptr;
    QToolButton *m_undoButton = nullptr;
    QToolButton *m_livePreviewButton = nullptr;
    QToolButton *m_translationsButton = nullptr;
    QAction *m_previewAsMobile = nullptr;
    QUndoStack *m_undoStack = nullptr;
    QMenu *m_recentFilesMenu = nullptr;
    QSplitter *m_splitter = nullptr;
    SkinEditorColumns *m_columns = nullptr;
    QWidget *m_treeContainer = nullptr;
    QWidget *m_propertiesContainer = nullptr;
    FloatingDialog *m_treeWindow = nullptr;
    FloatingDialog *m_propertiesWindow = nullptr;
    QActionGroup *m_toolGroup = nullptr;

    // Menus and sub-menus.
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_elementsMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QMenu *m_alignMenu = nullptr;
    QMenu *m_distributeMenu = nullptr;
    QMenu *m_centerMenu = nullptr;
    QMenu *m_matchSizeMenu = nullptr;
    QMenu *m_stateMenu = nullptr;
    QMenu *m_backgroundMenu = nullptr;

    // Actions.
    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_newWindowAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_cutAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_findAction = nullptr;
    QAction *m_findWarningsAction = nullptr;
    QAction *m_findUsageAction = nullptr;
    QAction *m_renameAction = nullptr;
    QAction *m_hideAction = nullptr;
    QAction *m_lockAction = nullptr;
    QAction *m_revealCanvasAction = nullptr;
    QAction *m_revealTreeAction = nullptr;
    QAction *m_expandAction = nullptr;
    QAction *m_componentSkinAction = nullptr;
    QAction *m_componentSelectionAction = nullptr;
    QAction *m_selectAllAction = nullptr;
    QAction *m_deselectAction = nullptr;
    QList<QAction *> m_alignActions;
    QList<QAction *> m_distributeActions;
    QList<QAction *> m_centerActions;
    QList<QAction *> m_matchSizeActions;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_zoomFitAction = nullptr;
    QAction *m_zoom100Action = nullptr;
    QAction *m_offCanvasAction = nullptr;
    QAction *m_snapGridAction = nullptr;
    QAction *m_snapGuidesAction = nullptr;
    QAction *m_toggleToolbarAction = nullptr;
    QAction *m_detachTreeAction = nullptr;
    QAction *m_detachPropertiesAction = nullptr;
    QAction *m_togglePropertiesAction = nullptr;
    QAction *m_toggleBothAction = nullptr;
    QAction *m_compactTreeAction = nullptr;
    QAction *m_soloModeAction = nullptr;
    QAction *m_showActionsAction = nullptr;
    QAction *m_showModifiersAction = nullptr;
    QAction *m_liveUpdateOnSaveAction = nullptr;
    QAction *m_raiseMainWindowAction = nullptr;
    QAction *m_stateNormalAction = nullptr;
    QAction *m_stateOverAction = nullptr;
    QAction *m_stateActiveAction = nullptr;
    QAction *m_bgWhiteAction = nullptr;
    QAction *m_bgBlackAction = nullptr;
    QAction *m_bgGrayAction = nullptr;
    QAction *m_bgCustomAction = nullptr;
    QAction *m_livePreviewAction = nullptr;
    QAction *m_colorToolAction = nullptr;
    QAction *m_componentsAction = nullptr;
    QAction *m_reloadLinkedAction = nullptr;
    QAction *m_translationsAction = nullptr;
    QAction *m_translationsFolderAction = nullptr;
    QAction *m_generateOutputAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_supportPackageAction = nullptr;
    QAction *m_addSoundAction = nullptr;
    // The tool actions with the canvas tool each sets, in tool-bar order.
    QList<QPair<QAction *, int>> m_toolActions;
};
