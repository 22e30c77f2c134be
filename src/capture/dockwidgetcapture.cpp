#include "capture/dockwidgetcapture.h"

DockWidgetCapture::DockWidgetCapture(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Capture"), QStringLiteral(":/images/Toolbar_Capture.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetCapture"));
}

void DockWidgetCapture::projectChanged() {}
