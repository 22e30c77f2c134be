// USB still image devices through libusb-1.0: the devices with a Still Image interface
// (class 6, subclass 1, protocol 1), and a PTP pipe over that interface's bulk
// endpoints. Only that interface is claimed; a device whose interface another program
// or a kernel driver holds is reported busy and left as it is.
#pragma once

#include "camera/bcusbcamerasource.h"

#include <memory>

struct libusb_context;

class BcLibUsbCameraSource : public BcUsbCameraSource
{
public:
    BcLibUsbCameraSource();
    ~BcLibUsbCameraSource() override;

    bool listCameras(QList<BcUsbCameraInfo> *cameras) override;
    std::unique_ptr<BcPtpPipe> openCamera(const QString &deviceId, QString *error) override;

private:
    // libusb, started on first use; null when it cannot start (no USB on this machine).
    std::shared_ptr<libusb_context> context();

    std::shared_ptr<libusb_context> m_context;
    bool m_started = false;
};
