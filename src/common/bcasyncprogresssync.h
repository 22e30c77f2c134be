#pragma once

#include "common/bcasyncprogress.h"

#include <QList>
#include <QMutex>
#include <QObject>

// Waits for several asynchronous operations and signals when the last has ended,
// with success only if every one succeeded. It keeps no operation alive. It does not
// close: operations added after finished make it signal again, and a failure seen once
// keeps the overall result false.
class BcAsyncProgressSync : public QObject
{
    Q_OBJECT

public:
    BcAsyncProgressSync() = default;

    // A null pointer is ignored.
    void addProgress(const BcAsyncProgressSPtr &progress);

    bool isDone() const;
    bool isSuccess() const;

signals:
    // Emitted with no lock held, so a receiver may add further operations from it.
    void finished(bool success);

public slots:
    void subFinished(bool success);

private:
    void operationEnded(BcAsyncProgress *progress, bool success);

    mutable QMutex m_mutex;
    QList<BcAsyncProgress *> m_watched;
    bool m_success = true;
    bool m_done = false;
};
