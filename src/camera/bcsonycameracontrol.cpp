/*
 * Controls a Sony camera over HTTP with JSON calls, starting from the address of its device
 * description. The constructor fetches that description and stores the service address, without
 * which no method can be called; descriptionRead or descriptionFailed tells the outcome. open then
 * runs a chain of requests and starts a loop of long-waiting event requests, whose answers update
 * the property objects, the list of available methods and the live-view state. Everything is
 * asynchronous, so m_session and m_loopGeneration mark replies that belong to an earlier open or
 * loop. Captures and live view first ask the camera for an address and then fetch from it,
 * provided it lies on the camera's own host.
 */
#include "camera/bcsonycameracontrol.h"

#include "camera/bcsonycameraproperty.h"
#include "camera/bcsonydevicedescription.h"
#include "common/boundary/bcoutsidereply.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace bcsonycameracontrol {

// Bounds a reply to maxBytes: a device's reply, or a picture when it may be larger.
void limitReplySize(QNetworkReply *reply, qint64 maxBytes)
{
    const BcOutsideKind::Kind kind = maxBytes > BcOutsideKind::sizeLimit(BcOutsideKind::DeviceReply)
        ? BcOutsideKind::DevicePicture
        : BcOutsideKind::DeviceReply;
    BcOutsideReply::limit(reply, kind, BcOutsideReply::Refuse, maxBytes);
}

QHostAddress hostAddress(const QString &host)
{
    QHostAddress address(host);
    bool ok = false;
    // Brings an IPv4 address and its IPv4-mapped IPv6 form to the same value, so that both compare
    // equal. A host name is not looked up and leaves a null address.
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

bool startsAsJpeg(const QByteArray &bytes)
{
    // The size is tested first because the three bytes are then read by index.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

} // namespace bcsonycameracontrol

BcSonyCameraControl::BcSonyCameraControl(const QUrl &descriptionUrl, QNetworkAccessManager *manager, QObject *parent)
    : BcCameraControl(parent)
    , m_descriptionUrl(descriptionUrl)
    , m_manager(manager)
    , m_shutter(new BcSonyCameraProperty(this, QStringLiteral("ShutterSpeed")))
    , m_fNumber(new BcSonyCameraProperty(this, QStringLiteral("FNumber")))
    , m_iso(new BcSonyCameraProperty(this, QStringLiteral("IsoSpeedRate")))
    , m_exposureMode(new BcSonyCameraProperty(this, QStringLiteral("ExposureMode")))
    , m_stillQuality(new BcSonyCameraProperty(this, QString()))
    , m_whiteBalance(new BcSonyCameraProperty(this, QString()))
    , m_battery(new BcSonyCameraPropertyBattery(this))
    , m_eventTimer(new QTimer(this))
    , m_openTimer(new QTimer(this))
{
    // Both timers fire once and are started again by the code that handles a reply, so a slow
    // camera never has requests piling up behind a fixed interval.
    m_eventTimer->setSingleShot(true);
    connect(m_eventTimer, &QTimer::timeout, this, &BcSonyCameraControl::waitForEvent);
    m_openTimer->setSingleShot(true);
    connect(m_openTimer, &QTimer::timeout, this, [this] { startOpening(m_session); });
    // Here the address is compared with its own host, so the test comes down to a valid http
    // address with a numeric host.
    if (!isOnCameraHost(descriptionUrl)) {
        // Deferred to the event loop because nobody can have connected to the signal while the
        // constructor is still running.
        QTimer::singleShot(0, this, &BcSonyCameraControl::descriptionFailed);
        return;
    }
    QNetworkReply *reply = get(descriptionUrl, maxDescriptionBytes, requestTimeoutMs);
    if (reply)
        connect(reply, &QNetworkReply::finished, this, [this, reply] { readDeviceDescription(reply); });
    else
        QTimer::singleShot(0, this, &BcSonyCameraControl::descriptionFailed);
}

BcSonyCameraControl::~BcSonyCameraControl()
{
    // Replies still running belong to the manager; they must not call back into a
    // driver that is gone.
    for (QNetworkReply *reply : {m_eventReply.data(), m_streamReply.data()}) {
        if (reply) {
            // abort emits finished before it returns, so the connections have to be cut first.
            reply->disconnect(this);
            reply->abort();
        }
    }
}

QNetworkRequest BcSonyCameraControl::makeRequest(const QUrl &url, int timeoutMs) const
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "Turnscope");
    // The time-out counts only while no bytes move. A long download that keeps progressing is not
    // cut off, but one that stalls for timeoutMs is aborted.
    request.setTransferTimeout(timeoutMs);
    // An address a camera hands out is followed only where checked, never through a
    // redirect to somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QNetworkReply *BcSonyCameraControl::get(const QUrl &url, qint64 maxBytes, int timeoutMs)
{
    // Callers must expect null, as no request can be made without the manager.
    if (!m_manager)
        return nullptr;
    QNetworkReply *reply = m_manager->get(makeRequest(url, timeoutMs));
    bcsonycameracontrol::limitReplySize(reply, maxBytes);
    return reply;
}

bool BcSonyCameraControl::isOnCameraHost(const QUrl &url) const
{
    using bcsonycameracontrol::hostAddress;
    // Only plain http with a numeric host passes. The port is not compared, so the service, the
    // pictures and the stream may each use a port of their own.
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return false;
    const QHostAddress host = hostAddress(url.host());
    // The null test is needed because two host names would both become null addresses and so
    // compare equal.
    return !host.isNull() && host == hostAddress(m_descriptionUrl.host());
}

QString BcSonyCameraControl::printableExcerpt(const QByteArray &bytes, int maxChars)
{
    QString text;
    // Works on bytes, not characters: each byte outside printable ASCII becomes one dot, so a
    // two-byte UTF-8 letter shows as two. Input of 40 bytes with maxChars 10 gives 10 characters
    // and "...", the three extra places reserved below.
    const int count = int(qMin<qsizetype>(bytes.size(), maxChars));
    text.reserve(count + 3);
    for (int i = 0; i < count; ++i) {
        const char c = bytes[i];
        text += (c >= 0x20 && c < 0x7F) ? QLatin1Char(c) : QLatin1Char('.');
    }
    if (bytes.size() > maxChars)
        text += QLatin1String("...");
    return text;
}

bool BcSonyCameraControl::reportReplyFailure(QNetworkReply *reply, const QByteArray &received, QString *failure)
{
    QString reason;
    // Size is tested before the network error, so a reply that was refused for its size and
    // carries an error too is reported as too large.
    if (BcOutsideReply::tooLarge(reply))
        reason = tr("the camera's reply is too large");
    else if (reply->error() != QNetworkReply::NoError)
        reason = reply->errorString();
    else
        return false;
    // With a place for the reason nothing is logged, and reporting it is left to the caller.
    // Without one the reason goes to errorLog. The result is true in both cases.
    if (failure) {
        *failure = reason;
        return true;
    }
    // The error log is written into the program's log: what the camera sent stays out.
    emit errorLog(QStringLiteral("Error: ") + reason + tr(" (%n bytes received)", nullptr, int(received.size())));
    return true;
}

void BcSonyCameraControl::readDeviceDescription(QNetworkReply *reply)
{
    // The reply remains usable for the rest of this function, as the deletion waits for the event
    // loop.
    reply->deleteLater();
    const QByteArray bytes = BcOutsideReply::body(reply);
    if (reportReplyFailure(reply, bytes)) {
        emit descriptionFailed();
        return;
    }
    BcSonyDeviceDescription description;
    QString error;
    if (!readSonyDeviceDescription(bytes, tr("The description of the camera at %1").arg(m_descriptionUrl.host()),
                                   &description, &error)) {
        emit errorLog(tr("Error: %1").arg(error));
        emit descriptionFailed();
        return;
    }
    // Stored before the service address is checked, so name and uniqueId can have an answer even
    // when descriptionFailed follows.
    m_friendlyName = description.friendlyName;
    m_udn = description.udn;
    const QUrl service = description.cameraService;
    // The description comes from the device, so its service address has to lie on the host the
    // description was read from before any call goes there.
    if (service.isEmpty() || !isOnCameraHost(service)) {
        emit errorLog(service.isEmpty() ? tr("Error: the camera at %1 describes no camera service.")
                                              .arg(m_descriptionUrl.host())
                                        : tr("Error: the camera at %1 names a service on another host.")
                                              .arg(m_descriptionUrl.host()));
        emit descriptionFailed();
        return;
    }
    // From here on callMethod can work; before this it returns null.
    m_serviceUrl = service;
    emit descriptionRead();
}

QString BcSonyCameraControl::name()
{
    return m_friendlyName;
}

QString BcSonyCameraControl::uniqueId()
{
    return m_udn;
}

QString BcSonyCameraControl::vendorName()
{
    return tr("Sony");
}

QNetworkReply *BcSonyCameraControl::callMethod(const QString &method, const QJsonArray &params, const QString &version)
{
    // A null result means nothing was sent and no finished signal will come, so a caller that owes
    // someone an answer must give it itself.
    if (!m_manager || !m_serviceUrl.isValid())
        return nullptr;
    QJsonObject call;
    call.insert(QStringLiteral("method"), method);
    call.insert(QStringLiteral("params"), params);
    // A fixed id is enough because each call has its own HTTP reply and answers are never matched
    // by id.
    call.insert(QStringLiteral("id"), 1);
    call.insert(QStringLiteral("version"), version);
    // Only the long-waiting form of getEvent gets the longer time-out; the 1.0 form used while
    // opening is an ordinary request.
    const int timeout = method == QLatin1String("getEvent") && version == QLatin1String("1.3") ? eventTimeoutMs
                                                                                              : requestTimeoutMs;
    QNetworkRequest request = makeRequest(QUrl(m_serviceUrl.toString() + QStringLiteral("/camera")), timeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = m_manager->post(request, QJsonDocument(call).toJson(QJsonDocument::Indented));
    // The method name travels with the reply so that readReply can name the refused call.
    reply->setProperty("bcMethod", method);
    bcsonycameracontrol::limitReplySize(reply, maxJsonReplyBytes);
    return reply;
}

// Takes over the reply and schedules its deletion. A null document means there is nothing to use,
// but failure is filled only for a network error, an oversized reply or a refusal by the camera. A
// body that is not JSON gives a null document with failure left as it was.
QJsonDocument BcSonyCameraControl::readReply(QNetworkReply *reply, QString *failure)
{
    reply->deleteLater();
    const QByteArray bytes = BcOutsideReply::body(reply);
    if (reportReplyFailure(reply, bytes, failure))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    if (!error.isUndefined()) {
        // The JSON-RPC error form: [code, message].
        const QJsonArray parts = error.toArray();
        // An answer of [5, "busy"] to actTakePicture reads "The camera refused actTakePicture:
        // busy (5)". The camera's text goes through printableExcerpt, which shortens it and keeps
        // control characters out of the message.
        const QString refusal = tr("The camera refused %1: %2 (%3)")
                                    .arg(reply->property("bcMethod").toString(),
                                         printableExcerpt(parts.at(1).toString().toUtf8()),
                                         QString::number(parts.at(0).toInt()));
        if (failure)
            *failure = refusal;
        else
            emit errorLog(refusal);
        return {};
    }
    return document;
}

QJsonArray BcSonyCameraControl::readResult(QNetworkReply *reply)
{
    // Each step accepts a missing or mistyped value, so a failed call ends as an empty array, and
    // at(0) on that is an undefined value, not an error.
    return readReply(reply).object().value(QStringLiteral("result")).toArray();
}

int BcSonyCameraControl::open()
{
    m_retryDelayMs = 0;
    // The new number makes replies to an earlier open stale. The 0 returned below only says that
    // opening has begun.
    startOpening(++m_session);
    return 0;
}

void BcSonyCameraControl::startOpening(int session)
{
    // Opening goes step by step, each request sent from the reply to the one before:
    // getApplicationInfo shows that the camera is there, getEvent fetches its present state, and
    // startRecMode follows if it is offered.
    QNetworkReply *info = callMethod(QStringLiteral("getApplicationInfo"), {}, QStringLiteral("1.0"));
    if (!info)
        return;
    connect(info, &QNetworkReply::finished, this, [this, info, session] {
        const QString unreachable = unreachableReasonOf(info);
        if (session == m_session)
            setUnreachableReason(unreachable);
        // Called for a stale session too, because it releases the reply; only after that may the
        // handler leave.
        const bool answered = !readReply(info).isNull();
        if (session != m_session)
            return;
        if (!answered) {
            // A camera that is away when it is connected is asked again on the event
            // loop's schedule, so it is found once it is back, as one that went away later.
            m_retryDelayMs = nextRetryDelayMs(m_retryDelayMs);
            m_openTimer->start(m_retryDelayMs);
            return;
        }
        m_retryDelayMs = 0;
        // The false asks for the state at once, whereas the loop passes true to wait for a change.
        QNetworkReply *first = callMethod(QStringLiteral("getEvent"), {false}, QStringLiteral("1.0"));
        if (!first)
            return;
        connect(first, &QNetworkReply::finished, this, [this, first, session] {
            const QJsonDocument document = readReply(first);
            if (session != m_session)
                return;
            // Started before the document is checked, so an unreadable first answer ends the rest
            // of the opening but not the listening for events.
            openEventLoop();
            if (document.isNull())
                return;
            parseEvent(document);
            // The list tested here is filled by the parseEvent call just above. A camera that does
            // not offer startRecMode goes straight to the delayed parameter requests.
            if (!m_availableApis.contains(QLatin1String("startRecMode"))) {
                QTimer::singleShot(2000, this, &BcSonyCameraControl::getCameraParameters);
                return;
            }
            QNetworkReply *rec = callMethod(QStringLiteral("startRecMode"), {}, QStringLiteral("1.0"));
            if (!rec)
                return;
            connect(rec, &QNetworkReply::finished, this, [this, rec] {
                if (!readReply(rec).isNull())
                    QTimer::singleShot(2000, this, &BcSonyCameraControl::getCameraParameters);
            });
        });
    });
}

int BcSonyCameraControl::nextRetryDelayMs(int delayMs)
{
    // 0 stands for no failure so far and gives the first delay; each further failure doubles it up
    // to maxRetryDelayMs. Callers set the delay back to 0 after a good answer.
    return delayMs ? qMin(delayMs * 2, maxRetryDelayMs) : firstRetryDelayMs;
}

int BcSonyCameraControl::close()
{
    setUnreachableReason(QString());
    // Two counters are raised because two kinds of reply may be under way: the session marks those
    // of the opening chain, the generation those of the event loop.
    ++m_session;
    ++m_loopGeneration;
    m_eventLoopRunning = false;
    m_retryDelayMs = 0;
    m_eventTimer->stop();
    m_openTimer->stop();
    if (QNetworkReply *reply = m_eventReply) {
        // Cleared before the abort, which emits finished at once. The handler in waitForEvent then
        // sees an old generation and merely releases the reply.
        m_eventReply = nullptr;
        reply->abort();
    }
    return 0;
}

QString BcSonyCameraControl::unreachableReasonOf(QNetworkReply *reply)
{
    // A request the camera never took (refused, host gone, no answer) means it is gone;
    // an answer of any kind means it is there.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt numbers connection-level errors below the proxy errors and HTTP status errors above them,
    // so a 404 counts as an answer while a refused connection does not. An oversized reply is left
    // out because a camera must have been there to send it.
    const bool unreachable = error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError
        && !BcOutsideReply::tooLarge(reply);
    return unreachable ? reply->errorString() : QString();
}

void BcSonyCameraControl::openEventLoop()
{
    // One loop per camera: a second open while it runs keeps the running one.
    if (m_eventLoopRunning)
        return;
    m_eventLoopRunning = true;
    m_retryDelayMs = 0;
    // A zero delay makes the first request from the event loop instead of inside the caller.
    m_eventTimer->start(0);
}

void BcSonyCameraControl::waitForEvent()
{
    // The second test keeps a single event request under way, even if the timer fires while one is
    // still waiting.
    if (!m_eventLoopRunning || m_eventReply)
        return;
    QNetworkReply *reply = callMethod(QStringLiteral("getEvent"), {true}, QStringLiteral("1.3"));
    if (!reply)
        return;
    m_eventReply = reply;
    // Captured by value, so a reply finishing after close, or after a close followed by a new
    // open, is recognised as belonging to the old loop.
    const int generation = m_loopGeneration;
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        if (generation != m_loopGeneration) {
            reply->deleteLater();
            return;
        }
        eventFinished(reply);
    });
}

void BcSonyCameraControl::eventFinished(QNetworkReply *reply)
{
    // Has to be cleared before the timer can fire again, or waitForEvent would take this finished
    // request for a running one and return.
    m_eventReply = nullptr;
    // A camera with nothing to report may hold the request past its time-out; that is
    // no failure, the request is simply made again.
    if (reply->error() == QNetworkReply::OperationCanceledError
        && !BcOutsideReply::tooLarge(reply)) {
        // Released here and not through readReply, which would log the ordinary time-out as an
        // error.
        reply->deleteLater();
        if (m_eventLoopRunning)
            m_eventTimer->start(0);
        return;
    }
    const QString unreachable = unreachableReasonOf(reply);
    const QJsonDocument document = readReply(reply);
    // Tested after readReply because that may emit errorLog, and a receiver could close the camera
    // in response.
    if (!m_eventLoopRunning)
        return;
    // An empty reason clears the unreachable state, so an answer of any kind, even a refusal,
    // marks the camera as present again.
    setUnreachableReason(unreachable);
    if (document.isNull()) {
        // An unreachable camera is asked again ever more slowly, not in a tight loop.
        m_retryDelayMs = nextRetryDelayMs(m_retryDelayMs);
        m_eventTimer->start(m_retryDelayMs);
        return;
    }
    m_retryDelayMs = 0;
    parseEvent(document);
    // The next request waits until this event has been applied, which keeps the events in order.
    m_eventTimer->start(0);
}

int BcSonyCameraControl::getCameraParameters()
{
    // The answers are read only to release the replies and log refusals. The shutter speeds in use
    // come from the events, and so does the confirmed postview size.
    if (QNetworkReply *speeds = callMethod(QStringLiteral("getAvailableShutterSpeed"), {}, QStringLiteral("1.0")))
        connect(speeds, &QNetworkReply::finished, this, [this, speeds] { readResult(speeds); });
    if (QNetworkReply *size =
            callMethod(QStringLiteral("setPostviewImageSize"), {QStringLiteral("Original")}, QStringLiteral("1.0")))
        connect(size, &QNetworkReply::finished, this, [this, size] { readReply(size); });
    return 0;
}

void BcSonyCameraControl::parseEvent(const QJsonDocument &document)
{
    const QJsonArray result = document.object().value(QStringLiteral("result")).toArray();
    for (const QJsonValue &item : result) {
        const QJsonObject object = item.toObject();
        const QJsonValue typeValue = object.value(QStringLiteral("type"));
        // Entries without a type are passed over; this includes null entries, because toObject
        // turns them into empty objects.
        if (!typeValue.isString())
            continue;
        const QString type = typeValue.toString();
        if (type == QLatin1String("availableApiList")) {
            // The new list replaces the old one, so a method the camera no longer names stops
            // counting as available.
            m_availableApis.clear();
            for (const QJsonValue &name : object.value(QStringLiteral("names")).toArray()) {
                if (name.isString())
                    m_availableApis.append(name.toString());
            }
        } else if (type == QLatin1String("shutterSpeed")) {
            m_shutter->updateFromEvent(object, QStringLiteral("shutterSpeedCandidates"),
                                       QStringLiteral("currentShutterSpeed"), true);
        } else if (type == QLatin1String("fNumber")) {
            m_fNumber->updateFromEvent(object, QStringLiteral("fNumberCandidates"), QStringLiteral("currentFNumber"),
                                       false);
        } else if (type == QLatin1String("isoSpeedRate")) {
            m_iso->updateFromEvent(object, QStringLiteral("isoSpeedRateCandidates"),
                                   QStringLiteral("currentIsoSpeedRate"), false);
        } else if (type == QLatin1String("exposureMode")) {
            m_exposureMode->updateFromEvent(object, QStringLiteral("exposureModeCandidates"),
                                            QStringLiteral("currentExposureMode"), false);
        } else if (type == QLatin1String("stillQuality")) {
            m_stillQuality->updateFromEvent(object, QStringLiteral("candidate"), QStringLiteral("stillQuality"), false);
            qCDebug(lcCamera) << object;
        } else if (type == QLatin1String("postviewImageSize")) {
            qCDebug(lcCamera) << object;
            const QJsonValue size = object.value(QStringLiteral("currentPostviewImageSize"));
            // Anything but text leaves the last known size in place, and capture relies on it.
            if (size.isString())
                m_postviewImageSize = size.toString();
        } else if (type == QLatin1String("takePicture")) {
            qCDebug(lcCamera) << "takePic" << object;
        } else if (type == QLatin1String("storageInformation")) {
            qCDebug(lcCamera) << "storage" << object;
        } else if (type == QLatin1String("liveviewStatus")) {
            m_liveViewStatus = object.value(QStringLiteral("liveviewStatus")).toBool(false);
        } else if (type == QLatin1String("batteryInfo")) {
            qCDebug(lcCamera) << "battery" << object;
            // Only the first battery in the list is used.
            const QJsonObject first = object.value(QStringLiteral("batteryInfo")).toArray().at(0).toObject();
            const int numerator = first.value(QStringLiteral("levelNumer")).toInt(0);
            const int denominator = first.value(QStringLiteral("levelDenom")).toInt(0);
            // A level of 3 out of 4 gives 75, computed as double so that the fraction is not lost.
            // Missing numbers read as 0 and fail the test on the denominator, which also rules out
            // a division by zero; the property then gets false instead of a level.
            if (numerator >= 0 && denominator >= 1)
                m_battery->setCurrentValue(double(numerator) * 100 / denominator);
            else
                m_battery->setCurrentValue(false);
        }
    }
}

int BcSonyCameraControl::capture()
{
    // The size is known from events. When it is already "Original" one request is saved; otherwise
    // the camera is asked to change it first, and the picture is taken once that request has
    // finished.
    if (m_postviewImageSize == QLatin1String("Original")) {
        takePicture();
        return 0;
    }
    QNetworkReply *size =
        callMethod(QStringLiteral("setPostviewImageSize"), {QStringLiteral("Original")}, QStringLiteral("1.0"));
    // 2 means that no request could be sent and no failCapture will follow. After a return of 0
    // the result arrives later.
    if (!size)
        return 2;
    connect(size, &QNetworkReply::finished, this, [this, size] {
        // A refusal is logged here and the picture is still taken, in whatever size the camera has
        // set.
        readReply(size);
        takePicture();
    });
    return 0;
}

void BcSonyCameraControl::takePicture()
{
    QNetworkReply *reply = callMethod(QStringLiteral("actTakePicture"), {}, QStringLiteral("1.0"));
    if (!reply) {
        failCapture(tr("Capture failed: the camera is not connected."));
        return;
    }
    // Every way this ends without a picture is reported as a failed capture, with the
    // camera's refusal or the network's error as its reason: the run waiting for it
    // ends instead of waiting for ever.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        QString failure;
        // Passing failure keeps the reason out of errorLog and puts it into the failCapture text
        // instead. A body that is not JSON leaves it empty and ends at the check for a missing
        // address below.
        const QJsonDocument document = readReply(reply, &failure);
        if (!failure.isEmpty()) {
            failCapture(tr("Capture failed: %1").arg(failure));
            return;
        }
        const QJsonArray result = document.object().value(QStringLiteral("result")).toArray();
        qCDebug(lcCamera) << "capture result of" << result.size() << "entries";
        // The address is nested two deep, as in [["address"]]; if either level is missing the
        // value is undefined and fails the text test.
        const QJsonValue url = result.at(0).toArray().at(0);
        if (!url.isString()) {
            failCapture(tr("Capture failed: the camera sent no picture."));
            return;
        }
        const QUrl postview(url.toString());
        if (!isOnCameraHost(postview)) {
            failCapture(tr("Capture failed: the camera's picture lies on another host."));
            return;
        }
        downloadPostview(postview);
    });
}

void BcSonyCameraControl::downloadPostview(const QUrl &url)
{
    QNetworkReply *reply = get(url, maxPictureBytes, requestTimeoutMs);
    if (!reply) {
        failCapture(tr("Capture failed: the camera is not connected."));
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray bytes = BcOutsideReply::body(reply);
        // Handled before reportReplyFailure, which would also catch this case but without the text
        // meant for pictures.
        if (BcOutsideReply::tooLarge(reply)) {
            failCapture(pictureTooLargeText());
            return;
        }
        // The detailed reason goes to errorLog here, while the waiting capture gets a general
        // message.
        if (reportReplyFailure(reply, bytes)) {
            failCapture(tr("Capture failed: the picture could not be downloaded from the camera."));
            return;
        }
        // A reply can succeed as HTTP and still hold something else, such as an error page, so the
        // first bytes are checked before the data is handed on as a picture.
        if (!bcsonycameracontrol::startsAsJpeg(bytes)) {
            failCapture(tr("Capture failed: the camera's picture is not a JPEG image."));
            return;
        }
        handOnPicture(bytes, QString());
    });
}

bool BcSonyCameraControl::isLiveViewActive()
{
    // This is what the camera last reported in an event, so it changes some time after
    // startLiveView or stopLiveView, not with the call.
    return m_liveViewStatus;
}

bool BcSonyCameraControl::liveViewAvailable()
{
    return true;
}

void BcSonyCameraControl::startLiveView()
{
    QNetworkReply *reply = callMethod(QStringLiteral("startLiveview"), {}, QStringLiteral("1.0"));
    if (!reply)
        return;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QJsonValue url = readResult(reply).at(0);
        if (!url.isString())
            return;
        const QUrl streamUrl(url.toString());
        if (!isOnCameraHost(streamUrl)) {
            emit errorLog(tr("Live view failed: the camera's stream lies on another host."));
            return;
        }
        if (m_streamReply) {
            // Disconnected first so that the abort does not run streamFinished for the old stream;
            // that is why its deletion has to be scheduled here.
            m_streamReply->disconnect(this);
            m_streamReply->abort();
            m_streamReply->deleteLater();
        }
        // Drops a partial frame of the previous stream, whose bytes would otherwise be joined to
        // the start of the new one.
        m_stream.clear();
        if (!m_manager)
            return;
        // No time-out for the whole stream, only for a stall: the camera sends frames
        // for as long as live view runs.
        QNetworkReply *stream = m_manager->get(makeRequest(streamUrl, requestTimeoutMs));
        // The stream has no natural end, so its total size is not limited. Instead the reply stops
        // taking data from the network once this much is unread, which bounds memory when frames
        // are handled too slowly.
        stream->setReadBufferSize(m_stream.maxBufferedBytes());
        m_streamReply = stream;
        connect(stream, &QNetworkReply::readyRead, this, &BcSonyCameraControl::readStream);
        connect(stream, &QNetworkReply::finished, this, &BcSonyCameraControl::streamFinished);
    });
}

void BcSonyCameraControl::readStream()
{
    QNetworkReply *stream = m_streamReply;
    if (!stream)
        return;
    // Read in pieces, so the buffer holds at most one frame and one piece.
    constexpr qint64 piece = 64 * 1024;
    while (stream->bytesAvailable() > 0) {
        // One piece may complete several frames or none; what is incomplete stays in m_stream for
        // the next piece.
        for (const QByteArray &frame : m_stream.feed(stream->read(piece)))
            emit newLiveViewImageRaw(frame);
    }
}

void BcSonyCameraControl::streamFinished()
{
    QNetworkReply *stream = m_streamReply;
    if (!stream)
        return;
    // Takes the last bytes out first, which works only while m_streamReply still points to this
    // reply.
    readStream();
    m_streamReply = nullptr;
    stream->deleteLater();
    if (stream->error() != QNetworkReply::NoError)
        emit errorLog(QStringLiteral("Error: ") + stream->errorString());
    // Bytes left over are the start of a frame that never came.
    m_stream.clear();
}

void BcSonyCameraControl::stopLiveView()
{
    // Only asks the camera to stop. The stream reply stays open until it finishes, and
    // streamFinished then releases it.
    if (QNetworkReply *reply = callMethod(QStringLiteral("stopLiveview"), {}, QStringLiteral("1.0")))
        connect(reply, &QNetworkReply::finished, this, [this, reply] { readResult(reply); });
}

// The property objects are made once in the constructor and live as long as the driver, so a
// pointer from this or the following getters survives close and a new open. parseEvent changes
// their contents in place.
BcCameraProperty *BcSonyCameraControl::battery()
{
    return m_battery;
}

BcCameraProperty *BcSonyCameraControl::fNumber()
{
    return m_fNumber;
}

BcCameraProperty *BcSonyCameraControl::shutter()
{
    return m_shutter;
}

BcCameraProperty *BcSonyCameraControl::iso()
{
    return m_iso;
}

BcCameraProperty *BcSonyCameraControl::programMode()
{
    return m_exposureMode;
}

BcCameraProperty *BcSonyCameraControl::whiteBalance()
{
    return m_whiteBalance;
}

// Fed by the "stillQuality" events; its value is the camera's quality setting, separate from the
// postview size that capture depends on.
BcCameraProperty *BcSonyCameraControl::imageFormat()
{
    return m_stillQuality;
}
