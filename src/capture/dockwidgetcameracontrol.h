// The floating control panel of one connected camera: its settings (exposure program,
// aperture, shutter, ISO, white balance, image format, compression), which the user can
// change there, and its status (battery, focal length, exposure indicator).
#pragma once

#include "camera/bccameracontrol.h"
#include "docks/base/bcobjectdockwidget.h"

#include <QPointer>

class BcCameraPropertyWidget;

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
    BcCameraPropertyWidget *m_battery = nullptr;
    BcCameraPropertyWidget *m_focalLength = nullptr;
    BcCameraPropertyWidget *m_exposureIndicator = nullptr;
    BcCameraPropertyWidget *m_fNumber = nullptr;
    BcCameraPropertyWidget *m_shutter = nullptr;
    BcCameraPropertyWidget *m_iso = nullptr;
    BcCameraPropertyWidget *m_programMode = nullptr;
    BcCameraPropertyWidget *m_whiteBalance = nullptr;
    BcCameraPropertyWidget *m_imageFormat = nullptr;
    BcCameraPropertyWidget *m_compression = nullptr;
};
