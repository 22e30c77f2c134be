// The dialog runner of an unattended run (a batch export, or a run without a display):
// nobody could answer a modal box, so its text goes to the console and the box counts
// as rejected.
#pragma once

#include "common/bcdialogrunner.h"

#include <QStringList>

class BcConsoleDialogRunner : public BcDialogRunner
{
public:
    int run(QDialog *dialog) override;

    // The text a dialog would have shown: title, text and details of a message box,
    // the window title of any other dialog.
    static QString dialogText(const QDialog *dialog);

    // What was written, in order; tests read it.
    QStringList written;
};

