/*
 * Opens, saves and backs up skins for the editor window and keeps its list of recent files. Nearly
 * all state lives in the window and its model; only the path of the last backup is kept here.
 * Commands that replace the skin first ask checkUnsavedChanges(), because openSkinFile() itself
 * does not. Both Save and Save As write through saveSkinTo(), while autobackup() writes its own
 * files and leaves the undo stack alone. The file names, the undo stack and the restored flag
 * together decide whether the skin counts as unsaved, so they have to change together.
 */
#include "skineditor/dialogskin2files.h"
#include "skineditor/dialogskin2preview.h"

#include "skineditor/bcdesktopskineditorwindow.h"
#include "common/bcappsettings.h"
#include "common/bcautobackuptimer.h"
#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "common/bcuisettings.h"
#include "project/bcproject.h"
#include "skin/skinfilefilter.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

namespace dialogskin2files {


// With ten entries listed, an eleventh pushes out the one at the end.
constexpr int maxRecentFiles = 10;

// Only the editor's own backups are pruned: other files in the folder stay.
const QRegularExpression &backupNamePattern()
{
    // Compiled once and then reused. It accepts "skin-2024-05-01(13-45-10).bcsk" but not
    // "skin-old.bcsk". The pattern has to follow the name that autobackup() builds, or old backups
    // would no longer be pruned.
    static const QRegularExpression pattern(
        QStringLiteral("^skin-\\d{4}-\\d{2}-\\d{2}\\(\\d{2}-\\d{2}-\\d{2}\\)\\.bcsk$"));
    return pattern;
}

} // namespace dialogskin2files

using namespace dialogskin2files;

void DialogSkin2Files::stopAutoBackup()
{
    // Without the record no backup is on file for this skin any more. The flag keeps
    // applyAutoBackupInterval() from starting the timer again, and the timer itself may be null.
    BcAppSettings::autoBackupSkin.remove();
    m_dialog.m_autoBackupEnded = true;
    if (m_dialog.m_autoBackupTimer)
        m_dialog.m_autoBackupTimer->stop();
}

// The record is a list as autobackup() writes it: the skin's file name, then the path of the
// backup. Comparing the second entry spares a record that another window has written since.
void DialogSkin2Files::dropStaleBackupRecord()
{
    // The skin just saved is newer than this window's last backup: after a crash that
    // backup would only take the user back to before the save. The next backup records
    // itself again.
    if (!m_lastBackup.isEmpty() && BcAppSettings::autoBackupSkin.isStored()
        && BcAppSettings::autoBackupSkin.value().value(1) == m_lastBackup)
        BcAppSettings::autoBackupSkin.remove();
    m_lastBackup.clear();
}

// Can be called again whenever the interval changes: the current timer goes in, and the one to use
// from now on comes back and is kept for stopAutoBackup().
void DialogSkin2Files::applyAutoBackupInterval()
{
    // A window whose close was confirmed backs up no more.
    if (!m_dialog.m_autoBackupEnded)
        m_dialog.m_autoBackupTimer =
            followAutoBackupInterval(m_dialog.m_autoBackupTimer, &m_dialog, [this] { autobackup(); });
}

// True when loading left something out or altered the skin. saveFile() then asks for a new name
// instead of overwriting the source, and checkUnsavedChanges() treats the skin as unsaved even
// with a clean undo stack.
bool DialogSkin2Files::skinHasDroppedElements() const
{
    return m_dialog.m_model->changedOnLoad || !m_dialog.m_model->droppedEntries.isEmpty();
}

// Returns true when the caller may go on and replace or close the skin. Cancel, a save that failed
// and the wish to look at the warnings all give false, and the caller then has to leave everything
// as it is.
bool DialogSkin2Files::checkUnsavedChanges()
{
    // A clean undo stack alone is not enough. A restored backup starts with a clean stack too, yet
    // its contents are not in the user's file.
    if (m_dialog.m_undoStack->isClean() && m_dialog.fileName == m_dialog.m_model->fileName && !skinHasDroppedElements()
        && !m_dialog.m_restoredFromBackup)
        return true;
    if (!m_dialog.m_model->elementWarnings.isEmpty() || !m_dialog.m_model->elementLogicWarnings.isEmpty()
        || !m_dialog.m_model->variableWarnings.isEmpty()) {
        const QMessageBox::StandardButton review =
            BcMessageBox::ask(QMessageBox::Question, tr("Skin Warnings"),
                              tr("The current skin contains warnings.\nDo you want to review them now?"),
                              QMessageBox::Yes | QMessageBox::No, &m_dialog);
        // Looking at the warnings ends the command that asked; the user starts it again
        // afterwards.
        if (review == QMessageBox::Yes) {
            m_dialog.findWarnings();
            return false;
        }
    }
    const QMessageBox::StandardButton answer =
        BcMessageBox::ask(QMessageBox::Warning, tr("Skin Editor: Unsaved changes"), tr("Save changes in the skin?"),
                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_dialog);
    // Only a completed save lets the caller go on, so a cancelled Save As does not lose the skin.
    if (answer == QMessageBox::Save)
        return saveFile();
    return answer == QMessageBox::Discard;
}

void DialogSkin2Files::newFile()
{
    if (!checkUnsavedChanges())
        return;
    m_dialog.fileName.clear();
    m_dialog.m_restoredFromBackup = false;
    m_dialog.m_model->fileName.clear();
    // Selection, current and highlighted element refer to the old tree, so they are let go before
    // clear() takes it down.
    m_dialog.m_model->clearSelection();
    m_dialog.m_model->setCurrentElement(nullptr);
    m_dialog.m_model->setHighlightedElement(nullptr);
    // The entered container belongs to the old tree.
    m_dialog.m_model->setEnteredContainer(nullptr);
    m_dialog.m_model->clear();
    if (m_dialog.m_vrSkin)
        m_dialog.m_model->setSize(800, 600);
    // Left over from a damaged skin, these two would make the new one count as unsaved and send
    // each save to Save As.
    m_dialog.m_model->changedOnLoad = false;
    m_dialog.m_model->droppedEntries.clear();
    m_dialog.m_model->updateElementWarnings();
    m_dialog.m_model->updateVariableWarnings();
    // The commands on the stack concern elements of the old skin. Clearing also makes the stack
    // clean, which the title set below depends on.
    m_dialog.m_undoStack->clear();
    m_dialog.m_properties->slotSkinChanged();
    m_dialog.m_model->notifyChanged();
    setSkinEditorTitle();
    skinChanged();
}

void DialogSkin2Files::openFile()
{
    const QString start = BcDesktopSkinEditorWindow::startFolder(Skin::skinDirectory(m_dialog.m_vrSkin).absolutePath());
    // Asked before the file dialog opens, so nobody picks a file in vain.
    if (!checkUnsavedChanges())
        return;
    QFileDialog dialog(nullptr, tr("Open Skin"), start, skinFileFilter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    const int result = BcDialogRunner::current()->run(&dialog);
    // The file dialog has no parent window, so the editor is brought back to the front by hand.
    m_dialog.raise();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The element tools' dialogs start next where the skin was picked.
    m_dialog.setLastPath(QFileInfo(path).absolutePath());
    m_dialog.m_model->clearSelection();
    m_dialog.m_model->setCurrentElement(nullptr);
    // Only a skin that did load enters the recent files.
    if (!openSkinFile(path, QString(), false))
        return;
    addRecentFile(path);
    m_dialog.m_undoStack->clear();
    skinChanged();
}

void DialogSkin2Files::loadDroppedFile(const QString &fn)
{
    if (checkUnsavedChanges())
        openSkinFile(fn, QString(), false);
}

// Loads a skin without asking about unsaved changes and returns false if it cannot be read. For a
// backup, path is the file to read and savePath the skin it stands for, so a later Save goes to
// the user's file and not into the backup folder. savePath is ignored otherwise.
bool DialogSkin2Files::openSkinFile(const QString &path, const QString &savePath, bool fromBackup)
{
    // A skin that failed keeps the previous one; the editor says why, as the skin layer
    // below it opens no window of its own.
    if (m_dialog.m_model->load(path, false) != 0) {
        const QString reason = m_dialog.m_model->loadError.isEmpty()
                                   ? tr("Skin error: '%1' cannot be read.").arg(QDir::toNativeSeparators(path))
                                   : m_dialog.m_model->loadError;
        BcMessageBox::ask(QMessageBox::Critical, tr("Loading Skin"), reason, QMessageBox::Ok, &m_dialog);
        return false;
    }
    m_dialog.m_properties->slotSkinChanged();
    // A higher version only brings a warning; the skin stays open.
    if (m_dialog.m_model->version > 5) {
        BcMessageBox::ask(
            QMessageBox::Warning, tr("Warning"),
            tr("This skin file was created with a newer version of Turnscope.\nSome features may not work."),
            QMessageBox::Ok, &m_dialog);
    }
    if (!m_dialog.m_model->droppedEntries.isEmpty()) {
        // Said now, not first when Save turns into Save As.
        QStringList names;
        for (const QString &entry : std::as_const(m_dialog.m_model->droppedEntries))
            names << (entry.isEmpty() ? tr("(a damaged record without a name)") : entry);
        BcMessageBox::ask(QMessageBox::Warning, tr("Damaged Skin File"),
                          tr("The skin file '%1' is damaged. These entries were left out:\n%2\n\nThe skin will be "
                             "saved under a new name, so that the damaged file stays as it is.")
                              .arg(QDir::toNativeSeparators(path), names.join(QLatin1Char('\n'))),
                          QMessageBox::Ok, &m_dialog);
    }
    m_dialog.fileName = fromBackup ? savePath : path;
    m_dialog.m_restoredFromBackup = fromBackup;
    // Both names have to match, or checkUnsavedChanges() would take a freshly loaded skin for a
    // changed one.
    m_dialog.m_model->fileName = m_dialog.fileName;
    m_dialog.setWindowFilePath(m_dialog.fileName);
    setSkinEditorTitle();
    m_dialog.m_model->notifyChanged();
    m_dialog.m_undoStack->clear();
    return true;
}

// Returns 0 on success, otherwise the model's error code after telling the user. Taking over a new
// file name is left to the caller.
int DialogSkin2Files::saveSkinTo(const QString &path)
{
    const int result = m_dialog.m_model->save(path, true);
    if (result != 0) {
        // The system's reason (a full disk, a folder without write access) where it gave one.
        const QString text = m_dialog.m_model->saveError.isEmpty()
                                 ? tr("Error writing file '%1'. Is the file write protected?").arg(path)
                                 : tr("Error writing file '%1'.\n%2").arg(path, m_dialog.m_model->saveError);
        BcMessageBox::ask(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, &m_dialog);
        return result;
    }
    m_dialog.m_model->changedOnLoad = false;
    m_dialog.m_restoredFromBackup = false;
    m_dialog.m_undoStack->setClean();
    // Reached only after a successful write. After a failed one the backup may be the sole copy of
    // the work, so its record has to stay.
    dropStaleBackupRecord();
    // With this option a save is what announces the skin; skinChanged() then stays silent.
    if (m_dialog.m_liveUpdateOnSaveAction->isChecked())
        emit m_dialog.signalSkinChanged();
    return 0;
}

bool DialogSkin2Files::saveFile()
{
    if (m_dialog.fileName.isEmpty() || skinHasDroppedElements())
        return saveAsFile() == 0;
    // When the file cannot be written, the user gets the chance to pick another place. The title
    // is set here as well, because a cancelled Save As returns without doing so.
    if (saveSkinTo(m_dialog.fileName) != 0) {
        const int result = saveAsFile();
        setSkinEditorTitle();
        return result == 0;
    }
    setSkinEditorTitle();
    return true;
}

// Returns 0 when saved, 1 when cancelled and otherwise the error code from saveSkinTo().
int DialogSkin2Files::saveAsFile()
{
    const QString start = m_dialog.fileName.isEmpty()
        ? BcDesktopSkinEditorWindow::startFolder(Skin::skinDirectory(m_dialog.m_vrSkin).absolutePath())
        : m_dialog.fileName;
    QFileDialog dialog(nullptr, tr("Save Skin"), start, skinFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    const int answer = BcDialogRunner::current()->run(&dialog);
    m_dialog.raise();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty() || dialog.selectedFiles().first().isEmpty())
        return 1;
    QString name = dialog.selectedFiles().first();
    // Only a name without a suffix is completed: "clock" becomes "clock.bcsk", while "clock.xml"
    // stays.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1String(".bcsk");
    m_dialog.setLastPath(QFileInfo(name).absolutePath());
    const int result = saveSkinTo(name);
    // The new name is taken over only now, so after a failed write the window still belongs to the
    // previous file.
    if (result == 0) {
        addRecentFile(name);
        m_dialog.fileName = name;
        m_dialog.setWindowFilePath(m_dialog.fileName);
    }
    setSkinEditorTitle();
    return result;
}

void DialogSkin2Files::autobackup()
{
    // The projects' folder: the preferences show and store one folder for both.
    QString folder = BcAppSettings::autoBackupFolder.value();
    if (folder.isEmpty())
        folder = objectAutoBackupDirectory().absolutePath();
    const QDir dir(folder);
    // A folder that cannot be made ends this backup without a message, as nobody asked for it at
    // that moment.
    if (!dir.exists() && !QDir().mkpath(folder))
        return;
    const QString path = dir.absoluteFilePath(
        QStringLiteral("skin") + QDateTime::currentDateTime().toString(QStringLiteral("-yyyy-MM-dd(hh-mm-ss)"))
        + QStringLiteral(".bcsk"));
    // The new backup is written first: a failed write keeps the older ones and the record.
    if (m_dialog.m_model->save(path, false) != 0)
        return;
    const int count = BcAppSettings::autoBackupCount.value();
    QFileInfoList backups;
    // QDir::Time lists the newest first, so the last entry is the oldest. The wildcard only
    // narrows the listing; the stricter pattern decides. Leaving out the new path keeps it from
    // being deleted below, whatever its file time.
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("skin*.bcsk")}, QDir::Files, QDir::Time)) {
        if (backupNamePattern().match(info.fileName()).hasMatch() && info.absoluteFilePath() != path)
            backups.append(info);
    }
    // The new file counts among the kept ones.
    while (!backups.isEmpty() && backups.size() >= count) {
        // With a count of 5 and five older backups, one is deleted, and four plus the new one
        // remain. A count of 0 removes all older ones but still keeps the new file. Names carry no
        // skin name, so backups of different skins in the folder share the limit.
        QFile::remove(backups.last().absoluteFilePath());
        backups.removeLast();
    }
    // Stored last, so the record names a file that was written in full. dropStaleBackupRecord()
    // compares the path kept here with the stored one.
    BcAppSettings::autoBackupSkin.setValue({m_dialog.fileName, path});
    m_lastBackup = path;
}

void DialogSkin2Files::setSkinEditorTitle()
{
    // A restored backup shows as modified even with a clean stack, until it is saved.
    m_dialog.setWindowModified(!m_dialog.m_undoStack->isClean() || m_dialog.m_restoredFromBackup);
    m_dialog.setWindowFilePath(m_dialog.fileName);
    const QString name = QFileInfo(m_dialog.fileName).fileName();
    // Qt replaces [*] with its modified mark while windowModified is set, and with nothing
    // otherwise. A skin without a file name gets the plain title.
    m_dialog.setWindowTitle(name.isEmpty() ? tr("Skin Editor")
                                           : QStringLiteral("%1[*] - %2").arg(name, tr("Skin Editor")));
    m_dialog.m_preview->updateTitle();
}

void DialogSkin2Files::skinChanged()
{
    // The counterpart to saveSkinTo(): each change is announced at once unless the option defers
    // that to saving.
    if (!m_dialog.m_liveUpdateOnSaveAction->isChecked())
        emit m_dialog.signalSkinChanged();
}

void DialogSkin2Files::addRecentFile(const QString &path)
{
    // Paths starting with ":/" are resources inside the program, not files on disk, so they are
    // not listed.
    if (path.startsWith(QLatin1String(":/")))
        return;
    // A new path goes to the front and a known one moves there: with a, b, c listed, opening c
    // gives c, a, b. At index 0 nothing moves. An empty path adds nothing, but the list is still
    // stored and the menu rebuilt, which openRecentFile() uses.
    const qsizetype index = m_dialog.recentFiles.indexOf(path);
    if (index < 0) {
        if (!path.isEmpty())
            m_dialog.recentFiles.prepend(path);
        while (m_dialog.recentFiles.size() > maxRecentFiles)
            m_dialog.recentFiles.removeLast();
    } else if (index > 0) {
        m_dialog.recentFiles.move(index, 0);
    }
    BcAppSettings::skinRecentFiles.setValue(m_dialog.recentFiles);
    updateRecentFilesMenu();
}

void DialogSkin2Files::updateRecentFilesMenu()
{
    // The entries belong to the menu, which deletes them.
    m_dialog.m_recentFilesMenu->clear();
    if (m_dialog.recentFiles.isEmpty()) {
        m_dialog.m_recentFilesMenu->setEnabled(false);
        return;
    }
    m_dialog.m_recentFilesMenu->setEnabled(true);
    for (const QString &path : std::as_const(m_dialog.recentFiles)) {
        QAction *action = m_dialog.m_recentFilesMenu->addAction(QDir::toNativeSeparators(QFileInfo(path).fileName()));
        action->setStatusTip(QDir::toNativeSeparators(path));
        // The entry shows only the file name, so the full path travels as its data; two skins of
        // the same name in different folders stay distinct.
        action->setData(path);
        QObject::connect(action, &QAction::triggered, &m_dialog, &DialogSkin2::slotOpenRecentFile);
    }
    m_dialog.m_recentFilesMenu->addSeparator();
    QAction *clear = m_dialog.m_recentFilesMenu->addAction(tr("Clear Menu"));
    // The mark that openRecentFile() recognises as "clear the list" rather than as a path.
    clear->setData(QStringLiteral("#"));
    QObject::connect(clear, &QAction::triggered, &m_dialog, &DialogSkin2::slotOpenRecentFile);
}

void DialogSkin2Files::openRecentFile(const QString &path)
{
    if (path == QLatin1String("#")) {
        m_dialog.recentFiles.clear();
        // The empty path adds no entry; the call stores the emptied list and rebuilds the menu,
        // which is then disabled.
        addRecentFile(QString());
        return;
    }
    if (!checkUnsavedChanges())
        return;
    // A skin that failed to load leaves the title alone and announces no change.
    if (openSkinFile(path, QString(), false)) {
        setSkinEditorTitle();
        skinChanged();
    }
}
