/*
 * Hands the title and icon to the dock base and the controller to the link base, nothing more.
 */
#include "docks/base/bcobjectdockwidget.h"

BcObjectDockWidget::BcObjectDockWidget(const BcObjectProjectControllerSPtr &controller, const QString &title,
                                       const QString &iconPath, QWidget *parent)
    : BcDockWidget(title, iconPath, parent)
    , BcObjectLink(controller)
{
}

BcObjectDockWidget::~BcObjectDockWidget() = default;
