#include "common/boundary/bcsavefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bcsavefile {

bool fail(QString *error, const QString &message)
{
    qWarning().noquote() << message;
    if (error)
        *error = message;
    return false;
}

// A power loss after the rename must leave the old or the new file, never an empty one:
// the new file's bytes reach the disk before its name replaces the old one.
bool syncFile(QFileDevice &file)
{
    const int handle = file.handle();
    return handle >= 0 && ::fsync(handle) == 0;
}

// The rename itself lives in the folder; where the platform lets a folder be opened and
// synced, that makes the replacement survive a power loss too. Failing here loses nothing.
void syncFolder(const QString &folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

// Whether the file at path already holds exactly the bytes written to written. An export
// run again writes mostly what is there; leaving such a file alone keeps its time, so
// whatever compares times (a browser's cache, a synchronised folder, an upload) sees it
// as unchanged.
bool holdsSameBytes(QFileDevice &written, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != written.size())
        return false;
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly) || !written.seek(0))
        return false;
    constexpr qint64 blockSize = 65536;
    while (!old.atEnd()) {
        const QByteArray mine = old.read(blockSize);
        if (mine.isEmpty() || written.read(mine.size()) != mine)
            return false;
    }
    return written.atEnd();
}

QString temporaryTemplate(const QFileInfo &info)
{
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

// Whether name is one temporaryTemplate makes for a target ending in one of suffixes.
bool isTemporaryName(const QString &name, const QStringList &suffixes)
{
    constexpr int randomPart = 6;
    if (name.size() < 2 + randomPart + 1 || !name.startsWith(QLatin1Char('.'))
        || name.at(name.size() - randomPart - 1) != QLatin1Char('.'))
        return false;
    for (qsizetype i = name.size() - randomPart; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    const QStringView target = QStringView(name).sliced(1, name.size() - randomPart - 2);
    return std::any_of(suffixes.cbegin(), suffixes.cend(),
                       [target](const QString &suffix) { return target.size() > suffix.size() && target.endsWith(suffix); });
}

enum class Filled { Failed, SameAsTarget, New };

// Opens temp and fills it through writer: Failed, with the reason, unless every byte
// reached the file; SameAsTarget when the target holds those bytes already.
Filled fill(QTemporaryFile &temp, const QFileInfo &info, const QString &fileName,
            const std::function<bool(QIODevice *)> &writer, QString *error)
{
    if (!temp.open()) {
        fail(error, QStringLiteral("Cannot create a file in %1: %2").arg(info.absolutePath(), temp.errorString()));
        return Filled::Failed;
    }
    // The system's own reason ("No space left on device") where it gave one: the file
    // device does not always keep it.
    const auto reason = [&temp](int code) {
        return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : temp.errorString();
    };
    errno = 0;
    if (!writer(&temp)) {
        const int code = errno;
        fail(error, temp.error() != QFileDevice::NoError || code != 0
                        ? QStringLiteral("Cannot write %1: %2").arg(fileName, reason(code))
                        : QStringLiteral("Cannot write %1").arg(fileName));
        return Filled::Failed;
    }
    // The writer's last bytes may still sit in the buffer: only a successful flush shows
    // that the file is whole.
    errno = 0;
    if (!temp.flush() || temp.error() != QFileDevice::NoError) {
        const int code = errno;
        fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, reason(code)));
        return Filled::Failed;
    }
    return holdsSameBytes(temp, fileName) ? Filled::SameAsTarget : Filled::New;
}

// Gives the filled temp the target's permissions (the usual ones for a new file) and
// closes it without removing it: its name is returned.
QString keep(QTemporaryFile &temp, const QFileInfo &info)
{
    const QFileDevice::Permissions permissions =
        info.exists() ? QFile(info.absoluteFilePath()).permissions()
                      : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp.setPermissions(permissions);
    const QString tempName = temp.fileName();
    temp.setAutoRemove(false);
    temp.close();
    return tempName;
}

// rename() replaces the old file in one step; on failure the temporary file goes.
bool replace(const QString &tempName, const QFileInfo &info, const QString &fileName, QString *error)
{
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0)
        return true;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(tempName);
    return fail(error, QStringLiteral("Cannot replace %1: %2").arg(fileName, reason));
}

// Everything written to the file system that holds folder reaches the disk: one call for
// a whole batch of files where a sync per file would wait for the disk every time.
bool syncFileSystem(const QString &folder)
{
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = ::syncfs(handle) == 0;
    const int code = errno;
    ::close(handle);
    errno = code;
    return synced;
}

} // namespace bcsavefile

bool writeFileSafely(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    const QFileInfo info(fileName);
    QTemporaryFile temp(bcsavefile::temporaryTemplate(info));
    // The temporary file goes with temp unless it is kept.
    if (const auto filled = bcsavefile::fill(temp, info, fileName, writer, error); filled != bcsavefile::Filled::New)
        return filled == bcsavefile::Filled::SameAsTarget;
    if (!bcsavefile::syncFile(temp))
        return bcsavefile::fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    if (!bcsavefile::replace(bcsavefile::keep(temp, info), info, fileName, error))
        return false;
    bcsavefile::syncFolder(info.absolutePath());
    return true;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileSafely(path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }, error);
}

BcFileBatch::~BcFileBatch()
{
    discard();
}

bool BcFileBatch::write(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    const QFileInfo info(fileName);
    QTemporaryFile temp(bcsavefile::temporaryTemplate(info));
    if (const auto filled = bcsavefile::fill(temp, info, fileName, writer, error); filled != bcsavefile::Filled::New)
        return filled == bcsavefile::Filled::SameAsTarget;
    Pending pending{bcsavefile::keep(temp, info), info.absoluteFilePath()};
    const QMutexLocker lock(&m_mutex);
    m_pending.push_back(std::move(pending));
    return true;
}

bool BcFileBatch::commit(QString *error, QString *failedFile)
{
    std::vector<Pending> pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending.swap(m_pending);
    }
    if (pending.empty())
        return true;
    QStringList folders;
    for (const Pending &file : pending) {
        const QString folder = QFileInfo(file.target).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // Every file's bytes reach the disk before any name is replaced, so that no target
    // ever names a file the disk has not got whole.
    std::vector<dev_t> synced;
    for (const QString &folder : std::as_const(folders)) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) == 0
            && std::find(synced.begin(), synced.end(), status.st_dev) != synced.end())
            continue;
        if (!bcsavefile::syncFileSystem(folder)) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            for (const Pending &file : pending)
                QFile::remove(file.temporary);
            if (failedFile)
                *failedFile = pending.front().target;
            return bcsavefile::fail(error, QStringLiteral("Cannot write %1: %2").arg(pending.front().target, reason));
        }
        synced.push_back(status.st_dev);
    }
    bool placed = true;
    for (const Pending &file : pending) {
        QString reason;
        if (!bcsavefile::replace(file.temporary, QFileInfo(file.target), file.target, placed ? &reason : nullptr)) {
            if (placed) {
                placed = false;
                if (error)
                    *error = reason;
                if (failedFile)
                    *failedFile = file.target;
            }
        }
    }
    // The replacements live in the folders.
    for (const QString &folder : std::as_const(folders))
        bcsavefile::syncFolder(folder);
    return placed;
}

void BcFileBatch::discard()
{
    std::vector<Pending> pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending.swap(m_pending);
    }
    for (const Pending &file : pending)
        QFile::remove(file.temporary);
}

bool BcFileBatch::isEmpty() const
{
    const QMutexLocker lock(&m_mutex);
    return m_pending.empty();
}

int BcFileBatch::removeLeftovers(const QString &folder, const QStringList &suffixes)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (bcsavefile::isTemporaryName(name, suffixes) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}
