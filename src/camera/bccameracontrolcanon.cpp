/*
 * Drives Canon cameras through a table of SDK functions that is bound once for the whole program;
 * with no table bound, the methods that need it return early. A scan turns each reference the SDK
 * reports into a camera object, and open then starts a session, registers the event handlers and
 * builds the settings. The handlers are static and get the camera back from their context pointer,
 * which counts only while that camera is in a shared set of live ones. A picture event leads to
 * newObject, and the download later reads the item through a memory stream. SDK errors mostly pass
 * through check, which puts them on the error log.
 */
#include "camera/bccameracontrolcanon.h"

#include "camera/bccanoncameraproperty.h"
#include "camera/bccodetext.h"

#include <QSet>

#include <cstring>
#include <limits>

namespace {

// Codes to readable text, searched by errorText. 0xA9 stands next to 0x29 because both share one
// text, so the codes do not run in strictly ascending order.
const BcCodeText canonErrorTexts[] = {
    {0x1, "Not implemented"},
    {0x2, "Internal error"},
    {0x3, "Memory allocation error"},
    {0x4, "Memory release error"},
    {0x5, "Operation canceled"},
    {0x6, "Version error"},
    {0x7, "Not supported"},
    {0x8, "Unexpected exception"},
    {0x9, "Protection violation"},
    {0xA, "Missing subcomponent"},
    {0xB, "Selection unavailable"},
    {0x20, "IO error"},
    {0x21, "Too many files open"},
    {0x22, "File does not exist"},
    {0x23, "Open error"},
    {0x24, "Close error"},
    {0x25, "Seek error"},
    {0x26, "Tell error"},
    {0x27, "Read error"},
    {0x28, "Write error"},
    {0x29, "Permission error"},
    {0xA9, "Permission error"},
    {0x2A, "Disk full"},
    {0x2B, "File already exists"},
    {0x2C, "Format error"},
    {0x2D, "Invalid data"},
    {0x2E, "File naming error"},
    {0x40, "Directory does not exist"},
    {0x41, "I/O error"},
    {0x42, "No file in directory"},
    {0x43, "File in directory"},
    {0x44, "Directory full"},
    {0x50, "Property (and additional property information) unavailable"},
    {0x51, "Property mismatch"},
    {0x53, "Property not loaded"},
    {0x60, "Invalid function parameter"},
    {0x61, "Handle error"},
    {0x62, "Pointer error"},
    {0x63, "Index error"},
    {0x64, "Length error"},
    {0x65, "FN pointer error"},
    {0x66, "Sort FN error"},
    {0x80, "Device not found"},
    {0x81, "Device busy"},
    {0x82, "Device error"},
    {0x83, "Device emergency"},
    {0x84, "Device memory full"},
    {0x85, "Internal device error"},
    {0x86, "Device parameter invalid"},
    {0x87, "No disk"},
    {0x88, "Disk error"},
    {0x89, "The CF gate has been changed"},
    {0x8A, "The dial has been changed"},
    {0x8B, "Device not installed"},
    {0x8C, "Device connected in awake mode"},
    {0x8D, "Device not released"},
    {0xA0, "Stream I/O error"},
    {0xA1, "Stream open error"},
    {0xA2, "Stream already open"},
    {0xA3, "Failed to open stream"},
    {0xA4, "Failed to close stream"},
    {0xA5, "Stream seek error"},
    {0xA6, "Stream tell error"},
    {0xA7, "Failed to read stream"},
    {0xA8, "Failed to write stream"},
    {0xAA, "Could not start reading thumbnail"},
    {0xAB, "Invalid stream option"},
    {0xAC, "Invalid stream termination"},
    {0xC0, "Port in use"},
    {0xC1, "Port disconnected"},
    {0xC2, "Incompatible device"},
    {0xC3, "Buffer full"},
    {0xC4, "USB bus error"},
    {0xD0, "Failed to lock the UI"},
    {0xD1, "Failed to unlock the UI"},
    {0xE0, "Unknown STI"},
    {0xE1, "Internal STI error"},
    {0xE2, "Device creation error"},
    {0xE3, "Device release error"},
    {0xE4, "Device startup failed"},
    {0xF0, "Enumeration terminated (there was no suitable enumeration item)"},
    {0xF1, "Called in a mode when the function could not be used"},
    {0xF2, "Handle not found"},
    {0xF3, "Invalid ID"},
    {0xF4, "Timeout"},
    {0xF5, "Not used."},
    {0x2003, "Session open error"},
    {0x2004, "Invalid transaction ID"},
    {0x2007, "Transfer problem"},
    {0x2008, "Storage error"},
    {0x200A, "Unsupported device property"},
    {0x200B, "Invalid object format code"},
    {0x2011, "Failed self-diagnosis"},
    {0x2012, "Failed in partial deletion"},
    {0x2014, "Unsupported format requested"},
    {0x2015, "Invalid object information"},
    {0x2016, "Invalid code format"},
    {0x2017, "Unknown vendor code"},
    {0x2018, "Capture already terminated"},
    {0x201A, "Invalid parent object"},
    {0x201B, "Invalid property format"},
    {0x201C, "Invalid property value"},
    {0x201E, "Session already open"},
    {0x201F, "Transaction canceled"},
    {0x2020, "Unsupported destination requested"},
    {0x8D01, "Focus failed"},
    {0x8D02, "Reserved"},
    {0x8D03, "Currently configuring mirror up"},
    {0x8D04, "Currently cleaning sensor"},
    {0x8D05, "Currently performing silent operations"},
    {0x8D06, "Card not installed"},
    {0x8D07, "Error writing to card"},
    {0x8D08, "Card write protected"},
    {0xA001, "Unknown command"},
    {0xA005, "Operation refused"},
    {0xA006, "Lens cover closed"},
    {0xA102, "Image data set not ready for live view"},
};

// The SDK bound for the run; none until the camera list binds one.
const EdsApi *&boundSdk()
{
    // Returned by reference, so useSdk and releaseSdk can assign the pointer through the call.
    static const EdsApi *api = nullptr;
    return api;
}

// The Canon cameras alive now: the SDK's handlers answer only for these, so a context
// that names anything else, a camera already destroyed included, is never touched.
QSet<const void *> &liveCameras()
{
    // A static inside the function exists from its first use, so a camera can be entered however
    // early it is constructed.
    static QSet<const void *> cameras;
    return cameras;
}

// Looks the address up without following it, so a stale pointer does no harm. The cast back is
// valid because open hands the SDK a BcCameraControlCanon pointer as context, the same type the
// constructor enters in the set.
BcCameraControlCanon *liveCamera(void *context)
{
    if (!liveCameras().contains(context)) {
        qCDebug(lcCamera) << "Unknown source";
        return nullptr;
    }
    return static_cast<BcCameraControlCanon *>(context);
}

// Digits only, without a prefix: 255 gives "ff". Callers write the 0x themselves.
QString hex(quint64 value)
{
    return QString::number(value, 16);
}

// Text of a fixed-size, zero-terminated field that may lack its zero.
QByteArray fieldText(const char *field, size_t size)
{
    // strnlen stops at the first zero or at the field's end, so a field filled to its last byte is
    // still read within its bounds.
    return QByteArray(field, qsizetype(strnlen(field, size)));
}

// The bytes of a stream, at most limit of them: never more than the stream holds.
QByteArray streamBytes(const EdsApi *api, EdsRef stream, quint64 limit)
{
    void *pointer = nullptr;
    quint64 length = 0;
    // A failed call or a null pointer yields an empty array, which the callers treat as no data.
    if (api->getPointer(stream, &pointer) != 0 || api->getLength(stream, &length) != 0 || !pointer)
        return {};
    // Copies the bytes, because the pointer belongs to the stream and the callers release it right
    // afterwards. With a limit of 1000 and a stream of 800 bytes, 800 are copied; with a stream of
    // 1200, 1000.
    return QByteArray(static_cast<const char *>(pointer), qsizetype(qMin(limit, length)));
}

} // namespace

BcCameraControlCanon::BcCameraControlCanon(EdsRef camera, QObject *parent)
    : BcCameraControl(parent)
    , m_camera(camera)
{
    // From here on liveCamera accepts this object as a handler's context; the destructor takes it
    // out again.
    liveCameras().insert(this);
}

BcCameraControlCanon::~BcCameraControlCanon()
{
    // The handlers go first, while the object is still whole: clearing them needs the camera
    // reference and may emit errorLog. Removing the entry from the set afterwards makes a callback
    // that still names this object end in liveCamera.
    unregisterHandlers();
    liveCameras().remove(this);
    // Deleted at once, unlike in deleteSettings, which leaves the deletion to the event loop.
    qDeleteAll(settings);
    settings.clear();
}

const EdsApi *BcCameraControlCanon::sdk()
{
    return boundSdk();
}

// Binds the table before initializing, and accepts one without an initialize function. Passing
// null only unbinds: the table bound before is not terminated, which is what releaseSdk does.
void BcCameraControlCanon::useSdk(const EdsApi *api)
{
    boundSdk() = api;
    if (api && api->initializeSdk)
        api->initializeSdk();
}

void BcCameraControlCanon::initializeSdk()
{
    // No build of the SDK exists for this platform, so nothing is loaded and no Canon
    // camera is reported; Canon cameras are reached as PTP cameras instead.
    useSdk(nullptr);
}

void BcCameraControlCanon::releaseSdk()
{
    // The table is unbound only after terminating. Cameras that outlive this call find no SDK from
    // then on, so their close and destructor make no more SDK calls.
    const EdsApi *api = boundSdk();
    if (api && api->terminateSdk)
        api->terminateSdk();
    boundSdk() = nullptr;
}

QString BcCameraControlCanon::errorText(EdsError code)
{
    // A code the table lacks still shows its number: 0x1234 becomes "Unknown Error 0x1234".
    if (const char *text = codeText(canonErrorTexts, code))
        return QString::fromLatin1(text);
    return QStringLiteral("Unknown Error 0x%1").arg(hex(code));
}

// Wraps an SDK call so that its result can be tested and reported in one step: 0 is success,
// anything else goes to errorLog as text and returns false. Calls whose failure is expected or
// should stay quiet compare with 0 directly instead.
bool BcCameraControlCanon::check(EdsError error)
{
    if (error == 0)
        return true;
    emit errorLog(QStringLiteral("Error: %1").arg(errorText(error)));
    return false;
}

int BcCameraControlCanon::capture()
{
    const EdsApi *api = sdk();
    if (!api)
        return 2;
    // The wait for the picture starts only after the camera accepted the command, so a refused
    // trigger is reported here and not a second time as a lost picture.
    if (!check(api->sendCommand(m_camera, CommandTakePicture, 0)))
        return 2;
    // The picture comes with the SDK's object event.
    awaitPicture();
    return 0;
}

// Fetches one item in steps: ask its size, refuse it when too large, create a memory stream,
// download into it, confirm, copy the bytes out. Whatever step fails, the result is empty.
QByteArray BcCameraControlCanon::downloadObjectData(ObjectHandle handle)
{
    const EdsApi *api = sdk();
    if (!api)
        return {};
    // The handle is the SDK's own item reference kept as a number; handleObjectEvent made it from
    // the pointer, and this turns it back.
    EdsRef item = reinterpret_cast<EdsRef>(quintptr(handle));
    EdsDirectoryItemInfo info;
    if (!check(api->getDirectoryItemInfo(item, &info)))
        return {};
    // Checked before the stream is created, so an oversized picture costs no memory and no
    // transfer. The reason is left in m_downloadFailure, since an empty result alone does not tell
    // it.
    if (qint64(info.size) > maxPictureBytes) {
        m_downloadFailure = pictureTooLargeText();
        return {};
    }
    EdsRef stream = nullptr;
    QByteArray data;
    // The chain stops at the first failure and check logs that one only. A failed downloadComplete
    // also counts: the bytes are then not handed on, even though the download itself went through.
    if (check(api->createMemoryStream(info.size, &stream)) && check(api->download(item, info.size, stream))
        && check(api->downloadComplete(item))) {
        // The item's size is the camera's word; the stream holds what actually came.
        data = streamBytes(api, stream, info.size);
    }
    // Reached after success and failure alike; the pointer is still null only if no stream was
    // created.
    if (stream)
        api->release(stream);
    return data;
}

QString BcCameraControlCanon::objectFileName(ObjectHandle handle)
{
    const EdsApi *api = sdk();
    EdsDirectoryItemInfo info;
    // Without an SDK or on an error the name is the fixed text "unknown", not an empty string.
    if (!api || !check(api->getDirectoryItemInfo(reinterpret_cast<EdsRef>(quintptr(handle)), &info)))
        return QStringLiteral("unknown");
    return QString::fromLatin1(fieldText(info.fileName, sizeof(info.fileName)));
}

QString BcCameraControlCanon::vendorName()
{
    return tr("Canon");
}

// Starts from a clean state even when called again: old settings and handlers are dropped before
// new ones are made. Returns 1 without an SDK or session, otherwise 0, even if a handler could not
// be registered, which is only logged.
int BcCameraControlCanon::open()
{
    deleteSettings();
    const EdsApi *api = sdk();
    if (!api)
        return 1;
    const EdsError opened = api->openSession(m_camera);
    // A session that is already open serves as well as a new one. For any other error, check is
    // called just to log it.
    if (opened != 0 && opened != ErrorSessionAlreadyOpen) {
        check(opened);
        return 1;
    }
    unregisterHandlers();
    check(api->setObjectEventHandler(m_camera, EventObjectAll, &BcCameraControlCanon::handleObjectEvent, this));
    check(api->setPropertyEventHandler(m_camera, EventPropertyAll, &BcCameraControlCanon::handlePropertyEvent,
                                       this));
    check(api->setCameraStateEventHandler(m_camera, EventStateAll, &BcCameraControlCanon::handleStateEvent, this));
    // Set whatever the three results were, so that unregisterHandlers also clears the handlers
    // when only some of them were accepted.
    m_handlersRegistered = true;

    const QList<BcCanonCameraProperty *> made{
        new BcCanonCameraPropertyBattery(this, PropBatteryLevel),
        new BcCanonCameraPropertyAperature(this, PropAv),
        new BcCanonCameraPropertyShutter(this, PropTv),
        new BcCanonCameraPropertyIso(this, PropIsoSpeed),
        new BcCanonCameraPropertyProgramMode(this, PropAeMode),
        new BcCanonCameraPropertyWB(this, PropWhiteBalance),
        new BcCanonCameraPropertyImageFormat(this, PropImageQuality),
    };
    // All settings enter the map before the first refresh, so a property event arriving during the
    // reading finds its setting.
    for (BcCanonCameraProperty *setting : made)
        settings.insert(setting->propertyId, setting);
    // The map walks in increasing property id.
    for (BcCanonCameraProperty *setting : std::as_const(settings))
        setting->refresh();
    return 0;
}

int BcCameraControlCanon::close()
{
    // Settings and handlers go while the session is still open; closing it comes last. An error in
    // closing is logged and does not change the result.
    deleteSettings();
    unregisterHandlers();
    if (const EdsApi *api = sdk())
        check(api->closeSession(m_camera));
    return 0;
}

void BcCameraControlCanon::deleteSettings()
{
    // Views may still be inside a signal of a setting; it goes once they return.
    for (BcCanonCameraProperty *setting : std::as_const(settings))
        setting->deleteLater();
    // The map is emptied right away although the objects live on until the event loop deletes
    // them, so battery, iso and the other getters return null from here on.
    settings.clear();
}

void BcCameraControlCanon::unregisterHandlers()
{
    // A closed or destroyed camera must never be called back: the SDK would hand the
    // handlers a context that no longer means anything.
    const EdsApi *api = sdk();
    // The flag makes repeated calls harmless: after close, the destructor's call finds it cleared
    // and does nothing.
    if (!m_handlersRegistered || !api)
        return;
    m_handlersRegistered = false;
    check(api->setObjectEventHandler(m_camera, EventObjectAll, nullptr, nullptr));
    check(api->setPropertyEventHandler(m_camera, EventPropertyAll, nullptr, nullptr));
    check(api->setCameraStateEventHandler(m_camera, EventStateAll, nullptr, nullptr));
}

// Fails quietly, without check, because isLiveViewActive and liveViewAvailable use it as a
// question and a camera without this property is a normal answer.
bool BcCameraControlCanon::readEvfOutputDevice(quint32 *value)
{
    const EdsApi *api = sdk();
    return api && api->getPropertyData(m_camera, PropEvfOutputDevice, 0, sizeof(quint32), value) == 0;
}

bool BcCameraControlCanon::isLiveViewActive()
{
    quint32 device = 0;
    // The value is a set of bits, one for each output, so only the computer's bit is tested; live
    // view on another output does not count.
    return readEvfOutputDevice(&device) && (device & EvfOutputToComputer) != 0;
}

bool BcCameraControlCanon::liveViewAvailable()
{
    quint32 device = 0;
    // Being able to read the property is the test; its value does not matter.
    return readEvfOutputDevice(&device);
}

void BcCameraControlCanon::startLiveView()
{
    const EdsApi *api = sdk();
    if (!api)
        return;
    quint32 device = 0;
    // Reads the current outputs first and adds the computer to them, so other outputs stay as they
    // are. If the reading fails nothing is written, since that would overwrite them blindly.
    if (!check(api->getPropertyData(m_camera, PropEvfOutputDevice, 0, sizeof(device), &device)))
        return;
    device |= EvfOutputToComputer;
    check(api->setPropertyData(m_camera, PropEvfOutputDevice, 0, sizeof(device), &device));
}

void BcCameraControlCanon::stopLiveView()
{
    const EdsApi *api = sdk();
    if (!api)
        return;
    // Ends a running autofocus before the output is switched off. A failure here is logged, but
    // live view is stopped all the same.
    check(api->sendCommand(m_camera, CommandEvfAutoFocus, 0));
    quint32 device = 0;
    if (!check(api->getPropertyData(m_camera, PropEvfOutputDevice, 0, sizeof(device), &device)))
        return;
    // Clears the computer's bit alone and keeps the other outputs.
    device &= ~quint32(EvfOutputToComputer);
    check(api->setPropertyData(m_camera, PropEvfOutputDevice, 0, sizeof(device), &device));
}

bool BcCameraControlCanon::fetchLiveViewFrame()
{
    const EdsApi *api = sdk();
    if (!api)
        return true;
    EdsRef stream = nullptr;
    EdsRef image = nullptr;
    // Compared with 0 instead of passed to check, so a frame that is not ready does not fill the
    // error log; the round then simply emits nothing.
    if (api->createMemoryStream(0, &stream) == 0 && api->createEvfImageRef(stream, &image) == 0
        && api->downloadEvfImage(m_camera, image) == 0) {
        // The largest possible limit means the stream's whole length is taken. The frame is a copy
        // and outlives the stream released below.
        const QByteArray frame = streamBytes(api, stream, std::numeric_limits<quint64>::max());
        if (!frame.isEmpty())
            emit newLiveViewImageRaw(frame);
    }
    if (stream)
        api->release(stream);
    if (image)
        api->release(image);
    return true;
}

void BcCameraControlCanon::readDeviceInfo()
{
    const EdsApi *api = sdk();
    if (!api)
        return;
    m_manufacturer = QStringLiteral("Canon");
    EdsDeviceInfo info;
    const EdsError infoError = api->getDeviceInfo(m_camera, &info);
    if (check(infoError))
        m_name = QString::fromUtf8(fieldText(info.description, sizeof(info.description)));
    else
        m_name = QStringLiteral("???");
    char serial[256] = {};
    // Asks for 255 bytes into a zeroed buffer of 256, so the last byte stays zero.
    const EdsError serialError = api->getPropertyData(m_camera, PropBodySerial, 0, 255, serial);
    if (check(serialError)) {
        m_uniqueId = QString::fromUtf8(fieldText(serial, sizeof(serial)));
    } else {
        qCDebug(lcCamera) << "Error reading serial:" << errorText(serialError);
        m_uniqueId = QStringLiteral("???");
    }
}

void BcCameraControlCanon::autoFocus()
{
    // Parameter 1 starts the autofocus; stopLiveView and focusStep send the same command with 0 to
    // end it.
    if (const EdsApi *api = sdk())
        check(api->sendCommand(m_camera, CommandEvfAutoFocus, 1));
}

void BcCameraControlCanon::keepAlive()
{
    if (const EdsApi *api = sdk())
        check(api->sendCommand(m_camera, CommandExtendShutDownTimer, 0));
}

void BcCameraControlCanon::focusStep(bool far, int steps)
{
    const EdsApi *api = sdk();
    if (!api)
        return;
    // The step count only picks how far the lens moves per command.
    const quint32 count = quint32(steps);
    // Below 10 steps gives 1, 10 to 99 gives 2, from 100 on 3. A negative count becomes a huge
    // unsigned number and so also gives 3.
    qint32 code = count < 10 ? 1 : count < 100 ? 2 : 3;
    // The direction is carried in the same number: 50 steps give 2 towards near and 0x8002 towards
    // far.
    if (far)
        code += 0x8000;
    // Autofocus is switched off first so that it does not work against the manual move; if that
    // fails, the lens is not driven.
    if (!check(api->sendCommand(m_camera, CommandEvfAutoFocus, 0)))
        return;
    check(api->sendCommand(m_camera, CommandDriveLensEvf, code));
}

bool BcCameraControlCanon::setShootToRam(bool toRam)
{
    const EdsApi *api = sdk();
    if (!api)
        return false;
    const quint32 target = toRam ? SaveToHost : SaveToCamera;
    // The camera is asked first, and the base class is told only once it agreed, so the recorded
    // state does not run ahead of the camera's.
    if (!check(api->setPropertyData(m_camera, PropSaveTo, 0, sizeof(target), &target)))
        return false;
    return BcCameraControl::setShootToRam(toRam);
}

// Like the getters below, a lookup in the settings map: null before open has built the settings
// and after close. The map keeps ownership.
BcCameraProperty *BcCameraControlCanon::battery()
{
    return settings.value(PropBatteryLevel);
}

BcCameraProperty *BcCameraControlCanon::fNumber()
{
    return settings.value(PropAv);
}

BcCameraProperty *BcCameraControlCanon::shutter()
{
    return settings.value(PropTv);
}

BcCameraProperty *BcCameraControlCanon::iso()
{
    return settings.value(PropIsoSpeed);
}

BcCameraProperty *BcCameraControlCanon::programMode()
{
    return settings.value(PropAeMode);
}

BcCameraProperty *BcCameraControlCanon::whiteBalance()
{
    return settings.value(PropWhiteBalance);
}

BcCameraProperty *BcCameraControlCanon::imageFormat()
{
    return settings.value(PropImageQuality);
}

void BcCameraControlCanon::pollEvents()
{
    // The SDK delivers events itself; the timer only keeps the camera awake, every
    // ten seconds from the first tick on.
    if (--keepAliveCountdown > 0)
        return;
    // With the count at 100, the next 99 ticks return early and the hundredth sends the command
    // again.
    keepAliveCountdown = 100;
    keepAlive();
}

// Called by the SDK for events on the camera's items. The three events that announce a new item
// pass its reference on as the handle for newObject; others are only logged. An unknown context is
// answered with 0, like success.
EdsError BcCameraControlCanon::handleObjectEvent(quint32 event, EdsRef item, void *context)
{
    BcCameraControlCanon *camera = liveCamera(context);
    if (!camera)
        return 0;
    emit camera->debugLog(QStringLiteral("EDS Event: 0x%1,0x%2").arg(hex(event), hex(quintptr(item))));
    if (event == EventDirItemCreated || event == EventDirItemRequestTransfer
        || event == EventDirItemRequestTransferDirect)
        camera->newObject(ObjectHandle(quintptr(item)));
    return 0;
}

EdsError BcCameraControlCanon::handlePropertyEvent(quint32 event, quint32 propertyId, quint32 parameter,
                                                   void *context)
{
    BcCameraControlCanon *camera = liveCamera(context);
    if (!camera)
        return 0;
    emit camera->debugLog(
        QStringLiteral("EDS Property Event: 0x%1, 0x%2, 0x%3").arg(hex(event), hex(propertyId), hex(parameter)));
    // Events arrive for all properties of the camera, but only those with an object in the map are
    // followed up.
    BcCanonCameraProperty *setting = camera->settings.value(propertyId);
    if (!setting)
        return 0;
    // A changed value calls for checkChanges, while a change in the property's description, such
    // as its permitted values, calls for a full refresh.
    if (event == EventPropertyChanged)
        setting->checkChanges();
    else if (event == EventPropertyDescChanged)
        setting->refresh();
    return 0;
}

EdsError BcCameraControlCanon::handleStateEvent(quint32 event, quint32 parameter, void *context)
{
    BcCameraControlCanon *camera = liveCamera(context);
    if (!camera)
        return 0;
    // State events are only logged and change nothing in the object. The signal shows the numbers
    // in hex, the logging category in decimal: 16 appears as 0x10 and as 16.
    emit camera->debugLog(QStringLiteral("EDS State Event: 0x%1, 0x%2").arg(hex(event), hex(parameter)));
    qCDebug(lcCamera).nospace() << "EDS State Event: " << event << "," << parameter;
    return 0;
}

// Matches the known cameras with those the SDK reports, by marking: clear every mark, set it for
// each camera found, then unlist the unmarked. If A and B are known and only B is reported, B is
// marked again and A leaves the pickers.
void scanCanonCameras(BcCameraList &list)
{
    const EdsApi *api = BcCameraControlCanon::sdk();
    if (!api)
        return;
    EdsRef cameraList = nullptr;
    qint32 count = 0;
    EdsError error = api->getCameraList(&cameraList);
    // An empty list is treated like an error: the loop below is skipped, and the cameras listed so
    // far are all unlisted at the end.
    if (error == 0 && (api->getChildCount(cameraList, &count) != 0 || count <= 0)) {
        error = BcCameraControlCanon::ErrorDeviceNotFound;
        count = 0;
    }

    // Clears the marks of all known cameras, not just the listed ones, so that one which left
    // earlier can be recognized on its return. Cameras of other drivers fail the cast and are left
    // alone.
    for (BcCameraControl *camera : std::as_const(list.allCameras)) {
        if (auto *canon = qobject_cast<BcCameraControlCanon *>(camera))
            canon->present = false;
    }
    for (qint32 i = 0; i < count && error == 0; ++i) {
        EdsRef reference = nullptr;
        error = api->getChildAtIndex(cameraList, i, &reference);
        if (!reference)
            continue;
        bool matched = false;
        const QList<BcCameraControl *> all = list.allCameras;
        for (BcCameraControl *camera : all) {
            auto *canon = qobject_cast<BcCameraControlCanon *>(camera);
            if (!canon || canon->cameraRef() != reference)
                continue;
            matched = true;
            canon->present = true;
            canon->readDeviceInfo();
            // A camera that was unplugged and came back shows again, once.
            list.listCamera(canon);
        }
        qCDebug(lcCamera) << "Camera: " << reference;
        if (matched)
            continue;
        // Reached only for a reference that no known camera holds, so the same camera does not get
        // a second object.
        auto *canon = new BcCameraControlCanon(reference);
        canon->present = true;
        canon->readDeviceInfo();
        list.addCamera(canon);
    }

    // A camera that went stays known (the SDK hands out the same reference when it
    // returns); it only leaves the pickers.
    const QList<BcCameraControl *> listed = list.cameras;
    // Runs over a copy, because unlistCamera changes the list the loop would otherwise be walking.
    for (BcCameraControl *camera : listed) {
        auto *canon = qobject_cast<BcCameraControlCanon *>(camera);
        if (canon && !canon->present) {
            qCDebug(lcCamera) << "Remove Camera: " << canon->cameraRef();
            list.unlistCamera(canon);
        }
    }
    if (cameraList)
        api->release(cameraList);
}

// The two functions the camera list needs from a driver: one scans, the other tells by type
// whether a camera belongs to this driver.
BcCameraList::Driver canonCameraDriver()
{
    return {[](BcCameraList &list) { scanCanonCameras(list); },
            [](const BcCameraControl *camera) { return qobject_cast<const BcCameraControlCanon *>(camera) != nullptr; }};
}
