// One connection of the preview server, served on its own thread: it reads the requests,
// lets the handlers answer, serves files, packages and pages, and runs the WebSocket
// session of a page that asks for live reload.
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

class QTcpSocket;

class BcWebCientThread : public QThread
{
    Q_OBJECT

public:
    BcWebCientThread(std::shared_ptr<BcHttpServerShared> shared, qintptr socketDescriptor);
    ~BcWebCientThread() override;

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

signals:
    void logMsg(QString msg);

protected:
    void run() override;

private:
    struct Request;
    enum class ReadResult { Complete, Closed, TooLarge, TimedOut };

    bool setUpSocket();
    ReadResult readHeaderBlock(Request *request);
    bool waitForData(int timeoutMs);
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
            emit logMsg(line);
    }

    std::shared_ptr<BcHttpServerShared> m_shared;
    qintptr m_socketDescriptor;
    QTcpSocket *m_socket = nullptr;
    QHostAddress m_peer;
    // Headers of the answer that the admission check adds (the access cookie).
    QMap<QString, QString> m_extraHeaders;
    QMutex m_queueMutex;
    QByteArrayList m_queue;
};
