// The preview server: a TCP server that serves every accepted connection on a thread of its
// own (BcWebCientThread). The window owns a plain server and, with HTTPS on, a TLS one.
#pragma once

#include "webserver/bchttpserverhandler.h"
#include "webserver/bcspeedlimiter.h"

#include <QList>
#include <QMap>
#include <QMimeDatabase>
#include <QMutex>
#include <QPointer>
#include <QQueue>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <atomic>
#include <memory>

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
    // prefix -> folder or package path; the packages also in the package table.
    QMap<QString, QString> prefixes;
    QMap<QString, QString> packages;

    QMimeDatabase mimeDatabase;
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

    // Limits of a connection, in bytes and milliseconds.
    int maxConnections = 256;
    int maxHeaderBytes = 64 * 1024;
    int headerTimeoutMs = 10000;
    int idleTimeoutMs = 30000;
    int maxPostBytes = 1024 * 1024;
    int maxFrameBytes = 1024 * 1024;
    int pingIntervalMs = 10001;

    // Tests set it to false to see this machine as another one.
    bool loopbackIsLocal = true;

    // Whether anyone listens to the request log; a busy server skips making the lines.
    std::atomic<bool> logWanted{false};

    // Set when the server goes away: connections end at their next wait.
    std::atomic<bool> stopping{false};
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

    // The tables of served folders and packages (GUI thread).
    void setPrefix(const QString &prefix, const QString &path);
    void setPackage(const QString &prefix, const QString &path);
    QMap<QString, QString> prefixTable() const;
    QMap<QString, QString> packageTable() const;

    bool wsIsPrefixOpen(const QString &prefix) const;
    qint64 grantBytes(qint64 wanted) { return m_shared->limiter.grantBytes(wanted); }

    // The token that peers of other machines need; empty refuses them all.
    void setAccessToken(const QString &token);
    QString accessToken() const;
    void setShowQrCode(bool show) { m_shared->showQrCode = show; }

    // Loads or, on the first HTTPS start, makes this installation's TLS pair.
    bool loadSslMaterial(QString *errorText = nullptr);

    // Connection threads that run now; more clients wait until one ends.
    int activeConnections() const;
    int waitingConnections() const { return int(m_waiting.size()); }

    // For tests and the benchmark: the shared limits.
    BcHttpServerShared &shared() { return *m_shared; }

signals:
    void logMsg(QString msg);

public slots:
    void setUseSsl(bool v);
    bool useSsl() const;
    int speedLimit() const;
    void setSpeedLimit(int v);
    void slotNewConnection();
    // Sends the message to every page registered under prefix; returns how many.
    int wsSendTextMessage(QString prefix, QString message);

protected:
    void incomingConnection(qintptr socketDescriptor) override;
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void startConnection(qintptr socketDescriptor);
    void connectionEnded(BcWebCientThread *thread);

    std::shared_ptr<BcHttpServerShared> m_shared;
    QQueue<qintptr> m_waiting;
};
