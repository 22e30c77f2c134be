/*
 * Builds the HTML that the preview server makes itself: folder listings, the list of URL prefixes,
 * the start page of a package, and the live reload script that is put into served pages. The
 * functions work from their arguments and the program's resources, keep no state between calls and
 * return bytes for the caller to send. Names and paths shown in a listing are escaped for HTML,
 * and those used as links are percent-encoded first.
 */
#include "webserver/bcwebpages.h"

#include "webserver/bchttpresponse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>


namespace bcwebpages {

// Free functions have no class of their own to translate in, so texts are looked up in the context
// BcWebServerDialog; one without a translation comes back as it is.
QString tr(const char *text)
{
    return QCoreApplication::translate("BcWebServerDialog", text);
}

// A path of this server as an href: each segment percent-encoded, the slashes kept.
QString hrefFor(const QString &path)
{
    return htmlEscaped(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

// The title and divClass go in as they are; only the names are escaped. The heading and an empty
// list are written even when there are no names.
void appendList(QByteArray &page, const QString &title, const char *divClass, const QString &requestPath,
                const QStringList &names, bool withNewTab)
{
    page += (QStringLiteral("<div class=\"toplist\">") + title + QStringLiteral("</div>\n")).toUtf8();
    page += QByteArray("<div class=\"") + divClass + "\">\n<ul>\n";
    for (const QString &name : names) {
        // cleanPath folds the doubled slash: "/docs/" and "a b.html" give "/docs/a b.html", and
        // the href becomes "/docs/a%20b.html".
        const QString href = hrefFor(QDir::cleanPath(requestPath + QLatin1Char('/') + name));
        // Both values go in with one arg call, which does not search what it inserts. In a chain
        // of calls, the href "a%2Bb.html" of "a+b.html" would have its %2 replaced by the name.
        QString item = QStringLiteral("<li><a href=\"%1\">%2</a>").arg(href, htmlEscaped(name));
        if (withNewTab)
            item += QStringLiteral(" - <a href=\"%1\" target=\"_blank\">new tab</a>").arg(href);
        page += (item + QStringLiteral("</li>\n")).toUtf8();
    }
    page += "</ul>\n</div>\n";
}

// The names that match one of patterns (all when none), sorted as a listing shows them.
QStringList namesOf(const QStringList &names, const QStringList &patterns)
{
    QStringList kept;
    for (const QString &name : names) {
        if (patterns.isEmpty() || QDir::match(patterns, name))
            kept << name;
    }
    // Compares character by character, not by number, so page10.html comes before page2.html.
    std::sort(kept.begin(), kept.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return kept;
}

} // namespace bcwebpages

// Makes one of two pages with a common head: an empty requestPath gives the list of prefixes,
// another one the listing of a folder. The names come from options; folder itself is only shown,
// not read.
QByteArray listingPage(const QString &requestPath, const QString &folder, const BcListingOptions &options)
{
    using namespace bcwebpages;
    const QString shownFolder = options.hidePaths ? requestPath : folder;
    QByteArray page;
    page += "<!DOCTYPE HTML>\n<html>\n<head>\n";
    page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    page += (QStringLiteral("<title>") + htmlEscaped(shownFolder) + QStringLiteral("</title>\n")).toUtf8();
    page += "<style type=\"text/css\">\n";
    // The style goes into the page itself, so a listing needs no second request for it; without
    // the resource the page is merely unstyled.
    QFile css(QStringLiteral(":/resources/webserver.css"));
    if (css.open(QIODevice::ReadOnly))
        page += css.readAll();
    page += "</style>\n";
    if (options.showQrCode)
        page += "<script src='/qrcode.min.js'></script>";
    page += "</head>\n<body>\n";
    page += "<div class=\"head\">\n<div class=\"headblock\">\n";
    page += (QStringLiteral("<div class=\"title\">") + QStringLiteral("Bramble Crest Software - ")
             + tr("Integrated Web Server") + QStringLiteral("</div>\n"))
                .toUtf8();
    page += (QStringLiteral("<div class=\"version\">") + htmlEscaped(QCoreApplication::applicationName()) + QLatin1Char(' ')
             + tr("Version %1").arg(htmlEscaped(QCoreApplication::applicationVersion()) + QLatin1Char(' ') + tr("64bit"))
             + QStringLiteral("</div>\n"))
                .toUtf8();
    page += "</div>\n";
    if (options.showQrCode) {
        // The token is URL-safe Base64; anything else is left out rather than put into the script.
        const bool tokenIsSafe = !options.accessToken.isEmpty()
            && QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(options.accessToken).hasMatch();
        // The browser evaluates this expression, so the code holds the address the visitor used.
        // With a token, the page's own query is left out and the token is the only parameter.
        const QString address = tokenIsSafe
            ? QStringLiteral("window.location.origin + window.location.pathname + '?token=%1'").arg(options.accessToken)
            : QStringLiteral("window.location.href");
        page += (QStringLiteral("<div id=\"qrcode\"></div><script>window.addEventListener('load', () => {"
                                "  var qrc = new QRCode(document.getElementById('qrcode'),{ text: %1, width: 120, "
                                "height: 120, correctLevel : QRCode.CorrectLevel.L });});</script>")
                     .arg(address))
                    .toUtf8();
    }
    page += "</div>\n";

    if (requestPath.isEmpty()) {
        if (options.prefixes.isEmpty()) {
            page += "No prefixes found.\n";
        } else {
            page += (QStringLiteral("<div class=\"toplist\">") + tr("List of prefixes for different base paths")
                     + QStringLiteral("</div>\n"))
                        .toUtf8();
            page += "<div class=\"directories\">\n<ul>\n";
            for (auto it = options.prefixes.cbegin(); it != options.prefixes.cend(); ++it) {
                const QString prefix = htmlEscaped(it.key());
                // With hidePaths only the last part of the base path is shown: /srv/demo/site
                // becomes site.
                const QString shown = options.hidePaths ? QFileInfo(it.value()).fileName() : it.value();
                page += QStringLiteral("<li><a href=\"/%1/\">%2</a> - (%1)</li>\n").arg(prefix, htmlEscaped(shown)).toUtf8();
            }
            page += "</ul>\n</div>\n";
        }
    } else {
        page += (QStringLiteral("<div class=\"current\">") + tr("Current Directory:") + QLatin1Char(' ')
                 + htmlEscaped(shownFolder) + QStringLiteral("</div>\n"))
                    .toUtf8();
        // The list comes by value because names are removed from it. Without a shows function they
        // all stay; with one, it is asked about the bare name, without the path.
        const auto shown = [&options](QStringList names) {
            if (options.shows)
                names.removeIf([&options](const QString &name) { return !options.shows(name); });
            return names;
        };
        appendList(page, tr("Directories:"), "directories", requestPath, shown(bcwebpages::namesOf(options.folders, {})), false);
        // Files are listed by kind: one that fits neither these patterns nor those of the images,
        // such as notes.pdf, does not appear.
        appendList(page, tr("HTML Files:"), "files", requestPath,
                   shown(bcwebpages::namesOf(options.files, {QStringLiteral("*.htm"), QStringLiteral("*.html")})), true);
        appendList(page, tr("Images:"), "images", requestPath,
                   shown(bcwebpages::namesOf(options.files, {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                                             QStringLiteral("*.svg")})),
                   false);
    }
    page += "</body>\n</html>\n";
    return page;
}

// The caller's holds function is asked for three file names. The answers decide which scripts are
// loaded and how the page starts: with a player, and its skin if there is one, or with a message.
QByteArray packagePage(const std::function<bool(const QString &)> &holds)
{
    QStringList players;
    for (const char *name : {"vistaloom_player.js", "turnscope_player.js", "skin.js"}) {
        if (holds(QLatin1String(name)))
            players << QLatin1String(name);
    }
    QStringList lines;
    lines << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("\t<head>")
          << QStringLiteral("\t\t<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">")
          << QStringLiteral("\t\t<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />")
          << QStringLiteral("\t\t<title>BCPKG Preview</title>")
          << QStringLiteral("\t\t<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
                            "minimum-scale=1.0, maximum-scale=1.0\" />")
          << QStringLiteral("\t\t<meta name=\"apple-mobile-web-app-capable\" content=\"yes\" />")
          << QStringLiteral("\t\t<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"black\" />")
          << QStringLiteral("\t\t<style type=\"text/css\" title=\"Default\">")
          << QStringLiteral("\t\t\tbody, div, h1, h2, h3, span, p {")
          << QStringLiteral("\t\t\t\tfont-family: Verdana,Arial,Helvetica,sans-serif;")
          << QStringLiteral("\t\t\t\tcolor: #000000;") << QStringLiteral("\t\t\t}")
          << QStringLiteral("\t\t\thtml {") << QStringLiteral("\t\t\t\theight:100%;") << QStringLiteral("\t\t\t}")
          << QStringLiteral("\t\t\tbody {") << QStringLiteral("\t\t\t\theight:100%;") << QStringLiteral("\t\t\t\tmargin: 0px;")
          << QStringLiteral("\t\t\t\toverflow:hidden; /* disable scrollbars */") << QStringLiteral("\t\t\t\tfont-size: 10pt;")
          << QStringLiteral("\t\t\t\tbackground : #ffffff;") << QStringLiteral("\t\t\t}")
          << QStringLiteral("\t\t\t::-webkit-scrollbar { background-color: rgba(0,0,0,0.5); width: 0.75em; }")
          << QStringLiteral("\t\t\t::-webkit-scrollbar-thumb { background-color: rgba(255,255,255,0.5); }")
          << QStringLiteral("\t\t</style>") << QStringLiteral("\t</head>") << QStringLiteral("\t<body>");
    for (const QString &script : std::as_const(players))
        lines << QStringLiteral("\t\t<script type=\"text/javascript\" src=\"%1\"></script>").arg(script);
    lines << QStringLiteral("\t\t<div id=\"container\" style=\"width:100%;height:100%;\">")
          << QStringLiteral("\t\tThis content requires HTML5/CSS3.") << QStringLiteral("\t\t</div>")
          << QStringLiteral("\t\t<script type=\"text/javascript\">");
    const bool skin = players.contains(QStringLiteral("skin.js"));
    // With both players present the first is started, though both scripts are loaded; skin.js on
    // its own ends in the message.
    if (players.contains(QStringLiteral("vistaloom_player.js"))) {
        lines << QStringLiteral("\t\t\tpano=new vistaloomPlayer(\"container\");");
        if (skin)
            lines << QStringLiteral("\t\t\tskin=new vistaloomSkin(pano);");
        lines << QStringLiteral("\t\t\tpano.readConfigUrl(\"pano.xml\");");
    } else if (players.contains(QStringLiteral("turnscope_player.js"))) {
        lines << QStringLiteral("\t\t\tobj=new turnscopePlayer(\"container\");");
        if (skin)
            lines << QStringLiteral("\t\t\tskin=new turnscopeSkin(obj);");
        lines << QStringLiteral("\t\t\tobj.readConfigUrl(\"object.xml\");");
    } else {
        lines << QStringLiteral("\t\t\talert(\"No player detected!\");");
    }
    lines << QStringLiteral("\t\t</script>") << QStringLiteral("\t\t<noscript>")
          << QStringLiteral("\t\t\t<p><b>Please enable Javascript!</b></p>") << QStringLiteral("\t\t</noscript>")
          << QStringLiteral("\t</body>") << QStringLiteral("</html>");
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Gives a whole script element, or nothing when the resource cannot be opened, which makes
// injectLiveReload leave the page alone.
QByteArray liveReloadScript(const QString &prefix)
{
    QFile script(QStringLiteral(":/resources/websocket_inject.js"));
    if (!script.open(QIODevice::ReadOnly))
        return QByteArray();
    QStringList lines;
    lines << QStringLiteral("<script>");
    lines += QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
    lines << QStringLiteral("</script>");
    QString text;
    for (const QString &line : std::as_const(lines)) {
        // Only lines with the slashes in the first column are dropped; an indented comment or one
        // behind code is kept.
        if (!line.startsWith(QLatin1String("//")))
            text += line + QLatin1Char('\n');
    }
    // The prefix lands inside a JavaScript string literal of the script.
    QString literal = prefix;
    // Backslashes go first; later on, this step would double those that the other two put in. The
    // prefix a'b\c becomes a\'b\\c. Writing < as \x3c keeps a prefix from ending the script
    // element. Double quotes stay as they are, so the placeholder must stand between single
    // quotes.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"))
        .replace(QLatin1Char('<'), QLatin1String("\\x3c"));
    text.replace(QLatin1String("${BC_PREFIX}"), literal);
    return text.toUtf8();
}

// The script goes right before the first closing head tag. The search is case-sensitive, and a
// page without the tag comes back unchanged. Otherwise the result is longer than the page, so a
// length sent with it must be taken from the result.
QByteArray injectLiveReload(const QByteArray &page, const QString &prefix)
{
    const int head = page.indexOf("</head>");
    if (head < 0)
        return page;
    const QByteArray script = liveReloadScript(prefix);
    if (script.isEmpty())
        return page;
    QByteArray result = page;
    result.insert(head, script);
    return result;
}
