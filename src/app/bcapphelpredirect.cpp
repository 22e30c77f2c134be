/*
 * Turns a path under the help prefix into an address of the online documentation and answers the
 * request for it with a redirect. The loopback route starts at the address from helpAddress and
 * reaches handleRequest, which hands the result of target to response. Info icons take a shorter
 * way: documentationPage feeds the same kind of path straight into target, so both routes end at
 * the same page.
 */
#include "app/bcapphelpredirect.h"

#include "app/bcapplication.h"
#include "app/bcupdatecheck.h"
#include "common/bcinfoicon.h"
#include "common/bcuisettings.h"

#include <QDesktopServices>
#include <QTcpSocket>

namespace bcapphelpredirect {

const QLatin1String pathPrefix("/doc_redir/");

} // namespace bcapphelpredirect

QUrl BcAppHelpRedirect::target(const QString &path, const QString &versionText)
{
    const QLatin1String prefix = bcapphelpredirect::pathPrefix;
    if (!path.startsWith(prefix) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return QUrl();
    const QString version =
        versionText.contains(QLatin1String("beta")) ? QStringLiteral("beta") : QLatin1String(BcUpdateCheck::majorVersion);
    QString pagePath = QStringLiteral("/doc/%1/%2/").arg(QString::fromLatin1(BcBuild::productName).toLower(), version);
    // "/doc_redir/export/a b" splits into "", "doc_redir", "export" and "a b", so index 2 is the
    // first segment of the page, and the path built here ends in "export/a%20b/".
    const QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 2; i < parts.size(); ++i) {
        // Dot segments would lead the browser out of this version's documentation.
        const QString &part = parts.at(i);
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String(".."))
            pagePath += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    }
    QUrl address = BcUiSettings::documentationUrl(QString());
    // The base is a setting: whatever it says, the browser leaves over HTTPS.
    address.setScheme(QStringLiteral("https"));
    // The page path begins with a slash, so the base gives up its trailing ones: "/help/" becomes
    // "/help". Both halves are percent-encoded by now, hence StrictMode below: the default mode
    // would encode each percent sign a second time.
    QString basePath = address.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    address.setPath(basePath + pagePath, QUrl::StrictMode);
    return address;
}

QByteArray BcAppHelpRedirect::response(const QUrl &target)
{
    const QByteArray location = target.toEncoded();
    QByteArray shown = QString::fromUtf8(location).toHtmlEscaped().toUtf8();
    // toHtmlEscaped leaves single quotes as they are, and the href below is delimited by them.
    shown.replace('\'', "&#39;");
    return QByteArrayLiteral("HTTP/1.1 307 Temporary Redirect\r\n") + "Location: " + location + "\r\n"
        + "Connection: close\r\n" + "Content-Type: text/html; charset=\"utf-8\"\r\n" + "\r\n"
        + "<html><body><pre>\n" + "307 Temporary Redirect\n" + "<a href='" + shown + "'>" + shown + "</a>\n"
        + "</pre></body></html>\n";
}

bool BcAppHelpRedirect::handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *)
{
    const QUrl address = target(path, QLatin1String(BcBuild::version));
    if (!address.isValid() || !socket || !socket->isOpen())
        return false;
    socket->write(response(address));
    socket->flush();
    return true;
}

bool BcAppHelpRedirect::mayAnswer(const QString &path) const
{
    return path.startsWith(bcapphelpredirect::pathPrefix);
}

QUrl BcAppHelpRedirect::helpAddress(quint16 port, const QString &page, const QString &anchor)
{
    // The anchor travels as a further path segment, because a browser does not send a URL's
    // fragment to the server: page "export" with anchor "gif" gives "/doc_redir/export/gif".
    QString path = QStringLiteral("/doc_redir/") + page;
    if (!anchor.isEmpty())
        path += QLatin1Char('/') + anchor;
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(QStringLiteral("localhost"));
    address.setPort(port);
    address.setPath(path);
    return address;
}

QUrl BcAppHelpRedirect::documentationPage(const QString &page, const QString &anchor)
{
    // Port 0 does not matter here, since only the path is taken from the address.
    return target(helpAddress(0, page, anchor).path(), QLatin1String(BcBuild::version));
}

void BcAppHelpRedirect::installHelpHandler()
{
    // Straight to the documentation: an info icon needs no preview server running.
    BcInfoIcon::setHelpHandler([](const QString &page, const QString &anchor) {
        const QUrl address = documentationPage(page, anchor);
        if (address.isValid())
            QDesktopServices::openUrl(address);
    });
}
