/*
 * Fills an account's fields from two JSON shapes: the account record and the usage report. Both
 * write storageLimit and projectLimit, so the later call decides their values.
 */
#include "cloud/bcloudaccount.h"

bool BcloudAccount::readJson(const QJsonObject &object)
{
    id = object.value(QStringLiteral("_id")).toString();
    accountName = object.value(QStringLiteral("accountName")).toString();
    accountLabel = object.value(QStringLiteral("accountLabel")).toString();
    folder = object.value(QStringLiteral("folder")).toString();
    // A missing or malformed date leaves an invalid QDateTime.
    created = QDateTime::fromString(object.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    // Without this key the four limit fields keep their earlier values.
    if (object.contains(QStringLiteral("limits"))) {
        const QJsonObject limits = object.value(QStringLiteral("limits")).toObject();
        // Read as 64 bits, since toInt() gives 0 for numbers beyond the int range.
        storageLimit = limits.value(QStringLiteral("storage")).toInteger();
        totalPlans = limits.value(QStringLiteral("totalPlans")).toInt();
        activePlans = limits.value(QStringLiteral("activePlans")).toInt();
        projectLimit = limits.value(QStringLiteral("projectLimit")).toInt();
    }
    return true;
}

// Unlike readJson(), a missing section resets its fields: {"storage":{"usage":5,"limit":10}} sets
// storage to 5 of 10 and the project, user and token values to 0.
void BcloudAccount::readLimits(const QJsonObject &object)
{
    const QJsonObject storage = object.value(QStringLiteral("storage")).toObject();
    storageUsage = storage.value(QStringLiteral("usage")).toInteger();
    storageLimit = storage.value(QStringLiteral("limit")).toInteger();
    const QJsonObject projects = object.value(QStringLiteral("projects")).toObject();
    projectUsage = projects.value(QStringLiteral("usage")).toInt();
    projectLimit = projects.value(QStringLiteral("limit")).toInt();
    const QJsonObject user = object.value(QStringLiteral("user")).toObject();
    userUsage = user.value(QStringLiteral("usage")).toInt();
    userLimit = user.value(QStringLiteral("limit")).toInt();
    tokens = object.value(QStringLiteral("tokens")).toDouble();
}
