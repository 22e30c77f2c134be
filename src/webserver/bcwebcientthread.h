// One connection of the preview server while it has a request that may block: it runs the
// WebSocket session of a page that asks for live reload, lets the handlers answer, reads
// posted forms, lists folders, reads packages, paces answers under a speed limit, and
// serves TLS connections. It runs on a thread of the server's pool (BcHttpWorkers), which
// it has to itself until it ends. What it answers comes from the router (BcHttpRouter), as
// on the serving loops. A plain connection with no next request goes back to its serving
// loop at once; a TLS one stays with its thread until it ends.
#pragma once

#include "webserver/bchttpresponse.h"
#include "webserver/bchttprouter.h"
#include "webserver/bchttpserver.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QObject>
#include <QUrl>

#include <memory>

class BcHttpReactor;
class QTcpSocket;

class BcWebCientThread : public QObject
{
    Q_OBJECT

public:
    // socketDescriptor is the connection's own (a duplicate of the reactor's); received
    // holds the bytes the reactor read already.
    BcWebCientThread(std::shared_ptr<BcHttpServerShared> shared, BcHttpReactor *reactor, qintptr socketDescriptor,
                     const QHostAddress &peer, QByteArray received);
    ~BcWebCientThread() override;

    // Serves the connection on the calling thread, then hands it back to its reactor
    // (threadDone) as the last thing it does; nothing it throws leaves it.
    void run();

    // After it ended: whether the connection waits for a next request, and the bytes of it
    // that were read already.
    bool keepsConnection() const { return m_keepConnection; }
    QByteArray leftover() const { return m_received; }

    // Read and written under the server's list mutex.
    bool isWebSocket = false;
    QStringList registeredFolders;

    // Queues a frame for this page; the session loop writes it. The caller checks that the
    // connection is a WebSocket.
    void queueFrame(const QByteArray &frame);

private:
    enum class ReadResult { Complete, Closed, TooLarge, TimedOut, HandBack };

    bool setUpSocket();
    ReadResult readHeaderBlock(BcHttpRequest *request, bool first);
    bool receiveMore(int timeoutMs);
    void serveRequests();
    void endConnection();
    bool askHandlers(BcHttpRequest &request);
    void answerPost(BcHttpRequest &request);
    bool readBody(qint64 length, QByteArray *body);
    void sendAnswer(BcHttpAnswer &answer);
    void upgradeToWebSocket(const BcHttpRequest &request);
    void handleTextMessage(const QString &message);
    void writeQueuedFrames();
    bool writeAll(const QByteArray &bytes);

    std::shared_ptr<BcHttpServerShared> m_shared;
    BcHttpReactor *m_reactor;
    qintptr m_socketDescriptor;
    // Read but not yet taken: the next request's bytes.
    QByteArray m_received;
    // Whether the answer being written leaves the connection open for the next request.
    bool m_keepAlive = false;
    bool m_keepConnection = false;
    QTcpSocket *m_socket = nullptr;
    QHostAddress m_peer;
    // Made once the socket is set up; one per request, as it keeps the request's cookie.
    std::unique_ptr<BcHttpRouter> m_router;
    QMutex m_queueMutex;
    QByteArrayList m_queue;
    // Set once the connection ended: nothing more is queued.
    bool m_sessionOver = false;
};
