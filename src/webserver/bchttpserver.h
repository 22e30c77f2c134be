// The preview server: a TCP server whose connections are served by a few serving loops
// (BcHttpReactor, one per processor): a loop accepts connections, waits for their requests
// and answers files, package members and refusals itself with writes that never block, so a kept-alive
// connection stays on its loop. Requests that may block or need a socket of their own
// (live-reload sessions, handlers, forms, listings, paced answers, TLS) go to a
// connection thread (BcWebCientThread, on a bounded pool of threads) while they are answered. The window owns a plain
// server and, with HTTPS on, a TLS one.
#pragma once

#include "common/boundary/bcexportrecord.h"
#include "webserver/bchttpheld.h"
#include "webserver/bchttppackage.h"
#include "webserver/bchttprequestlog.h"
#include "webserver/bchttpserverhandler.h"
#include "webserver/bchttptypes.h"
#include "webserver/bcspeedlimiter.h"

#include <QList>
#include <QMap>
#include <QMimeDatabase>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class BcHttpReactor;
class BcHttpWorkers;
class BcWebCientThread;

// What a server shares with its connections. Connections hold it by shared pointer, so a
// connection that outlives its server (a restart) still reads valid tables and limits.
struct BcHttpServerShared
{
    // Guards the handler list, both client lists and both tables.
    QMutex listMutex;
    QList<BcHttpServerHandlerSPtr> handlers;
    QList<QPointer<BcWebCientThread>> connections;
    QList<QPointer<BcWebCientThread>> webSocketClients;
    // prefix -> folder or package path; the packages also in the package table. Read
    // here; only the server's registration, which asks its serving rule, writes them.
    const QMap<QString, QString> &prefixes() const { return m_prefixes; }
    const QMap<QString, QString> &packages() const { return m_packages; }
    // What each prefix of a folder or package serves, opened when it was registered (none
    // for the built-in pages).
    std::shared_ptr<const BcHttpHeld> heldFor(const QString &prefix) const { return m_held.value(prefix); }
    // Counts the changes of the tables and the handler list: a loop gives a remembered
    // answer again only while the count it was made under holds.
    std::atomic<quint64> routing{0};
    // The packages read so far, each while it stays as it was read.
    BcHttpPackageShelf packageShelf;
    // The records of the output folders served for what they list.
    BcExportRecordShelf outputRecords;
    // No file in them is served, however it is reached.
    BcHttpOwnFolders ownFolders;

    QMimeDatabase mimeDatabase;
    // The types of served files by the suffixes that decide them.
    BcHttpTypes types;
    BcSpeedLimiter limiter;

    bool useSsl = false;
    QSslCertificate certificate;
    QSslKey privateKey;

    // Peers other than this machine must present this token (query item "token" once,
    // then the cookie the server sets); set whenever the server listens beyond loopback.
    QString accessToken;
    // The index page shows a QR code of its address when the server is reachable from
    // the network.
    bool showQrCode = false;

    // Limits of a connection, in bytes and milliseconds. maxConnections threads serve
    // requests at once (the pool holds as many as it was when the server started
    // listening, at most); maxOpenConnections connections may be open (fewer when the
    // process may not open that many files), of which other machines hold at most
    // maxOpenConnections / foreignShare and maxConnections / foreignShare threads.
    // servingLoops loops serve (0: one per processor the process may use); read when
    // the server starts listening.
    int servingLoops = 0;
    int maxConnections = 256;
    int maxOpenConnections = 8192;
    int foreignShare = 16;
    int maxHeaderBytes = 64 * 1024;
    // From the connection (or the first byte of a next request) to the end of its headers.
    int headerTimeoutMs = 5000;
    // A kept-alive connection waits this long for its next request.
    int idleTimeoutMs = 30000;
    // How long a thread stays with a kept-alive connection for its next request before its
    // serving loop waits for it instead; less while other requests wait for a thread.
    int keepAliveGraceMs = 0;
    int maxPostBytes = 1024 * 1024;
    int maxFrameBytes = 1024 * 1024;
    int pingIntervalMs = 10001;

    // Tests set it to false to see this machine as another one.
    bool loopbackIsLocal = true;

    // Whether anyone listens to the request log; a busy server skips making the lines.
    std::atomic<bool> logWanted{false};
    BcHttpRequestLog requestLog;

    // Requests that wait for a thread, and threads that serve (those of other machines
    // apart too), over all serving loops.
    std::atomic<int> waitingRequests{0};
    std::atomic<int> busyThreads{0};
    std::atomic<int> busyForeignThreads{0};
    // Open connections over all serving loops, and those of other machines.
    std::atomic<int> openConnections{0};
    std::atomic<int> foreignConnections{0};
    // Whether requests wait because every thread serves: then threads that only wait
    // for a kept connection's next request give way.
    bool threadsShort() const { return waitingRequests > 0 && busyThreads >= maxConnections; }

    // Frames queued for live-reload pages and not yet written.
    std::atomic<int> framesPending{0};

    // Set when the server goes away: connections end at their next wait.
    std::atomic<bool> stopping{false};

private:
    friend class BcHttpServer;
    QMap<QString, QString> m_prefixes;
    QMap<QString, QString> m_packages;
    QMap<QString, std::shared_ptr<const BcHttpHeld>> m_held;
    // The real paths of registered folders served only for what their export records list:
    // outputs outside every opened project's folder.
    QSet<QString> m_listedOnly;
};

class BcHttpServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit BcHttpServer(QObject *parent = nullptr);
    ~BcHttpServer() override;

    // Registering appends; the handlers are asked in that order.
    void addHandler(const BcHttpServerHandlerSPtr &handler);
    QList<BcHttpServerHandlerSPtr> handlers() const;

    // The files the user opened, which the serving rule goes by (GUI thread): a project
    // file, whose folder and the folders below it may be served, or a package, which may be
    // served itself. Only an existing regular file named as a project or a package counts:
    // false for anything else.
    bool addOpenedFile(const QString &file);
    QStringList openedFiles() const { return m_openedFiles; }

    // The tables of served folders and packages (GUI thread). A path that may not be
    // served (mayServe, with the files opened here) is not registered: false. A package
    // enters both tables. The tables hold the real paths.
    bool setPrefix(const QString &prefix, const QString &path);
    bool setPackage(const QString &prefix, const QString &path);
    QMap<QString, QString> prefixTable() const;
    QMap<QString, QString> packageTable() const;
    // What the prefixes serve, as opened when they were registered.
    QMap<QString, std::shared_ptr<const BcHttpHeld>> heldTable() const;
    // Registers what another server holds under the same prefix (in its package table
    // when package), without opening it again, when the serving rule lets its path
    // through and the path still leads to it.
    bool hold(const QString &prefix, const std::shared_ptr<const BcHttpHeld> &held, bool package);
    // Whether the prefix serves what its path leads to now.
    bool holdsStillNamed(const QString &prefix) const;
    // A file the user opened is closed (a project closed, another opened in its window):
    // what only it let through is no longer served, and an output folder that only its
    // record vouches for now is served for what the record lists. The prefixes removed.
    QStringList closeOpenedFile(const QString &file);

    bool wsIsPrefixOpen(const QString &prefix) const;
    qint64 grantBytes(qint64 wanted) { return m_shared->limiter.grantBytes(wanted); }

    // The token that peers of other machines need; empty refuses them all.
    void setAccessToken(const QString &token);
    QString accessToken() const;
    void setShowQrCode(bool show) { m_shared->showQrCode = show; }

    // Loads or, on the first HTTPS start, makes this installation's TLS pair.
    bool loadSslMaterial(QString *errorText = nullptr);

    // Listens and starts taking connections on the serving loops; QTcpServer's own
    // accepting (on this thread) stays paused.
    bool listen(const QHostAddress &address = QHostAddress::Any, quint16 port = 0);
    void close();

    // The one rule of what the server shows; every registration asks it. A folder is
    // served when it is the folder of an opened project file or lies below it, or when an
    // export wrote it, by the export's own record sealed for that very folder (the folder
    // and its record this user's; such an output folder is then served only for what the
    // record lists, see mayServeFile); a package (.bcpkg, .zip) when it is an opened file itself, lies in an opened
    // project's folder or below it, or an export wrote it (the package this user's); the
    // help pages (":/") always. Paths count as what they really are, links
    // resolved, so a link out of a project's folder leads nowhere. Never the file system's
    // root, the home folder or a folder above it, a hidden folder of the home folder, nor
    // a folder of the system (/etc, /proc, /sys, /dev, /boot, /usr, /var, /root) or
    // anything below one, whatever vouches for it.
    // realPath, when given, gets the real path that was judged.
    static bool mayServe(const QString &path, const QStringList &openedFiles, QString *realPath = nullptr);

    // Whether a file or folder requested below a registered folder (held, what the prefix
    // holds; relative, as requested) may be served or listed. A folder registered as an
    // opened project's folder or one below it is served whole; an output folder that only
    // its export's record vouches for is served for what the records in it list (the
    // page, configuration, player, skin, tiles, media and copies an export wrote), and
    // nothing else in it: not the user's own files that share the folder. The records are
    // read beneath the held folder, the one the file is then opened beneath.
    static bool mayServeFile(BcHttpServerShared &shared, const BcHttpHeld &held, const QString &relative);

    // Stops serving prefix when it still serves held (a serving loop or thread found that
    // its path leads elsewhere); false when it was stopped or registered again meanwhile.
    static bool stopServing(BcHttpServerShared &shared, const QString &prefix,
                            const std::shared_ptr<const BcHttpHeld> &held);

    // Threads that serve a request (or a WebSocket page) now; more requests wait for one.
    int activeConnections() const;
    int waitingConnections() const;

    // The bytes the serving loops' remembered files and answers and the request log take
    // now, by their own count.
    qint64 rememberedBytes() const;

    // For tests and the benchmark: the shared limits.
    BcHttpServerShared &shared() { return *m_shared; }

signals:
    // The request lines since the last batch, a few times a second at most.
    void logLines(const BcHttpRequestLog::Lines &lines);

public slots:
    void setUseSsl(bool v);
    bool useSsl() const;
    int speedLimit() const;
    void setSpeedLimit(int v);
    // Sends the message to every page registered under prefix; returns how many.
    int wsSendTextMessage(QString prefix, QString message);
    // Sends the message to every live-reload page of this server; returns how many.
    int wsSendToEveryPage(const QString &message);
    // Waits up to timeoutMs until every page has been sent what was queued for it;
    // whether it was.
    bool wsWaitForQueuedFrames(int timeoutMs) const;

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void stopReactor();
    void sendLogBatch();
    // Opens what mayServe lets through (or takes held, while the path still leads to it)
    // and enters it and its real path into the tables.
    bool enter(const QString &prefix, const QString &path, bool package,
               std::shared_ptr<const BcHttpHeld> held = nullptr);
    // Takes prefix out of every table (the list mutex held).
    static void forget(BcHttpServerShared &shared, const QString &prefix);
    // How a path is served, and the real path judged.
    enum class Serving { Refused, Whole, Listed };
    static Serving serving(const QString &path, const QStringList &openedFiles, QString *realPath);

    std::shared_ptr<BcHttpServerShared> m_shared;
    // The real paths of the files the user opened.
    QStringList m_openedFiles;
    // The threads of the connections' requests that may block, shared by the loops.
    std::unique_ptr<BcHttpWorkers> m_workers;
    std::vector<std::unique_ptr<BcHttpReactor>> m_loops;
    std::vector<BcHttpReactor *> m_loopList;
    QTimer m_logTimer;
};
