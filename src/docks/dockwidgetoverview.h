// The overview dock: the project's grid, sizes and outputs at a glance. An empty frame
// until its panel is built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

class DockWidgetOverview : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetOverview(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);

public slots:
    void updateValues();
    void slotVisibilityChanged(bool visible);
};
