/*
 * Carries a picture from a camera to the program and gives default answers for what a driver does
 * not supply. newObject queues a handle or downloads it at once; the data then passes through
 * deliverImage and handOnPicture, which emits newImage. An empty download or an oversized picture
 * ends in failCapture instead. awaitPicture starts a single-shot timer that limits the wait, and a
 * picture queued, delivered or failed stops it. A second timer calls pollEvents for as long as the
 * object lives.
 */
#include "camera/bccameracontrol.h"

#include "camera/bccameraproperty.h"

#include <QTimer>

Q_LOGGING_CATEGORY(lcCamera, "turnscope.camera")

namespace {
// Drivers that must ask their camera for events do so this often, session or not.
constexpr int pollIntervalMs = 100;
// The longest file name the common file systems take, in bytes.
constexpr int maxFileNameBytes = 255;
} // namespace

BcCameraControl::BcCameraControl(QObject *parent)
    : QObject(parent)
    , m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &BcCameraControl::pollEvents);
    // Timers fire from the event loop, so the first poll comes after construction unless a
    // constructor runs a loop itself.
    m_pollTimer->start();
    m_pictureTimer = new QTimer(this);
    m_pictureTimer->setSingleShot(true);
    connect(m_pictureTimer, &QTimer::timeout, this, [this] {
        // Dividing by 1000.0 keeps fractions: 2500 ms would read as 2.5 s.
        failCapture(tr("Capture failed: the camera sent no picture within %1 s.").arg(pictureTimeoutMs / 1000.0));
    });
}

bool BcCameraControl::isAwaitingPicture() const
{
    return m_pictureTimer->isActive();
}

void BcCameraControl::awaitPicture()
{
    // Starting a running timer restarts it, so a second call grants the full time again.
    m_pictureTimer->start(pictureTimeoutMs);
}

void BcCameraControl::failCapture(const QString &reason)
{
    // Stopped before the signals, so a slot that begins the next capture does not have its new
    // wait cancelled.
    m_pictureTimer->stop();
    emit errorLog(reason);
    emit captureFailed(reason);
}

BcCameraControl::~BcCameraControl() = default;

void BcCameraControl::newObject(ObjectHandle handle)
{
    // A zero handle names no picture; the wait goes on.
    if (handle == 0)
        return;
    if (queueDownloads()) {
        // The picture is on the camera; it is fetched when the queue is worked off.
        m_pictureTimer->stop();
        m_downloadQueue.append(handle);
        return;
    }
    downloadImage(handle);
}

void BcCameraControl::downloadImage(ObjectHandle handle)
{
    emit newImageNotify();
    // Cleared so that the reason of an earlier failure is not reported for this picture.
    m_downloadFailure.clear();
    const QByteArray data = downloadObjectData(handle);
    if (data.isEmpty()) {
        failCapture(m_downloadFailure.isEmpty() ? tr("Capture failed: the picture could not be read from the camera.")
                                                : m_downloadFailure);
        return;
    }
    deliverImage(handle, data);
}

void BcCameraControl::deliverImage(ObjectHandle handle, const QByteArray &data)
{
    const QString fileName = objectFileName(handle);
    qCDebug(lcCamera) << "Image FN " + fileName;
    // The name may be empty here if it was refused; the picture is still delivered, and receivers
    // of newImage must cope without a name.
    handOnPicture(data, safeFileName(fileName));
}

QString BcCameraControl::pictureTooLargeText()
{
    return tr("Capture failed: the camera's picture is larger than %1 MiB.").arg(maxPictureBytes / (1024 * 1024));
}

void BcCameraControl::handOnPicture(const QByteArray &data, const QString &fileName)
{
    // A picture of exactly maxPictureBytes still passes.
    if (data.size() > maxPictureBytes) {
        failCapture(pictureTooLargeText());
        return;
    }
    m_pictureTimer->stop();
    emit newImage(data, fileName);
}

// Returns the name unchanged or, if any check refuses it, empty; it is not repaired, so
// "DCIM/a.jpg" gives an empty string and not "a.jpg".
QString BcCameraControl::safeFileName(const QString &cameraName)
{
    if (cameraName.isEmpty() || cameraName == QLatin1String(".") || cameraName == QLatin1String(".."))
        return {};
    // Counted in UTF-8 bytes, not characters: 200 letters "ä" take 400 bytes and are refused.
    if (cameraName.toUtf8().size() > maxFileNameBytes)
        return {};
    for (const QChar c : cameraName) {
        // Separators of every platform and a drive's colon would let the name pick its
        // folder; control characters name no file anyone could open.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return {};
    }
    return cameraName;
}

int BcCameraControl::capture()
{
    return 1;
}

QByteArray BcCameraControl::downloadObjectData(ObjectHandle)
{
    return {};
}

QString BcCameraControl::objectFileName(ObjectHandle)
{
    return QStringLiteral("unknown.jpg");
}

QString BcCameraControl::name()
{
    return m_name;
}

QString BcCameraControl::manufacturer()
{
    return m_manufacturer;
}

QString BcCameraControl::uniqueId()
{
    return m_uniqueId;
}

QString BcCameraControl::deviceVersion()
{
    return m_deviceVersion;
}

QString BcCameraControl::vendorName()
{
    return tr("Generic");
}

int BcCameraControl::open()
{
    return 0;
}

int BcCameraControl::close()
{
    return 0;
}

bool BcCameraControl::isLiveViewActive()
{
    return false;
}

bool BcCameraControl::liveViewAvailable()
{
    return false;
}

void BcCameraControl::startLiveView()
{
}

void BcCameraControl::stopLiveView()
{
}

bool BcCameraControl::fetchLiveViewFrame()
{
    return false;
}

void BcCameraControl::readDeviceInfo()
{
}

void BcCameraControl::dumpDeviceInfo()
{
}

void BcCameraControl::autoFocus()
{
}

void BcCameraControl::keepAlive()
{
}

bool BcCameraControl::queueDownloads()
{
    return m_queueDownloads;
}

void BcCameraControl::setQueueDownloads(bool queue)
{
    // Applies to handles that arrive from now on; those already queued stay until
    // downloadQueuedImage or clearQueue takes them.
    m_queueDownloads = queue;
}

void BcCameraControl::focusStep(bool, int)
{
}

bool BcCameraControl::isBusy()
{
    return false;
}

bool BcCameraControl::shootToRam() const
{
    return m_shootToRam;
}

bool BcCameraControl::setShootToRam(bool toRam)
{
    m_shootToRam = toRam;
    return true;
}

// This and the property getters below return null by default, so callers must test the pointer
// before use.
BcCameraProperty *BcCameraControl::battery()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::fNumber()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::shutter()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::iso()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::programMode()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::whiteBalance()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::orientation()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::focalLength()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::exposureIndicator()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::imageFormat()
{
    return nullptr;
}

BcCameraProperty *BcCameraControl::compression()
{
    return nullptr;
}

void BcCameraControl::pollEvents()
{
}

bool BcCameraControl::downloadQueuedImage()
{
    if (m_downloadQueue.isEmpty())
        return false;
    // The oldest handle leaves the queue before its download starts, so a failed picture is not
    // tried again. The result only says that there was a handle to work on; failure is told
    // through captureFailed.
    downloadImage(m_downloadQueue.takeFirst());
    return true;
}

bool BcCameraControl::clearQueue()
{
    // Only forgets the handles; nothing is sent to the camera.
    m_downloadQueue.clear();
    return true;
}

void BcCameraControl::reportError(QString msg)
{
    // Logs without ending the wait for a picture, unlike failCapture.
    emit errorLog(msg);
}

void BcCameraControl::setUnreachableReason(const QString &reason)
{
    // Drivers may report the same state repeatedly; the signal goes out only on a change, after
    // the new reason is stored.
    if (reason == m_unreachableReason)
        return;
    m_unreachableReason = reason;
    emit reachabilityChanged(reason);
}
