#include "common/bcsavefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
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

} // namespace bcsavefile

bool writeFileSafely(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    const QFileInfo info(fileName);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return bcsavefile::fail(error, QStringLiteral("Cannot create a file in %1: %2").arg(info.absolutePath(), temp.errorString()));
    // The system's own reason ("No space left on device") where it gave one: the file
    // device does not always keep it.
    const auto reason = [&temp](int code) {
        return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : temp.errorString();
    };
    errno = 0;
    if (!writer(&temp)) {
        const int code = errno;
        return bcsavefile::fail(error, temp.error() != QFileDevice::NoError || code != 0
                                           ? QStringLiteral("Cannot write %1: %2").arg(fileName, reason(code))
                                           : QStringLiteral("Cannot write %1").arg(fileName));
    }
    // The writer's last bytes may still sit in the buffer: only a successful flush shows
    // that the file is whole.
    errno = 0;
    if (!temp.flush() || temp.error() != QFileDevice::NoError) {
        const int code = errno;
        return bcsavefile::fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, reason(code)));
    }
    // The temporary file goes with temp.
    if (bcsavefile::holdsSameBytes(temp, fileName))
        return true;
    if (!bcsavefile::syncFile(temp))
        return bcsavefile::fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    const QFileDevice::Permissions permissions =
        info.exists() ? QFile(fileName).permissions()
                      : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp.setPermissions(permissions);
    const QString tempName = temp.fileName();
    temp.setAutoRemove(false);
    temp.close();
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempName);
        return bcsavefile::fail(error, QStringLiteral("Cannot replace %1: %2").arg(fileName, reason));
    }
    bcsavefile::syncFolder(info.absolutePath());
    return true;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileSafely(path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }, error);
}
