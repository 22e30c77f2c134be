// The driver of Canon cameras reached through Canon's camera SDK. The SDK is bound
// once for the program's run (where a build of it exists for the platform) and
// reports pictures and changed settings through three handlers that the driver
// registers while a camera is open. Every failed SDK call is reported as
// "Error: <text of its code>".
#pragma once

#include "camera/bccameracontrol.h"
#include "camera/bccameralist.h"
#include "camera/bcedsapi.h"

#include <QMap>

class BcCanonCameraProperty;

class BcCameraControlCanon : public BcCameraControl
{
    Q_OBJECT

public:
    // The SDK's property ids, commands and events the driver uses.
    enum : quint32 {
        PropBatteryLevel = 0x8,
        PropSaveTo = 0xB,
        PropBodySerial = 0x15,
        PropImageQuality = 0x100,
        PropWhiteBalance = 0x106,
        PropAeMode = 0x400,
        PropIsoSpeed = 0x402,
        PropAv = 0x405,
        PropTv = 0x406,
        PropEvfOutputDevice = 0x500,
        CommandTakePicture = 0x0,
        CommandExtendShutDownTimer = 0x1,
        CommandEvfAutoFocus = 0x102,
        CommandDriveLensEvf = 0x103,
        EventPropertyAll = 0x100,
        EventPropertyChanged = 0x101,
        EventPropertyDescChanged = 0x102,
        EventObjectAll = 0x200,
        EventDirItemCreated = 0x204,
        EventDirItemRequestTransfer = 0x208,
        EventDirItemRequestTransferDirect = 0x209,
        EventStateAll = 0x300,
        // Values of the save-to target and the live-view output device.
        SaveToCamera = 1,
        SaveToHost = 2,
        EvfOutputToComputer = 2,
        // The answer of a session that the camera had already opened.
        ErrorSessionAlreadyOpen = 2,
        ErrorDeviceNotFound = 0x80,
    };

    // Only the scan creates these objects.
    explicit BcCameraControlCanon(EdsRef camera, QObject *parent = nullptr);
    ~BcCameraControlCanon() override;

    // The SDK the drivers call; null where none is bound, as on Linux, where no build of
    // it exists.
    static const EdsApi *sdk();
    // Binds the SDK and initialises it; null unbinds. The camera list does this once,
    // with the platform's SDK.
    static void useSdk(const EdsApi *api);
    // The platform's SDK bound and initialised; the camera list's start.
    static void initializeSdk();
    // Ends the SDK's work at the program's exit.
    static void releaseSdk();
    // The text of an SDK error code, "Unknown Error 0x…" for a code not known.
    static QString errorText(EdsError code);

    EdsRef cameraRef() const { return m_camera; }
    // Reports a failure as "Error: …"; true when the call succeeded.
    bool check(EdsError error);

    int capture() override;
    QByteArray downloadObjectData(ObjectHandle item) override;
    QString objectFileName(ObjectHandle item) override;
    QString vendorName() override;
    int open() override;
    int close() override;
    bool isLiveViewActive() override;
    bool liveViewAvailable() override;
    void startLiveView() override;
    void stopLiveView() override;
    bool fetchLiveViewFrame() override;
    void readDeviceInfo() override;
    void autoFocus() override;
    void keepAlive() override;
    void focusStep(bool far, int steps) override;
    bool setShootToRam(bool toRam) override;
    BcCameraProperty *battery() override;
    BcCameraProperty *fNumber() override;
    BcCameraProperty *shutter() override;
    BcCameraProperty *iso() override;
    BcCameraProperty *programMode() override;
    BcCameraProperty *whiteBalance() override;
    BcCameraProperty *imageFormat() override;

    // The settings of the open camera by SDK property id; empty while closed.
    QMap<quint32, BcCanonCameraProperty *> settings;
    // Ticks of the poll timer until the next keep-alive.
    int keepAliveCountdown = 1;

    // The handlers the SDK calls; the context is the camera they were registered for.
    static EdsError handleObjectEvent(quint32 event, EdsRef item, void *context);
    static EdsError handlePropertyEvent(quint32 event, quint32 propertyId, quint32 parameter, void *context);
    static EdsError handleStateEvent(quint32 event, quint32 parameter, void *context);

public slots:
    void pollEvents() override;

private:
    bool readEvfOutputDevice(quint32 *value);
    void deleteSettings();
    void unregisterHandlers();

    EdsRef m_camera;
    bool m_handlersRegistered = false;
};

// Brings the camera list up to date with the cameras the SDK reports. Without an SDK
// it does nothing.
void scanCanonCameras(BcCameraList &list);

// The scan and the ownership test to register with the camera list.
BcCameraList::Driver canonCameraDriver();
