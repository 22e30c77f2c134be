/*
 * Keeps the USB cameras in a camera list in step with the devices a source reports. A scan works
 * by mark and sweep over the present flag: it clears the flag on USB cameras, sets it again for
 * each reported device, adds drivers for unknown devices, and finally removes the cameras still
 * unmarked. Cameras of other kinds in the same list are passed over by the casts.
 */
#include "camera/bcusbcamerasource.h"

#include "camera/bcptppipe.h"
#include "camera/bcusbptpcameracontrol.h"

namespace {

QString usbCameraName(const BcUsbCameraInfo &info)
{
    if (!info.product.isEmpty())
        return info.product;
    // Devices the program may not open keep their strings to themselves.
    return QStringLiteral("USB %1").arg(info.deviceId);
}

} // namespace

unsigned int scanUsbCameras(BcCameraList &list, const std::shared_ptr<BcUsbCameraSource> &source)
{
    for (BcCameraControl *camera : std::as_const(list.allCameras)) {
        if (auto *usb = qobject_cast<BcUsbPtpCameraControl *>(camera))
            usb->present = false;
    }
    QList<BcUsbCameraInfo> found;
    if (!source || !source->listCameras(&found)) {
        // Nothing is known, so nothing is taken to have gone.
        qCDebug(lcCamera) << "USB devices cannot be listed";
        return 0;
    }
    qCDebug(lcCamera) << found.size() << "USB still image device(s) found";

    for (const BcUsbCameraInfo &info : std::as_const(found)) {
        qCDebug(lcCamera) << info.deviceId;
        bool known = false;
        for (BcCameraControl *camera : std::as_const(list.allCameras)) {
            auto *usb = qobject_cast<BcUsbPtpCameraControl *>(camera);
            if (usb && usb->deviceId() == info.deviceId) {
                usb->present = true;
                known = true;
            }
        }
        if (known)
            continue;
        const QString deviceId = info.deviceId;
        // The opener is kept by the camera and runs after the scan's local data has gone, so it
        // captures its own copy of the id and a share in the source, which keeps the source alive.
        auto *camera = new BcUsbPtpCameraControl(deviceId, [source, deviceId](QString *error) {
            return source->openCamera(deviceId, error);
        });
        // Without this mark the sweep below could remove the camera just added.
        camera->present = true;
        camera->setIdentity(usbCameraName(info), info.manufacturer, info.serial);
        camera->readDeviceInfo();
        list.addCamera(camera);
    }

    // Removal announces itself to the views; walk a copy.
    const QList<BcCameraControl *> all = list.allCameras;
    for (BcCameraControl *camera : all) {
        auto *usb = qobject_cast<BcUsbPtpCameraControl *>(camera);
        if (usb && !usb->present)
            list.removeCamera(usb);
    }
    // Counts every reported device, including those already listed: two known and one new give 3.
    return unsigned(found.size());
}

BcCameraList::Driver usbCameraDriver(std::shared_ptr<BcUsbCameraSource> source)
{
    // The driver holds its own share of the source; a null source makes the scan end early without
    // removing anything.
    return {[source](BcCameraList &list) { scanUsbCameras(list, source); },
            [](const BcCameraControl *camera) { return qobject_cast<const BcUsbPtpCameraControl *>(camera) != nullptr; }};
}
