// The floating control panel of one connected camera: its settings (exposure program,
// aperture, shutter, ISO, white balance, image format, compression), which the user can
// change there, and its status (battery, focal length, exposure indicator).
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
    QWidget *m_battery = nullptr;
    QWidget *m_focalLength = nullptr;
    QWidget *m_exposureIndicator = nullptr;
    QWidget *m_fNumber = nullptr;
    QWidget *m_shutter = nullptr;
    QWidget *m_iso = nullptr;
    QWidget *m_programMode = nullptr;
    QWidget *m_whiteBalance = nullptr;
    QWidget *m_imageFormat = nullptr;
    QWidget *m_compression = nullptr;
};
