/*
 * Takes video ids out of addresses, tests ids for the form a service uses, and admits a service
 * address from the settings. A refusal is an empty string or an invalid QUrl, so callers need no
 * other error path. Hosts are compared with lower-case names because QUrl stores them so.
 */
#include "common/bcvideourl.h"

#include "common/bcappsettings.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// True for an empty text; only ASCII digits count, unlike QChar::isDigit().
bool isDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString youtubeIdFromUrl(const QUrl &url)
{
    const QString host = url.host();
    const QString path = url.path(QUrl::FullyDecoded);
    if (host == QLatin1String("youtube.com") || host == QLatin1String("www.youtube.com")) {
        // "/shorts/" is 8 characters: "/shorts/abc" gives "abc".
        if (path.startsWith(QLatin1String("/shorts")))
            return path.mid(8);
        if (url.hasQuery())
            return QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        return QString();
    }
    if (host == QLatin1String("youtu.be") && !path.isEmpty()) {
        QString id = path.mid(1);
        // "/abc?t=5" gives "abc&t=5".
        if (url.hasQuery())
            id += QLatin1Char('&') + url.query();
        return id;
    }
    return QString();
}

QString vimeoIdFromUrl(const QUrl &url)
{
    const QString host = url.host();
    QString path = url.path(QUrl::FullyDecoded);
    if ((host != QLatin1String("vimeo.com") && host != QLatin1String("www.vimeo.com")) || path.isEmpty())
        return QString();
    bool found = false;
    int slash;
    // "/channels/x/123/y" loses its segments up to the first number and becomes "123/y"; a number
    // at the very end has no slash after it and is tested below.
    while ((slash = path.indexOf(QLatin1Char('/'))) >= 0) {
        const QString segment = path.left(slash);
        if (!segment.isEmpty() && isDigits(segment)) {
            found = true;
            break;
        }
        path = path.mid(slash + 1);
    }
    if (!found && !isDigits(path))
        return QString();
    if (url.hasFragment())
        path += QLatin1Char('#') + url.fragment();
    return path;
}

bool isYoutubeVideoId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return form.match(id).hasMatch();
}

bool isVimeoVideoId(const QString &id)
{
    return !id.isEmpty() && isDigits(id);
}

QUrl videoServiceAddress(const BcAppSetting<QString> &setting)
{
    const QUrl url(setting.value(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    if (url.scheme() == QLatin1String("https"))
        return url;
    // A host name makes a null QHostAddress, which is no loopback, so "localhost" is compared by
    // name.
    const QHostAddress address(url.host());
    const bool loopback = url.host() == QLatin1String("localhost") || address.isLoopback();
    return url.scheme() == QLatin1String("http") && loopback ? url : QUrl();
}
