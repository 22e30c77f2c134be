#include "webserver/bchttpreactor.h"

#include "webserver/bchttpserver.h"
#include "webserver/bcwebcientthread.h"
#include "webserver/bcwebserverlog.h"

#include <QElapsedTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bchttpreactor {

const int sweepIntervalMs = 250;
const int maxEvents = 256;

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
// while a thread serves it; files being sent and the rest of the program need some too.
int openConnectionLimit(int threads)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 512;
    // A server that keeps idle clients waiting in one thread may hold many: take what
    // the system allows this process.
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const qint64 files = limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : qint64(limit.rlim_cur);
    const qint64 spare = files - 2 * qint64(threads) - 256;
    return int(std::clamp<qint64>(spare, 64, 1 << 20));
}

QHostAddress peerOf(const sockaddr_storage &address)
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

} // namespace bchttpreactor

BcHttpReactor::BcHttpReactor(std::shared_ptr<BcHttpServerShared> shared, int listenFd)
    : m_shared(std::move(shared))
    , m_listenFd(listenFd)
{
    m_fileLimit = bchttpreactor::openConnectionLimit(m_shared->maxConnections);
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wakeFd;
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &event);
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

qsizetype BcHttpReactor::headerBlockEnd(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && (bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
    for (qsizetype at = bytes.indexOf('\n', start); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes.at(at + 1) == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes.at(at + 1) == '\r' && bytes.at(at + 2) == '\n')
            return at + 3;
    }
    return -1;
}

void BcHttpReactor::watch(int fd, bool on)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    epoll_ctl(m_epollFd, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, fd, &event);
}

void BcHttpReactor::drop(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    if (it->second.state != State::Queued && it->second.state != State::Busy)
        watch(fd, false);
    if (it->second.state == State::Queued)
        m_ready.erase(std::remove(m_ready.begin(), m_ready.end(), fd), m_ready.end());
    if (!it->second.local)
        --m_foreign;
    m_connections.erase(it);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

bool BcHttpReactor::evictOldest(bool foreignOnly, bool idleOnly)
{
    int oldest = -1;
    qint64 since = 0;
    for (const auto &[fd, connection] : m_connections) {
        if (foreignOnly && connection.local)
            continue;
        const bool idle = connection.state == State::Idle;
        const bool waiting = idle || connection.state == State::Fresh || connection.state == State::Reading;
        if (!waiting || (idleOnly && !idle))
            continue;
        if (oldest < 0 || connection.since < since) {
            oldest = fd;
            since = connection.since;
        }
    }
    if (oldest < 0)
        return false;
    drop(oldest);
    return true;
}

bool BcHttpReactor::makeRoom(bool local)
{
    // Idle kept-alive connections go first; then the one that has waited longest for its
    // headers, which is nearest to its limit anyway.
    if (!local && m_foreign >= foreignCapacity() && !evictOldest(true, true) && !evictOldest(true, false))
        return false;
    if (int(m_connections.size()) >= capacity() && !evictOldest(false, true) && !evictOldest(false, false))
        return false;
    return true;
}

void BcHttpReactor::acceptAll()
{
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                // No descriptor for it: an idle connection makes room, or accepting rests
                // until the next sweep rather than spinning on a waiting client.
                if (evictOldest(false, true))
                    continue;
                epoll_ctl(m_epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
                m_listening = false;
            }
            return;
        }
        Connection connection;
        connection.fd = fd;
        connection.peer = bchttpreactor::peerOf(address);
        connection.local = m_shared->loopbackIsLocal && connection.peer.isLoopback();
        connection.since = now();
        if (!makeRoom(connection.local)) {
            ::close(fd);
            continue;
        }
        if (!connection.local)
            ++m_foreign;
        Connection &stored = m_connections.emplace(fd, std::move(connection)).first->second;
        if (m_shared->useSsl) {
            // Encrypted requests can only be read after the handshake: a thread does both.
            queue(stored);
        } else {
            watch(fd, true);
        }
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
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got < 0 && errno == EINTR)
            continue;
        // Closed by the peer, or failed: nothing more can come. A whole request sent
        // before the peer stopped sending is still answered.
        if (got == 0 && headerBlockEnd(connection.buffer) >= 0)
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
            if (BcWebCientThread::offersWrongToken(*m_shared, buffer.mid(start, lineEnd - start).trimmed())) {
                refuse(connection);
                return;
            }
        }
    }
    const qsizetype end = headerBlockEnd(buffer);
    if (end < 0 && buffer.size() <= m_shared->maxHeaderBytes)
        return;
    if (!connection.local && end >= 0 && !BcWebCientThread::offersToken(*m_shared, buffer.left(end))) {
        refuse(connection);
        return;
    }
    watch(connection.fd, false);
    queue(connection);
}

void BcHttpReactor::refuse(Connection &connection)
{
    if (m_shared->logWanted)
        m_shared->requestLog.append(connection.peer.toString() + QStringLiteral(" - refused: no access token"));
    const QByteArray answer = BcWebCientThread::refusalAnswer();
    [[maybe_unused]] const ssize_t sent = ::send(connection.fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    drop(connection.fd);
}

void BcHttpReactor::queue(Connection &connection)
{
    connection.state = State::Queued;
    m_ready.push_back(connection.fd);
    m_shared->waitingRequests = int(m_ready.size());
}

void BcHttpReactor::dispatch()
{
    const int threadCap = std::max(1, m_shared->maxConnections);
    const int foreignThreads = std::max(1, threadCap / std::max(1, m_shared->foreignShare));
    for (auto it = m_ready.begin(); it != m_ready.end() && int(m_threads.size()) < threadCap;) {
        Connection &connection = m_connections.at(*it);
        if (!connection.local && m_busyForeign >= foreignThreads) {
            ++it;
            continue;
        }
        const int duplicate = fcntl(connection.fd, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0) {
            // Out of descriptors: it waits for a thread to end and give one back.
            break;
        }
        it = m_ready.erase(it);
        connection.state = State::Busy;
        auto *thread = new BcWebCientThread(m_shared, this, duplicate, connection.peer, std::move(connection.buffer));
        connection.buffer = QByteArray();
        m_threads.emplace(thread, connection.fd);
        if (!connection.local)
            ++m_busyForeign;
        {
            QMutexLocker lock(&m_shared->listMutex);
            m_shared->connections.append(thread);
        }
        m_shared->busyThreads = int(m_threads.size());
        thread->start();
    }
    m_shared->waitingRequests = int(m_ready.size());
}

void BcHttpReactor::reap()
{
    std::vector<BcWebCientThread *> done;
    {
        QMutexLocker lock(&m_doneMutex);
        done.swap(m_done);
    }
    for (BcWebCientThread *thread : done) {
        thread->wait();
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
        if (!connection.local)
            --m_busyForeign;
        if (!keep) {
            drop(fd);
            continue;
        }
        connection.buffer = std::move(leftover);
        connection.state = connection.buffer.isEmpty() ? State::Idle : State::Reading;
        connection.since = now();
        connection.lineChecked = false;
        watch(fd, true);
        if (!connection.buffer.isEmpty())
            examine(connection);
    }
    m_shared->busyThreads = int(m_threads.size());
}

void BcHttpReactor::sweep(qint64 time)
{
    m_lastSweep = time;
    if (!m_listening) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_listenFd;
        m_listening = epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &event) == 0;
    }
    std::vector<int> expired;
    for (const auto &[fd, connection] : m_connections) {
        const qint64 waited = time - connection.since;
        if (((connection.state == State::Fresh || connection.state == State::Reading) && waited >= m_shared->headerTimeoutMs)
            || (connection.state == State::Idle && waited >= m_shared->idleTimeoutMs))
            expired.push_back(fd);
    }
    for (int fd : expired)
        drop(fd);
}

void BcHttpReactor::run()
{
    using namespace bchttpreactor;
    epoll_event events[maxEvents];
    while (!m_shared->stopping) {
        const int count = epoll_wait(m_epollFd, events, maxEvents, sweepIntervalMs);
        for (int i = 0; i < count && !m_shared->stopping; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_wakeFd) {
                quint64 value = 0;
                [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &value, sizeof value);
            } else if (fd == m_listenFd) {
                acceptAll();
            } else {
                const auto it = m_connections.find(fd);
                if (it != m_connections.end() && it->second.state != State::Queued && it->second.state != State::Busy)
                    readFrom(it->second);
            }
        }
        reap();
        dispatch();
        const qint64 time = now();
        if (time - m_lastSweep >= sweepIntervalMs)
            sweep(time);
    }
    // Threads notice the stop within a quarter of a second; each is waited for before
    // its connection closes.
    while (!m_threads.empty()) {
        for (const auto &[thread, fd] : m_threads)
            thread->wait(100);
        reap();
    }
    std::vector<int> open;
    for (const auto &[fd, connection] : m_connections)
        open.push_back(fd);
    for (int fd : open)
        drop(fd);
}
