// The USB still image devices the system reports, behind one small interface: libusb
// on a real machine, a fake in the tests. The scan keeps the camera list in step with
// what the source reports.
#pragma once

#include "camera/bccameralist.h"

#include <QList>
#include <QString>

#include <memory>

class BcPtpPipe;

// What the device tells about itself before any session: its USB strings.
struct BcUsbCameraInfo
{
    // Names the device while it stays plugged in; the scan matches on it exactly.
    QString deviceId;
    QString manufacturer;
    QString product;
    QString serial;
};

class BcUsbCameraSource
{
public:
    virtual ~BcUsbCameraSource() = default;
    // The still image devices attached now; false when USB cannot be reached at all,
    // which tells the scan that it knows nothing (not that every camera has gone).
    virtual bool listCameras(QList<BcUsbCameraInfo> *cameras) = 0;
    // The pipes of one device's still image interface; null, with the reason in error,
    // when the device is gone, held by another program or not ours to open.
    virtual std::unique_ptr<BcPtpPipe> openCamera(const QString &deviceId, QString *error) = 0;
};

// Brings the camera list up to date with the source: every device reported for the
// first time becomes a listed camera named by its USB strings, every camera whose device
// is no longer reported is removed. Answers the number of devices reported.
unsigned int scanUsbCameras(BcCameraList &list, const std::shared_ptr<BcUsbCameraSource> &source);

// The scan and the ownership test to register with the camera list.
BcCameraList::Driver usbCameraDriver(std::shared_ptr<BcUsbCameraSource> source);
