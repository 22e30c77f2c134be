/*
 * Puts one mutex around every progress operation, so that the worker's thread and the GUI thread
 * can share the object. Each override takes the lock and then calls the BcProgress version by its
 * qualified name. The mutex is not recursive: code that runs under the lock must not call another
 * override on the same object, or the thread would wait for itself.
 */
#include "skineditor/preview/skinpreviewprogress.h"

#include <QMutexLocker>

int SkinPreviewProgress::maximum() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::maximum();
}

void SkinPreviewProgress::setMaximum(int maximum)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setMaximum(maximum);
}

QString SkinPreviewProgress::label() const
{
    // The string to return is made before the locker is destroyed, so the caller gets a complete
    // label even if the other thread sets a new one right after.
    const QMutexLocker lock(&m_mutex);
    return BcProgress::label();
}

void SkinPreviewProgress::setLabel(const QString &label)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setLabel(label);
}

QString SkinPreviewProgress::secondaryLabel() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::secondaryLabel();
}

void SkinPreviewProgress::setSecondaryLabel(const QString &label)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setSecondaryLabel(label);
}

bool SkinPreviewProgress::isCanceled() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::isCanceled();
}

// SkinPreview::slotTimer calls this on every tick to pass on the dialog's Cancel state, both to
// set it and to clear it.
void SkinPreviewProgress::setCanceled(bool canceled)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setCanceled(canceled);
}

void SkinPreviewProgress::setProcessEvents(bool processEvents)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setProcessEvents(processEvents);
}

bool SkinPreviewProgress::processEvents() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::processEvents();
}

int SkinPreviewProgress::value() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::value();
}

void SkinPreviewProgress::setValue(int value)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setValue(value);
}

int SkinPreviewProgress::step() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::step();
}

void SkinPreviewProgress::setStep(int step)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setStep(step);
}

int SkinPreviewProgress::steps() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::steps();
}

void SkinPreviewProgress::setSteps(int steps)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::setSteps(steps);
}

void SkinPreviewProgress::increment()
{
    const QMutexLocker lock(&m_mutex);
    // Reading and writing under one lock keeps a step from being lost: two threads that both read
    // 4 would otherwise both write 5. The base versions are called because value() and setValue()
    // would lock again.
    BcProgress::setValue(BcProgress::value() + 1);
}

void SkinPreviewProgress::start()
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::start();
}

void SkinPreviewProgress::stop()
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::stop();
}

bool SkinPreviewProgress::isRunning() const
{
    // The answer holds only for the moment of the call; the worker may start or stop right after,
    // which the next tick then notices.
    const QMutexLocker lock(&m_mutex);
    return BcProgress::isRunning();
}

void SkinPreviewProgress::logMessage(const QString &message)
{
    const QMutexLocker lock(&m_mutex);
    BcProgress::logMessage(message);
}

QString SkinPreviewProgress::messages() const
{
    const QMutexLocker lock(&m_mutex);
    return BcProgress::messages();
}
