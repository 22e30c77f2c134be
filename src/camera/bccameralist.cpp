#include "camera/bccameralist.h"

#include "camera/bccameracontrol.h"
#include "camera/bccameracontrolcanon.h"
#include "camera/bclibusbcamerasource.h"
#include "camera/bcptpcameracontrol.h"
#include "common/bcappsettings.h"

namespace bccameralist {
// Made by the static initialisation, so it exists before the program's entry.
BcCameraList globalList{BcCameraList::PlatformDrivers{}};
} // namespace bccameralist

BcCameraList::BcCameraList(PlatformDrivers)
    : m_ownsCanonSdk(true)
{
    // USB is reached only when a scan runs, never during static initialisation.
    setDriver(Scan::PortableDevices, usbCameraDriver(std::make_shared<BcLibUsbCameraSource>()));
    BcCameraControlCanon::initializeSdk();
    setDriver(Scan::Canon, canonCameraDriver());
}

// The camera objects are left to the end of the process: at static destruction no
// event loop or thread data remains for their timers to be stopped through.
BcCameraList::~BcCameraList()
{
    if (m_ownsCanonSdk)
        BcCameraControlCanon::releaseSdk();
}

BcCameraList *BcCameraList::instance()
{
    return &bccameralist::globalList;
}

void BcCameraList::setDriver(Scan scan, Driver driver)
{
    m_drivers[static_cast<int>(scan)] = std::move(driver);
}

void BcCameraList::addCamera(BcCameraControl *camera)
{
    allCameras.append(camera);
    cameras.append(camera);
    emit listUpdated();
}

void BcCameraList::removeCamera(BcCameraControl *camera)
{
    allCameras.removeOne(camera);
    cameras.removeOne(camera);
    emit listUpdated();
    camera->close();
    camera->deleteLater();
}

void BcCameraList::unlistCamera(BcCameraControl *camera)
{
    cameras.removeOne(camera);
    emit listUpdated();
}

void BcCameraList::listCamera(BcCameraControl *camera)
{
    if (cameras.contains(camera))
        return;
    cameras.append(camera);
    emit listUpdated();
}

void BcCameraList::emitListUpdated()
{
    emit listUpdated();
}

void BcCameraList::runScan(Scan scan)
{
    const Driver &driver = m_drivers[static_cast<int>(scan)];
    if (driver.scan)
        driver.scan(*this);
}

bool BcCameraList::isOwnedBy(Scan scan, const BcCameraControl *camera) const
{
    const Driver &driver = m_drivers[static_cast<int>(scan)];
    return driver.owns && driver.owns(camera);
}

void BcCameraList::refresh()
{
    runScan(Scan::PortableDevices);
    runScan(Scan::Canon);
    // The debug log setting shows every way a camera is reached, twins included.
    if (!BcAppSettings::captureShowDebugLog.value())
        hideCanonTwins();
    runScan(Scan::Multimedia);
    runScan(Scan::Sony);
    hideDrives();
}

void BcCameraList::hideCanonTwins()
{
    // A Canon camera is also reachable as a plain PTP device under the same name; the
    // SDK's driver does more with it, so only that one is listed. Views rebuild on every
    // unlisting, so the loops walk copies.
    const QList<BcCameraControl *> listed = cameras;
    for (BcCameraControl *canon : listed) {
        if (!isOwnedBy(Scan::Canon, canon))
            continue;
        const QList<BcCameraControl *> current = cameras;
        for (BcCameraControl *other : current) {
            if (other != canon && qobject_cast<BcPtpCameraControl *>(other) && other->name() == canon->name())
                unlistCamera(other);
        }
    }
}

void BcCameraList::hideDrives()
{
    // Memory cards in a reader show up as portable devices named after their drive root.
    const QList<BcCameraControl *> listed = cameras;
    for (BcCameraControl *camera : listed) {
        if (!qobject_cast<BcPtpCameraControl *>(camera))
            continue;
        const QString name = camera->name();
        if (name.size() == 3 && name.endsWith(QLatin1String(":\\")))
            unlistCamera(camera);
    }
}
