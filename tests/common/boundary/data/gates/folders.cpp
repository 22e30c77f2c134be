// Files and folders changed through Qt's other classes than QFile's opening.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>

namespace planted {

// Entries are renamed, removed, resized, locked or given new permissions through QDir, QSaveFile,
// QLockFile, QSettings and QFile's calls other than open. The functions are independent of each
// other. Those given a QDir act on the fixed name a inside that folder.
bool renamedThroughAFolder(QDir &folder)
{
    return folder.rename(QStringLiteral("a"), QStringLiteral("b"));
}

bool removedThroughAFolder(QDir &folder)
{
    return folder.remove(QStringLiteral("a"));
}

bool folderRemovedRecursively(const QString &path)
{
    return QDir(path).removeRecursively();
}

bool emptyFolderRemoved(QDir &folder)
{
    return folder.rmdir(QStringLiteral("a"));
}

bool resizedByName(const QString &path)
{
    return QFile::resize(path, 0);
}

bool resizedThroughAnObject(QFile &file)
{
    return file.resize(0);
}

bool saveFileResized(QSaveFile &file)
{
    // QSaveFile derives from QFileDevice and not from QFile, so this is not QFile's resize.
    return file.resize(0);
}

bool permissionsSetByName(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner);
}

bool permissionsSetThroughAnObject(QFile &file)
{
    return file.setPermissions(QFileDevice::ReadOwner);
}

bool lockFileMade(const QString &path)
{
    QLockFile lock(path);
    // Without a timeout tryLock gives up at once if the lock is held; a lock gained ends when the
    // function returns.
    return lock.tryLock();
}

QString settingsInAFile(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("key")).toString();
}

} // namespace planted
