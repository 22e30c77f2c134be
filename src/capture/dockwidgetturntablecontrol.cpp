#include "capture/dockwidgetturntablecontrol.h"

DockWidgetTurntableControl::DockWidgetTurntableControl(QSharedPointer<BcObjectProjectController> controller,
                                                       BcTurntableControl *table, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Turntable Control"), QStringLiteral(":/images/Toolbar_Turntable.png"), parent)
    , m_turntable(table)
{
    setObjectName(QStringLiteral("dockWidgetTurntableControl"));
}
