#include "capture/dockwidgetcameracontrol.h"

#include "camera/bccameracontrol.h"

DockWidgetCameraControl::DockWidgetCameraControl(QSharedPointer<BcObjectProjectController> controller,
                                                 BcCameraControl *cam, QWidget *parent)
    : BcObjectDockWidget(controller, QStringLiteral("%1 - %2").arg(cam ? cam->name() : QString(), tr("Camera Control")),
                         QStringLiteral(":/images/Toolbar_Camera.png"), parent)
    , m_camera(cam)
{
    setObjectName(QStringLiteral("dockWidgetCameraControl"));
}
