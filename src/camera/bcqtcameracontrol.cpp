/*
 * Drives a system video input through Qt Multimedia. open builds the camera, capture session,
 * image capture and video sink, and then the two settings, which read the formats and the camera
 * that open has just stored. Stills arrive asynchronously after capture and are handed on as JPEG;
 * sink frames are converted on the global thread pool, with one atomic flag keeping it to a single
 * conversion at a time. Scanning creates one control for each input not met before and leaves it
 * unopened.
 */
#include "camera/bcqtcameracontrol.h"

#include "image/bcimageencoding.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QThreadPool>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <iterator>

namespace bcqtcameracontrol {

std::function<QList<QCameraDevice>()> &deviceProvider()
{
    // Created on first use and handed out by reference, which is how setMultimediaDeviceProvider
    // replaces it for all later scans.
    static std::function<QList<QCameraDevice>()> provider = [] { return QMediaDevices::videoInputs(); };
    return provider;
}

// Every input seen by a scan; nothing is removed, so a device plugged in again is not
// added a second time.
QList<QCameraDevice> &knownDevices()
{
    static QList<QCameraDevice> devices;
    return devices;
}

void logFormat(const QCameraFormat &format)
{
    qCDebug(lcCamera) << QVideoFrameFormat::pixelFormatToString(format.pixelFormat()) << format.resolution()
                      << format.minFrameRate() << format.maxFrameRate();
}

} // namespace bcqtcameracontrol

// ---- settings ----

BcQtCameraPropertyFormat::BcQtCameraPropertyFormat(BcQtCameraControl *camera)
    : BcCameraProperty(camera)
    , m_camera(camera)
{
    // The control owns the setting as its child. open also deletes settings itself, which is no
    // double deletion, because a destroyed QObject leaves its parent's list.
    setParent(camera);
    const QList<QCameraFormat> formats = camera->formats();
    for (int i = 0; i < formats.size(); ++i) {
        // The values are positions in the format list, so three formats give 0, 1 and 2. They
        // match the list as it was when this object was made, which is why open makes a new one
        // after reading the formats.
        values.append(i);
        bcqtcameracontrol::logFormat(formats.at(i));
    }
    readOnly = false;
}

bool BcQtCameraPropertyFormat::setValue(QVariant v)
{
    bool ok = false;
    const int index = v.toInt(&ok);
    const QList<QCameraFormat> formats = m_camera->formats();
    // The index is checked against the current list, not against values. The camera pointer is
    // tested as well, since it is null before open and again once a closed camera has been
    // destroyed.
    if (!ok || index < 0 || index >= formats.size() || !m_camera->camera())
        return false;
    m_camera->camera()->setCameraFormat(formats.at(index));
    return true;
}

QString BcQtCameraPropertyFormat::valueToText(QVariant v)
{
    bool ok = false;
    const int index = v.toInt(&ok);
    const QList<QCameraFormat> formats = m_camera->formats();
    // An index that does not fit the current formats shows as a dash instead of reading outside
    // the list.
    if (!ok || index < 0 || index >= formats.size())
        return QStringLiteral("-");
    const QCameraFormat &format = formats.at(index);
    // %L1 and %L2 group digits by the default locale, so a width of 1920 reads 1,920 in an English
    // one.
    return QStringLiteral("%L1 × %L2, %3")
        .arg(format.resolution().width())
        .arg(format.resolution().height())
        .arg(QVideoFrameFormat::pixelFormatToString(format.pixelFormat()));
}

bool BcQtCameraPropertyFormat::isReadOnly()
{
    return false;
}

void BcQtCameraPropertyFormat::changeIndex(int index)
{
    const QList<QCameraFormat> formats = m_camera->formats();
    // The index can be used on the formats directly because value and position are the same number
    // here, unlike in the exposure mode setting.
    if (index >= 0 && index < formats.size() && m_camera->camera())
        m_camera->camera()->setCameraFormat(formats.at(index));
}

BcQtCameraPropertyExposureMode::BcQtCameraPropertyExposureMode(BcQtCameraControl *camera)
    : BcCameraProperty(camera)
    , m_camera(camera)
{
    setParent(camera);
    // 16 (barcode) is never offered.
    if (QCamera *qcamera = camera->camera()) {
        // Only modes the camera supports are listed, so positions and mode numbers drift apart:
        // with modes 0, 1 and 4 supported, position 2 stands for mode 4. Without a camera the list
        // stays empty.
        for (int mode = 0; mode <= 15; ++mode) {
            if (qcamera->isExposureModeSupported(QCamera::ExposureMode(mode)))
                values.append(mode);
        }
    }
    readOnly = false;
}

bool BcQtCameraPropertyExposureMode::setValue(QVariant)
{
    return true;
}

QVariant BcQtCameraPropertyExposureMode::value()
{
    QCamera *camera = m_camera->camera();
    // Mode 0, the automatic one, is the answer while there is no camera.
    return camera ? QVariant(int(camera->exposureMode())) : QVariant(0);
}

QString BcQtCameraPropertyExposureMode::modeText(int mode)
{
    // The position in this table is the QCamera::ExposureMode number, so an entry inserted or
    // moved changes the text of every mode after it. QT_TR_NOOP only marks the texts for
    // translation; the translation itself happens in tr below, in the language set at that time.
    static const char *const texts[] = {
        QT_TR_NOOP("Automatic"), QT_TR_NOOP("Manual"),   QT_TR_NOOP("Portrait"),  QT_TR_NOOP("Night"),
        QT_TR_NOOP("Spots"),     QT_TR_NOOP("Snow"),     QT_TR_NOOP("Beach"),     QT_TR_NOOP("Action"),
        QT_TR_NOOP("Landscape"), QT_TR_NOOP("Night"),    QT_TR_NOOP("Theatre"),   QT_TR_NOOP("Sunset"),
        QT_TR_NOOP("Steady"),    QT_TR_NOOP("Fireworks"), QT_TR_NOOP("Party"),    QT_TR_NOOP("Candlelight"),
        QT_TR_NOOP("Barcode")};
    // The upper limit follows the table's size: 16 still has a text, 17 is shown as "17".
    if (mode < 0 || mode >= int(std::size(texts)))
        return QString::number(mode);
    return tr(texts[mode]);
}

QString BcQtCameraPropertyExposureMode::valueToText(QVariant v)
{
    return modeText(v.toInt());
}

bool BcQtCameraPropertyExposureMode::isReadOnly()
{
    return false;
}

void BcQtCameraPropertyExposureMode::changeIndex(int index)
{
    QCamera *camera = m_camera->camera();
    // Translates the list position into the mode number through values; passing the index itself
    // would set the wrong mode whenever an unsupported one was left out.
    if (index >= 0 && index < values.size() && camera)
        camera->setExposureMode(QCamera::ExposureMode(values.at(index).toInt()));
}

// ---- the driver ----

BcQtCameraControl::BcQtCameraControl(const QCameraDevice &device, QObject *parent)
    : BcCameraControl(parent)
    , frameConverter([](const QVideoFrame &frame) { return frame.toImage(); })
    , m_device(device)
{
}

BcQtCameraControl::~BcQtCameraControl()
{
    // A conversion still running holds this control; it ends before the control goes.
    while (m_frameBusy.load())
        QThread::yieldCurrentThread();
    // The camera has no parent, unlike the session and the image capture, so it is deleted by
    // hand. If close has already scheduled its deletion, this takes it out of the queue; if it is
    // gone, the QPointer is null.
    delete m_camera;
}

QCamera *BcQtCameraControl::camera() const
{
    return m_camera;
}

QString BcQtCameraControl::name()
{
    return m_device.description();
}

QString BcQtCameraControl::uniqueId()
{
    return QString::fromUtf8(m_device.id());
}

QString BcQtCameraControl::vendorName()
{
    return tr("System");
}

int BcQtCameraControl::preferredFormatIndex(const QList<QVideoFrameFormat::PixelFormat> &formats)
{
    // Walks backwards so that the last match wins: for JPEG, YUYV, NV12, YUYV the result is 2.
    for (int i = int(formats.size()) - 1; i >= 0; --i) {
        if (formats.at(i) == QVideoFrameFormat::Format_Jpeg || formats.at(i) == QVideoFrameFormat::Format_NV12)
            return i;
    }
    return -1;
}

int BcQtCameraControl::open()
{
    m_camera = new QCamera(m_device);
    m_formats.clear();
    if (m_camera) {
        m_camera->setFlashMode(QCamera::FlashOff);
        m_formats = m_device.videoFormats();
        QList<QVideoFrameFormat::PixelFormat> pixelFormats;
        for (const QCameraFormat &format : std::as_const(m_formats)) {
            bcqtcameracontrol::logFormat(format);
            pixelFormats.append(format.pixelFormat());
        }
        const int preferred = preferredFormatIndex(pixelFormats);
        // With no JPEG or NV12 among the formats the camera keeps the format Qt chose for it.
        if (preferred >= 0)
            m_camera->setCameraFormat(m_formats.at(preferred));
        m_session = new QMediaCaptureSession(this);
        m_session->setCamera(m_camera);
        m_imageCapture = new QImageCapture(this);
        // The sink and the image capture are attached before the camera is made active, so the
        // stream has somewhere to go from its first frame.
        auto *sink = new QVideoSink(this);
        m_session->setImageCapture(m_imageCapture);
        m_session->setVideoSink(sink);
        m_camera->setActive(true);
        connect(m_imageCapture, &QImageCapture::errorOccurred, this,
                [this](int id, QImageCapture::Error error, const QString &text) {
                    qCDebug(lcCamera) << "Capture Error:" << id << error << text;
                    failCapture(QStringLiteral("Capture: ") + text);
                });
        connect(m_imageCapture, &QImageCapture::imageAvailable, this, &BcQtCameraControl::pictureAvailable);
        attachVideoSink(sink);
        connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
            qCDebug(lcCamera) << "Camera Error:" << error << text;
            // A camera failing while a picture is awaited takes the picture with it.
            if (isAwaitingPicture())
                failCapture(QStringLiteral("Camera: ") + text);
            else
                emit errorLog(QStringLiteral("Camera: ") + text);
        });
    }
    // Settings of an earlier open describe the old format list and are replaced. The new ones come
    // last because their constructors read m_formats and m_camera. Pointers obtained from
    // programMode or imageFormat before this call are dangling afterwards.
    delete m_formatProperty;
    delete m_exposureProperty;
    m_formatProperty = new BcQtCameraPropertyFormat(this);
    m_exposureProperty = new BcQtCameraPropertyExposureMode(this);
    return 0;
}

void BcQtCameraControl::attachVideoSink(QVideoSink *sink)
{
    // The sink remembered here is the one close will delete, whoever created it.
    m_videoSink = sink;
    connect(sink, &QVideoSink::videoFrameChanged, this, &BcQtCameraControl::videoFrameChanged);
}

int BcQtCameraControl::close()
{
    if (m_camera)
        m_camera->setActive(false);
    // Deletion waits for the event loop, so close may run inside a signal of one of these objects.
    // The QPointers turn null only when the objects really go, and an open before that simply
    // points them at new ones.
    for (QObject *object : {static_cast<QObject *>(m_camera.data()), static_cast<QObject *>(m_session.data()),
                            static_cast<QObject *>(m_imageCapture.data()), static_cast<QObject *>(m_videoSink.data())}) {
        if (object)
            object->deleteLater();
    }
    return 0;
}

int BcQtCameraControl::capture()
{
    // 2 tells the caller that no picture was requested. 0 only means that the request was made;
    // the picture or its failure follows through the signals connected in open.
    if (!m_imageCapture || !m_imageCapture->isReadyForCapture())
        return 2;
    m_imageCapture->capture();
    awaitPicture();
    return 0;
}

void BcQtCameraControl::pictureAvailable(int, const QVideoFrame &frame)
{
    deliverPicture(frame.toImage());
}

void BcQtCameraControl::deliverPicture(const QImage &image)
{
    handOnPicture(encodeJpeg(image, jpegQuality), QString());
}

void BcQtCameraControl::videoFrameChanged(const QVideoFrame &frame)
{
    // One frame in conversion at a time; frames arriving meanwhile are dropped, so live
    // view shows the newest frame instead of falling behind.
    if (!m_liveView || m_frameBusy.exchange(true))
        return;
    // The converter and the frame are copied on this thread. Replacing frameConverter therefore
    // leaves a running conversion alone, and the copied frame keeps its buffer alive for the pool
    // thread.
    const std::function<QImage(const QVideoFrame &)> convert = frameConverter;
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [this, convert, frame] {
        auto image = BcImageSPtr::create();
        image->fromQImage(convert(frame), 1);
        // Emitted on the pool thread, so receivers living in another thread get it queued under
        // Qt's automatic connection type.
        emit newLiveViewBcImage(image);
        // Must stay the last use of this object: the destructor waits for the flag and may destroy
        // the control as soon as it is cleared.
        m_frameBusy.store(false);
    });
}

bool BcQtCameraControl::isLiveViewActive()
{
    return m_liveView;
}

bool BcQtCameraControl::liveViewAvailable()
{
    return true;
}

void BcQtCameraControl::startLiveView()
{
    // Only opens the gate in videoFrameChanged; the camera has been streaming into the sink since
    // open.
    m_liveView = true;
}

void BcQtCameraControl::stopLiveView()
{
    // A conversion already under way still emits its image after this.
    m_liveView = false;
}

BcCameraProperty *BcQtCameraControl::programMode()
{
    return m_exposureProperty;
}

BcCameraProperty *BcQtCameraControl::imageFormat()
{
    return m_formatProperty;
}

void setMultimediaDeviceProvider(std::function<QList<QCameraDevice>()> provider)
{
    bcqtcameracontrol::deviceProvider() = std::move(provider);
}

void scanMultimediaCameras(BcCameraList &list)
{
    // Held by reference so that the additions below last into the next scan.
    QList<QCameraDevice> &known = bcqtcameracontrol::knownDevices();
    const QList<QCameraDevice> inputs = bcqtcameracontrol::deviceProvider()();
    for (const QCameraDevice &device : inputs) {
        if (known.contains(device))
            continue;
        list.addCamera(new BcQtCameraControl(device));
        known.append(device);
        QList<QSize> resolutions = device.photoResolutions();
        qCDebug(lcCamera) << device.description() << device.id() << device.isDefault() << resolutions;
    }
}

BcCameraList::Driver multimediaCameraDriver()
{
    // Pairs the scan with a test that recognises this driver's own cameras; qobject_cast gives
    // null for a control of another kind and for a null pointer, so both answer false.
    return {scanMultimediaCameras,
            [](const BcCameraControl *camera) { return qobject_cast<const BcQtCameraControl *>(camera) != nullptr; }};
}
