#include "common/bcasyncprogresssync.h"

void BcAsyncProgressSync::addProgress(const BcAsyncProgressSPtr &progress)
{
    if (!progress)
        return;
    QMutexLocker locker(&m_mutex);
    m_watched.append(progress.data());
    // The pointer travels with the connection: when the signal arrives queued from
    // another thread the sender may be gone, and is then only compared, never used.
    BcAsyncProgress *watched = progress.data();
    connect(watched, &BcAsyncProgress::finished, this,
            [this, watched](bool success) { operationEnded(watched, success); });
}

bool BcAsyncProgressSync::isDone() const
{
    QMutexLocker locker(&m_mutex);
    return m_done;
}

bool BcAsyncProgressSync::isSuccess() const
{
    QMutexLocker locker(&m_mutex);
    return m_success;
}

void BcAsyncProgressSync::subFinished(bool success)
{
    operationEnded(qobject_cast<BcAsyncProgress *>(sender()), success);
}

void BcAsyncProgressSync::operationEnded(BcAsyncProgress *progress, bool success)
{
    QMutexLocker locker(&m_mutex);
    if (!success)
        m_success = false;
    if (!progress)
        return;
    m_watched.removeOne(progress);
    if (!m_watched.isEmpty())
        return;
    m_done = true;
    const bool overall = m_success;
    // The lock is released before the signal so a receiver may call addProgress.
    locker.unlock();
    emit finished(overall);
}
