#include "common/bctitlefromwebpage.h"

#include "common/boundary/bcoutsidereply.h"
#include "common/bcvideourl.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

BcTitleFromWebpage::BcTitleFromWebpage()
    : manager(new QNetworkAccessManager(this))
{
    connect(manager, &QNetworkAccessManager::finished, this, &BcTitleFromWebpage::requestFinished);
}

void BcTitleFromWebpage::requestTitle(const QUrl &address)
{
    // Only web pages: no local files, no other schemes the network layer would open.
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    url = address;
    BcOutsideReply::limit(manager->get(QNetworkRequest(address)), BcOutsideReply::WebPage, BcOutsideReply::KeepStart);
}

void BcTitleFromWebpage::requestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // A page longer than the limit is looked at as far as it was read.
    const QString page = QString::fromUtf8(BcOutsideReply::body(reply));
    const int start = page.indexOf(QLatin1String("<title>"));
    if (start < 0)
        return;
    const int from = start + 7;
    const int end = page.indexOf(QLatin1String("</title>"), from);
    if (end < 0)
        return;
    emit returnTitle(page.mid(from, end - from), url);
}
