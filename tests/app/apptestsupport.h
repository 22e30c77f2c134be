// Helpers of the application tests: a small HTTP server on the loopback address that answers
// fixed bodies by path, a recorder of the addresses the program hands to the desktop
// browser, and answers to the program's dialogs.
#pragma once

#include <QStringList>
#include <functional>

class QDialog;

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class LoopbackHttp : public QTcpServer
{
    Q_OBJECT

public:
    explicit LoopbackHttp(QObject *parent = nullptr);

    // Answers GET path with 200 and body; other paths get 404.
    void serve(const QString &path, const QByteArray &body) { m_bodies.insert(path, body); }
    QUrl url(const QString &path) const;
    // The raw request heads received so far.
    QList<QByteArray> requests;

private:
    void answer();

    QHash<QString, QByteArray> m_bodies;
};

// Receives every http, https and mailto address while it lives.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// What a server on this machine answers a GET of path ("Connection: close"), read to its
// end; empty when it cannot be reached. Blocks: call it off the thread the server accepts on.
QByteArray fetchFromLoopback(quint16 port, const QByteArray &path);

// Answers message boxes with their default and records their texts in *boxes; file dialogs
// choose *file (rejected when it is empty); other dialogs are accepted.
std::function<int(QDialog *)> answerDialogs(QStringList *boxes, const QString *file = nullptr);
