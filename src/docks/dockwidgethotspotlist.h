// The hotspot list dock: the project's hotspots in a table. An empty frame until its
// table is built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

class DockWidgetHotspotList : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetHotspotList(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);

public slots:
    void updateHotspotsTable();
    void activeHotspotChanged();
    void projectInputModified();
    void slotVisibilityChanged(bool visible);
};
