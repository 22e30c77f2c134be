#include "webserver/bcwebcientthread.h"

#include "common/bccontainedpath.h"
#include "webserver/bchttpreactor.h"
#include "webserver/bcwebpages.h"
#include "webserver/bcwebserverlog.h"
#include "webserver/bcwebsocketframe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrlQuery>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace bcwebcientthread {

// Waits are cut into slices so that a stopping server is noticed soon.
const int waitSliceMs = 250;
const qint64 chunkBytes = 1024 * 1024;
const qint64 smallAnswerBytes = 256 * 1024;
const int writeTimeoutMs = 30000;
const char cookieName[] = "bcpreview";

// Milliseconds left of a limit that started at timer, at most one slice.
int sliceLeft(const QElapsedTimer &timer, int limitMs)
{
    return int(std::clamp<qint64>(limitMs - timer.elapsed(), 0, waitSliceMs));
}

void sleepRandom(int fromMs, int spanMs)
{
    QThread::msleep(ulong(fromMs + QRandomGenerator::global()->bounded(spanMs)));
}

} // namespace bcwebcientthread

struct BcWebCientThread::Request
{
    QString method;
    QString path;
    QString version;
    QUrl url;
    QMap<QString, QString> headers;
    // The first range of a Range header: first and last byte (-1: open end), or a suffix
    // length for "bytes=-n".
    bool ranged = false;
    qint64 rangeFirst = -1;
    qint64 rangeLast = -1;
    qint64 suffixLength = -1;
    QDateTime ifModifiedSince;
    bool includeBody = false;
    bool unpaced = false;
    // A handler writes its answer whole and unframed (it may announce no length), so
    // the connection ends after it.
    bool answeredByHandler = false;

    // HTTP/1.1 keeps the connection unless the client says "close"; HTTP/1.0 only when
    // it asks for keep-alive.
    bool wantsKeepAlive() const
    {
        bool close = false;
        bool keep = false;
        const QStringList tokens = headers.value(QStringLiteral("connection")).toLower().split(QLatin1Char(','));
        for (const QString &token : tokens) {
            close = close || token.trimmed() == QLatin1String("close");
            keep = keep || token.trimmed() == QLatin1String("keep-alive");
        }
        if (close)
            return false;
        return version == QLatin1String("HTTP/1.1") || keep;
    }
};

BcWebCientThread::BcWebCientThread(std::shared_ptr<BcHttpServerShared> shared, BcHttpReactor *reactor,
                                   qintptr socketDescriptor, const QHostAddress &peer, QByteArray received)
    : m_shared(std::move(shared))
    , m_reactor(reactor)
    , m_socketDescriptor(socketDescriptor)
    , m_received(std::move(received))
    , m_peer(peer)
{
}

BcWebCientThread::~BcWebCientThread()
{
    // The reactor waits for the thread before it deletes it; this covers any other owner.
    wait();
}

bool BcWebCientThread::queueFrame(const QByteArray &frame)
{
    QMutexLocker lock(&m_queueMutex);
    m_queue.append(frame);
    return true;
}

QString BcWebCientThread::peerText() const
{
    return m_peer.toString();
}

bool BcWebCientThread::peerIsLocal() const
{
    return m_shared->loopbackIsLocal && m_peer.isLoopback();
}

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

void BcWebCientThread::run()
{
    try {
        if (setUpSocket())
            serveRequests();
    } catch (...) {
        qCDebug(lcWebServer) << "bcwebserver thread: exception";
    }
    endConnection();
    m_reactor->threadDone(this);
}

void BcWebCientThread::serveRequests()
{
    bool first = true;
    while (m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping) {
        Request request;
        m_extraHeaders.clear();
        const ReadResult read = readHeaderBlock(&request, first);
        first = false;
        if (read == ReadResult::HandBack) {
            m_keepConnection = true;
            return;
        }
        if (read == ReadResult::TooLarge) {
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
        if (!hostNamesServer(request)) {
            // A page of another site that had its own name point at this machine reads
            // nothing through it.
            log(peerText() + QStringLiteral(" - ") + request.method + QLatin1Char(' ') + request.path
                + QStringLiteral(" refused: foreign host"));
            m_keepAlive = false;
            request.includeBody = request.method != QLatin1String("HEAD");
            sendRefusal(request, 403, QString(), false);
            return;
        }
        if (request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD")) {
            answerGetOrHead(request);
            if (isWebSocket || request.answeredByHandler)
                return;
        } else if (request.method == QLatin1String("POST")) {
            answerPost(request);
            if (request.answeredByHandler)
                return;
        } else {
            BcHttpResponse response;
            response.status = 501;
            response.setTextBody(QByteArrayLiteral("Not implemented\n"));
            m_keepAlive = false;
            // Its Content-Length announces the text: the text must follow.
            response.includeBody = true;
            sendResponse(response, true);
            return;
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

BcWebCientThread::ReadResult BcWebCientThread::readHeaderBlock(Request *request, bool first)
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
        const qsizetype end = BcHttpReactor::headerBlockEnd(m_received);
        if (end > m_shared->maxHeaderBytes || (end < 0 && m_received.size() > m_shared->maxHeaderBytes))
            return ReadResult::TooLarge;
        if (end >= 0) {
            parseHeaderBlock(m_received.left(end), request);
            m_received.remove(0, end);
            return ReadResult::Complete;
        }
        if (plain && !first && (timer.elapsed() >= m_shared->keepAliveGraceMs || m_shared->threadsShort()))
            return ReadResult::HandBack;
        if (timer.elapsed() >= m_shared->headerTimeoutMs)
            return ReadResult::TimedOut;
        if (!receiveMore(std::min(sliceLeft(timer, m_shared->headerTimeoutMs), 20))
            && m_socket->state() != QAbstractSocket::ConnectedState)
            return ReadResult::Closed;
    }
}

void BcWebCientThread::parseHeaderBlock(const QByteArray &block, Request *request)
{
    static const QRegularExpression blanks(QStringLiteral("[ \r\n][ \r\n]*"));
    bool first = true;
    for (const QByteArray &raw : block.split('\n')) {
        const QByteArray trimmedLine = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (trimmedLine.isEmpty())
            continue;   // stray line ends between requests, and the closing blank line
        const QString line = QString::fromUtf8(trimmedLine);
        if (first) {
            first = false;
            const QStringList parts = line.split(blanks);
            request->method = parts.value(0);
            if (parts.size() > 1) {
                request->url = QUrl::fromEncoded(parts.at(1).toLatin1(), QUrl::TolerantMode);
                // Decoded once, here; nothing decodes it again.
                request->path = request->url.path(QUrl::FullyDecoded);
            }
            request->version = parts.value(2).toUpper();
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString name = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        request->headers.insert(name, value);
        if (name == QLatin1String("if-modified-since")) {
            request->ifModifiedSince = BcHttpResponse::parseHttpDate(value);
        } else if (name == QLatin1String("range") && value.startsWith(QLatin1String("bytes="))) {
            const QString range = value.mid(6).section(QLatin1Char(','), 0, 0).trimmed();
            const int dash = range.indexOf(QLatin1Char('-'));
            bool okFirst = false, okLast = false;
            const qint64 from = range.left(dash).toLongLong(&okFirst);
            const qint64 to = range.mid(dash + 1).toLongLong(&okLast);
            request->ranged = false;
            if (dash < 0) {
                // not a range
            } else if (range.left(dash).isEmpty() && okLast && to >= 0) {
                request->ranged = true;
                request->suffixLength = to;
            } else if (okFirst && from >= 0 && (range.mid(dash + 1).isEmpty() || (okLast && to >= from))) {
                request->ranged = true;
                request->rangeFirst = from;
                request->rangeLast = range.mid(dash + 1).isEmpty() ? -1 : to;
            }
        }
    }
}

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

namespace bcwebcientthread {

QString tokenOf(BcHttpServerShared &shared)
{
    QMutexLocker lock(&shared.listMutex);
    return shared.accessToken;
}

QString offeredToken(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

bool cookieCarries(const QString &cookieHeader, const QString &token)
{
    const QStringList cookies = cookieHeader.split(QLatin1Char(';'));
    for (const QString &cookie : cookies) {
        if (cookie.trimmed() == QLatin1String(cookieName) + QLatin1Char('=') + token)
            return true;
    }
    return false;
}

} // namespace bcwebcientthread

bool BcWebCientThread::offersWrongToken(BcHttpServerShared &shared, const QByteArray &requestLine)
{
    using namespace bcwebcientthread;
    const QList<QByteArray> parts = requestLine.simplified().split(' ');
    const QUrl url = QUrl::fromEncoded(parts.value(1), QUrl::TolerantMode);
    if (!QUrlQuery(url).hasQueryItem(QStringLiteral("token")))
        return false;
    const QString token = tokenOf(shared);
    return token.isEmpty() || offeredToken(url) != token;
}

bool BcWebCientThread::offersToken(BcHttpServerShared &shared, const QByteArray &headerBlock)
{
    using namespace bcwebcientthread;
    const QString token = tokenOf(shared);
    if (token.isEmpty())
        return false;
    Request request;
    parseHeaderBlock(headerBlock, &request);
    return offeredToken(request.url) == token || cookieCarries(request.headers.value(QStringLiteral("cookie")), token);
}

QByteArray BcWebCientThread::refusalAnswer()
{
    BcHttpResponse response;
    response.status = 403;
    response.setTextBody(QByteArrayLiteral("403 Not Allowed\n"));
    response.headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
    return response.headerBlock() + response.body;
}

bool BcWebCientThread::admitsPeer(Request &request)
{
    using namespace bcwebcientthread;
    if (peerIsLocal())
        return true;
    const QString token = tokenOf(*m_shared);
    if (token.isEmpty())
        return false;
    if (offeredToken(request.url) == token) {
        m_extraHeaders.insert(QStringLiteral("Set-Cookie"), QStringLiteral("%1=%2; Path=/; HttpOnly; SameSite=Strict")
                                                              .arg(QLatin1String(cookieName), token));
        return true;
    }
    return cookieCarries(request.headers.value(QStringLiteral("cookie")), token);
}

bool BcWebCientThread::hostNamesServer(const Request &request) const
{
    // The Host must name this server by an address or "localhost" (no other name, so a
    // page of another site cannot reach it through a name it controls), with its port.
    const QString host = request.headers.value(QStringLiteral("host")).toLower();
    const QUrl hostUrl(QStringLiteral("http://") + host);
    // Browsers leave out the port when it is the scheme's standard one.
    const int standardPort = m_shared->useSsl ? 443 : 80;
    if (host.isEmpty() || !hostUrl.isValid() || hostUrl.port(standardPort) != int(m_socket->localPort()))
        return false;
    const QString name = hostUrl.host();
    const QHostAddress address(name);
    return name == QLatin1String("localhost")
        || (!address.isNull() && (address.isLoopback() || address.isEqual(m_socket->localAddress(), QHostAddress::TolerantConversion)));
}

void BcWebCientThread::answerGetOrHead(Request &request)
{
    request.includeBody = request.method == QLatin1String("GET");
    if (!admitsPeer(request)) {
        log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" refused: no access token"));
        sendRefusal(request, 403, QString(), false);
        return;
    }
    if (request.headers.value(QStringLiteral("upgrade")).toLower() == QLatin1String("websocket")) {
        if (!acceptsWebSocketUpgrade(request)) {
            log(peerText() + QStringLiteral(" - WebSocket upgrade refused"));
            sendRefusal(request, 403, QString(), false);
            return;
        }
        {
            QMutexLocker lock(&m_shared->listMutex);
            isWebSocket = true;
            m_shared->webSocketClients.append(this);
        }
        upgradeToWebSocket(request);
        return;
    }
    // Handlers (help, cloud log-in) answer this machine only.
    if (peerIsLocal()) {
        QList<BcHttpServerHandlerSPtr> handlers;
        {
            QMutexLocker lock(&m_shared->listMutex);
            handlers = m_shared->handlers;
        }
        QMap<QString, QString> parameters;
        const auto items = QUrlQuery(request.url).queryItems(QUrl::PrettyDecoded);
        for (const auto &item : items)
            parameters.insert(item.first, item.second);
        for (const BcHttpServerHandlerSPtr &handler : std::as_const(handlers)) {
            if (handler && handler->handleRequest(m_socket, request.path, &parameters)) {
                request.answeredByHandler = true;
                return;
            }
        }
    }
    serveGet(request);
}

void BcWebCientThread::answerPost(Request &request)
{
    bool ok = false;
    const qint64 length = request.headers.value(QStringLiteral("content-length"), QStringLiteral("0")).toLongLong(&ok);
    if (!ok || length < 0 || length > m_shared->maxPostBytes) {
        BcHttpResponse response;
        response.status = 413;
        response.setTextBody(QByteArrayLiteral("Request body too large\n"));
        response.headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
        response.includeBody = true;
        sendResponse(response, true);
        return;
    }
    QByteArray body;
    if (!readBody(length, &body)) {
        m_keepAlive = false;
        return;
    }
    if (!admitsPeer(request) || !peerIsLocal()) {
        request.includeBody = true;
        sendRefusal(request, 403, QString(), false);
        return;
    }
    body.replace('+', "%20");
    QMap<QString, QString> fields;
    for (const QByteArray &piece : body.split('&')) {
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
    log(peerText() + QStringLiteral(" - POST ") + request.path + QStringLiteral(" not found"));
    BcHttpResponse response;
    response.setTextBody((QStringLiteral("File not found: ") + request.path + QLatin1Char('\n')).toUtf8());
    response.status = 404;
    response.includeBody = true;
    sendResponse(response, true);
}

bool BcWebCientThread::acceptsWebSocketUpgrade(const Request &request) const
{
    // Every request has had its Host checked; a browser's Origin must be this server's own.
    const QString origin = request.headers.value(QStringLiteral("origin"));
    if (origin.isEmpty())
        return true;
    const QUrl hostUrl(QStringLiteral("http://") + request.headers.value(QStringLiteral("host")).toLower());
    const int standardPort = m_shared->useSsl ? 443 : 80;
    const QUrl originUrl(origin);
    const QString scheme = m_shared->useSsl ? QStringLiteral("https") : QStringLiteral("http");
    return originUrl.scheme() == scheme && originUrl.host().toLower() == hostUrl.host()
        && originUrl.port(standardPort) == hostUrl.port(standardPort);
}

void BcWebCientThread::upgradeToWebSocket(const Request &request)
{
    using namespace bcwebcientthread;
    const QByteArray key = request.headers.value(QStringLiteral("sec-websocket-key")).toUtf8();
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
    buffer.swap(m_received);
    while (m_socket->state() == QAbstractSocket::ConnectedState && !m_shared->stopping) {
        writeQueuedFrames();
        if (m_socket->bytesAvailable() == 0)
            m_socket->waitForReadyRead(100);
        if (m_socket->bytesAvailable() > 0)
            buffer += m_socket->readAll();
        bool closing = false;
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

void BcWebCientThread::handleTextMessage(const QString &message)
{
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    if (object.value(QStringLiteral("action")).toString() != QLatin1String("register"))
        return;
    QMutexLocker lock(&m_shared->listMutex);
    registeredFolders.append(object.value(QStringLiteral("folder")).toString());
}

void BcWebCientThread::writeQueuedFrames()
{
    QByteArrayList frames;
    {
        QMutexLocker lock(&m_queueMutex);
        frames.swap(m_queue);
    }
    for (const QByteArray &frame : std::as_const(frames))
        writeAll(frame);
}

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

void BcWebCientThread::sendResponse(BcHttpResponse response, bool unpaced)
{
    using namespace bcwebcientthread;
    for (auto it = m_extraHeaders.cbegin(); it != m_extraHeaders.cend(); ++it)
        response.headers.insert(it.key(), it.value());
    // The Connection header tells what the server then does.
    if (response.headers.value(QStringLiteral("Connection")).compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
        m_keepAlive = false;
    response.headers.insert(QStringLiteral("Connection"), m_keepAlive ? QStringLiteral("keep-alive") : QStringLiteral("close"));
    QByteArray buffer = response.headerBlock();
    if (response.includeBody)
        buffer += response.body;
    const bool paced = !unpaced && m_shared->limiter.limit() >= 1;
    QIODevice *device = response.device;
    if (!paced && response.includeBody && device) {
        // A small file (a tile) goes out with its headers in one write: one wake of the
        // client and one system call instead of two.
        const qint64 first = std::max<qint64>(response.rangeStart, 0);
        const qint64 last = response.rangeEnd < 0 ? device->size() - 1 : response.rangeEnd;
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
        position += data.size();
    }
}

void BcWebCientThread::sendRedirect(const QString &location)
{
    BcHttpResponse response;
    response.setHtmlBody((QStringLiteral("<html><body><pre>\n301 Moved Permanently\n<a href='") + htmlEscaped(location)
                          + QStringLiteral("'>") + htmlEscaped(location) + QStringLiteral("</a>\n</pre></body></html>"))
                             .toUtf8());
    response.setRedirect(location, 301);
    response.includeBody = true;
    sendResponse(response, true);
}

namespace bcwebcientthread {

bool isCacheable(const QMimeType &type, const QString &rest)
{
    const QString name = type.name();
    return name.startsWith(QLatin1String("image")) || name.startsWith(QLatin1String("video"))
        || (name == QLatin1String("application/json") && rest.contains(QLatin1String("images")));
}

// The HTTP time stamps are whole seconds; one second more makes the browser's next
// If-Modified-Since compare as not earlier than the file's time with its milliseconds.
QString lastModified(const QDateTime &time)
{
    return BcHttpResponse::httpDate(time.addSecs(1));
}

bool notModifiedSince(const QDateTime &ifModifiedSince, const QDateTime &time)
{
    return ifModifiedSince.isValid() && ifModifiedSince >= time;
}

} // namespace bcwebcientthread

void BcWebCientThread::sendRefusal(const Request &request, int status, const QString &prefix, bool unknownPrefix)
{
    BcHttpResponse response;
    QString page = QStringLiteral("<html><body><pre>\n") + QStringLiteral("403 Not Allowed\n");
    if (unknownPrefix)
        page += QStringLiteral("unknown prefix '") + htmlEscaped(prefix) + QStringLiteral("'\n") + QStringLiteral("</ br>\n");
    page += QStringLiteral("<a href='/'>go to index</a>\n") + QStringLiteral("</pre></body></html>\n");
    response.setHtmlBody(page.toUtf8());
    response.status = status;
    response.includeBody = request.includeBody;
    sendResponse(response, true);
}

bool BcWebCientThread::applyRange(const Request &request, BcHttpResponse &response, qint64 size)
{
    if (!request.ranged)
        return true;
    qint64 first = request.rangeFirst;
    qint64 last = request.rangeLast;
    if (request.suffixLength >= 0) {
        first = std::max<qint64>(size - request.suffixLength, 0);
        last = size - 1;
        if (request.suffixLength == 0)
            first = size;
    }
    if (first >= size) {
        response.status = 416;
        response.headers.insert(QStringLiteral("Content-Range"), QStringLiteral("bytes */%1").arg(size));
        response.body.clear();
        response.contentLength = -1;
        response.device = nullptr;
        return false;
    }
    if (last < 0 || last >= size)
        last = size - 1;
    response.status = 206;
    response.rangeStart = first;
    response.rangeEnd = last;
    response.contentLength = last - first + 1;
    response.headers.insert(QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(size));
    return true;
}

void BcWebCientThread::serveGet(const Request &request)
{
    const QString &path = request.path;
    const int slash = path.indexOf(QLatin1Char('/'), 1);
    BcHttpResponse response;
    response.includeBody = request.includeBody;
    if (slash < 0) {
        serveRootFile(request, response);
        return;
    }
    const QString prefix = path.mid(1, slash - 1).section(QLatin1Char('~'), 0, 0);
    const QString rest = path.mid(slash + 1);
    QString base;
    QString zip;
    {
        QMutexLocker lock(&m_shared->listMutex);
        base = m_shared->prefixes.value(prefix);
        zip = m_shared->packages.value(prefix);
    }
    // Other machines reach the registered outputs only, not the built-in help.
    if (!peerIsLocal() && base.startsWith(QLatin1String(":/"))) {
        base.clear();
        zip.clear();
    }
    if (!zip.isEmpty())
        servePackageMember(request, response, prefix, rest, zip);
    else
        serveFolderFile(request, response, prefix, rest, base);
}

void BcWebCientThread::serveFolderFile(const Request &request, BcHttpResponse &response, const QString &prefix,
                                       const QString &rest, const QString &base)
{
    using namespace bcwebcientthread;
    const bool unpaced = base == QLatin1String(":/doc");
    QString file;
    if (!base.isEmpty()) {
        const QString cleanRest = QDir::cleanPath(rest);
        if (cleanRest.isEmpty() || cleanRest == QLatin1String(".") || cleanRest == QLatin1String("/"))
            file = QDir::cleanPath(base);
        else
            file = containedPath(base, rest);
    }
    if (file.isEmpty()) {
        log(peerText() + QStringLiteral(" - GET ") + rest + QStringLiteral(" not found"));
        sendRefusal(request, 403, prefix, base.isEmpty() && !prefix.isEmpty());
        return;
    }
    QFileInfo info(file);
    if (unpaced && info.isDir()) {
        if (!request.path.endsWith(QLatin1Char('/'))) {
            sendRedirect(QString::fromLatin1(QUrl::toPercentEncoding(request.path + QLatin1Char('/'), "/~")));
            return;
        }
        if (QFileInfo::exists(file + QStringLiteral("/index.html"))) {
            file += QStringLiteral("/index.html");
            info = QFileInfo(file);
        }
    }
    if (info.isDir()) {
        BcListingOptions options;
        options.hidePaths = !peerIsLocal();
        {
            QMutexLocker lock(&m_shared->listMutex);
            options.showQrCode = m_shared->showQrCode;
            options.accessToken = m_shared->accessToken;
        }
        response.setHtmlBody(listingPage(request.path, file, options));
        sendResponse(response, unpaced);
        return;
    }
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly)) {
        log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" not found"));
        response.setHtmlBody((QStringLiteral("<html><body><pre>File not found: ") + htmlEscaped(rest)
                              + QStringLiteral("<br>\n<a href='/'>index</a></pre></body></html>\n"))
                                 .toUtf8());
        response.status = 404;
        sendResponse(response, unpaced);
        return;
    }
    qint64 size = device.size();
    const QMimeType type = m_shared->mimeDatabase.mimeTypeForFile(info);
    QByteArray page;
    const bool html = file.endsWith(QLatin1String(".html"));
    if (html) {
        page = injectLiveReload(device.readAll(), prefix);
        size = page.size();
    }
    if (logging())
        log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" --> ") + (peerIsLocal() ? file : rest));
    response.setStandardHeaders(isCacheable(type, rest), type);
    response.headers.insert(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    const QDateTime modified = info.lastModified();
    response.headers.insert(QStringLiteral("Last-Modified"), lastModified(modified));
    if (notModifiedSince(request.ifModifiedSince, modified)) {
        response.status = 304;
        sendResponse(response, unpaced);
        return;
    }
    if (html) {
        // Pages are always sent whole: the script put into them shifts every offset.
        response.body = page;
    } else {
        if (!applyRange(request, response, size)) {
            sendResponse(response, unpaced);
            return;
        }
        if (response.contentLength < 0)
            response.contentLength = size;
        if (request.includeBody)
            response.device = &device;
    }
    sendResponse(response, unpaced);
}

void BcWebCientThread::servePackageMember(const Request &request, BcHttpResponse &response, const QString &prefix,
                                          const QString &rest, const QString &zipPath)
{
    using namespace bcwebcientthread;
    if (rest.isEmpty()) {
        // The player page goes out as it is, without caching or type headers.
        response.body = packagePage(zipPath);
        sendResponse(response, false);
        return;
    }
    QuaZip zip(zipPath);
    QuaZipFileInfo64 member;
    const bool found = zip.open(QuaZip::mdUnzip) && zip.setCurrentFile(rest, QuaZip::csInsensitive)
        && zip.getCurrentFileInfo(&member);
    if (!found) {
        log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" not found"));
        const QString where = peerIsLocal() ? zipPath : prefix;
        response.setHtmlBody((QStringLiteral("<html><body><pre>File not found in package ") + htmlEscaped(where)
                              + QStringLiteral(": ") + htmlEscaped(rest)
                              + QStringLiteral("<br>\n<a href='/'>index</a></pre></body></html>\n"))
                                 .toUtf8());
        response.status = 404;
        sendResponse(response, false);
        return;
    }
    log(peerText() + QStringLiteral(" - GET (zip) ") + prefix + QStringLiteral(" --> ") + rest);
    const QDateTime modified = member.dateTime;
    response.headers.insert(QStringLiteral("Last-Modified"), lastModified(modified));
    if (notModifiedSince(request.ifModifiedSince, modified)) {
        response.status = 304;
        sendResponse(response, false);
        return;
    }
    const QMimeType type = m_shared->mimeDatabase.mimeTypeForFile(rest, QMimeDatabase::MatchExtension);
    response.setStandardHeaders(isCacheable(type, rest), type);
    response.headers.insert(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    const qint64 size = qint64(member.uncompressedSize);
    if (!applyRange(request, response, size)) {
        sendResponse(response, false);
        return;
    }
    if (request.includeBody) {
        QuaZipFile file(&zip);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly)) {
            data = file.readAll();
            file.close();
        }
        // A damaged member reads short or fails its checksum; sent as it is, the answer
        // would announce bytes that never come.
        if (data.size() != size || file.getZipError() != UNZ_OK) {
            response = BcHttpResponse();
            response.includeBody = true;
            response.setHtmlBody(QByteArrayLiteral("<html><body><pre>The package member cannot be read.</pre></body></html>\n"));
            response.status = 404;
            sendResponse(response, false);
            return;
        }
        if (response.status == 206)
            data = data.mid(response.rangeStart, response.rangeEnd - response.rangeStart + 1);
        response.body = data;
    }
    response.contentLength = response.status == 206 ? response.rangeEnd - response.rangeStart + 1 : size;
    response.rangeStart = -1;
    response.rangeEnd = -1;
    sendResponse(response, false);
}

void BcWebCientThread::serveRootFile(const Request &request, BcHttpResponse &response)
{
    using namespace bcwebcientthread;
    QString resource;
    if (request.path == QLatin1String("/favicon.ico"))
        resource = QStringLiteral(":/resources/favicon.ico");
    else if (request.path == QLatin1String("/qrcode.min.js"))
        resource = QStringLiteral(":/resources/3rdparty/qrcode/qrcode.min.js");
    QFileInfo info(resource);
    if (!resource.isEmpty() && info.exists()) {
        response.headers.insert(QStringLiteral("Last-Modified"), lastModified(info.lastModified()));
        if (notModifiedSince(request.ifModifiedSince, info.lastModified()))
            response.status = 304;
        else
            response.setResourceBody(resource);
    }
    if (response.isEmpty()) {
        BcListingOptions options;
        options.hidePaths = !peerIsLocal();
        {
            QMutexLocker lock(&m_shared->listMutex);
            options.prefixes = m_shared->prefixes;
            options.showQrCode = m_shared->showQrCode;
            options.accessToken = m_shared->accessToken;
        }
        if (options.hidePaths)
            options.prefixes.remove(QStringLiteral("doc"));
        response.setHtmlBody(listingPage(QString(), QString(), options));
    }
    sendResponse(response, false);
}
