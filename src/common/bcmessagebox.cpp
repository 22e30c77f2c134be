/*
 * Shows two kinds of message: a notice with a check box that silences it, and a standard message
 * box with a choice of buttons. showOnce looks up the stored flag first, then builds and runs the
 * dialog, and accept writes the flag when the box is ticked. Both kinds run through
 * BcDialogRunner::current(), and both are local objects that are gone when the call returns.
 */
#include "common/bcmessagebox.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"

#include <QGridLayout>
#include <QStyle>

BcMessageBox::BcMessageBox(QWidget *parent, bool withCancel)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // Laid out like a standard message box, with the check box below the buttons.
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("qt_msgbox_label"));
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                     | Qt::LinksAccessibleByKeyboard);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this, a click on a link would only emit linkActivated instead of opening it.
    m_label->setOpenExternalLinks(true);
    m_label->setContentsMargins(2, 0, 0, 0);
    m_label->setIndent(9);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("qt_msgboxex_icon_label"));
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    // A style may have no such icon; the label then stays empty.
    if (!icon.isNull())
        m_iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));

    m_buttons = new QDialogButtonBox(withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                : QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok),
                                     this);
    m_buttons->setObjectName(QStringLiteral("qt_msgbox_buttonbox"));
    m_buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &BcMessageBox::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &BcMessageBox::reject);

    m_checkBox = new QCheckBox(tr("Do not warn again"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(m_iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_label, 0, 1, 1, 1);
    grid->addWidget(m_buttons, 2, 0, 1, 2);
    grid->addWidget(m_checkBox, 3, 1, 1, 1);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    setLayout(grid);
}

void BcMessageBox::accept()
{
    // An unticked box writes nothing, so a flag stored earlier is not cleared.
    if (!id.isEmpty() && m_checkBox->isChecked())
        BcAppSettings::messageIgnored(id).setValue(true);
    QDialog::accept();
}

void BcMessageBox::showOnce(const QString &message, const QString &id, const QString &checkBoxText)
{
    if (BcAppSettings::messageIgnored(id).value())
        return;
    BcMessageBox box(nullptr, false);
    box.m_label->setText(message);
    if (!checkBoxText.isEmpty())
        box.m_checkBox->setText(checkBoxText);
    // Must be set before run, because accept reads it while the dialog is still running.
    box.id = id;
    BcDialogRunner::current()->run(&box);
}

QMessageBox::StandardButton BcMessageBox::ask(QMessageBox::Icon icon, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons, QWidget *parent,
                                              QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // NoButton leaves the choice of the default to Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int code = BcDialogRunner::current()->run(&box);
    // Without a click the runner's code is cast as it is, so it must be a StandardButton value
    // such as QMessageBox::Yes, not QDialog::Accepted.
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::StandardButton(code);
}
