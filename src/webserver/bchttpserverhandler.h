// A request handler of the preview server: the application's help redirect and the cloud
// log-in callback answer their own paths through it. Handlers run on connection threads,
// several at once, so they must be safe to call from any thread.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class QTcpSocket;

class BcHttpServerHandler : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A POST with its form fields. True when the handler wrote the whole answer to the
    // socket itself; false lets the next handler (and finally the server) answer.
    virtual bool handlePostRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *fields);
    // A GET or HEAD with its query items; the same contract.
    virtual bool handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *parameters);
};

// Connections may still run a handler while its registrant lets go of it.
using BcHttpServerHandlerSPtr = std::shared_ptr<BcHttpServerHandler>;
