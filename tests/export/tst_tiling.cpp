// Output image tiles: the grid, the overlap with repeated edges, the check that keeps
// valid tiles, and the conversion to sRGB.
#include "exporttesthelpers.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputgate.h"
#include "common/outputfilelist.h"
#include "export/bcxmlvrobject.h"
#include "export/imagetiling.h"
#include "image/bcimage.h"
#include "image/bcimagethread.h"
#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QColorSpace>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QThreadPool>
#include <QtTest>

#include <lcms2.h>

#include <sys/stat.h>

namespace {

BcImageSPtr makeImage(const QSize &size)
{
    return BcImageSPtr(new BcImage(ExportTest::testImage(size, 0)));
}

// A tiling of one image into folder with the default pattern.
void setUp(ImageTiling &tiling, const QString &folder, const QList<QSize> &levels, int tileSize, int overlap)
{
    tiling.tileFilePattern = folder + QStringLiteral("/tiles/c%c_l%r_%y_%x.jpg");
    tiling.groupPattern = QStringLiteral("tiles_t%c");
    tiling.levels = levels;
    tiling.tileSize = tileSize;
    tiling.overlap = overlap;
    tiling.quality = 90;
}

// count photos of size written into folder as photo0.jpg and on (test image first + i),
// each to be tiled as stored, without a manifest; empty when one could not be written.
std::vector<TilePhoto> writePhotos(const QString &folder, int count, const QSize &size, int quality, int first = 0)
{
    std::vector<TilePhoto> photos;
    for (int i = 0; i < count; ++i) {
        const QString file = folder + QStringLiteral("/photo%1.jpg").arg(i);
        if (!ExportTest::testImage(size, first + i).save(file, "JPG", quality))
            return {};
        photos.push_back({file, QByteArray(), i, true});
    }
    return photos;
}


// Counts, while it lives, the shares of a photo's tile columns a batch gives its idle
// workers (the export says each in its log) instead of printing them.
struct ShareWatch
{
    ShareWatch()
    {
        given = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type == QtDebugMsg && message.startsWith(QLatin1String("Tile columns")))
                ++given;
            else
                previous(type, context, message);
        });
    }
    ~ShareWatch() { qInstallMessageHandler(previous); }
    ShareWatch(const ShareWatch &) = delete;
    ShareWatch &operator=(const ShareWatch &) = delete;

    static inline std::atomic<int> given{0};
    static inline QtMessageHandler previous = nullptr;
};

// Every file below folder by its path relative to it, with its bytes.
QMap<QString, QByteArray> tileFilesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Writes the image as the photo "photo.png" in folder and cuts its tiles there, one
// tile of overlap, as an export of it would.
bool cutPhoto(ImageTiling &tiling, const QString &folder, const BcImageSPtr &image, const QList<QSize> &levels)
{
    const QString source = folder + QStringLiteral("/photo.png");
    if (!image->toQImage().save(source))
        return false;
    setUp(tiling, folder, levels, 64, 1);
    tiling.source = source;
    tiling.manifest = tiling.sourceManifest(source, "processing");
    return tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0);
}

// Sets the thread counts of the pools a tiling uses and puts them back at the end.
struct PoolThreads
{
    int global = QThreadPool::globalInstance()->maxThreadCount();
    int image = imageThreadPool()->maxThreadCount();
    void set(int threads)
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        imageThreadPool()->setMaxThreadCount(threads);
    }
    ~PoolThreads()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(global);
        imageThreadPool()->setMaxThreadCount(image);
    }
};

} // namespace

class TstTiling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ExportTest::prepareApplication(); }

    void grid_data()
    {
        QTest::addColumn<QSize>("level");
        QTest::addColumn<int>("overlap");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("overlapping tiles carry a pixel of each neighbour")
            << QSize(1000, 600) << 1 << QStringList({"0,0:512x512", "1,0:492x512", "0,1:512x92", "1,1:492x92"});
        QTest::newRow("without overlap the tiles meet exactly")
            << QSize(1000, 600) << 0 << QStringList({"0,0:510x510", "1,0:490x510", "0,1:510x90", "1,1:490x90"});
        QTest::newRow("a level within one tile") << QSize(300, 200) << 1 << QStringList({"0,0:302x202"});
        QTest::newRow("a level of exactly one tile") << QSize(510, 510) << 0 << QStringList({"0,0:510x510"});
    }

    void grid()
    {
        QFETCH(QSize, level);
        QFETCH(int, overlap);
        QFETCH(QStringList, expected);
        QStringList tiles;
        for (const ImageTile &tile : ImageTiling::tileGrid(level, 510, overlap))
            tiles << QStringLiteral("%1,%2:%3x%4").arg(tile.x).arg(tile.y).arg(tile.fileSize.width()).arg(tile.fileSize.height());
        QCOMPARE(tiles, expected);
    }

    void edgesAreRepeated()
    {
        const BcImageSPtr level = makeImage(QSize(20, 12));
        const QList<ImageTile> tiles = ImageTiling::tileGrid(level->size(), 10, 1);
        // Tile (0, 0): its column 0 is the image's column 0, its row 0 a copy of its row 1.
        const BcImageSPtr first = ImageTiling::cutTile(level, tiles.at(0), 10, 1, true);
        QCOMPARE(first->size(), QSize(12, 12));
        for (int y = 1; y < 12; ++y)
            QCOMPARE(first->pixelArgb(0, y), level->pixelArgb(0, y - 1));
        for (int x = 0; x < 12; ++x)
            QCOMPARE(first->pixelArgb(x, 0), first->pixelArgb(x, 1));
        QCOMPARE(first->pixelArgb(11, 5), level->pixelArgb(10, 4));
        // Tile (1, 1): the right column repeats the image's last column, the bottom row the row above.
        const BcImageSPtr last = ImageTiling::cutTile(level, tiles.at(3), 10, 1, true);
        QCOMPARE(last->size(), QSize(12, 4));
        for (int y = 0; y < 3; ++y)
            QCOMPARE(last->pixelArgb(11, y), level->pixelArgb(19, 9 + y));
        for (int x = 0; x < 12; ++x)
            QCOMPARE(last->pixelArgb(x, 3), last->pixelArgb(x, 2));
        QCOMPARE(last->pixelArgb(1, 1), level->pixelArgb(10, 10));
    }

    void registeredNamesAndGroups()
    {
        OutputFileList files;
        ImageTiling tiling;
        setUp(tiling, QStringLiteral("/out"), {QSize(1000, 600), QSize(500, 300)}, 510, 1);
        tiling.fileList = &files;
        tiling.tileFilePattern = QStringLiteral("/out/t/%X_%0x_%l_%s.jpg");
        tiling.registerTileFiles(12);
        QCOMPARE(files.files(), QStringList({"/out/t/1_00_1_12.jpg", "/out/t/2_01_1_12.jpg", "/out/t/1_00_1_12.jpg",
                                             "/out/t/2_01_1_12.jpg", "/out/t/1_00_0_12.jpg"}));
        QCOMPARE(files.groups(), QStringList{QStringLiteral("tiles_t12")});
    }

    void threadedAndOneThreadTilesAgree_data()
    {
        QTest::addColumn<bool>("halveLevels");
        QTest::addRow("levels halved") << true;
        QTest::addRow("levels through the filter") << false;
    }

    void threadedAndOneThreadTilesAgree()
    {
        QFETCH(bool, halveLevels);
        const BcImageSPtr image = makeImage(QSize(1100, 700));
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, image->size(), true, 0, 128);
        QVERIFY(levels.size() > 3);
        PoolThreads pools;
        QMap<QString, QByteArray> tiles[2];
        for (int run = 0; run < 2; ++run) {
            pools.set(run == 0 ? std::max(4, pools.global) : 1);
            QTemporaryDir tmp;
            ImageTiling tiling;
            setUp(tiling, tmp.path(), levels, 128, 1);
            tiling.halveLevels = halveLevels;
            tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0);
            tiles[run] = tileFilesBelow(tmp.path());
        }
        QVERIFY(!tiles[0].isEmpty());
        QCOMPARE(tiles[0].keys(), tiles[1].keys());
        for (auto it = tiles[0].cbegin(); it != tiles[0].cend(); ++it)
            QVERIFY2(it.value() == tiles[1].value(it.key()), qPrintable(it.key()));
    }

    void validTilesAreKept()
    {
        QTemporaryDir tmp;
        const BcImageSPtr image = makeImage(QSize(100, 60));
        const QString source = tmp.path() + QStringLiteral("/photo.png");
        QVERIFY(image->toQImage().save(source));
        const QList<QSize> levels = {QSize(100, 60), QSize(50, 30)};
        ImageTiling tiling;
        setUp(tiling, tmp.path(), levels, 64, 1);
        tiling.source = source;
        tiling.manifest = tiling.sourceManifest(source, "processing");
        QVERIFY(!tiling.tilesUpToDate(0));
        QVERIFY(tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));
        const QString firstTile = tmp.path() + QStringLiteral("/tiles/c0_l0_0_0.jpg");
        QVERIFY(QFileInfo::exists(firstTile));
        QVERIFY(tiling.tilesUpToDate(0));
        // The record travels with the output: it names no local path.
        const QByteArray record = ExportTest::fileBytes(tmp.path() + QStringLiteral("/.tilesources/c0_l0_0_0.source"));
        QVERIFY(record.contains("tile="));
        QVERIFY2(!record.contains(QFile::encodeName(tmp.path())), record.constData());

        // Other processing, another quality or another size makes them stale.
        ImageTiling otherProcessing;
        setUp(otherProcessing, tmp.path(), levels, 64, 1);
        otherProcessing.source = source;
        otherProcessing.manifest = otherProcessing.sourceManifest(source, "sharpened");
        QVERIFY(!otherProcessing.tilesUpToDate(0));
        ImageTiling otherQuality;
        setUp(otherQuality, tmp.path(), levels, 64, 1);
        otherQuality.quality = 80;
        otherQuality.source = source;
        otherQuality.manifest = otherQuality.sourceManifest(source, "processing");
        QVERIFY(!otherQuality.tilesUpToDate(0));
        ImageTiling otherSize;
        setUp(otherSize, tmp.path(), levels, 64, 0);
        otherSize.source = source;
        otherSize.manifest = otherSize.sourceManifest(source, "processing");
        QVERIFY(!otherSize.tilesUpToDate(0));
        QFile::remove(tmp.path() + QStringLiteral("/tiles/c0_l1_0_0.jpg"));
        QVERIFY(!tiling.tilesUpToDate(0));
    }

    void damagedTilesAreCutAgain_data()
    {
        QTest::addColumn<bool>("truncate");
        QTest::newRow("a deleted middle tile") << false;
        QTest::newRow("a truncated middle tile") << true;
    }

    void damagedTilesAreCutAgain()
    {
        QFETCH(bool, truncate);
        QTemporaryDir tmp;
        const BcImageSPtr image = makeImage(QSize(200, 130));
        ImageTiling tiling;
        QVERIFY(cutPhoto(tiling, tmp.path(), image, {QSize(200, 130), QSize(100, 65), QSize(50, 33)}));
        QVERIFY(tiling.tilesUpToDate(0));

        // Neither the first nor the last tile of any level.
        const QString middle = tmp.path() + QStringLiteral("/tiles/c0_l0_1_1.jpg");
        const QByteArray whole = ExportTest::fileBytes(middle);
        QVERIFY(!whole.isEmpty());
        if (truncate) {
            QFile tile(middle);
            QVERIFY(tile.open(QIODevice::ReadWrite));
            QVERIFY(tile.resize(tile.size() / 2));
        } else {
            QVERIFY(QFile::remove(middle));
        }
        QVERIFY(!tiling.tilesUpToDate(0));
        QVERIFY(tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));
        QCOMPARE(ExportTest::fileBytes(middle), whole);
        QVERIFY(tiling.tilesUpToDate(0));
    }

    void recordThatIsNoFileIsCutAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a link to an endless device") << QStringLiteral("zero");
    }

    // The record of a tile's source lies in the output folder, which anybody may fill: what
    // is not a regular file there neither holds the export nor costs memory; the tiles are
    // made again and the record with them.
    void recordThatIsNoFileIsCutAgain()
    {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const BcImageSPtr image = makeImage(QSize(100, 65));
        ImageTiling tiling;
        QVERIFY(cutPhoto(tiling, tmp.path(), image, {QSize(100, 65), QSize(50, 33)}));
        const QString record = tmp.path() + QStringLiteral("/.tilesources/c0_l0_0_0.source");
        QVERIFY(QFile::remove(record));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), record));
        QVERIFY(!tiling.tilesUpToDate(0));
        QVERIFY(tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));
        QVERIFY(QFileInfo(record).isFile() && !QFileInfo(record).isSymLink());
        QVERIFY(tiling.tilesUpToDate(0));
    }

    void swappedSourceOfSameSizeAndTimeIsCutAgain()
    {
        // Restoring from an archive or copying with the times kept: size and time say the
        // photo is the old one, only its content tells.
        QTemporaryDir tmp;
        const BcImageSPtr image = makeImage(QSize(100, 60));
        const QString source = tmp.path() + QStringLiteral("/photo.jpg");
        const QDateTime time = QDateTime::currentDateTime().addDays(-3);
        ExportTest::writeText(source, QByteArray(5000, 'a'), time);
        ImageTiling tiling;
        setUp(tiling, tmp.path(), {QSize(100, 60), QSize(50, 30)}, 64, 1);
        tiling.source = source;
        tiling.manifest = tiling.sourceManifest(source, "processing");
        QVERIFY(tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));
        QVERIFY(tiling.tilesUpToDate(0));

        QByteArray other(5000, 'a');
        other[2500] = 'b';
        ExportTest::writeText(source, other, time);
        ImageTiling again;
        setUp(again, tmp.path(), {QSize(100, 60), QSize(50, 30)}, 64, 1);
        again.source = source;
        again.manifest = again.sourceManifest(source, "processing");
        QCOMPARE(again.manifest, tiling.manifest);
        QVERIFY(!again.tilesUpToDate(0));
    }

    void unwritableTileIsNamed()
    {
        QTemporaryDir tmp;
        const BcImageSPtr image = makeImage(QSize(100, 60));
        ImageTiling tiling;
        setUp(tiling, tmp.path(), {QSize(100, 60), QSize(50, 30)}, 64, 1);
        tiling.manifest = "source";
        // A folder where a tile should go: nothing can replace it.
        const QString blocked = tmp.path() + QStringLiteral("/tiles/c0_l0_0_1.jpg");
        QVERIFY(QDir().mkpath(blocked));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot replace")));
        QVERIFY(!tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));
        QCOMPARE(tiling.failedTile(), blocked);
        // Tiles of a failed run are never taken for whole ones.
        QVERIFY(!tiling.tilesUpToDate(0));
    }

    // Tiles cut from bands of rows as they pass are the tiles cut from whole levels, each
    // the halving of the one before: the same files, byte for byte.
    void bandsGiveTheTilesOfWholeLevels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tileSize");
        QTest::addColumn<int>("overlap");
        QTest::addRow("tiles overlapping") << QSize(1100, 700) << 128 << 1;
        QTest::addRow("odd sizes, no overlap") << QSize(333, 251) << 64 << 0;
        QTest::addRow("odd tile size") << QSize(300, 517) << 51 << 1;
        QTest::addRow("one tile a level") << QSize(90, 70) << 128 << 1;
    }

    void bandsGiveTheTilesOfWholeLevels()
    {
        QFETCH(QSize, size);
        QFETCH(int, tileSize);
        QFETCH(int, overlap);
        const BcImageSPtr image = makeImage(size);
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, tileSize);
        QTemporaryDir banded;
        ImageTiling tiling;
        setUp(tiling, banded.path(), levels, tileSize, overlap);
        QVERIFY(tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));

        QTemporaryDir whole;
        BcImageSPtr level = image;
        for (int k = 0; k < levels.size(); ++k) {
            if (k > 0) {
                BcImageSPtr half(new BcImage);
                QVERIFY(halveImage(level, half.data(), BcProgressSPtr()));
                level = half;
            }
            QCOMPARE(level->size(), levels.at(k));
            for (const ImageTile &tile : ImageTiling::tileGrid(level->size(), tileSize, overlap)) {
                const BcImageSPtr cut = ImageTiling::cutTile(level, tile, tileSize, overlap, true);
                cut->properties.insert(QStringLiteral("q"), QStringLiteral("90"));
                cut->options.insert("quality", 90);
                cut->options.insert("nometadata", true);
                QVERIFY(cut->save(whole.path() + QStringLiteral("/tiles/c0_l%1_%2_%3.jpg").arg(k).arg(tile.y).arg(tile.x),
                                  BcProgressSPtr()));
            }
        }
        const QMap<QString, QByteArray> expected = tileFilesBelow(whole.path());
        const QMap<QString, QByteArray> made = tileFilesBelow(banded.path());
        QCOMPARE(made.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(it.value() == made.value(it.key()), qPrintable(it.key()));
    }

    // A JPEG photo tiled from its rows as they are decoded gives the tiles and the record
    // of the photo read whole.
    void fileRowsGiveTheTilesOfTheWholePhoto_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tileSize");
        QTest::addColumn<int>("overlap");
        QTest::addColumn<bool>("wideGamut");
        QTest::addRow("tiles overlapping") << QSize(1100, 700) << 128 << 1 << false;
        QTest::addRow("odd sizes, no overlap") << QSize(333, 251) << 64 << 0 << false;
        QTest::addRow("odd tile size") << QSize(300, 517) << 51 << 1 << false;
        QTest::addRow("a level one pixel high") << QSize(260, 4) << 64 << 1 << false;
        QTest::addRow("a photo converted to sRGB") << QSize(400, 300) << 64 << 1 << true;
    }

    void fileRowsGiveTheTilesOfTheWholePhoto()
    {
        QFETCH(QSize, size);
        QFETCH(int, tileSize);
        QFETCH(int, overlap);
        QFETCH(bool, wideGamut);
        QTemporaryDir tmp;
        const QString source = tmp.path() + QStringLiteral("/photo.jpg");
        QImage photo = ExportTest::testImage(size, 3);
        if (wideGamut)
            photo.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        QVERIFY(photo.save(source, "JPG", 92));
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, tileSize);
        QMap<QString, QByteArray> tiles[2];
        for (int run = 0; run < 2; ++run) {
            const QString folder = tmp.path() + QStringLiteral("/run%1").arg(run);
            ImageTiling tiling;
            setUp(tiling, folder, levels, tileSize, overlap);
            tiling.convertToSrgb = wideGamut;
            tiling.source = source;
            tiling.manifest = tiling.sourceManifest(source, "processing");
            if (run == 0) {
                const BcImageSPtr image(new BcImage);
                QVERIFY(image->load(source, BcProgressSPtr()));
                QVERIFY(tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0));
            } else {
                bool read = false;
                QVERIFY(tiling.makeTilesFromFile(source, 0, &read));
                QVERIFY(read);
                QVERIFY(tiling.failedTile().isEmpty());
            }
            QVERIFY(tiling.tilesUpToDate(0));
            tiles[run] = tileFilesBelow(folder);
        }
        QVERIFY(tiles[0].size() > 2);
        if (wideGamut) {
            BcImage tile;
            QVERIFY(tile.load(tmp.path() + QStringLiteral("/run1/tiles/c0_l0_0_0.jpg"), BcProgressSPtr()));
            QVERIFY2(tile.iccProfileDescription().startsWith(QLatin1String("sRGB")), qPrintable(tile.iccProfileDescription()));
            // The profile the tiles carry names no moment: tiles made a second apart are the
            // same bytes.
            QCOMPARE(tile.iccProfileData.mid(24, 12), QByteArray::fromHex("07d0000100010000" "00000000"));
        }
        QCOMPARE(tiles[1].keys(), tiles[0].keys());
        for (auto it = tiles[0].cbegin(); it != tiles[0].cend(); ++it)
            QVERIFY2(it.value() == tiles[1].value(it.key()), qPrintable(it.key()));
    }

    void damagedOrOtherFilesFromRows()
    {
        QTemporaryDir tmp;
        const QSize size(300, 200);
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, 64);
        const QString good = tmp.path() + QStringLiteral("/good.jpg");
        QVERIFY(ExportTest::testImage(size, 1).save(good, "JPG", 92));
        QByteArray bytes = ExportTest::fileBytes(good);
        const QString cut = tmp.path() + QStringLiteral("/cut.jpg");
        ExportTest::writeText(cut, bytes.left(bytes.size() * 2 / 3), QDateTime::currentDateTime());
        const QString png = tmp.path() + QStringLiteral("/photo.png");
        QVERIFY(ExportTest::testImage(size, 1).save(png));
        const QString small = tmp.path() + QStringLiteral("/small.jpg");
        QVERIFY(ExportTest::testImage(QSize(150, 100), 1).save(small, "JPG", 92));

        // A photo cut short is tiled as far as it goes, reported unread and keeps no record.
        ImageTiling tiling;
        setUp(tiling, tmp.path(), levels, 64, 1);
        tiling.source = cut;
        tiling.manifest = tiling.sourceManifest(cut, "processing");
        bool read = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged")));
        QVERIFY(tiling.makeTilesFromFile(cut, 0, &read));
        QVERIFY(!read);
        QVERIFY(!tiling.tilesUpToDate(0));

        // Other formats and photos of another size are left to the whole-photo path.
        for (const QString &file : {png, small}) {
            ImageTiling other;
            setUp(other, tmp.path() + QStringLiteral("/other"), levels, 64, 1);
            QVERIFY(!other.makeTilesFromFile(file, 0, &read));
            QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/other")));
        }
    }

    // A batch tiles every photo, from its rows or through the loader, reports each in
    // order and makes the same tiles on one worker as on many.
    void batchOfPhotos()
    {
        QTemporaryDir tmp;
        const QSize size(400, 300);
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, 128);
        std::vector<TilePhoto> photos = writePhotos(tmp.path(), 5, size, 92);
        QCOMPARE(photos.size(), size_t(5));
        for (TilePhoto &photo : photos)
            photo.asStored = photo.imageNumber % 2 == 0;
        photos[3].source = tmp.path() + QStringLiteral("/missing.jpg");
        QMap<QString, QByteArray> tiles[2];
        for (int run = 0; run < 2; ++run) {
            const QString folder = tmp.path() + QStringLiteral("/run%1").arg(run);
            std::atomic<int> loads{0};
            auto setUpTiling = [&](ImageTiling &tiling) { setUp(tiling, folder, levels, 128, 1); };
            auto load = [&](const TilePhoto &photo, QDateTime *fileTime) {
                ++loads;
                BcImageSPtr image(new BcImage);
                if (!QFileInfo::exists(photo.source) || !image->load(photo.source, BcProgressSPtr()))
                    return BcImageSPtr();
                *fileTime = QFileInfo(photo.source).lastModified();
                return image;
            };
            const std::vector<TilePhotoOutcome> outcomes =
                ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, BcProgressSPtr(), run == 0 ? 1 : 4);
            QCOMPARE(int(outcomes.size()), 5);
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(outcomes[size_t(i)].read, i != 3);
                QCOMPARE(outcomes[size_t(i)].fileTime.isValid(), i != 3);
                QVERIFY(outcomes[size_t(i)].failedTile.isEmpty());
            }
            // Photos as stored are read from their rows; the others and the missing one loaded.
            QCOMPARE(loads.load(), 2);
            tiles[run] = tileFilesBelow(folder);
        }
        QSet<QString> numbers;
        for (const QString &name : tiles[0].keys())
            numbers.insert(name.section(QLatin1Char('_'), 0, 0));
        QCOMPARE(numbers, QSet<QString>({"tiles/c0", "tiles/c1", "tiles/c2", "tiles/c4"}));
        QCOMPARE(tiles[1].keys(), tiles[0].keys());
        for (auto it = tiles[0].cbegin(); it != tiles[0].cend(); ++it)
            QVERIFY2(it.value() == tiles[1].value(it.key()), qPrintable(it.key()));
    }

    // A batch places its tiles together at the end and only then writes the records that
    // vouch for them; a tile that cannot be placed is named, and no record is written. A
    // gate that stages holds tiles and records alike until its commit, and each photo's
    // record, made by the worker that tiled it, vouches for the tiles then in place.
    void batchRecordsOnlyPlacedTiles_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("staged");
        QTest::newRow("every photo's tiles are recorded once placed") << false << false;
        QTest::newRow("a tile that cannot be placed is named and nothing recorded") << true << false;
        QTest::newRow("staged: every photo's tiles are recorded once committed") << false << true;
        QTest::newRow("staged: a tile that cannot be staged is named and nothing committed") << true << true;
    }

    void batchRecordsOnlyPlacedTiles()
    {
        QFETCH(bool, blocked);
        QFETCH(bool, staged);
        QTemporaryDir tmp;
        const QSize size(300, 200);
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, 128);
        const QString folder = tmp.path() + QStringLiteral("/out");
        BcOutputGate gate;
        if (staged) {
            QVERIFY(gate.addOutputFolder(folder));
            gate.beginStaging();
        }
        auto setUpTiling = [&](ImageTiling &tiling) {
            setUp(tiling, folder, levels, 128, 1);
            if (staged)
                tiling.outputGate = &gate;
        };
        std::vector<TilePhoto> photos = writePhotos(tmp.path(), 3, size, 92);
        QCOMPARE(photos.size(), size_t(3));
        for (TilePhoto &photo : photos) {
            ImageTiling tiling;
            setUpTiling(tiling);
            photo.manifest = tiling.sourceManifest(photo.source, "processing");
            photo.asStored = photo.imageNumber != 1;
        }
        const QString blockedTile = folder + QStringLiteral("/tiles/c2_l0_0_1.jpg");
        if (blocked) {
            QVERIFY(QDir().mkpath(blockedTile));
            if (!staged)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot replace")));
        }
        auto load = [](const TilePhoto &photo, QDateTime *fileTime) {
            BcImageSPtr image(new BcImage);
            if (!image->load(photo.source, BcProgressSPtr()))
                return BcImageSPtr();
            *fileTime = QFileInfo(photo.source).lastModified();
            return image;
        };
        const std::vector<TilePhotoOutcome> outcomes =
            ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, BcProgressSPtr(), 2);
        if (staged && blocked)
            gate.discardStaged();
        else if (staged)
            QVERIFY(gate.commitStaged());
        if (staged)
            QVERIFY(gate.writeRecords());
        int named = 0;
        for (size_t i = 0; i < photos.size(); ++i) {
            // A tile refused while staged stops the photos still being tiled.
            QVERIFY(outcomes[i].read || (staged && blocked));
            QVERIFY2(outcomes[i].failedTile.isEmpty() || outcomes[i].failedTile == blockedTile, qPrintable(outcomes[i].failedTile));
            named += outcomes[i].failedTile == blockedTile ? 1 : 0;
            ImageTiling check;
            setUpTiling(check);
            check.source = photos[i].source;
            check.manifest = photos[i].manifest;
            QCOMPARE(check.tilesUpToDate(photos[i].imageNumber), !blocked);
        }
        QCOMPARE(named, blocked ? 1 : 0);
        // The photo named is the one the tile belongs to, not the first one without a fault.
        QCOMPARE(outcomes[2].failedTile, blocked ? blockedTile : QString());
        // No temporary file is left beside the tiles, nor a journal beside the record.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QVERIFY2(!it.fileName().startsWith(QLatin1Char('.')) || it.fileName() == exportRecordFileName(),
                     qPrintable(it.filePath()));
        }
    }

    // Workers with no photo left help the photos still tiled, taking over tile columns of
    // their largest level: over generated batches (photo size, tile size, overlap, number
    // of photos and workers) every tile and record is byte for byte what one worker makes,
    // and shares were given in them.
    void idleWorkersShareTheLastPhotos()
    {
        const ShareWatch shares;
        QRandomGenerator random(1789);
        for (int run = 0; run < 8; ++run) {
            QTemporaryDir tmp;
            const QSize size(random.bounded(260, 900), random.bounded(1200, 2600));
            const int tileSize = random.bounded(2) ? 64 : 128;
            const int overlap = random.bounded(2);
            const int count = random.bounded(3, 7);
            const int workers = random.bounded(2, 5);
            const QString at = QStringLiteral("size %1x%2 tiles %3/%4 photos %5 workers %6")
                                   .arg(size.width()).arg(size.height()).arg(tileSize).arg(overlap).arg(count).arg(workers);
            const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, tileSize);
            std::vector<TilePhoto> photos = writePhotos(tmp.path(), count, size, 85, run * 8);
            QCOMPARE(photos.size(), size_t(count));
            for (TilePhoto &photo : photos) {
                ImageTiling tiling;
                setUp(tiling, tmp.path(), levels, tileSize, overlap);
                photo.manifest = tiling.sourceManifest(photo.source, "processing");
            }
            auto load = [](const TilePhoto &, QDateTime *) { return BcImageSPtr(); };
            QMap<QString, QByteArray> made[2];
            for (int pass = 0; pass < 2; ++pass) {
                const QString folder = tmp.path() + QStringLiteral("/out%1").arg(pass);
                auto setUpTiling = [&](ImageTiling &tiling) { setUp(tiling, folder, levels, tileSize, overlap); };
                const std::vector<TilePhotoOutcome> outcomes =
                    ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, BcProgressSPtr(), pass == 0 ? 1 : workers);
                for (int i = 0; i < count; ++i) {
                    QVERIFY2(outcomes[size_t(i)].read && outcomes[size_t(i)].failedTile.isEmpty(), qPrintable(at));
                    ImageTiling check;
                    setUpTiling(check);
                    check.source = photos[size_t(i)].source;
                    check.manifest = photos[size_t(i)].manifest;
                    QVERIFY2(check.tilesUpToDate(i), qPrintable(at));
                }
                made[pass] = tileFilesBelow(folder);
            }
            QVERIFY2(!made[0].isEmpty(), qPrintable(at));
            QCOMPARE(made[1].keys(), made[0].keys());
            for (auto it = made[0].cbegin(); it != made[0].cend(); ++it)
                QVERIFY2(it.value() == made[1].value(it.key()), qPrintable(at + QLatin1Char(' ') + it.key()));
        }
        QVERIFY(ShareWatch::given > 0);
    }

    // A tile that cannot be written stops its photo whoever encodes it, the photo's own
    // worker or a helper: the tile is named with its photo and the batch ends.
    void aFailedTileStopsASharedPhoto_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("the first column, kept by the photo's worker") << 0;
        QTest::newRow("the last column, the first given to a helper") << -1;
    }

    void aFailedTileStopsASharedPhoto()
    {
        QFETCH(int, column);
        QTemporaryDir tmp;
        const QSize size(640, 2400);
        const int tileSize = 64;
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, tileSize);
        const QString folder = tmp.path() + QStringLiteral("/out");
        BcOutputGate gate;
        QVERIFY(gate.addOutputFolder(folder));
        gate.beginStaging();
        auto setUpTiling = [&](ImageTiling &tiling) {
            setUp(tiling, folder, levels, tileSize, 1);
            tiling.outputGate = &gate;
        };
        constexpr int count = 5;
        const std::vector<TilePhoto> photos = writePhotos(tmp.path(), count, size, 85);
        QCOMPARE(photos.size(), size_t(count));
        // A tile near the bottom of the last photo's largest level, which it reaches last.
        const int across = (size.width() + tileSize - 1) / tileSize;
        const int down = (size.height() + tileSize - 1) / tileSize;
        const QString blockedTile = folder + QStringLiteral("/tiles/c%1_l0_%2_%3.jpg")
                                                 .arg(count - 1)
                                                 .arg(down - 2)
                                                 .arg(column < 0 ? across - 1 : column);
        QVERIFY(QDir().mkpath(blockedTile));
        auto load = [](const TilePhoto &, QDateTime *) { return BcImageSPtr(); };
        const std::vector<TilePhotoOutcome> outcomes =
            ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, BcProgressSPtr(), 4);
        QCOMPARE(outcomes[count - 1].failedTile, blockedTile);
        QVERIFY(!outcomes[count - 1].failure.isEmpty());
        gate.discardStaged();
    }

    // A batch cancelled while helpers encode part of a photo ends: the photo's worker and its
    // helpers stop, none waits for the others, and no tile is named as failed.
    void aCancelStopsSharedPhotos()
    {
        const ShareWatch shares;
        QTemporaryDir tmp;
        const QSize size(1200, 4800);
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, 128);
        const std::vector<TilePhoto> photos = writePhotos(tmp.path(), 5, size, 85);
        QCOMPARE(photos.size(), size_t(5));
        const QString folder = tmp.path() + QStringLiteral("/out");
        auto setUpTiling = [&](ImageTiling &tiling) { setUp(tiling, folder, levels, 128, 1); };
        auto load = [](const TilePhoto &, QDateTime *) { return BcImageSPtr(); };
        // The batch's own loop runs this timer: the cancel comes once a share was given.
        const BcProgressSPtr progress(new BcProgress);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (ShareWatch::given > 0)
                progress->setCanceled(true);
        });
        watch.start(1);
        const std::vector<TilePhotoOutcome> outcomes = ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, progress, 4);
        for (const TilePhotoOutcome &outcome : outcomes)
            QVERIFY2(outcome.failedTile.isEmpty(), qPrintable(outcome.failedTile));
        QVERIFY(ShareWatch::given > 0);
    }

    // An export killed before it placed its tiles leaves hidden temporary files beside
    // them; the next export of the output removes them, and nothing else.
    void leftoversOfAKilledExportAreRemoved()
    {
        QTemporaryDir tmp;
        const QSize size(300, 200);
        const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, size, true, 0, 128);
        const QString folder = tmp.path() + QStringLiteral("/out");
        auto setUpTiling = [&](ImageTiling &tiling) { setUp(tiling, folder, levels, 128, 1); };
        const QString file = tmp.path() + QStringLiteral("/photo0.jpg");
        QVERIFY(ExportTest::testImage(size, 0).save(file, "JPG", 92));
        ImageTiling tiling;
        setUpTiling(tiling);
        const std::vector<TilePhoto> photos{{file, tiling.sourceManifest(file, "processing"), 0, true}};
        const QStringList left{QStringLiteral("tiles/.c0_l0_0_1.jpg.Ab12Cd"), QStringLiteral("tiles/.c5_l1_0_0.jpg.zzzzzz"),
                               QStringLiteral(".tilesources/.c0_l0_0_0.source.x1Y2z3")};
        const QStringList kept{QStringLiteral("tiles/.notes.txt.abcdef"), QStringLiteral("tiles/.keep"),
                               QStringLiteral("tiles/.c0_l0_0_1.jpg.toolong7")};
        for (const QString &name : left + kept) {
            const QString path = folder + QLatin1Char('/') + name;
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile planted(path);
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write("half a tile");
        }
        auto load = [](const TilePhoto &, QDateTime *) { return BcImageSPtr(); };
        const std::vector<TilePhotoOutcome> outcomes =
            ImageTiling::makeTilesOfPhotos(photos, setUpTiling, load, BcProgressSPtr(), 1);
        QVERIFY(outcomes[0].read);
        QVERIFY(outcomes[0].failedTile.isEmpty());
        for (const QString &name : left)
            QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + name), qPrintable(name));
    }

    void convertsToSrgb()
    {
        // An image in a wide-gamut profile: its tiles carry sRGB and the colours Little CMS
        // gives (within 3 levels: the tile is a JPEG of one flat colour).
        cmsCIExyY whitePoint;
        cmsWhitePointFromTemp(&whitePoint, 6504);
        cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve *curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE wide = cmsCreateRGBProfile(&whitePoint, &primaries, curves);
        cmsMLU *description = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(description, "en", "US", "Wide RGB");
        cmsWriteTag(wide, cmsSigProfileDescriptionTag, description);
        cmsMLUfree(description);
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(wide, nullptr, &size);
        QByteArray icc(int(size), Qt::Uninitialized);
        cmsSaveProfileToMem(wide, icc.data(), &size);
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM reference = cmsCreateTransform(wide, TYPE_RGBA_8, srgb, TYPE_RGBA_8, INTENT_PERCEPTUAL, 0);
        const uchar in[4] = {40, 200, 90, 255};
        uchar expected[4] = {0, 0, 0, 0};
        cmsDoTransform(reference, in, expected, 1);
        cmsDeleteTransform(reference);
        cmsCloseProfile(srgb);
        cmsCloseProfile(wide);
        cmsFreeToneCurve(gamma);

        QImage flat(QSize(16, 16), QImage::Format_RGB32);
        flat.fill(qRgb(in[0], in[1], in[2]));
        const BcImageSPtr image(new BcImage(flat));
        image->iccProfileData = icc;
        QTemporaryDir tmp;
        ImageTiling tiling;
        setUp(tiling, tmp.path(), {QSize(16, 16)}, 64, 0);
        tiling.convertToSrgb = true;
        tiling.tileFilePattern = tmp.path() + QStringLiteral("/t_%x.jpg");
        tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0);
        BcImage tile;
        QVERIFY(tile.load(tmp.path() + QStringLiteral("/t_0.jpg"), BcProgressSPtr()));
        QVERIFY2(tile.iccProfileDescription().startsWith(QLatin1String("sRGB")), qPrintable(tile.iccProfileDescription() + QString::number(tile.iccProfile().size()) + QLatin1Char(' ') + image->iccProfileDescription()));
        const QRgb pixel = tile.pixelArgb(8, 8);
        QVERIFY2(qAbs(qRed(pixel) - expected[0]) <= 3 && qAbs(qGreen(pixel) - expected[1]) <= 3 && qAbs(qBlue(pixel) - expected[2]) <= 3,
                 qPrintable(QStringLiteral("%1,%2,%3 vs %4,%5,%6").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel))
                                .arg(expected[0]).arg(expected[1]).arg(expected[2])));

        // With the setting off the pixels stay as they were.
        ImageTiling plain;
        setUp(plain, tmp.path(), {QSize(16, 16)}, 64, 0);
        plain.convertToSrgb = false;
        plain.tileFilePattern = tmp.path() + QStringLiteral("/p_%x.png");
        plain.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), 0);
        BcImage unconverted;
        QVERIFY(unconverted.load(tmp.path() + QStringLiteral("/p_0.png"), BcProgressSPtr()));
        QCOMPARE(qGreen(unconverted.pixelArgb(8, 8)), int(in[1]));
    }
};

TURNSCOPE_TEST(TstTiling);
#include "tst_tiling.moc"
