/*
 * Tests the reader and writer for headerless pixel files. Width and height are passed as image
 * options, and the reader works out channels and depth from the number of bytes. readRaw and
 * writeRaw run both directions on memory buffers, so the tests can check stored bytes directly.
 */
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterraw.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QtTest>

namespace {

bool readRaw(const QByteArray &bytes, BcImage &image, int w, int h)
{
    image.options.insert("width", w);
    image.options.insert("height", h);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterRaw reader(&image);
    return reader.read(&buffer, BcProgressSPtr());
}

QByteArray writeRaw(BcImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write gives an empty array, which the size checks of the callers catch.
    return BcImageReaderWriterRaw(&image).write(&buffer, BcProgressSPtr()) ? bytes : QByteArray();
}

} // namespace

class TestRaw : public QObject
{
    Q_OBJECT

private slots:
    void layoutFromSize_data();
    void layoutFromSize();
    void storedAlphaIsInverted();
    void writerOptions();
    void refusals();
};

void TestRaw::layoutFromSize_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("depth");
    // 600 x 400 is 240000 pixels, so the three sizes mean 4, 6 and 16 bytes a pixel.
    QTest::newRow("960000 bytes are 8-bit RGBA") << 960000 << 1;
    QTest::newRow("1440000 bytes are 16-bit RGB") << 1440000 << 2;
    QTest::newRow("3840000 bytes are float RGBA") << 3840000 << 4;
}

void TestRaw::layoutFromSize()
{
    QFETCH(int, bytes);
    QFETCH(int, depth);
    BcImage image;
    QVERIFY(readRaw(QByteArray(bytes, '\0'), image, 600, 400));
    QCOMPARE(image.size(), QSize(600, 400));
    QCOMPARE(image.depth(), depth);
}

void TestRaw::storedAlphaIsInverted()
{
    BcImage image;
    // The length is given because the data ends in a zero byte. Stored alpha 0 must read as
    // opaque.
    QVERIFY(readRaw(QByteArray("\x10\x20\x30\x00", 4), image, 1, 1));
    QCOMPARE(image.pixelArgb(0, 0), 0xff102030u);
}

void TestRaw::writerOptions()
{
    BcImage image(3, 2, 2, BcRgbaF(0, 0, 0, 0));
    reinterpret_cast<quint16 *>(image.pixelPointer(0, 0, true))[0] = 0x1234;
    QCOMPARE(writeRaw(image).size(), 3 * 2 * 6);
    image.options.insert("alpha", true);
    QByteArray bytes = writeRaw(image);
    QCOMPARE(bytes.size(), 3 * 2 * 8);
    // Offset 6 is the first pixel's alpha, behind three 2-byte colours.
    QCOMPARE(uchar(bytes.at(6)), uchar(0xff)); // transparent stored as all ones
    image.options.insert("swap", true);
    bytes = writeRaw(image);
    QCOMPARE(bytes.left(2), QByteArray("\x12\x34", 2));
    BcImage back;
    QVERIFY(readRaw(bytes, back, 3, 2));
    // The reader does not swap back, so 0x1234 returns with its bytes exchanged.
    QCOMPARE(reinterpret_cast<const quint16 *>(back.pixelPointer(0, 0, false))[0], quint16(0x3412));
}

void TestRaw::refusals()
{
    BcImage noSize;
    QBuffer buffer;
    buffer.setData(QByteArray(12, '\0'));
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(!BcImageReaderWriterRaw(&noSize).read(&buffer, BcProgressSPtr()));
    BcImage odd;
    // 10 bytes for 2 pixels are 5 a pixel, which fits no layout.
    QVERIFY(!readRaw(QByteArray(10, '\0'), odd, 1, 2));
}

TURNSCOPE_TEST(TestRaw);
#include "tst_raw.moc"
