// The project window's templates, default project and save with assets.
#include "app/bcapplication.h"
#include "app/bcprojectfiling.h"
#include "app/dlgobjectmainwindow.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "common/bcplatformhelpers.h"
#include "config/tscconfigobject.h"
#include "export/bcsaveassets.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectthumbnails.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QStandardPaths>

namespace dlgobjectmainwindow {
QString arrangementName(const QString &typed);
// The leading colon makes this a Qt resource path inside the program, so newFileFromTemplate() has
// a project to load even when the user never saved a default of their own.
const char builtinTemplate[] = ":/resources/new_project.tscr";
} // namespace dlgobjectmainwindow

// Counts up the number at the end of a folder name and keeps its width: "/shots/set_009" ends in
// three digits, so 9 + 1 is written back as "/shots/set_010". The width is only a minimum, so
// "set_99" grows to "set_100".
QString nextCaptureFolder(const QString &oldFolder)
{
    QString folder = oldFolder;
    // With the slash left on, no digits would be found at the end, and the suffix would name a
    // folder inside this one instead of its neighbour.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    int digits = 0;
    while (digits < folder.size() && folder.at(folder.size() - 1 - digits).isNumber())
        ++digits;
    if (digits == 0)
        return folder + QStringLiteral("_1");
    const qulonglong number = folder.right(digits).toULongLong() + 1;
    folder.chop(digits);
    return folder + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

// Returns an empty string when nothing is left of the typed name, which saveAsTemplate() turns
// into a warning. The ending matters: updateTemplateFiles() lists only files that carry it.
QString templateFileName(const QString &typed)
{
    const QString name = dlgobjectmainwindow::arrangementName(typed).trimmed();
    return name.isEmpty() ? QString() : name + QStringLiteral(".tscr");
}

bool isFolderInside(const QString &folder, const QString &base)
{
    // A project with no folder of its own (untitled, without images) holds none; read as
    // a path, the empty base would stand for the folder the program was started in.
    return !base.isEmpty() && isPathAtOrBelow(folder, base);
}

// Loads the template into the project object the window already holds. Whatever is still needed of
// the old project, its folder and its file name, must therefore be read before load(), and the
// clean-up for the closed project waits until load() has succeeded.
void DlgObjectMainWindow::newFileFromTemplate()
{
    if (!checkModifiedSave())
        return;
    auto *action = qobject_cast<QAction *>(sender());
    // The path travels in the data of the menu action, so this slot works only when an action's
    // signal triggers it; called directly, it has no sender and does nothing.
    if (!action)
        return;
    QString path = action->data().toString();

    const int triggerMode = BcAppSettings::captureTriggerMode.value();
    const int folderMode = BcAppSettings::captureFolderMode.value();
    const bool autoFolder = BcAppSettings::captureAutoFolder.value();

    const BcObjectProjectSPtr current = project();
    // Starting point for the new project's folder: the old project's base folder, then the last
    // capture folder, then the user's pictures folder. A base folder that starts with a dot is
    // relative and of no use here, so it counts as none.
    QString oldFolder = current->baseFolder(true);
    if (oldFolder.startsWith(QLatin1Char('.')))
        oldFolder.clear();
    if (oldFolder.isEmpty())
        oldFolder = BcAppSettings::captureLastImageFolder.value();
    if (oldFolder.isEmpty())
        oldFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const bool prepareFolder = triggerMode == 0 || (triggerMode == 1 && folderMode != 0);

    // The mark set by updateTemplateFiles() for the default entry is resolved on each click, so
    // saving or resetting the default needs no rebuild of the menu.
    if (path == QLatin1String("#")) {
        path = defaultProjectFilename();
        if (!QFileInfo::exists(path))
            path = QLatin1String(dlgobjectmainwindow::builtinTemplate);
    }
    const QString closedFile = current->fileName();
    if (current->load(path, BcProgressSPtr(), QString()) != 0)
        return;
    // The new project must count as not yet saved; if it kept the path it was loaded from, a later
    // save could write over the template.
    current->setFileName(QString());
    stopServingProject(closedFile);
    // Has to come before the thumbnails are loaded: it clears the lists of unreadable photos, and
    // afterwards it would also drop what the new project's thumbnails had just reported.
    forgetUnreadablePhotos();
    loadThumbnails(current, BcProgressSPtr());

    if (prepareFolder) {
        QString folder;
        if (autoFolder) {
            folder = nextCaptureFolder(oldFolder);
            QDir().mkpath(folder);
        } else {
            QFileDialog dialog(this, tr("Project Folder"), oldFolder);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                folder = dialog.selectedFiles().first();
        }
        if (TscConfigObject *config = current->configuration())
            config->setBasePath(folder);
        emit current->basePathChanged();
    }
    current->expandUserdataPlaceholders();
    updateLabels();
}

void DlgObjectMainWindow::saveAsTemplate()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Template Name"));
    dialog.setLabelText(tr("Template Name:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(QString());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    const QString fileName = templateFileName(dialog.textValue());
    if (fileName.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), tr("This is not a valid template name."),
                          QMessageBox::Ok, this);
        return;
    }
    const QString path = templatesDirectory().filePath(fileName);
    // The question is asked only when the file exists, and any answer but Yes, closing the box
    // included, leaves the old template as it is.
    if (QFileInfo::exists(path)
        && BcMessageBox::ask(QMessageBox::Question, tr("Template Name"),
                             tr("A template named '%1' exists already. Do you want to replace it?")
                                 .arg(QFileInfo(fileName).completeBaseName()),
                             QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    project()->save(path);
    updateTemplateFiles();
}

// Rebuilds the menu from the folder's present content. Clearing the menu deletes the actions it
// owns and their connections with them, so repeated calls leave no doubled entries.
void DlgObjectMainWindow::updateTemplateFiles()
{
    if (!m_templatesMenu)
        return;
    m_templatesMenu->clear();
    QAction *standard = m_templatesMenu->addAction(tr("<default>"));
    standard->setData(QStringLiteral("#"));
    connect(standard, &QAction::triggered, this, &DlgObjectMainWindow::newFileFromTemplate);
    const QDir folder = templatesDirectory();
    for (const QFileInfo &entry :
         folder.entryInfoList(QStringList{QStringLiteral("*.tscr")}, QDir::Files, QDir::Name)) {
        QAction *action = m_templatesMenu->addAction(entry.baseName());
        action->setData(folder.filePath(entry.fileName()));
        connect(action, &QAction::triggered, this, &DlgObjectMainWindow::newFileFromTemplate);
    }
}

void DlgObjectMainWindow::saveAsDefault()
{
    project()->save(defaultProjectFilename());
}

void DlgObjectMainWindow::deleteDefault()
{
    // Enter must not throw the user's own defaults away.
    if (BcMessageBox::ask(QMessageBox::Question, tr("Reset Default Settings"),
                          tr("Do you really want to reset your default settings to the system default settings?"),
                          QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
        == QMessageBox::Yes)
        QFile::remove(defaultProjectFilename());
}

// Asks until the chosen folder lies outside the project's own base folder or the user cancels. For
// a project based in "/work/car", both that folder and "/work/car/out" are turned down.
void DlgObjectMainWindow::saveWithAssets()
{
    const BcObjectProjectSPtr current = project();
    QString chosen;
    for (;;) {
        chosen = m_controller->askSaveFileName(tr("Save Turnscope project and assets"));
        if (chosen.isEmpty())
            return;
        if (!isFolderInside(QFileInfo(chosen).absolutePath(), current->baseFolder(true)))
            break;
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("You cannot 'save with assets' to the same folder as your original project (or any "
                             "of its subfolders).\nPlease choose a different folder."),
                          QMessageBox::Ok, this);
    }

    // The copy is a project object of its own, filled from the current document text, so the new
    // file name is set on it and the open project keeps its own.
    const auto copy = std::make_shared<BcObjectProject>();
    copy->setDocumentText(current->documentText());
    copy->setFileName(chosen);
    BcSaveAssets job(current, copy);
    if (!job.save(QFileInfo(chosen).absoluteDir()))
        return;
    // The project file is written last, so a failed or cancelled asset step ends the method before
    // a project file is saved that would lack its assets.
    if (copy->save(chosen) != 0)
        return;
    // Opening the copy replaces the project in this window, so its unsaved changes are asked about
    // first, but only after a Yes.
    if (BcMessageBox::ask(QMessageBox::Question, tr("Open Project"),
                          tr("Project successfully saved. Do you want to open the newly created project now?"),
                          QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
            == QMessageBox::Yes
        && checkModifiedSave())
        loadProjectFile(chosen, QString());
}
