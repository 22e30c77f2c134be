// Online help goes through the preview server: the program opens a loopback address
// "/doc_redir/<page>" in the browser and this handler answers it with a redirect to the
// matching page of the online documentation for this product and version.
#pragma once

#include "webserver/bchttpserverhandler.h"

#include <QUrl>

class BcAppHelpRedirect : public BcHttpServerHandler
{
    Q_OBJECT

public:
    using BcHttpServerHandler::BcHttpServerHandler;

    bool handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *parameters) override;
    bool mayAnswer(const QString &path) const override;

    // The documentation page for a "/doc_redir/..." path: every segment percent-encoded,
    // dot segments left out, always over HTTPS. Invalid for other paths and for paths holding a line break.
    static QUrl target(const QString &path, const QString &versionText);
    // The whole answer for a target.
    static QByteArray response(const QUrl &target);
    // The loopback address that leads to a help page.
    static QUrl helpAddress(quint16 port, const QString &page, const QString &anchor);
    // The documentation page itself, the one the loopback address redirects to.
    static QUrl documentationPage(const QString &page, const QString &anchor);
    // Lets info icons and documentation links open their pages in the desktop browser.
    static void installHelpHandler();
};
