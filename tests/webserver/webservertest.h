// Test client of the preview server: raw HTTP exchanges from a worker thread (the server
// accepts on this thread's event loop, which keeps running while the test waits).
#pragma once

#include "testsupport/testsupport.h"
#include "webserver/bchttpserverhandler.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class BcHttpServer;

namespace WebServerTest {

struct Reply
{
    QByteArray raw;
    QString statusLine;
    int status = 0;
    // Header lines as written, in order.
    QList<QPair<QString, QString>> headers;
    QByteArray body;
    bool closed = false;

    QString header(const QString &name) const;
    QStringList headerNames() const;
};

// Answers GET requests of one path with a fixed text, and POSTs to "/form" with the
// fields "name" and "text", joined by "|".
class TextHandler : public BcHttpServerHandler
{
public:
    TextHandler(const QString &path, const QByteArray &text)
        : m_path(path)
        , m_text(text)
    {
    }
    bool handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *) override;
    bool handlePostRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *fields) override;

private:
    QString m_path;
    QByteArray m_text;
};

// Parses what a server wrote; bodies end at Content-Length (none for a HEAD).
Reply parse(const QByteArray &raw, bool head);

// Sends the bytes to the port and collects the reply: until the connection closes, or, for
// a request that keeps the connection (HTTP/1.1 without "Connection: close", or one that
// asks for keep-alive), until a whole answer arrived (unless untilClosed). Waits without blocking this thread.
Reply exchange(quint16 port, const QByteArray &request, bool head = false, bool untilClosed = false);

// "Host: 127.0.0.1:<port>" and its line end: the server's own name.
QByteArray hostHeader(quint16 port);

// A GET or HEAD of path with extra header lines ("Range: bytes=0-9").
Reply get(quint16 port, const QString &path, const QStringList &headerLines = {}, bool head = false);

// Runs work on a worker thread while this thread's events go on; true when it finished
// within the (generous) limit.
bool runAside(const std::function<void()> &work, int timeoutMs = 60000);

// A server on 127.0.0.1 with a free port, on servingLoops loops (0: one per processor).
BcHttpServer *startServer(int servingLoops = 0);

// Writes bytes to a new file, folders made.
bool writeFile(const QString &path, const QByteArray &bytes);

// Writes a package of stored members (name -> bytes) at path in one step: it takes the
// place of the file there, as an export's package does.
bool writeStoredPackage(const QString &path, const QMap<QString, QByteArray> &members);

// The file of a project in folder, made when missing; empty when it cannot be made.
QString projectFileIn(const QString &folder);

// Makes folder that of a project the server's user opened: the server may then show the
// folder and what lies below it.
bool openProjectIn(BcHttpServer *server, const QString &folder);

// The memory this process holds now (its resident set), in bytes; -1 when it cannot be read.
qint64 residentBytesNow();

using TestSupport::AddressSpaceLimit;
using TestSupport::addressSpaceNow;

} // namespace WebServerTest
