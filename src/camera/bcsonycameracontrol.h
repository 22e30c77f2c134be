// The driver of network cameras that are found by SSDP and driven by JSON-RPC posted
// over HTTP. Everything works asynchronously on the GUI thread: each request is sent at
// once and handled when its reply finishes. Pictures arrive as post-view downloads,
// live view as an endless HTTP stream of framed JPEG images.
//
// What comes from the network is outside input: every address a camera hands out must
// stay on the host that announced it, replies are read only up to a size limit and
// every request has a time-out.
#pragma once

#include "camera/bccameracontrol.h"
#include "camera/bcsonyliveviewstream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class BcSonyCameraProperty;
class BcSonyCameraPropertyBattery;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

class BcSonyCameraControl : public BcCameraControl
{
    Q_OBJECT

public:
    // Size limits of what a camera sends, and the time-outs of its requests.
    static constexpr qint64 maxDescriptionBytes = 256 * 1024;
    static constexpr qint64 maxJsonReplyBytes = 1024 * 1024;
    static constexpr int requestTimeoutMs = 15000;
    static constexpr int firstRetryDelayMs = 1000;
    // A camera that does not answer is asked again after 1, 2, 4 and then every 5 seconds,
    // so it is found again within a few seconds of coming back.
    static constexpr int maxRetryDelayMs = 5000;

    // Reads the device description at descriptionUrl at once; descriptionRead or
    // descriptionFailed follows.
    BcSonyCameraControl(const QUrl &descriptionUrl, QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~BcSonyCameraControl() override;

    int capture() override;
    QString name() override;
    QString uniqueId() override;
    QString vendorName() override;
    int open() override;
    // Stops the event loop; open starts it again.
    int close() override;
    bool isLiveViewActive() override;
    bool liveViewAvailable() override;
    void startLiveView() override;
    void stopLiveView() override;

    BcCameraProperty *battery() override;
    BcCameraProperty *fNumber() override;
    BcCameraProperty *shutter() override;
    BcCameraProperty *iso() override;
    BcCameraProperty *programMode() override;
    BcCameraProperty *whiteBalance() override;
    BcCameraProperty *imageFormat() override;

    // Posts one JSON-RPC call; the caller handles the reply's finished signal.
    QNetworkReply *callMethod(const QString &method, const QJsonArray &params, const QString &version);
    // Reads a finished reply and schedules its deletion: the JSON document, or a null
    // one after a network error, an oversized reply or bytes that are not JSON. A
    // JSON-RPC error in the reply is reported and returns a null document too. With
    // failure given, what went wrong is put there instead of on the log, for a caller
    // that reports it in its own line.
    QJsonDocument readReply(QNetworkReply *reply, QString *failure = nullptr);
    // The array under "result" of readReply's document; empty when there is none.
    QJsonArray readResult(QNetworkReply *reply);
    void parseEvent(const QJsonDocument &document);
    void takePicture();

    // True when the URL is http on the host that announced the camera.
    bool isOnCameraHost(const QUrl &url) const;
    // A short printable excerpt of bytes a peer sent, for an error line.
    static QString printableExcerpt(const QByteArray &bytes, int maxChars = 160);

    // The camera holds an event request until it has something to say; after this long
    // the request is made again.
    int eventTimeoutMs = 120000;

    QUrl serviceUrl() const { return m_serviceUrl; }
    QStringList availableApis() const { return m_availableApis; }
    QString postviewImageSize() const { return m_postviewImageSize; }
    bool isEventLoopRunning() const { return m_eventLoopRunning; }
    // The wait before the next event request after failures; 0 while all is well.
    int retryDelayMs() const { return m_retryDelayMs; }
    const BcSonyLiveViewStream &liveViewStream() const { return m_stream; }

signals:
    // The description named the camera and its service: it can be listed.
    void descriptionRead();
    void descriptionFailed();

protected slots:
    int getCameraParameters();
    void waitForEvent();

private:
    QNetworkRequest makeRequest(const QUrl &url, int timeoutMs) const;
    QNetworkReply *get(const QUrl &url, qint64 maxBytes, int timeoutMs);
    void readDeviceDescription(QNetworkReply *reply);
    // Reports a network error or an oversized reply (into failure when given); false
    // when there was none.
    bool reportReplyFailure(QNetworkReply *reply, const QByteArray &received, QString *failure = nullptr);
    void eventFinished(QNetworkReply *reply);
    // Why the reply shows the camera gone (its error text); "" when the camera answered.
    static QString unreachableReasonOf(QNetworkReply *reply);
    // Asks the camera who it is, then opens the event loop; asked again until it answers.
    void startOpening(int session);
    static int nextRetryDelayMs(int delayMs);
    void openEventLoop();
    void downloadPostview(const QUrl &url);
    void readStream();
    void streamFinished();

    QString m_friendlyName;
    QString m_udn;
    QUrl m_descriptionUrl;
    QUrl m_serviceUrl;
    QPointer<QNetworkAccessManager> m_manager;
    BcSonyCameraProperty *m_shutter;
    BcSonyCameraProperty *m_fNumber;
    BcSonyCameraProperty *m_iso;
    BcSonyCameraProperty *m_exposureMode;
    BcSonyCameraProperty *m_stillQuality;
    BcSonyCameraProperty *m_whiteBalance;
    BcSonyCameraPropertyBattery *m_battery;
    QStringList m_availableApis;
    QString m_postviewImageSize;
    bool m_liveViewStatus = false;
    BcSonyLiveViewStream m_stream;
    QPointer<QNetworkReply> m_streamReply;

    bool m_eventLoopRunning = false;
    // Raised by every open and close, so replies of an earlier opening are dropped.
    int m_session = 0;
    // Raised by every close, so the event loop's reply of before it is dropped.
    int m_loopGeneration = 0;
    int m_retryDelayMs = 0;
    QPointer<QNetworkReply> m_eventReply;
    QTimer *m_eventTimer;
    QTimer *m_openTimer;
};
