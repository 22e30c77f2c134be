#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The warning boxes of the progress views, run through BcDialogRunner.

// A modal warning with the message and one OK button.
void showWarningMessage(QWidget *parent, const QString &message, const QString &title = QString());

// One summary of collected errors: "%1 errors occurred." with the messages as details,
// then what followed from them (consequences, not counted as errors), centred on the
// primary screen. Returns false, showing nothing, when there are none.
bool showErrorSummary(QWidget *parent, const QStringList &errors, const QStringList &consequences = {});

// The cancel request and the error handling the progress views share: errors are
// collected for one summary at the end, or shown at once.
class BcProgressViewState
{
public:
    bool canceled = false;
    bool collectErrors = false;
    QStringList errors;

    void addError(QWidget *parent, const QString &message);
    bool showErrors(QWidget *parent) const { return showErrorSummary(parent, errors); }
};
