/*
 * Keeps one repeating timer in step with the backup interval; the caller must replace its pointer
 * with the returned one, since the old timer may be deleted.
 */
#include "common/bcautobackuptimer.h"

#include "common/bcappsettings.h"

#include <QTimer>

QTimer *followAutoBackupInterval(QTimer *timer, QObject *owner, const std::function<void()> &backup)
{
    const int minutes = BcAppSettings::autoBackupInterval.value();
    if (minutes <= 0) {
        delete timer;
        return nullptr;
    }
    if (!timer) {
        timer = new QTimer(owner);
        QObject::connect(timer, &QTimer::timeout, owner, backup);
    }
    // A setting of 5 gives 300000 ms. Calling start on a running timer would begin its countdown
    // again.
    if (!timer->isActive() || timer->interval() != minutes * 60000)
        timer->start(minutes * 60000);
    return timer;
}
