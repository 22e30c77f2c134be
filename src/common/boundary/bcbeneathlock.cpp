#include "common/boundary/bcbeneathlock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bcbeneathlock {

// A lock file nobody could have filled yet, left by a holder that ended before it wrote its
// lines, is taken over once it is this old.
constexpr qint64 unreadableStaleSeconds = 60;
// The most of a lock file read: its few lines.
constexpr ssize_t mostRead = 4096;

QString tr(const char *text)
{
    return QCoreApplication::translate("BcBeneathLock", text);
}

// The name the system gives the program running as pid, as other lockers write it.
QString programOf(qint64 pid)
{
    return QFileInfo(QFile::decodeName(QByteArray("/proc/") + QByteArray::number(pid) + "/exe")).symLinkTarget().section(
        QLatin1Char('/'), -1);
}

QByteArray contents()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + '\n' + programOf(pid).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// The lines written whole on the open lock file, which stays open.
bool writeAll(int fd, const QByteArray &bytes)
{
    QFile file;
    return file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        && file.write(bytes) == bytes.size();
}

// Whether the holder the lock file at fd names has ended. Asked only once its file lock
// could be taken: a holder that still runs keeps that, so what is left is a holder that
// never took one (another kind of file system) or one whose process is gone.
bool holderEnded(int fd, const struct stat &status)
{
    char buffer[mostRead];
    ssize_t got = -1;
    do
        got = ::pread(fd, buffer, sizeof buffer, 0);
    while (got < 0 && errno == EINTR);
    const QList<QByteArray> lines = got > 0 ? QByteArray(buffer, qsizetype(got)).split('\n') : QList<QByteArray>();
    bool parsed = false;
    const qint64 pid = lines.isEmpty() ? 0 : lines.first().toLongLong(&parsed);
    if (!parsed || pid <= 0 || lines.size() < 3) {
        const qint64 age = QDateTime::currentSecsSinceEpoch() - qint64(status.st_mtim.tv_sec);
        return age > unreadableStaleSeconds;
    }
    // A holder on another machine cannot be asked.
    const QString host = QString::fromUtf8(lines.at(2));
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // The process id given to another program since.
    const QString program = QString::fromUtf8(lines.at(1));
    const QString running = programOf(pid);
    return !program.isEmpty() && !running.isEmpty() && program != running;
}

} // namespace bcbeneathlock

BcBeneathLock::Status BcBeneathLock::lock(const BcBeneathFolder &folder, const QString &name, QString *error)
{
    using namespace bcbeneathlock;
    unlock();
    const QString path = QDir::toNativeSeparators(folder.path() + QLatin1Char('/') + name);
    const auto fail = [&](Status status, const QString &why) {
        if (error)
            *error = why;
        return status;
    };
    if (!folder.isOpen())
        return fail(Failed, folder.errorString());
    const int at = folder.descriptor();
    const QByteArray encoded = QFile::encodeName(name);
    // A lock left by an ended holder is removed and made again; a few rounds, as another
    // export may do the same at the same time.
    for (int round = 0; round < 4; ++round) {
        const int made = ::openat(at, encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (made >= 0) {
            struct stat status {};
            // Held from the first moment, so that nobody takes the empty file for a stale one.
            if (::flock(made, LOCK_EX | LOCK_NB) != 0 || !writeAll(made, contents()) || ::fstat(made, &status) != 0) {
                const int code = errno;
                ::unlinkat(at, encoded.constData(), 0);
                ::close(made);
                return fail(Failed, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))));
            }
            ::fdatasync(made);
            m_folder = folder;
            m_name = encoded;
            m_fd = made;
            m_device = status.st_dev;
            m_inode = status.st_ino;
            return Locked;
        }
        if (errno != EEXIST)
            return fail(Failed, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        // Someone's lock, or something else under its name: what was opened is judged.
        const int other = ::openat(at, encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (other < 0) {
            if (errno == ENOENT)
                continue;
            return fail(Failed, tr("%1 is no lock file of an export").arg(path));
        }
        struct stat status {};
        if (::fstat(other, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(other);
            return fail(Failed, tr("%1 is no lock file of an export").arg(path));
        }
        if (::flock(other, LOCK_EX | LOCK_NB) != 0 || !holderEnded(other, status)) {
            ::close(other);
            return fail(Busy, tr("%1 is held by another export").arg(path));
        }
        // Removed only while its name still leads to the file judged.
        struct stat named {};
        if (::fstatat(at, encoded.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == status.st_dev
            && named.st_ino == status.st_ino)
            ::unlinkat(at, encoded.constData(), 0);
        ::close(other);
    }
    return fail(Busy, tr("%1 is held by another export").arg(path));
}

void BcBeneathLock::unlock()
{
    if (m_fd < 0)
        return;
    struct stat named {};
    if (::fstatat(m_folder.descriptor(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == m_device
        && named.st_ino == m_inode)
        ::unlinkat(m_folder.descriptor(), m_name.constData(), 0);
    ::close(m_fd);
    m_fd = -1;
    m_folder = BcBeneathFolder();
}
