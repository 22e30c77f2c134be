// The floating control panel of one connected camera. An empty frame until its
// property widgets are built.
#pragma once

#include "camera/bccameracontrol.h"
#include "docks/base/bcobjectdockwidget.h"

#include <QPointer>

class DockWidgetCameraControl : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetCameraControl(QSharedPointer<BcObjectProjectController> controller, BcCameraControl *cam,
                            QWidget *parent);

    BcCameraControl *camera() const { return m_camera; }

private:
    // The camera list deletes a camera whose device has gone; the panel then holds null.
    QPointer<BcCameraControl> m_camera;
};
