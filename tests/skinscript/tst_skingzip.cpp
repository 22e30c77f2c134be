/*
 * Tests gzip packing and unpacking through round trips, a look at the header and trailer bytes,
 * and deliberately damaged streams. The damaged samples start from a valid gzipCompress result and
 * change single bytes or cut it short, except for one written by hand. Failure must show in two
 * ways: an empty result and an ok flag set to false.
 */
#include "skinscript/skingzip.h"

#include "testsupport/testsupport.h"

#include <QtTest>

#include <zlib.h>

class TestSkinGzip : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void alreadyCompressedStaysUnchanged();
    void plainTextPassesThrough();
    void headerLayout();
    void optionalHeaderFieldsAreSkipped();
    void brokenStreamsGiveNothing_data();
    void brokenStreamsGiveNothing();
    void outputIsBounded();
};

void TestSkinGzip::roundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty data") << QByteArray();
    QTest::newRow("small svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    QByteArray large;
    // The product stays below 1.6e9 and so fits an int. The bytes repeat every 251 positions.
    for (int i = 0; i < 200000; ++i)
        large.append(char((i * 7919) % 251));
    QTest::newRow("large binary spanning several inflate chunks") << large;
}

void TestSkinGzip::roundTrip()
{
    QFETCH(QByteArray, data);
    const QByteArray packed = gzipCompress(data);
    bool ok = false;
    QCOMPARE(gzipDecompress(packed, &ok), data);
    QVERIFY(ok);
}

void TestSkinGzip::alreadyCompressedStaysUnchanged()
{
    // Packing packed data again must return it as it is, not wrap it in a second gzip layer.
    const QByteArray packed = gzipCompress("abc");
    QCOMPARE(gzipCompress(packed), packed);
}

void TestSkinGzip::plainTextPassesThrough()
{
    bool ok = false;
    QCOMPARE(gzipDecompress("<svg/>", &ok), QByteArray("<svg/>"));
    QVERIFY(ok);
    // One byte is only half of the two-byte gzip magic, so it counts as plain text.
    QCOMPARE(gzipDecompress("\x1f"), QByteArray("\x1f"));
}

void TestSkinGzip::headerLayout()
{
    const QByteArray packed = gzipCompress("hello hello hello");
    // The explicit length 10 is needed because the header holds zero bytes. With the time stamp
    // left at zero, the header does not depend on when it was written.
    QCOMPARE(packed.left(10), QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x00", 10));
    // The last four bytes hold the unpacked length, lowest byte first: 17 characters give 17, 0,
    // 0, 0.
    const QByteArray size = packed.right(4);
    QCOMPARE(quint8(size.at(0)), quint8(17));
    QCOMPARE(size.mid(1), QByteArray(3, '\0'));
}

void TestSkinGzip::optionalHeaderFieldsAreSkipped()
{
    // A member as file tools write it: with the original file name in the header.
    const QByteArray plain("<svg>named</svg>");
    const QByteArray packed = gzipCompress(plain);
    QByteArray named = packed.left(10);
    // Flag 0x08 announces a file name, which ends with a zero byte; the compressed data that
    // followed the ten header bytes comes after it.
    named[3] = 0x08;
    named.append("drawing.svg");
    named.append('\0');
    named.append(packed.mid(10));
    bool ok = false;
    QCOMPARE(gzipDecompress(named, &ok), plain);
    QVERIFY(ok);
}

void TestSkinGzip::brokenStreamsGiveNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray packed = gzipCompress("some svg text that compresses");
    QByteArray badCrc = packed;
    // The trailer is eight bytes, the checksum and then the length, so this hits the checksum's
    // first byte. XOR with a nonzero value is sure to change it.
    badCrc[badCrc.size() - 8] = char(badCrc.at(badCrc.size() - 8) ^ 0x55);
    QByteArray badSize = packed;
    badSize[badSize.size() - 4] = char(0xff);
    QTest::newRow("wrong checksum in the trailer") << badCrc;
    QTest::newRow("wrong length in the trailer") << badSize;
    QTest::newRow("stream cut in the middle") << packed.left(packed.size() / 2);
    QTest::newRow("header only") << packed.left(10);
    QTest::newRow("garbage after the magic") << QByteArray("\x1f\x8b\x08\x00garbagegarbage", 18);
}

void TestSkinGzip::brokenStreamsGiveNothing()
{
    QFETCH(QByteArray, data);
    // The flag starts as true so that the test notices if the function does not write it.
    bool ok = true;
    QVERIFY(gzipDecompress(data, &ok).isEmpty());
    QVERIFY(!ok);
}

void TestSkinGzip::outputIsBounded()
{
    // A tiny stream of zeros that inflates past the limit while its trailer claims 1 byte.
    const QByteArray zeros(int(kGzipMaxInflatedSize + 1024), '\0');
    QByteArray packed = gzipCompress(zeros);
    packed[packed.size() - 4] = 1;
    packed[packed.size() - 3] = 0;
    packed[packed.size() - 2] = 0;
    packed[packed.size() - 1] = 0;
    // Confirms that the input itself is small, so a refusal cannot come from the size of the
    // packed data.
    QVERIFY(packed.size() < 200000);
    bool ok = true;
    QVERIFY(gzipDecompress(packed, &ok).isEmpty());
    QVERIFY(!ok);
}

TURNSCOPE_TEST(TestSkinGzip);
#include "tst_skingzip.moc"
