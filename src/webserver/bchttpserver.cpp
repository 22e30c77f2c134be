#include "webserver/bchttpserver.h"

#include "webserver/bcsslmaterial.h"
#include "webserver/bcwebcientthread.h"
#include "webserver/bcwebserverlog.h"
#include "webserver/bcwebsocketframe.h"

#include <QMetaMethod>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcWebServer, "turnscope.webserver")

BcHttpServer::BcHttpServer(QObject *parent)
    : QTcpServer(parent)
    , m_shared(std::make_shared<BcHttpServerShared>())
{
    connect(this, &QTcpServer::newConnection, this, &BcHttpServer::slotNewConnection);
}

BcHttpServer::~BcHttpServer()
{
    close();
    for (qintptr descriptor : std::as_const(m_waiting)) {
        QTcpSocket socket;
        if (socket.setSocketDescriptor(descriptor))
            socket.abort();
    }
    // Connections notice within a quarter of a second; each thread waits for itself in
    // its destructor, so none is destroyed while it runs.
    m_shared->stopping = true;
    QList<QPointer<BcWebCientThread>> connections;
    {
        QMutexLocker lock(&m_shared->listMutex);
        connections = m_shared->connections;
    }
    for (const QPointer<BcWebCientThread> &thread : std::as_const(connections)) {
        if (thread)
            thread->wait(5000);
    }
}

void BcHttpServer::addHandler(const BcHttpServerHandlerSPtr &handler)
{
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->handlers.append(handler);
}

QList<BcHttpServerHandlerSPtr> BcHttpServer::handlers() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->handlers;
}

void BcHttpServer::setPrefix(const QString &prefix, const QString &path)
{
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->prefixes.insert(prefix, path);
}

void BcHttpServer::setPackage(const QString &prefix, const QString &path)
{
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->packages.insert(prefix, path);
}

QMap<QString, QString> BcHttpServer::prefixTable() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->prefixes;
}

QMap<QString, QString> BcHttpServer::packageTable() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->packages;
}

void BcHttpServer::setAccessToken(const QString &token)
{
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->accessToken = token;
}

QString BcHttpServer::accessToken() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->accessToken;
}

bool BcHttpServer::loadSslMaterial(QString *errorText)
{
    return BcSslMaterial::loadOrCreate(BcSslMaterial::defaultFolder(), &m_shared->certificate, &m_shared->privateKey,
                                       errorText);
}

int BcHttpServer::activeConnections() const
{
    QMutexLocker lock(&m_shared->listMutex);
    int running = 0;
    for (const QPointer<BcWebCientThread> &thread : std::as_const(m_shared->connections)) {
        if (thread)
            ++running;
    }
    return running;
}

void BcHttpServer::setUseSsl(bool v)
{
    m_shared->useSsl = v;
}

bool BcHttpServer::useSsl() const
{
    return m_shared->useSsl;
}

int BcHttpServer::speedLimit() const
{
    return m_shared->limiter.limit();
}

void BcHttpServer::setSpeedLimit(int v)
{
    m_shared->limiter.setLimit(v);
}

void BcHttpServer::slotNewConnection()
{
    // Connections never wait in the pending queue: incomingConnection takes them.
}

int BcHttpServer::wsSendTextMessage(QString prefix, QString message)
{
    const QByteArray frame = BcWebSocketFrame::textFrame(message.toUtf8());
    QMutexLocker lock(&m_shared->listMutex);
    int sent = 0;
    for (const QPointer<BcWebCientThread> &client : std::as_const(m_shared->webSocketClients)) {
        if (client && client->isWebSocket && client->registeredFolders.contains(prefix) && client->queueFrame(frame))
            ++sent;
    }
    return sent;
}

bool BcHttpServer::wsIsPrefixOpen(const QString &prefix) const
{
    QMutexLocker lock(&m_shared->listMutex);
    for (const QPointer<BcWebCientThread> &client : std::as_const(m_shared->webSocketClients)) {
        if (client && client->registeredFolders.contains(prefix))
            return true;
    }
    return false;
}

void BcHttpServer::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&BcHttpServer::logMsg))
        m_shared->logWanted = true;
}

void BcHttpServer::disconnectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&BcHttpServer::logMsg))
        m_shared->logWanted = isSignalConnected(QMetaMethod::fromSignal(&BcHttpServer::logMsg));
}

void BcHttpServer::incomingConnection(qintptr socketDescriptor)
{
    if (activeConnections() >= m_shared->maxConnections) {
        // Served as soon as a running connection ends; beyond a bound the client is let go.
        if (m_waiting.size() >= 4 * m_shared->maxConnections) {
            QTcpSocket socket;
            if (socket.setSocketDescriptor(socketDescriptor))
                socket.abort();
            return;
        }
        m_waiting.enqueue(socketDescriptor);
        return;
    }
    startConnection(socketDescriptor);
}

void BcHttpServer::startConnection(qintptr socketDescriptor)
{
    auto *thread = new BcWebCientThread(m_shared, socketDescriptor);
    connect(thread, &BcWebCientThread::logMsg, this, &BcHttpServer::logMsg);
    const std::shared_ptr<BcHttpServerShared> shared = m_shared;
    const QPointer<BcHttpServer> server(this);
    connect(thread, &QThread::finished, thread, [shared, server, thread] {
        {
            QMutexLocker lock(&shared->listMutex);
            shared->connections.removeOne(thread);
            shared->webSocketClients.removeOne(thread);
        }
        thread->deleteLater();
        if (server)
            server->connectionEnded(thread);
    });
    {
        QMutexLocker lock(&m_shared->listMutex);
        m_shared->connections.append(thread);
    }
    thread->start();
}

void BcHttpServer::connectionEnded(BcWebCientThread *)
{
    while (!m_waiting.isEmpty() && activeConnections() < m_shared->maxConnections)
        startConnection(m_waiting.dequeue());
}
