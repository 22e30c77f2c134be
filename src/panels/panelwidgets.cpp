/*
 * Makes the icon buttons and ends eyedropper mode for the panels that own the button and its flag.
 */
#include "panels/panelwidgets.h"

#include <QIcon>
#include <QPushButton>

namespace PanelWidgets {

const char *const checkedButtonStyle =
    "QPushButton:checked { background:#3B4533; border:1px solid #73b233; border-radius: 2px; }";

QPushButton *iconButton(const QString &iconPath, const QString &toolTip, bool checkable, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(iconPath), QString(), parent);
    button->setToolTip(toolTip);
    button->setDefault(false);
    button->setAutoDefault(false);
    button->setCheckable(checkable);
    if (checkable)
        button->setStyleSheet(QString::fromLatin1(checkedButtonStyle));
    return button;
}

bool leaveEyedropper(QPushButton *button, bool &on)
{
    if (!on)
        return false;
    on = false;
    // The blocker lasts until the function returns, so a slot on toggled does not run for this
    // uncheck; the return value tells the caller instead.
    const QSignalBlocker blocker(button);
    button->setChecked(false);
    return true;
}

} // namespace PanelWidgets
