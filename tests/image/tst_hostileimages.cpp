// Files that lie: headers that claim gigapixels in a few hundred bytes are refused before
// anything is allocated, and images whose data stops short or is corrupt fail with a
// reason instead of passing for a picture.
#include "image/bcimage.h"
#include "image/bcimagereaderwriterjpeg.h"
#include "image/bcimagereaderwriterpng.h"
#include "image/bcimagereaderwritertiff.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QtTest>

#include <zlib.h>

namespace {

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) & 255));
    return image;
}

QByteArray jpegOf(int w, int h, bool progressive)
{
    BcImage image;
    image.fromQImage(picture(w, h), 1);
    image.options.insert("progressive", progressive);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterJpeg(&image, 90, true).write(&buffer, BcProgressSPtr());
    return bytes;
}

void putBig16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

void putBig32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// The frame header of a JPEG made to claim another size.
QByteArray jpegClaiming(int side, bool progressive)
{
    QByteArray bytes = jpegOf(16, 16, progressive);
    for (int p = 2; p + 9 < bytes.size();) {
        const int marker = uchar(bytes.at(p + 1));
        const int length = (uchar(bytes.at(p + 2)) << 8) | uchar(bytes.at(p + 3));
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            putBig16(bytes, p + 5, side);
            putBig16(bytes, p + 7, side);
            break;
        }
        p += 2 + length;
    }
    return bytes;
}

QByteArray pngOf(int w, int h)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(w, h).save(&buffer, "PNG");
    return bytes;
}

// An image header made to claim another size, with its checksum put right.
QByteArray pngClaiming(quint32 side)
{
    QByteArray bytes = pngOf(8, 8);
    putBig32(bytes, 16, side);
    putBig32(bytes, 20, side);
    putBig32(bytes, 29, quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 12), 17)));
    return bytes;
}

// A grey, uncompressed TIFF whose one strip of 64 bytes stands for side x side pixels.
QByteArray tiffClaiming(quint32 side)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    const quint16 count = 9;
    const quint32 data = 8 + 2 + count * 12 + 4;
    out << count;
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        out << tag << type << quint32(1);
        if (type == 3)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    entry(256, 4, side);
    entry(257, 4, side);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, data);
    entry(277, 3, 1);
    entry(278, 4, side);
    entry(279, 4, 64);
    out << quint32(0);
    out.writeRawData(QByteArray(64, '\x40').constData(), 64);
    return bytes;
}

enum Format { Jpeg, Png, Tiff };

std::unique_ptr<BcImageReaderWriter> readerFor(Format format, BcImage *target)
{
    switch (format) {
    case Jpeg: return std::make_unique<BcImageReaderWriterJpeg>(target, 90, true);
    case Png: return std::make_unique<BcImageReaderWriterPng>(target);
    case Tiff: return std::make_unique<BcImageReaderWriterTiff>(target);
    }
    return nullptr;
}

} // namespace

class TestHostileImages : public QObject
{
    Q_OBJECT

private slots:
    void claimedSizeIsRefusedBeforeAllocating_data();
    void claimedSizeIsRefusedBeforeAllocating();
    void damagedImageFailsWithItsReason_data();
    void damagedImageFailsWithItsReason();
};

void TestHostileImages::claimedSizeIsRefusedBeforeAllocating_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("claimed");
    QTest::newRow("a baseline JPEG claiming 46000 x 46000") << int(Jpeg) << jpegClaiming(46000, false) << "46000 x 46000";
    // A progressive decoder keeps every coefficient of the whole image before a row comes out.
    QTest::newRow("a progressive JPEG claiming 46000 x 46000") << int(Jpeg) << jpegClaiming(46000, true) << "46000 x 46000";
    QTest::newRow("a PNG claiming 46000 x 46000") << int(Png) << pngClaiming(46000) << "46000 x 46000";
    QTest::newRow("a TIFF of 200 bytes claiming 46000 x 46000") << int(Tiff) << tiffClaiming(46000) << "46000 x 46000";
}

void TestHostileImages::claimedSizeIsRefusedBeforeAllocating()
{
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, claimed);
    QVERIFY(bytes.size() < 2000);
    BcImage target;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<BcImageReaderWriter> reader = readerFor(Format(format), &target);
    QVERIFY(!reader->read(&buffer, BcProgressSPtr()));
    QVERIFY2(reader->errorString().contains(claimed), qPrintable(reader->errorString()));
    // Nothing of that size was ever made.
    QVERIFY(target.width() <= 16);
}

void TestHostileImages::damagedImageFailsWithItsReason_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    const QByteArray jpeg = jpegOf(256, 192, false);
    const QByteArray progressive = jpegOf(256, 192, true);
    const QByteArray png = pngOf(256, 192);
    QTest::newRow("a whole JPEG reads") << int(Jpeg) << jpeg << true;
    QTest::newRow("a JPEG cut in half") << int(Jpeg) << jpeg.left(jpeg.size() / 2) << false;
    QTest::newRow("a progressive JPEG cut in half") << int(Jpeg) << progressive.left(progressive.size() / 2) << false;
    QByteArray corrupt = jpeg;
    // Entropy-coded data replaced by a stray marker in the middle of the scan.
    corrupt[corrupt.size() / 2] = char(0xFF);
    corrupt[corrupt.size() / 2 + 1] = char(0xD3);
    QTest::newRow("a JPEG with a stray marker inside its scan") << int(Jpeg) << corrupt << false;
    QTest::newRow("a whole PNG reads") << int(Png) << png << true;
    QTest::newRow("a PNG cut in half") << int(Png) << png.left(png.size() / 2) << false;
}

void TestHostileImages::damagedImageFailsWithItsReason()
{
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    BcImage target;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<BcImageReaderWriter> reader = readerFor(Format(format), &target);
    QCOMPARE(reader->read(&buffer, BcProgressSPtr()), readable);
    if (!readable)
        QVERIFY2(reader->errorString().contains(QLatin1String("damaged")), qPrintable(reader->errorString()));
    // The whole file through the program's loader fails the same way.
    BcImage loaded;
    QCOMPARE(loaded.loadFromData(bytes, BcProgressSPtr()), readable);
}

TURNSCOPE_TEST(TestHostileImages);
#include "tst_hostileimages.moc"
