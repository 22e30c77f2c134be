/*
 * Opens the editor's file dialog and warning box through the current dialog runner and passes
 * clipboard calls straight on to bcskinclipboard. chooseFiles takes its starting folder from the
 * stored last path by way of startFolder and, after a choice, stores the folder of the first
 * picked file for the next dialog.
 */
#include "skineditor/bcdesktopskineditorwindow.h"

#include "common/bcdialogrunner.h"
#include "common/bcuisettings.h"
#include "skineditor/model/bcskinclipboard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString BcDesktopSkinEditorWindow::startFolder(const QString &wanted)
{
    QString folder = wanted.isEmpty() ? QString() : QDir::cleanPath(QDir(wanted).absolutePath());
    // Climbs one level per round: with /a/b/c wanted and only /a present, it tests /a/b/c and
    // /a/b, then returns /a.
    while (!folder.isEmpty()) {
        if (QFileInfo(folder).isDir())
            return folder;
        const QString above = QFileInfo(folder).path();
        // The path of a root is that root again, so without this test a missing drive would keep
        // the loop running for ever.
        if (above == folder)
            break;
        folder = above;
    }
    return QDir::homePath();
}

QStringList BcDesktopSkinEditorWindow::chooseFiles(const QString &caption, const QString &filter)
{
    QFileDialog dialog(nullptr, caption, startFolder(lastPath()), filter);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A cancelled dialog gives an empty list and leaves the last path as it was.
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // The next dialog of the editor, whichever it is, starts where this one was left.
    if (!files.isEmpty())
        setLastPath(QFileInfo(files.first()).absolutePath());
    return files;
}

void BcDesktopSkinEditorWindow::showWarning(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    BcDialogRunner::current()->run(&box);
}

QString BcDesktopSkinEditorWindow::clipboardText() const
{
    return bcskinclipboard::text();
}

QImage BcDesktopSkinEditorWindow::clipboardImage() const
{
    return bcskinclipboard::image();
}

void BcDesktopSkinEditorWindow::setClipboardText(const QString &text)
{
    bcskinclipboard::setText(text);
}
