// The image model: buffers, sharing, value conventions of the pixel accessors, display
// conversion, row conversions and quarter turns, for plain and tiled images alike.
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagecache.h"
#include "image/bctiledimage.h"
#include "image/bcrationalvalue.h"
#include "image/vec3.h"
#include "testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Both kinds go through the same allocate call and start as transparent black, so one test body
// can run over plain and tiled images.
BcImageSPtr makeImage(bool tiled, int w, int h, int depth)
{
    BcImageSPtr image(tiled ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
    image->allocate(w, h, depth, BcRgbaF(0, 0, 0, 0));
    return image;
}

// The same seed gives the same draws, but C++ leaves the evaluation order of the four arguments
// open. Compare filled images with each other, not with stored pixel values.
void fillRandom(BcImage &image, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Keeps the row's tiles in memory while they are written. Each lock needs its unlock, or
        // the tiles stay there for good.
        image.lockTileRow(y);
        for (int x = 0; x < image.width(); ++x)
            image.setPixelF(x, y, random.generateDouble(), random.generateDouble(), random.generateDouble(),
                            random.generateDouble());
        image.unlockTileRow(y);
    }
}

// Compares exactly, without a tolerance. The size check comes first because pixelF gives a default
// colour outside the image instead of failing.
bool samePixels(BcImage &a, BcImage &b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelF(x, y) != b.pixelF(x, y))
                return false;
    return true;
}

class CancelledProgress : public BcProgress
{
public:
    bool isCanceled() const override { return true; }
};

} // namespace

class TestImageModel : public QObject
{
    Q_OBJECT

private slots:
    void allocateEdgeCases()
    {
        BcImage image;
        // A stale loadState has to go back to 0 even when allocate refuses the size.
        image.loadState = 3;
        QVERIFY(!image.allocate(0, 0, 2, BcRgbaF(0, 0, 0, 0)));
        QCOMPARE(image.loadState, 0);
        QVERIFY(image.pixelPointer(0, 0, false) == nullptr);
        image.iccProfileData = "profile";
        QVERIFY(image.allocate(3, 2, 4, BcRgbaF(0.25f, 0.5f, 0.75f, 0.0f)));
        QVERIFY(image.iccProfileData.isEmpty());
        // A transparent fill still fills; only a negative alpha leaves the pixels alone.
        QCOMPARE(image.pixelF(2, 1), BcRgbaF(0.25f, 0.5f, 0.75f, 0.0f));
        // 2^30 × 2^30 pixels of 4 channels with 4 bytes each make 2^64 bytes, too many for a
        // qint64, so the result is 0. 2^20 × 2^20 pixels make 2^44 bytes, which fits.
        QCOMPARE(BcImage::bufferBytes(1 << 30, 1 << 30, 4), qint64(0));
        QCOMPARE(BcImage::bufferBytes(1 << 20, 1 << 20, 4), qint64(1) << 44);
        QCOMPARE(BcImage::bufferBytes(-1, 5, 1), qint64(0));
        BcImage huge;
        QVERIFY(!huge.allocate(1 << 30, 1 << 30, 4, BcRgbaF(0, 0, 0, -1)));
        QCOMPARE(huge.width(), 0);
    }

    void tilesAcrossFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tiles");
        QTest::newRow("513 pixels need two tiles") << 513 << 2;
        QTest::newRow("512 pixels need one tile") << 512 << 1;
        QTest::newRow("an empty image has none") << 0 << 0;
    }

    void tilesAcrossFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, tiles);
        BcImage image(width, width ? 1 : 0, 1, BcRgbaF(0, 0, 0, 0));
        QCOMPARE(image.tilesX(), tiles);
    }

    void sharedBuffersSeeEachOthersWritesUntilReallocated()
    {
        BcImageSPtr original(new BcImage(4, 4, 1, BcRgbaF(0, 0, 0, 1)));
        original->iccProfileData = "icc";
        // The copy constructor shares the pixel buffer but not the profile, while shareFrom below
        // takes both. allocate gives the copy a buffer of its own even though size and depth are
        // unchanged, and that ends the sharing.
        BcImage copy(*original);
        QVERIFY(copy.iccProfileData.isEmpty());
        copy.setPixelF(1, 1, 1, 0, 0, 1);
        QCOMPARE(original->pixelArgb(1, 1), 0xffff0000u);
        copy.allocate(4, 4, 1, BcRgbaF(0, 0, 0, 1));
        copy.setPixelF(1, 1, 0, 1, 0, 1);
        QCOMPARE(original->pixelArgb(1, 1), 0xffff0000u);
        BcImageSPtr shared(new BcImage);
        shared->shareFrom(original);
        QCOMPARE(shared->iccProfileData, QByteArray("icc"));
        QCOMPARE(shared->pixelArgb(1, 1), 0xffff0000u);
        original.reset();
        QCOMPARE(shared->pixelArgb(1, 1), 0xffff0000u);
    }

    void wholePictureOverwriteLeavesSharedPixelsAlone()
    {
        // A whole-picture crop shares its source's pixels; a picture written over it (the
        // viewer's highlight mask) must not change the source.
        BcImageSPtr original(new BcImage(4, 4, 1, BcRgbaF(0, 0, 0, 1)));
        BcImageSPtr shared(new BcImage);
        shared->shareFrom(original);
        QImage white(4, 4, QImage::Format_ARGB32);
        white.fill(Qt::white);
        // The size already fits, yet fromQImage must move to a new buffer; writing into the shared
        // one would turn original white as well.
        shared->fromQImage(white, 1);
        QCOMPARE(shared->pixelArgb(1, 1), 0xffffffffu);
        QCOMPARE(original->pixelArgb(1, 1), 0xff000000u);
    }

    void linearTables()
    {
        BcImage eight(1, 1, 1, BcRgbaF(0, 0, 0, 0));
        QCOMPARE(eight.linearLookup()[0], 0.0f);
        QCOMPARE(eight.linearLookup()[255], 1.0f);
        BcImage floats(1, 1, 4, BcRgbaF(0, 0, 0, 0));
        // Float images have no table, so code that uses linearLookup() must handle null. Values
        // above 1 are kept: 2.5 comes back as 2.5.
        QVERIFY(floats.linearLookup() == nullptr);
        floats.setPixelLinearF(0, 0, 2.5f, 0.5f, 0.25f, 0.5f);
        QCOMPARE(floats.pixelLinearF(0, 0), BcRgbaF(2.5f, 0.5f, 0.25f, 0.5f));
    }

    void valueConventions_data()
    {
        QTest::addColumn<bool>("tiled");
        QTest::newRow("plain") << false;
        QTest::newRow("tiled") << true;
    }

    void valueConventions()
    {
        QFETCH(bool, tiled);
        BcImageSPtr eight = makeImage(tiled, 600, 3, 1);
        // Eight-bit values are scaled by 256 and capped at 255: 1.0 would be 256 and becomes 255,
        // 255/256 also gives 255 and reads back as 0.99609375, -1 becomes 0 and 0.5 becomes 128.
        // Column 550 lies in the second tile of a tiled image.
        eight->setPixelF(550, 1, 1.0f, 255.0f / 256.0f, -1.0f, 0.5f);
        QCOMPARE(eight->pixelArgb(550, 1), 0x80ffff00u);
        QCOMPARE(eight->pixelF(550, 1).g, 0.99609375f);
        // A linear 0.5 goes through the display curve before it is stored: 0.5 to the power 1/2.2
        // is about 0.73, which gives 186. Alpha skips the curve.
        eight->setPixelLinearF(3, 2, 0.5f, 0.5f, 0.5f, 0.5f);
        QCOMPARE(eight->pixelArgb(3, 2), 0x80bababau); // 186 for colour, 128 for alpha
        QCOMPARE(eight->pixelF(-1, 0), BcRgbaF());
        QCOMPARE(eight->pixelLinearF(600, 0), BcRgbaF());

        BcImageSPtr floats = makeImage(tiled, 2, 2, 4);
        floats->setPixelF(0, 0, 1.0f, 0.5f, 0.0f, 1.0f);
        QCOMPARE(floats->pixelArgb(0, 0), 0xffff8000u);

        BcImageSPtr sixteen = makeImage(tiled, 2, 2, 2);
        sixteen->setPixelF(1, 1, 0.5f, 1.0f, 0.0f, 1.0f);
        QCOMPARE(sixteen->pixelArgb(1, 1), 0xff80ff00u);
        // 0.5 has to come back as 32768/65536; dividing by 65535 would give about 0.500008.
        QCOMPARE(sixteen->pixelF(1, 1).r, 0.5f);
    }

    void floatAlphaStaysLinearOnDisplay_data()
    {
        QTest::addColumn<bool>("tiled");
        QTest::newRow("plain") << false;
        QTest::newRow("tiled") << true;
    }

    void floatAlphaStaysLinearOnDisplay()
    {
        QFETCH(bool, tiled);
        BcImageSPtr image = makeImage(tiled, 3, 2, 4);
        // toQImage takes float colours as linear and puts them through the display curve, so 0.5
        // becomes 186, while pixelArgb in valueConventions shows a stored 0.5 as 128. Alpha must
        // not take the curve; 127 or 128 is a matter of rounding.
        image->setPixelF(1, 1, 0.5f, 0.0f, 1.0f, 0.5f);
        const QImage picture = image->toQImage();
        QCOMPARE(picture.format(), QImage::Format_ARGB32);
        const QRgb pixel = picture.pixel(1, 1);
        QVERIFY(qAlpha(pixel) == 127 || qAlpha(pixel) == 128);
        QCOMPARE(qRed(pixel), 186);
        QCOMPARE(qBlue(pixel), 255);
        const QImage converted = image->convertColorProfile(QByteArray());
        QCOMPARE(converted.pixel(1, 1), pixel);
    }

    void emptyImageGivesNullPicture()
    {
        BcImage image;
        QVERIFY(image.toQImage().isNull());
        BcTiledImage tiled;
        QVERIFY(tiled.toQImage().isNull());
    }

    void metaImageHoldsNoPixels()
    {
        BcImageMeta meta;
        // Succeeds and records size and depth without providing pixels, so callers must check
        // pixelPointer for null.
        QVERIFY(meta.allocate(4000, 3000, 2, BcRgbaF(1, 1, 1, 1)));
        QCOMPARE(meta.width(), 4000);
        QCOMPARE(meta.depth(), 2);
        QVERIFY(meta.pixelPointer(10, 10, false) == nullptr);
    }

    void rowConversions()
    {
        BcImage eight(1, 1, 1, BcRgbaF(0, 0, 0, 0));
        // The second pixel has alpha 0, so dividing by it must be avoided and its colour becomes
        // 0. In the first, 100 × 255 / 128 is 199.2, cut to 199.
        uchar row[8] = {200, 100, 50, 128, 10, 20, 30, 0};
        eight.unpremultiply(row, 2);
        QCOMPARE(row[0], uchar(255)); // 200 × 255 / 128 capped
        QCOMPARE(row[1], uchar(199));
        QCOMPARE(row[4], uchar(0));
        uchar rgba[8] = {255, 128, 0, 128, 1, 2, 3, 255};
        uchar rgb[6];
        // 128 × 128 / 255 is 64.25, stored as 0x40. The source row keeps its alpha of 128, which
        // invertAlpha then turns into 255 - 128 = 127.
        eight.premultiplyToRgb(rgba, 2, rgb);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(rgb), 6), QByteArray("\x80\x40\x00\x01\x02\x03", 6));
        eight.invertAlpha(rgba, 2);
        QCOMPARE(rgba[3], uchar(127));
        uchar packed[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        eight.packRgb(packed, 2);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(packed), 6), QByteArray("\x01\x02\x03\x05\x06\x07", 6));
        // Growing in place from 3 to 4 bytes per pixel is order-sensitive: writing the first alpha
        // at byte 3 before the second pixel is read would destroy its value 5.
        eight.expandRgb(packed, 2);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(packed), 8), QByteArray("\x01\x02\x03\xff\x05\x06\x07\xff", 8));
        BcImage sixteen(1, 1, 2, BcRgbaF(0, 0, 0, 0));
        quint16 values[4] = {0x1234, 0xabcd, 0, 0xffff};
        sixteen.swapChannelBytes(values, 1);
        QCOMPARE(values[0], quint16(0x3412));
        QCOMPARE(values[1], quint16(0xcdab));
    }

    void quarterTurns_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("topLeftLandsAt");
        // For this 3 × 2 image, clockwise sends (x, y) to (1 - y, x), the half turn to (2 - x, 1 -
        // y) and counter-clockwise to (y, 2 - x). Odd modes swap width and height.
        QTest::newRow("clockwise puts top-left at top-right") << 1 << QPoint(1, 0);
        QTest::newRow("half turn puts it bottom-right") << 2 << QPoint(2, 1);
        QTest::newRow("counter-clockwise puts it bottom-left") << 3 << QPoint(0, 2);
    }

    void quarterTurns()
    {
        QFETCH(int, mode);
        QFETCH(QPoint, topLeftLandsAt);
        BcImageSPtr image(new BcImage(3, 2, 1, BcRgbaF(0, 0, 0, 1)));
        image->setPixelF(0, 0, 1, 0, 0, 1);
        image->iccProfileData = "icc";
        const BcImageSPtr turned = image->rotate(mode, BcProgressSPtr());
        QCOMPARE(turned->size(), (mode & 1) ? QSize(2, 3) : QSize(3, 2));
        QCOMPARE(turned->pixelArgb(topLeftLandsAt.x(), topLeftLandsAt.y()), 0xffff0000u);
        QCOMPARE(turned->iccProfileData, QByteArray("icc"));
        if (mode == 2) {
            BcImage half = image->rotated180();
            QCOMPARE(half.pixelArgb(2, 1), 0xffff0000u);
        }
    }

    void tiledRotationMatchesPlainRotation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("depth");
        QTest::newRow("copy, 8 bit") << 0 << 1;
        QTest::newRow("clockwise, 16 bit") << 1 << 2;
        QTest::newRow("half turn, float") << 2 << 4;
        QTest::newRow("counter-clockwise, 8 bit") << 3 << 1;
    }

    void tiledRotationMatchesPlainRotation()
    {
        QFETCH(int, mode);
        QFETCH(int, depth);
        // The plain rotation serves as the reference. At 700 pixels wide the image takes two tiles
        // across, the second only partly used, so the copy must respect tile edges.
        BcImageSPtr plain = makeImage(false, 700, 530, depth);
        fillRandom(*plain, 11);
        BcImageSPtr tiled = makeImage(true, 700, 530, depth);
        tiled->copyRowsFrom(plain, 0, 0, 700, 530, 0, 0);
        tiled->iccProfileData = "icc";
        const BcImageSPtr a = plain->rotate(mode, BcProgressSPtr());
        const BcImageSPtr b = tiled->rotate(mode, BcProgressSPtr());
        QVERIFY(b);
        QVERIFY(b->isTiled());
        QVERIFY(b->isPyramidReady());
        QCOMPARE(b->iccProfileData, QByteArray("icc"));
        QVERIFY(samePixels(*a, *b));
    }

    void cancelledTiledRotationFails()
    {
        BcImageSPtr tiled = makeImage(true, 1100, 600, 1);
        QVERIFY(!tiled->rotate(1, BcProgressSPtr(new CancelledProgress)));
    }

    void rationalValues()
    {
        QCOMPARE(rationalValue(BcRational(-3, 4)), -0.75);
        // A zero denominator gives NaN rather than an infinity. NaN is unequal even to itself, so
        // a plain comparison could not check it.
        QVERIFY(std::isnan(rationalValue(BcRational(1, 0))));
    }

    void temperatureAndTintInvertTheGains_data()
    {
        QTest::addColumn<float>("r");
        QTest::addColumn<float>("g");
        QTest::addColumn<float>("b");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<double>("tint");
        QTest::newRow("neutral gains") << 1.0f << 1.0f << 1.0f << 0.0 << 0.0;
        QTest::newRow("warm gains") << 0.5f << 1.0f << 2.0f << 1.0 << 0.0;
    }

    void temperatureAndTintInvertTheGains()
    {
        QFETCH(float, r);
        QFETCH(float, g);
        QFETCH(float, b);
        QFETCH(double, temperature);
        QFETCH(double, tint);
        // Neither row expects 7, so an output that was never written would fail.
        double t = 7.0;
        double u = 7.0;
        Vec3::toTemperatureTint(Vec3(r, g, b), t, u);
        QVERIFY(qAbs(t - temperature) < 1e-6);
        QVERIFY(qAbs(u - tint) < 1e-6);
    }
};

TURNSCOPE_TEST(TestImageModel);
#include "tst_imagemodel.moc"
