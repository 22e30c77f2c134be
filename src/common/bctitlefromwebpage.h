// Downloads a web page and reports the text of its title element, as it stands in
// the page (plain text: never to be shown as markup).
#pragma once

#include "config/bcoutsidekind.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class BcTitleFromWebpage : public QObject
{
    Q_OBJECT

public:
    BcTitleFromWebpage();

    // Asks only for http and https addresses; any other is ignored.
    void requestTitle(const QUrl &url);

    // The title stands in the page's head: only this much of a page is read.
    static constexpr qint64 pageLimit = BcOutsideKind::sizeLimit(BcOutsideKind::WebPage);

signals:
    void returnTitle(const QString &title, const QUrl &url);

private slots:
    void requestFinished(QNetworkReply *reply);

private:
    QUrl url;
    QNetworkAccessManager *manager;
};
