// One connection of the preview server while it has requests to answer, served on a
// thread of its own: it reads the requests, lets the handlers answer, serves files,
// packages and pages, and runs the WebSocket session of a page that asks for live reload.
// A plain connection with no next request goes back to the reactor; a TLS one stays with
// its thread until it ends.
#pragma once

#include "webserver/bchttpresponse.h"
#include "webserver/bchttpserver.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <memory>

class BcHttpReactor;
class QTcpSocket;

class BcWebCientThread : public QThread
{
    Q_OBJECT

public:
    // socketDescriptor is the thread's own (a duplicate of the reactor's); received holds
    // the bytes the reactor read already.
    BcWebCientThread(std::shared_ptr<BcHttpServerShared> shared, BcHttpReactor *reactor, qintptr socketDescriptor,
                     const QHostAddress &peer, QByteArray received);
    ~BcWebCientThread() override;

    // After the thread ended: whether the connection waits for a next request, and the
    // bytes of it that were read already.
    bool keepsConnection() const { return m_keepConnection; }
    QByteArray leftover() const { return m_received; }

    // The admission of other machines, shared with the reactor: whether a request line
    // offers a token that is not the server's, and whether a header block carries the
    // token in its address or its cookie.
    static bool offersWrongToken(BcHttpServerShared &shared, const QByteArray &requestLine);
    static bool offersToken(BcHttpServerShared &shared, const QByteArray &headerBlock);
    // The whole answer that refuses a request, connection closed.
    static QByteArray refusalAnswer();

    // Read and written under the server's list mutex.
    bool isWebSocket = false;
    QStringList registeredFolders;

    // Queues a frame for this page; the session loop writes it. False when the
    // connection is no WebSocket.
    bool queueFrame(const QByteArray &frame);

    // Public for the handlers of the tests; the handlers of the application use the
    // response record and writeTo.
    void sendResponse(BcHttpResponse response, bool unpaced);
    void sendRedirect(const QString &location);

protected:
    void run() override;

private:
    struct Request;
    enum class ReadResult { Complete, Closed, TooLarge, TimedOut, HandBack };

    bool setUpSocket();
    ReadResult readHeaderBlock(Request *request, bool first);
    static void parseHeaderBlock(const QByteArray &block, Request *request);
    bool receiveMore(int timeoutMs);
    bool hostNamesServer(const Request &request) const;
    void serveRequests();
    void endConnection();
    void answerGetOrHead(Request &request);
    void answerPost(Request &request);
    bool readBody(qint64 length, QByteArray *body);
    bool peerIsLocal() const;
    bool admitsPeer(Request &request);
    bool acceptsWebSocketUpgrade(const Request &request) const;
    void serveGet(const Request &request);
    void serveFolderFile(const Request &request, BcHttpResponse &response, const QString &prefix,
                         const QString &rest, const QString &base);
    void servePackageMember(const Request &request, BcHttpResponse &response, const QString &prefix,
                            const QString &rest, const QString &zip);
    void serveRootFile(const Request &request, BcHttpResponse &response);
    void sendRefusal(const Request &request, int status, const QString &prefix, bool unknownPrefix);
    bool applyRange(const Request &request, BcHttpResponse &response, qint64 size);
    void upgradeToWebSocket(const Request &request);
    void handleTextMessage(const QString &message);
    void writeQueuedFrames();
    bool writeAll(const QByteArray &bytes);
    QString peerText() const;
    bool logging() const { return m_shared->logWanted; }
    void log(const QString &line)
    {
        if (logging())
            m_shared->requestLog.append(line);
    }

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
    // Headers of the answer that the admission check adds (the access cookie).
    QMap<QString, QString> m_extraHeaders;
    QMutex m_queueMutex;
    QByteArrayList m_queue;
};
