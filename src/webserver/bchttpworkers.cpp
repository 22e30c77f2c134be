#include "webserver/bchttpworkers.h"

#include "webserver/bcwebserverlog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

#include <malloc.h>
#include <unistd.h>

namespace bchttpworkers {

// The C library gives every thread that allocates an arena of its own, up to eight per
// processor, and each arena reserves 64 MiB of address space whatever it holds: some
// hundred threads reserve gigabytes, and under an address-space limit the next thread's
// first allocation fails inside the thread library's start, where nothing can answer it.
// Two arenas a processor keep allocating threads apart as well. The bound is read once,
// when the arenas first run short, so it is set before any thread of the program starts.
[[maybe_unused]] const bool arenasBounded = [] {
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    return ::mallopt(M_ARENA_MAX, int(std::clamp<long>(2 * processors, 4, 16))) == 1;
}();

} // namespace bchttpworkers

class BcHttpWorkers::Worker : public QThread
{
public:
    explicit Worker(BcHttpWorkers *pool)
        : m_pool(pool)
    {
        setStackSize(uint(BcHttpWorkers::stackBytes));
    }
    ~Worker() override { wait(); }

    // Set, under the pool's mutex, once the thread takes no more jobs.
    bool ended = false;

protected:
    void run() override
    {
        std::function<void()> job;
        while (m_pool->take(this, &job)) {
            try {
                job();
                // What the job left to this thread's events (objects to delete later, calls
                // queued to them) is handled now, as a thread's end would.
                QCoreApplication::sendPostedEvents(nullptr, 0);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } catch (...) {
                qCWarning(lcWebServer) << "a connection's work ended with an exception";
            }
            job = nullptr;
        }
    }

private:
    BcHttpWorkers *m_pool;
};

BcHttpWorkers::BcHttpWorkers(int maxThreads)
    : m_maxThreads(std::max(1, maxThreads))
{
    // Never grown while a thread starts: a thread is not lost to a failed allocation.
    m_threads.reserve(size_t(m_maxThreads));
}

BcHttpWorkers::~BcHttpWorkers()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    for (const auto &thread : m_threads)
        thread->wait();
}

bool BcHttpWorkers::take(Worker *worker, std::function<void()> *job)
{
    QMutexLocker lock(&m_mutex);
    ++m_idle;
    QDeadlineTimer deadline(idleMs);
    while (m_jobs.empty() && !m_stopping) {
        if (!m_wake.wait(&m_mutex, deadline))
            break;
    }
    --m_idle;
    if (m_jobs.empty()) {
        worker->ended = true;
        return false;
    }
    *job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

void BcHttpWorkers::reapEnded()
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if ((*it)->ended) {
            // It takes the mutex no more: it is on its way out.
            (*it)->wait();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

bool BcHttpWorkers::start(std::function<void()> job)
{
    QMutexLocker lock(&m_mutex);
    reapEnded();
    m_jobs.push_back(std::move(job));
    if (qsizetype(m_jobs.size()) <= m_idle) {
        m_wake.wakeOne();
        return true;
    }
    // Every thread is busy, and the caller keeps no more jobs than threads: the first to
    // finish takes it.
    if (int(m_threads.size()) >= m_maxThreads)
        return true;
    try {
        auto worker = std::make_unique<Worker>(this);
        worker->start();
        // A thread that could not be made (no room for its stack) is neither running nor
        // finished.
        if (worker->isRunning() || worker->isFinished()) {
            m_threads.push_back(std::move(worker));
            return true;
        }
    } catch (const std::exception &) {
    }
    m_jobs.pop_back();
    return false;
}

int BcHttpWorkers::threadCount()
{
    QMutexLocker lock(&m_mutex);
    reapEnded();
    return int(m_threads.size());
}
