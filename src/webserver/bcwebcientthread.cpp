/*
 * Serves one connection with blocking calls, from taking over its descriptor to giving the object
 * back to the reactor. Control goes from run through setUpSocket, serveRequests and endConnection;
 * each turn of serveRequests takes one request out of m_received, asks the router what to do with
 * it, and leaves the answer to a handler, sendAnswer or a WebSocket session. Bytes read beyond the
 * current request stay in m_received for the next one, or for the reactor. Other threads reach a
 * session through queueFrame, under the queue mutex, and through its folder list, under the
 * server's list mutex.
 */
#include "webserver/bcwebcientthread.h"

#include "webserver/bchttpreactor.h"
#include "webserver/bcwebserverlog.h"
#include "webserver/bcwebsocketframe.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QThread>
#include <QTcpSocket>
#include <QUrlQuery>

namespace bcwebcientthread {

// Waits are cut into slices so that a stopping server is noticed soon.
const int waitSliceMs = 250;
// What a slow reader holds of a large answer: the piece read, and its copy in the socket.
const qint64 chunkBytes = 256 * 1024;
const qint64 smallAnswerBytes = 256 * 1024;
// Limits one call of writeAll, not the whole answer: each piece of a large file starts it anew, so
// a client that takes a 256 KiB piece within 30 seconds, about 8.7 KB a second, is not cut off.
const int writeTimeoutMs = 30000;

// Milliseconds left of a limit that started at timer, at most one slice.
int sliceLeft(const QElapsedTimer &timer, int limitMs)
{
    // With a limit of 1000 ms this gives 250 at 500 ms elapsed, 100 at 900 and 0 at 1100. The
    // lower bound matters, as Qt's wait functions take -1 for no time limit.
    return int(std::clamp<qint64>(limitMs - timer.elapsed(), 0, waitSliceMs));
}

void sleepRandom(int fromMs, int spanMs)
{
    QThread::msleep(ulong(fromMs + QRandomGenerator::global()->bounded(spanMs)));
}

} // namespace bcwebcientthread

// The socket is not made here but in setUpSocket, on the thread that calls run, because a Qt
// socket belongs to the thread it is created on.
BcWebCientThread::BcWebCientThread(std::shared_ptr<BcHttpServerShared> shared, BcHttpReactor *reactor,
                                   qintptr socketDescriptor, const QHostAddress &peer, QByteArray received)
    : m_shared(std::move(shared))
    , m_reactor(reactor)
    , m_socketDescriptor(socketDescriptor)
    , m_received(std::move(received))
    , m_peer(peer)
{
}

BcWebCientThread::~BcWebCientThread() = default;

// The check and the count happen under the lock that run holds when it empties the queue for good.
// A frame is therefore either counted, and taken off the count later, or dropped here without
// being counted.
void BcWebCientThread::queueFrame(const QByteArray &frame)
{
    QMutexLocker lock(&m_queueMutex);
    if (m_sessionOver)
        return;
    m_queue.append(frame);
    ++m_shared->framesPending;
}

// False means there is no socket to serve. A failed handshake still gives true: the socket is then
// disconnecting, so serveRequests finds it not connected and endConnection cleans it up.
bool BcWebCientThread::setUpSocket()
{
    using namespace bcwebcientthread;
    if (m_shared->useSsl) {
        auto *ssl = new QSslSocket;
        ssl->setLocalCertificate(m_shared->certificate);
        ssl->setPrivateKey(m_shared->privateKey);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(ssl, &QSslSocket::sslErrors, ssl, [](const QList<QSslError> &errors) {
            for (const QSslError &error : errors)
                qCDebug(lcWebServer) << "ssl error" << error.errorString();
        });
        m_socket = ssl;
        if (!ssl->setSocketDescriptor(m_socketDescriptor)) {
            delete m_socket;
            m_socket = nullptr;
            return false;
        }
        ssl->startServerEncryption();
        // The handshake counts towards the time the first request's headers may take.
        QElapsedTimer timer;
        timer.start();
        while (!ssl->isEncrypted() && ssl->state() == QAbstractSocket::ConnectedState && !m_shared->stopping
               && timer.elapsed() < m_shared->headerTimeoutMs) {
            ssl->waitForEncrypted(sliceLeft(timer, m_shared->headerTimeoutMs));
        }
        if (!ssl->isEncrypted()) {
            qCDebug(lcWebServer) << "TLS handshake failed:" << ssl->errorString();
            ssl->disconnectFromHost();
        }
    } else {
        m_socket = new QTcpSocket;
        if (!m_socket->setSocketDescriptor(m_socketDescriptor)) {
            delete m_socket;
            m_socket = nullptr;
            return false;
        }
    }
    // Headers and body go out in separate writes; waiting for the client's delayed
    // acknowledgement between them would stall every small answer.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

// Bytes already waiting in the socket are taken without a wait, even after the peer has closed.
// False only says that nothing came this time, so callers look at the socket state as well before
// they give up.
bool BcWebCientThread::receiveMore(int timeoutMs)
{
    if (m_socket->bytesAvailable() == 0) {
        if (m_shared->stopping || m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        m_socket->waitForReadyRead(std::max(1, timeoutMs));
    }
    const QByteArray bytes = m_socket->readAll();
    m_received += bytes;
    return !bytes.isEmpty();
}

// Serving and closing have separate try blocks, so that endConnection still runs after an
// exception in a request; the connection is then closed, not handed back.
void BcWebCientThread::run()
{
    try {
        if (setUpSocket())
            serveRequests();
    } catch (...) {
        qCDebug(lcWebServer) << "bcwebserver thread: exception";
        m_keepConnection = false;
    }
    try {
        endConnection();
    } catch (...) {
        // Short of memory even to close: the reactor closes its own descriptor.
        m_keepConnection = false;
        delete m_socket;
        m_socket = nullptr;
    }
    {
        // Frames queued after the session ended reach no one.
        QMutexLocker lock(&m_queueMutex);
        m_shared->framesPending -= int(m_queue.size());
        m_queue.clear();
        m_sessionOver = true;
    }
    // From here on the object is in the reactor's hands, so no member may be touched after this
    // call.
    m_reactor->threadDone(this);
}

// Leaving the loop closes the connection unless readHeaderBlock returned HandBack, the one case
// that sets m_keepConnection. A keep-alive that was agreed on only leads to another turn.
void BcWebCientThread::serveRequests()
{
    bool first = true;
    while (m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping) {
        BcHttpRequest request;
        const ReadResult read = readHeaderBlock(&request, first);
        first = false;
        if (read == ReadResult::HandBack) {
            m_keepConnection = true;
            return;
        }
        if (read == ReadResult::TooLarge) {
            // The header block is still in m_received and its end may not be known, so no next
            // request can be read behind it and the connection has to end.
            BcHttpResponse response;
            response.status = 431;
            response.setTextBody(QByteArrayLiteral("Request header too large\n"));
            response.headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
            response.writeTo(m_socket, true);
            return;
        }
        if (read != ReadResult::Complete)
            return;
        m_keepAlive = request.wantsKeepAlive();
        m_router = std::make_unique<BcHttpRouter>(*m_shared, m_peer, m_socket->localAddress(), m_socket->localPort());
        BcHttpAnswer answer;
        const BcHttpRouter::Step step = m_router->route(request, false, &answer);
        if (step == BcHttpRouter::Step::WebSocket) {
            {
                // The flag and the list entry change under one lock, so a thread that walks the
                // list under it does not see one without the other.
                QMutexLocker lock(&m_shared->listMutex);
                isWebSocket = true;
                m_shared->webSocketClients.append(this);
            }
            upgradeToWebSocket(request);
            return;
        }
        if (step == BcHttpRouter::Step::Post) {
            answerPost(request);
            // The handler wrote straight to the socket, so this thread does not know how its
            // answer was framed. The connection ends after it, once endConnection has flushed the
            // buffer.
            if (request.answeredByHandler)
                return;
        } else {
            if (step == BcHttpRouter::Step::Handlers) {
                if (askHandlers(request))
                    return;
                m_router->serveGet(request, false, &answer);
            }
            sendAnswer(answer);
        }
        if (!m_keepAlive)
            return;
    }
}

void BcWebCientThread::endConnection()
{
    using namespace bcwebcientthread;
    if (!m_socket)
        return;
    // What a handler wrote is still in the socket's buffer.
    QElapsedTimer timer;
    timer.start();
    while (m_socket->bytesToWrite() > 0 && m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping
           && timer.elapsed() < writeTimeoutMs)
        m_socket->waitForBytesWritten(std::max(1, sliceLeft(timer, writeTimeoutMs)));
    if (m_keepConnection && m_socket->state() == QAbstractSocket::ConnectedState) {
        // The socket has taken these bytes off the connection, so the reactor could not read them
        // again; leftover hands them over. They must be fetched before abort, which drops the
        // buffers.
        m_received += m_socket->readAll();
        // Closes this thread's descriptor only; the reactor's keeps the connection.
        m_socket->abort();
    } else {
        m_keepConnection = false;
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(2000);
        m_socket->close();
    }
    delete m_socket;
    m_socket = nullptr;
}

// Takes a block out of m_received only for Complete; with the other results the bytes stay there.
// It first waits for a request to begin, then for the end of its headers, each with its own time
// limit.
BcWebCientThread::ReadResult BcWebCientThread::readHeaderBlock(BcHttpRequest *request, bool first)
{
    using namespace bcwebcientthread;
    const bool plain = !m_shared->useSsl;
    QElapsedTimer timer;
    timer.start();
    if (!first || !plain) {
        // Waiting for a next request: a plain connection goes back to the reactor after a
        // short grace, at once when every thread is taken and requests wait; an encrypted
        // one waits here, but then gives up its thread.
        const int limit = plain ? m_shared->keepAliveGraceMs : (first ? m_shared->headerTimeoutMs : m_shared->idleTimeoutMs);
        while (m_received.isEmpty()) {
            // Here first can only be true on a TLS connection. That one is let off: it has just
            // finished its handshake and keeps its time for a first request even when threads are
            // short.
            if (m_shared->threadsShort() && !(first && !plain))
                return plain ? ReadResult::HandBack : ReadResult::Closed;
            if (timer.elapsed() >= limit)
                return plain ? ReadResult::HandBack : ReadResult::Closed;
            if (!receiveMore(std::min(sliceLeft(timer, limit), 20)) && m_socket->state() != QAbstractSocket::ConnectedState)
                return ReadResult::Closed;
        }
        timer.restart();
    }
    // Once a request has begun, the whole header block must arrive within the limit.
    for (;;) {
        const qsizetype end = BcHttpRequest::headerBlockEnd(m_received);
        // The end is negative while the block is incomplete. The limit is therefore checked on
        // what has piled up so far too, or headers without an end would let m_received grow until
        // the time runs out.
        if (end > m_shared->maxHeaderBytes || (end < 0 && m_received.size() > m_shared->maxHeaderBytes))
            return ReadResult::TooLarge;
        if (end >= 0) {
            *request = BcHttpRequest::parse(m_received.left(end));
            m_received.remove(0, end);
            return ReadResult::Complete;
        }
        // A next request that has only begun can go back as well: its bytes stay in m_received and
        // travel with leftover.
        if (plain && !first && (timer.elapsed() >= m_shared->keepAliveGraceMs || m_shared->threadsShort()))
            return ReadResult::HandBack;
        if (timer.elapsed() >= m_shared->headerTimeoutMs)
            return ReadResult::TimedOut;
        if (!receiveMore(std::min(sliceLeft(timer, m_shared->headerTimeoutMs), 20))
            && m_socket->state() != QAbstractSocket::ConnectedState)
            return ReadResult::Closed;
    }
}

// The body must come in empty. Exactly length bytes are taken: with length 10 and 14 bytes
// received, 4 stay in m_received as the start of the next request. One time limit covers the whole
// body, not each read.
bool BcWebCientThread::readBody(qint64 length, QByteArray *body)
{
    using namespace bcwebcientthread;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 take = std::min<qint64>(length - body->size(), m_received.size());
        body->append(m_received.left(take));
        m_received.remove(0, take);
        if (body->size() >= length)
            return true;
        if (timer.elapsed() >= m_shared->headerTimeoutMs)
            return false;
        if (!receiveMore(sliceLeft(timer, m_shared->headerTimeoutMs)) && m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
    }
}

bool BcWebCientThread::askHandlers(BcHttpRequest &request)
{
    QList<BcHttpServerHandlerSPtr> handlers;
    {
        QMutexLocker lock(&m_shared->listMutex);
        // The copy lets handlers run without the list mutex; one that blocks would otherwise hold
        // up everyone who needs the list.
        handlers = m_shared->handlers;
    }
    QMap<QString, QString> parameters;
    const auto items = QUrlQuery(request.url).queryItems(QUrl::PrettyDecoded);
    for (const auto &item : items)
        parameters.insert(item.first, item.second);
    for (const BcHttpServerHandlerSPtr &handler : std::as_const(handlers)) {
        if (handler && handler->handleRequest(m_socket, request.path, &parameters)) {
            request.answeredByHandler = true;
            return true;
        }
    }
    return false;
}

void BcWebCientThread::answerPost(BcHttpRequest &request)
{
    bool ok = false;
    // A missing header counts as 0, which makes an empty form; text that is no number is refused
    // like a length that is too large.
    const qint64 length = request.headers.value(QStringLiteral("content-length"), QStringLiteral("0")).toLongLong(&ok);
    if (!ok || length < 0 || length > m_shared->maxPostBytes) {
        BcHttpAnswer answer;
        answer.response.status = 413;
        answer.response.setTextBody(QByteArrayLiteral("Request body too large\n"));
        answer.response.includeBody = true;
        answer.unpaced = true;
        // The body stays unread, so the connection cannot go on: its bytes would be taken for the
        // next request.
        answer.close = true;
        sendAnswer(answer);
        return;
    }
    QByteArray body;
    if (!readBody(length, &body)) {
        m_keepAlive = false;
        return;
    }
    // Forms are this machine's own (the cloud log-in).
    if (!m_router->peerIsLocal()) {
        request.includeBody = true;
        BcHttpAnswer answer;
        m_router->refusal(request, 403, QString(), false, &answer);
        sendAnswer(answer);
        return;
    }
    // This comes before the split and the decoding, so that only a literal plus becomes a space:
    // a+b=1%2B2 gives the field "a b" the value "1+2".
    body.replace('+', "%20");
    QMap<QString, QString> fields;
    for (const QByteArray &piece : body.split('&')) {
        // The first equals sign divides, so x=1=2 gives x the value 1=2. A piece without one goes
        // in under an empty name, where a later such piece replaces it.
        const int equals = piece.indexOf('=');
        if (equals < 0)
            fields.insert(QString(), QUrl::fromPercentEncoding(piece));
        else
            fields.insert(QUrl::fromPercentEncoding(piece.left(equals)), QUrl::fromPercentEncoding(piece.mid(equals + 1)));
    }
    QList<BcHttpServerHandlerSPtr> handlers;
    {
        QMutexLocker lock(&m_shared->listMutex);
        handlers = m_shared->handlers;
    }
    for (const BcHttpServerHandlerSPtr &handler : std::as_const(handlers)) {
        if (handler && handler->handlePostRequest(m_socket, request.path, &fields)) {
            request.answeredByHandler = true;
            return;
        }
    }
    m_router->log(m_router->peerText() + QStringLiteral(" - POST ") + request.path + QStringLiteral(" not found"));
    BcHttpAnswer answer;
    answer.response.setTextBody((QStringLiteral("File not found: ") + request.path + QLatin1Char('\n')).toUtf8());
    answer.response.status = 404;
    answer.response.includeBody = true;
    answer.unpaced = true;
    sendAnswer(answer);
}

// Holds the thread until the page closes, a frame is too large, the connection drops or the server
// stops. The connection does not return to HTTP afterwards.
void BcWebCientThread::upgradeToWebSocket(const BcHttpRequest &request)
{
    using namespace bcwebcientthread;
    const QByteArray key = request.header("sec-websocket-key").toUtf8();
    // The fixed suffix, SHA-1 and Base64 are what the WebSocket protocol asks of a server; a
    // browser refuses the upgrade when the result differs.
    const QByteArray keyed = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    const QByteArray accept = QCryptographicHash::hash(keyed, QCryptographicHash::Sha1).toBase64();
    BcHttpResponse response;
    response.status = 101;
    response.headers.insert(QStringLiteral("Upgrade"), QStringLiteral("websocket"));
    response.headers.insert(QStringLiteral("Connection"), QStringLiteral("Upgrade"));
    response.headers.insert(QStringLiteral("Sec-WebSocket-Accept"), QString::fromLatin1(accept));
    if (!writeAll(response.headerBlock()))
        return;

    QElapsedTimer ping;
    ping.start();
    QByteArray buffer;
    // Frames may have come right behind the upgrade request; they are the first to be decoded.
    buffer.swap(m_received);
    while (m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping) {
        writeQueuedFrames();
        // Nothing wakes the loop for a newly queued frame, so this wait also sets how long one may
        // lie in the queue of an idle page.
        if (m_socket->bytesAvailable() == 0)
            m_socket->waitForReadyRead(100);
        if (m_socket->bytesAvailable() > 0)
            buffer += m_socket->readAll();
        bool closing = false;
        // One read may bring several frames or part of one. Whole frames are handled in turn, and
        // an unfinished rest waits in buffer for the next read.
        for (;;) {
            BcWebSocketFrame frame;
            const BcWebSocketFrame::Decode result = frame.decode(buffer, m_shared->maxFrameBytes);
            if (result == BcWebSocketFrame::Decode::NeedMore)
                break;
            if (result == BcWebSocketFrame::Decode::TooLarge) {
                writeAll(BcWebSocketFrame::closeFrame(1009));
                closing = true;
                break;
            }
            buffer.remove(0, frame.consumed);
            if (frame.opcode == BcWebSocketFrame::Text) {
                handleTextMessage(QString::fromUtf8(frame.payload));
            } else if (frame.opcode == BcWebSocketFrame::Close) {
                closing = true;
                break;
            } else if (frame.opcode == BcWebSocketFrame::Ping) {
                BcWebSocketFrame pong;
                pong.opcode = BcWebSocketFrame::Pong;
                pong.payload = frame.payload;
                writeAll(pong.encode());
            }
        }
        if (closing) {
            m_socket->disconnectFromHost();
            break;
        }
        if (ping.elapsed() >= m_shared->pingIntervalMs) {
            ping.restart();
            BcWebSocketFrame hello;
            hello.opcode = BcWebSocketFrame::Ping;
            hello.payload = QByteArrayLiteral("Hello");
            writeAll(hello.encode());
        }
    }
    qCDebug(lcWebServer) << "Websocket closed!";
}

// Text that is not a JSON object yields an empty one, which fails the action test and is ignored
// like an unknown action.
void BcWebCientThread::handleTextMessage(const QString &message)
{
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    if (object.value(QStringLiteral("action")).toString() != QLatin1String("register"))
        return;
    QMutexLocker lock(&m_shared->listMutex);
    registeredFolders.append(object.value(QStringLiteral("folder")).toString());
}

// Swapping the queue out keeps the lock short: a write can take up to 30 seconds, and queueFrame
// must not wait for it. The count goes down even when a write fails, as the frame is gone either
// way.
void BcWebCientThread::writeQueuedFrames()
{
    QByteArrayList frames;
    {
        QMutexLocker lock(&m_queueMutex);
        frames.swap(m_queue);
    }
    for (const QByteArray &frame : std::as_const(frames)) {
        writeAll(frame);
        --m_shared->framesPending;
    }
}

// True means that the system has taken the bytes, not that the client has read them. Waiting for
// this keeps a large answer out of memory, since sendAnswer reads its next piece only afterwards.
bool BcWebCientThread::writeAll(const QByteArray &bytes)
{
    using namespace bcwebcientthread;
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (m_socket->write(bytes) != bytes.size())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (m_socket->bytesToWrite() > 0) {
        if (m_shared->stopping || m_socket->state() != QAbstractSocket::ConnectedState || timer.elapsed() >= writeTimeoutMs)
            return false;
        m_socket->waitForBytesWritten(std::max(1, sliceLeft(timer, writeTimeoutMs)));
    }
    return true;
}

// Headers and response.body go out first, then the range of the device, if there is one. A range
// end below 0 stands for the last byte: 0 and -1 on a file of 1000 bytes mean bytes 0 to 999.
void BcWebCientThread::sendAnswer(BcHttpAnswer &answer)
{
    using namespace bcwebcientthread;
    BcHttpResponse &response = answer.response;
    const bool unpaced = answer.unpaced;
    m_keepAlive = m_keepAlive && !answer.close;
    QByteArray buffer = m_router->headerBlock(response, &m_keepAlive);
    if (response.includeBody)
        buffer += response.body;
    const bool paced = !unpaced && m_shared->limiter.limit() >= 1;
    QIODevice *device = response.device;
    if (!paced && response.includeBody && device) {
        // A small file (a tile) goes out with its headers in one write: one wake of the
        // client and one system call instead of two.
        const qint64 first = std::max<qint64>(response.rangeStart, 0);
        const qint64 last = response.rangeEnd < 0 ? device->size() - 1 : response.rangeEnd;
        // Both ends are inclusive, so 100 to 199 is 100 bytes. The device is set to null only when
        // all of them were read; after a short read the loop below starts again at the first byte.
        if (last - first + 1 <= smallAnswerBytes && device->seek(first)) {
            const QByteArray data = device->read(last - first + 1);
            if (data.size() == last - first + 1) {
                buffer += data;
                device = nullptr;
            }
        }
    }
    if (!paced) {
        if (!writeAll(buffer))
            return;
    } else {
        sleepRandom(50, 50);
        qint64 position = 0;
        while (position < buffer.size() && m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping) {
            // The grant may be less than asked for, or 0: 300 bytes with a grant of 200 go out as
            // 200 and then 100, and after 0 the next turn simply asks again.
            const qint64 granted = m_shared->limiter.grantBytes(buffer.size() - position);
            if (granted > 0 && !writeAll(buffer.mid(position, granted)))
                return;
            position += granted;
            if (position < buffer.size())
                sleepRandom(5, 50);
        }
    }
    if (!response.includeBody || !device)
        return;
    const qint64 start = std::max<qint64>(response.rangeStart, 0);
    const qint64 end = response.rangeEnd < 0 ? device->size() - 1 : response.rangeEnd;
    if (!device->seek(start))
        return;
    qint64 position = start;
    while (position <= end && m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping) {
        qint64 chunk = std::min(chunkBytes, end - position + 1);
        if (paced) {
            sleepRandom(5, 50);
            chunk = m_shared->limiter.grantBytes(chunk);
            if (chunk == 0)
                continue;
        }
        const QByteArray data = device->read(chunk);
        if (data.isEmpty() || !writeAll(data)) {
            // The file went short (truncated while sent) or the peer stopped taking bytes:
            // the answer cannot reach its announced length, and only the end of the
            // connection tells the client so.
            m_socket->disconnectFromHost();
            return;
        }
        // Counts what was read, not what was asked for, so a short read only costs another turn.
        position += data.size();
    }
}

