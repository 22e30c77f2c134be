#include "docks/dockwidgetlighttable.h"

DockWidgetLightTable::DockWidgetLightTable(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Light Table"), QStringLiteral(":/images/Toolbar_LightTable.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetLighttable"));
}

void DockWidgetLightTable::projectChanged() {}
void DockWidgetLightTable::activeObjectElementChanged() {}
void DockWidgetLightTable::updateLightTable() {}
void DockWidgetLightTable::slotVisibilityChanged(bool) {}
void DockWidgetLightTable::slotSelectAll() {}
void DockWidgetLightTable::slotDeselect() {}
