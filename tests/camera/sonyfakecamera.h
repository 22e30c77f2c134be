// A network camera on 127.0.0.1 for the tests: it serves a device description, answers
// JSON-RPC calls posted to /sony/camera from a table by method, holds long-poll event
// requests until an event is pushed, serves a post-view picture and a live-view stream.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// Runs on the event loop of the thread that creates it, so a test must let that loop turn before a
// request is read. A connection carries a single request, and its answer ends the connection.
class SonyFakeCamera : public QObject
{
public:
    // The camera listens as soon as it is built, so port() and base() can be used at once. The
    // inner loop drains the pending connections because several may be waiting when the signal
    // arrives.
    SonyFakeCamera()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                // With the socket as context, the lambda is disconnected when the socket dies and
                // cannot run on a deleted one.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        start();
    }

    // Listens on 127.0.0.1, on a free port or the one given (a camera that comes back),
    // unless it already does.
    void start(quint16 port = 0)
    {
        // A test that wants the same address again must read port() before stop(), since a server
        // that no longer listens reports port 0.
        if (!server.isListening())
            server.listen(QHostAddress::LocalHost, port);
    }
    // Ends every connection and stops listening: the camera is gone.
    void stop()
    {
        server.close();
        for (const QPointer<QTcpSocket> &socket : std::as_const(heldEvents)) {
            if (socket)
                socket->abort();
        }
        // Queued events, recorded calls and the answer tables survive, so a restarted camera goes
        // on from where it was.
        heldEvents.clear();
    }

    quint16 port() const { return server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    QByteArray description(const QString &serviceBase = QString()) const
    {
        // Both services get the same base. It carries the current port, so a description made
        // before a restart on another port leads nowhere.
        const QString service = serviceBase.isEmpty() ? base() + QStringLiteral("/sony") : serviceBase;
        return QStringLiteral("<?xml version=\"1.0\"?>\n"
                              "<root xmlns=\"urn:schemas-upnp-org:device-1-0\" xmlns:av=\"urn:schemas-sony-com:av\">"
                              "<device><friendlyName>%1</friendlyName><UDN>uuid:fake-1</UDN>"
                              "<av:X_ScalarWebAPI_DeviceInfo><av:X_ScalarWebAPI_ServiceList>"
                              "<av:X_ScalarWebAPI_Service><av:X_ScalarWebAPI_ServiceType>guide</av:X_ScalarWebAPI_ServiceType>"
                              "<av:X_ScalarWebAPI_ActionList_URL>%2</av:X_ScalarWebAPI_ActionList_URL></av:X_ScalarWebAPI_Service>"
                              "<av:X_ScalarWebAPI_Service><av:X_ScalarWebAPI_ServiceType>camera</av:X_ScalarWebAPI_ServiceType>"
                              "<av:X_ScalarWebAPI_ActionList_URL>%2</av:X_ScalarWebAPI_ActionList_URL></av:X_ScalarWebAPI_Service>"
                              "</av:X_ScalarWebAPI_ServiceList></av:X_ScalarWebAPI_DeviceInfo></device></root>")
            .arg(friendlyName, service)
            .toUtf8();
    }

    // The id is 1 whatever id the call carried. An empty array gives an object with "id" 1 and
    // "result" [].
    static QByteArray result(const QJsonArray &result)
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("result"), result}, {QStringLiteral("id"), 1}}).toJson();
    }
    static QByteArray error(int code, const QString &text)
    {
        // The error travels in the JSON body: put into answers, it still goes out with HTTP status
        // 200.
        return QJsonDocument(QJsonObject{{QStringLiteral("error"), QJsonArray{code, text}}, {QStringLiteral("id"), 1}})
            .toJson();
    }

    // Answers a held long-poll request with the event, or the next one to come.
    void pushEvent(const QJsonArray &event)
    {
        const QByteArray body = result(event);
        // One event answers one request, the longest waiting first. Entries whose client has hung
        // up are null by now and are dropped, so the event is not lost on them.
        while (!heldEvents.isEmpty()) {
            QPointer<QTcpSocket> socket = heldEvents.takeFirst();
            if (socket) {
                reply(socket, body);
                return;
            }
        }
        queuedEvents.append(body);
    }

    QString friendlyName = QStringLiteral("ILCE-Fake");
    // JSON-RPC answers by method; a method not listed answers an empty result.
    QMap<QString, QByteArray> answers;
    // Plain GET answers by path: the description, the post-view, a stream.
    QMap<QByteArray, QByteArray> files;
    // Every JSON-RPC call in order, as "method version params".
    QStringList calls;
    // Filled for each complete request, while contentTypes, bodies and calls grow for camera calls
    // alone. After one GET and one POST to the camera this holds two entries and they hold one, so
    // their indexes do not match.
    QList<QByteArray> userAgents;
    QList<QByteArray> contentTypes;
    QList<QJsonObject> bodies;
    // Guarded pointers, because a waiting client may leave and its socket then deletes itself.
    QList<QPointer<QTcpSocket>> heldEvents;
    QList<QByteArray> queuedEvents;
    // Sent in pieces of this size on the stream path, the connection then closed.
    QByteArray streamPath = "/liveview";
    // Zero serves the stream path like an ordinary file, with a content length.
    int streamPiece = 0;

private:
    static void reply(QTcpSocket *socket, const QByteArray &body, const QByteArray &type = "application/json")
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes once the bytes still waiting have been written, so the answer is not cut short.
        socket->disconnectFromHost();
    }

    void readRequest(QTcpSocket *socket)
    {
        // A request may arrive in several reads, so its bytes gather here per socket until it is
        // whole.
        QByteArray &pending = buffers[socket];
        pending += socket->readAll();
        const int headerEnd = pending.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = pending.left(headerEnd);
        int length = 0;
        QByteArray agent;
        QByteArray type;
        for (const QByteArray &line : head.split('\n')) {
            // Names are matched in lower case, but agent and type are cut from the original line
            // to keep their case. Trimming also drops the carriage return left by the split.
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-length:"))
                length = lower.mid(15).trimmed().toInt();
            if (lower.startsWith("user-agent:"))
                agent = line.trimmed().mid(11).trimmed();
            if (lower.startsWith("content-type:"))
                type = line.trimmed().mid(13).trimmed();
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd 120 and a length of 30, 154 bytes
        // are needed. Without a Content-Length the request is complete at the blank line.
        if (pending.size() < headerEnd + 4 + length)
            return;
        const QByteArray body = pending.mid(headerEnd + 4, length);
        // Ends the life of the reference pending, so head and body are copied out before this.
        buffers.remove(socket);
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        const QByteArray method = requestLine.value(0);
        const QByteArray path = requestLine.value(1);
        userAgents.append(agent);
        if (method == "POST" && path == "/sony/camera") {
            contentTypes.append(type);
            const QJsonObject call = QJsonDocument::fromJson(body).object();
            bodies.append(call);
            const QString name = call.value(QStringLiteral("method")).toString();
            const QString version = call.value(QStringLiteral("version")).toString();
            calls.append(name + QLatin1Char(' ') + version + QLatin1Char(' ')
                         + QString::fromUtf8(QJsonDocument(call.value(QStringLiteral("params")).toArray())
                                                 .toJson(QJsonDocument::Compact)));
            // Other versions of getEvent are answered from the table at once. Here an event pushed
            // earlier goes out first; otherwise the socket stays open without an answer until
            // pushEvent() or stop().
            if (name == QLatin1String("getEvent") && version == QLatin1String("1.3")) {
                if (!queuedEvents.isEmpty())
                    reply(socket, queuedEvents.takeFirst());
                else
                    heldEvents.append(socket);
                return;
            }
            reply(socket, answers.value(name, result({})));
            return;
        }
        // Must come before the plain GET below, which would also match this path. No length is
        // sent, so the closed connection marks the end.
        if (method == "GET" && path == streamPath && streamPiece > 0) {
            const QByteArray stream = files.value(path);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            // Ten bytes in pieces of 4 go out as 4, 4 and 2. Waiting after each piece keeps them
            // from piling up in one buffer, and blocks this thread meanwhile.
            for (int i = 0; i < stream.size(); i += streamPiece) {
                socket->write(stream.mid(i, streamPiece));
                socket->flush();
                socket->waitForBytesWritten(100);
            }
            socket->disconnectFromHost();
            return;
        }
        // Testing for the key lets a listed but empty file answer 200 with length 0 instead of
        // 404.
        if (method == "GET" && files.contains(path)) {
            reply(socket, files.value(path), "application/octet-stream");
            return;
        }
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> buffers;
};
