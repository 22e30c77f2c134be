// A reply of the publishing service read into the records as the client reads it:
// lists (arrays of objects), one project after publishing, an account's limits. The
// reply corpus test and the fuzz target read through here.
#pragma once

#include "cloud/bcloudaccount.h"
#include "cloud/bcloudproject.h"

#include <QJsonArray>
#include <QJsonDocument>

// The names of the projects read.
inline QStringList readCloudReply(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    QList<QJsonObject> objects;
    if (document.isObject())
        objects.append(document.object());
    for (const QJsonValue &value : document.array())
        objects.append(value.toObject());
    QStringList names;
    for (const QJsonObject &object : std::as_const(objects)) {
        BcloudProject project;
        project.readJson(object);
        project.statsText();
        project.previewUrl();
        project.previewImage();
        BcloudAccount account;
        account.readJson(object);
        account.readLimits(object);
        names << project.name;
    }
    return names;
}
