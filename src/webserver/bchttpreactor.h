// One serving loop of a preview server; a server runs one per processor. A loop accepts
// connections from the server's listening socket, collects each request's header block,
// closes those that take too long or that other machines open without the token, and
// answers files and refusals itself with writes that never block: a kept-alive connection
// stays on its loop between requests, and a slow reader only waits for its own socket.
// A request that may block or needs a socket of its own goes to a connection thread
// (BcWebCientThread, on the server's pool of threads), at most the server's maxConnections
// at once over all loops; the others wait for one, and one that no thread can be made for
// is answered 503. The thread gives the connection back when it has no next request. A
// request the process is short of memory for ends its own connection, not the loop. The open-connection
// limit holds over all loops: the loop that needs room closes the oldest idle kept-alive
// connection of any loop first, then the slowest header.
#pragma once

#include "webserver/bchttpfilecache.h"
#include "webserver/bchttprouter.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct BcHttpServerShared;
class BcHttpWorkers;
class BcWebCientThread;
struct sockaddr_storage;

class BcHttpReactor : public QThread
{
    Q_OBJECT

public:
    // listenFd stays the server's; the loop only accepts on it. loops lists every loop of
    // the server (this one too) and is complete before any loop starts.
    // workers: the server's pool, which outlives the loop.
    BcHttpReactor(std::shared_ptr<BcHttpServerShared> shared, int listenFd, const std::vector<BcHttpReactor *> *loops,
                  BcHttpWorkers *workers, qint64 cacheBytes = BcHttpFileCache::defaultMaxBytes);
    // Ends every connection and waits for the threads that serve them.
    ~BcHttpReactor() override;

    // Called by a connection thread as the last thing it does.
    void threadDone(BcWebCientThread *thread);
    // Makes the loop look at its work now (a stop, a thread's end).
    void wake();
    // The bytes the loop's remembered files and answers take, by their own count.
    qint64 rememberedBytes();

protected:
    void run() override;

private:
    enum class State { Fresh, Idle, Reading, Writing, Queued, Busy };
    struct Connection
    {
        int fd = -1;
        // Tells a connection from a later one on the same descriptor.
        quint64 serial = 0;
        QHostAddress peer;
        // The peer as the request log writes it.
        QString peerText;
        QHostAddress localAddress;
        bool local = true;
        State state = State::Fresh;
        // When the state began, or when writing last made progress.
        qint64 since = 0;
        QByteArray buffer;
        bool lineChecked = false;
        // The answer being written: out from outSent, then fileLeft bytes of file.
        QByteArray out;
        qsizetype outSent = 0;
        std::unique_ptr<QFile> file;
        // Or the file's bare descriptor.
        BcHttpDescriptor descriptor;
        qint64 fileOffset = 0;
        qint64 fileLeft = 0;
        bool closeAfter = false;
        // The events the loop's epoll set watches for it; 0 while it is not in the set.
        quint32 interest = 0;
    };
    // A connection some loop may close to make room.
    struct Candidate
    {
        BcHttpReactor *loop = nullptr;
        int fd = -1;
        quint64 serial = 0;
        qint64 since = 0;
    };

    void acceptSome();
    // Enters a connection just accepted.
    void admit(int fd, const sockaddr_storage &address);
    // Does work for the connection fd; what it throws ends that connection only.
    void guarded(int fd, const std::function<void()> &work);
    bool makeRoom(bool local);
    bool evictOldest(bool foreignOnly, bool idleOnly);
    void findOldest(bool foreignOnly, bool idleOnly, Candidate *oldest);
    bool dropIfWaiting(int fd, quint64 serial, bool idleOnly);
    void readFrom(Connection &connection);
    void examine(Connection &connection);
    void serve(Connection &connection, qsizetype headerEnd);
    // Gives a plain request of this machine the answer the loop gave it before, where
    // that still holds (BcHttpFileCache::Known); false when it must be routed.
    bool serveKnown(Connection &connection, qsizetype headerEnd, const BcHttpRequest::Plain &plain);
    // Starts writing an answer: out, then fileLeft bytes of the connection's file.
    void startAnswer(Connection &connection);
    void write(Connection &connection);
    void finishAnswer(Connection &connection);
    // Back to waiting for the connection's next request, which may already be buffered.
    void awaitNextRequest(Connection &connection);
    void refuse(Connection &connection);
    void queue(Connection &connection);
    void dispatch();
    // Hands the connection, on its own duplicate descriptor, to a thread of the pool.
    void startThread(Connection &connection, int duplicate);
    // Gives back the place of a connection no thread could take (thread, when made, is
    // deleted): it is answered 503 and closed.
    void unserved(BcWebCientThread *thread, int fd, int duplicate);
    bool reserveThread(bool local);
    void reap();
    void sweep(qint64 now);
    void drop(int fd);
    void setInterest(Connection &connection, quint32 events);
    int capacity() const;
    int foreignCapacity() const;
    qint64 now() const;

    std::shared_ptr<BcHttpServerShared> m_shared;
    const int m_listenFd;
    const std::vector<BcHttpReactor *> *m_loops;
    BcHttpWorkers *const m_workers;
    // The answer of a connection no thread can take, made while there is room.
    const QByteArray m_unavailable;
    // The port requests must name in their Host.
    quint16 m_listenPort = 0;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    // The connections the process's descriptors allow.
    int m_fileLimit = 64;
    bool m_listening = true;
    qint64 m_lastSweep = 0;
    quint64 m_nextSerial = 1;
    // Held while the loop works, let go while it waits: another loop that makes room
    // looks into this one's connections only between its rounds.
    QMutex m_tableMutex;
    std::unordered_map<int, Connection> m_connections;
    std::deque<int> m_ready;
    // Connections whose buffer may hold a next request once their answer is out.
    std::vector<std::pair<int, quint64>> m_again;
    std::unordered_map<BcWebCientThread *, int> m_threads;
    BcHttpFileCache m_fileCache;

    QMutex m_doneMutex;
    std::vector<BcWebCientThread *> m_done;
    std::vector<BcWebCientThread *> m_reaping;
};
