#include "image/bcimagethread.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogress.h"
#include "common/bcworkerfault.h"
#include "image/bcresamplingfilter.h"

#include <QDebug>
#include <QSemaphore>

#include <malloc.h>

#include <vector>

QThreadPool *imageThreadPool()
{
    // Lives for the whole process: operations may run from any thread until the end.
    static QThreadPool *pool = new QThreadPool;
    return pool;
}

namespace BcImageJobs {
// The image pool is made before anything asks for it, as the program expects.
const QThreadPool *const poolAtStart = imageThreadPool();

// Image work allocates and frees pixel memory of tiles and levels all the time. Left to
// itself the allocator hands much of it back to the system and takes it again, paying a
// page fault at the first touch of every page, which on a busy machine costs more than
// the work on those pixels. Blocks up to 32 MB come from the heap, and up to 256 MB of
// freed memory stays there for the next image.
const bool allocatorTuned = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();
} // namespace BcImageJobs

BcImageThread::BcImageThread()
{
    setAutoDelete(false);
    const BcResamplingFilter filter = selectFilter(resamplingFilterSetting());
    kernel = filter.kernel;
    kernelRadius = filter.radius;
}

BcImageThread::~BcImageThread() = default;

void BcImageThread::run()
{
    if (m_fault)
        m_fault->run([this] { work(); });
    else
        work();
    // The last thing the job touches: once released, the caller may delete it.
    m_done->release();
}

void BcImageThread::trimCaches()
{
    if (source)
        source->trimCache();
    if (target)
        target->trimCache();
}

bool runImageJobs(BcImage *source, BcImage *target, BcProgressSPtr progress,
                  const std::function<std::unique_ptr<BcImageThread>()> &makeJob)
{
    QThreadPool *pool = imageThreadPool();
    const int count = std::max(1, pool->maxThreadCount());
    QSemaphore done(0);
    BcWorkerFault fault;
    std::vector<std::unique_ptr<BcImageThread>> jobs;
    jobs.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<BcImageThread> job = makeJob();
        job->index = k;
        job->count = count;
        job->lastRow = target->height() - 1;
        job->source = source;
        job->target = target;
        job->m_done = &done;
        job->m_fault = &fault;
        jobs.push_back(std::move(job));
    }
    for (const std::unique_ptr<BcImageThread> &job : jobs)
        pool->start(job.get(), 2);
    bool canceled = false;
    int finished = 0;
    while (finished < count) {
        if (!canceled) {
            int value = 0;
            for (const std::unique_ptr<BcImageThread> &job : jobs) {
                value += job->rowsDone.load(std::memory_order_relaxed);
                job->trimCaches();
            }
            if (progress) {
                progress->setValue(value);
                canceled = progress->isCanceled();
            }
            if (canceled || fault.failed()) {
                for (const std::unique_ptr<BcImageThread> &job : jobs) {
                    job->canceled.store(true);
                    // A job the pool has not started yet never will: it counts as ended.
                    if (pool->tryTake(job.get()))
                        done.release();
                }
            }
            keepSystemAwake();
        }
        if (done.tryAcquire(1, 10)) {
            ++finished;
            while (done.tryAcquire(1))
                ++finished;
        }
    }
    fault.rethrow();
    return !canceled;
}

bool imageJobsSucceeded(const BcImage *source, const BcImage *target, BcProgressSPtr progress)
{
    const BcImage *failed = source && source->hasFailed() ? source : (target && target->hasFailed() ? target : nullptr);
    if (!failed)
        return true;
    qCWarning(lcImage) << failed->failureMessage();
    if (progress)
        progress->logMessage(failed->failureMessage());
    return false;
}
