// The connections of one preview server while no thread serves them: it accepts them,
// collects each request's header block, closes those that take too long or that other
// machines open without the token, and hands each complete request to a connection
// thread (BcWebCientThread), at most the server's maxConnections at once. A thread gives
// a kept-alive connection back when it has no next request, so idle and slow clients hold
// no thread. One thread of its own, so a busy window never delays an accept.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QThread>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

struct BcHttpServerShared;
class BcWebCientThread;

class BcHttpReactor : public QThread
{
    Q_OBJECT

public:
    // listenFd stays the server's; the reactor only accepts on it.
    BcHttpReactor(std::shared_ptr<BcHttpServerShared> shared, int listenFd);
    // Ends every connection and waits for the threads that serve them.
    ~BcHttpReactor() override;

    // Called by a connection thread as the last thing it does.
    void threadDone(BcWebCientThread *thread);

    // Where the header block at the front of bytes ends (after its blank line), leading
    // blank lines skipped; -1 while it is incomplete.
    static qsizetype headerBlockEnd(const QByteArray &bytes);

protected:
    void run() override;

private:
    enum class State { Fresh, Idle, Reading, Queued, Busy };
    struct Connection
    {
        int fd = -1;
        QHostAddress peer;
        bool local = true;
        State state = State::Fresh;
        qint64 since = 0;
        QByteArray buffer;
        bool lineChecked = false;
    };

    void wake();
    void acceptAll();
    bool makeRoom(bool local);
    bool evictOldest(bool foreignOnly, bool idleOnly);
    void readFrom(Connection &connection);
    void examine(Connection &connection);
    void refuse(Connection &connection);
    void queue(Connection &connection);
    void dispatch();
    void reap();
    void sweep(qint64 now);
    void drop(int fd);
    void watch(int fd, bool on);
    int capacity() const;
    int foreignCapacity() const;
    qint64 now() const;

    std::shared_ptr<BcHttpServerShared> m_shared;
    const int m_listenFd;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    // The connections the process's descriptors allow.
    int m_fileLimit = 64;
    bool m_listening = true;
    qint64 m_lastSweep = 0;
    std::unordered_map<int, Connection> m_connections;
    std::deque<int> m_ready;
    int m_foreign = 0;
    int m_busyForeign = 0;
    std::unordered_map<BcWebCientThread *, int> m_threads;

    QMutex m_doneMutex;
    std::vector<BcWebCientThread *> m_done;
};
