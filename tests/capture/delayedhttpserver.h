// An HTTP server on 127.0.0.1 that answers each path with a canned status and body after
// a delay, so a test can outwait a request or let it outlive its caller's time-out.
#pragma once

#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Listens on a free local port and answers each request from a table keyed by path. Bytes gather
// per socket until the blank line that ends the headers; then the request is counted, its user
// agent noted and the reply put on a timer. A test fills the table first, sends requests to an
// address from url, and must keep the event loop running, since both reading and replying happen
// there.
class DelayedHttpServer : public QObject
{
public:
    DelayedHttpServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    struct Answer {
        int delayMs = 0;
        QByteArray body;
    };
    QMap<QByteArray, Answer> answers;
    int requests = 0;
    QByteArray lastUserAgent;

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        ++requests;
        // A request line "GET /a HTTP/1.1" splits at its spaces into GET, /a and the rest, so
        // index 1 is the path, with any query still attached.
        const QByteArray path = pending.split(' ').value(1);
        for (const QByteArray &line : pending.split('\n')) {
            if (line.toLower().startsWith("user-agent:"))
                lastUserAgent = line.mid(11).trimmed();
        }
        buffers.remove(socket);
        const bool known = answers.contains(path);
        const Answer reply = answers.value(path);
        const QByteArray response = known ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                                + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
                                                + reply.body
                                          : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n"
                                                       "Connection: close\r\n\r\nnot found");
        // With the socket as context, the timer's reply is dropped if the client hangs up and the
        // socket is deleted during the delay. An unknown path has a delay of 0.
        QTimer::singleShot(reply.delayMs, socket, [socket, response] {
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> buffers;
};
