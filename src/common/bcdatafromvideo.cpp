/*
 * Sends a request to one of two video services and emits the title or description found in the
 * answer. Both request methods build an address and hand it to start, which notes the request in
 * pending; requestFinished finds the entry by its reply and reads the body in that service's
 * format. Refused requests, network errors and answers without the wanted text emit nothing, so a
 * caller must not wait for a signal.
 */
#include "common/bcdatafromvideo.h"

#include "common/bcappsettings.h"
#include "common/boundary/bcoutsidereply.h"
#include "common/bcvideourl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

BcDataFromVideo::BcDataFromVideo()
{
    connect(&manager, &QNetworkAccessManager::finished, this, &BcDataFromVideo::requestFinished);
}

void BcDataFromVideo::requestYoutubeData(const QString &id, VideoDataItem item)
{
    const QString key = BcAppSettings::youtubeKey.value();
    QUrl url = videoServiceAddress(BcAppSettings::youtubeApi);
    if (key.isEmpty() || !url.isValid() || !isYoutubeVideoId(id))
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    query.addQueryItem(QStringLiteral("key"), key);
    query.addQueryItem(QStringLiteral("part"), QStringLiteral("snippet,contentDetails"));
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("video"));
    url.setQuery(query);
    start(id, item, Youtube, url);
}

void BcDataFromVideo::requestVimeoData(const QString &id, VideoDataItem item)
{
    QUrl url = videoServiceAddress(BcAppSettings::vimeoApi);
    if (!url.isValid() || !isVimeoVideoId(id))
        return;
    // The slash is added only where it is missing: paths "/v" and "/v/" both give "/v/123.json"
    // for the id 123.
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + id + QStringLiteral(".json"));
    start(id, item, Vimeo, url);
}

void BcDataFromVideo::start(const QString &id, VideoDataItem item, Service service, const QUrl &url)
{
    // A newer request for the same video replaces the older one.
    const auto previous = pending.constFind(id);
    // The id alone is the key, so asking for a description also cancels a title request for the
    // same video. abort() can run requestFinished before it returns, which erases the old entry;
    // previous must not be used afterwards, and the insert has to come later.
    if (previous != pending.constEnd() && previous->reply)
        previous->reply->abort();
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    BcOutsideReply::limit(reply, BcOutsideReply::VideoServiceReply, BcOutsideReply::KeepStart);
    pending.insert(id, Pending{item, service, reply});
}

void BcDataFromVideo::requestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    bool complete = false;
    const QByteArray body = BcOutsideReply::body(reply, &complete);
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->reply != reply)
            continue;
        // Key and entry are copied because erase invalidates the iterator. Erasing before the
        // checks means that a failed request leaves no entry behind.
        const QString id = it.key();
        const Pending request = *it;
        pending.erase(it);
        if (reply->error() != QNetworkReply::NoError || !complete)
            return;
        QJsonObject object;
        if (request.service == Youtube) {
            object = QJsonDocument::fromJson(body).object();
            if (!object.isEmpty()) {
                // With an empty list, at(0) gives an undefined value and toObject an empty object,
                // so the lookup below finds nothing.
                object = object.value(QLatin1String("items")).toArray().at(0).toObject();
                if (!object.isEmpty())
                    object = object.value(QLatin1String("snippet")).toObject();
            }
        } else {
            // Keeps what lies between the outermost braces: [{"title":"A"}] has them at 1 and 13,
            // and the 13 characters from there parse as an object. A list of two objects would not
            // parse and gives nothing.
            const int first = body.indexOf('{');
            const int last = body.lastIndexOf('}');
            if (first >= 0 && last > first)
                object = QJsonDocument::fromJson(body.mid(first, last - first + 1)).object();
        }
        const QLatin1String key(request.dataItem == Title ? "title" : "description");
        // A key that is present but holds an empty text is still reported.
        if (object.contains(key))
            emit returnDataItem(id, request.dataItem, object.value(key).toVariant().toString());
        return;
    }
}
