// A tiny HTTP server on 127.0.0.1 for the tests of network lookups: it answers each
// request for a path with the canned response set for it (404 otherwise) and records
// the request line's target. A path may be given a delay before its answer, so a client's
// time-out can pass first.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LoopbackHttpServer : public QObject
{
public:
    LoopbackHttpServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    static QByteArray ok(const QByteArray &body, const QByteArray &type = "application/json")
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    }

    static QByteArray redirect(const QByteArray &location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    // Responses by path (without the query).
    QMap<QByteArray, QByteArray> responses;
    // Milliseconds to wait before answering, by path; none for a path not listed.
    QMap<QByteArray, int> delays;
    // The target of every request, query included, in order of arrival.
    QStringList requests;

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray target = pending.split(' ').value(1);
        buffers.remove(socket);
        requests.append(QString::fromLatin1(target));
        const QByteArray path = target.split('?').value(0);
        const QByteArray response =
            responses.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        const auto send = [socket, response] {
            socket->write(response);
            socket->disconnectFromHost();
        };
        if (delays.contains(path))
            QTimer::singleShot(delays.value(path), socket, send);
        else
            send();
    }

    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> buffers;
};
