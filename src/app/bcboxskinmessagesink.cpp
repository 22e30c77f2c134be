/*
 * Puts a skin message in an OK-only box and lets the current dialog runner decide how it is
 * presented.
 */
#include "app/bcboxskinmessagesink.h"

#include "common/bcdialogrunner.h"

#include <QMessageBox>

void BcBoxSkinMessageSink::show(Kind kind, const QString &title, const QString &text)
{
    QMessageBox box(kind == Critical ? QMessageBox::Critical : QMessageBox::Warning, title, text, QMessageBox::Ok);
    BcDialogRunner::current()->run(&box);
}
