// Files the application object takes in from outside the running windows: the
// auto-backups of a run that did not end cleanly, and skin components opened from the
// desktop.
#include "app/bcapplication.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "project/bcautobackup.h"
#include "skin/skin.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>

namespace bcapplicationfiles {

// Only an explicit Yes gives true; every other result of the box counts as a refusal. The box gets
// no parent window, unlike the ones warn() shows.
bool askYesNo(const QString &text)
{
    return BcMessageBox::ask(QMessageBox::Question, BcApplication::tr("Warning"), text,
                             QMessageBox::Yes | QMessageBox::No, nullptr)
        == QMessageBox::Yes;
}

void warn(QWidget *parent, const QString &text)
{
    BcMessageBox::ask(QMessageBox::Warning, BcApplication::tr("Warning"), text, QMessageBox::Ok, parent);
}

// Null when there is no application object of this kind or it has no main window; the dialogs
// below then open without a parent.
QWidget *currentMainWindow()
{
    BcApplication *application = BcApplication::instance();
    return application ? application->mainWindow() : nullptr;
}

} // namespace bcapplicationfiles

using namespace bcapplicationfiles;

// Works through the registered pairs until one is accepted. The lists are only appended to and
// accepted is only ever set to true, so the caller has to pass accepted in as false to tell a
// refusal from a yes.
void BcApplication::checkRestoreBackupProject(QStringList &backupFiles, QStringList &projectFileNames, bool &accepted)
{
    if (!BcAppSettings::autoBackupProjects.isStored())
        return;
    const QVariantMap record = BcAppSettings::autoBackupProjects.value();
    for (const QVariant &value : record) {
        QStringList entry = value.toStringList();
        // A pair is the project file first and its auto-backup second. Without a backup path there
        // is nothing to load, so such an entry is passed over, and it goes with the others at the
        // end.
        if (entry.size() != 2 || entry.at(1).isEmpty())
            continue;
        QString question;
        if (!entry.at(0).isEmpty()) {
            question = tr("%1 did not close correctly the last time you used it. Do you want to load the last "
                          "auto-saved project file for project '%2'?")
                           .arg(QCoreApplication::applicationName(), QFileInfo(entry.at(0)).fileName())
                + autoBackupOlderNote(entry.at(0), entry.at(1));
        } else {
            // A project without a file name is handed on as "*", so the caller can tell it from a
            // named one and both lists stay the same length.
            entry[0] = QStringLiteral("*");
            question = tr("%1 did not close correctly the last time you used it. Do you want to load the last "
                          "auto-saved project file?")
                           .arg(QCoreApplication::applicationName());
        }
        if (askYesNo(question)) {
            backupFiles.append(entry.at(1));
            projectFileNames.append(entry.at(0));
            accepted = true;
            // The pairs after an accepted one are not asked about, and the removal below drops
            // them too.
            break;
        }
    }
    BcAppSettings::autoBackupProjects.remove();
}

// The counterpart for the skin editor, with a single pair of skin file and backup instead of a
// map. A skin without a file name is handed on with an empty name here, not with "*".
void BcApplication::checkRestoreBackupSkin(QString &backupFile, QString &skinFileName, bool &accepted)
{
    if (!BcAppSettings::autoBackupSkin.isStored())
        return;
    const QStringList entry = BcAppSettings::autoBackupSkin.value();
    if (entry.size() == 2 && !entry.at(1).isEmpty()) {
        // The + binds tighter than the conditional, so the text of autoBackupOlderNote() is added
        // only to the question that names a skin.
        const QString question = entry.at(0).isEmpty()
            ? tr("The skin editor did not close correctly the last time you used it. Do you want to load the last "
                 "auto-saved skin file?")
            : tr("The skin editor did not close correctly the last time you used it. Do you want to load the last "
                 "auto-saved skin file for skin '%1'?")
                      .arg(QFileInfo(entry.at(0)).fileName())
                + autoBackupOlderNote(entry.at(0), entry.at(1));
        if (askYesNo(question)) {
            backupFile = entry.at(1);
            skinFileName = entry.at(0);
            accepted = true;
        }
    }
    BcAppSettings::autoBackupSkin.remove();
}

// The leading :: picks the free function; without it this member would call itself without end.
QString BcApplication::componentCategoryTitle(const QString &typed)
{
    // One rule for every category the program makes, here and in the component library.
    return ::componentCategoryTitle(typed);
}

void BcApplication::openComponentFile(const QString &filename)
{
    QDir components = Skin::skinComponentsDirectory();
    const QString userDefined = QStringLiteral("User Defined");
    // Made before the folders are listed, so that a fresh library already offers one category to
    // choose.
    if (!components.exists(userDefined))
        components.mkdir(userDefined);

    QStringList categories;
    for (const QString &name : components.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The comparison is case-sensitive, hence both spellings. Folders with either prefix are
        // not offered as a target.
        if (!name.startsWith(QLatin1String("Built-In")) && !name.startsWith(QLatin1String("Built-in")))
            categories.append(name);
    }
    const QString newEntry = tr("New...");
    QWidget *parent = currentMainWindow();

    QInputDialog choose(parent);
    choose.setWindowTitle(tr("Copy Component into Category"));
    choose.setLabelText(tr("Choose a category:"));
    choose.setComboBoxItems(categories + QStringList{newEntry});
    choose.setComboBoxEditable(false);
    choose.setTextValue(categories.isEmpty() ? newEntry : categories.first());
    if (BcDialogRunner::current()->run(&choose) != QDialog::Accepted)
        return;
    QString category = choose.textValue();

    if (category == newEntry) {
        // Asks again until the title is usable or the user cancels; each round starts with a new,
        // empty dialog.
        for (;;) {
            QInputDialog ask(parent);
            ask.setWindowTitle(tr("Create New Category"));
            ask.setLabelText(tr("Category Title:"));
            ask.setTextEchoMode(QLineEdit::Normal);
            ask.setTextValue(QString());
            if (BcDialogRunner::current()->run(&ask) != QDialog::Accepted)
                return;
            // The checks below look at the cleaned title, since that becomes the folder name. Two
            // typed texts that clean to the same title therefore collide here.
            category = componentCategoryTitle(ask.textValue());
            // Only blanks left name no folder one could tell apart.
            if (category.trimmed().isEmpty()) {
                warn(parent, tr("This is not a valid category title."));
                continue;
            }
            // The list lacks the built-in folders, so the folder itself is asked as well. That
            // also catches a title differing only in case where the file system ignores case.
            if (categories.contains(category) || components.exists(category)) {
                warn(parent, tr("This category title is already used!"));
                continue;
            }
            break;
        }
        // If the folder cannot be made, the copy below fails and its warning reaches the user.
        components.mkdir(category);
    } else if (!categories.contains(category)) {
        // Only a folder from the list may become part of the target path; any other text ends the
        // call with nothing copied.
        return;
    }

    // Only the last part of the path is kept: "C:/in/knob.x" filed under "User Defined" becomes
    // "User Defined/knob.x" inside the component folder.
    const QString target = components.filePath(category + QLatin1Char('/') + QFileInfo(filename).fileName());
    // QFile::copy never replaces a file that is there.
    if (QFile::copy(filename, target)) {
        BcMessageBox::ask(QMessageBox::Information, tr("Information"), tr("Component successfully copied!"),
                          QMessageBox::Ok, parent);
    } else {
        warn(parent, tr("Error copying the component to the desired category!\nMaybe this category already "
                        "contains a component with the same name."));
    }
}
