// A request handler of the preview server: the application's help redirect and the cloud
// log-in callback answer their own paths through it. Handlers run on connection threads,
// several at once, so they must be safe to call from any thread. A GET that no handler
// may answer is served on the server's serving loops without a thread.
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
    // Whether a GET or HEAD of path may be this handler's. A handler that cannot tell
    // keeps the default: every request of this machine then asks it on a thread.
    virtual bool mayAnswer(const QString &path) const;
};

// Connections may still run a handler while its registrant lets go of it.
using BcHttpServerHandlerSPtr = std::shared_ptr<BcHttpServerHandler>;
