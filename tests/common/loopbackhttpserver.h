// A tiny HTTP server on 127.0.0.1 for the tests of network lookups: it answers each
// request for a path with the canned response set for it (404 otherwise) and records
// the request line's target.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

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
        socket->write(responses.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> buffers;
};
