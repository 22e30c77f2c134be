// The USB camera scan against a fake device source: cameras appear under their USB
// strings, stay the same objects while plugged in, and go when unplugged, even while
// the capture side holds one in a session; a camera held by another program is
// reported busy. The real libusb source is only asked on a machine without cameras.

#include "testsupport/testsupport.h"
#include "simulatedptpcamera.h"

#include "camera/bccameralist.h"
#include "camera/bclibusbcamerasource.h"
#include "camera/bcptppipe.h"
#include "camera/bcusbcamerasource.h"
#include "camera/bcusbptpcameracontrol.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Stands in for the USB bus. A test changes the public fields between scans to plug, unplug or
// block cameras. Listing and opening use separate fields, so a camera can be listed and still
// refuse to open.
class FakeUsbCameraSource : public BcUsbCameraSource
{
public:
    // False means the bus could not be asked, and the caller's list is left alone. That is
    // different from true with an empty list, which says that no camera is plugged in.
    bool listCameras(QList<BcUsbCameraInfo> *cameras) override
    {
        if (!reachable)
            return false;
        *cameras = attached;
        return true;
    }

    std::unique_ptr<BcPtpPipe> openCamera(const QString &deviceId, QString *error) override
    {
        // Checked before the server lookup, so a busy camera refuses even if a simulated one is
        // ready behind it. This is the only refusal here that sets an error text.
        if (busy.contains(deviceId)) {
            *error = QStringLiteral("The camera is busy: another program is using it.");
            return nullptr;
        }
        const QString server = servers.value(deviceId);
        // A device with no entry in servers can be listed but not opened, which is enough for the
        // tests that only scan.
        if (server.isEmpty())
            return nullptr;
        auto pipe = std::make_unique<BcLocalPtpPipe>(server);
        if (!pipe->connectToCamera(5000))
            return nullptr;
        return pipe;
    }

    bool reachable = true;
    QList<BcUsbCameraInfo> attached;
    // Maps a device id to the server name of the simulated camera that answers for it.
    QMap<QString, QString> servers;
    QStringList busy;
};

// The serial is made from the id, so each device has its own: "usb:001:007" gives "S-usb:001:007".
BcUsbCameraInfo usbDevice(const QString &id, const QString &product)
{
    return {id, QStringLiteral("Nikon Corporation"), product, QStringLiteral("S-") + id};
}

// Keeps the list's order, so the last entry is the camera added most recently. Cameras of other
// kinds are skipped, as the cast gives null for them.
QList<BcUsbPtpCameraControl *> usbCameras(const BcCameraList &list)
{
    QList<BcUsbPtpCameraControl *> found;
    for (BcCameraControl *camera : list.allCameras) {
        if (auto *usb = qobject_cast<BcUsbPtpCameraControl *>(camera))
            found.append(usb);
    }
    return found;
}

} // namespace

class TestUsbScan : public QObject
{
    Q_OBJECT

private slots:
    void knownCamerasStayNewOnesAreAddedGoneOnesGo();
    void unreachableUsbRemovesNothing();
    void vanishedCameraGoesWhileHeld();
    void busyCameraIsReported();
    void realUsbWithoutCameras();
};

void TestUsbScan::knownCamerasStayNewOnesAreAddedGoneOnesGo()
{
    // The source is shared with the driver, so a change made here is seen by the next refresh().
    auto source = std::make_shared<FakeUsbCameraSource>();
    BcCameraList list;
    list.setDriver(BcCameraList::Scan::PortableDevices, usbCameraDriver(source));
    source->attached = {usbDevice(QStringLiteral("usb:001:004"), QStringLiteral("D750"))};
    list.refresh();
    QCOMPARE(list.cameras.size(), 1);
    // A QPointer turns null when its object is deleted, which lets the test see the deletion
    // without touching a dead camera.
    QPointer<BcCameraControl> first = list.cameras.first();

    source->attached.append(usbDevice(QStringLiteral("usb:001:007"), QStringLiteral("Z 6")));
    QSignalSpy updated(&list, &BcCameraList::listUpdated);
    list.refresh();
    // One signal for one new camera: the one already known causes none.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(list.cameras.size(), 2);
    // The same pointer as before, so the known camera was kept and not built anew; a holder's
    // pointer stays valid across scans.
    QCOMPARE(list.cameras.first(), first.data());
    BcUsbPtpCameraControl *added = usbCameras(list).last();
    QCOMPARE(added->deviceId(), QStringLiteral("usb:001:007"));
    QCOMPARE(added->name(), QStringLiteral("Z 6"));
    QCOMPARE(added->manufacturer(), QStringLiteral("Nikon Corporation"));
    QCOMPARE(added->uniqueId(), QStringLiteral("S-usb:001:007"));

    // The same id in another case is another device.
    source->attached = {usbDevice(QStringLiteral("USB:001:007"), QStringLiteral("Z 6"))};
    updated.clear();
    list.refresh();
    // Two cameras go, usb:001:004 and usb:001:007, and USB:001:007 comes: three changes, three
    // signals.
    QCOMPARE(updated.count(), 3);
    QCOMPARE(list.cameras.size(), 1);
    QCOMPARE(usbCameras(list).first()->deviceId(), QStringLiteral("USB:001:007"));
    // The removed camera is deleted later from the event loop, so the test has to wait for it.
    QTRY_VERIFY(first.isNull());

    source->attached.clear();
    list.refresh();
    QVERIFY(list.allCameras.isEmpty());
    QVERIFY(list.cameras.isEmpty());
}

// A scan that cannot ask the bus knows nothing about what is plugged in, so it must not treat the
// known cameras as unplugged.
void TestUsbScan::unreachableUsbRemovesNothing()
{
    auto source = std::make_shared<FakeUsbCameraSource>();
    BcCameraList list;
    list.setDriver(BcCameraList::Scan::PortableDevices, usbCameraDriver(source));
    source->attached = {usbDevice(QStringLiteral("usb:002:003"), QStringLiteral("D850"))};
    QCOMPARE(scanUsbCameras(list, source), 1u);
    source->reachable = false;
    QSignalSpy updated(&list, &BcCameraList::listUpdated);
    QCOMPARE(scanUsbCameras(list, source), 0u);
    // No signal either: nothing changed, so listeners have nothing to update.
    QCOMPARE(updated.count(), 0);
    QCOMPARE(list.cameras.size(), 1);
    // A missing source is the same as an unreachable one.
    QCOMPARE(scanUsbCameras(list, nullptr), 0u);
    QCOMPARE(list.cameras.size(), 1);
    list.removeCamera(list.cameras.first());
}

// Covers a camera that is unplugged while someone still uses it. It leaves the lists at once, but
// the object lives on until the event loop runs, so the holder's pointer does not dangle in the
// middle of a call.
void TestUsbScan::vanishedCameraGoesWhileHeld()
{
    SimulatedPtpCamera simulated;
    QVERIFY(simulated.waitUntilListening());
    auto source = std::make_shared<FakeUsbCameraSource>();
    source->attached = {usbDevice(QStringLiteral("usb:001:009"), QStringLiteral("D750"))};
    source->servers.insert(QStringLiteral("usb:001:009"), simulated.serverName());
    BcCameraList list;
    list.setDriver(BcCameraList::Scan::PortableDevices, usbCameraDriver(source));
    list.refresh();
    QCOMPARE(list.cameras.size(), 1);

    // The capture side holds the camera in a session, with a picture on its way.
    QPointer<BcCameraControl> held = list.cameras.first();
    held->open();
    held->dumpDeviceInfo();
    QCOMPARE(held->capture(), 0);

    source->attached.clear();
    list.refresh();
    QVERIFY(list.cameras.isEmpty());
    QVERIFY(list.allCameras.isEmpty());
    // Until control returns to the event loop the holder still has a live, closed camera.
    QVERIFY(held);
    // The result 2 shows that the session is closed: the call is refused, where the same call
    // before the unplugging gave 0.
    QCOMPARE(held->capture(), 2);
    QTRY_VERIFY(held.isNull());
}

void TestUsbScan::busyCameraIsReported()
{
    auto source = std::make_shared<FakeUsbCameraSource>();
    source->attached = {usbDevice(QStringLiteral("usb:003:002"), QStringLiteral("D750"))};
    source->busy = {QStringLiteral("usb:003:002")};
    BcCameraList list;
    scanUsbCameras(list, source);
    // A busy camera is listed all the same, because the scan does not open it; the refusal shows
    // only in open().
    QCOMPARE(list.cameras.size(), 1);
    BcCameraControl *camera = list.cameras.first();
    QSignalSpy errors(camera, &BcCameraControl::errorLog);
    camera->open();
    QCOMPARE(errors.count(), 1);
    // The source's own text reaches the user unchanged, and only once.
    QCOMPARE(errors.first().first().toString(), QStringLiteral("The camera is busy: another program is using it."));
    QCOMPARE(camera->capture(), 2);
    list.removeCamera(camera);
}

void TestUsbScan::realUsbWithoutCameras()
{
    auto source = std::make_shared<BcLibUsbCameraSource>();
    QList<BcUsbCameraInfo> attached;
    const bool reachable = source->listCameras(&attached);
    // A real camera would make the expected counts wrong, so the test steps aside before it scans.
    if (!attached.isEmpty())
        QSKIP("a USB camera is attached to this machine");
    BcCameraList list;
    QCOMPARE(scanUsbCameras(list, source), 0u);
    QVERIFY(list.allCameras.isEmpty());
    QString error;
    // No such device is attached, so opening must fail and, unlike some refusals of the fake
    // source, say why.
    QVERIFY(!source->openCamera(QStringLiteral("usb:999:999"), &error));
    QVERIFY(!error.isEmpty());
    // Whether libusb could be asked depends on the machine, so it is not checked; the scan has to
    // find 0 cameras either way.
    Q_UNUSED(reachable)
}

TURNSCOPE_TEST(TestUsbScan);
#include "tst_usbscan.moc"
