// The mask distance map against a brute-force search, and the painting by distance.
#include "image/maskdistancemap.h"
#include "testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Seeds as a bit a pixel, or as a byte a pixel (the mask outlines are drawn so), where
// the darkest grey that is not black is a seed too.
QImage seedImage(int width, int height, const QList<QPoint> &seeds, QImage::Format format = QImage::Format_Mono)
{
    QImage image(width, height, format);
    // A one-bit image stores indexes into a colour table, so the table is set up first: 0 is
    // black, 1 is white.
    if (format == QImage::Format_Mono) {
        image.setColorCount(2);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
    }
    // A new QImage has undefined contents. Value 0 means no seed in both formats, so the whole
    // image is cleared before the seeds are set.
    image.fill(0);
    for (const QPoint &p : seeds) {
        if (format == QImage::Format_Mono)
            image.setPixel(p, 1);
        else
            image.setPixelColor(p, QColor(1, 1, 1));
    }
    return image;
}

} // namespace

class TestMaskDistanceMap : public QObject
{
    Q_OBJECT
private slots:
    void againstBruteForce_data();
    void againstBruteForce();
    void noSeedIsFarAway();
    void paint_data();
    void paint();
};

void TestMaskDistanceMap::againstBruteForce_data()
{
    // A seedCount of 0 asks for one fixed seed at (0, 0); otherwise that many points are drawn
    // from a generator started with randomSeed. The u suffix on the literals gives them the type
    // of the quint32 column.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("seedCount");
    QTest::addColumn<quint32>("randomSeed");
    QTest::addColumn<QImage::Format>("format");
    const std::pair<QImage::Format, const char *> formats[] = {{QImage::Format_Mono, "a bit a pixel"},
                                                               {QImage::Format_Grayscale8, "a byte a pixel"}};
    // The same six shapes run in both formats. The format's name is part of the row name, so a
    // failure shows which one it was.
    for (const auto &[format, name] : formats) {
        QTest::addRow("one seed in a corner, %s", name) << 5 << 5 << 0 << 0u << format;
        QTest::addRow("sparse seeds, wide image, %s", name) << 61 << 17 << 4 << 1u << format;
        QTest::addRow("sparse seeds, tall image, %s", name) << 9 << 70 << 3 << 2u << format;
        QTest::addRow("many seeds, %s", name) << 40 << 40 << 120 << 3u << format;
        QTest::addRow("single column, %s", name) << 1 << 33 << 2 << 4u << format;
        QTest::addRow("single row, %s", name) << 33 << 1 << 2 << 5u << format;
    }
}

void TestMaskDistanceMap::againstBruteForce()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, seedCount);
    QFETCH(quint32, randomSeed);
    QFETCH(QImage::Format, format);
    QRandomGenerator random(randomSeed);
    QList<QPoint> seeds;
    if (seedCount == 0)
        seeds << QPoint(0, 0);
    // Points may coincide, which does no harm to a minimum. The compiler chooses which coordinate
    // is drawn first, but the map and the search below use the same list, so the comparison holds
    // either way.
    for (int i = 0; i < seedCount; ++i)
        seeds << QPoint(random.bounded(width), random.bounded(height));
    MaskDistanceMap map;
    map.setSeedImage(seedImage(width, height, seeds, format));
    map.compute();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The start value is larger than any distance in these images, so the first seed
            // replaces it. With the single seed at (0, 0), pixel (3, 4) gets 5.
            double best = 1e30;
            for (const QPoint &s : seeds)
                best = std::min(best, std::hypot(double(x - s.x()), double(y - s.y())));
            QVERIFY2(std::fabs(map.distanceAt(x, y) - best) < 1e-3,
                     qPrintable(QStringLiteral("(%1, %2): %3 instead of %4").arg(x).arg(y).arg(map.distanceAt(x, y)).arg(best)));
        }
    }
}

void TestMaskDistanceMap::noSeedIsFarAway()
{
    MaskDistanceMap map;
    map.setSeedImage(seedImage(20, 10, {}));
    map.compute();
    // The longest distance inside a 20 by 10 image is about 21, between opposite corners. A value
    // above 10000 therefore cannot be mistaken for a real one.
    QVERIFY(map.distanceAt(0, 0) > 10000.0f);
    QVERIFY(map.distanceAt(19, 9) > 10000.0f);
    BcImageSPtr target(new BcImage(20, 10, 1, BcRgbaF(0, 0, 0, 1)));
    // A feather of 50 would reach across the whole image from any seed. The target stays opaque
    // black only because the distances without a seed are far larger.
    map.paint(target, 50.0f, BcRgbaF(1, 1, 1, 1));
    QCOMPARE(target->pixelArgb(10, 5), 0xff000000u);

    // A null image has no pixels to measure. Computing and painting must still return normally,
    // even though the target has a size; there is no result to compare.
    MaskDistanceMap empty;
    empty.setSeedImage(QImage());
    empty.compute();
    empty.paint(target, 5.0f, BcRgbaF(1, 1, 1, 1));
}

void TestMaskDistanceMap::paint_data()
{
    // The only seed is at x = 0 in an image one pixel high, so x is also the distance. White is
    // painted on black, so on an opaque pixel red gives the share of the new colour.
    QTest::addColumn<float>("feather");
    QTest::addColumn<float>("pixelAlpha");
    QTest::addColumn<int>("x");
    QTest::addColumn<float>("red");
    QTest::addColumn<float>("alpha");
    QTest::newRow("line pixel takes the colour") << 0.0f << 1.0f << 0 << 1.0f << 1.0f;
    QTest::newRow("feather 0 leaves the neighbour") << 0.0f << 1.0f << 1 << 0.0f << 1.0f;
    // At distance 5 with feather 10 the share is 1 - 5/10 = 0.5. At distance 10 it is 1 - 10/10 =
    // 0, so the feather distance itself is already outside.
    QTest::newRow("half way fades by half") << 10.0f << 1.0f << 5 << 0.5f << 1.0f;
    QTest::newRow("at the feather distance nothing") << 10.0f << 1.0f << 10 << 0.0f << 1.0f;
    // The share of 0.5 goes into the alpha here. Red is 1 and not 0.5, because the black of a
    // fully transparent pixel must not darken the painted colour.
    QTest::newRow("transparent pixel gets the colour at half alpha") << 10.0f << 0.0f << 5 << 1.0f << 0.5f;
}

void TestMaskDistanceMap::paint()
{
    QFETCH(float, feather);
    QFETCH(float, pixelAlpha);
    QFETCH(int, x);
    QFETCH(float, red);
    QFETCH(float, alpha);
    MaskDistanceMap map;
    map.setSeedImage(seedImage(16, 1, {QPoint(0, 0)}));
    map.compute();
    BcImageSPtr target(new BcImage(16, 1, 2, BcRgbaF(0, 0, 0, pixelAlpha)));
    map.paint(target, feather, BcRgbaF(1, 1, 1, 1));
    const BcRgbaF p = target->pixelF(x, 0);
    QVERIFY2(std::fabs(p.r - red) < 1e-3f, qPrintable(QString::number(p.r)));
    QVERIFY2(std::fabs(p.a - alpha) < 1e-3f, qPrintable(QString::number(p.a)));
}

TURNSCOPE_TEST(TestMaskDistanceMap);
#include "tst_maskdistancemap.moc"
