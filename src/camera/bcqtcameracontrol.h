// The driver of the video inputs the system offers (webcams and the like), through Qt
// Multimedia. A still picture is one frame of the stream, encoded as JPEG; live view is
// the stream itself, converted to program images on the thread pool one frame at a time.
#pragma once

#include "camera/bccameracontrol.h"
#include "camera/bccameraproperty.h"
#include "camera/bccameralist.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <atomic>
#include <functional>

class BcQtCameraControl;
class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

// The camera format: resolution and pixel format, by index into the formats read at
// the last open.
class BcQtCameraPropertyFormat : public BcCameraProperty
{
    Q_OBJECT

public:
    explicit BcQtCameraPropertyFormat(BcQtCameraControl *camera);

    bool setValue(QVariant v) override;
    QString valueToText(QVariant v) override;
    bool isReadOnly() override;

public slots:
    void changeIndex(int index) override;

private:
    BcQtCameraControl *m_camera;
};

class BcQtCameraPropertyExposureMode : public BcCameraProperty
{
    Q_OBJECT

public:
    explicit BcQtCameraPropertyExposureMode(BcQtCameraControl *camera);

    bool setValue(QVariant v) override;
    QVariant value() override;
    QString valueToText(QVariant v) override;
    bool isReadOnly() override;

    // The text of an exposure mode by its number; any other number as itself.
    static QString modeText(int mode);

public slots:
    void changeIndex(int index) override;

private:
    BcQtCameraControl *m_camera;
};

class BcQtCameraControl : public BcCameraControl
{
    Q_OBJECT

public:
    static constexpr int jpegQuality = 90;

    explicit BcQtCameraControl(const QCameraDevice &device, QObject *parent = nullptr);
    ~BcQtCameraControl() override;

    int capture() override;
    QString name() override;
    QString uniqueId() override;
    QString vendorName() override;
    int open() override;
    int close() override;
    bool isLiveViewActive() override;
    bool liveViewAvailable() override;
    void startLiveView() override;
    void stopLiveView() override;
    BcCameraProperty *programMode() override;
    BcCameraProperty *imageFormat() override;

    // Of the pixel formats in device order, the last that is JPEG or NV12, which the
    // camera delivers without converting; -1 when there is none.
    static int preferredFormatIndex(const QList<QVideoFrameFormat::PixelFormat> &formats);

    QList<QCameraFormat> formats() const { return m_formats; }
    QCamera *camera() const;

    // Live-view frames come from this sink; open wires the session's own.
    void attachVideoSink(QVideoSink *sink);
    // Turns a frame into an image on the pool; replaceable so that a test can hold a
    // conversion while more frames arrive.
    std::function<QImage(const QVideoFrame &)> frameConverter;
    bool isFrameBusy() const { return m_frameBusy.load(); }

public slots:
    // A still picture from the image capture: encoded as JPEG and handed on.
    void pictureAvailable(int id, const QVideoFrame &frame);
    void deliverPicture(const QImage &image);
    void videoFrameChanged(const QVideoFrame &frame);

private:
    QList<QCameraFormat> m_formats;
    BcQtCameraPropertyFormat *m_formatProperty = nullptr;
    BcQtCameraPropertyExposureMode *m_exposureProperty = nullptr;
    std::atomic<bool> m_frameBusy{false};
    bool m_liveView = false;
    QCameraDevice m_device;
    QPointer<QCamera> m_camera;
    QPointer<QMediaCaptureSession> m_session;
    QPointer<QImageCapture> m_imageCapture;
    QPointer<QVideoSink> m_videoSink;
};

// The video inputs the system lists; tests hand their own list, as no device is here.
void setMultimediaDeviceProvider(std::function<QList<QCameraDevice>()> provider);
// The camera list's scan of video inputs: a driver for each input not seen before.
void scanMultimediaCameras(BcCameraList &list);
BcCameraList::Driver multimediaCameraDriver();
