/*
 * Sends the page's script console output to a logging category and decides which navigation
 * requests the page may follow. A clicked link is never followed inside the page: the desktop
 * opens it, or a warning is logged. Other requests are judged by their scheme, and only when they
 * concern the main frame.
 */
#include "skineditor/preview/bcwebpage.h"

#include "skineditor/preview/skinpreviewschemehandler.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSkinPreview, "turnscope.skinpreview")

BcWebPage::BcWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool BcWebPage::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

void BcWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int lineNumber,
                                         const QString &sourceID)
{
    qCDebug(lcSkinPreview).noquote() << QStringLiteral("%1 line %2: %3").arg(sourceID).arg(lineNumber).arg(message);
}

bool BcWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        // The preview page stays; only addresses a browser or mail program handles leave it.
        if (isOpenableLink(url))
            QDesktopServices::openUrl(url);
        else
            qCWarning(lcSkinPreview).noquote() << "Refused to open the link" << url.toString();
        // False in both cases: even when the desktop has taken the link, the page itself must stay
        // where it is.
        return false;
    }
    // The page and its frames come from the preview's own folder, or from the web.
    const QString scheme = url.scheme().toLower();
    // A frame inside the page passes with any scheme, so embedded web content can load; the page
    // as a whole has to stay on the preview's own scheme.
    if (isMainFrame && scheme != SkinPreviewSchemeHandler::scheme()) {
        qCWarning(lcSkinPreview).noquote() << "Refused to navigate the preview to" << url.toString();
        return false;
    }
    return true;
}
