/*
 * Replaces showing a dialog with writing its text to standard error: the text is read from the
 * dialog's widgets, kept in a list and printed, and the caller gets an immediate rejection.
 */
#include "app/bcconsoledialogrunner.h"

#include <QLabel>
#include <QMessageBox>

#include <cstdio>

QString BcConsoleDialogRunner::dialogText(const QDialog *dialog)
{
    if (!dialog)
        return QString();
    QStringList parts;
    if (!dialog->windowTitle().isEmpty())
        parts << dialog->windowTitle();
    // A message box is asked for its text directly; the labels are searched only for other
    // dialogs, where empty ones are skipped.
    if (const auto *box = qobject_cast<const QMessageBox *>(dialog)) {
        parts << box->text();
        if (!box->detailedText().isEmpty())
            parts << box->detailedText();
    } else {
        // The program's own boxes carry their message in labels.
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (!label->text().isEmpty())
                parts << label->text();
        }
    }
    return parts.join(QLatin1Char('\n'));
}

int BcConsoleDialogRunner::run(QDialog *dialog)
{
    const QString text = dialogText(dialog);
    written << text;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
    // The caller sees the same result as for a cancelled dialog.
    return QDialog::Rejected;
}
