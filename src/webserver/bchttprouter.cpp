#include "webserver/bchttprouter.h"

#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcownfolders.h"
#include "config/bcoutsidekind.h"
#include "webserver/bchttpmemberstream.h"
#include "webserver/bchttppagestream.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcwebpages.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrlQuery>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>


namespace bchttprouter {

// A regular file open on a descriptor, read at its own offsets and never closed: what the
// type of a file is told from where its name leaves the type open. Opening it costs no
// system call, and reading it leaves the descriptor's offset as it was.
class DescriptorReader : public QIODevice
{
public:
    DescriptorReader(int fd, qint64 size)
        : m_fd(fd)
        , m_size(size)
    {
        // Unbuffered, a read starts where pos() is.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_size; }
    // Whether anything was read through it.
    bool wasRead() const { return m_read; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_read = true;
        for (;;) {
            const ssize_t read = ::pread(m_fd, data, size_t(maxSize), off_t(pos()));
            if (read >= 0 || errno != EINTR)
                return read;
        }
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const int m_fd;
    const qint64 m_size;
    bool m_read = false;
};

const char cookieName[] = "bcpreview";
// What a serving loop reads of a package member itself; more is read on a thread.
const qint64 loopReadBytes = 256 * 1024;
// The central directory a serving loop reads itself (some 10,000 members, a few
// milliseconds); a longer one is read on a thread.
const qint64 loopDirectoryBytes = 1024 * 1024;

bool isCacheable(const QMimeType &type, const QString &rest)
{
    const QString name = type.name();
    return name.startsWith(QLatin1String("image")) || name.startsWith(QLatin1String("video"))
        || (name == QLatin1String("application/json") && rest.contains(QLatin1String("images")));
}

bool notModifiedSince(const QDateTime &ifModifiedSince, const QDateTime &time)
{
    return ifModifiedSince.isValid() && ifModifiedSince >= time;
}

// Whether an If-None-Match list ("*", or tags, weak or strong) names the file's tag.
bool tagListMatches(const QString &list, const QString &entityTag)
{
    if (entityTag.isEmpty())
        return false;
    if (list.trimmed() == QLatin1String("*"))
        return true;
    const QStringList tags = list.split(QLatin1Char(','));
    return std::any_of(tags.cbegin(), tags.cend(), [&entityTag](const QString &tag) {
        QStringView t = QStringView(tag).trimmed();
        if (t.startsWith(QLatin1String("W/")))
            t = t.sliced(2);
        return t == entityTag;
    });
}

// A file's dates are whole seconds in HTTP, and one written again within a second or two
// of the date a browser holds would pass for unchanged: the tag, made of the file's
// identity to the nanosecond, decides where the browser sends it.
bool fileNotModified(const BcHttpRequest &request, const BcHttpFileCache::Entry &entry)
{
    if (!request.ifNoneMatch.isEmpty())
        return tagListMatches(request.ifNoneMatch, entry.entityTag);
    return notModifiedSince(request.ifModifiedSince, entry.modified);
}

QString tokenOf(BcHttpServerShared &shared)
{
    QMutexLocker lock(&shared.listMutex);
    return shared.accessToken;
}

QString offeredToken(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

bool cookieCarries(const QString &cookieHeader, const QString &token)
{
    const QStringList cookies = cookieHeader.split(QLatin1Char(';'));
    for (const QString &cookie : cookies) {
        if (cookie.trimmed() == QLatin1String(cookieName) + QLatin1Char('=') + token)
            return true;
    }
    return false;
}

// A whole answer with a short text that ends the connection.
QByteArray closingAnswer(int status, const QByteArray &text)
{
    BcHttpResponse response;
    response.status = status;
    response.setTextBody(text);
    response.headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
    return response.headerBlock() + response.body;
}

} // namespace bchttprouter

BcHttpDescriptor &BcHttpDescriptor::operator=(BcHttpDescriptor &&other) noexcept
{
    if (this != &other) {
        reset();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void BcHttpDescriptor::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

BcHttpRouter::BcHttpRouter(BcHttpServerShared &shared, const QHostAddress &peer, const QHostAddress &localAddress,
                           quint16 localPort)
    : m_shared(shared)
    , m_peer(peer)
    , m_localAddress(localAddress)
    , m_localPort(localPort)
{
}

bool BcHttpRouter::logging() const
{
    return m_shared.logWanted;
}

void BcHttpRouter::log(const QString &line) const
{
    if (logging())
        m_shared.requestLog.append(line);
}

bool BcHttpRouter::peerIsLocal() const
{
    return m_shared.loopbackIsLocal && m_peer.isLoopback();
}

bool BcHttpRouter::offersWrongToken(BcHttpServerShared &shared, const QByteArray &requestLine)
{
    using namespace bchttprouter;
    const QList<QByteArray> parts = requestLine.simplified().split(' ');
    const QUrl url = QUrl::fromEncoded(parts.value(1), QUrl::TolerantMode);
    if (!QUrlQuery(url).hasQueryItem(QStringLiteral("token")))
        return false;
    const QString token = tokenOf(shared);
    return token.isEmpty() || offeredToken(url) != token;
}

bool BcHttpRouter::offersToken(BcHttpServerShared &shared, const QByteArray &headerBlock)
{
    using namespace bchttprouter;
    const QString token = tokenOf(shared);
    if (token.isEmpty())
        return false;
    const BcHttpRequest request = BcHttpRequest::parse(headerBlock);
    return offeredToken(request.url) == token || cookieCarries(request.header("cookie"), token);
}

QByteArray BcHttpRouter::refusalAnswer()
{
    return bchttprouter::closingAnswer(403, QByteArrayLiteral("403 Not Allowed\n"));
}

QByteArray BcHttpRouter::unavailableAnswer()
{
    return bchttprouter::closingAnswer(503, QByteArrayLiteral("503 Service Unavailable: no thread could take the request\n"));
}

bool BcHttpRouter::admitsPeer(const BcHttpRequest &request)
{
    using namespace bchttprouter;
    if (peerIsLocal())
        return true;
    const QString token = tokenOf(m_shared);
    if (token.isEmpty())
        return false;
    if (offeredToken(request.url) == token) {
        m_extraHeaders.insert(QStringLiteral("Set-Cookie"), QStringLiteral("%1=%2; Path=/; HttpOnly; SameSite=Strict")
                                                              .arg(QLatin1String(cookieName), token));
        return true;
    }
    return cookieCarries(request.header("cookie"), token);
}

bool BcHttpRouter::hostNamesServer(const BcHttpRequest &request) const
{
    // The Host must name this server by an address or "localhost" (no other name, so a
    // page of another site cannot reach it through a name it controls), with its port.
    const QString host = request.header("host").toLower();
    if (namesLoopbackWithPort(host))
        return true;
    const QUrl hostUrl(QStringLiteral("http://") + host);
    // Browsers leave out the port when it is the scheme's standard one.
    const int standardPort = m_shared.useSsl ? 443 : 80;
    if (host.isEmpty() || !hostUrl.isValid() || hostUrl.port(standardPort) != int(m_localPort))
        return false;
    const QString name = hostUrl.host();
    const QHostAddress address(name);
    return name == QLatin1String("localhost")
        || (!address.isNull() && (address.isLoopback() || address.isEqual(m_localAddress, QHostAddress::TolerantConversion)));
}

bool BcHttpRouter::namesLoopbackWithPort(const QString &host) const
{
    // The names a browser on this machine sends, told without parsing an address.
    // Both names are nine characters long.
    const qsizetype colon = 9;
    if (!host.startsWith(QLatin1String("127.0.0.1:")) && !host.startsWith(QLatin1String("localhost:")))
        return false;
    if (colon + 1 >= host.size() || host.size() - colon - 1 > 5)
        return false;
    int port = 0;
    for (qsizetype at = colon + 1; at < host.size(); ++at) {
        const QChar c = host.at(at);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        port = port * 10 + (c.unicode() - '0');
    }
    return port == int(m_localPort);
}

bool BcHttpRouter::acceptsWebSocketUpgrade(const BcHttpRequest &request) const
{
    // Every request has had its Host checked; a browser's Origin must be this server's own.
    const QString origin = request.header("origin");
    if (origin.isEmpty())
        return true;
    const QUrl hostUrl(QStringLiteral("http://") + request.header("host").toLower());
    const int standardPort = m_shared.useSsl ? 443 : 80;
    const QUrl originUrl(origin);
    const QString scheme = m_shared.useSsl ? QStringLiteral("https") : QStringLiteral("http");
    return originUrl.scheme() == scheme && originUrl.host().toLower() == hostUrl.host()
        && originUrl.port(standardPort) == hostUrl.port(standardPort);
}

bool BcHttpRouter::handlerMayAnswer(const QString &path) const
{
    QMutexLocker lock(&m_shared.listMutex);
    for (const BcHttpServerHandlerSPtr &handler : std::as_const(m_shared.handlers)) {
        if (handler && handler->mayAnswer(path))
            return true;
    }
    return false;
}

BcHttpRouter::Step BcHttpRouter::route(BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer)
{
    // A paced answer sleeps between its pieces: never on a loop that serves others.
    if (onLoop && m_shared.limiter.limit() >= 1)
        return Step::Thread;
    // What the request is framed as comes before what it asks for: a target too long to
    // keep, or a version this server does not speak, ends the connection.
    if (request.targetTooLong || !request.versionSupported()) {
        const bool tooLong = request.targetTooLong;
        // The target as a line can show it: none of it when it is too long.
        const QString target = tooLong ? QString() : QStringLiteral(" ") + request.path;
        log(peerText() + QStringLiteral(" - ") + request.method + target
            + (tooLong ? QStringLiteral(" refused: request target too long")
                       : QStringLiteral(" refused: version '%1' not supported").arg(request.version)));
        BcHttpResponse &response = answer->response;
        response.status = tooLong ? 414 : 505;
        response.setTextBody(tooLong ? QByteArrayLiteral("Request target too long\n")
                                     : QByteArrayLiteral("HTTP version not supported\n"));
        response.includeBody = request.method != QLatin1String("HEAD");
        answer->unpaced = true;
        answer->close = true;
        return Step::Answer;
    }
    if (request.hostHeaders > 1) {
        log(peerText() + QStringLiteral(" - ") + request.method + QLatin1Char(' ') + request.path
            + QStringLiteral(" refused: more than one Host header"));
        BcHttpResponse &response = answer->response;
        response.status = 400;
        response.setTextBody(QByteArrayLiteral("Bad Request: more than one Host header\n"));
        response.includeBody = request.method != QLatin1String("HEAD");
        answer->unpaced = true;
        answer->close = true;
        return Step::Answer;
    }
    if (!hostNamesServer(request)) {
        // A page of another site that had its own name point at this machine reads
        // nothing through it.
        log(peerText() + QStringLiteral(" - ") + request.method + QLatin1Char(' ') + request.path
            + QStringLiteral(" refused: foreign host"));
        request.includeBody = request.method != QLatin1String("HEAD");
        refusal(request, 403, QString(), false, answer);
        answer->close = true;
        return Step::Answer;
    }
    if (request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD")) {
        request.includeBody = request.method == QLatin1String("GET");
        const bool upgrade = request.header("upgrade").toLower() == QLatin1String("websocket");
        if (onLoop && upgrade)
            return Step::Thread;
        if (!admitsPeer(request)) {
            log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" refused: no access token"));
            refusal(request, 403, QString(), false, answer);
            return Step::Answer;
        }
        if (upgrade) {
            if (acceptsWebSocketUpgrade(request))
                return Step::WebSocket;
            log(peerText() + QStringLiteral(" - WebSocket upgrade refused"));
            refusal(request, 403, QString(), false, answer);
            return Step::Answer;
        }
        // Handlers (help, cloud log-in) answer this machine only.
        if (peerIsLocal() && handlerMayAnswer(request.path))
            return onLoop ? Step::Thread : Step::Handlers;
        return serveGet(request, onLoop, answer);
    }
    if (request.method == QLatin1String("POST"))
        return onLoop ? Step::Thread : Step::Post;
    BcHttpResponse &response = answer->response;
    response.status = 501;
    response.setTextBody(QByteArrayLiteral("Not implemented\n"));
    // Its Content-Length announces the text: the text must follow.
    response.includeBody = true;
    answer->unpaced = true;
    answer->close = true;
    return Step::Answer;
}

QByteArray BcHttpRouter::headerBlock(BcHttpResponse &response, bool *keepAlive) const
{
    for (auto it = m_extraHeaders.cbegin(); it != m_extraHeaders.cend(); ++it)
        response.headers.insert(it.key(), it.value());
    // The Connection header tells what the server then does.
    if (response.headers.value(QStringLiteral("Connection")).compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
        *keepAlive = false;
    response.headers.insert(QStringLiteral("Connection"), *keepAlive ? QStringLiteral("keep-alive") : QStringLiteral("close"));
    return response.headerBlock();
}

void BcHttpRouter::redirect(const QString &location, BcHttpAnswer *answer) const
{
    BcHttpResponse &response = answer->response;
    response.setHtmlBody((QStringLiteral("<html><body><pre>\n301 Moved Permanently\n<a href='") + htmlEscaped(location)
                          + QStringLiteral("'>") + htmlEscaped(location) + QStringLiteral("</a>\n</pre></body></html>"))
                             .toUtf8());
    response.setRedirect(location, 301);
    response.includeBody = true;
    answer->unpaced = true;
}

void BcHttpRouter::refusal(const BcHttpRequest &request, int status, const QString &prefix, bool unknownPrefix,
                           BcHttpAnswer *answer) const
{
    BcHttpResponse &response = answer->response;
    response = BcHttpResponse();
    QString page = QStringLiteral("<html><body><pre>\n") + QStringLiteral("403 Not Allowed\n");
    if (unknownPrefix)
        page += QStringLiteral("unknown prefix '") + htmlEscaped(prefix) + QStringLiteral("'\n") + QStringLiteral("</ br>\n");
    page += QStringLiteral("<a href='/'>go to index</a>\n") + QStringLiteral("</pre></body></html>\n");
    response.setHtmlBody(page.toUtf8());
    response.status = status;
    response.includeBody = request.includeBody;
    answer->unpaced = true;
}

bool BcHttpRouter::applyRange(const BcHttpRequest &request, BcHttpResponse &response, qint64 size) const
{
    if (!request.ranged)
        return true;
    qint64 first = request.rangeFirst;
    qint64 last = request.rangeLast;
    if (request.suffixLength >= 0) {
        first = std::max<qint64>(size - request.suffixLength, 0);
        last = size - 1;
        if (request.suffixLength == 0)
            first = size;
    }
    if (first >= size) {
        response.status = 416;
        response.headers.insert(QStringLiteral("Content-Range"), QStringLiteral("bytes */%1").arg(size));
        response.body.clear();
        response.contentLength = -1;
        response.device = nullptr;
        return false;
    }
    if (last < 0 || last >= size)
        last = size - 1;
    response.status = 206;
    response.rangeStart = first;
    response.rangeEnd = last;
    response.contentLength = last - first + 1;
    response.headers.insert(QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(size));
    return true;
}

BcHttpRouter::Step BcHttpRouter::serveGet(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer)
{
    const QString &path = request.path;
    const int slash = path.indexOf(QLatin1Char('/'), 1);
    answer->response.includeBody = request.includeBody;
    if (slash < 0) {
        // The index lists every folder; the few files at the root are rare.
        if (onLoop)
            return Step::Thread;
        serveRootFile(request, answer);
        return Step::Answer;
    }
    const QString prefix = path.mid(1, slash - 1).section(QLatin1Char('~'), 0, 0);
    const QString rest = path.mid(slash + 1);
    QString base;
    QString zip;
    std::shared_ptr<const BcHttpHeld> held;
    {
        QMutexLocker lock(&m_shared.listMutex);
        base = m_shared.prefixes().value(prefix);
        zip = m_shared.packages().value(prefix);
        held = m_shared.heldFor(prefix);
    }
    // Other machines reach the registered outputs only, not the built-in help.
    if (!peerIsLocal() && base.startsWith(QLatin1String(":/"))) {
        base.clear();
        zip.clear();
    }
    // What was registered is served while its path leads to it; a path that leads
    // elsewhere now (renamed, a link or another folder or a mount put in its place, gone)
    // ends the prefix, as if it had never been registered.
    if (held && !held->isStillNamed()) {
        if (BcHttpServer::stopServing(m_shared, prefix, held))
            log(QStringLiteral("Not served any more: %1 no longer leads to the %2 registered as %3")
                    .arg(peerIsLocal() ? held->path() : prefix,
                         held->isPackage() ? QStringLiteral("package") : QStringLiteral("folder"), prefix));
        log(peerText() + QStringLiteral(" - GET ") + rest + QStringLiteral(" not found"));
        refusal(request, 403, prefix, true, answer);
        return Step::Answer;
    }
    // The names a user keeps apart are never served, nor what the program keeps for
    // itself, which is checked on each file as it is opened.
    if (held && BcHttpHeld::hasKeptApartPart(rest))
        return fileNotFound(request, answer, rest);
    answer->known.held = held;
    answer->known.ownGeneration = m_shared.ownFolders.generation();
    if (!zip.isEmpty())
        return servePackageMember(request, onLoop, answer, prefix, rest, zip, held.get());
    return serveFolderFile(request, onLoop, answer, prefix, rest, base, held.get());
}

bool BcHttpRouter::isOwnFile(int fd) const
{
    // As the kernel names what is open: a link, a moved folder or the data folder put
    // inside a served one changes nothing. Unnamed, it is not served.
    const QString real = BcHttpHeld::realPathOf(fd);
    return real.isEmpty() || !m_shared.ownFolders.holding(real).isEmpty();
}

BcHttpRouter::Step BcHttpRouter::serveFolderFile(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer,
                                                 const QString &prefix, const QString &rest, const QString &base,
                                                 const BcHttpHeld *held)
{
    answer->unpaced = base == QLatin1String(":/doc");
    if (base.startsWith(QLatin1String(":/")))
        return serveBuiltInFile(request, onLoop, answer, prefix, rest, base);
    if (!base.isEmpty() && (!held || !BcHttpServer::mayServeFile(m_shared, *held, rest)))
        return fileNotFound(request, answer, rest);
    const QString cleanRest = QDir::cleanPath(rest);
    const bool wholeFolder = cleanRest.isEmpty() || cleanRest == QLatin1String(".") || cleanRest == QLatin1String("/");
    if (base.isEmpty() || (!wholeFolder && BcBeneathFolder::parts(rest).isEmpty())) {
        log(peerText() + QStringLiteral(" - GET ") + rest + QStringLiteral(" not found"));
        refusal(request, 403, prefix, base.isEmpty() && !prefix.isEmpty(), answer);
        return Step::Answer;
    }
    // The folder opened when it was registered (its real path, judged then); what lies
    // below it is opened through its descriptor, never through a link, and what is sent is
    // the very file that was opened and checked.
    const BcBeneathFolder folder = held ? held->folder() : BcBeneathFolder();
    if (!folder.isOpen() || (wholeFolder && isOwnFile(folder.descriptor())))
        return fileNotFound(request, answer, rest);
    if (wholeFolder)
        return onLoop ? Step::Thread : serveFolder(request, answer, prefix, rest, folder, held);
    BcBeneathFolder::Status status = BcBeneathFolder::Done;
    if (onLoop && m_fileCache) {
        // A file this loop served before, while it is the very same one, or one it has not
        // seen yet: its descriptor alone, checked as the gate checks it, for the kernel to
        // send. The first answer is remembered as every later one is, so a file is routed
        // once. Pages take the live-reload script and go the long way.
        struct stat opened {};
        BcHttpDescriptor bare(folder.openReadDescriptor(rest, &opened, &status));
        BcHttpFileCache::Identity identity;
        const BcHttpFileCache::Entry *known = m_fileCache->find(base, rest);
        const bool identified = bare.isValid() && BcHttpFileCache::identify(opened, &identity);
        const QString path = identified && !(known && known->identity == identity) ? folder.pathOf(rest) : QString();
        if (identified && !(path.isEmpty() ? known->path : path).endsWith(QLatin1String(".html"))) {
            if (isOwnFile(bare.get()))
                return fileNotFound(request, answer, rest);
            if (!path.isEmpty())
                known = m_fileCache->remember(base, rest, describe(path, bare.get(), identity));
        }
        if (identified && known && !known->path.endsWith(QLatin1String(".html")) && known->identity == identity) {
            answer->descriptor = std::move(bare);
            answer->known.base = base;
            answer->known.rest = rest;
            answer->known.listed = true;
            return serveOpenFile(request, onLoop, answer, prefix, rest, *known, true);
        }
    }
    auto device = std::make_unique<BcBeneathFile>();
    QString why;
    if (status == BcBeneathFolder::Done)
        status = folder.openRead(rest, device.get(), &why);
    switch (status) {
    case BcBeneathFolder::Done:
        break;
    case BcBeneathFolder::IsFolder: {
        // A listing reads a whole folder.
        if (onLoop)
            return Step::Thread;
        const BcBeneathFolder below = folder.folder(rest);
        if (below.isOpen() && !isOwnFile(below.descriptor()))
            return serveFolder(request, answer, prefix, rest, below, held);
        return fileNotFound(request, answer, rest);
    }
    case BcBeneathFolder::BadName:
    case BcBeneathFolder::Link:
    case BcBeneathFolder::NotRegular:
        log(peerText() + QStringLiteral(" - GET ") + rest + QStringLiteral(" not found"));
        refusal(request, 403, prefix, false, answer);
        return Step::Answer;
    default:
        return fileNotFound(request, answer, rest);
    }
    if (isOwnFile(device->handle()))
        return fileNotFound(request, answer, rest);
    answer->file = std::move(device);
    // A file served before under this name keeps its type while it is the very same file.
    BcHttpFileCache::Identity identity;
    if (m_fileCache && BcHttpFileCache::identify(answer->file->handle(), &identity)) {
        if (const BcHttpFileCache::Entry *known = m_fileCache->find(base, rest);
            known && known->identity == identity && known->path == answer->file->fileName())
            return serveOpenFile(request, onLoop, answer, prefix, rest, *known, true);
    }
    const BcHttpFileCache::Entry entry = describe(*answer->file);
    if (m_fileCache && entry.identity.size >= 0) {
        if (const BcHttpFileCache::Entry *kept = m_fileCache->remember(base, rest, entry))
            return serveOpenFile(request, onLoop, answer, prefix, rest, *kept, true);
    }
    return serveOpenFile(request, onLoop, answer, prefix, rest, entry);
}

BcHttpRouter::Step BcHttpRouter::serveBuiltInFile(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer,
                                                  const QString &prefix, const QString &rest, const QString &base)
{
    // The program's own pages, in its resources: no links, nobody else's files.
    const QString cleanRest = QDir::cleanPath(rest);
    const QString file = cleanRest.isEmpty() || cleanRest == QLatin1String(".") || cleanRest == QLatin1String("/")
                             ? QDir::cleanPath(base)
                             : containedPath(base, rest);
    if (file.isEmpty()) {
        log(peerText() + QStringLiteral(" - GET ") + rest + QStringLiteral(" not found"));
        refusal(request, 403, prefix, false, answer);
        return Step::Answer;
    }
    answer->file = std::make_unique<QFile>(file);
    if (!answer->file->open(QIODevice::ReadOnly)) {
        answer->file.reset();
        if (QFileInfo(file).isDir())
            return onLoop ? Step::Thread : serveFolder(request, answer, prefix, rest, BcBeneathFolder(), nullptr, file);
        return fileNotFound(request, answer, rest);
    }
    return serveOpenFile(request, onLoop, answer, prefix, rest, describe(*answer->file));
}

BcHttpFileCache::Entry BcHttpRouter::describe(QFile &device) const
{
    BcHttpFileCache::Entry entry;
    entry.path = device.fileName();
    if (!BcHttpFileCache::identify(device.handle(), &entry.identity)) {
        // A built-in file: no descriptor, and nothing to remember.
        entry.identity.size = -1;
        entry.modified = device.fileTime(QFileDevice::FileModificationTime).toUTC();
    }
    describeType(entry, &device);
    return entry;
}

BcHttpFileCache::Entry BcHttpRouter::describe(const QString &path, int fd, const BcHttpFileCache::Identity &identity) const
{
    BcHttpFileCache::Entry entry;
    entry.path = path;
    entry.identity = identity;
    const QString key = BcHttpTypes::nameKey(path);
    BcHttpTypes::Type type;
    if (m_shared.types.find(key, &type)) {
        describeType(entry, nullptr, &type);
        return entry;
    }
    // Read only where the name leaves the type open, and then through the descriptor,
    // which stays the answer's.
    bchttprouter::DescriptorReader device(fd, identity.size);
    describeType(entry, &device);
    // Typed by its name alone: every name its suffix keys is typed so.
    if (!device.wasRead())
        m_shared.types.keep(key, {entry.type, entry.contentType});
    return entry;
}

void BcHttpRouter::describeType(BcHttpFileCache::Entry &entry, QIODevice *device, const BcHttpTypes::Type *known) const
{
    if (entry.identity.size >= 0)
        entry.modified = QDateTime::fromMSecsSinceEpoch(entry.identity.modifiedNs / 1000000, Qt::UTC);
    entry.lastModified = BcHttpResponse::lastModifiedText(entry.modified);
    if (entry.identity.size >= 0)
        entry.entityTag = QLatin1Char('"') + QString::number(quint64(entry.identity.inode), 16) + QLatin1Char('-')
                          + QString::number(quint64(entry.identity.size), 16) + QLatin1Char('-')
                          + QString::number(quint64(entry.identity.modifiedNs), 16) + QLatin1Char('"');
    if (known) {
        entry.type = known->mime;
        entry.contentType = known->contentType;
        return;
    }
    // By name, and by the first bytes only where the name leaves the type open.
    entry.type = m_shared.mimeDatabase.mimeTypeForFileNameAndData(entry.path, device);
    entry.contentType = BcHttpResponse::contentTypeOf(entry.type);
}

BcHttpRouter::Step BcHttpRouter::serveFolder(const BcHttpRequest &request, BcHttpAnswer *answer, const QString &prefix,
                                             const QString &rest, const BcBeneathFolder &folder, const BcHttpHeld *held,
                                             const QString &builtIn)
{
    BcHttpResponse &response = answer->response;
    if (answer->unpaced) {
        if (!request.path.endsWith(QLatin1Char('/'))) {
            redirect(QString::fromLatin1(QUrl::toPercentEncoding(request.path + QLatin1Char('/'), "/~")), answer);
            return Step::Answer;
        }
        const QString index = builtIn + QStringLiteral("/index.html");
        if (!builtIn.isEmpty() && QFileInfo(index).isFile()) {
            answer->file = std::make_unique<QFile>(index);
            if (!answer->file->open(QIODevice::ReadOnly)) {
                answer->file.reset();
                return fileNotFound(request, answer, rest);
            }
            return serveOpenFile(request, false, answer, prefix, rest, describe(*answer->file));
        }
    }
    BcListingOptions options;
    options.hidePaths = !peerIsLocal();
    if (folder.isOpen()) {
        // An output folder shows only what its record lists; no folder shows the names its
        // user keeps apart or the program's own folders.
        const QString listed = BcHttpHeld::realPathOf(folder.descriptor());
        options.shows = [this, held, &rest, listed](const QString &name) {
            return held && !BcOwnFolders::isKeptApart(name)
                && m_shared.ownFolders.holding(listed + QLatin1Char('/') + name).isEmpty()
                && BcHttpServer::mayServeFile(m_shared, *held, QDir(rest).filePath(name));
        };
    }
    {
        QMutexLocker lock(&m_shared.listMutex);
        options.showQrCode = m_shared.showQrCode;
        options.accessToken = m_shared.accessToken;
    }
    // The names as the folder's own entries give them: a link below it is neither listed
    // nor followed to see what it is.
    if (folder.isOpen()) {
        folder.list(&options.folders, &options.files);
    } else {
        const QDir dir(builtIn);
        options.folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        options.files = dir.entryList(QDir::Files | QDir::NoSymLinks);
    }
    response.setHtmlBody(listingPage(request.path, folder.isOpen() ? folder.path() : builtIn, options));
    return Step::Answer;
}

BcHttpRouter::Step BcHttpRouter::fileNotFound(const BcHttpRequest &request, BcHttpAnswer *answer, const QString &rest)
{
    BcHttpResponse &response = answer->response;
    log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" not found"));
    response.setHtmlBody((QStringLiteral("<html><body><pre>File not found: ") + htmlEscaped(rest)
                          + QStringLiteral("<br>\n<a href='/'>index</a></pre></body></html>\n"))
                             .toUtf8());
    response.status = 404;
    return Step::Answer;
}

BcHttpRouter::Step BcHttpRouter::serveOpenFile(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer,
                                               const QString &prefix, const QString &rest,
                                               const BcHttpFileCache::Entry &entry, bool remembered)
{
    using namespace bchttprouter;
    BcHttpResponse &response = answer->response;
    // None when the answer sends a bare descriptor.
    QFile *device = answer->file.get();
    // The file's bytes follow the headers only where they are the body (not for a HEAD,
    // a 304 or a range that is not there).
    bool sendsFile = false;
    const auto keepBareOnlyForItsBytes = qScopeGuard([&] {
        if (!sendsFile)
            answer->descriptor.reset();
    });
    const QString &file = entry.path;
    qint64 size = entry.identity.size >= 0 ? entry.identity.size : (device ? device->size() : 0);
    const QMimeType &type = entry.type;
    const bool html = file.endsWith(QLatin1String(".html"));
    // A page takes the live-reload script only up to the bound of its kind, which also
    // bounds the search for where the script goes. A larger one is no page anybody edits
    // and previews; it goes out as it is, streamed as every other file.
    const qint64 pageBound = BcOutsideKind::sizeLimit(BcOutsideKind::ServedPage);
    const bool withScript = html && device && size <= pageBound;
    // Reading a page of some megabytes, or looking through it for where the script goes,
    // would hold up every other client of the loop.
    if (withScript && onLoop && size > loopReadBytes)
        return Step::Thread;
    const auto logTail = [&]() -> QString {
        return QStringLiteral(" - GET ") + request.path + QStringLiteral(" --> ") + (peerIsLocal() ? file : rest);
    };
    if (logging()) {
        log(peerText() + logTail());
        // Whoever previews it would wait for a reload that never comes.
        if (html && !withScript)
            log(peerText() + QStringLiteral(" - GET ") + request.path
                + QStringLiteral(" sent without the live-reload script: the page is larger than %1 MiB")
                      .arg(pageBound / (1024 * 1024)));
    }
    // The whole file as the loop answered it before: the same headers, written once. Sent
    // from its bare descriptor to this machine, the loop gives it again without routing.
    const bool whole = onLoop && remembered && !html && !request.ranged && m_extraHeaders.isEmpty();
    const auto answerWhole = [&] {
        answer->writtenHeads = entry.wholeHeads;
        if (answer->descriptor.isValid() && !answer->known.base.isEmpty() && peerIsLocal()) {
            answer->knowable = true;
            answer->known.identity = entry.identity;
            answer->known.offset = 0;
            answer->known.length = size;
            answer->known.heads = {entry.wholeHeads[0], entry.wholeHeads[1]};
            answer->known.logTail = logTail();
        }
    };
    if (whole && !entry.wholeHeads[0].isEmpty() && !fileNotModified(request, entry)) {
        answerWhole();
        response.contentLength = size;
        if (request.includeBody) {
            response.device = device;
            sendsFile = true;
        }
        return Step::Answer;
    }
    response.setStandardHeaders(isCacheable(type, rest), entry.contentType);
    response.headers.insert(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    response.headers.insert(QStringLiteral("Last-Modified"), entry.lastModified);
    if (!entry.entityTag.isEmpty())
        response.headers.insert(QStringLiteral("ETag"), entry.entityTag);
    if (fileNotModified(request, entry)) {
        response.status = 304;
        return Step::Answer;
    }
    if (withScript) {
        // Pages are always sent whole: the script put into them shifts every offset. What
        // is sent is what the open file held when it was looked at, however it grows.
        if (size <= loopReadBytes) {
            device->seek(0);
            response.body = injectLiveReload(device->read(size), prefix);
            return Step::Answer;
        }
        // A larger page is read as it is sent, the script put in on the way: a client that
        // reads slowly, or not at all, holds a piece of it, not the page.
        auto stream = std::make_unique<BcHttpPageStream>(std::move(answer->file), size, liveReloadScript(prefix));
        response.contentLength = stream->size();
        if (request.includeBody) {
            response.device = stream.get();
            answer->stream = std::move(stream);
        }
        return Step::Answer;
    }
    // Ranges of a page are ignored, with the script or without: the answer does not
    // depend on the page's size.
    if (!html && !applyRange(request, response, size))
        return Step::Answer;
    if (response.contentLength < 0)
        response.contentLength = size;
    if (whole) {
        writeWholeHeads(response, entry.wholeHeads);
        answerWhole();
    }
    if (request.includeBody) {
        response.device = device;
        sendsFile = true;
    }
    return Step::Answer;
}

BcHttpRouter::Step BcHttpRouter::servePackageMember(const BcHttpRequest &request, bool onLoop, BcHttpAnswer *answer,
                                                    const QString &prefix, const QString &rest, const QString &zipPath,
                                                    const BcHttpHeld *held)
{
    using namespace bchttprouter;
    BcHttpResponse &response = answer->response;
    // The package's own page, or the player page, is asked for once per opening.
    if (rest.isEmpty() && onLoop)
        return Step::Thread;
    // The package file opened when it was registered, never by its name again; its index
    // is used while the package is the very one it was read from.
    auto device = std::make_unique<BcBeneathFile>();
    BcHttpFileCache::Identity identity;
    std::shared_ptr<const BcHttpPackage> package;
    // A serving loop reads the package and sends its stored members from its bare
    // descriptor; a member unpacked as it is sent needs the file object, on a thread.
    BcHttpDescriptor bare;
    bool opened = false;
    if (onLoop && m_fileCache) {
        struct stat status {};
        bare = BcHttpDescriptor(held ? held->reopenPackage(&status) : -1);
        opened = bare.isValid() && BcHttpFileCache::identify(status, &identity);
    } else {
        opened = held && held->reopenPackage(device.get()) && BcHttpFileCache::identify(device->handle(), &identity);
    }
    const int fd = bare.isValid() ? bare.get() : device->handle();
    if (opened && isOwnFile(fd))
        return fileNotFound(request, answer, rest);
    if (opened) {
        package = m_shared.packageShelf.find(zipPath, identity);
        if (!package) {
            // Read once for all requests. A serving loop reads only a short central
            // directory, and only when no other request reads this package: else a
            // thread does.
            package = m_shared.packageShelf.read(zipPath, fd, identity,
                                                 onLoop ? loopDirectoryBytes : BcHttpPackage::maxDirectoryBytes, !onLoop);
            if (!package)
                return Step::Thread;
            if (!package->error().isEmpty())
                log(QStringLiteral("Package ") + (peerIsLocal() ? zipPath : prefix) + QStringLiteral(": ") + package->error());
        }
    }
    QString name = rest;
    if (name.isEmpty()) {
        // The package's own index.html is served as its members are; else a page that
        // starts the player it holds, made without caching or type headers.
        if (!package || package->find(QStringLiteral("index.html")) < 0) {
            response.body = packagePage([&](const QString &member) { return package && package->find(member) >= 0; });
            return Step::Answer;
        }
        name = QStringLiteral("index.html");
    }
    const int index = package ? package->find(name) : -1;
    if (index < 0) {
        log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" not found"));
        const QString where = peerIsLocal() ? zipPath : prefix;
        response.setHtmlBody((QStringLiteral("<html><body><pre>File not found in package ") + htmlEscaped(where)
                              + QStringLiteral(": ") + htmlEscaped(rest)
                              + QStringLiteral("<br>\n<a href='/'>index</a></pre></body></html>\n"))
                                 .toUtf8());
        response.status = 404;
        return Step::Answer;
    }
    const BcHttpPackage::Member &member = package->member(index);
    const BcHttpPackage::Stamp &stamp = package->stamp(member);
    const bool notModified = notModifiedSince(request.ifModifiedSince, stamp.modified);
    // A deflated member is unpacked whole when it is small and the shared budget of such
    // unpacking allows, else a piece at a time as it is sent. A serving loop reads only a
    // little: the first check of a large stored member and the unpacking of a large
    // deflated one, however small its compressed bytes, are a thread's.
    QByteArray unpacked;
    bool isUnpacked = false;
    bool inflateWhole = false;
    if (request.includeBody && !notModified && member.method == 8) {
        isUnpacked = m_shared.packageShelf.unpacked(*package, index, &unpacked);
        const qint64 bound = onLoop ? loopReadBytes : BcHttpPackage::maxWholeInflateBytes;
        inflateWhole = !isUnpacked && qint64(member.size) <= bound && qint64(member.compressedSize) <= bound
            && m_shared.packageShelf.reserveInflating(qint64(member.size));
    }
    const auto releaseInflating = qScopeGuard([&] {
        if (inflateWhole)
            m_shared.packageShelf.releaseInflating(qint64(member.size));
    });
    if (onLoop && request.includeBody && !notModified
        && ((member.method == 0 && !package->isChecked(index) && member.size > loopReadBytes)
            || (member.method == 8 && !isUnpacked && !inflateWhole)))
        return Step::Thread;

    const auto logTail = [&]() -> QString { return QStringLiteral(" - GET (zip) ") + prefix + QStringLiteral(" --> ") + rest; };
    if (logging())
        log(peerText() + logTail());
    response.headers.insert(QStringLiteral("Last-Modified"), stamp.lastModified);
    if (notModified) {
        response.status = 304;
        return Step::Answer;
    }
    // A stored member's whole answer as this loop wrote it before, while the package is
    // the same: the same headers, written once.
    QByteArray *heads = onLoop && m_fileCache && member.method == 0 && !request.ranged && m_extraHeaders.isEmpty()
        ? m_fileCache->memberHeads(package->serial(), index)
        : nullptr;
    const bool headsWritten = heads && !heads[0].isEmpty();
    if (!headsWritten) {
        const BcHttpTypes::Type type = m_shared.types.byName(member.name, m_shared.mimeDatabase);
        response.setStandardHeaders(isCacheable(type.mime, rest), type.contentType);
        response.headers.insert(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    }
    const qint64 size = qint64(member.size);
    if (!applyRange(request, response, size))
        return Step::Answer;
    const qint64 first = response.status == 206 ? response.rangeStart : 0;
    const qint64 length = response.status == 206 ? response.rangeEnd - response.rangeStart + 1 : size;
    response.contentLength = length;
    if (headsWritten)
        answer->writtenHeads = heads;
    response.rangeStart = -1;
    response.rangeEnd = -1;
    if (!request.includeBody)
        return Step::Answer;
    if (member.method == 0) {
        const qint64 data = package->dataOffset(fd, index);
        if (data < 0)
            return unreadableMember(request, answer);
        // Written once its bytes were found intact, and given again from then on, this
        // first answer too.
        if (heads && !headsWritten) {
            writeWholeHeads(response, heads);
            answer->writtenHeads = heads;
        }
        if (length > 0) {
            // Straight from the package, the way a file's bytes go out.
            response.rangeStart = data + first;
            response.rangeEnd = data + first + length - 1;
            if (bare.isValid()) {
                answer->descriptor = std::move(bare);
                if (heads && length == size && peerIsLocal()) {
                    answer->knowable = true;
                    answer->known.base = zipPath;
                    answer->known.rest = name;
                    answer->known.identity = identity;
                    answer->known.offset = data;
                    answer->known.length = size;
                    answer->known.heads = {heads[0], heads[1]};
                    answer->known.logTail = logTail();
                }
            } else {
                answer->file = std::move(device);
                response.device = answer->file.get();
            }
        }
        return Step::Answer;
    }
    if (!isUnpacked && !inflateWhole) {
        if (!device->isOpen())
            return Step::Thread;
        // Unpacked as it is sent, a piece at a time: a few kilobytes that unfold into
        // hundreds of megabytes cost each request its piece, not the whole.
        const qint64 data = package->dataOffset(fd, index);
        if (data < 0)
            return unreadableMember(request, answer);
        if (length > 0) {
            answer->stream = std::make_unique<BcHttpMemberStream>(std::move(device), data, member);
            response.rangeStart = first;
            response.rangeEnd = first + length - 1;
            response.device = answer->stream.get();
        }
        return Step::Answer;
    }
    if (!isUnpacked) {
        if (!package->inflate(fd, index, &unpacked))
            return unreadableMember(request, answer);
        m_shared.packageShelf.keepUnpacked(*package, index, unpacked);
    }
    response.body = length == size ? unpacked : unpacked.mid(first, length);
    return Step::Answer;
}

void BcHttpRouter::writeWholeHeads(const BcHttpResponse &response, QByteArray *heads) const
{
    // The two differ in their Connection header alone, which sorts to the same place in
    // both: the closing one is the other with that line changed. A response that closes
    // anyway closes in both.
    BcHttpResponse written = response;
    bool keepAlive = true;
    heads[1] = headerBlock(written, &keepAlive);
    heads[0] = heads[1];
    if (keepAlive)
        heads[0].replace("\r\nConnection: keep-alive\r\n", "\r\nConnection: close\r\n");
}

BcHttpRouter::Step BcHttpRouter::unreadableMember(const BcHttpRequest &request, BcHttpAnswer *answer)
{
    // A damaged member fails its checksum or reads short; sent as it is, the answer would
    // announce bytes that never come.
    log(peerText() + QStringLiteral(" - GET ") + request.path + QStringLiteral(" damaged package member"));
    answer->writtenHeads = nullptr;
    BcHttpResponse &response = answer->response;
    response = BcHttpResponse();
    response.includeBody = true;
    response.setHtmlBody(QByteArrayLiteral("<html><body><pre>The package member cannot be read.</pre></body></html>\n"));
    response.status = 404;
    return Step::Answer;
}

void BcHttpRouter::serveRootFile(const BcHttpRequest &request, BcHttpAnswer *answer)
{
    using namespace bchttprouter;
    BcHttpResponse &response = answer->response;
    QString resource;
    if (request.path == QLatin1String("/favicon.ico"))
        resource = QStringLiteral(":/resources/favicon.ico");
    else if (request.path == QLatin1String("/qrcode.min.js"))
        resource = QStringLiteral(":/resources/3rdparty/qrcode/qrcode.min.js");
    QFileInfo info(resource);
    if (!resource.isEmpty() && info.exists()) {
        response.headers.insert(QStringLiteral("Last-Modified"), BcHttpResponse::lastModifiedText(info.lastModified()));
        if (notModifiedSince(request.ifModifiedSince, info.lastModified()))
            response.status = 304;
        else
            response.setResourceBody(resource);
    }
    if (response.isEmpty()) {
        BcListingOptions options;
        options.hidePaths = !peerIsLocal();
        {
            QMutexLocker lock(&m_shared.listMutex);
            options.prefixes = m_shared.prefixes();
            options.showQrCode = m_shared.showQrCode;
            options.accessToken = m_shared.accessToken;
        }
        if (options.hidePaths)
            options.prefixes.remove(QStringLiteral("doc"));
        response.setHtmlBody(listingPage(QString(), QString(), options));
    }
}
