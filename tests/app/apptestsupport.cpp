/*
 * Lets a test play web server, HTTP client, desktop browser and dialog user within one process.
 * LoopbackHttp listens once it is built and answers through socket signals, so it needs a running
 * event loop, while fetchFromLoopback blocks its thread with waits. OpenedUrls hooks the desktop's
 * URL handlers for its lifetime, and answerDialogs returns a function that decides each dialog's
 * result.
 */
#include "apptestsupport.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QTcpSocket>

LoopbackHttp::LoopbackHttp(QObject *parent)
    : QTcpServer(parent)
{
    // Port 0 lets the system pick a free one; url reads it back through serverPort.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &LoopbackHttp::answer);
}

QUrl LoopbackHttp::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void LoopbackHttp::answer()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Only peeked, so that a head arriving in pieces stays in the socket until its blank
            // line is there.
            const QByteArray head = socket->peek(socket->bytesAvailable());
            if (!head.contains("\r\n\r\n"))
                return;
            socket->readAll();
            requests.append(head);
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            // "GET /feed.xml HTTP/1.1" yields /feed.xml, the key given to serve; a query string
            // would be part of it.
            const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
            const bool found = m_bodies.contains(path);
            const QByteArray body = found ? m_bodies.value(path) : QByteArray("not found");
            socket->write((found ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n"))
                          + "Content-Type: application/xml\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
}

OpenedUrls::OpenedUrls()
{
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

QByteArray fetchFromLoopback(quint16 port, const QByteArray &path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return QByteArray();
    socket.write("GET " + path + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // Ends when the server closes or stays silent for ten seconds; the last readAll takes what
    // came with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

std::function<int(QDialog *)> answerDialogs(QStringList *boxes, const QString *file)
{
    // Both pointers are kept, not copies: they must outlive the function, and *file may change
    // between dialogs.
    return [boxes, file](QDialog *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            if (!file || file->isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(*file);
            return int(QDialog::Accepted);
        }
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            boxes->append(box->text());
        return int(QDialog::Accepted);
    };
}
