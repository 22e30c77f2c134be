// The project window's input images, default view, missing-file check and auto-backup.
#include "app/dlgobjectmainwindow.h"

#include "common/bcautobackuptimer.h"
#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "config/tscconfigobject.h"
#include "docks/dockwidgetlighttable.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "project/bcautobackup.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"
#include "project/bcunreadablephotos.h"
#include "project/dialogrelocatefiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace dlgobjectmainwindow {

// How long the window gathers the unreadable photos the thumbnails find before it names
// them: a drop of many photos gives one box, not one per photo.
constexpr int unreadableGatherMs = 400;

} // namespace dlgobjectmainwindow

void DlgObjectMainWindow::setUpProjectFiling()
{
    const BcObjectProjectSPtr current = project();
    BcObjectProject *p = current.get();
    connect(p, &BcObjectProject::dimensionsChanged, this, &DlgObjectMainWindow::dimensionsChanged);
    connect(BcUnreadablePhotos::instance(), &BcUnreadablePhotos::found, this, &DlgObjectMainWindow::photoUnreadable);
    connect(p, &BcObjectProject::objectProjectChanged, this, &DlgObjectMainWindow::dimensionsChanged);
    connect(p, &BcObjectProject::inputModified, this, &DlgObjectMainWindow::inputModified);
    connect(p, &BcObjectProject::objectProjectChanged, this, &DlgObjectMainWindow::inputModified);

    connect(m_addImagesAction, &QAction::triggered, this, &DlgObjectMainWindow::addImages);
    connect(m_goDefaultViewAction, &QAction::triggered, this, &DlgObjectMainWindow::goToDefaultView);
    connect(m_setDefaultViewAction, &QAction::triggered, this, &DlgObjectMainWindow::setDefaultView);
    connect(m_relocateAction, &QAction::triggered, this, &DlgObjectMainWindow::relocateFilesFromMenu);
    connect(m_saveTemplateAction, &QAction::triggered, this, &DlgObjectMainWindow::saveAsTemplate);
    connect(m_saveDefaultAction, &QAction::triggered, this, &DlgObjectMainWindow::saveAsDefault);
    connect(m_resetDefaultAction, &QAction::triggered, this, &DlgObjectMainWindow::deleteDefault);
    connect(m_saveWithAssetsAction, &QAction::triggered, this, &DlgObjectMainWindow::saveWithAssets);
    dimensionsChanged();
    inputModified();
    updateTemplateFiles();

    applyAutoBackupInterval();
}

void DlgObjectMainWindow::applyAutoBackupInterval()
{
    m_autoBackupTimer = followAutoBackupInterval(m_autoBackupTimer, this, [this] { autobackup(); });
}

QString DlgObjectMainWindow::autoBackupRegistration() const
{
    return ::autoBackupRegistration(m_windowIndex);
}

void DlgObjectMainWindow::autobackup()
{
    if (const BcObjectProjectSPtr current = project())
        writeAutoBackup(*current, autoBackupRegistration());
}

void DlgObjectMainWindow::addImages()
{
    QFileDialog dialog(this, tr("Add Images"), startFolder(project()->lastImageFolder), imageFileDialogFilter(false));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty())
        loadDroppedImages(files, -1);
}

void DlgObjectMainWindow::loadDroppedImages(const QStringList &imageFiles, int dropIndex)
{
    const BcObjectProjectSPtr current = project();
    BcProgressDialog dialog(this);
    const BcProgressSPtr progress = dialog.progress();
    progress->setMaximum(int(imageFiles.size()));
    progress->setLabel(tr("Loading thumbnails"));
    progress->start();
    m_controller->slotBeginUndoMacro(imageFiles.size() < 2 ? tr("Insert Input Image") : tr("Insert Input Images"));
    openLightTable();

    int index = dropIndex;
    // A fresh project takes the files as its one row, widened to hold them all.
    if (current->isEmpty() && current->rowCount() == 1 && current->stateCount() == 1) {
        index = 0;
        if (current->columnCount() < imageFiles.size()) {
            auto *input = new BcObjectInput;
            readObjectInputSettings(*input, *current);
            input->columns = int(imageFiles.size());
            m_controller->slotModifyObjectInput(tr("Project columns resized"), input, InputDimensions);
        }
    }
    const int first = std::max(index, 0);
    QSet<QString> inserted;
    for (int i = 0; i < imageFiles.size(); ++i) {
        progress->increment();
        if (progress->isCanceled())
            break;
        m_controller->insertImageFile(imageFiles.at(i), first + i, true);
        // What the start of a file tells is known at once; a photo cut short or with
        // damaged image data is found where its thumbnail is made. Both are named
        // together once every photo added has been read. A file dropped again is
        // named again.
        const QString absolute = QFileInfo(imageFiles.at(i)).absoluteFilePath();
        inserted.insert(absolute);
        m_namedUnreadable.remove(absolute);
        const QString reason = BcImage::unreadableReason(imageFiles.at(i));
        if (!reason.isEmpty()) {
            markNamedUnreadable(imageFiles.at(i));
            m_dropLines << tr("%1: %2").arg(QDir::toNativeSeparators(imageFiles.at(i)), reason);
        }
    }
    progress->stop();
    m_controller->slotEndUndoMacro();
    // Each cell that now holds a file added waits for its thumbnail's read of it.
    for (const BcObjectImageSPtr &cell : std::as_const(current->images)) {
        const QString path = cell && !cell->fileName.isEmpty() ? cell->absoluteFileName() : QString();
        if (path.isEmpty() || !inserted.contains(path))
            continue;
        ++m_dropUnread[path];
        // Once, for the file added: a step still reading the cell's earlier file does not
        // count. A cell gone before it was read (the drop undone) counts as read.
        BcObjectImageNotifier *notifier = cell->notifier();
        const auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(
            notifier, &BcObjectImageNotifier::thumbnailTried, this,
            [this, path, connection, round = m_dropRound](const QString &tried) {
                if (tried != path || !*connection || round != m_dropRound)
                    return;
                disconnect(*connection);
                *connection = QMetaObject::Connection();
                dropPhotoRead(path);
            },
            Qt::QueuedConnection);
        connect(
            notifier, &QObject::destroyed, this,
            [this, path, connection, round = m_dropRound] {
                if (!*connection || round != m_dropRound)
                    return;
                *connection = QMetaObject::Connection();
                dropPhotoRead(path);
            },
            Qt::QueuedConnection);
    }
    current->updateThumbnails();
    if (m_viewer)
        m_viewer->updateViewer(true);
    if (m_dropUnread.isEmpty())
        nameDroppedUnreadable();
}

void DlgObjectMainWindow::dropPhotoRead(const QString &path)
{
    const auto it = m_dropUnread.find(path);
    if (it == m_dropUnread.end())
        return;
    if (--it.value() <= 0)
        m_dropUnread.erase(it);
    if (m_dropUnread.isEmpty())
        nameDroppedUnreadable();
}

void DlgObjectMainWindow::nameDroppedUnreadable()
{
    // Never over a box the user has not answered yet.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(dlgobjectmainwindow::unreadableGatherMs, this, &DlgObjectMainWindow::nameDroppedUnreadable);
        return;
    }
    // Photos added meanwhile are named with these, once they are read too.
    if (!m_dropUnread.isEmpty())
        return;
    const QStringList lines = std::exchange(m_dropLines, QStringList());
    if (lines.isEmpty())
        return;
    BcMessageBox::ask(QMessageBox::Warning, tr("Insert Input Images"),
                      tr("These files were placed in the grid, but cannot be read as photos:\n%1").arg(lines.join(QLatin1Char('\n'))),
                      QMessageBox::Ok, this);
}

void DlgObjectMainWindow::forgetUnreadablePhotos()
{
    // The photos of the project just opened are named afresh as the thumbnails find them,
    // and nothing of the project closed is named over it.
    m_namedUnreadable.clear();
    m_unreadableLines.clear();
    m_dropUnread.clear();
    m_dropLines.clear();
    ++m_dropRound;
}

bool DlgObjectMainWindow::markNamedUnreadable(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString key = info.absoluteFilePath();
    const QDateTime changed = info.lastModified();
    const auto named = m_namedUnreadable.constFind(key);
    if (named != m_namedUnreadable.cend() && named.value() == changed)
        return false;
    m_namedUnreadable.insert(key, changed);
    return true;
}

void DlgObjectMainWindow::photoUnreadable(const QObject *owner, const QString &fileName, const QString &reason)
{
    if (owner != project().get() || !markNamedUnreadable(fileName))
        return;
    // A photo just added is named with the others added with it.
    const QString line = tr("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    if (m_dropUnread.contains(QFileInfo(fileName).absoluteFilePath())) {
        m_dropLines << line;
        return;
    }
    m_unreadableLines << line;
    if (!m_unreadableQueued) {
        m_unreadableQueued = true;
        QTimer::singleShot(dlgobjectmainwindow::unreadableGatherMs, this, &DlgObjectMainWindow::nameUnreadablePhotos);
    }
}

void DlgObjectMainWindow::nameUnreadablePhotos()
{
    // Never over a box the user has not answered yet: the names wait for it.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(dlgobjectmainwindow::unreadableGatherMs, this, &DlgObjectMainWindow::nameUnreadablePhotos);
        return;
    }
    m_unreadableQueued = false;
    const QStringList lines = std::exchange(m_unreadableLines, QStringList());
    if (lines.isEmpty())
        return;
    BcMessageBox::ask(QMessageBox::Warning, tr("Unreadable Photos"),
                      tr("These photos of the project cannot be read:\n%1").arg(lines.join(QLatin1Char('\n'))),
                      QMessageBox::Ok, this);
}

void DlgObjectMainWindow::dimensionsChanged()
{
    const BcObjectProjectSPtr current = project();
    const bool rows = current->rowCount() > 1;
    const bool states = current->stateCount() > 1;
    m_prevRowAction->setEnabled(rows);
    m_nextRowAction->setEnabled(rows);
    m_prevStateAction->setEnabled(states);
    m_nextStateAction->setEnabled(states);
}

void DlgObjectMainWindow::inputModified()
{
    m_addImagesAction->setEnabled(project()->inputType() == 0);
}

void DlgObjectMainWindow::goToDefaultView()
{
    const BcObjectProjectSPtr current = project();
    const TscConfigObject *config = current->configuration();
    if (!config || !config->control)
        return;
    current->setCurrentView(config->control->startColumn(), config->control->startRow(),
                            config->control->startState());
}

void DlgObjectMainWindow::setDefaultView()
{
    const BcObjectProjectSPtr current = project();
    const TscConfigObject *config = current->configuration();
    if (!config || !config->control)
        return;
    // Everything as stored, so that only the start view changes.
    auto *parameters = new BcViewingParameters;
    parameters->readFrom(*config);
    parameters->startColumn = current->currentColumn;
    parameters->startRow = current->currentRow;
    parameters->startState = current->currentState;
    m_controller->slotModifyViewingParameters(parameters, VpDefaultView, tr("Modify Default View"));
}

void DlgObjectMainWindow::relocateFiles(bool onProjectLoad)
{
    // The dialog holds its controller the standard way; this one shares the window's.
    const std::shared_ptr<BcObjectProjectController> controller(
        m_controller.data(), [keep = m_controller](BcObjectProjectController *) {});
    DialogRelocateFiles dialog(controller, project(), this);
    if (dialog.findMissingFiles()) {
        BcDialogRunner::current()->run(&dialog);
        return;
    }
    if (!onProjectLoad)
        BcMessageBox::ask(QMessageBox::Information, tr("Information"), tr("No missing files found in the project."),
                          QMessageBox::Ok, this);
}

void DlgObjectMainWindow::relocateFilesFromMenu()
{
    relocateFiles(false);
}
