/*
 * Keeps a project's asset paths as a string list and shows one row for each, with an extra row for
 * adding. Dialogs, drops and deletions all change a copy of the list, hand it to setFiles, which
 * keeps the row count and height in step, and then emit the change signal. setFiles itself emits
 * nothing, so filling the table from outside does not count as an edit.
 */
#include "project/assetsedittable.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "project/bcproject.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

AssetsEditTable::AssetsEditTable(const std::shared_ptr<BcProject> &project, QWidget *parent)
    : BcEditTable(parent)
    , m_project(project)
{
    showAddRow = true;
    showHandles = false;
    addColumn(tr("Files or Folders"), 100);
    setAcceptDrops(true);
    updateHeight();
}

void AssetsEditTable::setFiles(const QStringList &files)
{
    m_files = files;
    rowCount = int(m_files.size());
    updateHeight();
}

// A row past the end of the list, such as the adding row, gives an empty text.
QString AssetsEditTable::cellText(int row, int) const
{
    return m_files.value(row);
}

// The project is held weakly; once it is gone, the path is kept as it was given.
QString AssetsEditTable::projectForm(const QString &path) const
{
    if (const auto project = m_project.lock())
        return project->relativeOrUrlPath(path);
    return path;
}

// Rows below rowCount hold files, so only the row after them opens the menu.
void AssetsEditTable::addRow(int row)
{
    if (row < rowCount)
        return;
    QMenu menu(this);
    m_addFiles = menu.addAction(tr("Add Files"), this, &AssetsEditTable::chooseFilesOrFolder);
    m_addFolder = menu.addAction(tr("Add Folder"), this, &AssetsEditTable::chooseFilesOrFolder);
    menu.exec(QCursor::pos());
    // The actions belong to the menu, which ends with this method; the slot compares them with its
    // sender while exec is still running.
    m_addFiles = m_addFolder = nullptr;
}

void AssetsEditTable::chooseFilesOrFolder()
{
    const QString start = BcAppSettings::lastFolder.value();
    const bool folder = sender() && sender() == m_addFolder;
    QFileDialog dialog(this, folder ? tr("Choose Folder") : tr("Choose Files"), start);
    if (folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    }
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    QStringList files = m_files;
    for (const QString &chosen : dialog.selectedFiles()) {
        files << projectForm(chosen);
        if (folder)
            break;
    }
    // New paths go after the present ones, and a cancelled dialog never gets here.
    setFiles(files);
    emit signalAssetsChanged();
}

void AssetsEditTable::deleteRow(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    QStringList files = m_files;
    files.removeAt(row);
    setFiles(files);
    emit signalAssetsChanged();
}

void AssetsEditTable::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AssetsEditTable::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // Only local files: a remote URL has no file the project could take along.
    QStringList files = m_files;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files << projectForm(QFileInfo(url.toLocalFile()).absoluteFilePath());
    }
    setFiles(files);
    event->acceptProposedAction();
    emit signalAssetsChanged();
}
