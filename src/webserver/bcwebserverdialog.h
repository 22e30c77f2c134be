// The "Integrated Web Server" window: owner and face of the preview servers. One exists per
// application, created on first need; it keeps the URL prefixes of the folders and packages
// the application shows in a browser, and pushes reloads to the pages that are open.
#pragma once

#include "common/bcdialog.h"
#include "webserver/bchttpserver.h"
#include "webserver/bchttpserverhandler.h"

#include <QJsonDocument>
#include <QPointer>

class BcObjectProject;
class QLabel;
class QSpinBox;
class BcServerLogView;

class BcWebServerDialog : public BcDialog
{
    Q_OBJECT

public:
    explicit BcWebServerDialog(QWidget *parent = nullptr);
    ~BcWebServerDialog() override;

    // The window of this process while it exists; the application creates it.
    static BcWebServerDialog *existing();

    BcHttpServer *plainServer() const { return m_server; }
    BcHttpServer *sslServer() const { return m_sslServer; }

    quint16 serverPort() const;
    // Registers a folder on both servers, when the servers' rule lets it be shown
    // (BcHttpServer::mayServe): the folder of a project the user opened or one below it, or
    // an export's output. projectFile, when given, is the file of the project the folder
    // belongs to, which the rule then goes by. Its prefix, or "" for a relative or missing
    // folder and for one that may not be served (logged "Not served: ").
    QString addBasePath(const QString &folder, const QString &projectFile = QString());
    // Registers a project's base folder, for the project's images, by the same rule: the
    // project's own folder or one below it. Its prefix or "".
    QString addProjectFolder(const BcObjectProject &project);
    // Registers a .bcpkg or .zip package the user opened on the plain server: the package
    // itself is served, not its folder. Its prefix or "".
    QString addPackagePath(const QString &file);
    // A project was closed, or another opened in its window: what only its file let
    // through is no longer served (BcHttpServer::closeOpenedFile), on both servers.
    void closeProject(const QString &projectFile);
    // The first eight characters, in URL-safe Base64, of the path's MD5 keyed with this
    // installation's secret: the same path always gets the same prefix here, and no one
    // can make it from the path alone.
    static QString prefixForPath(const QString &path);
    QString previewUrl(const QString &path) const;

    // A handler of another part of the program (help, cloud log-in), kept over restarts.
    void addServerHandler(const BcHttpServerHandlerSPtr &handler);

    // What other machines must present while the server listens beyond this one: the
    // addresses shown carry it.
    static QString accessToken();

    // Tells the open pages of a folder served by the window, if any, to reload; the
    // number of pages told.
    static int reloadPagesOf(const QString &folder);
    // Whether a page of that folder, served by the window, is open with live reload.
    static bool hasLivePagesOf(const QString &folder);

    QLabel *addressLabel() const { return m_addressLabel; }
    BcServerLogView *logView() const { return m_logView; }
    QSpinBox *speedLimitBox() const { return m_speedLimit; }

public slots:
    void addLogMsg(const QString &msg);
    // A batch of request lines, appended at once.
    void addLogLines(const BcHttpRequestLog::Lines &lines);
    void updateStatus();
    void restartWebserver();
    void changeSpeedLimit(int value);
    void generateKeys();
    int wsSendJsonMessage(const QString &prefix, const QJsonDocument &json);
    bool wsIsPrefixOpen(const QString &prefix) const;
    int wsSendAction(const QString &prefix, const QString &action, const QString &url);
    int wsSendAction(const QString &prefix, const QString &action);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    BcHttpServer *startServer(bool ssl);
    // Tells both servers of a file the user opened, which their rule goes by.
    void addOpenedFile(const QString &file);
    // Tells the live-reload pages open on from to go to the same page on to.
    void tellPagesMoved(BcHttpServer &from, const BcHttpServer &to);
    int sendText(const QString &prefix, const QString &text);
    QString firstPrefixOf(const QString &path) const;
    // The prefixes serving the folder or a folder above it that have a live-reload page open.
    QStringList livePrefixesOf(const QString &folder) const;

    QPointer<BcHttpServer> m_server;
    QPointer<BcHttpServer> m_sslServer;
    BcServerLogView *m_logView = nullptr;
    // The first show keeps what was logged while the window was hidden.
    bool m_shownOnce = false;
    QSpinBox *m_speedLimit = nullptr;
    QLabel *m_addressLabel = nullptr;
    QList<BcHttpServerHandlerSPtr> m_handlers;
};
