/*
 * Carries an operation's progress, result and end to its listeners. The setters compare with the
 * value kept in BcProgress and store the new one before they emit, so a receiver that reads it
 * back sees the new value. Both finish and the destructor end the operation through endOnce, and
 * isFinished keeps the second from repeating the first.
 */
#include "common/bcasyncprogress.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"

#include <QDebug>

BcAsyncProgress::~BcAsyncProgress()
{
    // At this point the parts of a derived class are already destroyed, so receivers can rely only
    // on the members declared in this class and its bases.
    if (!isFinished) {
        endOnce(false);
        qCDebug(lcCommon, "NO FINISHED SUBMITTED!!!!");
    }
}

void BcAsyncProgress::setLabel(const QString &label)
{
    if (label == BcProgress::label())
        return;
    BcProgress::setLabel(label);
    emit labelChanged(label);
}

void BcAsyncProgress::setValue(int value)
{
    if (value == BcProgress::value())
        return;
    BcProgress::setValue(value);
    emit progress(value, maximum());
}

void BcAsyncProgress::finish(bool success)
{
    if (isFinished)
        return;
    endOnce(success);
}

void BcAsyncProgress::endOnce(bool success)
{
    // Stored before both signals, so receivers of either can read it from the object.
    this->success = success;
    emit beforeFinished(success);
    isFinished = true;
    emit finished(success);
}

QJsonDocument BcAsyncProgress::dataJson() const
{
    return QJsonDocument::fromJson(data);
}

QJsonDocument BcAsyncProgress::resultJson() const
{
    // A result holding a map or a list has no byte form and gives a null document; text or bytes
    // are parsed.
    return QJsonDocument::fromJson(result.toByteArray());
}

void BcAsyncProgress::disconnectAll()
{
}

void BcAsyncProgress::disconnectAllDev()
{
    // No shared owner left means the object is being released: leave it alone.
    if (sharedFromThis().isNull() || disconnected)
        return;
    disconnected = true;
    QObject::disconnect(this, nullptr, nullptr, nullptr);
}
