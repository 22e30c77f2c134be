#pragma once

#include "common/bcprogress.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

class BcAsyncProgress;
using BcAsyncProgressSPtr = QSharedPointer<BcAsyncProgress>;

// The progress of an operation that ends later, in the event loop (network requests,
// downloads, jobs started from a menu). The producer writes progress and result into it
// and calls finish once; consumers connect to its signals or wait for several with a
// BcAsyncProgressSync. Every object emits finished exactly once in its life: one that
// is destroyed unfinished reports failure, so no watcher waits for a vanished producer.
class BcAsyncProgress : public BcProgress, public QEnableSharedFromThis<BcAsyncProgress>
{
    Q_OBJECT

public:
    BcAsyncProgress() = default;
    ~BcAsyncProgress() override;

    // Signals labelChanged only for a new text.
    void setLabel(const QString &label) override;
    // Signals progress only for a new value (and only then keeps the machine awake).
    void setValue(int value) override;

    // Ends the operation; later calls do nothing. Write the result members first.
    void finish(bool success);

    // The result bytes or value as JSON; null when they are not JSON.
    QJsonDocument dataJson() const;
    QJsonDocument resultJson() const;

    // Read and written directly by producers and consumers.
    bool disconnected = false;
    bool isFinished = false;
    bool success = false;
    // Set by consumers that handle HTTP client errors (400 to 499) themselves.
    bool quietClientErrors = false;
    QByteArray data;
    QString errorText;
    QVariant result;
    int replyStatus = 0;

signals:
    void progress(int value, int maximum);
    void labelChanged(QString v);
    // Emitted before finished, while isFinished is still false, for consumers that
    // must act before the others (take the result before views close).
    void beforeFinished(bool success);
    void finished(bool success);

public slots:
    void disconnectAll();
    // Cuts every connection from this object, once, while it is still owned.
    void disconnectAllDev();

private:
    void endOnce(bool success);
};
