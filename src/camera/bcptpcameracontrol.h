// The driver of cameras that speak the Picture Transfer Protocol, with the Canon and
// Nikon vendor extensions. Every camera operation is one or more PTP transactions; how
// a transaction reaches the camera is the transport's business, one virtual operation
// that a transport subclass implements. Without one, every transaction answers 0.
#pragma once

#include "camera/bccameracontrol.h"

#include <QMap>
#include <QSet>

class BcPtpCameraProperty;
class BcPtpCommand;

class BcPtpCameraControl : public BcCameraControl
{
    Q_OBJECT

public:
    enum Vendor { VendorGeneric = 0, VendorCanon = 1, VendorNikon = 2 };

    // The codes the driver sends or reads.
    enum Code : quint16 {
        OpGetDeviceInfo = 0x1001,
        OpOpenSession = 0x1002,
        OpCloseSession = 0x1003,
        OpGetObjectHandles = 0x1007,
        OpGetObjectInfo = 0x1008,
        OpGetObject = 0x1009,
        OpInitiateCapture = 0x100E,
        OpGetDevicePropDesc = 0x1014,
        OpGetDevicePropValue = 0x1015,
        OpSetDevicePropValue = 0x1016,
        OpNikonInitiateCaptureRecInSdram = 0x90C0,
        OpNikonAfDrive = 0x90C1,
        OpNikonGetEvent = 0x90C7,
        OpNikonDeviceReady = 0x90C8,
        OpNikonAfAndCaptureRecInSdram = 0x90CB,
        OpCanonRemoteRelease = 0x910F,
        OpCanonSetDevicePropValueEx = 0x9110,
        OpCanonResetUILock = 0x911C,
        OpCanonRequestDevPropValue = 0x9127,
        OpCanonDoAf = 0x9154,
        OpNikonStartLiveView = 0x9201,
        OpNikonEndLiveView = 0x9202,
        OpNikonGetLiveViewImage = 0x9203,
        OpNikonMfDrive = 0x9204,
        RespOk = 0x2001,
        RespDeviceBusy = 0x2019,
        FormatAssociation = 0x3001,
        FormatLastAncillary = 0x37FF,
        EventObjectAdded = 0x4002,
        EventDevicePropChanged = 0x4006,
        EventNikonObjectAddedInSdram = 0xC101,
        PropBatteryLevel = 0x5001,
        PropImageSize = 0x5003,
        PropCompression = 0x5004,
        PropWhiteBalance = 0x5005,
        PropFNumber = 0x5007,
        PropFocalLength = 0x5008,
        PropExposureTime = 0x500D,
        PropExposureProgramMode = 0x500E,
        PropExposureIndex = 0x500F,
        PropNikonAfAtLiveView = 0xD08D,
        PropNikonOrientationSensorMode = 0xD092,
        PropNikonExposureStatus = 0xD10A,
        PropNikonRecordingMedia = 0xD10B,
        PropNikonOrientation = 0xD10E,
        PropNikonLiveViewMode = 0xD1A0,
        PropNikonLiveViewStatus = 0xD1A2,
        PropNikonLiveViewProhibition = 0xD1A4,
        PropCanonEvfOutputDevice = 0xD1B0,
        PropNikonExposureIndicateStatus = 0xD1B1,
    };

    explicit BcPtpCameraControl(QObject *parent = nullptr);
    ~BcPtpCameraControl() override;

    int capture() override;
    QByteArray downloadObjectData(ObjectHandle handle) override;
    QString objectFileName(ObjectHandle handle) override;
    QString vendorName() override;
    int open() override;
    int close() override;
    bool isLiveViewActive() override;
    bool liveViewAvailable() override;
    void startLiveView() override;
    void stopLiveView() override;
    bool fetchLiveViewFrame() override;
    void readDeviceInfo() override;
    void dumpDeviceInfo() override;
    void autoFocus() override;
    void focusStep(bool far, int steps) override;
    bool isBusy() override;
    bool shootToRam() const override;
    bool setShootToRam(bool toRam) override;
    BcCameraProperty *battery() override;
    BcCameraProperty *fNumber() override;
    BcCameraProperty *shutter() override;
    BcCameraProperty *iso() override;
    BcCameraProperty *programMode() override;
    BcCameraProperty *whiteBalance() override;
    BcCameraProperty *orientation() override;
    BcCameraProperty *focalLength() override;
    BcCameraProperty *exposureIndicator() override;
    BcCameraProperty *imageFormat() override;
    BcCameraProperty *compression() override;
    void pollEvents() override;

    // Runs one command to completion: its transaction, then its result handling.
    virtual void executeCommand(BcPtpCommand *command);
    // One whole transaction. With dataOut the data phase goes to the camera; otherwise,
    // with expectedLength above 0, it comes from the camera into dataIn. Answers the
    // response code, or 0 when no camera answered.
    virtual quint16 transaction(quint16 opcode, QList<quint32> params, QByteArray dataOut,
                                QList<quint32> *responseParams, QByteArray *dataIn, int expectedLength);
    // The next event the camera sent on its own (a USB camera's interrupt pipe), if one
    // has come; false when none is waiting. Without a transport there are none.
    virtual bool nextEvent(quint16 *code, QList<quint32> *params);

    // Reads the DeviceInfo dataset; with properties, also builds the property objects.
    void readDeviceInfoData(bool withProperties);

    // Readable names of PTP codes for the camera logs.
    static QString operationName(quint16 code);
    static QString eventName(quint16 code);
    static QString objectFormatName(quint16 code);
    static QString propertyName(quint16 code);
    static QString responseName(quint16 code);
    // The reasons a Nikon camera gives for refusing live view, from its prohibition word.
    static QString liveViewStatusText(quint32 flags);

    // Small transactions the operations are made of.
    int objectSize(ObjectHandle handle);
    // The object's format code; 0 when its information cannot be read.
    quint16 objectFormat(ObjectHandle handle);
    // Every object on every storage of the camera; false when the camera cannot list them.
    bool listObjectHandles(QSet<ObjectHandle> *handles);
    // False for the formats that are no picture: folders, scripts, texts, sound, video.
    // Unknown and vendor formats count as pictures (many raw files come as either).
    static bool isPictureFormat(quint16 format);
    quint16 setDevicePropValueU8(quint16 code, quint8 value);
    quint16 setDevicePropValueEx(quint16 code, quint32 value);
    bool canReadDeviceProp(quint16 code);
    quint32 getDevicePropValueU32(quint16 code);
    qint64 requestDevPropValue(quint16 code);

    BcPtpCameraProperty *property(quint16 code) const { return properties.value(code); }

    int vendor = VendorGeneric;
    bool liveViewActive = false;
    bool allReadOnly = false;
    QList<quint16> operations;
    QList<quint16> events;
    QList<quint16> captureFormats;
    QList<quint16> imageFormats;
    QMap<quint16, BcPtpCameraProperty *> properties;

private:
    QString prohibitionLine(quint32 flags) const;
    void deleteProperties();
    // One event, from the Nikon event list or the event pipe.
    void handleEvent(quint16 code, quint32 parameter);
    // A camera without a vendor's event list announced an object, or the object list
    // shows one: a picture not seen before is downloaded, anything else noted.
    void objectAdded(ObjectHandle handle);
    // Looks for new objects in the camera's list: the picture of a camera that sends no
    // events shows there.
    void findNewObjects();

    // The objects the camera held when the last capture was triggered, and those
    // announced since; valid when m_objectsListed.
    QSet<ObjectHandle> m_knownObjects;
    bool m_objectsListed = false;
    int m_listCountdown = 0;
};
