// What the preview server answers to a request, the same on a serving loop and on a
// connection thread: the Host check, the admission of other machines, and the answers
// from the registered folders, packages and the server's own pages, with their headers,
// ranges and content types. It writes nothing: the caller sends the answer it makes.
#pragma once

#include "webserver/bchttpfilecache.h"
#include "webserver/bchttprequest.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bchttptypes.h"

#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QString>

#include <memory>

class BcBeneathFolder;
class BcHttpHeld;
struct BcHttpServerShared;

// A file descriptor that closes with its owner.
class BcHttpDescriptor
{
public:
    explicit BcHttpDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~BcHttpDescriptor() { reset(); }
    BcHttpDescriptor(BcHttpDescriptor &&other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    BcHttpDescriptor &operator=(BcHttpDescriptor &&other) noexcept;
    BcHttpDescriptor(const BcHttpDescriptor &) = delete;
    BcHttpDescriptor &operator=(const BcHttpDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    void reset();

private:
    int m_fd;
};

// An answer made by the router: the response, and the file whose bytes follow its
// headers (the response's device points at it).
struct BcHttpAnswer
{
    BcHttpResponse response;
    // Sent at full speed whatever the speed limit (the built-in help, refusals).
    bool unpaced = false;
    // The connection ends after this answer.
    bool close = false;
    std::unique_ptr<QFile> file;
    // Or the device that makes the bytes as they are sent (a large deflated package
    // member); only a connection thread is given one.
    std::unique_ptr<QIODevice> stream;
    // On a serving loop, the status line and headers of a remembered file's or member's
    // whole answer as written before, [0] closing and [1] keeping the connection: they are
    // the answer's, the response's own headers unset.
    const QByteArray *writtenHeads = nullptr;
    // On a serving loop, a file it served before as its bare descriptor, in place of file:
    // its bytes follow the headers from the kernel (the response has no device).
    BcHttpDescriptor descriptor;
    // Set when the answer is the whole answer of a remembered file or stored package
    // member, sent from its descriptor to this machine: what the loop needs to give it
    // again (BcHttpFileCache::Known; the caller adds the routing count and the Host).
    bool knowable = false;
    BcHttpFileCache::Known known;
};

class BcHttpRouter
{
public:
    // What a request needs next.
    enum class Step {
        Answer,      // the answer is made: send it
        WebSocket,   // an accepted live-reload upgrade: a session on a thread
        Handlers,    // the handlers are asked first (they write to the socket)
        Post,        // the body is read and the handlers are asked
        Thread,      // on a serving loop: the request needs a connection thread
    };

    // localAddress and localPort: the end of the connection on this machine.
    BcHttpRouter(BcHttpServerShared &shared, const QHostAddress &peer, const QHostAddress &localAddress,
                 quint16 localPort);

    // A serving loop's memory of the files it served; none on a connection thread.
    void setFileCache(BcHttpFileCache *cache) { m_fileCache = cache; }

    // Routes a request. On a serving loop (onLoop) only what is answered at once from
    // memory, a file or a package member is answered; whatever may block or needs a
    // socket of its own (sessions, handlers, bodies, listings, paced answers, the first
    // reading of a package or of a large member) is Thread, decided before anything is
    // logged.
    Step route(BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer);
    // The answer of a GET or HEAD from files, packages and pages, once no handler took it.
    Step serveGet(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer);

    // The 403 page; names the prefix when it is unknown.
    void refusal(const BcHttpRequest &request, int status, const QString &prefix, bool unknownPrefix,
                 BcHttpAnswer *answer) const;
    void redirect(const QString &location, BcHttpAnswer *answer) const;
    // The status line and headers as written, the Connection header included: keepAlive
    // says whether the connection may stay and becomes what the answer then says.
    QByteArray headerBlock(BcHttpResponse &response, bool *keepAlive) const;

    bool peerIsLocal() const;
    bool hostNamesServer(const BcHttpRequest &request) const;
    bool acceptsWebSocketUpgrade(const BcHttpRequest &request) const;
    QString peerText() const { return m_peerText.isEmpty() ? m_peer.toString() : m_peerText; }
    // The peer as written, when the caller keeps it for the connection's requests.
    void setPeerText(const QString &text) { m_peerText = text; }
    void log(const QString &line) const;
    bool logging() const;

    // The admission of other machines, shared with the serving loops' early checks:
    // whether a request line offers a token that is not the server's, and whether a
    // header block carries the token in its address or its cookie.
    static bool offersWrongToken(BcHttpServerShared &shared, const QByteArray &requestLine);
    static bool offersToken(BcHttpServerShared &shared, const QByteArray &headerBlock);
    // The whole answer that refuses a request, connection closed.
    static QByteArray refusalAnswer();
    // The whole answer to a request no thread can be started for, connection closed.
    static QByteArray unavailableAnswer();

private:
    bool admitsPeer(const BcHttpRequest &request);
    // Whether host is "127.0.0.1" or "localhost" with this server's port, plainly written.
    bool namesLoopbackWithPort(const QString &host) const;
    bool handlerMayAnswer(const QString &path) const;
    // Whether the file or folder open on fd lies in one of the program's own folders, as
    // the kernel names it (or has no name to tell).
    bool isOwnFile(int fd) const;
    Step serveFolderFile(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer, const QString &prefix,
                         const QString &rest, const QString &base, const BcHttpHeld *held);
    Step serveBuiltInFile(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer, const QString &prefix,
                          const QString &rest, const QString &base);
    // The listing of a served folder, opened beneath the folder held, showing only what the
    // serving rule lets through; or of a folder of the program's own pages (builtIn), with
    // its index page.
    Step serveFolder(const BcHttpRequest &request, BcHttpAnswer *answer, const QString &prefix, const QString &rest,
                     const BcBeneathFolder &folder, const BcHttpHeld *held, const QString &builtIn = QString());
    // A page up to its kind's bound is sent with the live-reload script, read on a
    // connection thread when more than a little; every other file is streamed.
    // remembered: the entry is the one the loop's file cache keeps.
    Step serveOpenFile(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer, const QString &prefix,
                       const QString &rest, const BcHttpFileCache::Entry &entry, bool remembered = false);
    // Path, identity, time and type of an open file.
    BcHttpFileCache::Entry describe(QFile &device) const;
    // The same for the regular file open on fd, named path, of the identity fstat gave.
    BcHttpFileCache::Entry describe(const QString &path, int fd, const BcHttpFileCache::Identity &identity) const;
    // The dates, tag and type of entry, from its path and identity (size -1: none). The type
    // is known's where given, else the database's: device is read from where the name
    // leaves it open.
    void describeType(BcHttpFileCache::Entry &entry, QIODevice *device, const BcHttpTypes::Type *known = nullptr) const;
    Step fileNotFound(const BcHttpRequest &request, BcHttpAnswer *answer, const QString &rest);
    Step servePackageMember(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer, const QString &prefix,
                            const QString &rest, const QString &zip, const BcHttpHeld *held);
    Step unreadableMember(const BcHttpRequest &request, BcHttpAnswer *answer);
    // The headers of a whole answer as written, closing and keeping the connection.
    void writeWholeHeads(const BcHttpResponse &response, QByteArray *heads) const;
    void serveRootFile(const BcHttpRequest &request, BcHttpAnswer *answer);
    bool applyRange(const BcHttpRequest &request, BcHttpResponse &response, qint64 size) const;

    BcHttpServerShared &m_shared;
    QHostAddress m_peer;
    QString m_peerText;
    QHostAddress m_localAddress;
    quint16 m_localPort;
    BcHttpFileCache *m_fileCache = nullptr;
    // Headers the admission adds to every answer (the access cookie).
    QMap<QString, QString> m_extraHeaders;
};
