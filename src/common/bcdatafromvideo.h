// Asks a video service for the title or the description of one of its videos.
// Nothing is asked without a configured service address (and, for YouTube, an API
// key in the settings), nor for an id that does not have the service's form. The
// values come back as the service sent them: plain text, never to be shown as markup.
#pragma once

#include "config/bcoutsidekind.h"

#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

class BcDataFromVideo : public QObject
{
    Q_OBJECT

public:
    enum VideoDataItem { Title = 0, Description = 1 };
    Q_ENUM(VideoDataItem)

    BcDataFromVideo();

    void requestYoutubeData(const QString &id, VideoDataItem item);
    void requestVimeoData(const QString &id, VideoDataItem item);

    // Answers are small; a longer one is not read.
    static constexpr qint64 replyLimit = BcOutsideKind::sizeLimit(BcOutsideKind::VideoServiceReply);

signals:
    void returnDataItem(const QString &id, BcDataFromVideo::VideoDataItem dataItem, const QString &value);

private slots:
    void requestFinished(QNetworkReply *reply);

private:
    enum Service { Youtube = 0, Vimeo = 1 };
    struct Pending {
        VideoDataItem dataItem;
        Service service;
        QPointer<QNetworkReply> reply;
    };
    void start(const QString &id, VideoDataItem item, Service service, const QUrl &url);

    QNetworkAccessManager manager;
    QMap<QString, Pending> pending;
};
