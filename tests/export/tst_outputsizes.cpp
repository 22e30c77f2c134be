// The player window, the output image size and the tile levels an export works with.
#include "export/bcxmlvrobject.h"
#include "testsupport/testsupport.h"

#include <QtTest>

using SizeList = QList<QSize>;
using IntList = QList<int>;

// Table-driven checks of two static functions of BcXmlVrObject that turn settings and an image
// size into numbers. Qt Test calls a test slot once per row of the slot with the same name plus
// _data, and QFETCH finds a column by its name and type, so a column renamed or retyped in one
// place must change in the other.
class TstOutputSizes : public QObject
{
    Q_OBJECT

private slots:
    void windowAndOutputImage_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<bool>("tileWidthAuto");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<bool>("allowZoom");
        QTest::addColumn<double>("zoomMax");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("output");

        // The height follows from the image: 640 * 500 / 1000 = 320, and the stored 999 is
        // ignored. Without zoom the output image is as large as the window.
        QTest::newRow("kept aspect ratio overrides the stored height")
            << 640 << 999 << true << true << 0 << false << 2.0 << QSize(1000, 500) << QSize(640, 320) << QSize(640, 320);
        // 640x480 times 2.0 gives 1280x960, which still fits into the 4000x3000 image and so is
        // not capped.
        QTest::newRow("automatic width with zoom doubles the window")
            << 640 << 480 << false << true << 0 << true << 2.0 << QSize(4000, 3000) << QSize(640, 480) << QSize(1280, 960);
        // The zoom asks for 1280x960 again, but the image has just 1000x750 pixels, and the output
        // is never scaled up past them.
        QTest::newRow("a small image caps the output image")
            << 640 << 480 << false << true << 0 << true << 2.0 << QSize(1000, 750) << QSize(640, 480) << QSize(1000, 750);
        // 800 * 3000 / 4000 = 600. The zoom factor plays no part here: it would have given
        // 1280x960.
        QTest::newRow("fixed tile width follows the image's aspect")
            << 640 << 480 << false << false << 800 << true << 2.0 << QSize(4000, 3000) << QSize(640, 480) << QSize(800, 600);
        QTest::newRow("fixed width 0 counts as automatic")
            << 640 << 480 << false << false << 0 << false << 2.0 << QSize(4000, 3000) << QSize(640, 480) << QSize(640, 480);
        // 333 * 1.5 = 499.5, which is cut to 499, whereas level sizes round halves up.
        QTest::newRow("zoom factor rounds down")
            << 333 << 333 << true << true << 0 << true << 1.5 << QSize(3000, 3000) << QSize(333, 333) << QSize(499, 499);
        // Keeping the aspect ratio and a fixed tile width both need the image's proportions. With
        // 0x0 the window keeps its stored 640x480 and the output stays 0x0.
        QTest::newRow("an unknown image size changes nothing and divides by nothing")
            << 640 << 480 << true << false << 800 << true << 2.0 << QSize(0, 0) << QSize(640, 480) << QSize(0, 0);
    }

    void windowAndOutputImage()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        QFETCH(bool, keepAspect);
        QFETCH(bool, tileWidthAuto);
        QFETCH(int, tileWidth);
        QFETCH(bool, allowZoom);
        QFETCH(double, zoomMax);
        QFETCH(QSize, image);
        QFETCH(QSize, window);
        QFETCH(QSize, output);
        BcOutputSizeSettings settings;
        settings.windowWidth = windowWidth;
        settings.windowHeight = windowHeight;
        settings.keepWindowAspectRatio = keepAspect;
        settings.tileWidthAuto = tileWidthAuto;
        settings.tileWidth = tileWidth;
        settings.allowZoom = allowZoom;
        settings.zoomMax = zoomMax;
        const BcOutputSizes sizes = BcXmlVrObject::computeSizes(settings, image);
        QCOMPARE(QSize(sizes.windowWidth, sizes.windowHeight), window);
        QCOMPARE(QSize(sizes.outputImageWidth, sizes.outputImageHeight), output);
    }

    void levels_data()
    {
        QTest::addColumn<IntList>("explicitWidths");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<bool>("tileWidthAuto");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("tileSize");
        QTest::addColumn<SizeList>("expected");

        // A level that fits one tile is still listed and ends the list: 1000 is over 510, so
        // 500x250 follows and is the last.
        QTest::newRow("halving until one tile holds the level")
            << IntList() << QSize(2000, 1000) << true << 0 << 510
            << SizeList{QSize(2000, 1000), QSize(1000, 500), QSize(500, 250)};
        // 1001 / 2 = 500.5 becomes 501 and 751 / 2 = 375.5 becomes 376. 501 is within 510, so no
        // third level follows.
        QTest::newRow("halves round away from zero")
            << IntList() << QSize(1001, 751) << true << 0 << 510 << SizeList{QSize(1001, 751), QSize(501, 376)};
        QTest::newRow("an image within one tile is one level")
            << IntList() << QSize(400, 300) << true << 0 << 510 << SizeList{QSize(400, 300)};
        QTest::newRow("explicit levels in the order given, heights from the aspect")
            << IntList{1600, 800, 400} << QSize(3200, 1600) << true << 0 << 510
            << SizeList{QSize(1600, 800), QSize(800, 400), QSize(400, 200)};
        // The first level is 800 wide and 800 * 3000 / 4000 = 600 high, not the full image.
        // Halving goes on from there.
        QTest::newRow("fixed tile width starts the pyramid")
            << IntList() << QSize(4000, 3000) << false << 800 << 510 << SizeList{QSize(800, 600), QSize(400, 300)};
        // No level could fit a tile of size 0, so halving needs the substitute: 1000 is over 512,
        // 500 is not.
        QTest::newRow("a tile size of 0 counts as 512")
            << IntList() << QSize(1000, 600) << true << 0 << 0 << SizeList{QSize(1000, 600), QSize(500, 300)};
        QTest::newRow("a negative tile size counts as 512")
            << IntList() << QSize(40, 20) << true << 0 << -5 << SizeList{QSize(40, 20)};
        // A default QSize is -1x-1, so this row covers negative sides and not just zero.
        QTest::newRow("an unknown image size gives no levels")
            << IntList() << QSize() << true << 0 << 510 << SizeList();
        // Half of height 1 is 0.5, which rounds back to 1, so the height never reaches 0 and the
        // width alone ends the halving: 49 is over 30, 25 is not.
        QTest::newRow("a very thin image still ends")
            << IntList() << QSize(100000, 1) << true << 0 << 30
            << SizeList{QSize(100000, 1), QSize(50000, 1), QSize(25000, 1), QSize(12500, 1), QSize(6250, 1),
                        QSize(3125, 1), QSize(1563, 1), QSize(782, 1), QSize(391, 1), QSize(196, 1), QSize(98, 1),
                        QSize(49, 1), QSize(25, 1)};
    }

    void levels()
    {
        QFETCH(IntList, explicitWidths);
        QFETCH(QSize, image);
        QFETCH(bool, tileWidthAuto);
        QFETCH(int, tileWidth);
        QFETCH(int, tileSize);
        QFETCH(SizeList, expected);
        // The lists must agree in length and order as well, so a surplus level at the end fails
        // too.
        QCOMPARE(BcXmlVrObject::computeLevelSizes(explicitWidths, image, tileWidthAuto, tileWidth, tileSize), expected);
    }
};

TURNSCOPE_TEST(TstOutputSizes);
#include "tst_outputsizes.moc"
