/*
 * Fills a project from the service's JSON object and derives from it the statistics text and the
 * preview's image and address.
 */
#include "cloud/bcloudproject.h"

#include "common/bctextutils.h"

// Missing or mistyped fields become empty texts, zeros or an invalid date, and the result is true
// in every case. The preview fields are not touched, so an image already fetched survives a new
// reading.
bool BcloudProject::readJson(const QJsonObject &object)
{
    id = object.value(QStringLiteral("_id")).toString();
    name = object.value(QStringLiteral("name")).toString();
    folder = object.value(QStringLiteral("folder")).toString();
    publicUrl = object.value(QStringLiteral("publicUrl")).toString();
    privateUrl = object.value(QStringLiteral("privateUrl")).toString();
    account = object.value(QStringLiteral("account")).toString();
    created = QDateTime::fromString(object.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    // Read as 64 bits, because sizes and traffic can exceed 2147483647.
    size = object.value(QStringLiteral("size")).toInteger();
    fileCount = object.value(QStringLiteral("fileCount")).toInt();
    const QJsonObject stats = object.value(QStringLiteral("stats")).toObject();
    const QJsonObject total = stats.value(QStringLiteral("total")).toObject();
    const QJsonObject lastMonth = stats.value(QStringLiteral("lastMonth")).toObject();
    totalLaunches = total.value(QStringLiteral("launchCnt")).toInteger();
    totalRequests = total.value(QStringLiteral("requestCnt")).toInteger();
    totalTransferBytes = total.value(QStringLiteral("transferBytes")).toInteger();
    lastMonthLaunches = lastMonth.value(QStringLiteral("launchCnt")).toInteger();
    lastMonthRequests = lastMonth.value(QStringLiteral("requestCnt")).toInteger();
    lastMonthTransferBytes = lastMonth.value(QStringLiteral("transferBytes")).toInteger();
    custom = object.value(QStringLiteral("custom")).toArray();
    return true;
}

// The L in %L1 and %L3 groups digits by the default locale: 1200 views read "1,200" in English.
QString BcloudProject::statsText() const
{
    return tr("Last Month:<br>%L1 Views, %2 Traffic<br>Total:<br> %L3 Views, %4 Traffic")
        .arg(lastMonthLaunches)
        .arg(formatFileSize(lastMonthTransferBytes))
        .arg(totalLaunches)
        .arg(formatFileSize(totalTransferBytes));
}

// Decodes anew on each call; empty or unreadable bytes give a null image.
QImage BcloudProject::previewImage() const
{
    return QImage::fromData(previewBytes);
}

// The name is simply appended, so the public address must end in a slash: "a/b/" gives
// "a/b/preview.jpg".
QString BcloudProject::previewUrl() const
{
    return publicUrl.isEmpty() ? QString() : publicUrl + QStringLiteral("preview.jpg");
}
