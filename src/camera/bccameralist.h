// The application-wide list of the cameras the program can drive, created before the
// program's entry and destroyed at exit. Every driver contributes a scan; refresh runs
// them in a fixed order, hides the duplicates that appear when one camera is reachable
// in two ways, and tells the views when the listed cameras changed.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class BcCameraControl;

class BcCameraList : public QObject
{
    Q_OBJECT

public:
    // The drivers' scans, in the order refresh runs them.
    enum class Scan { PortableDevices, Canon, Multimedia, Sony };

    // A driver's contribution: its scan, and which camera objects are its own.
    struct Driver
    {
        std::function<void(BcCameraList &)> scan;
        std::function<bool(const BcCameraControl *)> owns;
    };

    // A list without drivers; whoever makes it registers theirs.
    BcCameraList() = default;
    // The program's list: the drivers of this platform, and the Canon SDK set up once
    // for the run and released at its end.
    struct PlatformDrivers
    {
    };
    explicit BcCameraList(PlatformDrivers);
    ~BcCameraList() override;

    static BcCameraList *instance();

    // Registers (or, with an empty driver, withdraws) the driver behind one scan.
    void setDriver(Scan scan, Driver driver);

    void addCamera(BcCameraControl *camera);
    // Takes the camera off both lists, ends its session and deletes it once control
    // returns to the event loop, so views and sequences holding it see it go through
    // their guarded pointers instead of touching a freed object.
    void removeCamera(BcCameraControl *camera);
    // Takes the camera off the listed cameras only; it stays known to its scan.
    void unlistCamera(BcCameraControl *camera);
    // Lists a known camera again after unlistCamera; a listed one stays listed once.
    void listCamera(BcCameraControl *camera);

    // Every camera object the scans created and have not removed.
    QList<BcCameraControl *> allCameras;
    // The listed cameras, in the order added: what the pickers show.
    QList<BcCameraControl *> cameras;

public slots:
    void refresh();
    void emitListUpdated();

signals:
    void listUpdated();

private:
    void runScan(Scan scan);
    bool isOwnedBy(Scan scan, const BcCameraControl *camera) const;
    void hideCanonTwins();
    void hideDrives();

    Driver m_drivers[4];
    bool m_ownsCanonSdk = false;
};
