// The one interface through which the program sees a tethered camera. Every driver
// derives from it and overrides what its camera can do; the base does nothing harmful,
// so a driver overrides only what its camera supports.
#pragma once

#include "config/bcoutsidekind.h"
#include "image/bcimage.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcCamera)

class BcCameraProperty;
class QTimer;

class BcCameraControl : public QObject
{
    Q_OBJECT

public:
    // Names one picture (or other object) on the camera in the driver's own terms;
    // 0 stands for no object.
    using ObjectHandle = quint64;

    explicit BcCameraControl(QObject *parent = nullptr);
    ~BcCameraControl() override;

    // A new object on the camera: downloads it at once, or queues it while downloads
    // are queued. Handle 0 is ignored.
    virtual void newObject(ObjectHandle handle);
    // Announces the download, reads the picture and hands it on as newImage.
    virtual void downloadImage(ObjectHandle handle);
    // Triggers one picture: 0 when the camera was triggered, any other value a failure.
    virtual int capture();
    virtual QByteArray downloadObjectData(ObjectHandle handle);
    virtual QString objectFileName(ObjectHandle handle);
    virtual QString name();
    virtual QString manufacturer();
    virtual QString uniqueId();
    virtual QString deviceVersion();
    virtual QString vendorName();
    // The results of open and close are not read by any caller.
    virtual int open();
    virtual int close();
    virtual bool isLiveViewActive();
    virtual bool liveViewAvailable();
    virtual void startLiveView();
    virtual void stopLiveView();
    // Asks for one live-view frame; it arrives later through a signal. False when no
    // frame was requested.
    virtual bool fetchLiveViewFrame();
    virtual void readDeviceInfo();
    // Reads the device information again and builds the property objects.
    virtual void dumpDeviceInfo();
    virtual void autoFocus();
    virtual void keepAlive();
    virtual bool queueDownloads();
    virtual void setQueueDownloads(bool queue);
    virtual void focusStep(bool far, int steps);
    virtual bool isBusy();
    virtual bool shootToRam() const;
    // Pictures stay in the camera's memory instead of going to its card.
    virtual bool setShootToRam(bool toRam);

    // The settings the camera offers; null where the driver has none. The driver owns
    // them and deletes them when the session closes.
    virtual BcCameraProperty *battery();
    virtual BcCameraProperty *fNumber();
    virtual BcCameraProperty *shutter();
    virtual BcCameraProperty *iso();
    virtual BcCameraProperty *programMode();
    virtual BcCameraProperty *whiteBalance();
    virtual BcCameraProperty *orientation();
    virtual BcCameraProperty *focalLength();
    virtual BcCameraProperty *exposureIndicator();
    virtual BcCameraProperty *imageFormat();
    virtual BcCameraProperty *compression();

    // A camera's own name for a picture, reduced to a plain file name: a name that
    // could reach outside the folder it is saved in, or that no file system takes,
    // becomes empty, and the capture side then names the picture itself.
    static QString safeFileName(const QString &cameraName);

    // The one bound of a picture, however it arrives (a cable, the network, a video
    // camera): a larger one is refused before it is read, with pictureTooLargeText.
    static constexpr qint64 maxPictureBytes = BcOutsideKind::sizeLimit(BcOutsideKind::DevicePicture);
    static QString pictureTooLargeText();

    // Names a downloaded picture, logs it and hands it on as newImage.
    void deliverImage(ObjectHandle handle, const QByteArray &data);
    // Hands a picture on as newImage; the capture waiting for it has its picture.
    void handOnPicture(const QByteArray &data, const QString &fileName);

    // The pictures waiting for download, first announced first.
    QList<ObjectHandle> downloadQueue() const { return m_downloadQueue; }

    // True while a view fills a widget from a property or a property carries out a
    // change chosen by index; change requests arriving meanwhile are ignored.
    bool updatingUi = false;
    // Mark of the camera scans: cleared, then set for every device still reported.
    bool present = false;
    // How long a driver whose pictures arrive by event waits for the picture of a
    // capture before it reports the capture as lost; tests shorten it.
    int pictureTimeoutMs = 30000;
    // True from a capture whose picture is awaited until it arrives or is lost.
    bool isAwaitingPicture() const;
    // Why a connected camera does not answer any more ("" while it does): a network
    // camera that went away reads as disconnected until it answers again.
    QString unreachableReason() const { return m_unreachableReason; }

public slots:
    virtual void pollEvents();
    // Downloads the first queued picture; false when the queue is empty.
    virtual bool downloadQueuedImage();
    virtual bool clearQueue();
    virtual void reportError(QString msg);

signals:
    void debugLog(QString str);
    void errorLog(QString str);
    void messageLog(QString str);
    // A picture was announced and its download begins.
    void newImageNotify();
    void newImage(QByteArray ba, QString filename);
    void newLiveViewImageRaw(QByteArray ba);
    void newLiveViewBcImage(BcImageSPtr img);
    // A capture that was triggered will bring no picture: the camera refused it, went
    // away, or the picture was lost on its way. Whoever waits for the picture (a
    // capture run) hears it here; reason is the line the error log also shows.
    void captureFailed(QString reason);
    // The camera stopped answering (reason says why) or answers again (reason empty).
    void reachabilityChanged(QString reason);

protected:
    // Reports a capture that brings no picture: on the error log and as captureFailed.
    void failCapture(const QString &reason);
    // A capture was triggered and its picture arrives later: without it within
    // pictureTimeoutMs the capture counts as failed.
    void awaitPicture();
    // Why downloadObjectData brought nothing, when a driver knows better than "could not
    // be read" (a picture over the bound); cleared before each download.
    QString m_downloadFailure;
    // Records whether the camera answers; an empty reason: it does. Announced on a change.
    void setUnreachableReason(const QString &reason);

    QString m_name;
    QString m_manufacturer;
    QString m_uniqueId;
    QString m_deviceVersion;

private:
    bool m_queueDownloads = false;
    bool m_shootToRam = false;
    QList<ObjectHandle> m_downloadQueue;
    QString m_unreachableReason;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_pictureTimer = nullptr;
};
