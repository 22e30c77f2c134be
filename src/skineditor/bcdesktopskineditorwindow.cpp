#include "skineditor/bcdesktopskineditorwindow.h"

#include "common/bcdialogrunner.h"
#include "common/bcuisettings.h"
#include "skineditor/model/bcskinclipboard.h"

#include <QFileDialog>
#include <QMessageBox>

QStringList BcDesktopSkinEditorWindow::chooseFiles(const QString &caption, const QString &filter)
{
    QFileDialog dialog(nullptr, caption, lastPath(), filter);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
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
