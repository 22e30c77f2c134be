/*
 * Drives a web server over real sockets and prepares the files it serves. Requests built by get go
 * through exchange, which talks to the port on a worker thread by way of runAside while the
 * calling thread keeps handling events, and parse turns the collected bytes into a Reply. The
 * other helpers start a server, write files, packages and projects, and measure memory. Failures
 * are reported through return values, so callers must check them.
 */
#include "webservertest.h"

#include "webserver/bchttpresponse.h"
#include "webserver/bchttpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>

#include <unistd.h>

namespace WebServerTest {

// The first matching line wins, and a missing header gives a null string. answerLength relies on
// that: without Content-Length the number converts to 0.
QString Reply::header(const QString &name) const
{
    for (const auto &line : headers) {
        if (line.first.compare(name, Qt::CaseInsensitive) == 0)
            return line.second;
    }
    return QString();
}

QStringList Reply::headerNames() const
{
    QStringList names;
    for (const auto &line : headers)
        names << line.first;
    return names;
}

namespace {

bool answerText(QTcpSocket *socket, const QByteArray &text)
{
    BcHttpResponse response;
    response.setTextBody(text);
    response.writeTo(socket, true);
    return true;
}

// Length of a whole answer at the front of raw, or -1 while it is incomplete.
qsizetype answerLength(const QByteArray &raw, bool head)
{
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return -1;
    // Parsed as a HEAD reply because only the headers matter here, which saves copying the body.
    const Reply reply = parse(raw.left(end + 4), true);
    // These answers end at the blank line whatever Content-Length says; waiting for a body would
    // stall until the timeout.
    if (head || reply.status == 304 || reply.status == 101)
        return end + 4;
    const qsizetype length = reply.header(QStringLiteral("Content-Length")).toLongLong();
    return raw.size() >= end + 4 + length ? end + 4 + length : -1;
}

} // namespace

bool TextHandler::handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *)
{
    // For another path the && stops before anything is written, and false tells the caller that
    // the request was not answered.
    return path == m_path && answerText(socket, m_text);
}

bool TextHandler::handlePostRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *fields)
{
    // The fields map must not be null. A field that was not sent counts as empty, so a lone name
    // "a" gives "a|".
    return path == QLatin1String("/form")
        && answerText(socket, (fields->value(QStringLiteral("name")) + QLatin1Char('|') + fields->value(QStringLiteral("text"))).toUtf8());
}

Reply parse(const QByteArray &raw, bool head)
{
    Reply reply;
    reply.raw = raw;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Without a complete header block only raw is set and status stays 0, which is also how a
    // failed connection looks to callers of exchange.
    if (end < 0)
        return reply;
    const QStringList lines = QString::fromUtf8(raw.left(end)).split(QStringLiteral("\r\n"));
    reply.statusLine = lines.value(0);
    // The second word of the status line: "HTTP/1.1 404 Not Found" gives 404.
    reply.status = reply.statusLine.section(QLatin1Char(' '), 1, 1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(QStringLiteral(": "));
        reply.headers.append({lines.at(i).left(colon), lines.at(i).mid(colon + 2)});
    }
    // Everything after the blank line becomes the body; Content-Length is not consulted here.
    if (!head)
        reply.body = raw.mid(end + 4);
    return reply;
}

bool runAside(const std::function<void()> &work, int timeoutMs)
{
    // A thread of its own: the global pool has a single thread on one processor, and a
    // test's other client may hold it for as long as it waits for the server.
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    // qWaitFor processes this thread's events while it polls, which lets a server living here
    // accept and answer.
    const bool done = QTest::qWaitFor([&] { return thread->isFinished(); }, timeoutMs);
    // This wait has no limit: even after a timeout the function returns only once work has ended,
    // so variables captured by reference stay valid.
    thread->wait();
    return done;
}

Reply exchange(quint16 port, const QByteArray &request, bool head, bool untilClosed)
{
    QByteArray raw;
    bool closed = false;
    runAside([&] {
        // The socket is created inside the worker because a QTcpSocket belongs to the thread that
        // makes it.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(30000))
            return;
        socket.write(request);
        socket.waitForBytesWritten(30000);
        // HTTP/1.1 keeps the connection unless the request says otherwise.
        const QByteArray lower = request.toLower();
        const bool keepAlive = !untilClosed && !lower.contains("connection: close")
            && (lower.contains(" http/1.1\r\n") || lower.contains("connection: keep-alive"));
        // Bytes may still be buffered after the server has disconnected, so the loop also runs
        // until those are read.
        while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
            raw += socket.readAll();
            if (keepAlive && answerLength(raw, head) >= 0)
                break;
            if (!socket.waitForReadyRead(30000) && socket.bytesAvailable() == 0)
                break;
        }
        raw += socket.readAll();
        // Stays false when the loop stopped at a whole answer on a connection the server left
        // open.
        closed = socket.state() != QAbstractSocket::ConnectedState;
    });
    Reply reply = parse(raw, head);
    reply.closed = closed;
    return reply;
}

QByteArray hostHeader(quint16 port)
{
    return "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
}

// Header lines are passed without line ends, which are added here along with the closing blank
// line.
Reply get(quint16 port, const QString &path, const QStringList &headerLines, bool head)
{
    QByteArray request = (head ? "HEAD " : "GET ") + path.toUtf8() + " HTTP/1.1\r\n" + hostHeader(port);
    for (const QString &line : headerLines)
        request += line.toUtf8() + "\r\n";
    request += "\r\n";
    return exchange(port, request, head);
}

BcHttpServer *startServer(int servingLoops)
{
    auto *server = new BcHttpServer;
    // Set before listen so that the value is in place when the server starts. Port 0 lets the
    // system pick a free one, and the caller owns the returned server.
    server->shared().servingLoops = servingLoops;
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        delete server;
        return nullptr;
    }
    return server;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeStoredPackage(const QString &path, const QMap<QString, QByteArray> &members)
{
    const QString temporary = path + QStringLiteral(".new");
    {
        QuaZip zip(temporary);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            QuaZipFile file(&zip);
            // The last two zeros are compression method and level: method 0 stores the bytes
            // uncompressed.
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key()), nullptr, 0, 0, 0)
                || file.write(it.value()) != it.value().size())
                return false;
            file.close();
        }
        zip.close();
        // Closing writes the archive's central directory, so an error may show only now, and the
        // file is not ready to be moved before.
        if (zip.getZipError() != ZIP_OK)
            return false;
    }
    // std::rename replaces an existing target on POSIX systems, while QFile::rename refuses to.
    // The temporary name lies in the same folder, which keeps the move within one file system.
    return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

QString projectFileIn(const QString &folder)
{
    const QString project = QDir(folder).filePath(QStringLiteral("project.tscr"));
    // An existing project file is left untouched.
    return QFileInfo::exists(project) || writeFile(project, "<turnscopeconfig/>") ? project : QString();
}

bool openProjectIn(BcHttpServer *server, const QString &folder)
{
    // A null server gives false, so the result of startServer can be passed on unchecked.
    return server && server->addOpenedFile(projectFileIn(folder));
}

qint64 residentBytesNow()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    // The second field counts resident pages: 2560 pages of 4096 bytes are 10485760 bytes.
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace WebServerTest
