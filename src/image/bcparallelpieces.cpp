/*
 * Shares numbered pieces of work between the calling thread and helpers on the global pool, all
 * drawing from one atomic counter, while the caller alone reports progress and picks up a cancel.
 * A cancel or an exception lets the remaining numbers run out without work. The band tracker turns
 * rows finished in any order into an ordered series of 512-row bands, under its own mutex.
 */
#include "image/bcparallelpieces.h"

#include "common/bcprogress.h"
#include "common/bcworkerfault.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>

BcParallelPieces::BcParallelPieces(BcProgressSPtr progress)
    : m_progress(std::move(progress))
{
}

void BcParallelPieces::poll()
{
    if (!m_progress)
        return;
    // The count is 64-bit but the progress takes an int, so it is capped.
    m_progress->setValue(int(std::min<qint64>(m_done.load(), INT_MAX)));
    if (m_progress->processEvents())
        QCoreApplication::processEvents();
    if (m_progress->isCanceled())
        cancel();
}

bool BcParallelPieces::run(int count, const std::function<qint64(int)> &work)
{
    if (count <= 0)
        return !isCancelled();
    std::atomic<int> next{0};
    // A piece that throws (an allocation that failed) stops the others; the exception is
    // thrown again here once every helper has ended.
    BcWorkerFault fault;
    auto takePieces = [&]() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            if (isCancelled() || fault.failed())
                continue;
            m_done.fetch_add(work(i));
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    // One less because the caller works too: 3 pieces on a pool of 8 threads make 2 helpers.
    const int helpers = std::max(0, std::min(count, pool->maxThreadCount()) - 1);
    std::mutex helpersMutex;
    std::condition_variable helpersChanged;
    int running = 0;
    for (int h = 0; h < helpers; ++h) {
        // tryStart runs the helper at once or not at all: nothing waits for a thread
        // that a busy pool would never give.
        {
            // Counted before the start, since a quick helper may end, and lower the count, before
            // tryStart returns.
            std::lock_guard<std::mutex> lock(helpersMutex);
            ++running;
        }
        if (!pool->tryStart([&]() {
                fault.run(takePieces);
                std::lock_guard<std::mutex> lock(helpersMutex);
                // Notified under the lock: otherwise the caller could see 0, return and destroy
                // the condition variable while it is still being used.
                --running;
                helpersChanged.notify_all();
            })) {
            std::lock_guard<std::mutex> lock(helpersMutex);
            --running;
            break;
        }
    }
    // Caught here as well, because the helpers refer to locals of this call and it must not unwind
    // before they end.
    fault.run([&]() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            if (!isCancelled() && !fault.failed())
                m_done.fetch_add(work(i));
            poll();
        }
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(helpersMutex);
            if (helpersChanged.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; }))
                break;
        }
        // Outside the lock, so that ending helpers are not held up by event processing.
        poll();
    }
    poll();
    fault.rethrow();
    return !isCancelled();
}

BcBandTracker::BcBandTracker(BcImageReaderWriter *readerWriter, int height)
    : m_readerWriter(readerWriter)
    , m_height(std::max(height, 0))
    , m_finished(size_t(m_height), false)
{
}

void BcBandTracker::rowsFinished(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, m_height - 1);
    QMutexLocker lock(&m_mutex);
    for (int r = first; r <= last; ++r)
        m_finished[size_t(r)] = true;
    while (m_nextRow < m_height && m_finished[size_t(m_nextRow)]) {
        // A band ends at its 512th row or at the image's last: with 1000 rows, row 511 completes
        // band 0 and row 999 band 512. The mutex stays held during the hand-over, which keeps
        // bands in order across threads.
        if ((m_nextRow & 511) == 511 || m_nextRow == m_height - 1) {
            const int band = m_nextRow & ~511;
            m_readerWriter->image()->setTileRowState(band, 5);
            m_readerWriter->notifyTileRow(band);
        }
        ++m_nextRow;
    }
}
