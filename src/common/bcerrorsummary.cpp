#include "common/bcerrorsummary.h"

#include "common/bcdialogrunner.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

void showWarningMessage(QWidget *parent, const QString &message, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    BcDialogRunner::current()->run(&box);
}

bool showErrorSummary(QWidget *parent, const QStringList &errors, const QStringList &consequences)
{
    if (errors.isEmpty())
        return false;
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(errors.size() == 1
                    ? QCoreApplication::translate("BcProgressWidget", "1 error occurred.")
                    : QCoreApplication::translate("BcProgressWidget", "%1 errors occurred.").arg(errors.size()));
    box.setDetailedText((errors + consequences).join(QLatin1Char('\n')));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // A message box sizes itself to its short text and ignores a minimum width; the
    // spacer keeps the details readable. It goes in last: setting the icon or the details
    // builds the box's layout anew and would drop it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(560, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize screenSize = screen->geometry().size();
        const QSize hint = box.sizeHint();
        box.move(screenSize.width() / 2 - hint.width() / 2, screenSize.height() / 2 - hint.height() / 2);
    }
    BcDialogRunner::current()->run(&box);
    return true;
}

void BcProgressViewState::addError(QWidget *parent, const QString &message)
{
    if (collectErrors)
        errors.append(message);
    else
        showWarningMessage(parent, message);
}
