/*
 * Checks the KRO reader and writer in memory: writeKro turns an image into bytes and readKro turns
 * bytes back into an image. The checks rely on a 20-byte header, with the bits per channel in byte
 * 15 and the channel count in byte 19, followed by uncompressed pixels. The refusal and corpus
 * tests damage bytes that the writer produced, and the cancel test interrupts both directions.
 */
#include "cancelprogress.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterkro.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray writeKro(BcImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterKro writer(&image);
    return writer.write(&buffer, BcProgressSPtr()) ? bytes : QByteArray();
}

bool readKro(const QByteArray &bytes, BcImage &image, BcProgressSPtr progress = BcProgressSPtr())
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterKro reader(&image);
    return reader.read(&buffer, progress);
}

} // namespace

class TestKro : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refusals_data();
    void refusals();
    void cancelFails();
    void corpusDoesNotCrash();
};

void TestKro::roundTrip_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("alpha");
    for (int depth : {1, 2, 4})
        for (bool alpha : {false, true})
            QTest::addRow("%d-byte channels %s alpha", depth, alpha ? "with" : "without") << depth << alpha;
}

void TestKro::roundTrip()
{
    QFETCH(int, depth);
    QFETCH(bool, alpha);
    // Only every 13th row is painted, the others stay zero, so the rows compared below must be
    // multiples of 13: 520 is 40 * 13 and 1196 is 92 * 13.
    BcImage image(37, 1200, depth, BcRgbaF(0, 0, 0, 0));
    for (int y = 0; y < 1200; y += 13)
        for (int x = 0; x < 37; ++x)
            image.setPixelF(x, y, x / 40.0f, y / 1300.0f, 0.5f, 0.25f);
    image.options.insert("alpha", alpha);
    const QByteArray bytes = writeKro(image);
    const int channels = alpha ? 4 : 3;
    // With 2-byte channels and alpha this is 20 + 37 * 1200 * 2 * 4 = 355220 bytes, so any row
    // padding or compression would fail here.
    QCOMPARE(bytes.size(), 20 + 37 * 1200 * depth * channels);
    QCOMPARE(int(bytes.at(15)), depth * 8);
    QCOMPARE(int(bytes.at(19)), channels);
    BcImage back;
    QVERIFY(readKro(bytes, back));
    QCOMPARE(back.depth(), depth);
    for (int y : {0, 13, 520, 1196}) {
        const BcRgbaF a = image.pixelF(20, y);
        const BcRgbaF b = back.pixelF(20, y);
        // Without alpha the colour stays unchanged and the pixel becomes opaque.
        QCOMPARE(b.r, a.r);
        QCOMPARE(b.b, a.b);
        QVERIFY(alpha ? b.a == a.a : b.a >= 255.0f / 256.0f);
    }
}

void TestKro::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    BcImage image(4, 4, 1, BcRgbaF(1, 0, 0, 1));
    const QByteArray good = writeKro(image);
    QByteArray foreign = good;
    foreign[0] = 'X';
    QByteArray channels = good;
    channels[19] = 5;
    QByteArray bits = good;
    bits[15] = 12;
    QTest::newRow("foreign magic") << foreign;
    // One byte less than the header needs.
    QTest::newRow("19-byte file") << good.left(19);
    QTest::newRow("five channels") << channels;
    QTest::newRow("12 bits per channel") << bits;
    // The header is untouched and still announces 4 x 4 pixels, so the refusal has to come from
    // the missing pixel bytes.
    QTest::newRow("rows cut short") << good.chopped(3);
}

void TestKro::refusals()
{
    QFETCH(QByteArray, bytes);
    BcImage image;
    QVERIFY(!readKro(bytes, image));
}

void TestKro::cancelFails()
{
    BcImage image(4, 700, 1, BcRgbaF(1, 0, 0, 1));
    BcImage back;
    // The bytes are written without a progress object and are complete, so only the cancel can
    // make this read fail.
    QVERIFY(!readKro(writeKro(image), back, BcProgressSPtr(new CancelAt)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(!BcImageReaderWriterKro(&image).write(&buffer, BcProgressSPtr(new CancelAt)));
}

void TestKro::corpusDoesNotCrash()
{
    BcImage image(9, 5, 2, BcRgbaF(0.2f, 0.4f, 0.6f, 0.8f));
    image.options.insert("alpha", true);
    const QByteArray seed = writeKro(image);
    QList<QByteArray> inputs;
    // The fixed seed gives the same mutations on every run, so a crash can be repeated.
    QRandomGenerator rng(11);
    // Flips in the header only.
    TestSupport::appendMutations(inputs, seed, 5, 100, 1, rng, 20);
    TestSupport::appendCorpusFiles(inputs, QStringLiteral("corpus/kro"));
    for (const QByteArray &input : inputs) {
        BcImage target;
        // The result is ignored on purpose, since a mutated header may still be readable.
        readKro(input, target);
    }
}

TURNSCOPE_TEST(TestKro);
#include "tst_kro.moc"
