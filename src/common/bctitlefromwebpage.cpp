#include "common/bctitlefromwebpage.h"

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
    url = address;
    limitReplyBody(manager->get(QNetworkRequest(address)), pageLimit);
}

void BcTitleFromWebpage::requestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // A page longer than the limit is looked at as far as it was read.
    const QString page = QString::fromUtf8(replyBody(reply, nullptr));
    const int start = page.indexOf(QLatin1String("<title>"));
    const int end = page.indexOf(QLatin1String("</title>"));
    if (start < 0 || end < 0)
        return;
    const int from = start + 7;
    emit returnTitle(end > from ? page.mid(from, end - from) : QString(), url);
}
