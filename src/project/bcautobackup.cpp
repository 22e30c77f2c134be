#include "project/bcautobackup.h"

#include "common/bcappsettings.h"
#include "project/bcproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

QString autoBackupRegistration(int windowIndex)
{
    return QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(windowIndex);
}

QString autoBackupOlderNote(const QString &documentFile, const QString &backupFile)
{
    if (documentFile.isEmpty() || backupFile.isEmpty())
        return QString();
    const QFileInfo document(documentFile);
    const QFileInfo backup(backupFile);
    if (!document.isFile() || !backup.isFile() || document.lastModified() <= backup.lastModified())
        return QString();
    return QLatin1Char(' ')
        + QCoreApplication::translate("BcAutoBackup",
                                      "The auto-saved file is older than the file itself, which was saved on %1.")
              .arg(QLocale().toString(document.lastModified(), QLocale::ShortFormat));
}

QString writeAutoBackup(BcProject &project, const QString &registration)
{
    return writeAutoBackup(project, registration, QDateTime::currentDateTime());
}

QString writeAutoBackup(BcProject &project, const QString &registration, const QDateTime &now)
{
    const QString defaultFolder = project.autoBackupDirectory().absolutePath();
    const QDir folder(BcAppSettings::autoBackupFolder.value(defaultFolder));
    // A count below 1 would keep no copy at all, not even the one just written.
    const int count = std::max(1, BcAppSettings::autoBackupCount.value());
    const QString suffix = project.fileExtension();

    // Windows whose timers fire in the same second must not write over each other.
    const QString stem = QStringLiteral("project") + now.toString(QStringLiteral("-yyyy-MM-dd(hh-mm-ss)"));
    QString name = stem + QLatin1Char('.') + suffix;
    for (int n = 2; folder.exists(name); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + suffix;
    const QString path = folder.filePath(name);
    // The new copy is written first; older ones are pruned only once it exists, so a
    // failing save never costs the copies already there.
    if (project.save(path) != 0 || !QFileInfo(path).isFile())
        return QString();

    QVariantMap record = BcAppSettings::autoBackupProjects.value();
    record.insert(registration, QStringList{project.fileName(), path});
    BcAppSettings::autoBackupProjects.setValue(record);

    // Only files of the backup's own exact name form are pruned, never anything else,
    // and never the copy another window would be restored from.
    QSet<QString> registered;
    for (const QVariant &entry : std::as_const(record)) {
        const QStringList pair = entry.toStringList();
        if (pair.size() == 2)
            registered.insert(QFileInfo(pair.at(1)).absoluteFilePath());
    }
    const QRegularExpression ownName(
        QStringLiteral("^project-\\d{4}-\\d{2}-\\d{2}\\(\\d{2}-\\d{2}-\\d{2}\\)(_\\d+)?\\.")
        + QRegularExpression::escape(suffix) + QLatin1Char('$'));
    QFileInfoList copies;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Time)) {
        if (ownName.match(info.fileName()).hasMatch() && !registered.contains(info.absoluteFilePath()))
            copies.append(info);
    }
    // Newest first; the registered copies, the new one among them, count as kept.
    while (!copies.isEmpty() && copies.size() + registered.size() > count) {
        QFile::remove(copies.last().absoluteFilePath());
        copies.removeLast();
    }
    return path;
}

void removeAutoBackupRegistration(const QString &registration)
{
    QVariantMap record = BcAppSettings::autoBackupProjects.value();
    if (!record.remove(registration))
        return;
    if (record.isEmpty())
        BcAppSettings::autoBackupProjects.remove();
    else
        BcAppSettings::autoBackupProjects.setValue(record);
}
