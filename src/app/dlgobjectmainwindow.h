// The project window: one window edits one object project through its project
// controller, which owns the project and its undo stack. The window creates, opens,
// saves and closes that project, carries every command as an action in its menus and
// tool bar, arranges the project docks around the central viewer and keeps their places
// between runs, and runs a 50 ms housekeeping tick.
#pragma once

#include "camera/bccameracontrol.h"
#include "capture/bcturntablecontrol.h"
#include "common/bcprogressstatusbar.h"
#include "project/bcobjectproject.h"
#include "viewer/bcobjectviewer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class BcGlobalShortcuts;
class BcObjectProjectController;
class DlgBcloudBrowser;
class DockWidgetCameraControl;
class DockWidgetCapture;
class DockWidgetHistory;
class DockWidgetHotspotList;
class DockWidgetLightTable;
class DockWidgetOutput;
class DockWidgetOverview;
class DockWidgetProperties;
class DockWidgetTurntableControl;
class QAction;
class QDialog;
class QDockWidget;
class QLabel;
class QMenu;
class QTextEdit;
class QTimer;
class QToolBar;

class DlgObjectMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DlgObjectMainWindow(int windowIndex, QWidget *parent = nullptr);
    ~DlgObjectMainWindow() override;

    BcObjectProjectSPtr project() const;
    QSharedPointer<BcObjectProjectController> projectController() const { return m_controller; }
    int windowIndex() const { return m_windowIndex; }
    QSharedPointer<BcProgressStatusBar> progressStatusBar() const { return m_progressStatusBar; }
    QMenu *recentFilesMenu() const { return m_recentFilesMenu; }
    QMenu *windowArrangementsMenu() const { return m_windowStatesMenu; }
    QToolBar *mainToolBar() const { return m_mainToolBar; }
    BcObjectViewer *viewer() const { return m_viewer; }
    QAction *hidePanelsAction() const { return m_hidePanelsAction; }
    // Below this window width the tool bar's group labels are blank.
    int labelWidthThreshold() const { return m_labelWidthThreshold; }

    // The shortcut registry the window's actions take their keys from: the application's
    // when the program runs, else one of the process for windows made elsewhere.
    static BcGlobalShortcuts &shortcutRegistry();

    // Shows an output package in the desktop browser through the preview server.
    void openPackagePreview(const QString &fileName);

    // Loads a project file into this window. The project then bears projectFileName as
    // its file name when that is not empty ("*" for none), else fileName. Returns the
    // load's code (0 success); a failure is shown and leaves the open project as it was.
    int loadProjectFile(const QString &fileName, const QString &projectFileName);

    // The per-user default project that "New Project" starts from when it exists.
    static QString defaultProjectFilename();
    // Where a file dialog opens: the last used folder when it is there, else the home folder.
    static QString startFolder(const QString &lastUsed);
    // The folder of the project last loaded, as startFolder gives it.
    static QString projectStartFolder();

    // The docks by their settings names ("capture", "properties", "lighttable",
    // "history", "overview", "output", "hotspotlist"); null until first opened.
    QDockWidget *dockWidget(const QString &name) const;
    static QStringList dockWidgetNames();
    void openProperties();
    void openHotspotList();

    // Window layout: saved at an accepted close, restored at the first show.
    void saveWindowLayout();
    void saveDockWidgetState(QDockWidget *dock, const QString &name);
    // One entry per dock name: true when that dock has been created.
    QVariantMap openDockWidgets() const;
    QByteArray dockWidgetGeometry(const QString &name) const;
    void restoreDockWidgetGeometry(const QString &name, const QByteArray &geometry);

    QStringList captureLog() const { return m_captureLog; }
    QDialog *captureLogWindow() const { return m_captureLogWindow; }
    QTextEdit *captureLogView() const { return m_captureLogView; }
    QDockWidget *cameraControlPanel(BcCameraControl *cam) const;
    QDockWidget *turntableControlPanel(BcTurntableControl *table) const;

public slots:
    void createActions();
    void addActionsShortcuts();
    void createMenus();
    void createToolbar();
    void createStatusBar();
    void changeView();
    void toggleViewerSettings(bool checked);
    void newFile();
    void openFile();
    void openRecentFile();
    void loadProject(const QString &fn);
    bool saveFile();
    // 0 when the project was written under a new name, 1 otherwise.
    int saveAsFile();
    bool checkModifiedSave();
    // Closes every skin editor of this window; false when one refused.
    bool closeSkinEditors();
    void updateLabels();
    void updateRecentFiles();
    void projectChanged();
    void undoRedo();
    void closeWindow();
    void saveAsDroplet();

    void toggleDockWidgets();
    void togglePanels();
    void openCapture();
    void openLightTable();
    void openHistory();
    void openOverview();
    void openOutput();
    void toggleCameraControlPanel(BcCameraControl *cam);
    void removeCameraControlPanel(BcCameraControl *cam);
    void toggleTurntableControlPanel(BcTurntableControl *table);
    void removeTurntableControlPanel(BcTurntableControl *table);
    void addLogMsg(QString msg, bool error);
    void openCaptureLog();

    void saveWindowState();
    void deleteWindowState();
    void standardWindowState();
    void savedWindowStateSelected();

    // Input images, default view, missing files and auto-backups.
    void addImages();
    void loadDroppedImages(const QStringList &imageFiles, int dropIndex);
    void dimensionsChanged();
    void inputModified();
    void goToDefaultView();
    void setDefaultView();
    void relocateFiles(bool onProjectLoad);
    void relocateFilesFromMenu();
    void autobackup();

    // Templates, the default project and saving with assets.
    void newFileFromTemplate();
    void saveAsTemplate();
    void updateTemplateFiles();
    void saveAsDefault();
    void deleteDefault();
    void saveWithAssets();

    void openAbout();
    void openSettings();
    void openWebServer();
    void openOnlineHelp();
    void checkForUpdates();
    void createSupportPackage();
    void slotSupportPackage(QWidget *parent, BcObjectProjectSPtr project);
    void cloudDashboard();
    void cloudLogin();
    void cloudLogout();
    // The window's one cloud project browser, made on first use; closing it only hides it.
    void openCloudBrowser();
    void openSkinEditor(bool newWindow);
    void openSkinEditor();
    void openSkinEditorWithFile(const QString &fileName, bool newWindow);
    void openSkinEditorForBackup(const QString &fileName, const QString &documentName);
    void openOutputSkinEditor();

public:
    QList<QPointer<QWidget>> skinEditorWindows() const { return m_skinEditorWindows; }
    DlgBcloudBrowser *cloudBrowser() const;
    QMenu *templatesMenu() const { return m_templatesMenu; }
    // Null while general/autobackupinterval is 0 or less.
    QTimer *autoBackupTimer() const { return m_autoBackupTimer; }
    // Starts, restarts or stops the auto-backup timer by the interval the settings hold now.
    void applyAutoBackupInterval();
    // The key of this window's entry among the registered auto-backups.
    QString autoBackupRegistration() const;

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum DockId { CaptureDock, PropertiesDock, LightTableDock, HistoryDock, OverviewDock, OutputDock, HotspotListDock,
                  DockCount };

    struct ActionRow;
    static const std::vector<ActionRow> &actionRows();
    struct DockRow;
    static const std::vector<DockRow> &dockRows();

    void createViewer();
    // The project of fileName left this window (closed, or another opened in its place):
    // the preview server no longer serves what only it let through, unless another window
    // still has it open.
    void stopServingProject(const QString &fileName);
    // The commands that open the application's windows (About, help, updates, web server,
    // support package), and what a new window asks of the application.
    void connectApplicationActions();
    void startApplicationServices();
    // Log In while the cloud account is not logged in, Log Out while any token is held.
    void updateCloudActions();
    void openDock(DockId id);
    // Docks that together would hold the window taller than the screen's free area give up
    // height down to a least one (their views scroll), and the window comes back inside it.
    void fitDocksToScreen();
    // Lets every docked dock's view give up height down to its least one, or only those
    // that gave it up before, as what they hold changes; whether a least height changed
    // (the window is then laid out anew).
    bool squeezeDocks(bool all);
    // The docks' views that gave up height.
    QList<QPointer<QWidget>> m_squeezedViews;
    // Lays the window out again at once, with its docks' least sizes as they are now.
    void relayout();
    bool m_fitDocksQueued = false;
    // The window's height before its docks last pushed it taller; 0 when they have not
    // since the last fit.
    int m_heightBeforeDocks = 0;
    QDockWidget *createDock(DockId id);
    static int dockIdOf(const QString &name);
    void putDock(QDockWidget *dock, Qt::DockWidgetArea area);
    void setPanelsHidden(bool hidden);
    QAction *dockAction(DockId id) const;
    void addArrangementAction(const QString &name, const QKeySequence &shortcut);
    void numberArrangementActions();
    // The stored arrangements the user saved, without the one that keeps hidden panels.
    static QStringList savedArrangementNames();
    // "Delete" is offered only while there is an arrangement to delete.
    void updateArrangementDeleteAction();
    bool isHidePanelsSender() const;
    // Connects the commands that fill and keep the project (images, default view,
    // missing files, templates, assets) and starts the auto-backup timer.
    void setUpProjectFiling();
    // Photos of this window's project that cannot be read, as the thumbnails find them:
    // gathered for a moment and named in one box, each file once until it changes.
    void photoUnreadable(const QObject *owner, const QString &fileName, const QString &reason);
    void nameUnreadablePhotos();
    // A project opened or made anew: none of its photos is named yet, none of the last one's.
    void forgetUnreadablePhotos();
    // Whether fileName, as it is now, has not been named yet; it counts as named from here on.
    bool markNamedUnreadable(const QString &fileName);
    QHash<QString, QDateTime> m_namedUnreadable;
    QStringList m_unreadableLines;
    bool m_unreadableQueued = false;
    // Photos added (Add Images, a drop) are named in one box, what their start tells and
    // what the full read of their thumbnails finds, once every one of them has been read.
    // The files still to be read, each with the count of its cells, and the lines so far.
    void dropPhotoRead(const QString &path);
    void nameDroppedUnreadable();
    QHash<QString, int> m_dropUnread;
    QStringList m_dropLines;
    // Counts the projects shown: what the cells of one replaced still say is not heard.
    int m_dropRound = 0;

    QSharedPointer<BcProgressStatusBar> m_progressStatusBar;
    QSharedPointer<BcObjectProjectController> m_controller;
    int m_windowIndex = 0;
    QPointer<BcObjectViewer> m_viewer;
    QToolBar *m_mainToolBar = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_templatesMenu = nullptr;
    QMenu *m_recentFilesMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_windowStatesMenu = nullptr;
    QAction *m_windowStatesSeparator = nullptr;
    QList<QAction *> m_windowStateActions;
    QLabel *m_groupLabels[4] = {};
    int m_labelWidthThreshold = 0;
    bool m_panelsHidden = false;
    bool m_shownOnce = false;
    bool m_closing = false;
    // The skin editors opened from this window; entries of closed editors are dropped
    // each time one is opened.
    QList<QPointer<QWidget>> m_skinEditorWindows;
    QPointer<DlgBcloudBrowser> m_cloudBrowser;

    // Every command of the window; the table in createActions gives each its text, icon,
    // tips and shortcut id.
    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_saveWithAssetsAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_saveDefaultAction = nullptr;
    QAction *m_resetDefaultAction = nullptr;
    QAction *m_saveTemplateAction = nullptr;
    QAction *m_saveDropletAction = nullptr;
    QAction *m_relocateAction = nullptr;
    QAction *m_settingsAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_updatesAction = nullptr;
    QAction *m_supportPackageAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_goDefaultViewAction = nullptr;
    QAction *m_setDefaultViewAction = nullptr;
    QAction *m_selectAllAction = nullptr;
    QAction *m_deselectAction = nullptr;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_zoomFitAction = nullptr;
    QAction *m_zoom100Action = nullptr;
    QAction *m_prevColumnAction = nullptr;
    QAction *m_nextColumnAction = nullptr;
    QAction *m_prevRowAction = nullptr;
    QAction *m_nextRowAction = nullptr;
    QAction *m_prevStateAction = nullptr;
    QAction *m_nextStateAction = nullptr;
    QAction *m_rulersAction = nullptr;
    QAction *m_skinEditorOutputAction = nullptr;
    QAction *m_skinEditorAction = nullptr;
    QAction *m_webServerAction = nullptr;
    QAction *m_cloudBrowserAction = nullptr;
    QAction *m_cloudDashboardAction = nullptr;
    QAction *m_cloudLoginAction = nullptr;
    QAction *m_cloudLogoutAction = nullptr;
    QAction *m_lightTableAction = nullptr;
    QAction *m_propertiesAction = nullptr;
    QAction *m_hotspotListAction = nullptr;
    QAction *m_addImagesAction = nullptr;
    QAction *m_captureAction = nullptr;
    QAction *m_outputAction = nullptr;
    QAction *m_historyAction = nullptr;
    QAction *m_overviewAction = nullptr;
    QAction *m_hidePanelsAction = nullptr;
    QAction *m_windowStateStandardAction = nullptr;
    QAction *m_windowStateSaveAction = nullptr;
    QAction *m_windowStateDeleteAction = nullptr;
    QAction *m_viewerSettingsAction = nullptr;
    QAction *m_captureLogAction = nullptr;

    DockWidgetCapture *m_captureDock = nullptr;
    DockWidgetProperties *m_propertiesDock = nullptr;
    DockWidgetLightTable *m_lightTableDock = nullptr;
    DockWidgetHistory *m_historyDock = nullptr;
    DockWidgetOverview *m_overviewDock = nullptr;
    DockWidgetOutput *m_outputDock = nullptr;
    DockWidgetHotspotList *m_hotspotListDock = nullptr;
    // The docks opened so far, by dock id.
    QDockWidget *m_docks[DockCount] = {};
    QMap<BcCameraControl *, DockWidgetCameraControl *> m_cameraPanels;
    QMap<BcTurntableControl *, DockWidgetTurntableControl *> m_turntablePanels;

    QTimer *m_autoBackupTimer = nullptr;

    QStringList m_captureLog;
    QDialog *m_captureLogWindow = nullptr;
    QTextEdit *m_captureLogView = nullptr;
};

// Opens a supported file in the window by its suffix (project files load without a
// question about unsaved changes); projectFileName is handed on for project files.
void openFileInWindow(DlgObjectMainWindow *window, const QString &fileName, const QString &projectFileName);
