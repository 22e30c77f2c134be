// One account of the cloud service with its limits, shared between the REST client and
// the windows that show it; a new list reply updates the same record in place.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class BcloudAccount;
using BcloudAccountSPtr = std::shared_ptr<BcloudAccount>;

class BcloudAccount : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // An account-list entry: id, names, folder, creation and, when present, "limits".
    bool readJson(const QJsonObject &object);
    // A limits reply: storage, projects, users and tokens.
    void readLimits(const QJsonObject &object);

    QString id;
    QString accountName;
    QString accountLabel;
    QString folder;
    QDateTime created;
    qint64 storageUsage = 0;
    qint64 storageLimit = 0;
    int totalPlans = 0;
    int activePlans = 0;
    int userLimit = 0;
    int userUsage = 0;
    int projectUsage = 0;
    int projectLimit = 0;
    double tokens = 0;

signals:
    void accountLimitsUpdated(qlonglong usage, qlonglong limit);
};

Q_DECLARE_METATYPE(BcloudAccountSPtr)
