/*
 * Drives a camera through PTP transactions and adapts to its make. Reading the device information
 * sets the vendor and fills the operation and property lists, and the vendor then picks the branch
 * in capture, focus, live view and event polling. A capture first records which objects the camera
 * holds and then waits; polling turns events, or differences in the object list, into new
 * pictures, whose data is fetched by handle. All traffic passes through transaction(), which in
 * this class carries nothing and answers 0, so callers compare the response with RespOk or treat 0
 * as no answer.
 */
#include "camera/bcptpcameracontrol.h"

#include "camera/bcptpcameraproperty.h"
#include "camera/bcptpcommand.h"
#include "camera/bcptpdata.h"

#include <QThread>

#include <algorithm>

namespace {
// ObjectInfo fields the driver reads.
constexpr int objectInfoLength = 200;
// Byte positions within the ObjectInfo reply. The fields before the file name have fixed sizes, so
// these positions hold for every object.
constexpr int objectInfoSizeOffset = 8;
constexpr int objectInfoFileNameOffset = 52;
constexpr int liveViewFrameLength = 910000;
// Passed as the expected reply length. After the two-byte count, 10000 bytes hold 1666 event
// records of 6 bytes.
constexpr int eventReplyLength = 10000;
// Also used for the list of object handles, where it corresponds to 24999 handles of 4 bytes after
// the count.
constexpr int deviceInfoLength = 100000;
// How long a Nikon is waited for after it started live view: about ten seconds.
constexpr int liveViewReadyPolls = 1001;
// 1001 pauses of 10 ms make 10.01 s; the time the transactions themselves take comes on top.
constexpr int liveViewReadyPollMs = 10;
constexpr int objectInfoFormatOffset = 4;
// Events read in one poll at most, so a camera that chatters cannot hold the window.
constexpr int maxEventsPerPoll = 32;
// While a picture is awaited, the object list is read every this many polls (half a
// second): often enough to feel prompt, rarely enough not to keep a busy camera busier.
constexpr int listEveryPolls = 5;

QString hex(quint16 code)
{
    return QString::number(code, 16);
}

// "0x%1" as the device-information listing writes it: four places, padded with blanks.
QString paddedHex(quint16 code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char(' '));
}

bool startsWithNoCase(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}
} // namespace

BcPtpCameraControl::BcPtpCameraControl(QObject *parent)
    : BcCameraControl(parent)
{
}

BcPtpCameraControl::~BcPtpCameraControl()
{
    deleteProperties();
}

void BcPtpCameraControl::deleteProperties()
{
    // Views may still be inside a signal of a property; it goes once they return.
    for (BcPtpCameraProperty *p : std::as_const(properties))
        p->deleteLater();
    // Emptied at once although the objects live a little longer, so no lookup can return one that
    // is about to be deleted.
    properties.clear();
}

quint16 BcPtpCameraControl::transaction(quint16, QList<quint32>, QByteArray, QList<quint32> *, QByteArray *, int)
{
    return 0;
}

// handleResult() runs whatever the camera answered, so the response code and the data must be in
// the command before the call.
void BcPtpCameraControl::executeCommand(BcPtpCommand *command)
{
    command->responseCode = transaction(command->opcode, command->params, command->dataOut,
                                        &command->responseParams, &command->dataIn, command->expectedLength);
    command->handleResult();
}

int BcPtpCameraControl::open()
{
    transaction(OpOpenSession, {}, {}, nullptr, nullptr, 0);
    return 0;
}

int BcPtpCameraControl::close()
{
    transaction(OpCloseSession, {}, {}, nullptr, nullptr, 0);
    deleteProperties();
    // An empty operation list means "not known" to capture(), which then tries the object list
    // without checking that the camera offers it.
    operations.clear();
    events.clear();
    captureFormats.clear();
    imageFormats.clear();
    return 0;
}

QString BcPtpCameraControl::vendorName()
{
    return tr("PTP");
}

void BcPtpCameraControl::readDeviceInfo()
{
    readDeviceInfoData(false);
}

void BcPtpCameraControl::dumpDeviceInfo()
{
    readDeviceInfoData(true);
}

int BcPtpCameraControl::objectSize(ObjectHandle handle)
{
    QByteArray data;
    const quint16 response =
        transaction(OpGetObjectInfo, {quint32(handle)}, {}, nullptr, &data, objectInfoLength);
    if (response == 0)
        return 0;
    // The unsigned size becomes signed: from 2 GiB on it turns negative, 0x80000000 giving
    // -2147483648. downloadObjectData() refuses such a size together with 0.
    return qint32(ptp::readU32(data, objectInfoSizeOffset));
}

QString BcPtpCameraControl::objectFileName(ObjectHandle handle)
{
    QByteArray data;
    const quint16 response =
        transaction(OpGetObjectInfo, {quint32(handle)}, {}, nullptr, &data, objectInfoLength);
    if (response == 0)
        return {};
    qsizetype pos = objectInfoFileNameOffset;
    return ptp::readPtpString(data, pos);
}

// Returns 0 when the format cannot be read. isPictureFormat() takes 0 for a picture, so an object
// is not dropped merely because its information was unavailable.
quint16 BcPtpCameraControl::objectFormat(ObjectHandle handle)
{
    QByteArray data;
    if (transaction(OpGetObjectInfo, {quint32(handle)}, {}, nullptr, &data, objectInfoLength) != RespOk
        || data.size() < objectInfoFormatOffset + 2)
        return 0;
    return ptp::readU16(data, objectInfoFormatOffset);
}

// On failure *handles keeps its old content; true with an empty set means that the camera holds no
// objects.
bool BcPtpCameraControl::listObjectHandles(QSet<ObjectHandle> *handles)
{
    // Every storage, every format, every folder.
    QByteArray data;
    if (transaction(OpGetObjectHandles, {0xFFFFFFFF, 0, 0}, {}, nullptr, &data, deviceInfoLength) != RespOk
        || data.size() < 4)
        return false;
    // A count beyond the bytes sent ends with the bytes.
    const quint32 count = qMin<quint32>(ptp::readU32(data, 0), quint32((data.size() - 4) / 4));
    handles->clear();
    handles->reserve(int(count));
    for (quint32 i = 0; i < count; ++i)
        handles->insert(ptp::readU32(data, 4 + 4 * qsizetype(i)));
    return true;
}

// The formats from FormatAssociation to FormatLastAncillary, both included, are the ones that are
// not pictures, such as folders.
bool BcPtpCameraControl::isPictureFormat(quint16 format)
{
    return format < FormatAssociation || format > FormatLastAncillary;
}

// This class has no event source: false ends the loop in pollEvents() at once, and new pictures
// are then found through the object list.
bool BcPtpCameraControl::nextEvent(quint16 *, QList<quint32> *)
{
    return false;
}

quint16 BcPtpCameraControl::setDevicePropValueU8(quint16 code, quint8 value)
{
    return transaction(OpSetDevicePropValue, {code}, QByteArray(1, char(value)), nullptr, nullptr, 0);
}

quint16 BcPtpCameraControl::setDevicePropValueEx(quint16 code, quint32 value)
{
    QByteArray data;
    // The length of the whole block in bytes: three 32-bit words, this one included.
    ptp::appendU32(data, 12);
    ptp::appendU32(data, code);
    ptp::appendU32(data, value);
    return transaction(OpCanonSetDevicePropValueEx, {}, data, nullptr, nullptr, 0);
}

// Probes by reading the value and looking only at the response. The value is thrown away, so its
// real size does not matter.
bool BcPtpCameraControl::canReadDeviceProp(quint16 code)
{
    QByteArray data;
    return transaction(OpGetDevicePropValue, {code}, {}, nullptr, &data, 1) == RespOk;
}

quint32 BcPtpCameraControl::getDevicePropValueU32(quint16 code)
{
    QByteArray data;
    transaction(OpGetDevicePropValue, {code}, {}, nullptr, &data, 4);
    // A reply of any other size gives 0, which callers cannot tell from a true value of 0.
    return data.size() == 4 ? ptp::readU32(data, 0) : 0;
}

// The wider return type keeps -1 for failure apart from all 32-bit values, 0xFFFFFFFF among them.
qint64 BcPtpCameraControl::requestDevPropValue(quint16 code)
{
    QByteArray data;
    const quint16 response = transaction(OpCanonRequestDevPropValue, {code}, {}, nullptr, &data, 8);
    if (response != RespOk) {
        qCDebug(lcCamera) << responseName(response);
        return -1;
    }
    data.chop(4);
    return ptp::readU32(data, 0);
}

// Returns 0 once the camera has accepted the release, which does not yet mean that a picture
// exists, and 2 when the last attempt was refused. A refused vendor command falls through to the
// standard one.
int BcPtpCameraControl::capture()
{
    // Without a vendor's event list the new picture is told apart from what the camera
    // held before, whether an event announces it or the object list shows it.
    if (vendor != VendorNikon) {
        // Read before the release, or the new picture could already be in the list and pass for an
        // old one. If the reading fails the flag stays false and the list is not compared later,
        // since old pictures might then look new.
        m_objectsListed = (operations.isEmpty() || operations.contains(OpGetObjectHandles))
                          && listObjectHandles(&m_knownObjects);
        m_listCountdown = listEveryPolls;
    }
    // The picture arrives later, announced by the camera; without it the capture fails.
    const auto triggered = [this] {
        awaitPicture();
        return 0;
    };
    if (vendor == VendorCanon) {
        if (transaction(OpCanonRemoteRelease, {0, 0}, {}, nullptr, nullptr, 0) == RespOk)
            return triggered();
    } else if (vendor == VendorNikon && shootToRam()) {
        quint16 response =
            transaction(OpNikonInitiateCaptureRecInSdram, {0xFFFFFFFF}, {}, nullptr, nullptr, 0);
        if (response == RespOk)
            return triggered();
        emit debugLog(QStringLiteral("Take image to SDRam: 0x%1, %2").arg(hex(response), responseName(response)));
        // The second attempt, in the variant with autofocus, comes only after the plain capture to
        // memory was refused.
        response = transaction(OpNikonAfAndCaptureRecInSdram, {}, {}, nullptr, nullptr, 0);
        if (response == RespOk)
            return triggered();
        emit debugLog(
            QStringLiteral("Take image to SDRam and AF: 0x%1, %2").arg(hex(response), responseName(response)));
    }
    // Any storage, any format.
    const quint16 response = transaction(OpInitiateCapture, {0, 0}, {}, nullptr, nullptr, 0);
    if (response == RespOk)
        return triggered();
    emit errorLog(tr("Take image error: 0x%1, %2").arg(hex(response), responseName(response)));
    return 2;
}

void BcPtpCameraControl::pollEvents()
{
    if (vendor != VendorNikon) {
        quint16 code = 0;
        QList<quint32> params;
        // value(0) yields 0 for an event without parameters, and objectAdded() ignores handle 0.
        for (int i = 0; i < maxEventsPerPoll && nextEvent(&code, &params); ++i)
            handleEvent(code, params.value(0));
        // The countdown is last in the condition, so it runs only while a picture is awaited and
        // the earlier list is usable. From 5 it reaches 0 on the fifth poll.
        if (isAwaitingPicture() && m_objectsListed && --m_listCountdown <= 0) {
            m_listCountdown = listEveryPolls;
            findNewObjects();
        }
        return;
    }
    QByteArray data;
    if (transaction(OpNikonGetEvent, {}, {}, nullptr, &data, eventReplyLength) != RespOk || data.size() < 2)
        return;
    const int count = ptp::readU16(data, 0);
    for (int i = 0; i < count; ++i) {
        // Each record is a 16-bit code and a 32-bit parameter. Record 1 starts at 2 + 6 = 8, with
        // its parameter at 10.
        const qsizetype at = 2 + 6 * qsizetype(i);
        // A count larger than the records present ends with the records.
        if (at + 6 > data.size())
            break;
        handleEvent(ptp::readU16(data, at), ptp::readU32(data, at + 2));
    }
}

// The parameter's meaning depends on the code: an object handle for an added object, a property
// code for a changed property.
void BcPtpCameraControl::handleEvent(quint16 code, quint32 parameter)
{
    if (code == EventObjectAdded || code == EventNikonObjectAddedInSdram) {
        // A Nikon names every picture in its memory alike; only other makes' handles
        // tell new from old.
        if (vendor == VendorNikon)
            newObject(parameter);
        else
            objectAdded(parameter);
    } else if (code == EventDevicePropChanged) {
        // A property without an object here yields null and its change is ignored.
        if (BcPtpCameraProperty *p = properties.value(quint16(parameter)))
            p->refresh();
    }
}

void BcPtpCameraControl::objectAdded(ObjectHandle handle)
{
    if (handle == 0 || m_knownObjects.contains(handle))
        return;
    // Noted before the format is checked, so a folder is not asked about again at each listing,
    // and a picture reported by both an event and the list is passed on once.
    m_knownObjects.insert(handle);
    const quint16 format = objectFormat(handle);
    if (!isPictureFormat(format)) {
        emit debugLog(QStringLiteral("New object 0x%1 is no picture: %2").arg(QString::number(handle, 16),
                                                                              objectFormatName(format)));
        return;
    }
    newObject(handle);
}

void BcPtpCameraControl::findNewObjects()
{
    QSet<ObjectHandle> now;
    // Nothing has changed at this point, so a failed reading is simply tried again after the next
    // countdown.
    if (!listObjectHandles(&now))
        return;
    // A set keeps no order; cameras hand out growing handles, so the smallest new one
    // is the oldest.
    QList<ObjectHandle> fresh;
    for (const ObjectHandle handle : std::as_const(now)) {
        if (!m_knownObjects.contains(handle))
            fresh.append(handle);
    }
    // With 1 and 2 known and 1, 2, 3, 4 present, 3 is reported before 4. objectAdded() adds both
    // to the known handles.
    std::sort(fresh.begin(), fresh.end());
    for (const ObjectHandle handle : std::as_const(fresh))
        objectAdded(handle);
}

// Returns empty data on any failure. The size is asked for first, because it serves as the
// expected length and an oversized picture is refused before any of it is transferred.
QByteArray BcPtpCameraControl::downloadObjectData(ObjectHandle handle)
{
    if (handle == 0) {
        qCDebug(lcCamera) << "error: object id == 0";
        return {};
    }
    const int size = objectSize(handle);
    if (size <= 0) {
        qCDebug(lcCamera) << "object empty or not found";
        return {};
    }
    if (size > maxPictureBytes) {
        m_downloadFailure = pictureTooLargeText();
        return {};
    }
    QByteArray data;
    if (transaction(OpGetObject, {quint32(handle)}, {}, nullptr, &data, size) != RespOk)
        return {};
    return data;
}

bool BcPtpCameraControl::isBusy()
{
    if (vendor != VendorNikon)
        return false;
    // Only an explicit busy answer counts; an error or no answer at all is reported as not busy.
    return transaction(OpNikonDeviceReady, {}, {}, nullptr, nullptr, 0) == RespDeviceBusy;
}

bool BcPtpCameraControl::shootToRam() const
{
    return vendor == VendorNikon && BcCameraControl::shootToRam();
}

bool BcPtpCameraControl::setShootToRam(bool toRam)
{
    if (vendor != VendorNikon)
        return false;
    BcPtpCameraProperty *media = properties.value(PropNikonRecordingMedia);
    // Without a writable property the camera is not told, yet the choice still goes to the base
    // class.
    if (media && !media->isReadOnly())
        media->setValue(toRam ? 1 : 0);
    return BcCameraControl::setShootToRam(toRam);
}

void BcPtpCameraControl::autoFocus()
{
    if (vendor == VendorCanon) {
        transaction(OpCanonDoAf, {}, {}, nullptr, nullptr, 0);
    } else if (vendor == VendorNikon) {
        // Written before the drive command, and its response is not checked: focusing is attempted
        // even if the camera refuses the setting.
        setDevicePropValueU8(PropNikonAfAtLiveView, 0);
        transaction(OpNikonAfDrive, {}, {}, nullptr, nullptr, 0);
    }
}

void BcPtpCameraControl::focusStep(bool far, int steps)
{
    if (vendor != VendorNikon)
        return;
    // 2 drives towards far and 1 towards near. The steps are sent unsigned, so the caller must not
    // pass a negative number: -1 would become 4294967295.
    const quint16 response =
        transaction(OpNikonMfDrive, {far ? 2u : 1u, quint32(steps)}, {}, nullptr, nullptr, 0);
    if (response != RespOk)
        emit errorLog(tr("Focus error: %1").arg(responseName(response)));
}

bool BcPtpCameraControl::liveViewAvailable()
{
    if (vendor == VendorCanon)
        return true;
    // For a Nikon this is a question to the camera on each call, not a stored answer.
    if (vendor == VendorNikon)
        return canReadDeviceProp(PropNikonLiveViewProhibition);
    return false;
}

// A Nikon is asked for its real state, whatever liveViewActive says; other makes rely on that
// flag. An unreadable state counts as inactive.
bool BcPtpCameraControl::isLiveViewActive()
{
    if (vendor != VendorNikon)
        return liveViewActive;
    QByteArray data;
    transaction(OpGetDevicePropValue, {PropNikonLiveViewStatus}, {}, nullptr, &data, 1);
    return data.size() == 1 && quint8(data.at(0)) == 1;
}

// The flags are shown in binary, so 5 appears as 0b101.
QString BcPtpCameraControl::prohibitionLine(quint32 flags) const
{
    return tr("Liveview prohibited - 0b%1, %2").arg(QString::number(flags, 2), liveViewStatusText(flags));
}

void BcPtpCameraControl::startLiveView()
{
    if (vendor == VendorCanon) {
        const quint16 unlock = transaction(OpCanonResetUILock, {}, {}, nullptr, nullptr, 0);
        qCDebug(lcCamera) << responseName(unlock);
        qCDebug(lcCamera) << requestDevPropValue(PropCanonEvfOutputDevice);
        const quint16 response = setDevicePropValueEx(PropCanonEvfOutputDevice, 2);
        qCDebug(lcCamera) << responseName(response);
        // Set only on success; stopLiveView() likewise keeps the flag if the camera refuses to
        // switch back.
        if (response == RespOk)
            liveViewActive = true;
        return;
    }
    if (vendor != VendorNikon)
        return;
    if (!canReadDeviceProp(PropNikonLiveViewProhibition)) {
        emit errorLog(tr("Nikon Live view not supported"));
        return;
    }
    getDevicePropValueU32(PropNikonLiveViewProhibition);
    if (canReadDeviceProp(PropNikonLiveViewMode))
        setDevicePropValueU8(PropNikonLiveViewMode, 1);
    // Live view needs the pictures in the camera's memory.
    setDevicePropValueU8(PropNikonRecordingMedia, 1);
    if (canReadDeviceProp(PropNikonOrientationSensorMode))
        setDevicePropValueU8(PropNikonOrientationSensorMode, 0);
    // The reasons are logged, but the start is attempted all the same: the camera's own response
    // decides.
    quint32 flags = getDevicePropValueU32(PropNikonLiveViewProhibition);
    if (flags != 0)
        emit errorLog(prohibitionLine(flags));
    const quint16 response = transaction(OpNikonStartLiveView, {}, {}, nullptr, nullptr, 0);
    if (response == RespOk) {
        for (int i = 0; i < liveViewReadyPolls; ++i) {
            // Any answer but busy ends the wait, an error included. The calling thread is blocked
            // meanwhile.
            if (transaction(OpNikonDeviceReady, {}, {}, nullptr, nullptr, 0) != RespDeviceBusy)
                break;
            QThread::msleep(liveViewReadyPollMs);
        }
        emit messageLog(tr("Live view started."));
        liveViewActive = true;
        return;
    }
    emit errorLog(tr("Start Live view error: 0x%1, %2").arg(hex(response), responseName(response)));
    // Read again after the refusal, as the reasons may differ from those before the attempt.
    flags = getDevicePropValueU32(PropNikonLiveViewProhibition);
    if (flags != 0)
        emit errorLog(prohibitionLine(flags));
}

void BcPtpCameraControl::stopLiveView()
{
    if (vendor == VendorCanon) {
        const quint16 response = setDevicePropValueEx(PropCanonEvfOutputDevice, 0);
        qCDebug(lcCamera) << responseName(response);
        if (response == RespOk)
            liveViewActive = false;
        return;
    }
    if (vendor != VendorNikon)
        return;
    transaction(OpNikonEndLiveView, {}, {}, nullptr, nullptr, 0);
    // The recording medium goes back to what the user chose.
    setDevicePropValueU8(PropNikonRecordingMedia, shootToRam() ? 1 : 0);
    emit messageLog(tr("Live view stopped."));
    liveViewActive = false;
}

// True means that the request was made, not that a frame arrived; the command's handleResult()
// deals with the reply.
bool BcPtpCameraControl::fetchLiveViewFrame()
{
    if (vendor != VendorNikon)
        return false;
    auto *command = new BcPtpLiveViewCommand(this, OpNikonGetLiveViewImage, {}, liveViewFrameLength);
    executeCommand(command);
    return true;
}

BcCameraProperty *BcPtpCameraControl::battery()
{
    return property(PropBatteryLevel);
}

BcCameraProperty *BcPtpCameraControl::imageFormat()
{
    return property(PropImageSize);
}

BcCameraProperty *BcPtpCameraControl::compression()
{
    return property(PropCompression);
}

BcCameraProperty *BcPtpCameraControl::whiteBalance()
{
    return property(PropWhiteBalance);
}

BcCameraProperty *BcPtpCameraControl::fNumber()
{
    return property(PropFNumber);
}

BcCameraProperty *BcPtpCameraControl::focalLength()
{
    return property(PropFocalLength);
}

BcCameraProperty *BcPtpCameraControl::shutter()
{
    return property(PropExposureTime);
}

BcCameraProperty *BcPtpCameraControl::programMode()
{
    return property(PropExposureProgramMode);
}

BcCameraProperty *BcPtpCameraControl::iso()
{
    return property(PropExposureIndex);
}

BcCameraProperty *BcPtpCameraControl::orientation()
{
    return property(PropNikonOrientation);
}

// Prefers the first code and falls back to the second. readDeviceInfoData() probes for both,
// because a camera may support them without listing them.
BcCameraProperty *BcPtpCameraControl::exposureIndicator()
{
    if (BcPtpCameraProperty *p = property(PropNikonExposureIndicateStatus))
        return p;
    return property(PropNikonExposureStatus);
}

namespace {
// A list of 16-bit codes: a 32-bit count, then the codes. A count larger than the
// bytes left could hold is cut to what is there, so a hostile count ends at once.
QList<quint16> readCodeList(const QByteArray &data, qsizetype &pos, const char *what, BcPtpCameraControl *camera)
{
    QList<quint16> codes;
    // Too few bytes for a count moves the position to the end, so the lists after this one come
    // out empty as well instead of being read from the wrong place.
    if (pos > data.size() - 4) {
        pos = data.size();
        return codes;
    }
    const quint32 announced = ptp::readU32(data, pos);
    pos += 4;
    // With 21 bytes left there is room for 10 codes; an announced 1000 is cut to 10.
    const quint32 fits = quint32((data.size() - pos) / 2);
    const quint32 count = qMin(announced, fits);
    if (count < announced)
        emit camera->debugLog(QStringLiteral("DeviceInfo %1: %2 codes announced, %3 present")
                                  .arg(QLatin1String(what))
                                  .arg(announced)
                                  .arg(count));
    codes.reserve(int(count));
    for (quint32 i = 0; i < count; ++i, pos += 2)
        codes.append(ptp::readU16(data, pos));
    return codes;
}
} // namespace

// Walks the reply from front to back. Its strings and lists vary in length, so each reading has to
// move the position on, and none may be left out or reordered. A failed request leaves the vendor
// and all lists as they were.
void BcPtpCameraControl::readDeviceInfoData(bool withProperties)
{
    QByteArray data;
    if (transaction(OpGetDeviceInfo, {}, {}, nullptr, &data, deviceInfoLength) != RespOk)
        return;
    vendor = VendorGeneric;
    emit debugLog(QStringLiteral(" ***** getDeviceInfo *****"));
    // The fixed fields in front, of 2, 4 and 2 bytes, are read at their own positions further
    // down.
    qsizetype pos = 8;
    const QString extensionDesc = ptp::readPtpString(data, pos);
    emit debugLog(QStringLiteral("Version: %1 - %2 - %3")
                      .arg(ptp::readU16(data, 0))
                      .arg(ptp::readU32(data, 2))
                      .arg(ptp::readU16(data, 6)));
    emit debugLog(QStringLiteral("VendorExtensionVersions: %1 ").arg(extensionDesc));
    emit debugLog(QStringLiteral("Functional Mode: %1").arg(ptp::readU16(data, pos)));
    pos += 2;

    operations = readCodeList(data, pos, "operations", this);
    for (const quint16 code : std::as_const(operations)) {
        emit debugLog(QStringLiteral("Command: 0x%1 - %2").arg(paddedHex(code), operationName(code)));
        // A first guess from vendor commands; the manufacturer's name, read near the end of the
        // reply, overrides it.
        if (code == OpCanonRemoteRelease)
            vendor = VendorCanon;
        else if (code == OpNikonInitiateCaptureRecInSdram)
            vendor = VendorNikon;
    }

    events = readCodeList(data, pos, "events", this);
    for (const quint16 code : std::as_const(events))
        emit debugLog(QStringLiteral("Event: 0x%1 - %2").arg(paddedHex(code), eventName(code)));

    const QList<quint16> propertyCodes = readCodeList(data, pos, "properties", this);
    if (withProperties) {
        // A second reading within one session keeps the objects views are bound to; only
        // properties the camera no longer lists go.
        QMap<quint16, BcPtpCameraProperty *> previous;
        // The map starts empty and the old objects wait in previous. Those reused are taken out,
        // so what remains at the end is what the camera no longer lists.
        previous.swap(properties);
        auto takeOrMake = [&](quint16 code) {
            BcPtpCameraProperty *p = previous.take(code);
            if (!p)
                p = BcPtpCameraProperty::create(this, code);
            // Entered before the refresh, so a lookup made while it runs finds the object.
            properties.insert(code, p);
            p->refresh();
            return p;
        };
        for (const quint16 code : propertyCodes) {
            // A code listed twice would otherwise get a second object, since the first has left
            // previous, and that one would replace it in the map.
            if (properties.contains(code))
                continue;
            BcPtpCameraProperty *p = takeOrMake(code);
            emit debugLog(QStringLiteral("Property: 0x%1 - %2, %3 %4")
                              .arg(paddedHex(code), propertyName(code),
                                   p->isReadOnly() ? QStringLiteral("r") : QStringLiteral("rw"))
                              .arg(p->formFlag));
        }
        // Some cameras answer for these without listing them.
        for (const quint16 code : {quint16(PropNikonExposureIndicateStatus), quint16(PropNikonExposureStatus)}) {
            if (!properties.contains(code) && canReadDeviceProp(code))
                takeOrMake(code);
        }
        for (BcPtpCameraProperty *gone : std::as_const(previous))
            gone->deleteLater();
    } else {
        // Without properties the listing is only logged, and existing property objects stay
        // untouched.
        for (const quint16 code : propertyCodes)
            emit debugLog(QStringLiteral("Property: 0x%1 - %2").arg(paddedHex(code), propertyName(code)));
    }

    captureFormats = readCodeList(data, pos, "capture formats", this);
    for (const quint16 code : std::as_const(captureFormats))
        emit debugLog(QStringLiteral("CaptureFormat: 0x%1 - %2").arg(paddedHex(code), objectFormatName(code)));
    imageFormats = readCodeList(data, pos, "image formats", this);
    for (const quint16 code : std::as_const(imageFormats))
        emit debugLog(QStringLiteral("ImageFormat: 0x%1 - %2").arg(paddedHex(code), objectFormatName(code)));

    m_manufacturer = ptp::readPtpString(data, pos);
    // Only the start is compared, ignoring case, so "NIKON CORPORATION" matches.
    if (startsWithNoCase(m_manufacturer, "nikon"))
        vendor = VendorNikon;
    if (startsWithNoCase(m_manufacturer, "canon"))
        vendor = VendorCanon;

    m_name = ptp::readPtpString(data, pos);
    if (vendor == VendorNikon && m_name == QLatin1String("D200")) {
        // This model reports its settings as writable but takes no change over PTP.
        allReadOnly = true;
        // The model name follows the properties in the reply, so objects already made have to be
        // marked afterwards.
        for (BcPtpCameraProperty *p : std::as_const(properties))
            p->readOnly = true;
    }
    m_deviceVersion = ptp::readPtpString(data, pos);
    m_uniqueId = ptp::readPtpString(data, pos);
    emit messageLog(tr("Model: %1, %2 #%3").arg(m_name, m_deviceVersion, m_uniqueId));
    emit messageLog(tr("Manufacturer: %1").arg(m_manufacturer));
}
