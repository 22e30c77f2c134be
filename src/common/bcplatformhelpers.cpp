/*
 * Gathers small system services for the rest of the program: standard folders, thread count, sleep
 * prevention, memory advice, folder deletion, file manager access, screenshots and path
 * comparison. The functions are free-standing and can be called in any order. What persists
 * between calls is one keep-awake throttle and one cached thread count, both at namespace scope.
 * Memory advice sits behind preprocessor checks and does nothing on a platform without the
 * matching call.
 */
#include "common/bcplatformhelpers.h"

#include "common/bcfilemanager.h"
#include "common/bckeepawake.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>

namespace BcPlatformHelpersImpl {

// A steady clock never runs backwards, so a change of the system's time cannot distort the
// intervals the throttle measures.
qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Starts at program start (static initialisation), as the first request is due 10 s
// after that.
BcKeepAwakeThrottle keepAwakeThrottle(monotonicMs());

// 0 means not asked yet; it cannot be a real count, as idealThreadCount stores at least 1.
std::atomic<int> cachedThreadCount{0};

// Gives the system advice (madvise) for the whole pages of pageBytes that lie within the
// block; nothing where the system takes no such advice or the block holds no whole page.
void adviseWholePages(void *data, qint64 bytes, qint64 pageBytes, int advice)
{
#if defined(Q_OS_LINUX)
    if (!data || bytes <= 0 || pageBytes <= 0)
        return;
    const auto page = uintptr_t(pageBytes);
    const auto start = reinterpret_cast<uintptr_t>(data);
    // Rounds the start up and the end down to page borders, which works only for a page size that
    // is a power of two. With 2 MB pages, a 5 MB block starting at 3 MB ends at 8 MB, so the
    // advice covers 4 MB to 8 MB, two pages.
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + uintptr_t(bytes)) & ~(page - 1);
    // A block without a whole page gives an end at or before first, and the unsigned subtraction
    // would then wrap or give 0.
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, advice);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
    Q_UNUSED(pageBytes);
    Q_UNUSED(advice);
#endif
}

} // namespace BcPlatformHelpersImpl

QDir specialFolderPath()
{
    return QDir(QDir::fromNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

int idealThreadCount()
{
    int count = BcPlatformHelpersImpl::cachedThreadCount.load(std::memory_order_relaxed);
    // Threads racing through the first call may each ask the system. Relaxed order is enough, as
    // the number announces no other data.
    if (count == 0) {
        count = std::max(QThread::idealThreadCount(), 1);
        BcPlatformHelpersImpl::cachedThreadCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

qint64 keepSystemAwake()
{
    const std::shared_ptr<BcKeepAwake> keepAwake = BcKeepAwake::current();
    return BcPlatformHelpersImpl::keepAwakeThrottle.request(BcPlatformHelpersImpl::monotonicMs(), keepAwake.get());
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void adviseHugePages(void *data, qint64 bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    BcPlatformHelpersImpl::adviseWholePages(data, bytes, qint64(2) << 20, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void sleepMs(int milliseconds)
{
    // A negative number cast to unsigned long would become an enormous wait.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool removeDirectoryRecursively(const QString &path)
{
    // The link test must come before exists, which follows links and would report a dangling link
    // as missing.
    const QFileInfo info(path);
    // A link is removed as a link, whatever it points to.
    if (info.isSymbolicLink())
        return QFile::remove(path);
    if (!info.exists())
        return false;
    if (!info.isDir())
        return false;

    QDir dir(path);
    // Hidden and system entries, dangling links among them, must be listed too, because the final
    // rmdir succeeds only on an empty folder.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString entryPath = entry.absoluteFilePath();
        bool removed;
        // isDir is also true for a link to a folder, so the second test sends such a link to
        // QFile::remove.
        if (entry.isDir() && !entry.isSymbolicLink())
            removed = removeDirectoryRecursively(entryPath);
        else
            removed = QFile::remove(entryPath);
        if (!removed)
            return false;
    }
    return dir.rmdir(dir.absolutePath());
}

void showInExplorer(const QString &path)
{
    const std::shared_ptr<BcFileManager> fileManager = BcFileManager::current();
    if (!fileManager)
        return;
    if (QFileInfo(path).isDir())
        fileManager->openFolder(path);
    else
        fileManager->showFile(path);
}

void saveScreenshot(const QString &fileName)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The first round handles pending hide events, the pause gives the screen time to change, and
    // the second round handles what arrived meanwhile.
    for (int i = 0; i < 1000; ++i)
        QCoreApplication::processEvents();
    sleepMs(100);
    for (int i = 0; i < 1000; ++i)
        QCoreApplication::processEvents();
    const QPixmap picture = screen->grabWindow(0);
    picture.save(fileName);
}

bool isPathAtOrBelow(const QString &path, const QString &folder)
{
    const QString inner = QDir::cleanPath(QDir(path).absolutePath());
    const QString outer = QDir::cleanPath(QDir(folder).absolutePath());
    // The added slash keeps /a/bc from matching /a/b; the root already ends in one, and "//" would
    // match nothing.
    return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

QString commonAncestorPath(const QDir &first, const QDir &second)
{
    const QString target = QDir::cleanPath(second.absolutePath());
    // Climbs from first until the candidate contains target: for /a/b/c and /a/b/d, /a/b/c fails
    // and /a/b is returned.
    QDir walk(QDir::cleanPath(first.absolutePath()));
    for (;;) {
        const QString candidate = walk.absolutePath();
        if (target == candidate)
            return candidate;
        // Whole components only: /a/b is no ancestor of /a/bc.
        const QString prefix = candidate.endsWith(QLatin1Char('/')) ? candidate : candidate + QLatin1Char('/');
        if (target.startsWith(prefix))
            return candidate;
        // cdUp also requires the parent to exist, so a missing parent ends the walk like the root
        // does.
        if (!walk.cdUp())
            return QString();
    }
}
