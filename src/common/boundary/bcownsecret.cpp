/*
 * Reads, writes, removes and generates small owner-only files. Each operation opens the folder
 * once and reaches the file by name relative to that descriptor, so swapping the folder's path
 * midway cannot redirect it. Reading judges the opened file before taking its bytes; writing fills
 * a temporary file and renames it into place. randomSecret joins these: it reads, clears away a
 * refused file, writes fresh bytes without replacing a rival's, and on losing that race reads the
 * winner's.
 */
#include "common/boundary/bcownsecret.h"

#include "common/bclogging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bcownsecret {

QString tr(const char *text)
{
    return QCoreApplication::translate("BcOwnSecret", text);
}

// A descriptor closed however the function ends.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int opened)
        : fd(opened)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same number twice, the second time perhaps hitting a descriptor
    // opened since.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

int openFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail on anything but a folder, so the descriptor can serve as the
    // base of the *at calls.
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    // One write may take only part of the bytes, so the loop goes on from done; an interrupted
    // call is repeated, and a call that takes nothing counts as failure rather than looping
    // forever.
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// A name beside the secret for its new file, never one that is there.
QByteArray temporaryName(const QString &name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(8, '0');
    // sizeof counts the closing zero byte, hence the minus one: 36 letters, indexes 0 to 35.
    for (char &letter : suffix)
        letter = letters[QRandomGenerator::system()->bounded(int(sizeof(letters) - 1))];
    // For "key.pem" this gives ".key.pem." followed by eight random characters.
    return QFile::encodeName(QLatin1Char('.') + name + QLatin1Char('.')) + suffix;
}

} // namespace bcownsecret

BcOwnSecret::Status BcOwnSecret::read(const QString &folder, const QString &name, qint64 maxBytes, QByteArray *bytes,
                                      QString *why)
{
    using namespace bcownsecret;
    // Cleared first, so that any status but Sound leaves the caller with no bytes.
    bytes->clear();
    const auto say = [why](Status status, const QString &reason) {
        if (why)
            *why = reason;
        return status;
    };
    const Descriptor dir(openFolder(folder));
    if (dir.fd < 0)
        return say(errno == ENOENT ? Missing : Failed, tr("its folder cannot be opened"));
    // Opened without waiting (a FIFO would block) and without following a link; what is
    // judged below is what was opened.
    const Descriptor file(
        ::openat(dir.fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
        if (errno == ENOENT)
            return say(Missing, tr("it is not there"));
        if (errno == ELOOP)
            return say(Refused, tr("it is a link"));
        return say(Refused, tr("it cannot be opened"));
    }
    // Asked of the descriptor, not of the name, which could point to another file by now.
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        return say(Failed, tr("it cannot be looked at"));
    if (!S_ISREG(status.st_mode))
        return say(Refused, tr("it is no regular file"));
    if (status.st_uid != ::geteuid())
        return say(Refused, tr("it belongs to another user"));
    // Any group or other bit refuses the file: 0600 passes, 0640 does not.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return say(Refused, tr("others may read or change it"));
    // The program makes each secret as a file of its own: a second name for it is a file
    // of the user's (or anyone's who could link it) standing in the secret's place.
    if (status.st_nlink != 1)
        return say(Refused, tr("it has more than one link"));
    // Checked before the buffer is made, so an oversized file costs no memory; exactly maxBytes
    // still passes.
    if (status.st_size > maxBytes)
        return say(Refused, tr("it is larger than its kind"));
    QByteArray read(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < read.size()) {
        const ssize_t got = ::read(file.fd, read.data() + done, size_t(read.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return say(Failed, tr("it cannot be read"));
        // The file became shorter after fstat; the truncate below drops the bytes never filled.
        if (got == 0)
            break;
        done += got;
    }
    read.truncate(done);
    *bytes = read;
    return Sound;
}

bool BcOwnSecret::write(const QString &folder, const QString &name, const QByteArray &bytes, bool keepFirst, QString *error)
{
    using namespace bcownsecret;
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (error)
        error->clear();
    // Only a folder made here is set to owner-only; one that exists keeps its permissions.
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return fail(tr("Cannot make the folder '%1'").arg(QDir::toNativeSeparators(folder)));
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    }
    const Descriptor dir(openFolder(folder));
    if (dir.fd < 0)
        return fail(tr("Cannot open the folder '%1'").arg(QDir::toNativeSeparators(folder)));
    const QByteArray temporary = temporaryName(name);
    const QByteArray target = QFile::encodeName(name);
    bool written = false;
    {
        // O_EXCL refuses a name already taken, so the bytes never go into a file someone else put
        // there.
        const Descriptor file(
            ::openat(dir.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        // The umask can take bits from the mode given to openat; fchmod sets exactly 0600. The
        // fsync comes before the rename, so that the final name does not stand for bytes still
        // missing from the disk.
        written = file.fd >= 0 && ::fchmod(file.fd, S_IRUSR | S_IWUSR) == 0 && writeAll(file.fd, bytes)
                  && ::fsync(file.fd) == 0;
    }
    const auto dropTemporary = [&] { ::unlinkat(dir.fd, temporary.constData(), 0); };
    if (!written) {
        dropTemporary();
        return fail(tr("Cannot write '%1'").arg(QDir::toNativeSeparators(folder + QLatin1Char('/') + name)));
    }
    int renamed = -1;
    if (keepFirst) {
        renamed = ::renameat2(dir.fd, temporary.constData(), dir.fd, target.constData(), RENAME_NOREPLACE);
        // Another process was first. Returning without touching error, cleared above, is how
        // randomSecret tells this from a real failure.
        if (renamed != 0 && errno == EEXIST) {
            dropTemporary();
            return false;
        }
        // A file system that cannot keep the first one: the last one stays.
        if (renamed != 0 && errno != EINVAL) {
            dropTemporary();
            return fail(tr("Cannot write '%1'").arg(QDir::toNativeSeparators(folder + QLatin1Char('/') + name)));
        }
    }
    // Still -1 when keepFirst is off or the file system answered EINVAL; this rename replaces what
    // is there.
    if (renamed != 0)
        renamed = ::renameat(dir.fd, temporary.constData(), dir.fd, target.constData());
    if (renamed != 0) {
        dropTemporary();
        return fail(tr("Cannot write '%1'").arg(QDir::toNativeSeparators(folder + QLatin1Char('/') + name)));
    }
    ::fsync(dir.fd);
    return true;
}

bool BcOwnSecret::remove(const QString &folder, const QString &name)
{
    using namespace bcownsecret;
    const Descriptor dir(openFolder(folder));
    // A name already gone counts as removed, but a folder that cannot be opened gives false.
    return dir.fd >= 0 && (::unlinkat(dir.fd, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT);
}

void BcOwnSecret::logRefused(const QString &path, const QString &why)
{
    qCWarning(lcCommon).noquote() << QCoreApplication::translate("BcOwnSecret",
                                                                 "The program's own file '%1' was not used (%2): it is made anew")
                                         .arg(QDir::toNativeSeparators(path), why);
}

QByteArray BcOwnSecret::randomSecret(const QString &folder, const QString &name, qsizetype size)
{
    using namespace bcownsecret;
    const QString path = folder + QLatin1Char('/') + name;
    QByteArray kept;
    QString why;
    // With size as the limit, a longer file is already refused by read; a shorter one comes back
    // Sound and is caught below. For size 32, 33 bytes fail there and 20 bytes here.
    Status status = read(folder, name, size, &kept, &why);
    if (status == Sound && kept.size() == size)
        return kept;
    if (status == Sound) {
        status = Refused;
        why = tr("it is not a secret of its size");
    }
    // Missing and Failed remove nothing: after a passing read error the secret in place may still
    // be good, and the write below will not replace it where the file system can refuse to.
    if (status == Refused) {
        logRefused(path, why);
        // Whatever stood there goes first, so that two processes making the secret anew
        // still end up with one.
        remove(folder, name);
    }
    const QByteArray made = randomBytes(size);
    QString error;
    if (write(folder, name, made, true, &error))
        return made;
    // An empty error means another process's file stands there, so its bytes are used and made is
    // dropped.
    if (error.isEmpty() && read(folder, name, size, &kept) == Sound && kept.size() == size)
        return kept;
    qCWarning(lcCommon).noquote() << (error.isEmpty() ? tr("Cannot keep '%1'").arg(QDir::toNativeSeparators(path)) : error);
    // Not kept on disk, so the next call makes a different secret.
    return made;
}
