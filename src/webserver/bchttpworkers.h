// The threads the preview server's connection threads (BcWebCientThread) run on: a pool of
// at most the server's maxConnections threads, made as requests need them and kept while
// they are asked for, each with a stack of a known, small size. A connection reserves no
// address space of its own then, and the process's room is not spent on a thread per
// request: a burst of clients that read nothing holds the threads it was given and waits
// for them, and a thread that cannot be made is said so at once, so the connection is
// answered 503. A job that throws ends its own work only.
#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class BcHttpWorkers
{
public:
    // A connection's work: parsing, routing, a TLS handshake, a handler's page, a
    // package's inflating; none needs more. Big buffers are on the heap.
    static constexpr int stackBytes = 512 * 1024;
    // A thread asked for nothing this long ends, giving its stack back.
    static constexpr int idleMs = 30000;

    explicit BcHttpWorkers(int maxThreads);
    // Waits for the jobs under way (the server stopped them first) and ends every thread.
    ~BcHttpWorkers();
    BcHttpWorkers(const BcHttpWorkers &) = delete;
    BcHttpWorkers &operator=(const BcHttpWorkers &) = delete;

    // Runs job on a thread of the pool: an idle one, a new one while fewer than the most
    // run, or the first one to finish its job when all run (the caller keeps no more jobs
    // under way than the most). False, with job not run, when no thread could be made for
    // it.
    bool start(std::function<void()> job);

    int maxThreads() const { return m_maxThreads; }
    // The threads made and not ended.
    int threadCount();

private:
    class Worker;
    // Takes a job for worker; false when it should end (stopping, or idle too long).
    bool take(Worker *worker, std::function<void()> *job);
    // Waits for and deletes threads that ended (the mutex held).
    void reapEnded();

    const int m_maxThreads;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::unique_ptr<Worker>> m_threads;
    int m_idle = 0;
    bool m_stopping = false;
};
