/*
 * The defaults decline every request, leaving it to others, while claiming that any path may be
 * theirs.
 */
#include "webserver/bchttpserverhandler.h"

bool BcHttpServerHandler::handlePostRequest(QTcpSocket *, const QString &, QMap<QString, QString> *)
{
    return false;
}

bool BcHttpServerHandler::handleRequest(QTcpSocket *, const QString &, QMap<QString, QString> *)
{
    return false;
}

bool BcHttpServerHandler::mayAnswer(const QString &) const
{
    return true;
}
