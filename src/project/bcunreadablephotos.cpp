#include "project/bcunreadablephotos.h"

BcUnreadablePhotos *BcUnreadablePhotos::instance()
{
    static BcUnreadablePhotos reporter;
    return &reporter;
}

void BcUnreadablePhotos::report(const QObject *project, const QString &fileName, const QString &reason)
{
    // Emitted on a worker, the signal reaches a receiver on the GUI thread queued.
    emit found(project, fileName, reason);
}
