/*
 * Checks the pixel operations of BcImage on small images whose contents can be worked out by hand.
 * For moves, flips and crops, numbered() stores each pixel's coordinates in its colour and
 * origin() reads them back, so a target pixel tells which source pixel it came from. The other
 * tests write known channel values, or fill with them, and compare the stored numbers, histogram
 * counts or gains with values computed here.
 */
#include "cancelprogress.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagepixelops.h"
#include "testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

// Each pixel holds its own coordinates: R = x, G = y (8-bit).
BcImageSPtr numbered(int w, int h)
{
    // Coordinates are cut to one byte, so width and height must not exceed 256 or two pixels would
    // carry the same mark.
    BcImageSPtr image(new BcImage(w, h, 1, BcRgbaF(0, 0, 0, 1)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar *p = image->pixelPointer(x, y, true);
            p[0] = uchar(x);
            p[1] = uchar(y);
            p[2] = 7;
            p[3] = 255;
        }
    return image;
}

// Meaningful only for 8-bit images whose pixels came from numbered(); a filled pixel gives its
// fill colour instead of a position.
QPoint origin(BcImage &image, int x, int y)
{
    const uchar *p = image.pixelPointer(x, y, false);
    return QPoint(p[0], p[1]);
}

} // namespace

class TestPixelOps : public QObject
{
    Q_OBJECT

private slots:
    void copyClipsAndFills();
    void drawImageFlips_data();
    void drawImageFlips();
    void copyFromTurnsAndMirrors();
    void fillConvertsOnce_data();
    void fillConvertsOnce();
    void fillReachesEveryPixel_data();
    void fillReachesEveryPixel();
    void fromQImageDepths();
    void histogramBins();
    void histogramOverManyBands_data();
    void histogramOverManyBands();
    void combineImages();
    void channelGains_data();
    void channelGains();
    void whiteBalance();
};

void TestPixelOps::copyClipsAndFills()
{
    BcImageSPtr source = numbered(100, 100);
    source->iccProfileData = "icc";
    const BcRgbaF red(1, 0, 0, 1);
    // The rectangle starts 10 pixels outside the source on both axes, so target (10, 10) is source
    // (0, 0) and target (19, 19) is source (9, 9). Target (0, 0) has no source pixel and must take
    // the fill colour.
    BcImageSPtr part = source->copy(-10, -10, 20, 20, red);
    QCOMPARE(part->size(), QSize(20, 20));
    QCOMPARE(origin(*part, 10, 10), QPoint(0, 0));
    QCOMPARE(origin(*part, 19, 19), QPoint(9, 9));
    QCOMPARE(part->pixelArgb(0, 0), 0xffff0000u);
    QCOMPARE(part->iccProfileData, QByteArray("icc"));
    // A rectangle wholly outside still yields an image, filled throughout, rather than a null
    // pointer.
    BcImageSPtr outside = source->copy(200, 200, 5, 5, red);
    QCOMPARE(outside->pixelArgb(4, 4), 0xffff0000u);
}

void TestPixelOps::drawImageFlips_data()
{
    QTest::addColumn<bool>("rotate180");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QPoint>("atFirst");
    QTest::addColumn<QPoint>("atLast");
    // A 10 x 4 source drawn at x = -4: columns 0..5 of the target get 6 source columns.
    QTest::newRow("plain copy") << false << false << QPoint(4, 0) << QPoint(9, 3);
    // The visible block is source columns 4 to 9, and it is reversed after clipping, so the first
    // column shows 9. Mirroring the whole source before clipping would show column 5 there
    // instead.
    QTest::newRow("mirror reverses within the visible block") << false << true << QPoint(9, 0) << QPoint(4, 3);
    QTest::newRow("rotate180 turns") << true << false << QPoint(9, 3) << QPoint(4, 0);
    // The half turn reverses columns and rows, and the mirror reverses the columns again, which
    // leaves only the rows reversed.
    QTest::newRow("both flip top to bottom") << true << true << QPoint(4, 3) << QPoint(9, 0);
}

void TestPixelOps::drawImageFlips()
{
    QFETCH(bool, rotate180);
    QFETCH(bool, mirror);
    QFETCH(QPoint, atFirst);
    QFETCH(QPoint, atLast);
    BcImage target(6, 4, 1, BcRgbaF(0, 0, 0, 0));
    target.drawImage(-4, 0, numbered(10, 4), rotate180, mirror);
    QCOMPARE(origin(target, 0, 0), atFirst);
    QCOMPARE(origin(target, 5, 3), atLast);
}

void TestPixelOps::copyFromTurnsAndMirrors()
{
    BcImageSPtr source = numbered(8, 6);
    BcImage target;
    // The region covers columns 2 to 5 and rows 1 to 3, so after a half turn its last pixel (5, 3)
    // comes first. With the mirror alone, further down, the row stays and (5, 1) comes first.
    target.copyFrom(source, 2, 1, 4, 3, true, false);
    QCOMPARE(target.size(), QSize(4, 3));
    QCOMPARE(origin(target, 0, 0), QPoint(5, 3));
    QCOMPARE(target.loadState, 3);
    target.copyFrom(source, 2, 1, 4, 3, false, true);
    QCOMPARE(origin(target, 0, 0), QPoint(5, 1));
    BcImage rows(8, 6, 1, BcRgbaF(0, 0, 0, 0));
    // A block of 3 x 2 pixels moves from (1, 1) to (4, 3), so its last pixel goes from (3, 2) to
    // (6, 4). Column 3 lies just left of the block and must stay untouched.
    rows.copyRowsFrom(source, 1, 1, 3, 2, 4, 3);
    QCOMPARE(origin(rows, 4, 3), QPoint(1, 1));
    QCOMPARE(origin(rows, 6, 4), QPoint(3, 2));
    QCOMPARE(rows.pixelArgb(3, 3), 0u);
}

void TestPixelOps::fillConvertsOnce_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<float>("value");
    QTest::addColumn<quint32>("stored");
    QTest::newRow("8-bit 1.0 is 255") << 1 << 1.0f << 255u;
    QTest::newRow("8-bit 0.5 is 128") << 1 << 0.5f << 128u;
    QTest::newRow("16-bit 0.5 is 32768") << 2 << 0.5f << 32768u;
    // On a scale of 65536 the value 1.0 would be one more than a quint16 can hold and would wrap
    // to 0, so full white must stop at 65535.
    QTest::newRow("16-bit 1.0 is capped") << 2 << 1.0f << 65535u;
}

void TestPixelOps::fillConvertsOnce()
{
    QFETCH(int, depth);
    QFETCH(float, value);
    QFETCH(quint32, stored);
    BcImage image(3, 3, depth, BcRgbaF(0, 0, 0, 0));
    image.fill(BcRgbaF(value, value, value, value));
    const uchar *p = image.pixelPointer(2, 2, false);
    const quint32 v = depth == 1 ? p[0] : *reinterpret_cast<const quint16 *>(p);
    QCOMPARE(v, stored);
}

void TestPixelOps::fillReachesEveryPixel_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("8-bit") << 1;
    QTest::newRow("16-bit") << 2;
    QTest::newRow("float") << 4;
}

void TestPixelOps::fillReachesEveryPixel()
{
    QFETCH(int, depth);
    // Channels that differ, on a width that is no power of two.
    BcImage image(37, 5, depth, BcRgbaF(0, 0, 0, 0));
    image.fill(BcRgbaF(0.1f, 0.2f, 0.3f, 0.4f));
    const int bpp = image.bytesPerPixel();
    const QByteArray first(reinterpret_cast<const char *>(image.pixelPointer(0, 0, false)), bpp);
    // Comparing the pixels with the first one would also pass if fill did nothing, because the
    // image starts as zeros; this rules that out.
    QVERIFY(first != QByteArray(bpp, '\0'));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(image.pixelPointer(x, y, false)), bpp), first);
    }
}

void TestPixelOps::fromQImageDepths()
{
    QImage white(2, 2, QImage::Format_RGB32);
    white.fill(Qt::white);
    BcImage image;
    image.fromQImage(white, 2);
    QCOMPARE(image.depth(), 2);
    // An 8-bit 255 becomes 255 * 256 = 65280: the value moves up one byte and the low byte stays
    // zero, so white does not reach 65535.
    QCOMPARE(reinterpret_cast<const quint16 *>(image.pixelPointer(1, 1, false))[0], quint16(65280));
    image.fromQImage(white, 4);
    QCOMPARE(reinterpret_cast<const float *>(image.pixelPointer(1, 1, false))[3], 1.0f);
}

void TestPixelOps::histogramBins()
{
    BcImage image(4, 1, 2, BcRgbaF(0, 0, 0, 0));
    quint16 *p = reinterpret_cast<quint16 *>(image.pixelPointer(0, 0, true));
    // The high byte 0x12 picks the bin. Red is zero in the other three pixels, which gives 3 in
    // bin 0, and alpha is zero in all four.
    p[0] = 0x1234;
    int counts[4][256];
    image.histogram(counts);
    QCOMPARE(counts[0][0x12], 1);
    QCOMPARE(counts[0][0], 3);
    QCOMPARE(counts[3][0], 4);
    QCOMPARE(image.validRect(), QRect(0, 0, 4, 1));
}

void TestPixelOps::histogramOverManyBands_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("8-bit") << 1;
    QTest::newRow("16-bit") << 2;
    QTest::newRow("floating point") << 4;
}

// Rows counted in bands on several threads, an odd width, and an opaque alpha: every
// channel of every pixel is counted once, at the level the pixel's own value gives.
void TestPixelOps::histogramOverManyBands()
{
    QFETCH(int, depth);
    BcImage image(131, 333, depth, BcRgbaF(0, 0, 0, 1));
    int expected[4][256] = {};
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.pixelPointer(0, y, true);
        for (int i = 0; i < image.width() * 4; ++i) {
            // Every fourth channel is alpha and stays at 255, so its whole count must land in the
            // last bin.
            const int level = i % 4 == 3 ? 255 : int(random.bounded(256));
            if (depth == 1) {
                p[i] = uchar(level);
            } else if (depth == 2) {
                // The random low byte must not move the sample out of the bin its high byte gives.
                reinterpret_cast<quint16 *>(p)[i] = quint16(level << 8 | int(random.bounded(256)));
            } else {
                // The middle of the level's range in linear light.
                reinterpret_cast<float *>(p)[i] = std::pow(float(level) / 255.0f, 2.2f);
            }
            ++expected[i % 4][level];
        }
    }
    int counts[4][256];
    image.histogram(counts);
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 256; ++v)
            QCOMPARE(counts[c][v], expected[c][v]);
}

void TestPixelOps::combineImages()
{
    BcImageSPtr a(new BcImage(600, 3, 1, BcRgbaF(0.5f, 0.25f, 0, 1)));
    BcImageSPtr b(new BcImage(600, 3, 1, BcRgbaF(0.5f, 0.25f, 0, 1)));
    BcImage merged;
    // Averaging two equal images must give the same image back, with red near 0.5 * 255, about
    // 128. A plain sum would reach 255.
    QVERIFY(merged.combineImages({a, b}, BcProgressSPtr()));
    QCOMPARE(merged.size(), QSize(600, 3));
    QVERIFY(qAbs(int(merged.pixelArgb(599, 2) >> 16 & 0xff) - 128) <= 1);

    BcImage one;
    QVERIFY(one.combineImages({a}, BcProgressSPtr()));
    QVERIFY(qAbs(int(one.pixelArgb(0, 0) >> 8 & 0xff) - 64) <= 1);

    BcImageSPtr shorter(new BcImage(600, 2, 1, BcRgbaF(0, 0, 0, 1)));
    BcImage refused;
    // Has to be registered before the call that prints the message, and the test also fails if the
    // message never comes.
    QTest::ignoreMessage(QtDebugMsg, "Combine Images:Source sizes don't match!");
    QVERIFY(!refused.combineImages({a, shorter}, BcProgressSPtr()));
    QVERIFY(!refused.combineImages({}, BcProgressSPtr()));
    BcImage cancelled;
    QVERIFY(!cancelled.combineImages({a, b}, BcProgressSPtr(new CancelAt)));
}

void TestPixelOps::channelGains_data()
{
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::newRow("255 stays 255") << 0 << 255 << 255;
    // 128 * 256 / 255 is about 128.5 and rounds to 129. The same scale takes 255 to 256, which
    // must be held at 255.
    QTest::newRow("128 becomes 129 from the 256/255 scale") << 0 << 128 << 129;
    QTest::newRow("below the black point is 0") << 16 << 16 << 0;
    // 3 - 16 is negative and must stop at 0; stored in a byte unchecked it would wrap to 243.
    QTest::newRow("under the black point is 0") << 16 << 3 << 0;
}

void TestPixelOps::channelGains()
{
    QFETCH(int, black);
    QFETCH(int, input);
    QFETCH(int, output);
    BcImageSPtr source(new BcImage(1, 1, 1, BcRgbaF(0, 0, 0, 0)));
    uchar *p = source->pixelPointer(0, 0, true);
    p[0] = p[1] = p[2] = uchar(input);
    // Alpha differs from every colour input, so the check for 77 shows that it is carried over
    // without gain or black point.
    p[3] = 77;
    BcImageSPtr target(new BcImage(1, 1, 1, BcRgbaF(0, 0, 0, 0)));
    const float neutral[3] = {1, 1, 1};
    source->applyChannelGains(target, black, 1.0f, 255, neutral);
    const uchar *t = target->pixelPointer(0, 0, false);
    QCOMPARE(int(t[0]), output);
    QCOMPARE(int(t[3]), 77);
}

void TestPixelOps::whiteBalance()
{
    float n[3];
    whiteBalanceGains(n, 0, 0);
    QCOMPARE(n[0], 1.0f);
    QCOMPARE(n[2], 1.0f);
    // The expected gains are 0.5, 1 and 2 divided by their mean, 3.5 / 3 = 7 / 6. That gives about
    // 0.43, 0.86 and 1.71, which add up to 3, the same sum as the neutral gains.
    whiteBalanceGains(n, 1, 0);
    QVERIFY(qAbs(n[0] - 0.5f / (7.0f / 6)) < 1e-6f);
    QVERIFY(qAbs(n[1] - 1.0f / (7.0f / 6)) < 1e-6f);
    QVERIFY(qAbs(n[2] - 2.0f / (7.0f / 6)) < 1e-6f);
}

TURNSCOPE_TEST(TestPixelOps);
#include "tst_pixelops.moc"
