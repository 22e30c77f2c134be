#include "webserver/bchttpserver.h"

#include "common/bcplatformhelpers.h"
#include "webserver/bchttpreactor.h"
#include "webserver/bcsslmaterial.h"
#include "webserver/bcwebcientthread.h"
#include "webserver/bcwebserverlog.h"
#include "webserver/bcwebsocketframe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWebServer, "turnscope.webserver")

BcHttpServer::BcHttpServer(QObject *parent)
    : QTcpServer(parent)
    , m_shared(std::make_shared<BcHttpServerShared>())
{
    // A few batches a second keep the window responsive however busy the server is.
    m_logTimer.setInterval(250);
    connect(&m_logTimer, &QTimer::timeout, this, &BcHttpServer::sendLogBatch);
}

BcHttpServer::~BcHttpServer()
{
    stopReactor();
}

bool BcHttpServer::listen(const QHostAddress &address, quint16 port)
{
    stopReactor();
    if (!QTcpServer::listen(address, port))
        return false;
    pauseAccepting();
    m_shared->stopping = false;
    const int loops = m_shared->servingLoops > 0 ? m_shared->servingLoops : std::clamp(QThread::idealThreadCount(), 1, 8);
    for (int i = 0; i < loops; ++i) {
        m_loops.push_back(std::make_unique<BcHttpReactor>(m_shared, int(socketDescriptor()), &m_loopList));
        m_loopList.push_back(m_loops.back().get());
    }
    for (const auto &loop : m_loops)
        loop->start();
    return true;
}

void BcHttpServer::close()
{
    stopReactor();
    QTcpServer::close();
}

void BcHttpServer::stopReactor()
{
    // Each loop ends its connections and waits for the threads that serve them; none is
    // deleted before all have ended, as a loop making room looks into the others.
    m_shared->stopping = true;
    for (const auto &loop : m_loops)
        loop->wake();
    for (const auto &loop : m_loops)
        loop->wait();
    m_loopList.clear();
    m_loops.clear();
}

bool BcHttpServer::mayServeFolder(const QString &folder)
{
    if (folder.startsWith(QLatin1String(":/")))
        return true;
    const QFileInfo info(folder);
    QString served = info.canonicalFilePath();
    if (served.isEmpty())
        served = QDir::cleanPath(info.absoluteFilePath());
    if (served.isEmpty() || QDir(served).isRoot())
        return false;
    // The home folder and its ancestors would put every file of the user on the server;
    // a home reached through a link is the same folder. Its hidden folders hold keys,
    // passwords and the settings of every program.
    QStringList homes{QDir::cleanPath(QDir::homePath())};
    const QString canonicalHome = QFileInfo(homes.first()).canonicalFilePath();
    if (!canonicalHome.isEmpty() && canonicalHome != homes.first())
        homes << canonicalHome;
    for (const QString &home : std::as_const(homes)) {
        if (isPathAtOrBelow(home, served))
            return false;
        const QString inHome = QDir(home).relativeFilePath(served);
        if (isPathAtOrBelow(served, home) && inHome.startsWith(QLatin1Char('.')))
            return false;
    }
    // The system's own folders, whatever they hold; the served path is the real one, so
    // a link to them is one of them. The administrator's home is private unless it is
    // the home of this very user.
    for (const char *system : {"/etc", "/proc", "/sys", "/dev", "/boot", "/usr", "/var", "/root"}) {
        const QString systemFolder = QLatin1String(system);
        if (isPathAtOrBelow(served, systemFolder) && !homes.contains(systemFolder))
            return false;
    }
    return true;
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

bool BcHttpServer::setPrefix(const QString &prefix, const QString &path)
{
    if (!mayServeFolder(path)) {
        qCWarning(lcWebServer) << "not served:" << path;
        return false;
    }
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->prefixes.insert(prefix, path);
    return true;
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
    return m_shared->busyThreads;
}

int BcHttpServer::waitingConnections() const
{
    return m_shared->waitingRequests;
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

int BcHttpServer::wsSendTextMessage(QString prefix, QString message)
{
    const QByteArray frame = BcWebSocketFrame::textFrame(message.toUtf8());
    QMutexLocker lock(&m_shared->listMutex);
    int sent = 0;
    for (const QPointer<BcWebCientThread> &client : std::as_const(m_shared->webSocketClients)) {
        if (client && client->isWebSocket && client->registeredFolders.contains(prefix)) {
            client->queueFrame(frame);
            ++sent;
        }
    }
    return sent;
}

int BcHttpServer::wsSendToEveryPage(const QString &message)
{
    const QByteArray frame = BcWebSocketFrame::textFrame(message.toUtf8());
    QMutexLocker lock(&m_shared->listMutex);
    int sent = 0;
    for (const QPointer<BcWebCientThread> &client : std::as_const(m_shared->webSocketClients)) {
        if (client && client->isWebSocket) {
            client->queueFrame(frame);
            ++sent;
        }
    }
    return sent;
}

bool BcHttpServer::wsWaitForQueuedFrames(int timeoutMs) const
{
    // Each page's session writes its queue within a tenth of a second.
    QDeadlineTimer deadline(timeoutMs);
    while (m_shared->framesPending > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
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
    if (signal == QMetaMethod::fromSignal(&BcHttpServer::logLines)) {
        m_shared->logWanted = true;
        m_logTimer.start();
    }
}

void BcHttpServer::disconnectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&BcHttpServer::logLines)) {
        m_shared->logWanted = isSignalConnected(QMetaMethod::fromSignal(&BcHttpServer::logLines));
        if (!m_shared->logWanted)
            m_logTimer.stop();
    }
}

void BcHttpServer::sendLogBatch()
{
    const QStringList lines = m_shared->requestLog.take();
    if (!lines.isEmpty())
        emit logLines(lines);
}
