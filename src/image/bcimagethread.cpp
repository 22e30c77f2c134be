#include "image/bcimagethread.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogress.h"
#include "image/bcresamplingfilter.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QSharedPointer>

QThreadPool *imageThreadPool()
{
    // Lives for the whole process, like the jobs that may outlast a cancelled driver.
    static QThreadPool *pool = new QThreadPool;
    return pool;
}

namespace BcImageJobs {
// The image pool is made before anything asks for it, as the program expects.
const QThreadPool *const poolAtStart = imageThreadPool();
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
    work();
    // Keep the semaphore alive on our own: once it is released the driver may delete us.
    const QSharedPointer<QSemaphore> done(m_doneRef);
    int expected = 0;
    if (m_lifetime.compare_exchange_strong(expected, 1)) {
        if (done)
            done->release();
        return;
    }
    // The driver gave up waiting for us; nobody else deletes this job.
    delete this;
}

void BcImageThread::trimCaches()
{
    if (source)
        source->trimCache();
    if (target)
        target->trimCache();
}

void startImageJobs(QList<BcImageThread *> &jobs)
{
    QSharedPointer<QSemaphore> done(new QSemaphore(0));
    for (BcImageThread *job : std::as_const(jobs)) {
        job->m_doneRef = done;
        job->m_lifetime.store(0);
    }
    for (BcImageThread *job : std::as_const(jobs))
        imageThreadPool()->start(job, 2);
}

int waitForJobs(QList<BcImageThread *> &jobs, BcProgressSPtr progress)
{
    if (jobs.isEmpty())
        return 0;
    const QSharedPointer<QSemaphore> done = jobs.first()->m_doneRef;
    const int total = jobs.size();
    int finished = 0;
    bool canceled = false;
    for (;;) {
        int value = 0;
        for (BcImageThread *job : std::as_const(jobs)) {
            value += job->rowsDone.load(std::memory_order_relaxed);
            job->trimCaches();
        }
        if (progress) {
            progress->setValue(value);
            canceled = progress->isCanceled();
        }
        keepSystemAwake();
        if (done->tryAcquire(1, 10)) {
            ++finished;
            while (done->tryAcquire(1))
                ++finished;
        }
        if (finished >= total)
            break;
        if (canceled)
            break;
    }
    if (canceled) {
        for (BcImageThread *job : std::as_const(jobs))
            job->canceled.store(true);
        QDeadlineTimer deadline(30000);
        while (finished < total && done->tryAcquire(1, int(std::max<qint64>(0, deadline.remainingTime()))))
            ++finished;
    }
    for (BcImageThread *job : std::as_const(jobs)) {
        const bool keepsImagesAlive = (!job->source || job->sourceRef) && (!job->target || job->targetRef);
        int expected = 0;
        if (keepsImagesAlive && job->m_lifetime.compare_exchange_strong(expected, 2))
            continue; // still running: it deletes itself when it ends
        if (expected == 0) {
            // Still running and its images would not outlive it: wait for its end.
            while (job->m_lifetime.load() != 1)
                done->tryAcquire(1, 100);
        }
        delete job;
    }
    jobs.clear();
    return canceled ? -1 : 0;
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

void BcImageThread::assignRows(int jobIndex, int jobCount, const BcImageSPtr &sourceImage, BcImage *targetImage)
{
    index = jobIndex;
    count = jobCount;
    lastRow = targetImage->height() - 1;
    source = sourceImage.data();
    sourceRef = sourceImage;
    target = targetImage;
    targetRef = targetImage->sharedFromThis();
}
