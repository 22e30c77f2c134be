#include "project/bcautobackup.h"

#include "project/bcproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

QString writeAutoBackup(BcProject &project)
{
    return writeAutoBackup(project, QDateTime::currentDateTime());
}

QString writeAutoBackup(BcProject &project, const QDateTime &now)
{
    const QString defaultFolder = project.autoBackupDirectory().absolutePath();
    QSettings settings;
    const QDir folder(settings.value(QStringLiteral("general/autobackupfolder"), defaultFolder).toString());
    // A count below 1 would keep no copy at all, not even the one just written.
    const int count = std::max(1, settings.value(QStringLiteral("general/autobackupcount"), 10).toInt());
    const QString suffix = project.fileExtension();

    const QString name = QStringLiteral("project") + now.toString(QStringLiteral("-yyyy-MM-dd(hh-mm-ss)"))
        + QLatin1Char('.') + suffix;
    const QString path = folder.filePath(name);
    // The new copy is written first; older ones are pruned only once it exists, so a
    // failing save never costs the copies already there.
    if (project.save(path) != 0 || !QFileInfo(path).isFile())
        return QString();

    // Only files of the backup's own exact name form are pruned, never anything else.
    const QRegularExpression ownName(QStringLiteral("^project-\\d{4}-\\d{2}-\\d{2}\\(\\d{2}-\\d{2}-\\d{2}\\)\\.")
                                     + QRegularExpression::escape(suffix) + QLatin1Char('$'));
    QFileInfoList copies;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Time)) {
        if (ownName.match(info.fileName()).hasMatch() && info.fileName() != name)
            copies.append(info);
    }
    // Newest first; the new copy is one of the kept ones.
    while (!copies.isEmpty() && copies.size() >= count) {
        QFile::remove(copies.last().absoluteFilePath());
        copies.removeLast();
    }

    QVariantMap record = settings.value(QStringLiteral("general/autobackupprojects")).toMap();
    record.insert(QString::number(QCoreApplication::applicationPid()), QStringList{project.fileName(), path});
    settings.setValue(QStringLiteral("general/autobackupprojects"), record);
    return path;
}
