// One project of a cloud account with its statistics and, once fetched, its preview.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class BcloudProject;
using BcloudProjectSPtr = std::shared_ptr<BcloudProject>;

class BcloudProject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool readJson(const QJsonObject &object);
    QString statsText() const;
    QImage previewImage() const;
    // The public address followed by "preview.jpg"; empty without a public address.
    QString previewUrl() const;

    QString id;
    QString name;
    QString folder;
    QString publicUrl;
    QString privateUrl;
    QString account;
    QDateTime created;
    qint64 size = 0;
    int fileCount = 0;
    qint64 totalLaunches = 0;
    qint64 totalRequests = 0;
    qint64 totalTransferBytes = 0;
    qint64 lastMonthLaunches = 0;
    qint64 lastMonthRequests = 0;
    qint64 lastMonthTransferBytes = 0;
    QJsonArray custom;
    bool previewLoading = false;
    bool previewFailed = false;
    QByteArray previewBytes;
};

Q_DECLARE_METATYPE(BcloudProjectSPtr)
