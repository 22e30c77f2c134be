// Tiled images: level geometry, tile content of never-written tiles, the rectangle that
// holds data, lock bookkeeping of moving windows, and conversions.
#include "common/bcprogress.h"
#include "image/bctiledimage.h"
#include "testsupport/testsupport.h"

#include <QtTest>

// Checks tiled images through their public calls, with Qt Test running each private slot as a case
// and feeding it the rows of the slot that has the same name plus _data. Each case builds its own
// image, so no state passes between them. The expected numbers rest on tiles of 512 pixels and on
// levels that halve until one tile holds the whole picture. Tiles are numbered row by row through
// level 0, then on through the smaller levels. Cases that lock tiles release them before they end.
class TestTiledImage : public QObject
{
    Q_OBJECT

private slots:
    void levelGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("tilesOfAllLevels");
        QTest::addColumn<int>("levelZeroTiles");
        QTest::addColumn<int>("lastLevelFirstTile");
        QTest::newRow("1024 square: 2 x 2 and one") << QSize(1024, 1024) << 2 << 5 << 4 << 4;
        QTest::newRow("1000 x 600: level 1 of 500 x 300") << QSize(1000, 600) << 2 << 5 << 4 << 4;
        QTest::newRow("513 x 100: two tiles and one") << QSize(513, 100) << 2 << 3 << 2 << 2;
        QTest::newRow("512 square: one level, one tile") << QSize(512, 512) << 1 << 1 << 1 << 0;
        // Halving rounds up: 1025 x 513 needs 3 x 2 tiles, 513 x 257 needs 2 x 1 and 257 x 129
        // needs one. That makes 9 tiles, and the last level starts at index 8.
        QTest::newRow("1025 x 513 halves to 513 then 257") << QSize(1025, 513) << 3 << 6 + 2 + 1 << 6 << 8;
        QTest::newRow("empty: nothing") << QSize(0, 0) << 0 << 0 << 0 << 0;
    }

    void levelGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(int, levels);
        QFETCH(int, tilesOfAllLevels);
        QFETCH(int, levelZeroTiles);
        QFETCH(int, lastLevelFirstTile);
        BcTiledImage image(size.width(), size.height(), 1, BcRgbaF(0, 0, 0, 0));
        QCOMPARE(image.levelCount(), levels);
        QCOMPARE(image.totalTileCount(), tilesOfAllLevels);
        QCOMPARE(image.tileCount(), levelZeroTiles);
        // An empty image has no levels, so back() may only be called behind this check.
        if (levels > 0) {
            QCOMPARE(image.levels().back().firstTile, lastLevelFirstTile);
            int column = -1;
            int row = -1;
            int level = -1;
            QVERIFY(image.levelOfTile(tilesOfAllLevels - 1, &column, &row, &level));
            QCOMPARE(level, levels - 1);
            // Valid indices end at the total minus one; the total itself must be refused.
            QVERIFY(!image.levelOfTile(tilesOfAllLevels));
        } else {
            QCOMPARE(image.loadState, 0);
        }
        QCOMPARE(image.tileIndexOf(nullptr), -1);
    }

    void neverWrittenTilesShowTheFillColour_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<BcRgbaF>("fill");
        QTest::addColumn<QByteArray>("firstPixel");
        // 0.003 is less than 1/256 (about 0.0039), so even a white fill leaves all four bytes
        // zero.
        QTest::newRow("alpha below 1/256 gives zero bytes") << 1 << BcRgbaF(1, 1, 1, 0.003f)
                                                            << QByteArray(4, '\0');
        // Red keeps its full value at half alpha, so the fill is not premultiplied. The explicit
        // length 8 matters because the literal contains zero bytes.
        QTest::newRow("half-transparent red in 16 bits")
            << 2 << BcRgbaF(1, 0, 0, 0.5f) << QByteArray("\xff\xff\x00\x00\x00\x00\x80\x80", 8);
        QTest::newRow("alpha 1/256 fills") << 1 << BcRgbaF(0.5f, 0, 0, 1.0f / 256.0f)
                                           << QByteArray("\x80\x00\x00\x01", 4);
    }

    void neverWrittenTilesShowTheFillColour()
    {
        QFETCH(int, depth);
        QFETCH(BcRgbaF, fill);
        QFETCH(QByteArray, firstPixel);
        BcTiledImage image(600, 600, depth, fill);
        // Pixel 599 lies in the second column and row of tiles. The tile is locked before its
        // pointer is taken and stays locked until the bytes are compared.
        image.lockTileAt(599, 599);
        const uchar *p = image.pixelPointer(599, 599, false);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(p), depth * 4), firstPixel);
        image.unlockTileAt(599, 599);
    }

    void validRectCoversWrittenTiles()
    {
        BcTiledImage big(2000, 2000, 1, BcRgbaF(0, 0, 0, 0));
        QVERIFY(big.validRect().isNull());
        big.setPixelF(600, 10, 1, 1, 1, 1);
        // One written pixel makes its whole tile count: x 600 falls in column 1, which starts at
        // 512.
        QCOMPARE(big.validRect(), QRect(512, 0, 512, 512));
        BcTiledImage small(700, 700, 1, BcRgbaF(0, 0, 0, 0));
        small.setPixelF(600, 10, 1, 1, 1, 1);
        // The tile is clipped to the image on the right, 700 - 512 = 188, while row 0 keeps its
        // full height of 512.
        QCOMPARE(small.validRect(), QRect(512, 0, 188, 512));
    }

    void movingWindowLocksOnlyTheNewTiles()
    {
        BcTiledImage image(1600, 600, 1, BcRgbaF(0, 0, 0, 1));
        ImageJobBlock first;
        makeImageJobBlock(first, 0, 0, 600, 100);
        ImageJobBlock second;
        makeImageJobBlock(second, 600, 0, 1100, 100);
        // An empty old block means nothing is held yet, so every tile under the new one gets
        // locked.
        image.touchRegions(ImageJobBlock(), first);
        QCOMPARE(image.tile(0)->lockCount.load(), 1);
        QCOMPARE(image.tile(1)->lockCount.load(), 1);
        image.touchRegions(first, second);
        QCOMPARE(image.tile(0)->lockCount.load(), 0);
        // Tile 1 lies under both windows, since x 600 is within 512 to 1023. Its count must stay
        // at 1, neither dropped nor doubled.
        QCOMPARE(image.tile(1)->lockCount.load(), 1);
        QCOMPARE(image.tile(2)->lockCount.load(), 1);
        image.touchRegions(second, ImageJobBlock());
        for (int i = 0; i < image.totalTileCount(); ++i)
            QCOMPARE(image.tile(i)->lockCount.load(), 0);
    }

    void regionWithRightBeforeLeftLocksWholeRows()
    {
        BcTiledImage image(1600, 1200, 1, BcRgbaF(0, 0, 0, 1));
        // Right edge 100 is before left edge 900, so all four columns are locked. Rows 600 to 700
        // lie in tile row 1 only, hence the untouched row 0 below.
        image.lockRegion(900, 600, 100, 700);
        for (int c = 0; c < image.tilesX(); ++c) {
            QCOMPARE(image.tile(c)->lockCount.load(), 0);
            QCOMPARE(image.tile(image.tilesX() + c)->lockCount.load(), 1);
        }
        image.unlockRegion(900, 600, 100, 700);
        QCOMPARE(image.tile(image.tilesX())->lockCount.load(), 0);
    }

    void unlockRuleMarksWrittenTilesChanged()
    {
        BcTiledImage image(600, 600, 1, BcRgbaF(0, 0, 0, 1));
        image.lockTileAt(10, 10);
        image.pixelPointer(10, 10, true)[0] = 9;
        QCOMPARE(image.tileAt(10, 10)->getState(), int(BcTileModified));
        // Read after the write but before the unlock, so the increase checked below comes from
        // unlocking.
        const quint64 before = image.tileAt(10, 10)->modificationStamp.load();
        image.unlockTileAt(10, 10);
        QVERIFY(image.tileAt(10, 10)->modificationStamp.load() > before);
    }

    void qimageRoundTripBuildsPyramidAndPreview()
    {
        QImage picture(1100, 700, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x & 255, y & 255, (x + y) & 255, 255 - (x & 127)));
        BcTiledImage image;
        image.fromQImage(picture, 1);
        QCOMPARE(image.loadState, 3);
        QVERIFY(image.isPyramidReady());
        // QImage equality also compares size and format, so the result must come back as ARGB32
        // with unchanged alpha.
        QCOMPARE(image.toQImage(), picture);
        // 1100 x 700 halves to 550 x 350, still wider than a tile, and then to 275 x 175, the size
        // the preview has.
        QCOMPARE(image.preview().size(), QSize(275, 175));
        int counts[4][256];
        image.histogram(counts);
        int sum = 0;
        for (int v = 0; v < 256; ++v)
            sum += counts[0][v];
        // Each level 0 pixel counts once per channel; pixels of smaller levels would push the sum
        // above 770000.
        QCOMPARE(sum, 1100 * 700);
        QCOMPARE(counts[3][255], 700 * 9); // x & 127 == 0 for 9 columns
    }

    void previewPaintsTheSmallestLevel_data()
    {
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<bool>("painted");
        QTest::newRow("9 pixels wide is ignored") << QSize(9, 100) << false;
        QTest::newRow("2049 pixels wide is ignored") << QSize(2049, 100) << false;
        // The smallest level is 275 x 175, so a picture 90 high has to be stretched to cover it.
        QTest::newRow("other height is scaled") << QSize(275, 90) << true;
    }

    void previewPaintsTheSmallestLevel()
    {
        QFETCH(QSize, preview);
        QFETCH(bool, painted);
        BcTiledImage image(1100, 700, 1, BcRgbaF(0, 0, 0, 0));
        QImage picture(preview, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 255));
        image.setPreview(picture);
        const QImage level = image.levelImage(image.levelCount() - 1);
        // Row 100 is beyond the 90 rows of the last picture, so it shows the colour only if
        // scaling took place. Ignored previews leave the transparent fill there.
        QCOMPARE(level.pixel(100, 100) == qRgba(10, 20, 30, 255), painted);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header.
TURNSCOPE_TEST(TestTiledImage);
#include "tst_tiledimage.moc"
