#include "webserver/bchttpserver.h"

#include "common/boundary/bcexportrecord.h"
#include "common/bcplatformhelpers.h"
#include "webserver/bchttpreactor.h"
#include "webserver/bchttpworkers.h"
#include "webserver/bcsslmaterial.h"
#include "webserver/bcwebcientthread.h"
#include "webserver/bcwebserverlog.h"
#include "webserver/bcwebsocketframe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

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
    m_workers = std::make_unique<BcHttpWorkers>(m_shared->maxConnections);
    // The remembered answers of all loops together stay within one server's budget; a
    // loop of a server with few of them may keep an output of 100,000 tiles.
    const qint64 cacheBytes = std::min(BcHttpFileCache::defaultMaxBytes, BcHttpFileCache::serverMaxBytes / loops);
    for (int i = 0; i < loops; ++i) {
        m_loops.push_back(std::make_unique<BcHttpReactor>(m_shared, int(socketDescriptor()), &m_loopList, m_workers.get(),
                                                          cacheBytes));
        m_loopList.push_back(m_loops.back().get());
    }
    for (const auto &loop : m_loops)
        loop->start();
    // The serving loops type the files they route by suffix once the globs are read.
    BcHttpTypes::prepare();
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
    // Every connection thread's work has ended with its loop.
    m_workers.reset();
}

namespace bchttpserver {

bool hasSuffix(const QString &path, std::initializer_list<const char *> suffixes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const char *known) { return suffix == QLatin1String(known); });
}

bool isPackageName(const QString &path)
{
    return hasSuffix(path, {"bcpkg", "zip"});
}

// The real path of a file the user opened: an existing regular file named as a project or
// a package, links resolved; empty for anything else.
QString openedRealPath(const QString &file)
{
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile() || !(isPackageName(real) || hasSuffix(real, {"tscr", "gmx"})))
        return QString();
    return real;
}

// Whether the real path is one that nothing may put on the server: the file system's root,
// the home folder and its ancestors (every file of the user), the home folder's hidden
// folders (keys, passwords, every program's settings) and the system's own folders.
bool isPrivatePlace(const QString &real)
{
    if (QDir(real).isRoot())
        return true;
    // A home reached through a link is the same folder.
    QStringList homes{QDir::cleanPath(QDir::homePath())};
    const QString canonicalHome = QFileInfo(homes.first()).canonicalFilePath();
    if (!canonicalHome.isEmpty() && canonicalHome != homes.first())
        homes << canonicalHome;
    for (const QString &home : std::as_const(homes)) {
        if (isPathAtOrBelow(home, real))
            return true;
        if (isPathAtOrBelow(real, home) && QDir(home).relativeFilePath(real).startsWith(QLatin1Char('.')))
            return true;
    }
    // The administrator's home is private unless it is the home of this very user.
    for (const char *system : {"/etc", "/proc", "/sys", "/dev", "/boot", "/usr", "/var", "/root"}) {
        const QString systemFolder = QLatin1String(system);
        if (isPathAtOrBelow(real, systemFolder) && !homes.contains(systemFolder))
            return true;
    }
    return false;
}

// Whether this user owns the file: what another user put into a shared folder (/tmp,
// a mounted disk) vouches for nothing.
bool isOwnedHere(const QString &path)
{
    return QFileInfo(path).ownerId() == uint(::geteuid());
}

// Whether an export of this user wrote the real path, by the export's own record: a
// package, or an output folder together with the record it holds.
bool isOwnExportOutput(const QString &real, bool package)
{
    if (!isOwnedHere(real))
        return false;
    if (!package && !isOwnedHere(QDir(real).filePath(exportRecordFileName())))
        return false;
    return writtenByExport(real);
}

} // namespace bchttpserver

BcHttpServer::Serving BcHttpServer::serving(const QString &path, const QStringList &openedFiles, QString *realPath)
{
    using namespace bchttpserver;
    if (path.startsWith(QLatin1String(":/"))) {
        if (realPath)
            *realPath = path;
        return Serving::Whole;
    }
    // What is judged is what would be served: the real path, which must exist.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (realPath)
        *realPath = real;
    if (real.isEmpty() || isPrivatePlace(real))
        return Serving::Refused;
    const QFileInfo info(real);
    const bool package = info.isFile() && isPackageName(real);
    if (!package && !info.isDir())
        return Serving::Refused;
    for (const QString &file : openedFiles) {
        const QString opened = openedRealPath(file);
        if (opened.isEmpty())
            continue;
        if (isPackageName(opened)) {
            if (package && real == opened)
                return Serving::Whole;
            continue;
        }
        // A project vouches for its own folder and what lies below it, and only when
        // that folder itself may be shown: a project saved in the home folder or the
        // root opens none of it.
        const QString ownFolder = QFileInfo(opened).absolutePath();
        if (!isPrivatePlace(ownFolder) && isPathAtOrBelow(real, ownFolder))
            return Serving::Whole;
    }
    // An output may be written into any folder of the user's: its record vouches for
    // what the export wrote there, not for the folder's other files.
    if (!isOwnExportOutput(real, package))
        return Serving::Refused;
    return package ? Serving::Whole : Serving::Listed;
}

bool BcHttpServer::mayServe(const QString &path, const QStringList &openedFiles, QString *realPath)
{
    return serving(path, openedFiles, realPath) != Serving::Refused;
}

bool BcHttpServer::mayServeFile(BcHttpServerShared &shared, const BcHttpHeld &held, const QString &relative)
{
    {
        QMutexLocker lock(&shared.listMutex);
        if (!shared.m_listedOnly.contains(held.path()))
            return true;
    }
    return shared.outputRecords.lists(held.folder(), held.path(), relative);
}

bool BcHttpServer::addOpenedFile(const QString &file)
{
    const QString real = bchttpserver::openedRealPath(file);
    if (real.isEmpty())
        return false;
    if (!m_openedFiles.contains(real))
        m_openedFiles.append(real);
    return true;
}

void BcHttpServer::addHandler(const BcHttpServerHandlerSPtr &handler)
{
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->handlers.append(handler);
    ++m_shared->routing;
}

QList<BcHttpServerHandlerSPtr> BcHttpServer::handlers() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->handlers;
}

bool BcHttpServer::setPrefix(const QString &prefix, const QString &path)
{
    return enter(prefix, path, false);
}

bool BcHttpServer::setPackage(const QString &prefix, const QString &path)
{
    return enter(prefix, path, true);
}

bool BcHttpServer::enter(const QString &prefix, const QString &path, bool package, std::shared_ptr<const BcHttpHeld> held)
{
    // Opened before it is judged, and judged as what was opened: something put in the
    // path's place meanwhile is neither judged for it nor served. From then on it is
    // served from what was opened, so a link or folder put in its place afterwards leads
    // nowhere else.
    // What another server held is taken as it is, or not at all.
    const bool builtIn = path.startsWith(QLatin1String(":/"));
    if (!builtIn && !held) {
        // A package given as a folder is held as the file it is (and serves nothing).
        const QString named = QFileInfo(path).canonicalFilePath();
        if (!named.isEmpty())
            held = BcHttpHeld::open(named, package || QFileInfo(named).isFile());
    }
    QString real;
    const Serving how = serving(path, m_openedFiles, &real);
    if (how == Serving::Refused || (package && !QFileInfo(real).isFile())
        || (!builtIn && (!held || (package && !held->isPackage()) || held->path() != real || !held->isStillNamed()))) {
        qCWarning(lcWebServer) << "not served:" << path;
        return false;
    }
    QMutexLocker lock(&m_shared->listMutex);
    m_shared->m_prefixes.insert(prefix, real);
    if (builtIn)
        m_shared->m_held.remove(prefix);
    else
        m_shared->m_held.insert(prefix, held);
    if (package)
        m_shared->m_packages.insert(prefix, real);
    else if (how == Serving::Listed)
        m_shared->m_listedOnly.insert(real);
    else
        m_shared->m_listedOnly.remove(real);
    ++m_shared->routing;
    return true;
}

bool BcHttpServer::hold(const QString &prefix, const std::shared_ptr<const BcHttpHeld> &held, bool package)
{
    return held && enter(prefix, held->path(), package, held);
}

QMap<QString, std::shared_ptr<const BcHttpHeld>> BcHttpServer::heldTable() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->m_held;
}

bool BcHttpServer::holdsStillNamed(const QString &prefix) const
{
    std::shared_ptr<const BcHttpHeld> held;
    {
        QMutexLocker lock(&m_shared->listMutex);
        held = m_shared->m_held.value(prefix);
    }
    return !held || held->isStillNamed();
}

void BcHttpServer::forget(BcHttpServerShared &shared, const QString &prefix)
{
    const QString path = shared.m_prefixes.take(prefix);
    shared.m_packages.remove(prefix);
    shared.m_held.remove(prefix);
    bool servedElsewhere = false;
    for (const QString &other : std::as_const(shared.m_prefixes))
        servedElsewhere = servedElsewhere || other == path;
    if (!servedElsewhere)
        shared.m_listedOnly.remove(path);
    ++shared.routing;
}

bool BcHttpServer::stopServing(BcHttpServerShared &shared, const QString &prefix,
                               const std::shared_ptr<const BcHttpHeld> &held)
{
    QMutexLocker lock(&shared.listMutex);
    if (!held || shared.m_held.value(prefix) != held)
        return false;
    forget(shared, prefix);
    return true;
}

QStringList BcHttpServer::closeOpenedFile(const QString &file)
{
    const QString real = bchttpserver::openedRealPath(file);
    if (!real.isEmpty())
        m_openedFiles.removeAll(real);
    // A file removed since it was opened has no real path left: it is known by the name
    // it was opened under.
    m_openedFiles.removeAll(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    QStringList removed;
    const QMap<QString, std::shared_ptr<const BcHttpHeld>> held = heldTable();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        // Judged again by the files still open; it is served no wider than before.
        const Serving how = serving(it.value()->path(), m_openedFiles, nullptr);
        QMutexLocker lock(&m_shared->listMutex);
        if (m_shared->m_held.value(it.key()) != it.value())
            continue;
        if (how == Serving::Refused) {
            forget(*m_shared, it.key());
            removed << it.key();
        } else if (how == Serving::Listed && !it.value()->isPackage() && !m_shared->m_listedOnly.contains(it.value()->path())) {
            m_shared->m_listedOnly.insert(it.value()->path());
            ++m_shared->routing;
        }
    }
    return removed;
}

QMap<QString, QString> BcHttpServer::prefixTable() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->m_prefixes;
}

QMap<QString, QString> BcHttpServer::packageTable() const
{
    QMutexLocker lock(&m_shared->listMutex);
    return m_shared->m_packages;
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

qint64 BcHttpServer::rememberedBytes() const
{
    qint64 bytes = m_shared->requestLog.bytes();
    for (BcHttpReactor *loop : m_loopList)
        bytes += loop->rememberedBytes();
    return bytes;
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
    // Qt may still hold the lock of its connection lists here (a receiver being destroyed
    // holds its own, which can be the one of this object), so whether anyone still listens
    // is asked once the disconnection is over, not from within it.
    if (signal == QMetaMethod::fromSignal(&BcHttpServer::logLines)) {
        QTimer::singleShot(0, this, [this] {
            m_shared->logWanted = isSignalConnected(QMetaMethod::fromSignal(&BcHttpServer::logLines));
            if (!m_shared->logWanted)
                m_logTimer.stop();
        });
    }
}

void BcHttpServer::sendLogBatch()
{
    const BcHttpRequestLog::Lines lines = m_shared->requestLog.takeLines();
    if (!lines.empty())
        emit logLines(lines);
}
