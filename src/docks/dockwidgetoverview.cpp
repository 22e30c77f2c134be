#include "docks/dockwidgetoverview.h"

DockWidgetOverview::DockWidgetOverview(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Overview"), QStringLiteral(":/images/Toolbar_Overview.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetOverview"));
}

void DockWidgetOverview::updateValues() {}
void DockWidgetOverview::slotVisibilityChanged(bool) {}
