// What every ZIP entry the program writes carries besides its bytes: its time (the time it
// was made, unless the caller knows its content's own) and a Unix mode. Without a mode, unzip tools give the unpacked files none at all, and
// the user who unpacked them cannot open them.
#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <quazip/quazipnewinfo.h>

inline QuaZipNewInfo bcZipEntryInfo(const QString &name, const QDateTime &time = QDateTime::currentDateTime())
{
    QuaZipNewInfo info(name);
    info.dateTime = time;
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    return info;
}
