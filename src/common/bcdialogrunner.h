#pragma once

#include "common/bcreplaceable.h"

#include <QDialog>

#include <functional>

class BcModalDialogRunner;

// Runs the program's modal dialogs and message boxes, so that the logic around them
// runs headless in tests: a fake answers in place of the user.
class BcDialogRunner : public BcReplaceable<BcDialogRunner, BcModalDialogRunner>
{
public:
    virtual ~BcDialogRunner() = default;
    // Runs the dialog modally and returns its result code.
    virtual int run(QDialog *dialog) = 0;
};

class BcModalDialogRunner : public BcDialogRunner
{
public:
    int run(QDialog *dialog) override { return dialog->exec(); }
};

// Records each dialog it is given and answers through respond (rejects when unset).
// respond sees the live dialog and may tick boxes or call accept/reject on it.
class BcFakeDialogRunner : public BcDialogRunner
{
public:
    int run(QDialog *dialog) override
    {
        ++runs;
        if (!respond)
            return QDialog::Rejected;
        return respond(dialog);
    }

    int runs = 0;
    std::function<int(QDialog *)> respond;
};
