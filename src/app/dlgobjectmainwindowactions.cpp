// The project window's commands: its actions and their shortcuts, the menu bar, the
// main tool bar and the status bar.
#include "app/dlgobjectmainwindow.h"

#include "app/turnscopeapplication.h"
#include "common/bcappsettings.h"
#include "common/bcuisettings.h"
#include "preferences/bcglobalshortcuts.h"
#include "project/bcobjectprojectcontroller.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>

#include <vector>

namespace dlgobjectmainwindow {

// How a tip is shown: as status tip only, or as tool tip copied into the status tip.
enum TipKind { StatusTip, ToolTip };

} // namespace dlgobjectmainwindow

using dlgobjectmainwindow::StatusTip;
using dlgobjectmainwindow::TipKind;
using dlgobjectmainwindow::ToolTip;

// One row describes one command. createActions builds the action from it and addActionsShortcuts
// later gives that action its keys, so a new command needs a QAction member, a row here, a
// connection for its triggered signal and a place in a menu or tool bar.
struct DlgObjectMainWindow::ActionRow {
    // A pointer to member, not an action: the table is shared by all windows, and each window
    // applies it to itself with this->*row.field.
    QAction *DlgObjectMainWindow::*field;
    // The source text, which tr translates when the action is made. The context in
    // QT_TRANSLATE_NOOP must stay the class name, or tr would not find the translation.
    const char *text;
    // Resource path of the icon; null makes an action with text alone.
    const char *icon;
    // May be null: the action then gets no status tip, and its tool tip falls back to its text, as
    // Qt does for an action without one.
    const char *tip;
    // Read only when there is a tip; in the rows with a null tip the value has no effect.
    TipKind tipKind;
    // The id under which the action's keys are registered; null for none.
    const char *shortcutId;
    // On macOS, Qt moves actions with the about, preferences and quit roles into the application
    // menu. The other rows say NoRole outright because QAction's default role lets Qt guess from
    // the text, which could move a command out of the menu it was put in.
    QAction::MenuRole role;
    bool checkable;
};

// Every action of the window but undo and redo, which the undo stack makes.
const std::vector<DlgObjectMainWindow::ActionRow> &DlgObjectMainWindow::actionRows()
{
    using W = DlgObjectMainWindow;
    // Built at the first call and kept for the whole run. It holds only literals and member
    // pointers, so windows made later reuse it as it is. The order of the rows does not set the
    // order in menus or tool bar; createMenus and createToolbar do that by naming the members.
    static const std::vector<ActionRow> rows = {
    {&W::m_newAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "New Project"), ":/images/filenew.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Create a new project"), ToolTip,
     "Main_NewProject", QAction::NoRole, false},
    {&W::m_openAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Open Project..."), ":/images/project_open.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Open project"), ToolTip,
     "Main_OpenProject", QAction::NoRole, false},
    {&W::m_saveAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save"), ":/images/filesave.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save project"), ToolTip, "Main_SaveProject",
     QAction::NoRole, false},
    {&W::m_saveAsAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save Project As..."), ":/images/filesaveas.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save project with a different name"),
     StatusTip, "Main_SaveProjectAs", QAction::NoRole, false},
    {&W::m_saveWithAssetsAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save Project with Assets..."), nullptr,
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save project with all assets to a folder"), StatusTip, "Main_SaveProjectAssets", QAction::NoRole, false},
    {&W::m_closeAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Close Window"), nullptr, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Close the current project window."), StatusTip,
     "Main_CloseWindow", QAction::NoRole, false},
    {&W::m_saveDefaultAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save as Default"), nullptr, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save the current settings as default."), StatusTip,
     "Main_SaveDefault", QAction::NoRole, false},
    {&W::m_resetDefaultAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Reset Default"), nullptr,
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Reset current default settings to the system default settings."), StatusTip, "Main_ResetDefault",
     QAction::NoRole, false},
    {&W::m_saveTemplateAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save as Template..."), nullptr, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save as a Template."), StatusTip,
     "Main_SaveTemplate", QAction::NoRole, false},
    {&W::m_saveDropletAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save as Droplet..."), nullptr, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save as a Droplet."), StatusTip,
     "Main_SaveDroplet", QAction::NoRole, false},
    {&W::m_relocateAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Relocate Missing Files..."), nullptr,
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Find and relocate missing files in the project."), StatusTip, "Main_RelocateFiles", QAction::NoRole, false},
    {&W::m_settingsAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Settings..."), ":/images/settings.png", nullptr, StatusTip, "Main_Settings",
     QAction::PreferencesRole, false},
    {&W::m_aboutAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "About Turnscope"), ":/images/about.png", nullptr, StatusTip, nullptr, QAction::AboutRole,
     false},
    {&W::m_helpAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Online Help"), ":/images/help.png", nullptr, StatusTip, "Main_Help", QAction::NoRole, false},
    {&W::m_updatesAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Check for Updates"), nullptr, nullptr, StatusTip, nullptr, QAction::NoRole, false},
    {&W::m_supportPackageAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Create Support Package"), nullptr, nullptr, StatusTip, "Main_SupportPackage",
     QAction::NoRole, false},
    {&W::m_exitAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Exit"), ":/images/exit.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Exit the application."), StatusTip,
     "Main_ExitApplication", QAction::QuitRole, false},
    {&W::m_goDefaultViewAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Go to Default View"), nullptr, nullptr, StatusTip, "Main_GoDefaultView",
     QAction::NoRole, false},
    {&W::m_setDefaultViewAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Set Default View"), nullptr, nullptr, StatusTip, "Main_SetDefaultView",
     QAction::NoRole, false},
    {&W::m_selectAllAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Select All"), nullptr, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Select all images in the light table."), StatusTip,
     nullptr, QAction::NoRole, false},
    {&W::m_deselectAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Deselect"), nullptr, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Deselect all images in the light table."), StatusTip,
     "Main_Deselect", QAction::NoRole, false},
    {&W::m_zoomInAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Zoom In"), ":/images/zoomin.png", nullptr, StatusTip, "Main_ZoomIn", QAction::NoRole,
     false},
    {&W::m_zoomOutAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Zoom Out"), ":/images/zoomout.png", nullptr, StatusTip, "Main_ZoomOut",
     QAction::NoRole, false},
    {&W::m_zoomFitAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Zoom to Fit"), nullptr, nullptr, StatusTip, "Main_ZoomFit", QAction::NoRole, false},
    {&W::m_zoom100Action, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Zoom 100%"), nullptr, nullptr, StatusTip, "Main_Zoom100", QAction::NoRole, false},
    {&W::m_prevColumnAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Previous Column"), nullptr, nullptr, StatusTip, "Main_PrevColumn", QAction::NoRole,
     false},
    {&W::m_nextColumnAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Next Column"), nullptr, nullptr, StatusTip, "Main_NextColumn", QAction::NoRole,
     false},
    {&W::m_prevRowAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Previous Row"), nullptr, nullptr, StatusTip, "Main_PrevRow", QAction::NoRole, false},
    {&W::m_nextRowAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Next Row"), nullptr, nullptr, StatusTip, "Main_NextRow", QAction::NoRole, false},
    {&W::m_prevStateAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Previous State"), nullptr, nullptr, StatusTip, "Main_PrevState", QAction::NoRole,
     false},
    {&W::m_nextStateAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Next State"), nullptr, nullptr, StatusTip, "Main_NextState", QAction::NoRole, false},
    {&W::m_rulersAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/Hide Rulers"), ":/images/rulers.png", nullptr, StatusTip, "Main_ShowRuler",
     QAction::NoRole, false},
    {&W::m_skinEditorOutputAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Skin Editor (Current Output)"), ":/images/Toolbar_SkinEditor.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Launch the skin editor for the current output."), StatusTip, "Main_SkinEditorOutput", QAction::NoRole, false},
    {&W::m_skinEditorAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Skin Editor"), ":/images/Toolbar_SkinEditor.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Launch the skin editor."),
     StatusTip, "Main_SkinEditor", QAction::NoRole, false},
    {&W::m_webServerAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Integrated Web Server"), ":/images/Toolbar_WebServer.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show integrated web server window."), StatusTip, "Main_WebServer", QAction::NoRole, false},
    {&W::m_cloudBrowserAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Cloud Browser"), ":/images/crestcloud.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Open the cloud browser."),
     StatusTip, "Main_CloudBrowser", QAction::NoRole, false},
    {&W::m_cloudDashboardAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Cloud Dashboard"), ":/images/actions/openinbrowser.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Open the cloud dashboard in the browser."), StatusTip, "Main_CloudDashboard", QAction::NoRole, false},
    {&W::m_cloudLoginAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Log In"), nullptr, nullptr, StatusTip, "Main_CloudLogin", QAction::NoRole, false},
    {&W::m_cloudLogoutAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Log Out"), nullptr, nullptr, StatusTip, "Main_CloudLogout", QAction::NoRole, false},
    {&W::m_lightTableAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Light Table"), ":/images/Toolbar_LightTable.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the light table panel."), StatusTip, "Main_LightTable", QAction::NoRole, true},
    {&W::m_propertiesAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Properties"), ":/images/Toolbar_Properties.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the properties panel."), StatusTip, "Main_Properties", QAction::NoRole, true},
    {&W::m_hotspotListAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Hotspots List"), ":/images/Toolbar_Listview.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the list view panel."), StatusTip, "Main_HotspotsList", QAction::NoRole, true},
    {&W::m_addImagesAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Add Images"), ":/images/Toolbar_Input.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Add Images."), StatusTip,
     "Main_Input", QAction::NoRole, false},
    {&W::m_captureAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Capture"), ":/images/Toolbar_Capture.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the capture panel."),
     StatusTip, "Main_Capture", QAction::NoRole, true},
    {&W::m_outputAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Output"), ":/images/Toolbar_Output.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the output panel."), StatusTip,
     "Main_Output", QAction::NoRole, true},
    {&W::m_historyAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "History"), ":/images/Toolbar_History.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the history panel."),
     StatusTip, "Main_History", QAction::NoRole, true},
    {&W::m_overviewAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Overview"), ":/images/Toolbar_Overview.png", QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the overview panel."),
     StatusTip, "Main_Overview", QAction::NoRole, true},
    {&W::m_hidePanelsAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Hide Panels"), nullptr, nullptr, StatusTip, "Main_HidePanels", QAction::NoRole,
     false},
    {&W::m_windowStateStandardAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Standard"), nullptr, nullptr, StatusTip, "Main_WindowStateStandard",
     QAction::NoRole, false},
    {&W::m_windowStateSaveAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Save"), nullptr, nullptr, StatusTip, "Main_WindowStateSave", QAction::NoRole,
     false},
    {&W::m_windowStateDeleteAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Delete"), nullptr, nullptr, StatusTip, "Main_WindowStateDelete",
     QAction::NoRole, false},
    {&W::m_viewerSettingsAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Viewer Settings"), ":/images/Toolbar_ViewerSettings.png",
     QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Show/hide the viewer settings toolbar."), StatusTip, "Main_ViewerSettings", QAction::NoRole, true},
    {&W::m_captureLogAction, QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Capture Log"), nullptr, nullptr, StatusTip, "Main_CaptureLog", QAction::NoRole,
     false},
    };
    return rows;
}

#undef TR

namespace dlgobjectmainwindow {

// The tool bar's group labels and the style of each.
const char *const groupLabelTexts[4] = {QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Input:"),
                                        QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Edit:"),
                                        QT_TRANSLATE_NOOP("DlgObjectMainWindow", "View:"),
                                        QT_TRANSLATE_NOOP("DlgObjectMainWindow", "Tools:")};

} // namespace dlgobjectmainwindow

// The application is asked at every call, so a detached registry made earlier gives way as soon as
// there is an application object. The reference stays usable in the detached case because that
// registry is made once and kept.
BcGlobalShortcuts &DlgObjectMainWindow::shortcutRegistry()
{
    if (TurnscopeApplication *application = TurnscopeApplication::instance())
        return application->shortcuts();
    // Never deleted: only the application's registry writes the user's keys back.
    static BcGlobalShortcuts *const detached = new BcGlobalShortcuts;
    return *detached;
}

// Makes the window's actions in two ways: from the table, then undo and redo from the project's
// undo stack. It needs m_controller to be set, and must run before addActionsShortcuts,
// createMenus and createToolbar, which use the action members without checking them for null.
void DlgObjectMainWindow::createActions()
{
    for (const ActionRow &row : actionRows()) {
        // The window is the parent of each action and so deletes it; the members are plain
        // pointers that own nothing.
        auto *action = row.icon ? new QAction(QIcon(QLatin1String(row.icon)), tr(row.text), this)
                                 : new QAction(tr(row.text), this);
        action->setMenuRole(row.role);
        // For example, the New Project row is of kind ToolTip, so "Create a new project" shows
        // both at the pointer and in the status bar. The Close Window row is of kind StatusTip:
        // its sentence shows in the status bar only, and its tool tip is the action's text.
        if (row.tip && row.tipKind == ToolTip) {
            action->setToolTip(tr(row.tip));
            action->setStatusTip(action->toolTip());
        } else if (row.tip) {
            action->setStatusTip(tr(row.tip));
        }
        // The checkable rows are the seven dock panels and the viewer settings, whose check mark
        // stands for shown or hidden.
        action->setCheckable(row.checkable);
        this->*row.field = action;
    }

    // The stack belongs to the controller, so the two actions made from it follow that project's
    // history.
    QUndoStack *stack = m_controller->undoStack();
    // With an empty prefix Qt uses its own "Undo" wording and adds the text of the command to be
    // undone. The stack also enables and disables the action, so no code here has to. Undo and
    // redo have no table row, which is why their icons and keys are set by hand.
    m_undoAction = stack->createUndoAction(this, QString());
    m_undoAction->setIcon(QIcon(QStringLiteral(":/images/actions/undo.png")));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = stack->createRedoAction(this, QString());
    m_redoAction->setIcon(QIcon(QStringLiteral(":/images/actions/redo.png")));
    // Ctrl+Y redoes on every platform, beside the platform's own Redo keys.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    // Where the platform already binds Ctrl+Y to Redo, as Windows does, it must not be listed a
    // second time. Elsewhere it goes to the end of the list, since the first key is the one a menu
    // shows and that should remain the platform's own.
    if (!redoKeys.contains(ctrlY))
        redoKeys.append(ctrlY);
    m_redoAction->setShortcuts(redoKeys);
    // indexChanged reports each move through the history: a new command, an undo or a redo.
    connect(stack, &QUndoStack::indexChanged, this, &DlgObjectMainWindow::undoRedo);
    // Needed beside indexChanged: marking the stack clean, as after a save, does not move the
    // index, so only cleanChanged tells of it.
    connect(stack, &QUndoStack::cleanChanged, this, &DlgObjectMainWindow::undoRedo);
    // The Select All row has a null shortcut id, so addActionsShortcuts passes it by and this
    // standard key stays.
    m_selectAllAction->setShortcut(QKeySequence::SelectAll);

    connect(m_newAction, &QAction::triggered, this, &DlgObjectMainWindow::newFile);
    connect(m_openAction, &QAction::triggered, this, &DlgObjectMainWindow::openFile);
    // saveFile and saveAsFile return a result for callers in code; when run from an action that
    // result is dropped.
    connect(m_saveAction, &QAction::triggered, this, &DlgObjectMainWindow::saveFile);
    connect(m_saveAsAction, &QAction::triggered, this, &DlgObjectMainWindow::saveAsFile);
    connect(m_closeAction, &QAction::triggered, this, &DlgObjectMainWindow::closeWindow);
    connect(m_saveDropletAction, &QAction::triggered, this, &DlgObjectMainWindow::saveAsDroplet);
    m_saveDropletAction->setVisible(false);
    // Exit takes the same path as the window's close button: close() sends a closeEvent, which can
    // still refuse.
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    // The six steps share one slot, which tells them apart by sender(). An action added here also
    // needs its own branch in changeView, or it will do nothing.
    for (QAction *navigation : {m_prevColumnAction, m_nextColumnAction, m_prevRowAction, m_nextRowAction,
                                m_prevStateAction, m_nextStateAction})
        connect(navigation, &QAction::triggered, this, &DlgObjectMainWindow::changeView);
    // triggered fires when the user picks the action but not on setChecked. Code can therefore set
    // a panel's check mark to match its dock without toggling the dock again.
    for (QAction *panel : {m_lightTableAction, m_propertiesAction, m_hotspotListAction, m_captureAction,
                           m_outputAction, m_historyAction, m_overviewAction})
        connect(panel, &QAction::triggered, this, &DlgObjectMainWindow::toggleDockWidgets);
    // triggered carries the new check state, which the slot takes as its argument; the slot does
    // not have to ask the action.
    connect(m_viewerSettingsAction, &QAction::triggered, this, &DlgObjectMainWindow::toggleViewerSettings);
    connect(m_hidePanelsAction, &QAction::triggered, this, &DlgObjectMainWindow::togglePanels);
    // Standard is handled by the slot for a selected arrangement, not connected to
    // standardWindowState directly.
    connect(m_windowStateStandardAction, &QAction::triggered, this, &DlgObjectMainWindow::savedWindowStateSelected);
    connect(m_windowStateSaveAction, &QAction::triggered, this, &DlgObjectMainWindow::saveWindowState);
    connect(m_windowStateDeleteAction, &QAction::triggered, this, &DlgObjectMainWindow::deleteWindowState);
    connect(m_captureLogAction, &QAction::triggered, this, &DlgObjectMainWindow::openCaptureLog);
    // The commands that open application windows get their connections there, so it too needs the
    // actions to exist by now.
    connectApplicationActions();

    // The light table takes these over when it is first opened.
    m_selectAllAction->setEnabled(false);
    m_deselectAction->setEnabled(false);

    // Close Window sits in no menu; held by the window its keys still act.
    addAction(m_closeAction);
}

// Copies the registered keys onto the actions made by createActions, which must have run first.
// setShortcut replaces what an action had, so calling this again brings the actions up to date
// with the registry. Rows with a null id are left alone, and so are undo and redo, which are not
// in the table.
void DlgObjectMainWindow::addActionsShortcuts()
{
    const BcGlobalShortcuts &registry = shortcutRegistry();
    for (const ActionRow &row : actionRows()) {
        if (row.shortcutId)
            (this->*row.field)->setShortcut(registry.shortcut(QLatin1String(row.shortcutId)));
    }
}

void DlgObjectMainWindow::saveAsDroplet()
{
}

// Fills the menu bar with the actions made by createActions and keeps the menus that change later
// in members. The same action objects also go into the tool bar, so enabling, checking or renaming
// one shows in both places.
void DlgObjectMainWindow::createMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->addAction(m_newAction);
    // The submenu is added between New and Open to take its place in the menu; this method puts
    // nothing in it.
    m_templatesMenu = m_fileMenu->addMenu(tr("New Project From Template"));
    m_fileMenu->addAction(m_openAction);
    m_fileMenu->addAction(m_saveAction);
    m_fileMenu->addAction(m_saveAsAction);
    m_fileMenu->addAction(m_saveWithAssetsAction);
    m_fileMenu->addAction(m_relocateAction);
    m_fileMenu->addSeparator();
    // Left empty here and filled by updateRecentFiles, called at the end of this method.
    m_recentFilesMenu = m_fileMenu->addMenu(tr("Recent Projects"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_saveDefaultAction);
    m_fileMenu->addAction(m_resetDefaultAction);
    m_fileMenu->addAction(m_saveTemplateAction);
    m_fileMenu->addAction(m_saveDropletAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_settingsAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exitAction);

    m_editMenu = menuBar()->addMenu(tr("&Edit"));
    // The text of these two entries changes with the command at the top of the undo stack.
    m_editMenu->addAction(m_undoAction);
    m_editMenu->addAction(m_redoAction);
    m_editMenu->addAction(m_selectAllAction);
    m_editMenu->addAction(m_deselectAction);

    QMenu *tools = menuBar()->addMenu(tr("&Tools"));
    // The disabled commands tell why in their tips.
    tools->setToolTipsVisible(true);
    tools->addAction(m_skinEditorAction);
    tools->addAction(m_skinEditorOutputAction);
    tools->addAction(m_webServerAction);

    QMenu *cloud = menuBar()->addMenu(tr("&Cloud"));
    cloud->setToolTipsVisible(true);
    cloud->addAction(m_cloudBrowserAction);
    cloud->addAction(m_cloudDashboardAction);
    cloud->addAction(m_cloudLoginAction);
    cloud->addAction(m_cloudLogoutAction);

    QMenu *window = menuBar()->addMenu(tr("&Window"));
    m_windowStatesMenu = window->addMenu(tr("Window Arrangements"));
    m_windowStatesMenu->addAction(m_windowStateStandardAction);
    // The names are read once as the menu is built; the entry that keeps hidden panels is not
    // among them.
    const QStringList names = savedArrangementNames();
    for (const QString &name : names) {
        // Standard has Alt+1; each saved arrangement takes the next number.
        const QString number = QString::number(m_windowStatesMenu->actions().size() + 1);
        // The number counts the entries already in the menu: with Standard alone the size is 1, so
        // the first saved arrangement gets Alt+2 and the next Alt+3. The key text goes through tr
        // and is read as native text, so a translation may use the local name of the Alt key.
        addArrangementAction(name, QKeySequence(tr("Alt+%1").arg(number), QKeySequence::NativeText));
    }
    // Added only after the loop: a separator is an action as well, so one added earlier would be
    // counted in the size above and shift every number by one.
    m_windowStatesSeparator = m_windowStatesMenu->addSeparator();
    m_windowStatesMenu->addAction(m_windowStateSaveAction);
    m_windowStatesMenu->addAction(m_windowStateDeleteAction);
    // Another window may have saved or deleted one since.
    updateArrangementDeleteAction();
    connect(m_windowStatesMenu, &QMenu::aboutToShow, this, &DlgObjectMainWindow::updateArrangementDeleteAction);
    window->addAction(m_hidePanelsAction);
    window->addSeparator();
    // These are the tool bar's own toggle actions, so the check marks in this menu and the pressed
    // buttons there cannot differ.
    for (QAction *panel : {m_captureAction, m_propertiesAction, m_lightTableAction, m_hotspotListAction,
                           m_overviewAction, m_historyAction, m_outputAction, m_viewerSettingsAction})
        window->addAction(panel);
    window->addSeparator();
    window->addAction(m_captureLogAction);

    menuBar()->addSeparator();

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->addAction(m_zoomInAction);
    m_viewMenu->addAction(m_zoomOutAction);
    m_viewMenu->addAction(m_zoomFitAction);
    m_viewMenu->addAction(m_zoom100Action);
    m_viewMenu->addSeparator();
    for (QAction *navigation : {m_prevColumnAction, m_nextColumnAction, m_prevRowAction, m_nextRowAction,
                                m_prevStateAction, m_nextStateAction})
        m_viewMenu->addAction(navigation);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_rulersAction);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(m_aboutAction);
    help->addAction(m_helpAction);
    help->addAction(m_updatesAction);
    help->addAction(m_supportPackageAction);

    // Must come after m_recentFilesMenu has been made above.
    updateRecentFiles();
}

// Needs the actions from createActions. resizeEvent takes a non-null m_mainToolBar to mean that
// the four group labels exist too, so the bar and its labels must be made together here.
void DlgObjectMainWindow::createToolbar()
{
    const bool darkTheme = BcUiSettings::darkTheme();
    m_mainToolBar = addToolBar(tr("Main Tool Bar"));
    m_mainToolBar->setMovable(false);
    // Saved window states find the tool bar by this name.
    m_mainToolBar->setObjectName(QStringLiteral("maintoolbar"));
    // Together with setMovable(false) this keeps the bar at the top of the window, where its width
    // follows the window's and the width rules of resizeEvent make sense.
    m_mainToolBar->setAllowedAreas(Qt::TopToolBarArea);
    // A starting size only; resizeEvent picks 40 or 50 from the window's width.
    m_mainToolBar->setIconSize(QSize(50, 50));
    // In the dark theme the style's own look for checked buttons stays, as a white background is
    // meant for the light one.
    if (!darkTheme)
        m_mainToolBar->setStyleSheet(QStringLiteral("QToolButton:checked { background: #ffffff; }"));

    QFont labelFont;
    labelFont.setPointSize(10);
    labelFont.setWeight(QFont::Bold);
    // name() gives the colour as #rrggbb, the form the style sheets below take.
    const QString labelColor = palette().color(QPalette::Link).name();
    // The index ties each label to its text in groupLabelTexts: 0 Input, 1 Edit, 2 View, 3 Tools.
    // resizeEvent relies on the same order when it puts the texts back.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(tr(dlgobjectmainwindow::groupLabelTexts[i]), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(labelFont);
        // The first label starts the bar and needs no left margin; the others get 25 pixels to set
        // their group off from the one before.
        label->setStyleSheet(i == 0 ? QStringLiteral("QLabel{ margin-right: 5px; color:%1}").arg(labelColor)
                                    : QStringLiteral("QLabel{ margin-left: 25px; margin-right: 5px; color:%1}")
                                          .arg(labelColor));
        m_groupLabels[i] = label;
    }

    m_mainToolBar->addWidget(m_groupLabels[0]);
    // createMenus puts Add Images in no menu, so its place on this bar is also what attaches it to
    // a widget, which its shortcut needs in order to act.
    m_mainToolBar->addAction(m_addImagesAction);
    m_mainToolBar->addAction(m_captureAction);
    m_mainToolBar->addSeparator();
    m_mainToolBar->addWidget(m_groupLabels[1]);
    m_mainToolBar->addAction(m_propertiesAction);
    m_mainToolBar->addAction(m_lightTableAction);
    m_mainToolBar->addAction(m_outputAction);
    m_mainToolBar->addSeparator();
    m_mainToolBar->addWidget(m_groupLabels[2]);
    m_mainToolBar->addAction(m_overviewAction);
    m_mainToolBar->addAction(m_hotspotListAction);
    m_mainToolBar->addAction(m_historyAction);
    m_mainToolBar->addAction(m_viewerSettingsAction);
    auto *spacer = new QWidget(this);
    // The empty widget takes all spare width and so pushes the Tools group, added after it, to the
    // right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainToolBar->addWidget(spacer);
    m_mainToolBar->addWidget(m_groupLabels[3]);
    m_mainToolBar->addAction(m_skinEditorAction);
    m_mainToolBar->addAction(m_cloudBrowserAction);
}

// Makes the status bar with the progress display at its right end. The display is held by a shared
// pointer, which progressStatusBar() hands to others that report progress.
void DlgObjectMainWindow::createStatusBar()
{
    setStatusBar(new QStatusBar);
    m_progressStatusBar = QSharedPointer<BcProgressStatusBar>::create();
    // Permanent widgets sit at the right and are not covered by passing messages, such as the
    // status tips the actions show. The stretch of 0 keeps them from growing with the window.
    statusBar()->addPermanentWidget(m_progressStatusBar->progressBar(), 0);
    statusBar()->addPermanentWidget(m_progressStatusBar->labelWidget(), 0);
    // With a fixed width, progress texts of different lengths do not push the bar beside the label
    // to and fro.
    m_progressStatusBar->labelWidget()->setFixedWidth(250);
    // Both stay hidden until a job reports progress.
    m_progressStatusBar->stop();
}

// Fits the tool bar to the window's new width: smaller icons below 1600 pixels, and no group
// labels below the threshold.
void DlgObjectMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A resize can arrive before createToolbar has run; the labels used below would then still be
    // null.
    if (!m_mainToolBar)
        return;
    const int width = event->size().width();
    // At 1599 pixels the icons are 40 wide, at 1600 they are 50.
    const int side = width < 1600 ? 40 : 50;
    m_mainToolBar->setIconSize(QSize(side, side));
    // While the threshold is still 0 no width is below it, so the labels keep their texts. A width
    // equal to the threshold also counts as wide enough.
    const bool narrow = width < m_labelWidthThreshold;
    // Only the text is taken away; the labels stay in the bar, so widening the window has just to
    // set the texts again from the same table.
    for (int i = 0; i < 4; ++i)
        m_groupLabels[i]->setText(narrow ? QString() : tr(dlgobjectmainwindow::groupLabelTexts[i]));
}

// Moves the viewer one step by column, row or state, down for Previous and up for Next. Which one
// is known only from sender(), so the slot has to be reached through one of the six actions;
// called directly from code, it finds no match and changes nothing.
void DlgObjectMainWindow::changeView()
{
    // The viewer is held by a QPointer, which is null before it is made and turns null again if it
    // is destroyed.
    if (!m_viewer)
        return;
    const QObject *action = sender();
    if (action == m_prevColumnAction)
        m_viewer->changeColumn(-1);
    else if (action == m_nextColumnAction)
        m_viewer->changeColumn(1);
    else if (action == m_prevRowAction)
        m_viewer->changeRow(-1);
    else if (action == m_nextRowAction)
        m_viewer->changeRow(1);
    else if (action == m_prevStateAction)
        m_viewer->changeState(-1);
    else if (action == m_nextStateAction)
        m_viewer->changeState(1);
}

// Hands the action's check state on to the viewer. Without a viewer nothing happens, and the
// action keeps the check mark the click gave it.
void DlgObjectMainWindow::toggleViewerSettings(bool checked)
{
    if (m_viewer)
        m_viewer->toggleViewerSettings(checked);
}
