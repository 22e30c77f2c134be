// The floating control panel of one connected camera. An empty frame until its
// property widgets are built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

class BcCameraControl;

class DockWidgetCameraControl : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetCameraControl(QSharedPointer<BcObjectProjectController> controller, BcCameraControl *cam,
                            QWidget *parent);

    BcCameraControl *camera() const { return m_camera; }

private:
    BcCameraControl *m_camera = nullptr;
};
