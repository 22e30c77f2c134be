// Colour changes of thumbnails and icons, clipping masks and QR codes.
#include "common/bcimageutils.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestImageUtils : public QObject
{
    Q_OBJECT
private slots:
    void colourChanges_data();
    void colourChanges();
    void multiplyAlpha();
    void clipMasks_data();
    void clipMasks();
    void qrCode();
};

// The input alpha of 10 in the white case comes back as 255, so the greyscale conversion makes
// pixels opaque.
void TestImageUtils::colourChanges_data()
{
    QTest::addColumn<bool>("sepia");
    QTest::addColumn<QRgb>("input");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("white turns grey 254, not 255") << false << qRgba(255, 255, 255, 10) << qRgba(254, 254, 254, 255);
    QTest::newRow("green weighs most") << false << qRgb(0, 255, 0) << qRgb(159, 159, 159);
    QTest::newRow("sepia of white") << true << qRgb(255, 255, 255) << qRgb(254, 177, 63);
    QTest::newRow("sepia of black") << true << qRgb(0, 0, 0) << qRgb(0, 0, 0);
}

void TestImageUtils::colourChanges()
{
    QFETCH(bool, sepia);
    QFETCH(QRgb, input);
    QFETCH(QRgb, expected);
    // The size is not square and the pixel checked is the last one of the last row, so a loop that
    // mixes up width and height or stops early fails.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(input);
    sepia ? toSepia(image) : toGreyscale(image);
    QCOMPARE(image.pixel(2, 1), expected);
}

void TestImageUtils::multiplyAlpha()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 201));
    multiplyImageAlpha(image, 0.5f);
    // 201 * 0.5 is 100.5 and the fraction is dropped. Red stays 10, because this format does not
    // store colours premultiplied by alpha.
    QCOMPARE(qAlpha(image.pixel(1, 1)), 100);
    QCOMPARE(qRed(image.pixel(1, 1)), 10);
}

void TestImageUtils::clipMasks_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QRgb>("input");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("nearly clipped highlight turns red") << true << qRgb(250, 255, 245) << qRgba(213, 127, 42, 0);
    // A single channel under the limit of 240 is enough for black, even with the other two at 255.
    QTest::newRow("one channel below 240 is black") << true << qRgb(239, 255, 255) << qRgb(0, 0, 0);
    QTest::newRow("pure white is kept") << true << qRgb(255, 255, 255) << qRgb(255, 255, 255);
    // One channel at 16 already counts as bright, while 15 in the last case below still counts as
    // nearly black.
    QTest::newRow("bright pixel is white in the shadow mask") << false << qRgb(16, 0, 0) << qRgba(255, 255, 255, 0);
    QTest::newRow("pure black is kept") << false << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("nearly black turns red") << false << qRgb(1, 0, 15) << qRgba(136, 0, 127, 0);
}

void TestImageUtils::clipMasks()
{
    QFETCH(bool, highlight);
    QFETCH(QRgb, input);
    QFETCH(QRgb, expected);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(input);
    const QImage mask = highlight ? highlightClipMask(image) : shadowClipMask(image);
    QCOMPARE(mask.format(), QImage::Format_RGB32);
    // Read from the raw scan line, because QImage::pixel reports an alpha of 255 for this format
    // and would hide the alpha of 0 that some expected values carry.
    QCOMPARE(reinterpret_cast<const QRgb *>(mask.constScanLine(1))[1], expected);
}

void TestImageUtils::qrCode()
{
    // The text has 21 bytes. Version 1 at medium correction holds 14 and version 2 holds 26, which
    // leads to the size checked below.
    const QImage code = textToQrImage(QStringLiteral("https://example.com/a"));
    QCOMPARE(code.format(), QImage::Format_Mono);
    // Version 2 at medium correction: 25 modules and a border of two on each side.
    QCOMPARE(code.size(), QSize(29, 29));
    // Index 1 is light and 0 is dark. The border is checked as two full rows at the top and the
    // outermost column on either side.
    for (int i = 0; i < 29; ++i) {
        QCOMPARE(code.pixelIndex(i, 0), 1);
        QCOMPARE(code.pixelIndex(i, 1), 1);
        QCOMPARE(code.pixelIndex(0, i), 1);
        QCOMPARE(code.pixelIndex(28, i), 1);
    }
    // The finder pattern's corner is dark.
    QCOMPARE(code.pixelIndex(2, 2), 0);
    // Even the largest QR code cannot hold 8000 bytes, and such a text gives a null image.
    QVERIFY(textToQrImage(QString(8000, QLatin1Char('x'))).isNull());
}

TURNSCOPE_TEST(TestImageUtils);
#include "tst_imageutils.moc"
