/*
 * Puts project messages and questions to the user as message boxes and asks for the file name to
 * save under. The boxes all go through runBox() and so through the current BcDialogRunner, while
 * the file dialog is Qt's static one.
 */
#include "app/bcboxprojectmessagesink.h"

#include "common/bcdialogrunner.h"
#include "common/bcuisettings.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// The box lives on the stack, so the runner has to be done with it when run() returns.
int runBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    return BcDialogRunner::current()->run(&box);
}

} // namespace

void BcBoxProjectMessageSink::warning(QWidget *parent, const QString &title, const QString &text)
{
    runBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void BcBoxProjectMessageSink::information(QWidget *parent, const QString &title, const QString &text)
{
    runBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

BcProjectMessageSink::Answer BcBoxProjectMessageSink::question(QWidget *parent, const QString &title,
                                                               const QString &text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    switch (runBox(parent, QMessageBox::Question, title, text, buttons)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    // Whatever is neither Yes nor No becomes Cancel, also when withCancel is false.
    default:
        return Cancel;
    }
}

QString BcBoxProjectMessageSink::saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                              const QString &filter, bool nativeOptions)
{
    // True applies the user's dialog settings, which may still choose Qt's own dialog; false
    // passes no options. A cancelled dialog gives an empty name.
    const QFileDialog::Options options = nativeOptions ? BcUiSettings::fileDialogOptions() : QFileDialog::Options();
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter, nullptr, options);
}
