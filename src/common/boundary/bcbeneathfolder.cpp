/*
 * Opens, lists, makes, renames and removes entries relative to a folder held open by descriptor,
 * so that the work stays with that folder even if its path is renamed meanwhile. Relative paths
 * are split and vetted by parts(), then openBelow has the kernel resolve them with openat2, or
 * walks them a part at a time where that cannot be done. A failed open goes to reasonOf, which
 * turns errno into a status and a message naming the link at fault. Copies of a folder share one
 * Handle, and two process-wide flags choose between kernel and walk.
 */
#include "common/boundary/bcbeneathfolder.h"

#include "common/bcheapbytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bcbeneathfolder {

// fd where it holds a regular file, with what fstat says of it; else -1, fd closed.
int regularOrClosed(int fd, struct stat *opened)
{
    if (fd < 0)
        return -1;
    *opened = {};
    if (::fstat(fd, opened) != 0 || !S_ISREG(opened->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Set by setWalkOnly for the whole process; openBelow then skips openat2 and goes straight to
// walk.
std::atomic<bool> walkOnly{false};
// Set once the kernel said it has no openat2.
std::atomic<bool> noOpenat2{false};

// A rename anywhere on the system while the kernel resolves a name beneath a folder makes
// it give up (EAGAIN) rather than risk a path that left the folder; it is asked again,
// and after this many times the walk does the look-up instead.
constexpr int kernelTries = 64;

QString tr(const char *text)
{
    return QCoreApplication::translate("BcBeneathFolder", text);
}

// strerror answers in the locale's encoding, hence fromLocal8Bit.
QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int openat2Call(int folder, const QByteArray &name, int flags, mode_t mode, bool sameMount)
{
    struct open_how how;
    // Zeroed as a whole, so that a field the header may have beyond the three set here asks for
    // nothing.
    std::memset(&how, 0, sizeof how);
    how.flags = quint64(flags);
    // openat2 fails with EINVAL on a mode given without a creating flag, where openat would ignore
    // it; openBelow passes 0666 every time.
    how.mode = (flags & O_CREAT) ? quint64(mode) : 0;
    // A link on the way ends in ELOOP, a path leading out of the folder in EXDEV, and with
    // sameMount a crossed mount in EXDEV too; reasonOf tells these apart.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | (sameMount ? RESOLVE_NO_XDEV : 0);
    return int(::syscall(SYS_openat2, folder, name.constData(), &how, sizeof how));
}

// The mount fd lies on: its mount id where the kernel tells it (a bind mount of a folder of
// the same file system has a device of its own only there), else its device.
quint64 mountOf(int fd)
{
    // With AT_EMPTY_PATH and an empty name statx describes fd itself. The mask is checked because
    // a kernel that does not know mount ids still succeeds and leaves the bit unset.
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) == 0 && (status.stx_mask & STATX_MNT_ID))
        return quint64(status.stx_mnt_id);
    struct stat plain {};
    // The top bit keeps a device number apart from the mount ids above and from 0: device 0x801
    // becomes 0x8000000000000801.
    return ::fstat(fd, &plain) == 0 ? (quint64(plain.st_dev) | (quint64(1) << 63)) : 0;
}

// Closes fd and fails with EXDEV when it lies on another mount than mount (0: any).
int onMount(int fd, quint64 mount)
{
    // A failed open passes through with its errno untouched, so walk can wrap this directly around
    // the call that opens.
    if (fd < 0 || mount == 0 || mountOf(fd) == mount)
        return fd;
    ::close(fd);
    // Set after close, which may change errno. It is the code openat2 gives for a crossed mount,
    // so both ways of opening read alike in reasonOf.
    errno = EXDEV;
    return -1;
}

// Opens the folder part below at, never through a link: O_PATH needs no read right, and
// what was opened is checked to be a folder (a link opened by O_PATH is not).
int openFolderPart(int at, const QByteArray &part)
{
    const int fd = ::openat(at, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode)) {
        ::close(fd);
        // Chosen so that reasonOf looks for a link among the parts.
        errno = ELOOP;
        return -1;
    }
    return fd;
}

// One part at a time from folder, no part a link, none on another mount than mount (when
// not 0): where the kernel cannot resolve beneath.
int walk(int folder, const QList<QByteArray> &parts, int flags, mode_t mode, quint64 mount)
{
    // While at equals folder the descriptor is the caller's and must stay open; the comparisons
    // before each close see to that. parts must not be empty, as its last entry is read below.
    int at = folder;
    // Stops before the last part: for a/b/c, a and b are opened as folders here and c is opened
    // below with the caller's flags.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const int next = onMount(openFolderPart(at, parts.at(i)), mount);
        // Kept because closing the previous folder may overwrite errno, which openBelow reads to
        // explain the failure.
        const int code = errno;
        if (at != folder)
            ::close(at);
        if (next < 0) {
            errno = code;
            return -1;
        }
        at = next;
    }
    const int fd = onMount(::openat(at, parts.last().constData(), flags | O_NOFOLLOW, mode), mount);
    const int code = errno;
    if (at != folder)
        ::close(at);
    errno = code;
    return fd;
}

// Gives one encoded name per part in the same order; linkAmong uses one index for both lists.
QList<QByteArray> encoded(const QStringList &parts)
{
    QList<QByteArray> names;
    names.reserve(parts.size());
    for (const QString &part : parts)
        names << QFile::encodeName(part);
    return names;
}

} // namespace bcbeneathfolder

// Owns the descriptor and closes it once, when the last folder sharing it is gone. It cannot be
// copied, as two copies would close the same number twice, the second time perhaps hitting a file
// opened since.
struct BcBeneathFolder::Handle
{
    explicit Handle(int descriptor, quint64 onlyMount = 0)
        : fd(descriptor)
        , mount(onlyMount)
    {
    }
    ~Handle() { ::close(fd); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    const int fd;
    // The mount everything opened below must lie on; 0 when any may.
    const quint64 mount;
};

QString BcBeneathPlace::path() const
{
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

// Without a held folder each call opens the path anew, so two calls may reach different folders if
// the path was renamed in between.
BcBeneathFolder BcBeneathPlace::root() const
{
    return held.isOpen() ? held : BcBeneathFolder(folder);
}

// For /a/b/c.txt the folder is /a/b and the relative name c.txt.
BcBeneathPlace BcBeneathPlace::ofFile(const QString &path)
{
    const QFileInfo info(path);
    return {info.absolutePath(), info.fileName(), {}};
}

// Leaves either an open handle with status Done, or no handle with a status and message that later
// calls such as openBelow pass on.
BcBeneathFolder::BcBeneathFolder(const QString &folder, LinkRule rule, MountRule mount)
    : m_path(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
    using namespace bcbeneathfolder;
    // A leading colon marks a Qt resource path, which has no descriptor to hold.
    if (folder.isEmpty() || folder.startsWith(QLatin1Char(':'))) {
        m_status = NotFound;
        m_error = tr("%1 is no folder on disk").arg(QDir::toNativeSeparators(folder));
        return;
    }
    const QByteArray name = QFile::encodeName(m_path);
    // O_NOFOLLOW concerns only the last part of the path; links among the folders above it are
    // followed under either rule.
    const int noLink = rule == RefuseLink ? O_NOFOLLOW : 0;
    int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noLink);
    // A folder that may be passed through but not listed still has files to open.
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | noLink);
    if (fd < 0) {
        // Saved before lstat, which sets errno itself.
        const int code = errno;
        struct stat own {};
        // With O_DIRECTORY a link may fail as ENOTDIR just as a plain file does, so lstat decides
        // which of the two stands there.
        if (rule == RefuseLink && (code == ELOOP || code == ENOTDIR) && ::lstat(name.constData(), &own) == 0
            && S_ISLNK(own.st_mode)) {
            m_status = Link;
            m_error = tr("%1 is a link, which is not followed").arg(QDir::toNativeSeparators(m_path));
            return;
        }
        m_status = code == ENOENT || code == ENOTDIR ? NotFound : Failed;
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), systemReason(code));
        return;
    }
    // The mount is read from the descriptor just opened, not from the path, which might name
    // another folder by now.
    m_handle = std::make_shared<Handle>(fd, mount == SameMount ? mountOf(fd) : 0);
    m_status = Done;
}

// For a handle already open; the status is Done without a check.
BcBeneathFolder::BcBeneathFolder(std::shared_ptr<Handle> handle, const QString &path)
    : m_handle(std::move(handle))
    , m_path(path)
    , m_status(Done)
{
}

// Makes a folder without a handle that still carries its path, status and message, so callers need
// to test only the returned object.
BcBeneathFolder BcBeneathFolder::failed(const QString &path, Status status, const QString &error)
{
    BcBeneathFolder folder;
    folder.m_path = path;
    folder.m_status = status;
    folder.m_error = error;
    return folder;
}

// Lent, not given: the number is valid only while some folder sharing the handle lives, and the
// caller must not close it.
int BcBeneathFolder::descriptor() const
{
    return m_handle ? m_handle->fd : -1;
}

void BcBeneathFolder::setWalkOnly(bool walkOnly)
{
    bcbeneathfolder::walkOnly = walkOnly;
}

// Does not ask the kernel: it stays true on one without openat2 until the first openBelow has
// failed with ENOSYS.
bool BcBeneathFolder::resolvesInKernel()
{
    return !bcbeneathfolder::walkOnly && !bcbeneathfolder::noOpenat2;
}

// Splits a relative name into the parts to open; an empty list means refused. "a//./b\c" gives a,
// b, c, while "./" leaves nothing and is BadName. The status starts as BadName and turns to Done
// only at the end, so each early return reports the refusal.
QStringList BcBeneathFolder::parts(const QString &relative, Status *status)
{
    if (status)
        *status = BadName;
    // The encoded name reaches the kernel as a C string, which would end at a null character and
    // name something else.
    if (relative.isEmpty() || relative.contains(QChar(0)))
        return {};
    QString name = relative;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Any ASCII letter followed by a colon counts as a drive, so "C:x" is refused, and so is a
    // file called "a:b".
    const bool drive = name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).unicode() < 128 && name.at(0).isLetter();
    if (name.startsWith(QLatin1Char('/')) || drive)
        return {};
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Refused even where the path would stay inside, as in "a/../b".
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    if (!parts.isEmpty() && status)
        *status = Done;
    return parts;
}

// Builds text for messages and names only; files are opened from the handle and not from this
// path.
QString BcBeneathFolder::pathOf(const QStringList &parts) const
{
    return parts.isEmpty() ? m_path : m_path + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

int BcBeneathFolder::openBelow(const QStringList &parts, int flags, Status *status, QString *error) const
{
    const QList<QByteArray> names = bcbeneathfolder::encoded(parts);
    return openBelow(parts, names, names.join('/'), flags, status, error);
}

// names and joined must both spell parts: openat2 takes the joined form, walk the single names,
// and parts serves the message. The caller owns the descriptor returned.
int BcBeneathFolder::openBelow(const QStringList &parts, const QList<QByteArray> &names, const QByteArray &joined,
                               int flags, Status *status, QString *error) const
{
    using namespace bcbeneathfolder;
    *status = Done;
    // A folder that never opened hands on its own status and message, so the first cause survives
    // later calls.
    if (!m_handle || parts.isEmpty()) {
        *status = m_handle ? BadName : m_status;
        if (error)
            *error = m_handle ? tr("no name was given below %1").arg(QDir::toNativeSeparators(m_path)) : m_error;
        return -1;
    }
    flags |= O_CLOEXEC;
    // Counts only when flags hold O_CREAT.
    const mode_t mode = 0666;
    int fd = -1;
    bool walked = !resolvesInKernel();
    if (!walked) {
        int tries = 0;
        // The count is raised only after a failure worth repeating, so the kernel is asked at most
        // 64 times; any other result ends the loop at once.
        do
            fd = openat2Call(m_handle->fd, joined, flags, mode, m_handle->mount != 0);
        while (fd < 0 && (errno == EAGAIN || errno == EINTR) && ++tries < kernelTries);
        // Remembered for the process, so later opens go to walk without a wasted call.
        if (fd < 0 && errno == ENOSYS)
            noOpenat2 = true;
        walked = fd < 0 && (errno == ENOSYS || errno == EAGAIN);
    }
    if (walked)
        fd = walk(m_handle->fd, names, flags, mode, m_handle->mount);
    if (fd >= 0)
        return fd;
    // Taken before reasonOf, whose own look at the parts changes errno.
    const int code = errno;
    // Called even when no message is wanted, because it also sets the status.
    const QString reason = reasonOf(parts, code, status);
    if (error)
        *error = reason;
    return -1;
}

// Gives the path of the first link: where b in a/b/c is one, the answer ends in a/b. It runs after
// the failed open, so the tree may have changed since, and an empty answer means only that no link
// was found now.
QString BcBeneathFolder::linkAmong(const QStringList &parts) const
{
    using namespace bcbeneathfolder;
    if (!m_handle)
        return QString();
    const QList<QByteArray> names = encoded(parts);
    QString link;
    int at = m_handle->fd;
    for (qsizetype i = 0; i < names.size(); ++i) {
        struct stat found {};
        if (::fstatat(at, names.at(i).constData(), &found, AT_SYMLINK_NOFOLLOW) != 0)
            break;
        if (S_ISLNK(found.st_mode)) {
            link = pathOf(parts.mid(0, i + 1));
            break;
        }
        // Nothing can lie below the last part or below something that is no folder.
        if (i + 1 == names.size() || !S_ISDIR(found.st_mode))
            break;
        // Opened before at is closed, since the part is looked up relative to it.
        const int next = openFolderPart(at, names.at(i));
        if (at != m_handle->fd)
            ::close(at);
        at = next;
        // The previous folder is closed already and no link was found, so there is nothing left to
        // release.
        if (at < 0)
            return QString();
    }
    if (at != m_handle->fd)
        ::close(at);
    return link;
}

// A name that parts() refuses gives an empty list and therefore an empty answer, the same as a
// path without links.
QString BcBeneathFolder::linkOnTheWay(const QString &relative) const
{
    return linkAmong(parts(relative));
}

// Sets the status and returns the message for a failed open. Codes not settled as a link or a
// mount become NotFound for ENOENT and ENOTDIR, IsFolder for EISDIR and Failed for the rest.
// folder() builds on this: it retries on Failed and creates on NotFound.
QString BcBeneathFolder::reasonOf(const QStringList &parts, int code, Status *status) const
{
    using namespace bcbeneathfolder;
    // The kernel says only that some part was a link (ELOOP, or a folder part that is
    // none): the parts are looked at one by one to name it.
    if (code == ELOOP || code == ENOTDIR || code == EXDEV) {
        const QString link = linkAmong(parts);
        if (!link.isEmpty()) {
            *status = Link;
            return tr("%1 is a link, which is not followed").arg(QDir::toNativeSeparators(link));
        }
        // Only with a mount limit can EXDEV mean another mount; without one it comes from a path
        // that led out of the folder.
        if (code == EXDEV && m_handle && m_handle->mount != 0) {
            *status = Failed;
            return tr("%1 lies on another mount, which is not entered").arg(QDir::toNativeSeparators(pathOf(parts)));
        }
        // ELOOP and EXDEV are still reported as Link when the link is no longer found. ENOTDIR
        // goes on, as a plain file in the middle of the path gives it too.
        if (code != ENOTDIR) {
            *status = Link;
            return tr("%1 leads through a link, which is not followed").arg(QDir::toNativeSeparators(pathOf(parts)));
        }
    }
    *status = code == ENOENT || code == ENOTDIR ? NotFound : code == EISDIR ? IsFolder : Failed;
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pathOf(parts)), systemReason(code));
}

// Opens a folder below this one and, with create, makes the parts that are missing. The result has
// a handle of its own and does not need this object to live on.
BcBeneathFolder BcBeneathFolder::folder(const QString &relative, bool create) const
{
    Status status = Done;
    const QStringList names = parts(relative, &status);
    if (names.isEmpty())
        return failed(pathOf({relative}), BadName, bcbeneathfolder::tr("the name \"%1\" leads out of %2")
                                                        .arg(relative, QDir::toNativeSeparators(m_path)));
    QString error;
    int fd = openBelow(names, O_RDONLY | O_DIRECTORY, &status, &error);
    // Failed includes EACCES: a folder that may be entered but not listed opens with O_PATH, as in
    // the constructor.
    if (fd < 0 && status == Failed)
        fd = openBelow(names, O_PATH | O_DIRECTORY, &status, &error);
    // The mount limit is handed down, so it holds at any depth.
    if (fd >= 0)
        return BcBeneathFolder(std::make_shared<Handle>(fd, m_handle->mount), pathOf(names));
    // A link or a refused access never leads to creating anything.
    if (!create || status != NotFound)
        return failed(pathOf(names), status, error);
    // Made a part at a time, each opened right after it is made, beneath the one before.
    BcBeneathFolder at = *this;
    for (const QString &name : names) {
        // EEXIST is fine, whether the part was there before or another process has just made it. A
        // plain file of that name also passes here, and opening it as a folder fails next.
        if (::mkdirat(at.descriptor(), QFile::encodeName(name).constData(), 0777) != 0 && errno != EEXIST) {
            const int code = errno;
            return failed(pathOf(names), Failed, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(at.pathOf({name})),
                                                                            bcbeneathfolder::systemReason(code)));
        }
        // Opening through folder() again refuses a link put in place of the new part. The
        // assignment drops the previous part's handle.
        at = at.folder(name);
        if (!at.isOpen())
            return failed(pathOf(names), at.status(), at.errorString());
    }
    return at;
}

// Returns a descriptor the caller must close, with opened filled in from it. It is still set not
// to block; openRead clears that for its file.
int BcBeneathFolder::openReadDescriptor(const QString &relative, struct stat *opened, Status *status,
                                        QString *error) const
{
    *status = Done;
    const QStringList names = parts(relative, status);
    if (names.isEmpty()) {
        if (error)
            *error = bcbeneathfolder::tr("the name \"%1\" leads out of %2").arg(relative, QDir::toNativeSeparators(m_path));
        *status = BadName;
        return -1;
    }
    const QList<QByteArray> encodedNames = bcbeneathfolder::encoded(names);
    return openReadBelow(names, encodedNames, encodedNames.join('/'), opened, status, error);
}

// Does the splitting and encoding once for a name opened repeatedly. It uses nothing of a folder,
// so the same Name can be opened beneath several.
BcBeneathFolder::Name BcBeneathFolder::name(const QString &relative)
{
    Name name;
    name.m_parts = parts(relative);
    name.m_encoded = bcbeneathfolder::encoded(name.m_parts);
    name.m_joined = name.m_encoded.join('/');
    return name;
}

qint64 BcBeneathFolder::Name::heapBytes() const
{
    return BcHeapBytes::of(m_parts) + BcHeapBytes::of(m_encoded) + BcHeapBytes::of(m_joined);
}

// Gives a status but no message, and skips the encoding the other overload does on each call.
int BcBeneathFolder::openReadDescriptor(const Name &name, struct stat *opened, Status *status) const
{
    *status = Done;
    if (!name.isValid()) {
        *status = BadName;
        return -1;
    }
    return openReadBelow(name.m_parts, name.m_encoded, name.m_joined, opened, status, nullptr);
}

// O_NOCTTY keeps a terminal device from becoming the process's controlling terminal before the
// check below turns it away.
int BcBeneathFolder::openReadBelow(const QStringList &names, const QList<QByteArray> &encodedNames,
                                   const QByteArray &joined, struct stat *opened, Status *status, QString *error) const
{
    // Without waiting: a FIFO opened for reading would wait for a writer.
    const int fd = openBelow(names, encodedNames, joined, O_RDONLY | O_NONBLOCK | O_NOCTTY, status, error);
    if (fd < 0)
        return -1;
    *opened = {};
    // The descriptor is checked rather than the name, so what was checked is what gets read.
    // opened is zeroed first, so a failed fstat reads as NotRegular and not as a folder.
    if (::fstat(fd, opened) != 0 || !S_ISREG(opened->st_mode)) {
        ::close(fd);
        *status = S_ISDIR(opened->st_mode) ? IsFolder : NotRegular;
        if (error) {
            const QString path = QDir::toNativeSeparators(pathOf(names));
            *error = *status == IsFolder ? bcbeneathfolder::tr("%1 is a folder").arg(path)
                                         : bcbeneathfolder::tr("%1 is not a regular file").arg(path);
        }
        return -1;
    }
    return fd;
}

// The duplicate shares its read position with fd, so reading through one moves the other;
// reopenRead gives an independent position. fd itself stays open and the caller's in both.
int BcBeneathFolder::duplicateRead(int fd, struct stat *opened)
{
    return bcbeneathfolder::regularOrClosed(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0), opened);
}

// Opening the entry in /proc reaches the same file even after it was renamed or removed, but
// checks read permission again.
int BcBeneathFolder::reopenRead(int fd, struct stat *opened)
{
    if (fd < 0)
        return -1;
    // Without waiting: were it no regular file, a FIFO would wait for a writer.
    const QByteArray entry = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    return bcbeneathfolder::regularOrClosed(::open(entry.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK),
                                            opened);
}

bool BcBeneathFolder::reopenRead(int fd, const QString &name, BcBeneathFile *file)
{
    struct stat opened {};
    const int reopened = reopenRead(fd, &opened);
    if (reopened < 0)
        return false;
    // A regular file never waits; its reads may block as any file's do.
    ::fcntl(reopened, F_SETFL, ::fcntl(reopened, F_GETFL) & ~O_NONBLOCK);
    file->m_name = name;
    // AutoCloseHandle passes the descriptor to file once open succeeds; until then it must be
    // closed here.
    if (!file->open(reopened, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(reopened);
        return false;
    }
    return true;
}

// On Done the file owns the descriptor. On failure the status tells a refused name, a link, a
// missing file and a folder apart.
BcBeneathFolder::Status BcBeneathFolder::openRead(const QString &relative, BcBeneathFile *file, QString *error) const
{
    Status status = Done;
    struct stat opened {};
    const int fd = openReadDescriptor(relative, &opened, &status, error);
    if (fd < 0)
        return status;
    const QString path = pathOf(relative);
    // A regular file never waits; its reads may block as any file's do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file->m_name = path;
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file->errorString());
        return Failed;
    }
    return Done;
}

// Treats an entry that is already gone as removed. A link as the last part is itself removed, not
// its target, and a folder is refused because unlinkat gets no AT_REMOVEDIR.
bool BcBeneathFolder::remove(const QString &relative, QString *error) const
{
    Status status = Done;
    QStringList names = parts(relative, &status);
    if (names.isEmpty()) {
        if (error)
            *error = bcbeneathfolder::tr("the name \"%1\" leads out of %2").arg(relative, QDir::toNativeSeparators(m_path));
        return false;
    }
    const QString name = names.takeLast();
    const BcBeneathFolder holder = names.isEmpty() ? *this : folder(names.join(QLatin1Char('/')));
    if (!holder.isOpen()) {
        // Without its folder the entry cannot exist either.
        if (holder.status() == NotFound)
            return true;
        if (error)
            *error = holder.errorString();
        return false;
    }
    if (::unlinkat(holder.descriptor(), QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT)
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(holder.pathOf({name})), bcbeneathfolder::systemReason(errno));
    return false;
}

// Adds to the lists without clearing them, in whatever order the file system gives; either pointer
// may be null. The folder is opened again as "." because reading through a duplicate would move a
// shared position, and a handle opened with O_PATH cannot be read.
void BcBeneathFolder::list(QStringList *folders, QStringList *files) const
{
    if (!m_handle)
        return;
    // The directory stream takes its own descriptor, read from the start.
    const int fd = ::openat(m_handle->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // From here the stream owns fd, and closedir closes it.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        unsigned char type = entry->d_type;
        // Some file systems leave the type out, so it is asked for without following a link.
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(m_handle->fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Links, FIFOs and devices stay unknown and end up in neither list.
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR && folders)
            *folders << name;
        else if (type == DT_REG && files)
            *files << name;
    }
    ::closedir(dir);
}

// Makes a new file named prefix plus six random characters, readable and writable by its owner
// only; setMode can change that later. name is set only on success.
bool BcBeneathFolder::createUnique(const QString &prefix, QFile *file, QString *name, QString *error) const
{
    using namespace bcbeneathfolder;
    if (!m_handle) {
        if (error)
            *error = m_error;
        return false;
    }
    // 62 characters, giving 62^6 or about 56.8 billion names per prefix. sizeof also counts the
    // closing null, hence the 1 taken off below.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int randomPart = 6;
    int code = EEXIST;
    // Only a name already taken is worth another try; any other error ends the loop through its
    // condition.
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        QString made = prefix;
        for (int i = 0; i < randomPart; ++i)
            made += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        // A new entry of this folder, made here or not at all: nothing that stands in its
        // place, a link included, is opened.
        const int fd = ::openat(m_handle->fd, QFile::encodeName(made).constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            code = errno;
            continue;
        }
        // The entry exists by now, so a failure here has to remove it again as well as close it.
        if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlinkat(m_handle->fd, QFile::encodeName(made).constData(), 0);
            if (error)
                *error = file->errorString();
            return false;
        }
        *name = made;
        return true;
    }
    if (error)
        *error = systemReason(code);
    return false;
}

// Both names go to the kernel without parts(), so they are meant as plain names in this folder. An
// existing file called to is replaced in one step, with no moment at which the name is missing.
bool BcBeneathFolder::rename(const QString &from, const QString &to, QString *error) const
{
    if (m_handle && ::renameat(m_handle->fd, QFile::encodeName(from).constData(), m_handle->fd,
                               QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = m_handle ? bcbeneathfolder::systemReason(errno) : m_error;
    return false;
}

// The kernel refuses a folder that still holds something, so no check for emptiness is needed
// first.
bool BcBeneathFolder::removeEmptyFolder(const QString &relative) const
{
    QStringList names = parts(relative);
    if (names.isEmpty() || !m_handle)
        return false;
    const QString name = names.takeLast();
    const BcBeneathFolder holder = names.isEmpty() ? *this : folder(names.join(QLatin1Char('/')));
    return holder.isOpen() && ::unlinkat(holder.descriptor(), QFile::encodeName(name).constData(), AT_REMOVEDIR) == 0;
}

// Describes a link itself rather than its target, and works on a folder opened with O_PATH too.
bool BcBeneathFolder::entry(const QString &name, struct stat *status) const
{
    return m_handle && ::fstatat(m_handle->fd, QFile::encodeName(name).constData(), status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Makes names added, renamed or removed in the folder durable, not the contents of its files. It
// returns false for a handle opened with O_PATH, which fsync does not accept.
bool BcBeneathFolder::sync() const
{
    return m_handle && ::fsync(m_handle->fd) == 0;
}

// Writes out the whole file system the folder lies on, which can take far longer than sync().
bool BcBeneathFolder::syncFileSystem() const
{
    return m_handle && ::syncfs(m_handle->fd) == 0;
}

bool BcBeneathFolder::identity(struct stat *status) const
{
    return m_handle && ::fstat(m_handle->fd, status) == 0;
}

// Device and inode together identify a folder, and the inode cannot be reused while the handle
// holds it. With lstat, a link now standing at path does not count even if it leads to this
// folder.
bool BcBeneathFolder::isStillNamed(const QString &path) const
{
    struct stat held {};
    struct stat named {};
    return identity(&held) && ::lstat(QFile::encodeName(path).constData(), &named) == 0 && S_ISDIR(named.st_mode)
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool BcBeneathFolder::statBelow(const QString &relative, struct stat *status) const
{
    QStringList names = parts(relative);
    if (names.isEmpty() || !m_handle)
        return false;
    const QString name = names.takeLast();
    if (names.isEmpty())
        return entry(name, status);
    const BcBeneathFolder holder = folder(names.join(QLatin1Char('/')));
    // If the folder part did not open, holder has no handle and entry() returns false.
    return holder.entry(name, status);
}

// Keeps the folders it has opened, keyed by the folder part, so many names in one folder cost one
// look-up each. Failures are kept as well: a folder created after a first miss stays unfound until
// the store is cleared.
bool BcBeneathStats::statBelow(const QString &relative, struct stat *status)
{
    // Is -1 without a slash and 0 for a leading one, and both go the plain way; past that test the
    // name has at least two characters, so at(1) is in range.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QStringView name = QStringView(relative).mid(slash + 1);
    // The plain case: a folder part and a last name of their own. Anything parts() would
    // rewrite or refuse as a whole goes the plain way.
    if (slash <= 0 || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || relative.contains(QLatin1Char('\\')) || relative.contains(QChar(0)) || relative.at(1) == QLatin1Char(':'))
        return m_root.statBelow(relative, status);
    const QString folder = relative.left(slash);
    // Sends spellings that parts() would shorten the plain way, so one folder gets one key. The
    // bound includes the size to catch a trailing slash: "a//b" has the folder part "a/", whose
    // second part starts at 2 and is empty.
    for (qsizetype start = 0; start <= folder.size();) {
        qsizetype end = folder.indexOf(QLatin1Char('/'), start);
        if (end < 0)
            end = folder.size();
        const QStringView part = QStringView(folder).mid(start, end - start);
        if (part.isEmpty() || part == QLatin1String("."))
            return m_root.statBelow(relative, status);
        start = end + 1;
    }
    auto held = m_holders.constFind(folder);
    if (held == m_holders.cend()) {
        // Each open entry holds a descriptor, so their number is bounded; a full store is emptied
        // as a whole and fills again as names are asked for.
        if (m_holders.size() >= kKeptFolders)
            m_holders.clear();
        // As statBelow opens it: a part that leads out (".."), a link or nothing there
        // leaves it closed, and every name in it unfound.
        held = m_holders.insert(folder, m_root.folder(folder));
    }
    return held->isOpen() && held->entry(name.toString(), status);
}

// Changes the mode through an opened descriptor, so the file checked is the file changed. The file
// must be readable to be opened, and O_NONBLOCK keeps a FIFO from blocking before it is turned
// away.
bool BcBeneathFolder::setMode(const QString &relative, mode_t mode) const
{
    Status status = Done;
    const QStringList names = parts(relative, &status);
    if (names.isEmpty())
        return false;
    const int fd = openBelow(names, O_RDONLY | O_NONBLOCK | O_NOCTTY, &status, nullptr);
    if (fd < 0)
        return false;
    struct stat opened {};
    const bool done = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::fchmod(fd, mode) == 0;
    ::close(fd);
    return done;
}

// Gives 0 when the folder is not open or fstat fails.
dev_t BcBeneathFolder::device() const
{
    struct stat status {};
    return m_handle && ::fstat(m_handle->fd, &status) == 0 ? status.st_dev : dev_t(0);
}
