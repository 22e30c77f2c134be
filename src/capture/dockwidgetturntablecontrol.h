// The floating frame in which the loaded turntable script builds its panels. Empty
// until the script host is built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

class BcTurntableControl;

class DockWidgetTurntableControl : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetTurntableControl(QSharedPointer<BcObjectProjectController> controller, BcTurntableControl *table,
                               QWidget *parent);

    BcTurntableControl *turntable() const { return m_turntable; }

private:
    BcTurntableControl *m_turntable = nullptr;
};
