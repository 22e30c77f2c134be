/*
 * Keeps the pixel memory of tiled images within one budget and moves tile contents to and from a
 * shared temporary file. Pixels enter through allocatePixels, which counts them in units of the
 * tile's depth; trim picks unlocked tiles by use stamp and has their images evict them, while
 * writeTile and readTile copy pixels between memory and slots in the file. Separate mutexes guard
 * the registry, allocation, the tile set and the slots, and trim takes several of them in a fixed
 * order. Files left by earlier processes are recognised by their name and by the lack of a lock.
 */
#include "image/bcimagecache.h"

#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BcImageCacheFile {

// Scratch memory for tiles when no memory can be had at all: pixels written there are
// lost, which is why the image that uses it is marked failed.
alignas(64) uchar emergencyBuffer[4 << 20];

// Reads errno at the moment of the call, so it has to come right after the failed system call,
// before another call can overwrite the value.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The names QTemporaryFile makes from a template: the last run of six or more X becomes
// as many letters or digits; without such a run ".XXXXXX" is appended. The own process
// id in the default template stands for any process id.
QRegularExpression generatedNamePattern(const QString &templateName, const QString &ownPidText)
{
    static const QRegularExpression xRun(QStringLiteral("X{6,}"));
    QString name = templateName;
    qsizetype runStart = -1;
    qsizetype runLength = 0;
    auto it = xRun.globalMatch(name);
    // Each match overwrites the one before, so the last run wins: "aXXXXXXbXXXXXXX" ends with
    // runStart 8 and runLength 7.
    while (it.hasNext()) {
        const auto m = it.next();
        runStart = m.capturedStart();
        runLength = m.capturedLength();
    }
    QString pattern;
    auto escapeWithPid = [&](const QString &part) {
        QString escaped = QRegularExpression::escape(part);
        // Replacing in the escaped text works because escaping leaves digits alone. With process
        // id 4242, "bcimage_temp.4242_XXXXXXXXX" ends up as "bcimage_temp\.[0-9]+_[A-Za-z0-9]{9}".
        if (!ownPidText.isEmpty())
            escaped.replace(QRegularExpression::escape(ownPidText), QStringLiteral("[0-9]+"));
        return escaped;
    };
    if (runStart < 0) {
        pattern = escapeWithPid(name) + QStringLiteral("\\.[A-Za-z0-9]{6}");
    } else {
        pattern = escapeWithPid(name.left(runStart)) + QStringLiteral("[A-Za-z0-9]{%1}").arg(runLength)
                  + escapeWithPid(name.mid(runStart + runLength));
    }
    // Without the anchors a longer name that merely contains the shape would match, and its file
    // would become a candidate for removal.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// Loops because pread may deliver less than was asked for; end of file counts as failure just like
// an error. The bytes read so far stay in done for the caller's message. pread leaves the shared
// file position alone, so several threads can use one descriptor at once.
bool readFully(int fd, uchar *data, qint64 size, qint64 offset, qint64 *done)
{
    *done = 0;
    while (*done < size) {
        const ssize_t n = ::pread(fd, data + *done, size_t(size - *done), off_t(offset + *done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        *done += n;
    }
    return true;
}

// A short write continues where it stopped: after 600 of 1000 bytes at offset 5000, the next call
// writes 400 bytes at 5600. An interruption by a signal is retried, not reported as failure.
bool writeFully(int fd, const uchar *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace BcImageCacheFile

BcImageCache &BcImageCache::instance()
{
    // Built on the first call, once even if several threads arrive together; the starting memory
    // budget is computed at that moment.
    static BcImageCache cache;
    return cache;
}

BcImageCache::BcImageCache()
    : m_memoryHint(memoryHintFor(physicalMemoryBytes(), memorySharePercent()))
{
}

int BcImageCache::memorySharePercent()
{
    // Asks the settings directly to tell the cases apart: a missing value and one that is no
    // number both give the default, while a number is limited, so 200 becomes 90 and 0 becomes 1.
    const QVariant stored = QSettings().value(BcAppSettings::imageMemoryShare.key());
    bool ok = !stored.isValid();
    const int share = ok ? BcAppSettings::imageMemoryShare.defaultValue() : stored.toInt(&ok);
    // A share that is no number would otherwise read as 0 and leave no memory at all.
    return ok ? std::clamp(share, 1, 90) : BcAppSettings::imageMemoryShare.defaultValue();
}

int BcImageCache::memoryHintFor(qint64 physicalBytes, int sharePercent)
{
    constexpr qint64 unknownMemoryHint = 4000;
    constexpr qint64 smallestHint = 64;
    if (physicalBytes <= 0)
        return int(unknownMemoryHint);
    // Dividing by 100 before multiplying keeps the product within 64 bits. For 16 GiB and 12
    // percent: 17179869184 / 100 * 12 = 2061584292 bytes, which is 1966 units; 256 MiB would give
    // 30 and is raised to 64.
    const qint64 units = physicalBytes / 100 * std::clamp(sharePercent, 1, 90) / (qint64(1) << 20);
    return int(std::clamp<qint64>(units, smallestHint, std::numeric_limits<int>::max()));
}

qint64 BcImageCache::physicalMemoryBytes()
{
    // sysconf answers -1 for a value it cannot tell, which ends as 0 here and as the fixed
    // fallback in memoryHintFor.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * qint64(pageSize) : 0;
}

BcImageCache::~BcImageCache()
{
    // The temporary file removes itself when it is destroyed.
    m_file.reset();
}

QString BcImageCache::imageCacheFileTemplate()
{
    const QString value = BcAppSettings::imageCacheFileTemplate.value();
    if (!value.isEmpty())
        return value;
    return QDir::tempPath() + QStringLiteral("/bcimage_temp.%1_XXXXXXXXX").arg(QCoreApplication::applicationPid());
}

// Takes no lock itself: open() and writeTile() call it with m_slotMutex held, and locking that
// mutex again here would deadlock. After a failed open m_file stays set, so further calls return
// at once and only open() tries again.
void BcImageCache::createFile(const QString &fileTemplate)
{
    if (m_file)
        return;
    qCDebug(lcImage) << "Global temp file template: " << fileTemplate;
    m_file = std::make_unique<QTemporaryFile>(fileTemplate);
    if (!m_file->open()) {
        qCDebug(lcImage) << "error open tempfile: " << m_file->errorString();
        return;
    }
    m_fileName = m_file->fileName();
    qCDebug(lcImage) << "Global Temp File: " << m_fileName;
    ensureFileLocked();
}

// The result tells whether there is a usable descriptor, not whether the lock was obtained; a
// refused lock is only logged and the file is used all the same.
bool BcImageCache::ensureFileLocked()
{
    if (!m_file || !m_file->isOpen())
        return false;
    m_fd = m_file->handle();
    // The lock tells the stale-file removal of other instances that this file is alive.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        qCDebug(lcImage) << "cannot lock the image cache file: " << BcImageCacheFile::errnoText();
    return m_fd >= 0;
}

bool BcImageCache::open()
{
    QMutexLocker locker(&m_slotMutex);
    if (!m_file)
        createFile(imageCacheFileTemplate());
    if (m_file->isOpen())
        return m_fd >= 0;
    // Reached when an earlier attempt to create the file failed: the QTemporaryFile object was
    // kept, so it is opened again with the same template.
    if (m_file->open()) {
        m_fileName = m_file->fileName();
        qCDebug(lcImage) << "Global temp file: " << m_fileName;
        return ensureFileLocked();
    }
    return false;
}

QString BcImageCache::fileName() const
{
    QMutexLocker locker(&m_slotMutex);
    return m_fileName;
}

bool BcImageCache::isOpen() const
{
    QMutexLocker locker(&m_slotMutex);
    return m_fd >= 0;
}

void BcImageCache::removeFile()
{
    QMutexLocker locker(&m_slotMutex);
    // The temporary file unlinks itself as it goes.
    m_file.reset();
    // m_fd is only a copy of the handle that was just closed. Left as it was, it could later name
    // some other file that got the same number; -1 makes writeTile and readTile report an error.
    m_fd = -1;
    m_fileName.clear();
}

QStringList BcImageCache::removeStaleCacheFiles(const QString &fileTemplate)
{
    const QString tmpl = fileTemplate.isEmpty() ? imageCacheFileTemplate() : fileTemplate;
    const QFileInfo info(tmpl);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString defaultName = QStringLiteral("bcimage_temp.%1_XXXXXXXXX").arg(pid);
    // Only the default name has its process id widened to any number. In a template from
    // elsewhere, digits that happen to equal the id must match literally.
    const QRegularExpression shape =
        BcImageCacheFile::generatedNamePattern(info.fileName(), info.fileName() == defaultName ? pid : QString());
    QDir dir(info.absolutePath());
    QStringList removed;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (!shape.match(name).hasMatch())
            continue;
        const QString path = dir.absoluteFilePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat before;
        // Skips symbolic links, other special files and files of other users before anything is
        // opened.
        if (::lstat(native.constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_uid != ::getuid())
            continue;
        // O_NOFOLLOW refuses a link put in place since the lstat, and O_NONBLOCK keeps the open
        // from hanging on a pipe. Device and inode are then compared to make sure that the opened
        // file is the one examined.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened;
        // A live instance holds its cache file locked; such files stay.
        if (::fstat(fd, &opened) == 0 && opened.st_ino == before.st_ino && opened.st_dev == before.st_dev
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The name may have been given to another file before the lock was obtained, so it is
            // looked up once more; unlink works on names, not on the locked descriptor. A flock
            // lock belongs to one opening of a file, so this process's own locked cache file is
            // refused here too.
            struct stat now;
            if (::lstat(native.constData(), &now) == 0 && now.st_ino == opened.st_ino && now.st_dev == opened.st_dev
                && ::unlink(native.constData()) == 0) {
                qCDebug(lcImage) << "Old temp file removed: " << path;
                removed.append(path);
            }
        }
        ::close(fd);
    }
    return removed;
}

QStringList removeStaleCacheFiles()
{
    return BcImageCache::removeStaleCacheFiles();
}

// ---- tile memory -------------------------------------------------------------------------------

bool BcImageCache::allocatePixels(BcImageTile *tile)
{
    uchar *memory = nullptr;
    {
        // trim can hold this mutex to keep new tile memory from being taken while it frees some.
        // It is dropped before m_tileSetMutex is taken, so the two are not nested here.
        QMutexLocker locker(&m_allocationMutex);
        if (!(m_faults.load() & FailAllocate))
            memory = static_cast<uchar *>(std::malloc(size_t(tile->byteSize())));
    }
    if (!memory)
        return false;
    // The unit count and the set membership change together, and releasePixels undoes both. The
    // tile must not hold pixels yet: the old pointer would be overwritten and its memory lost.
    QMutexLocker locker(&m_tileSetMutex);
    tile->pixels.store(memory, std::memory_order_release);
    tile->emergency.store(false);
    m_allocatedUnits.fetch_add(tile->depth());
    m_tileSet.insert(tile);
    return true;
}

// Does nothing for a tile without pixels. It does not take the allocation mutex, so it can run
// while trim holds that one.
void BcImageCache::releasePixels(BcImageTile *tile)
{
    uchar *memory = tile->pixels.load(std::memory_order_acquire);
    if (!memory)
        return;
    // The emergency buffer is static and shared, so it must not be passed to free, and no units
    // are given back for it.
    if (tile->emergency.load()) {
        tile->pixels.store(nullptr, std::memory_order_release);
        tile->emergency.store(false);
        return;
    }
    {
        QMutexLocker locker(&m_tileSetMutex);
        m_allocatedUnits.fetch_sub(tile->depth());
        m_tileSet.erase(tile);
        tile->pixels.store(nullptr, std::memory_order_release);
    }
    std::free(memory);
}

uchar *BcImageCache::emergencyPixels()
{
    return BcImageCacheFile::emergencyBuffer;
}

void BcImageCache::setAllocationRetryDelays(int firstMs, int laterMs)
{
    m_firstRetryMs.store(firstMs);
    m_laterRetryMs.store(laterMs);
}

// ---- slots -------------------------------------------------------------------------------------

bool BcImageCache::writeTile(BcImageTile *tile, QString *error)
{
    const qint64 size = tile->byteSize();
    int fd;
    qint64 offset;
    {
        // Only the choice of the slot happens under the mutex; the write itself runs outside it,
        // so that slow disk access does not hold up other tiles.
        QMutexLocker locker(&m_slotMutex);
        if (!m_file)
            createFile(imageCacheFileTemplate());
        fd = m_fd;
        if (fd < 0) {
            *error = QStringLiteral("error open...: the image cache file is not open");
            return false;
        }
        if (tile->cacheSlot < 0) {
            // Free slots are kept per depth because a reused slot must have exactly the size of
            // the tile.
            std::vector<qint64> &freeList = m_freeSlots[tile->depth()];
            if (!freeList.empty()) {
                tile->cacheSlot = freeList.back();
                freeList.pop_back();
            } else {
                // The file grows before the slot is handed out, so a full disk or a size limit
                // leaves tile and m_fileEnd unchanged. With m_fileEnd at 3145728 and a size of
                // 1048576, the file grows to 4194304 and the slot is 3145728.
                const qint64 end = m_fileEnd + size;
                if (::ftruncate(fd, off_t(end)) != 0) {
                    *error = QStringLiteral("error resize...: ") + BcImageCacheFile::errnoText();
                    return false;
                }
                tile->cacheSlot = m_fileEnd;
                m_fileEnd = end;
            }
        }
        offset = tile->cacheSlot;
    }
    if (m_faults.load() & FailWrite) {
        *error = QStringLiteral("error write...: injected failure");
        return false;
    }
    // After a failed write the tile keeps its slot, and the next attempt uses the same one.
    if (!BcImageCacheFile::writeFully(fd, tile->data(), size, offset)) {
        *error = QStringLiteral("error write...: ") + BcImageCacheFile::errnoText();
        return false;
    }
    return true;
}

// The tile needs its memory and a slot beforehand: the bytes go straight to tile->data(), and a
// failure may leave them partly overwritten.
bool BcImageCache::readTile(BcImageTile *tile, QString *error)
{
    const qint64 size = tile->byteSize();
    int fd;
    {
        QMutexLocker locker(&m_slotMutex);
        fd = m_fd;
    }
    if (fd < 0 || tile->cacheSlot < 0) {
        *error = QStringLiteral("error open! the image cache file is not open");
        return false;
    }
    if (m_faults.load() & FailRead) {
        *error = QStringLiteral("error read: injected failure");
        return false;
    }
    qint64 done = 0;
    if (!BcImageCacheFile::readFully(fd, tile->data(), size, tile->cacheSlot, &done)) {
        *error = QStringLiteral("error read: %1,%2,%3 ... ").arg(done).arg(size).arg(tile->cacheSlot)
                 + BcImageCacheFile::errnoText();
        return false;
    }
    return true;
}

void BcImageCache::releaseSlot(int depth, qint64 offset)
{
    // A negative offset means that the tile had no slot, and the depth is an index into
    // m_freeSlots. The file is not shortened. Releasing the same offset twice would give one slot
    // to two tiles.
    if (offset < 0 || depth < 1 || depth > 4)
        return;
    QMutexLocker locker(&m_slotMutex);
    m_freeSlots[depth].push_back(offset);
}

void BcImageCache::recordError(const QString &error)
{
    QMutexLocker locker(&m_errorMutex);
    m_lastError = error;
}

QString BcImageCache::lastError() const
{
    QMutexLocker locker(&m_errorMutex);
    return m_lastError;
}

void BcImageCache::clearError()
{
    QMutexLocker locker(&m_errorMutex);
    m_lastError.clear();
}

// ---- registry and trimming ---------------------------------------------------------------------

void BcImageCache::registerImage(BcTiledImage *image)
{
    QMutexLocker locker(&m_registryMutex);
    m_registry.insert(image);
}

void BcImageCache::unregisterImage(BcTiledImage *image)
{
    // trim holds this mutex during its whole run, so this waits until a running trim is done with
    // the image. The caller must not hold the image's eviction or image mutex, since trim may be
    // waiting for them.
    QMutexLocker locker(&m_registryMutex);
    m_registry.remove(image);
}

void BcImageCache::trim()
{
    if (!m_trimMutex.tryLock())
        return;
    QMutexLocker registryLocker(&m_registryMutex);
    const qint64 hint = m_memoryHint.load();
    // Compares with two thirds in whole numbers: with a hint of 4000, 2666 units return here (7998
    // <= 8000) and 2667 go on.
    if (qint64(m_allocatedUnits.load()) * 3 <= hint * 2) {
        registryLocker.unlock();
        m_trimMutex.unlock();
        return;
    }

    // Starts at the counter, which lies above the stamps nextStamp has given out, so that the
    // first unlocked tile lowers it.
    quint64 oldest = currentStamp();
    quint64 newest = 0;
    qint64 total = 0;
    qint64 unlocked = 0;
    std::vector<quint64> candidateStamps;
    QSet<BcTiledImage *> images;
    {
        // Tiles in the set are alive while the set's mutex is held: destruction releases
        // the pixels, which needs this mutex.
        QMutexLocker setLocker(&m_tileSetMutex);
        candidateStamps.reserve(m_tileSet.size());
        for (BcImageTile *tile : m_tileSet) {
            total += tile->depth();
            if (tile->lockCount.load(std::memory_order_acquire) != 0)
                continue;
            unlocked += tile->depth();
            const quint64 stamp = tile->useStamp.load(std::memory_order_relaxed);
            candidateStamps.push_back(stamp);
            images.insert(tile->owner);
            oldest = std::min(oldest, stamp);
            newest = std::max(newest, stamp);
        }
    }

    // Above the hint, allocation stops for the whole run; otherwise it is blocked one image at a
    // time, and waiting threads get their turn in between.
    const bool holdAllocation = total > hint;
    if (holdAllocation)
        m_allocationMutex.lock();

    // Starting at the newest stamp makes every unlocked tile found above eligible. It stays so
    // when releasing them all would still not bring usage below the hint.
    quint64 cutoff = newest;
    if (total - unlocked < hint && newest > oldest && (newest - oldest) / 2 > 100) {
        // Searches for a lower cutoff by halving steps, at most four times. With stamps from 1000
        // to 9000 the first try is 5000; the next is 3000 if that was accepted and 7000 if not.
        quint64 step = (newest - oldest) / 2;
        for (int round = 0; round < 4; ++round) {
            const quint64 t = cutoff - std::min(step, cutoff);
            qint64 older = 0;
            for (quint64 stamp : candidateStamps)
                older += stamp < t ? 1 : 0;
            step /= 2;
            if (total - older < hint)
                cutoff = t;
            if (step <= 100)
                break;
        }
    }

    for (BcTiledImage *image : std::as_const(images)) {
        // The pointer came from a tile's owner field and is not followed until the registry
        // confirms it; the registry mutex, still held, then keeps the image registered.
        if (!m_registry.contains(image))
            continue;
        const bool lockForImage = !holdAllocation && total <= hint;
        if (lockForImage)
            m_allocationMutex.lock();
        {
            QMutexLocker evictionLocker(&image->evictionMutex());
            QMutexLocker imageLocker(&image->imageMutex());
            for (int i = image->totalTileCount() - 1; i >= 0; --i) {
                BcImageTile *tile = image->tile(i);
                // Checks the tile afresh, since it may have been locked, used or released after
                // the scan.
                if (!tile || !tile->hasPixels() || tile->lockCount.load(std::memory_order_acquire) != 0
                    || tile->useStamp.load(std::memory_order_relaxed) > cutoff)
                    continue;
                // Only try the tile's mutex: a thread holding it may be waiting for memory
                // this trim is about to free, so waiting here could deadlock.
                QMutex *mutex = tile->mutex.data();
                if (!mutex->tryLock())
                    continue;
                image->evictTile(tile);
                mutex->unlock();
            }
        }
        if (lockForImage)
            m_allocationMutex.unlock();
    }

    if (holdAllocation)
        m_allocationMutex.unlock();
    registryLocker.unlock();
    m_trimMutex.unlock();
}
