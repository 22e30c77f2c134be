// Answers the browser's call-backs to the program on the preview server's loopback
// address: the end of the browser log-in ("/bcoa", "/bcoa/done"), the one-time hand-off
// of the cloud token to the dashboard ("/bcloud/settoken_<code>") and the subscription
// pages ("/bcloud/buysub", "/bcloud/updatesub"). Only this machine may call them.
#pragma once

#include "webserver/bchttpserverhandler.h"

#include <QMutex>

class BcloudAuth;
class BcHttpResponse;

class BcloudAuthServerHandler : public BcHttpServerHandler
{
    Q_OBJECT

public:
    explicit BcloudAuthServerHandler(BcloudAuth *auth);

    bool handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *query) override;
    bool mayAnswer(const QString &path) const override;

    // The answer for a request of this machine; empty for paths that are not ours.
    BcHttpResponse answer(const QString &path, const QMap<QString, QString> &query);

    // Called by the owner as it goes; the server may keep this handler longer.
    void detach();

private:
    mutable QMutex m_mutex;
    BcloudAuth *m_auth = nullptr;
};
