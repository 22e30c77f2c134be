/*
 * Runs one project window: it wires project, viewer and controller together and carries out
 * opening, saving and closing. Files are loaded into the one project object the controller holds,
 * so the connections made at construction stay valid from project to project. Edits made in the
 * viewer go to the controller's slots, and the project's signals bring the changes back to the
 * viewer. The controller's clean state decides whether the window counts as modified. Commands
 * that replace the project ask checkModifiedSave first, because loadProjectFile itself does not
 * ask.
 */
#include "app/dlgobjectmainwindow.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"

#include "app/bcapplication.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcerrorsummary.h"
#include "common/bcfileeditrules.h"
#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "project/bcautobackup.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectthumbnails.h"
#include "viewer/bcobjectviewer.h"
#include "webserver/bcwebserverdialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QLayout>
#include <QUndoStack>

namespace dlgobjectmainwindow {

// Used by newFile when the user has no default project file of their own.
const char builtinProject[] = ":/resources/new_project.tscr";

QString projectFilter()
{
    return DlgObjectMainWindow::tr("%1 project file (*.tscr)").arg(QLatin1String(BcBuild::productName));
}

// Runs a file dialog through the dialog runner; the chosen file or empty.
QString runFileDialog(QFileDialog &dialog)
{
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace dlgobjectmainwindow

// The order matters. project() needs the controller, and createViewer hands on the status-bar
// progress and the actions, so those are made before it. newFile runs before the viewer is built,
// so whatever it sets off must cope with a missing viewer, as undoRedo does.
DlgObjectMainWindow::DlgObjectMainWindow(int windowIndex, QWidget *parent)
    : QMainWindow(parent)
    , m_windowIndex(windowIndex)
{
    // The window deletes itself after an accepted close, so it has to be created with new and
    // nobody may keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::GroupedDragging);

    // The controller has two owners, this shared pointer and the window as its Qt parent. The
    // destructor removes the parent before it drops the pointer.
    m_controller = QSharedPointer<BcObjectProjectController>(new BcObjectProjectController(this));
    connect(m_controller.data(), &BcObjectProjectController::signalOpenProperties, this,
            &DlgObjectMainWindow::openProperties);
    connect(m_controller.data(), &BcObjectProjectController::signalRecentFilesChanged, this,
            &DlgObjectMainWindow::updateRecentFiles);

    const BcObjectProjectSPtr current = project();
    connect(current.get(), &BcObjectProject::objectProjectChanged, this, &DlgObjectMainWindow::projectChanged);
    connect(current.get(), &BcObjectProject::loadProject, this, &DlgObjectMainWindow::loadProject);
    connect(current.get(), &BcObjectProject::levelsChanged, current.get(), &BcObjectProject::updateThumbnails);
    connect(current.get(), &BcObjectProject::supportPackage, this, &DlgObjectMainWindow::slotSupportPackage);
    connect(current.get(), &BcProject::newSkinEditorWindow, this, qOverload<bool>(&DlgObjectMainWindow::openSkinEditor));

    createStatusBar();
    createActions();
    addActionsShortcuts();
    createMenus();
    createToolbar();

    setPanelsHidden(false);
    newFile();
    updateLabels();

    createViewer();
    setUpProjectFiling();

    // Docks open as they were left; without settings every dock but History.
    for (int id = 0; id < DockCount; ++id) {
        // id serves both as a DockId and as an index into dockWidgetNames(), so the two must keep
        // the same order.
        if (BcAppSettings::dockVisible(dockWidgetNames().at(id), id != HistoryDock).value())
            openDock(DockId(id));
    }
    const bool viewerSettings = BcAppSettings::viewerSettingsVisible.value();
    m_viewerSettingsAction->setChecked(viewerSettings);
    toggleViewerSettings(viewerSettings);

    // Below this width the tool bar's group labels give their room to the buttons.
    const QMargins margins = m_mainToolBar->contentsMargins();
    // With margins of 4 on each side and a spacing of 6 this gives 4 + 4 + 66 + 590 = 664 pixels.
    m_labelWidthThreshold = margins.left() + margins.right() + 11 * m_mainToolBar->layout()->spacing() + 590;

    // About twenty ticks a second for timerEvent, which refreshes the progress and the thumbnails;
    // a coarse timer may be a few per cent off.
    startTimer(50, Qt::CoarseTimer);
    startApplicationServices();
}

// Connects both directions: the project's change signals to the viewer's updates, and the viewer's
// edit requests to the controller. The status-bar progress and the actions must exist by now,
// since they are passed on and connected here.
void DlgObjectMainWindow::createViewer()
{
    const BcObjectProjectSPtr current = project();
    auto *viewer = new BcObjectViewer(current);
    m_viewer = viewer;
    viewer->setProgress(m_progressStatusBar);
    viewer->setWindowActions(m_undoAction, m_redoAction, m_goDefaultViewAction, m_setDefaultViewAction);

    BcObjectProject *p = current.get();
    connect(p, &BcObjectProject::objectProjectChanged, viewer, &BcObjectViewer::projectChanged);
    connect(p, &BcObjectProject::inputModified, viewer, &BcObjectViewer::projectInputModified);
    connect(p, &BcObjectProject::guidesChanged, viewer, &BcObjectViewer::updateGuides);
    connect(p, &BcObjectProject::masksChanged, viewer, &BcObjectViewer::updateMaskPolys);
    connect(p, &BcObjectProject::cropChanged, viewer, &BcObjectViewer::updateCrop);
    connect(p, &BcObjectProject::transformationsChanged, viewer, &BcObjectViewer::updateTransformations);
    connect(p, &BcObjectProject::updateImage, viewer, qOverload<bool>(&BcObjectViewer::updateViewer));
    // The second connection of inputModified. Slots run in the order they were connected, so
    // projectInputModified has taken in the change before the view is updated.
    connect(p, &BcObjectProject::inputModified, viewer, qOverload<bool>(&BcObjectViewer::updateViewer));
    connect(p, &BcObjectProject::currentViewChanged, viewer, &BcObjectViewer::updateCurrentView);

    connect(m_zoomInAction, &QAction::triggered, viewer, &BcObjectViewer::zoomIn);
    connect(m_zoomOutAction, &QAction::triggered, viewer, &BcObjectViewer::zoomOut);
    connect(m_zoomFitAction, &QAction::triggered, viewer, &BcObjectViewer::zoomFit);
    connect(m_zoom100Action, &QAction::triggered, viewer, &BcObjectViewer::zoom100);
    connect(m_rulersAction, &QAction::triggered, viewer, &BcObjectViewer::toggleRulers);

    BcObjectProjectController *c = m_controller.data();
    connect(viewer, &BcObjectViewer::signalCreateObjectElement, c,
            qOverload<const QString &, BcObjectElementSPtr, bool>(&BcObjectProjectController::slotCreateObjectElement));
    connect(viewer, &BcObjectViewer::signalModifyObjectElement, c, &BcObjectProjectController::slotModifyObjectElement);
    connect(viewer, &BcObjectViewer::signalDeleteObjectElement, c, &BcObjectProjectController::slotDeleteObjectElement);
    connect(viewer, &BcObjectViewer::signalAddGuide, c, &BcObjectProjectController::slotAddGuide);
    connect(viewer, &BcObjectViewer::signalModifyGuide, c, &BcObjectProjectController::slotModifyGuide);
    connect(viewer, &BcObjectViewer::signalDeleteGuide, c, &BcObjectProjectController::slotDeleteGuide);
    connect(viewer, &BcObjectViewer::signalModifyGlobalGuides, c, &BcObjectProjectController::slotModifyGlobalGuides);
    connect(viewer, &BcObjectViewer::signalModifyLevels, c, &BcObjectProjectController::slotModifyLevels);
    connect(viewer, &BcObjectViewer::signalModifySharpen, c, &BcObjectProjectController::slotModifySharpen);
    connect(viewer, &BcObjectViewer::signalModifyMasks, c, &BcObjectProjectController::slotModifyMasks);
    connect(viewer, &BcObjectViewer::signalEnableTransformations, c,
            &BcObjectProjectController::slotEnableTransformations);
    connect(viewer, &BcObjectViewer::signalModifyIndividualTransform, c,
            &BcObjectProjectController::slotModifyIndividualTransform);
    connect(viewer, &BcObjectViewer::signalModifyDewobbleTransform, c,
            &BcObjectProjectController::slotModifyDewobbleTransform);
    connect(viewer, &BcObjectViewer::signalBeginUndoMacro, c, &BcObjectProjectController::slotBeginUndoMacro);
    connect(viewer, &BcObjectViewer::signalEndUndoMacro, c, &BcObjectProjectController::slotEndUndoMacro);
    connect(viewer, &BcObjectViewer::signalModifyCrop, c, &BcObjectProjectController::slotModifyCrop);
    connect(viewer, &BcObjectViewer::signalModifyCropObject, c, &BcObjectProjectController::slotModifyCropObject);
    connect(viewer, &BcObjectViewer::signalPastePolygons, c, &BcObjectProjectController::slotPastePolygons);
    connect(viewer, &BcObjectViewer::signalCopyPolyHsItemToImage, c,
            &BcObjectProjectController::slotCopyPolyHsItemToImage);
    connect(viewer, &BcObjectViewer::addCaptureLogMsg, this, &DlgObjectMainWindow::addLogMsg);
    // A chosen tool brings up the dock it edits in.
    connect(viewer, &BcObjectViewer::signalOpenProperties, this, &DlgObjectMainWindow::openProperties);
    connect(viewer, &BcObjectViewer::signalOpenHotspotList, this, &DlgObjectMainWindow::openHotspotList);

    // From here on the window owns the viewer and deletes it with its other children.
    setCentralWidget(viewer);
}

DlgObjectMainWindow::~DlgObjectMainWindow()
{
    // A view that outlives the window must not keep a controller whose Qt parent is gone.
    if (m_controller) {
        // Clearing the stack on its way out must not call back into this half-gone window.
        if (QUndoStack *stack = m_controller->undoStack())
            stack->disconnect(this);
        // Done before the reset: if a view still shares the controller, reset only drops this
        // reference, and the window's destructor no longer finds a child to delete.
        m_controller->setParent(nullptr);
        m_controller.reset();
    }
}

// Null once the destructor has let the controller go, which is why timerEvent and closeEvent test
// the result.
BcObjectProjectSPtr DlgObjectMainWindow::project() const
{
    return m_controller ? m_controller->project() : BcObjectProjectSPtr();
}

// The timer's id is not looked at, so any further timer started on this window would run the same
// work.
void DlgObjectMainWindow::timerEvent(QTimerEvent *)
{
    if (m_progressStatusBar)
        m_progressStatusBar->updateUI();
    if (const BcObjectProjectSPtr current = project())
        updateThumbnailsTimer(*current);
}

// Undoing back to the saved state makes the stack clean again and takes the modified mark away.
void DlgObjectMainWindow::undoRedo()
{
    setWindowModified(!m_controller->isClean());
    if (m_viewer)
        m_viewer->undoRedo();
}

void DlgObjectMainWindow::closeWindow()
{
    close();
}

// Creates the folder but not the file; whether the file exists is for the caller to test, as
// newFile does.
QString DlgObjectMainWindow::defaultProjectFilename()
{
    QDir dir = specialFolderPath();
    dir.mkpath(QStringLiteral("BrambleCrestSoftware"));
    return dir.absoluteFilePath(QStringLiteral("BrambleCrestSoftware/new_object_project.tscr"));
}

// Returns the result of load, 0 for success. Any unsaved changes must have been dealt with before
// the call. A projectFileName that is not empty is the name the project goes by while its contents
// come from fileName, as with a recovered backup.
int DlgObjectMainWindow::loadProjectFile(const QString &fileName, const QString &projectFileName)
{
    const BcObjectProjectSPtr current = project();
    // Read before the load gives the project another name; it is needed afterwards to stop serving
    // the old project.
    const QString closedFile = current->fileName();
    // The load reports why it failed into this progress; the project keeps its state.
    const BcProgressSPtr report = BcProgressSPtr::create();
    const int result = current->load(fileName, report, projectFileName);
    if (result == 0) {
        // A QuickTime VR project keeps the grid it is loaded into; opened in this window,
        // it shows none of the photos of the project open before, as when opened first.
        if (TscConfigObject *config = current->configuration(); config && config->input->inputType() == 2) {
            current->images.clear();
            current->setDimensions(config->input->columns(), config->input->rows(), config->input->states(),
                                   config->input->animations());
            current->updateImageSnapshot();
        }
        // Built-in resources are kept out of the recent files and do not change the folder the
        // next file dialog starts in.
        if (!fileName.startsWith(QLatin1String(":/"))) {
            // The recent files get the name the project now has, while lastFolder gets the folder
            // of the file that was read; with a projectFileName the two can differ.
            m_controller->addRecentFile(current->fileName());
            BcAppSettings::lastFolder.setValue(QFileInfo(fileName).absolutePath());
        }
        forgetUnreadablePhotos();
        loadThumbnails(current, BcProgressSPtr());
        relocateFiles(true);
        // The texts stay as the file holds them: their placeholders are expanded where
        // they are used (the export), never into the project the user edits and saves.
        emit current->basePathChanged();
        // An open preview server serves the project's images too.
        if (BcWebServerDialog *server = BcWebServerDialog::existing())
            server->addProjectFolder(*current);
        // The project it replaced is closed; the one opened is served first, so that a
        // folder both show stays served.
        stopServingProject(closedFile);
        // A copy loaded under another name (a recovered auto-backup) differs from what
        // that file holds: until it is saved the window counts as modified, so closing
        // asks before the recovered work is lost.
        if (!projectFileName.isEmpty())
            if (QUndoStack *stack = m_controller->undoStack())
                stack->resetClean();
    } else {
        // The text the load reported is preferred; the general one stands in when a load fails
        // without giving a reason.
        QString message = report->messages();
        if (message.isEmpty())
            message = BcObjectProject::tr("File can't be opened!");
        showWarningMessage(this, QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(fileName), message));
    }
    updateLabels();
    return result;
}

void DlgObjectMainWindow::loadProject(const QString &fn)
{
    if (checkModifiedSave())
        loadProjectFile(fn, QString());
}

// Loads a template into the existing project: the user's default file if there is one, otherwise
// the built-in project. The result counts as saved and starts without undo steps.
void DlgObjectMainWindow::newFile()
{
    if (!checkModifiedSave())
        return;
    QString fileName = defaultProjectFilename();
    if (!QFileInfo::exists(fileName))
        fileName = QLatin1String(dlgobjectmainwindow::builtinProject);
    const BcObjectProjectSPtr current = project();
    const QString closedFile = current->fileName();
    current->load(fileName, BcProgressSPtr(), QString());
    forgetUnreadablePhotos();
    loadThumbnails(current, BcProgressSPtr());
    // Cuts the tie to the template. With an empty name the first save goes through saveAsFile and
    // cannot overwrite the default project.
    current->setFileName(QString());
    current->markSaved();
    stopServingProject(closedFile);
    updateLabels();
    m_controller->clearUndoStack();
}

QString DlgObjectMainWindow::startFolder(const QString &lastUsed)
{
    return BcFileEditRules::startFolder(lastUsed);
}

QString DlgObjectMainWindow::projectStartFolder()
{
    return startFolder(BcAppSettings::lastFolder.value());
}

// The question about unsaved changes comes before the file dialog. Discard changes nothing by
// itself, so cancelling the file dialog afterwards leaves the edited project open.
void DlgObjectMainWindow::openFile()
{
    if (!checkModifiedSave())
        return;
    QFileDialog dialog(this, tr("Open File"), projectStartFolder(),
                       dlgobjectmainwindow::projectFilter() + QLatin1String(";;") + tr("Glimmerbox project file (*.gmx)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(BcApplication::fileDialogOptions());
    const QString name = dlgobjectmainwindow::runFileDialog(dialog);
    if (name.isEmpty())
        return;
    // A project loaded starts a history of its own (projectChanged); one that failed to
    // load leaves the open project with its history.
    loadProjectFile(name, QString());
}

void DlgObjectMainWindow::updateRecentFiles()
{
    // The controller's signal is connected before the menus are created, so it can arrive while
    // there is no menu.
    if (!m_recentFilesMenu)
        return;
    const QStringList files = BcAppSettings::recentFiles.value();
    m_recentFilesMenu->clear();
    for (const QString &file : files) {
        QAction *action = m_recentFilesMenu->addAction(QDir::toNativeSeparators(QFileInfo(file).fileName()));
        action->setStatusTip(QDir::toNativeSeparators(file));
        // openRecentFile takes the path from here; the visible text is only the file name and may
        // occur twice.
        action->setData(file);
        // On macOS Qt guesses a role from an action's text and could move a project called
        // "Settings" into the application menu.
        action->setMenuRole(QAction::NoRole);
        connect(action, &QAction::triggered, this, &DlgObjectMainWindow::openRecentFile);
    }
    m_recentFilesMenu->setEnabled(!files.isEmpty());
    if (files.isEmpty())
        return;
    m_recentFilesMenu->addSeparator();
    QAction *clear = m_recentFilesMenu->addAction(tr("Clear Menu"));
    // Marks the clearing entry, which shares openRecentFile with the files.
    clear->setData(QStringLiteral("#"));
    clear->setMenuRole(QAction::NoRole);
    connect(clear, &QAction::triggered, this, &DlgObjectMainWindow::openRecentFile);
}

void DlgObjectMainWindow::openRecentFile()
{
    // Only a triggered action identifies the file; called directly, without a sender, the slot
    // does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString value = action->data().toString();
    if (value == QLatin1String("#")) {
        BcAppSettings::recentFiles.setValue(QStringList());
        m_recentFilesMenu->clear();
        return;
    }
    if (checkModifiedSave())
        loadProjectFile(value, QString());
}

// True means the project is in its file. A project without a name goes through saveAsFile, whose 0
// becomes true here; a cancelled dialog gives false and so stops whatever asked through
// checkModifiedSave.
bool DlgObjectMainWindow::saveFile()
{
    if (project()->fileName().isEmpty())
        return saveAsFile() == 0;
    if (!m_controller->save())
        return false;
    updateLabels();
    return true;
}

// Returns 0 when the file was written and 1 when the user cancelled or the save failed. After a 1
// the undo stack is not marked clean, so unsaved changes still count as unsaved.
int DlgObjectMainWindow::saveAsFile()
{
    const BcObjectProjectSPtr current = project();
    QString proposed = current->fileName();
    if (proposed.isEmpty()) {
        // The folder proposed is the project's own, then that of the last images, then Documents;
        // "./" counts as none. A project with no folder, images or name is offered as
        // new_project.tscr in Documents.
        QString folder = current->baseFolder(true);
        if (folder.isEmpty() || folder == QLatin1String("./"))
            folder = current->lastImageFolder;
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QString name = current->projectName(false);
        if (name.isEmpty())
            name = tr("new_project");
        proposed = QDir(QDir::fromNativeSeparators(folder)).filePath(name + QLatin1String(".tscr"));
    }
    QFileDialog dialog(this, tr("Save %1 project file").arg(QLatin1String(BcBuild::productName)), proposed,
                       dlgobjectmainwindow::projectFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the suffix before it asks about overwriting, so a name typed
    // without it never replaces another file unasked.
    dialog.setDefaultSuffix(QStringLiteral("tscr"));
    dialog.setOptions(BcApplication::fileDialogOptions());
    dialog.selectFile(proposed);
    QString chosen = dlgobjectmainwindow::runFileDialog(dialog);
    if (chosen.isEmpty())
        return 1;
    // Catches a name that still has no suffix: "chair" becomes "chair.tscr", while "chair.v2"
    // already has one and stays.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1String(".tscr");
    if (current->saveAs(chosen, BcProgressSPtr()) != 0)
        return 1;
    // Only after a successful write, since this is what makes the window count as unmodified.
    m_controller->cleanUndoStack();
    // Only a written file belongs among the recent projects.
    m_controller->addRecentFile(chosen);
    updateLabels();
    return 0;
}

// True means the caller may replace or close the project. It is the answer for a clean project,
// for Discard and for a Save that succeeded; Cancel or a failed save gives false.
bool DlgObjectMainWindow::checkModifiedSave()
{
    if (m_controller->isClean())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Unsaved changes"), tr("Save changes?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::NoButton);
    const int code = BcDialogRunner::current()->run(&box);
    // When no button was clicked, the code the dialog runner returned is taken as the answer.
    const QMessageBox::StandardButton answer =
        box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::StandardButton(code);
    switch (answer) {
    case QMessageBox::Save:
        return saveFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Accepts the close only when the skin editors have closed and the project is saved or given up.
// If the skin editors refuse, the question about the project is not asked.
void DlgObjectMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        return;
    // The questions below run dialogs that process events; the flag keeps another close event from
    // asking them a second time.
    m_closing = true;
    if (closeSkinEditors() && checkModifiedSave()) {
        event->accept();
        saveWindowLayout();
        stopServingProject(project() ? project()->fileName() : QString());
        // A clean close: nothing of this window is left to restore.
        removeAutoBackupRegistration(autoBackupRegistration());
        // Only an accepted close stops the job in hand; a refused one leaves it running.
        if (m_progressStatusBar)
            m_progressStatusBar->setCanceled(true);
        // The window is deleted from the event loop; a viewer load that pumped events
        // through the status-bar progress would have the deletion run under it.
        if (m_viewer)
            m_viewer->setProgress(BcProgressSPtr());
        return;
    }
    event->ignore();
    // Reset only after a refusal, so that the next attempt asks again; after an accepted close it
    // stays set.
    m_closing = false;
}

void DlgObjectMainWindow::updateLabels()
{
    const QString untitled = productVersionString() + QLatin1Char(' ') + tr("- 64bit");
    const QString fileName = project()->fileName();
    const QString shortName = QFileInfo(fileName).fileName();
    if (!shortName.isEmpty()) {
        setWindowFilePath(fileName);
        setWindowModified(!m_controller->isClean());
        // Qt shows its modified mark where "[*]" stands and removes the placeholder otherwise: a
        // changed chair.tscr appears as "chair.tscr*" before the dash.
        setWindowTitle(shortName + QLatin1String("[*] - ") + QLatin1String(BcBuild::productName));
    } else {
        setWindowFilePath(QString());
        setWindowTitle(untitled);
    }
}

// The steps in the history belong to the former contents and must not be applied to the new ones.
// An emptied undo stack counts as clean, so loadProjectFile calls resetClean after the load, not
// before.
void DlgObjectMainWindow::projectChanged()
{
    m_controller->clearUndoStack();
}

// Chooses by suffix what opens the file; one with another suffix is ignored without a message.
// projectFileName matters only for project files. Nothing here asks about unsaved changes, so the
// caller has to settle them first.
void openFileInWindow(DlgObjectMainWindow *window, const QString &fileName, const QString &projectFileName)
{
    if (!window)
        return;
    // Made absolute here, where the program takes it: a name relative to the folder it was
    // started in means nothing to the preview server or to a later save.
    const QString given = QDir::fromNativeSeparators(fileName);
    // Started in /home/me, "tours/chair.tscr" becomes "/home/me/tours/chair.tscr". An empty name
    // and a ":/" resource path are left as they are.
    const QString name = given.isEmpty() || given.startsWith(QLatin1String(":/")) ? given : QFileInfo(given).absoluteFilePath();
    // Only the part after the last dot counts, in either case: "chair.v2.TSCR" is opened as a
    // project.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("tscr") || suffix == QLatin1String("gmx")) {
        window->loadProjectFile(name, projectFileName);
    } else if (suffix == QLatin1String("bcpkg")) {
        window->openPackagePreview(name);
    } else if (suffix == QLatin1String("bcsk")) {
        window->openSkinEditorWithFile(name, false);
    } else if (suffix == QLatin1String("bcskc")) {
        BcApplication::openComponentFile(name);
    }
}
