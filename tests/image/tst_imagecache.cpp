// Tile memory and the image-cache file: tiles evicted under a small budget come back
// bit-exact; concurrent locking and trimming neither deadlock nor corrupt pixels; cache
// file and memory failures are reported instead of producing wrong pictures; stale
// cache files of earlier runs go, and nothing else does.
#include "common/bcprogress.h"
#include "image/bcimagecache.h"
#include "image/bctiledimage.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives each channel of each pixel a value that depends on its place, so swapped tiles, rows or
// channels show up. The sum is cut to 16 bits: (8, 0, 0) gives 63352 ^ 1 = 63353 and (0, 0, 1)
// gives 54525. The images here are small enough for the products to stay within an int.
quint16 checksum16(int x, int y, int c)
{
    return quint16((x * 7919 + y * 104729 + c * 1299709) ^ (x >> 3) ^ (y << 5));
}

// Works through one row of 512-pixel tiles at a time and needs an image with 16 bits per channel.
// Each tile row is unlocked before trimCache(), because trimming leaves locked tiles in memory.
// For a height of 1531 the rows end at 511, 1023 and 1530, the last one through the second half of
// the condition.
void writePattern16(BcTiledImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        if ((y & 511) == 0)
            image.lockTileRow(y);
        quint16 *p = nullptr;
        for (int x = 0; x < image.width(); ++x, p += 4) {
            // Tiles are separate blocks of memory, so the pointer is valid only up to the next
            // multiple of 512 and has to be fetched again there.
            if ((x & 511) == 0)
                p = reinterpret_cast<quint16 *>(image.pixelPointer(x, y, true));
            for (int c = 0; c < 4; ++c)
                p[c] = checksum16(x, y, c);
        }
        if ((y & 511) == 511 || y == image.height() - 1) {
            image.unlockTileRow(y);
            image.trimCache();
        }
    }
}

// The first mismatching pixel as text, empty when all match.
QString verifyPattern16(BcTiledImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        if ((y & 511) == 0)
            image.lockTileRow(y);
        const quint16 *p = nullptr;
        for (int x = 0; x < image.width(); ++x, p += 4) {
            // Asking with false leaves the tile unmodified, so checking the pattern does not cause
            // it to be written to the cache file again.
            if ((x & 511) == 0)
                p = reinterpret_cast<const quint16 *>(image.pixelPointer(x, y, false));
            for (int c = 0; c < 4; ++c) {
                if (p[c] != checksum16(x, y, c)) {
                    // The early return must release the row as well, or its tiles would stay
                    // locked and could not be evicted afterwards.
                    image.unlockTileRow(y);
                    return QStringLiteral("pixel (%1, %2) channel %3").arg(x).arg(y).arg(c);
                }
            }
        }
        if ((y & 511) == 511 || y == image.height() - 1) {
            image.unlockTileRow(y);
            image.trimCache();
        }
    }
    return QString();
}

// Releases every unlocked tile of every image.
void evictEverything()
{
    BcImageCache &cache = BcImageCache::instance();
    const int hint = cache.memoryHint();
    // With a hint of 0 any memory in use is over budget. The old hint may come back right away
    // because trim() has done its work by the time it returns.
    cache.setMemoryHint(0);
    cache.trim();
    cache.setMemoryHint(hint);
}

int tilesWithPixels(const BcTiledImage &image)
{
    int n = 0;
    for (int i = 0; i < image.totalTileCount(); ++i)
        n += image.tile(i)->hasPixels() ? 1 : 0;
    return n;
}

// Adds nothing of its own; the tests read the messages() that the base class collects.
class RecordingProgress : public BcProgress
{
};

// Restores the process-wide cache settings a test changes.
struct CacheSettingsGuard
{
    // The hint is read when the guard is created, so the guard stands first in each test, ahead of
    // any change. Being first also means it is destroyed last, after the images, and it runs when
    // a failed check returns early.
    int hint = BcImageCache::instance().memoryHint();
    ~CacheSettingsGuard()
    {
        BcImageCache &cache = BcImageCache::instance();
        cache.setMemoryHint(hint);
        cache.setFaults(BcImageCache::NoFault);
        cache.setAllocationRetryDelays(100, 1000);
        cache.clearError();
    }
};

} // namespace

// Each test drives the one process-wide cache, usually by lowering its hint or injecting a fault,
// and then looks at tile states and pixels. evictEverything() forces the way out to the cache
// file, and the next access forces the way back. A test that changes these settings must hold a
// CacheSettingsGuard.
class TestImageCache : public QObject
{
    Q_OBJECT

private slots:
    void sixteenBitImageLargerThanBudgetComesBackBitExact()
    {
        CacheSettingsGuard guard;
        // 12 level-0 tiles of 2 units each against a budget of 8 units.
        BcImageCache::instance().setMemoryHint(8);
        // The odd size leaves the last column 509 and the last row 507 pixels wide, so partly
        // filled tiles make the round trip too.
        BcTiledImage image(2048 - 3, 1536 - 5, 2, BcRgbaF(0, 0, 0, 0));
        writePattern16(image);
        // All 12 tiles together would take 24 units, so staying at 16 or below proves that tiles
        // left memory while the pattern was being written.
        QVERIFY(BcImageCache::instance().allocatedUnits() <= 16);
        evictEverything();
        QCOMPARE(tilesWithPixels(image), 0);
        for (int i = 0; i < image.tileCount(); ++i)
            QCOMPARE(image.tile(i)->getState(), int(BcTileParked));
        QCOMPARE(verifyPattern16(image), QString());
        QVERIFY(image.isValid());
    }

    void slotsAreKeptAndReusedPerDepth()
    {
        CacheSettingsGuard guard;
        qint64 freedSlot = -1;
        {
            // The inner scope matters: destroying this image is what gives its slot back for the
            // images below.
            BcTiledImage first(512, 512, 2, BcRgbaF(0, 0, 0, 1));
            first.lockTileAt(0, 0);
            first.pixelPointer(0, 0, true)[0] = 1;
            first.unlockTileAt(0, 0);
            evictEverything();
            freedSlot = first.tile(0)->cacheSlot;
            QVERIFY(freedSlot >= 0);
            // Changed again and parked again: the same slot.
            first.setPixelF(3, 3, 0.5f, 0.5f, 0.5f, 1.0f);
            evictEverything();
            QCOMPARE(first.tile(0)->cacheSlot, freedSlot);
        }
        // A tile with one byte per channel is half the size of the freed slot's tile and must not
        // take it. The two-byte image further down asks for the matching size and gets the slot.
        BcTiledImage other(512, 512, 1, BcRgbaF(0, 0, 0, 1));
        other.setPixelF(1, 1, 1, 1, 1, 1);
        evictEverything();
        QVERIFY(other.tile(0)->cacheSlot != freedSlot);
        BcTiledImage same(512, 512, 2, BcRgbaF(0, 0, 0, 1));
        same.setPixelF(1, 1, 1, 1, 1, 1);
        evictEverything();
        QCOMPARE(same.tile(0)->cacheSlot, freedSlot);
    }

    void trimKeepsLockedTilesAndRespectsTwoThirds()
    {
        CacheSettingsGuard guard;
        BcImageCache &cache = BcImageCache::instance();
        BcTiledImage image(1024, 1024, 1, BcRgbaF(0.2f, 0.3f, 0.4f, 1));
        // The corner coordinates are inclusive, so 0 to 1023 covers exactly the 2 x 2 tiles.
        image.lockRegion(0, 0, 1023, 1023);
        const int units = cache.allocatedUnits();
        QVERIFY(units >= 4);
        cache.setMemoryHint(0);
        cache.trim();
        QCOMPARE(tilesWithPixels(image), 4);
        image.unlockRegion(0, 0, 1023, 1023);
        // Usage at most two thirds of the hint: nothing happens.
        cache.setMemoryHint(units * 3 / 2 + 1);
        cache.trim();
        QCOMPARE(tilesWithPixels(image), 4);
        // No pixel was ever written, so there is nothing to park. The fill colour must come back
        // by itself: 0.2, 0.3 and 0.4 of 255 give 51, 76.5 and 102, seen below as 33, 4c and 66.
        cache.setMemoryHint(0);
        cache.trim();
        QCOMPARE(tilesWithPixels(image), 0);
        // Empty tiles are refilled with their colour, not read from the file.
        QCOMPARE(image.pixelArgb(700, 700), 0xff334c66u);
    }

    void concurrentLocksAndTrimsDoNotDeadlockOrCorrupt()
    {
        CacheSettingsGuard guard;
        BcImageCache::instance().setMemoryHint(6);
        BcTiledImage image(4 * 512, 3 * 512, 1, BcRgbaF(0, 0, 0, 1));
        // Every pixel carries its tile's number, so any mix-up of tiles shows.
        for (int i = 0; i < image.tileCount(); ++i) {
            BcImageTile *tile = image.tile(i);
            // The tile is marked modified while it is still held; otherwise trimCache() could drop
            // it as unchanged and the number would be lost.
            image.acquireTile(tile, true, false);
            std::memset(tile->data(), i + 1, size_t(tile->byteSize()));
            tile->markModified();
            BcTiledImage::releaseTile(tile);
            image.trimCache();
        }
        std::atomic<int> finished{0};
        std::atomic<int> corrupt{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < 6; ++t) {
            workers.emplace_back([&image, &finished, &corrupt, t] {
                // A fixed seed per thread repeats the same regions on each run; only the
                // interleaving of the threads differs.
                QRandomGenerator random(quint32(t + 1));
                for (int round = 0; round < 150; ++round) {
                    const int left = random.bounded(image.width());
                    const int top = random.bounded(image.height());
                    // A side of up to 700 pixels can touch 3 tiles, for example 511 to 1210. One
                    // region may therefore lock 9 tiles, more than the budget of 6 units, and
                    // locking must still succeed.
                    const int right = std::min(image.width() - 1, left + random.bounded(700));
                    const int bottom = std::min(image.height() - 1, top + random.bounded(700));
                    image.lockRegion(left, top, right, bottom);
                    for (int y = top; y <= bottom; y += 97) {
                        for (int x = left; x <= right; x += 89) {
                            // Odd rounds ask for write access, so tiles become modified and have
                            // to be parked again. They store the value the byte already has, which
                            // keeps the expected content unchanged.
                            uchar *p = image.pixelPointer(x, y, (round & 1) != 0);
                            if (p[0] != uchar(image.tileIndexAt(x, y) + 1))
                                ++corrupt;
                            if (round & 1)
                                p[1] = p[0];
                        }
                    }
                    image.unlockRegion(left, top, right, bottom);
                    image.trimCache();
                }
                ++finished;
            });
        }
        // Joining stuck threads would block for good, so the main thread polls a counter instead.
        // On timeout it ends the process, since threads still using the image cannot be stopped.
        // The checks wait until after the joins for the same reason: they may return and destroy
        // the image.
        QElapsedTimer watchdog;
        watchdog.start();
        while (finished.load() < int(workers.size())) {
            if (watchdog.elapsed() > 60000)
                qFatal("tile locking and trimming deadlocked");
            QThread::msleep(5);
        }
        for (std::thread &w : workers)
            w.join();
        QCOMPARE(corrupt.load(), 0);
        for (int i = 0; i < image.tileCount(); ++i)
            QCOMPARE(image.tile(i)->lockCount.load(), 0);
        evictEverything();
        // The last tile was filled with its index plus one, 12 here, so its red byte equals the
        // tile count after a final trip through the cache file.
        QCOMPARE(image.pixelArgb(2047, 1535) >> 16 & 0xff, quint32(image.tileCount()));
    }

    void failedCacheWriteKeepsTileInMemoryAndReports()
    {
        CacheSettingsGuard guard;
        BcTiledImage image(1000, 700, 2, BcRgbaF(0, 0, 0, 0));
        writePattern16(image);
        BcImageCache::instance().clearError();
        BcImageCache::instance().setFaults(BcImageCache::FailWrite);
        evictEverything();
        QVERIFY(!BcImageCache::instance().lastError().isEmpty());
        for (int i = 0; i < image.tileCount(); ++i) {
            // The tile in memory is the only copy of its pixels when the write fails, so it must
            // keep them and stay modified. That lets the next eviction, without the fault, try
            // again.
            QVERIFY(image.tile(i)->hasPixels());
            QCOMPARE(image.tile(i)->getState(), int(BcTileModified));
        }
        BcImageCache::instance().setFaults(BcImageCache::NoFault);
        evictEverything();
        QCOMPARE(tilesWithPixels(image), 0);
        QCOMPARE(verifyPattern16(image), QString());
    }

    void failedCacheReadFailsTheOperation()
    {
        CacheSettingsGuard guard;
        BcImageSPtr image(new BcTiledImage(900, 600, 2, BcRgbaF(0, 0, 0, 0)));
        writePattern16(*qobject_cast<BcTiledImage *>(image.data()));
        // The pixels have to be out of memory first, or scaling would find them there and not
        // touch the cache file.
        evictEverything();
        BcImageCache::instance().setFaults(BcImageCache::FailRead);
        BcImageSPtr target(new BcImage);
        BcProgressSPtr progress(new RecordingProgress);
        QVERIFY(!target->scaled(image, progress, 300, 200));
        BcImageCache::instance().setFaults(BcImageCache::NoFault);
        QVERIFY(!image->isValid());
        QVERIFY(image->failureMessage().contains(QStringLiteral("image cache file")));
        // The progress must carry the same text as the image, with nothing added, so that the
        // caller of scaled() learns the cause.
        QCOMPARE(progress->messages(), image->failureMessage());
    }

    void exhaustedTileMemoryFailsWithoutEndingTheProcess()
    {
        CacheSettingsGuard guard;
        // Zero delays keep the repeated allocation attempts from slowing the test.
        BcImageCache::instance().setAllocationRetryDelays(0, 0);
        BcImageCache::instance().setFaults(BcImageCache::FailAllocate);
        BcImageSPtr image(new BcTiledImage(600, 600, 1, BcRgbaF(1, 1, 1, 1)));
        BcImageSPtr target(new BcImage);
        BcProgressSPtr progress(new RecordingProgress);
        QVERIFY(!target->fastScaled(image, progress, 60, 60));
        QVERIFY(image->failureMessage().contains(QStringLiteral("Out of memory")));
        QVERIFY(progress->messages().contains(QStringLiteral("Out of memory")));
        // The hint was halved on the way and stays lowered.
        QVERIFY(BcImageCache::instance().memoryHint() <= guard.hint / 16);
        BcImageCache::instance().setFaults(BcImageCache::NoFault);
    }

    void staleFileRemoval_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // The nine X stand for nine generated characters, so abcdefghi fits and abcdefgh does not.
        // A template without X, such as myphotos, is matched by a dot and six characters instead:
        // a1B2c3 fits, jpg and 2024.png do not.
        const QString own = QStringLiteral("bcimage_temp.%1_XXXXXXXXX").arg(pid);
        QTest::newRow("file of an earlier run goes") << own << "bcimage_temp.4242_aB3dE9xYz" << "file" << true;
        // The process id in the name does not protect a file; only a lock held on it does.
        QTest::newRow("file of this process id goes when unlocked")
            << own << QStringLiteral("bcimage_temp.%1_abcdefghi").arg(pid) << "file" << true;
        QTest::newRow("file held by a live process stays") << own << "bcimage_temp.77_abcdefghi" << "locked" << false;
        QTest::newRow("symbolic link is not followed") << own << "bcimage_temp.77_abcdefghj" << "symlink" << false;
        QTest::newRow("folder of the same shape stays") << own << "bcimage_temp.77_abcdefghk" << "dir" << false;
        QTest::newRow("other suffix after the base name stays") << own << "bcimage_temp.txt" << "file" << false;
        QTest::newRow("too few generated characters stay") << own << "bcimage_temp.77_abcdefgh" << "file" << false;
        QTest::newRow("extra extension stays") << own << "bcimage_temp.77_abcdefghi.jpg" << "file" << false;
        QTest::newRow("unrelated file stays") << own << "holiday.jpg" << "file" << false;
        QTest::newRow("user folder template: generated name goes") << "myphotos" << "myphotos.a1B2c3" << "file" << true;
        QTest::newRow("user folder template: user's picture stays") << "myphotos" << "myphotos.jpg" << "file" << false;
        QTest::newRow("user folder template: user's edit stays")
            << "myphotos" << "myphotos.2024.png" << "file" << false;
        QTest::newRow("user folder template: file of the base name stays") << "myphotos" << "myphotos" << "file" << false;
    }

    void staleFileRemoval()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        int lockFd = -1;
        if (kind == QLatin1String("dir")) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else if (kind == QLatin1String("symlink")) {
            QFile target(dir.filePath(QStringLiteral("elsewhere.bin")));
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write("x");
            target.close();
            QVERIFY(QFile::link(target.fileName(), path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("tile bytes");
            file.close();
            if (kind == QLatin1String("locked")) {
                lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
                QVERIFY(lockFd >= 0);
                // A flock belongs to the open file, not to the process, so a second open of the
                // same path meets the lock even from here. This lets one process play the other
                // one; the descriptor must stay open until the removal has run.
                QCOMPARE(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
            }
        }
        const QStringList gone = BcImageCache::removeStaleCacheFiles(dir.filePath(templateName));
        if (lockFd >= 0)
            ::close(lockFd);
        // exists() follows links and would report a link with a missing target as gone, hence the
        // separate question for the link itself.
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(gone.contains(path), removed);
        // The link's target is created for the symlink row alone, so the other kinds pass through
        // the second condition.
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere.bin"))) || kind != QLatin1String("symlink"));
    }

    void ownCacheFileSurvivesStaleRemoval()
    {
        BcImageCache &cache = BcImageCache::instance();
        QVERIFY(cache.open());
        const QString own = cache.fileName();
        QVERIFY(QFileInfo::exists(own));
        // This call uses the cache's real template instead of a temporary folder, with the cache
        // already open, so its live file is among the candidates.
        BcImageCache::removeStaleCacheFiles(BcImageCache::imageCacheFileTemplate());
        QVERIFY(QFileInfo::exists(own));
    }
};

TURNSCOPE_TEST(TestImageCache);
#include "tst_imagecache.moc"
