#include "webserver/bchttpreactor.h"

#include "webserver/bchttprouter.h"
#include "webserver/bchttpserver.h"
#include "webserver/bchttpworkers.h"
#include "webserver/bcwebcientthread.h"
#include "webserver/bcwebserverlog.h"

#include <QElapsedTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bchttpreactor {

const int sweepIntervalMs = 250;
const int maxEvents = 256;
// Accepted per round, so that the loops share a burst of new connections.
const int acceptsPerRound = 8;
const qint64 sendfileChunkBytes = 4 * 1024 * 1024;
// A reader that takes no bytes of its answer for this long is let go.
const int writeTimeoutMs = 30000;
const quint32 readEvents = EPOLLIN | EPOLLRDHUP;
const quint32 writeEvents = EPOLLOUT;

QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}

// The connections this process may hold open: each takes a descriptor, and one more
// while a thread serves it or a large file is sent; the rest of the program needs some too.
int openConnectionLimit(int threads)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 512;
    // A server that keeps idle clients waiting in a few loops may hold many: take what
    // the system allows this process.
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const qint64 files = limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : qint64(limit.rlim_cur);
    const qint64 spare = (files - 2 * qint64(threads) - 256) / 2;
    return int(std::clamp<qint64>(spare, 64, 1 << 20));
}

QHostAddress addressOf(const sockaddr_storage &address)
{
    QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    if (peer.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const QHostAddress v4(peer.toIPv4Address(&mapped));
        if (mapped)
            peer = v4;
    }
    return peer;
}

// Takes one place of a shared count below cap; false when none is left.
bool reservePlace(std::atomic<int> &count, int cap)
{
    int now = count.load();
    while (now < cap) {
        if (count.compare_exchange_weak(now, now + 1))
            return true;
    }
    return false;
}

} // namespace bchttpreactor

BcHttpReactor::BcHttpReactor(std::shared_ptr<BcHttpServerShared> shared, int listenFd,
                             const std::vector<BcHttpReactor *> *loops, BcHttpWorkers *workers, qint64 cacheBytes)
    : m_shared(std::move(shared))
    , m_listenFd(listenFd)
    , m_loops(loops)
    , m_workers(workers)
    , m_unavailable(BcHttpRouter::unavailableAnswer())
    , m_fileCache(BcHttpFileCache::defaultMaxEntries, cacheBytes)
{
    // A connection thread reports its end however short of memory the process is.
    m_done.reserve(size_t(std::max(1, m_shared->maxConnections)));
    m_reaping.reserve(m_done.capacity());
    m_fileLimit = bchttpreactor::openConnectionLimit(m_shared->maxConnections);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_listenPort = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port)
                                                     : ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wakeFd;
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &event);
    // Each new connection wakes one waiting loop, not all of them.
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.fd = m_listenFd;
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &event);
}

BcHttpReactor::~BcHttpReactor()
{
    m_shared->stopping = true;
    wake();
    wait();
    ::close(m_wakeFd);
    ::close(m_epollFd);
}

qint64 BcHttpReactor::now() const
{
    return bchttpreactor::clock().elapsed();
}

int BcHttpReactor::capacity() const
{
    return std::clamp(m_shared->maxOpenConnections, 1, m_fileLimit);
}

int BcHttpReactor::foreignCapacity() const
{
    return std::max(4, capacity() / std::max(1, m_shared->foreignShare));
}

void BcHttpReactor::wake()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void BcHttpReactor::threadDone(BcWebCientThread *thread)
{
    {
        QMutexLocker lock(&m_doneMutex);
        m_done.push_back(thread);
    }
    wake();
}

void BcHttpReactor::setInterest(Connection &connection, quint32 events)
{
    if (connection.interest == events)
        return;
    epoll_event event{};
    event.events = events;
    event.data.fd = connection.fd;
    const int operation = connection.interest == 0 ? EPOLL_CTL_ADD : (events == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD);
    epoll_ctl(m_epollFd, operation, connection.fd, &event);
    connection.interest = events;
}

void BcHttpReactor::drop(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    Connection &connection = it->second;
    setInterest(connection, 0);
    if (connection.state == State::Queued) {
        m_ready.erase(std::remove(m_ready.begin(), m_ready.end(), fd), m_ready.end());
        --m_shared->waitingRequests;
    }
    if (!connection.local)
        --m_shared->foreignConnections;
    --m_shared->openConnections;
    m_connections.erase(it);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

void BcHttpReactor::findOldest(bool foreignOnly, bool idleOnly, Candidate *oldest)
{
    for (const auto &[fd, connection] : m_connections) {
        if (foreignOnly && connection.local)
            continue;
        const bool idle = connection.state == State::Idle;
        const bool waiting = idle || connection.state == State::Fresh || connection.state == State::Reading;
        if (!waiting || (idleOnly && !idle))
            continue;
        if (!oldest->loop || connection.since < oldest->since)
            *oldest = Candidate{this, fd, connection.serial, connection.since};
    }
}

bool BcHttpReactor::dropIfWaiting(int fd, quint64 serial, bool idleOnly)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end() || it->second.serial != serial)
        return false;
    const State state = it->second.state;
    if (state != State::Idle && (idleOnly || (state != State::Fresh && state != State::Reading)))
        return false;
    drop(fd);
    return true;
}

bool BcHttpReactor::evictOldest(bool foreignOnly, bool idleOnly)
{
    // Called without this loop's lock: each loop is looked into under its own lock, one
    // at a time, so two loops making room at once never wait for each other. A candidate
    // that changed meanwhile (answered, gone) is looked for again.
    for (int attempt = 0; attempt < 4 && !m_shared->stopping; ++attempt) {
        Candidate oldest;
        for (BcHttpReactor *loop : *m_loops) {
            QMutexLocker lock(&loop->m_tableMutex);
            loop->findOldest(foreignOnly, idleOnly, &oldest);
        }
        if (!oldest.loop)
            return false;
        QMutexLocker lock(&oldest.loop->m_tableMutex);
        if (oldest.loop->dropIfWaiting(oldest.fd, oldest.serial, idleOnly))
            return true;
    }
    return false;
}

bool BcHttpReactor::makeRoom(bool local)
{
    if ((local || m_shared->foreignConnections < foreignCapacity()) && m_shared->openConnections < capacity())
        return true;
    // Idle kept-alive connections go first; then the one that has waited longest for its
    // headers, which is nearest to its limit anyway.
    m_tableMutex.unlock();
    bool room = true;
    if (!local && m_shared->foreignConnections >= foreignCapacity())
        room = evictOldest(true, true) || evictOldest(true, false);
    if (room && m_shared->openConnections >= capacity())
        room = evictOldest(false, true) || evictOldest(false, false);
    m_tableMutex.lock();
    return room;
}

void BcHttpReactor::acceptSome()
{
    for (int accepted = 0; accepted < bchttpreactor::acceptsPerRound; ++accepted) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                // No descriptor for it: an idle connection makes room, or accepting rests
                // until the next sweep rather than spinning on a waiting client.
                m_tableMutex.unlock();
                const bool room = evictOldest(false, true);
                m_tableMutex.lock();
                if (room)
                    continue;
                epoll_ctl(m_epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
                m_listening = false;
            }
            return;
        }
        try {
            admit(fd, address);
        } catch (const std::exception &) {
            // Short of memory for it: it is let go, and the loop serves the others.
            if (m_connections.count(fd))
                drop(fd);
            else
                ::close(fd);
        }
    }
}

void BcHttpReactor::admit(int fd, const sockaddr_storage &address)
{
    Connection connection;
    connection.fd = fd;
    connection.serial = m_nextSerial++;
    connection.peer = bchttpreactor::addressOf(address);
    connection.peerText = connection.peer.toString();
    sockaddr_storage own{};
    socklen_t ownLength = sizeof own;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&own), &ownLength) == 0)
        connection.localAddress = bchttpreactor::addressOf(own);
    connection.local = m_shared->loopbackIsLocal && connection.peer.isLoopback();
    connection.since = now();
    if (!makeRoom(connection.local)) {
        ::close(fd);
        return;
    }
    // Headers and small answers go out in one write each; nothing waits for the
    // client's delayed acknowledgement.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Connection &stored = m_connections.insert_or_assign(fd, std::move(connection)).first->second;
    ++m_shared->openConnections;
    if (!stored.local)
        ++m_shared->foreignConnections;
    if (m_shared->useSsl) {
        // Encrypted requests can only be read after the handshake: a thread does both.
        queue(stored);
    } else {
        setInterest(stored, bchttpreactor::readEvents);
    }
}

void BcHttpReactor::readFrom(Connection &connection)
{
    const int fd = connection.fd;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            if (connection.state == State::Fresh || connection.state == State::Idle) {
                if (connection.state == State::Idle)
                    connection.since = now();
                connection.state = State::Reading;
            }
            connection.buffer.append(chunk, got);
            if (connection.buffer.size() > m_shared->maxHeaderBytes)
                break;
            if (size_t(got) < sizeof chunk)
                break;
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got < 0 && errno == EINTR)
            continue;
        // Closed by the peer, or failed: nothing more can come. A whole request sent
        // before the peer stopped sending is still answered.
        if (got == 0 && BcHttpRequest::headerBlockEnd(connection.buffer) >= 0)
            break;
        drop(fd);
        return;
    }
    examine(connection);
}

void BcHttpReactor::examine(Connection &connection)
{
    QByteArray &buffer = connection.buffer;
    if (!connection.local && !connection.lineChecked) {
        // Other machines must show the token: a request line that offers a wrong one is
        // refused before its headers are waited for.
        qsizetype start = 0;
        while (start < buffer.size() && (buffer.at(start) == '\r' || buffer.at(start) == '\n'))
            ++start;
        const qsizetype lineEnd = buffer.indexOf('\n', start);
        if (lineEnd >= 0) {
            connection.lineChecked = true;
            if (BcHttpRouter::offersWrongToken(*m_shared, buffer.mid(start, lineEnd - start).trimmed())) {
                refuse(connection);
                return;
            }
        }
    }
    const qsizetype end = BcHttpRequest::headerBlockEnd(buffer);
    if (end < 0 && buffer.size() <= m_shared->maxHeaderBytes)
        return;
    if (!connection.local && end >= 0 && !BcHttpRouter::offersToken(*m_shared, buffer.left(end))) {
        refuse(connection);
        return;
    }
    if (end < 0 || end > m_shared->maxHeaderBytes) {
        // A thread answers what is too large, as it reads the request the same way.
        setInterest(connection, 0);
        queue(connection);
        return;
    }
    serve(connection, end);
}

bool BcHttpReactor::serveKnown(Connection &connection, qsizetype headerEnd, const BcHttpRequest::Plain &plain)
{
    const BcHttpFileCache::Known *known = m_fileCache.known(plain.target);
    // A paced answer is a thread's, as routing would decide.
    if (!known || known->routing != m_shared->routing.load() || known->host != plain.host
        || m_shared->limiter.limit() >= 1)
        return false;
    // The same checks as routing makes on the way to the file, each against the disk as
    // it is now: what the prefix holds, which its path must still lead to, the program's
    // own folders, the record of an output folder, and the file opened beneath the folder
    // (or the package reopened), which must be the one answered before.
    if (!known->held->isStillNamed() || known->ownGeneration != m_shared->ownFolders.generation()) {
        m_fileCache.forgetKnown(plain.target);
        return false;
    }
    if (known->listed && !BcHttpServer::mayServeFile(*m_shared, *known->held, known->rest))
        return false;
    struct stat opened {};
    BcBeneathFolder::Status status = BcBeneathFolder::Done;
    BcHttpDescriptor descriptor(known->held->isPackage()
                                    ? known->held->reopenPackage(&opened)
                                    : known->held->folder().openReadDescriptor(known->name, &opened, &status));
    BcHttpFileCache::Identity identity;
    if (!descriptor.isValid() || !BcHttpFileCache::identify(opened, &identity) || !(identity == known->identity)) {
        m_fileCache.forgetKnown(plain.target);
        return false;
    }
    if (m_shared->logWanted)
        m_shared->requestLog.append(connection.peerText, known->logTail);
    connection.out = known->heads[plain.keepAlive ? 1 : 0];
    connection.outSent = 0;
    connection.closeAfter = !plain.keepAlive;
    if (!plain.head) {
        connection.descriptor = std::move(descriptor);
        connection.fileOffset = known->offset;
        connection.fileLeft = known->length;
    }
    connection.buffer.remove(0, headerEnd);
    startAnswer(connection);
    return true;
}

void BcHttpReactor::serve(Connection &connection, qsizetype headerEnd)
{
    using namespace bchttpreactor;
    BcHttpRequest::Plain plain;
    const bool isPlain = connection.local
                         && BcHttpRequest::readPlain(QByteArrayView(connection.buffer).first(headerEnd), &plain);
    if (isPlain && serveKnown(connection, headerEnd, plain))
        return;
    // Read before routing: a table changed meanwhile leaves the answer unremembered.
    const quint64 routing = m_shared->routing.load();
    BcHttpRequest request = BcHttpRequest::parse(connection.buffer.left(headerEnd));
    BcHttpRouter router(*m_shared, connection.peer, connection.localAddress, m_listenPort);
    router.setFileCache(&m_fileCache);
    router.setPeerText(connection.peerText);
    BcHttpAnswer answer;
    if (router.route(request, true, &answer) != BcHttpRouter::Step::Answer) {
        // The thread reads the request again from the bytes it is handed.
        setInterest(connection, 0);
        queue(connection);
        return;
    }
    if (isPlain && answer.knowable) {
        answer.known.routing = routing;
        answer.known.host = plain.host.toByteArray();
        m_fileCache.rememberKnown(plain.target, std::move(answer.known));
    }
    connection.buffer.remove(0, headerEnd);
    BcHttpResponse &response = answer.response;
    bool keepAlive = request.wantsKeepAlive() && !answer.close;
    connection.out = answer.writtenHeads ? answer.writtenHeads[keepAlive ? 1 : 0] : router.headerBlock(response, &keepAlive);
    connection.outSent = 0;
    connection.closeAfter = !keepAlive;
    if (response.includeBody)
        connection.out += response.body;
    QFile *file = answer.file.get();
    if (response.includeBody && ((response.device && file) || answer.descriptor.isValid())) {
        const qint64 first = std::max<qint64>(response.rangeStart, 0);
        // The length is the one announced: the file's size, or the range's.
        const qint64 last = response.rangeEnd < 0 ? first + response.contentLength - 1 : response.rangeEnd;
        const qint64 length = last - first + 1;
        if (!answer.descriptor.isValid() && file->handle() < 0) {
            // Built-in files have no descriptor; they are in memory anyway.
            const QByteArray data = file->seek(first) ? file->read(length) : QByteArray();
            connection.out += data;
            // A file that went short cannot meet the announced length: only the end of
            // the connection tells the client so.
            if (data.size() < length)
                connection.closeAfter = true;
        } else {
            // From the page cache straight to the socket, right behind the headers.
            connection.file = std::move(answer.file);
            connection.descriptor = std::move(answer.descriptor);
            connection.fileOffset = first;
            connection.fileLeft = length;
        }
    }
    startAnswer(connection);
}

void BcHttpReactor::startAnswer(Connection &connection)
{
    connection.state = State::Writing;
    connection.since = now();
    write(connection);
}

void BcHttpReactor::write(Connection &connection)
{
    using namespace bchttpreactor;
    const int fd = connection.fd;
    for (;;) {
        // The headers and what was read into memory first, then the file from the cache.
        const bool fromMemory = connection.outSent < connection.out.size();
        if (!fromMemory && connection.fileLeft <= 0)
            break;
        off_t offset = off_t(connection.fileOffset);
        const ssize_t sent = fromMemory
            ? ::send(fd, connection.out.constData() + connection.outSent, size_t(connection.out.size() - connection.outSent),
                     MSG_NOSIGNAL | MSG_DONTWAIT | (connection.fileLeft > 0 ? MSG_MORE : 0))
            : ::sendfile(fd, connection.descriptor.isValid() ? connection.descriptor.get() : connection.file->handle(), &offset,
                         size_t(std::min(connection.fileLeft, sendfileChunkBytes)));
        if (sent > 0) {
            if (fromMemory) {
                connection.outSent += sent;
            } else {
                connection.fileOffset = offset;
                connection.fileLeft -= sent;
            }
            connection.since = now();
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            setInterest(connection, writeEvents);
            return;
        }
        // The peer is gone, or the file went short (truncated while sent): the answer
        // cannot reach its announced length, and only the end of the connection tells.
        drop(fd);
        return;
    }
    finishAnswer(connection);
}

void BcHttpReactor::finishAnswer(Connection &connection)
{
    connection.file.reset();
    connection.descriptor.reset();
    connection.out = QByteArray();
    connection.outSent = 0;
    if (connection.closeAfter || m_shared->stopping) {
        drop(connection.fd);
        return;
    }
    awaitNextRequest(connection);
}

void BcHttpReactor::awaitNextRequest(Connection &connection)
{
    connection.state = connection.buffer.isEmpty() ? State::Idle : State::Reading;
    connection.since = now();
    connection.lineChecked = false;
    setInterest(connection, bchttpreactor::readEvents);
    // A next request sent along with this one is looked at after this round's events.
    if (!connection.buffer.isEmpty())
        m_again.emplace_back(connection.fd, connection.serial);
}

void BcHttpReactor::refuse(Connection &connection)
{
    if (m_shared->logWanted)
        m_shared->requestLog.append(connection.peer.toString() + QStringLiteral(" - refused: no access token"));
    const QByteArray answer = BcHttpRouter::refusalAnswer();
    [[maybe_unused]] const ssize_t sent = ::send(connection.fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    drop(connection.fd);
}

void BcHttpReactor::queue(Connection &connection)
{
    m_ready.push_back(connection.fd);
    connection.state = State::Queued;
    ++m_shared->waitingRequests;
}

bool BcHttpReactor::reserveThread(bool local)
{
    const int threadCap = std::clamp(m_shared->maxConnections, 1, m_workers->maxThreads());
    if (!bchttpreactor::reservePlace(m_shared->busyThreads, threadCap))
        return false;
    const int foreignThreads = std::max(1, threadCap / std::max(1, m_shared->foreignShare));
    if (!local && !bchttpreactor::reservePlace(m_shared->busyForeignThreads, foreignThreads)) {
        --m_shared->busyThreads;
        return false;
    }
    return true;
}

void BcHttpReactor::dispatch()
{
    for (auto it = m_ready.begin(); it != m_ready.end();) {
        Connection &connection = m_connections.at(*it);
        if (!reserveThread(connection.local)) {
            if (connection.local)
                break;
            ++it;
            continue;
        }
        const int duplicate = fcntl(connection.fd, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0) {
            // Out of descriptors: it waits for a thread to end and give one back.
            --m_shared->busyThreads;
            if (!connection.local)
                --m_shared->busyForeignThreads;
            break;
        }
        it = m_ready.erase(it);
        --m_shared->waitingRequests;
        connection.state = State::Busy;
        startThread(connection, duplicate);
    }
}

void BcHttpReactor::startThread(Connection &connection, int duplicate)
{
    BcWebCientThread *thread = nullptr;
    try {
        thread = new BcWebCientThread(m_shared, this, duplicate, connection.peer, std::move(connection.buffer));
        connection.buffer = QByteArray();
        m_threads.emplace(thread, connection.fd);
        {
            QMutexLocker lock(&m_shared->listMutex);
            m_shared->connections.append(thread);
        }
        if (m_workers->start([thread] { thread->run(); }))
            return;
    } catch (const std::exception &) {
        // Short of memory to hand it over: answered as if no thread could take it.
    }
    unserved(thread, connection.fd, duplicate);
}

void BcHttpReactor::unserved(BcWebCientThread *thread, int fd, int duplicate)
{
    {
        QMutexLocker lock(&m_shared->listMutex);
        m_shared->connections.removeOne(thread);
    }
    m_threads.erase(thread);
    delete thread;
    ::close(duplicate);
    const bool local = m_connections.at(fd).local;
    --m_shared->busyThreads;
    if (!local)
        --m_shared->busyForeignThreads;
    try {
        if (m_shared->logWanted)
            m_shared->requestLog.append(m_connections.at(fd).peerText
                                        + QStringLiteral(" - no thread could be started: answered 503"));
    } catch (const std::exception &) {
    }
    [[maybe_unused]] const ssize_t sent
        = ::send(fd, m_unavailable.constData(), size_t(m_unavailable.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    drop(fd);
}

qint64 BcHttpReactor::rememberedBytes()
{
    QMutexLocker lock(&m_tableMutex);
    return m_fileCache.bytes();
}

void BcHttpReactor::reap()
{
    std::vector<BcWebCientThread *> &done = m_reaping;
    {
        // Copied into room kept for it, so the list of ended threads keeps its own.
        QMutexLocker lock(&m_doneMutex);
        done.assign(m_done.cbegin(), m_done.cend());
        m_done.clear();
    }
    for (BcWebCientThread *thread : done) {
        // It reported its end as the last thing it did: it may go.
        {
            QMutexLocker lock(&m_shared->listMutex);
            m_shared->connections.removeOne(thread);
            m_shared->webSocketClients.removeOne(thread);
        }
        const int fd = m_threads.at(thread);
        m_threads.erase(thread);
        const bool keep = thread->keepsConnection() && !m_shared->stopping;
        QByteArray leftover = thread->leftover();
        delete thread;
        Connection &connection = m_connections.at(fd);
        --m_shared->busyThreads;
        if (!connection.local)
            --m_shared->busyForeignThreads;
        if (!keep) {
            drop(fd);
            continue;
        }
        connection.buffer = std::move(leftover);
        guarded(fd, [&] { awaitNextRequest(connection); });
    }
    // A thread's place is free: requests that wait on other loops may take it.
    if (!done.empty() && m_shared->waitingRequests > 0) {
        for (BcHttpReactor *loop : *m_loops) {
            if (loop != this)
                loop->wake();
        }
    }
}

void BcHttpReactor::sweep(qint64 time)
{
    m_lastSweep = time;
    if (!m_listening) {
        epoll_event event{};
        event.events = EPOLLIN | EPOLLEXCLUSIVE;
        event.data.fd = m_listenFd;
        m_listening = epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &event) == 0;
    }
    std::vector<int> expired;
    for (const auto &[fd, connection] : m_connections) {
        const qint64 waited = time - connection.since;
        if (((connection.state == State::Fresh || connection.state == State::Reading) && waited >= m_shared->headerTimeoutMs)
            || (connection.state == State::Idle && waited >= m_shared->idleTimeoutMs)
            || (connection.state == State::Writing && waited >= bchttpreactor::writeTimeoutMs))
            expired.push_back(fd);
    }
    for (int fd : expired)
        drop(fd);
}

void BcHttpReactor::guarded(int fd, const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &) {
        // Short of memory for this connection's request: it ends, with the answer begun
        // cut off or none, and the loop goes on serving the others.
        const auto it = m_connections.find(fd);
        if (it != m_connections.end() && it->second.state != State::Busy)
            drop(fd);
    }
}

void BcHttpReactor::run()
{
    using namespace bchttpreactor;
    // sendfile has no MSG_NOSIGNAL: a peer that resets its connection while a file goes
    // out makes the next sendfile raise SIGPIPE (the reset itself is reported by a
    // sendfile that already sent part of its bytes), and the signal's default action
    // ends the whole program without a word. The kernel sends it to the writing thread,
    // which blocks it: the write fails with EPIPE and the connection is dropped.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    epoll_event events[maxEvents];
    QMutexLocker lock(&m_tableMutex);
    while (!m_shared->stopping) {
        lock.unlock();
        const int count = epoll_wait(m_epollFd, events, maxEvents, sweepIntervalMs);
        lock.relock();
        for (int i = 0; i < count && !m_shared->stopping; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wakeFd) {
                quint64 value = 0;
                [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &value, sizeof value);
            } else if (fd == m_listenFd) {
                acceptSome();
            } else {
                // Another loop may have closed it to make room meanwhile.
                const auto it = m_connections.find(fd);
                if (it == m_connections.end())
                    continue;
                Connection &connection = it->second;
                guarded(fd, [&] {
                    if (connection.state == State::Writing)
                        write(connection);
                    else if (connection.state == State::Fresh || connection.state == State::Idle
                             || connection.state == State::Reading)
                        readFrom(connection);
                });
            }
        }
        reap();
        while (!m_again.empty()) {
            std::vector<std::pair<int, quint64>> again;
            again.swap(m_again);
            for (const auto &[fd, serial] : again) {
                const auto it = m_connections.find(fd);
                if (it != m_connections.end() && it->second.serial == serial && it->second.state == State::Reading)
                    guarded(fd, [&] { examine(it->second); });
            }
        }
        dispatch();
        const qint64 time = now();
        if (time - m_lastSweep >= sweepIntervalMs) {
            try {
                sweep(time);
            } catch (const std::exception &) {
                // Short of memory to list what expired: the next sweep does.
            }
        }
    }
    // Threads notice the stop within a quarter of a second; each is waited for before
    // its connection closes. Each end wakes the loop.
    while (!m_threads.empty()) {
        lock.unlock();
        pollfd woken{m_wakeFd, POLLIN, 0};
        if (::poll(&woken, 1, 100) > 0) {
            quint64 value = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &value, sizeof value);
        }
        lock.relock();
        reap();
    }
    std::vector<int> open;
    for (const auto &[fd, connection] : m_connections)
        open.push_back(fd);
    for (int fd : open)
        drop(fd);
}
