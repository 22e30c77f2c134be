#include "docks/dockwidgethotspotlist.h"

DockWidgetHotspotList::DockWidgetHotspotList(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Hotspot List"), QStringLiteral(":/images/Toolbar_Listview.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetHotspotList"));
}

void DockWidgetHotspotList::updateHotspotsTable() {}
void DockWidgetHotspotList::activeHotspotChanged() {}
void DockWidgetHotspotList::projectInputModified() {}
void DockWidgetHotspotList::slotVisibilityChanged(bool) {}
