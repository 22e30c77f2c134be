#include "project/bcunreadablephotos.h"

#include <QCoreApplication>
#include <QMetaObject>

BcUnreadablePhotos *BcUnreadablePhotos::instance()
{
    static BcUnreadablePhotos *const reporter = [] {
        auto *made = new BcUnreadablePhotos;
        // Made by a worker, it would hand its signals to that worker's thread.
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return reporter;
}

void BcUnreadablePhotos::report(const QObject *project, const QString &fileName, const QString &reason)
{
    QMetaObject::invokeMethod(
        this, [this, project, fileName, reason] { emit found(project, fileName, reason); }, Qt::QueuedConnection);
}
