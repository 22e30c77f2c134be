#include "webserver/bchttpheld.h"

#include "common/boundary/bcownfolders.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

namespace bchttpheld {

// How long the own folders looked up stand before they are looked up again.
const qint64 ownFoldersLookMs = 1000;

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace bchttpheld

std::shared_ptr<const BcHttpHeld> BcHttpHeld::open(const QString &realPath, bool package)
{
    std::shared_ptr<BcHttpHeld> held(new BcHttpHeld);
    held->m_path = realPath;
    held->m_encodedPath = QFile::encodeName(realPath);
    held->m_package = package;
    int fd = -1;
    if (package) {
        // Beneath its folder: no link in its place is followed, no FIFO waited for.
        const QFileInfo info(realPath);
        struct stat opened {};
        BcBeneathFolder::Status status = BcBeneathFolder::Done;
        held->m_packageFd = BcBeneathFolder(info.absolutePath()).openReadDescriptor(info.fileName(), &opened, &status);
        fd = held->m_packageFd;
    } else {
        held->m_folder = BcBeneathFolder(realPath, BcBeneathFolder::RefuseLink);
        fd = held->m_folder.descriptor();
    }
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || (package ? !S_ISREG(status.st_mode) : !S_ISDIR(status.st_mode)))
        return nullptr;
    held->m_device = status.st_dev;
    held->m_inode = status.st_ino;
    // What was opened must be what the path named when it was judged, not something
    // moved there meanwhile.
    if (realPathOf(fd) != realPath || !held->isStillNamed())
        return nullptr;
    return held;
}

BcHttpHeld::~BcHttpHeld()
{
    if (m_packageFd >= 0)
        ::close(m_packageFd);
}

bool BcHttpHeld::isStillNamed() const
{
    struct stat named {};
    return ::stat(m_encodedPath.constData(), &named) == 0 && named.st_dev == m_device && named.st_ino == m_inode;
}

int BcHttpHeld::reopenPackage(struct stat *opened) const
{
    // A serving loop reads the package at offsets only (its directory, a member's header,
    // the bytes it sends), so the opening made when it was registered serves them all.
    const int fd = BcBeneathFolder::duplicateRead(m_packageFd, opened);
    if (fd >= 0 && (opened->st_dev != m_device || opened->st_ino != m_inode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool BcHttpHeld::reopenPackage(BcBeneathFile *file) const
{
    return BcBeneathFolder::reopenRead(m_packageFd, m_path, file);
}

QString BcHttpHeld::realPathOf(int fd)
{
    if (fd < 0)
        return QString();
    char target[4096];
    const QByteArray entry = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    const ssize_t length = ::readlink(entry.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target || target[0] != '/')
        return QString();
    return QFile::decodeName(QByteArray(target, int(length)));
}

bool BcHttpHeld::hasKeptApartPart(const QString &relative)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= relative.size(); ++i) {
        if (i < relative.size() && relative.at(i) != QLatin1Char('/') && relative.at(i) != QLatin1Char('\\'))
            continue;
        const QStringView part = QStringView(relative).mid(start, i - start);
        start = i + 1;
        // "." and ".." are what names leading out of the folder are refused for.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        if (BcOwnFolders::isKeptApart(part.toString()))
            return true;
    }
    return false;
}

void BcHttpOwnFolders::refreshWhenDue()
{
    using namespace bchttpheld;
    const qint64 now = nowMs();
    if (now < m_nextLookMs.load())
        return;
    QMutexLocker lock(&m_mutex);
    if (now < m_nextLookMs.load())
        return;
    QStringList paths;
    const QList<BcOwnFolders::Folder> folders = BcOwnFolders::folders();
    for (const BcOwnFolders::Folder &folder : folders)
        paths << folder.path;
    if (paths != m_paths) {
        m_paths = paths;
        ++m_generation;
    }
    m_nextLookMs = now + ownFoldersLookMs;
}

QString BcHttpOwnFolders::holding(const QString &realPath)
{
    refreshWhenDue();
    QMutexLocker lock(&m_mutex);
    for (const QString &folder : std::as_const(m_paths)) {
        if (BcOwnFolders::isAtOrBelow(realPath, folder))
            return folder;
    }
    return QString();
}

quint64 BcHttpOwnFolders::generation()
{
    refreshWhenDue();
    return m_generation.load();
}
