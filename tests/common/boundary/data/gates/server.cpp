// Folders and packages registered with the preview server, and offered to its window,
// from elsewhere: called, spelled with a space, taken by address, named in a string.
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"

#include <QMetaObject>

namespace planted {

bool prefixSetWithASpace(BcHttpServer *server, const QString &prefix, const QString &folder)
{
    return server->setPrefix (prefix, folder);
}

bool prefixSetThroughAMemberPointer(BcHttpServer &server, const QString &prefix, const QString &folder)
{
    auto registration = &BcHttpServer::setPrefix;
    return (server.*registration)(prefix, folder);
}

bool prefixSetByInvokeMethod(BcHttpServer *server, const QString &prefix, const QString &folder)
{
    bool done = false;
    QMetaObject::invokeMethod(server, "setPrefix", Q_RETURN_ARG(bool, done), Q_ARG(QString, prefix), Q_ARG(QString, folder));
    return done;
}

bool packageRegistered(BcHttpServer &server, const QString &prefix, const QString &file)
{
    return server.setPackage(prefix, file);
}

QString baseFolderOffered(BcWebServerDialog *dialog, const QString &folder)
{
    return dialog->addBasePath(folder);
}

void projectFolderOfferedByName(BcWebServerDialog *dialog)
{
    QMetaObject::invokeMethod(dialog, "addProjectFolder", Qt::QueuedConnection);
}

} // namespace planted
