/*
 * Tests how BcTiffIFD reads TIFF-structured metadata (EXIF, GPS, maker note, thumbnail) and how
 * its setters write values back in place. Apart from the comparison of rationals, the tests work
 * on blocks in memory that Parsed opens through a QBuffer. A setter's effect is usually checked by
 * parsing the changed bytes a second time, so that the result comes from the block and not from
 * values held by the first reader. Two rules recur: a setter leaves the block's size as it was,
 * and damaged input gives empty or default values instead of a failure. The tests share no state,
 * since each one builds its own input.
 */
#include "exifbuilder.h"
#include "image/bctiffifd.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace ExifBuilder;

namespace {

// A camera block: directory 0 with texts, an EXIF and a GPS directory, a maker note
// with its pose directory and a thumbnail directory.
QByteArray cameraBlock(bool little, const QByteArray &thumbnail = QByteArray("\xff\xd8JPEGDATA\xff\xd9", 12))
{
    // Directories refer to each other by their position in the list given to build() below: 0
    // ifd0, 1 exif, 2 gps, 3 makerNote, 4 pose, 5 thumb. Reordering that list means changing the
    // pointer() arguments, pointsToPrefix and next as well.
    Directory ifd0;
    ifd0.entries = {ascii(269, "Turntable shot"), ascii(270, "  A vase  "), ascii(271, "Acme"),
                    ascii(272, "Cam 9"), shorts(274, {6}), ascii(305, "Old Software 1.0"),
                    ascii(306, "2021:05:06 07:08:09"), ascii(315, "Jane Doe"),
                    rationals(318, {{3127, 10000}, {3290, 10000}}), ascii(33432, "(c) Jane"),
                    pointer(34665, 1), pointer(34853, 2)};
    ifd0.next = 5;
    Directory exif;
    Entry maker = undefined(37500, QByteArray(64, 'x'));
    // The entry's offset leads to the prefix of directory 3, so the 64 filler bytes are never
    // written. Only their number matters, as the entry's count: it has to span the 6 prefix bytes
    // and the 18 bytes of a directory with one entry (2 + 12 + 4).
    maker.pointsToPrefix = 3;
    exif.entries = {ascii(36867, "2020:01:02 03:04:05"), ascii(36868, "2020:01:02 03:04:06"),
                    maker, shorts(40961, {65535}), longs(40962, {4000}), longs(40963, {3000})};
    Directory gps;
    // Latitude is 48 + 30/60 + 18/3600 = 48.505 and longitude 11 + 15/60 = 11.25; the letters S
    // and W make both negative. Tag 5 holding 1 does the same for the altitude 12345/100.
    gps.entries = {ascii(1, "S"),
                   rationals(2, {{48, 1}, {30, 1}, {1800, 100}}),
                   ascii(3, "W"),
                   rationals(4, {{11, 1}, {15, 1}, {0, 1}}),
                   {5, 1, 1, QByteArray(1, '\1'), 1},
                   rationals(6, {{12345, 100}}),
                   rationals(7, {{10, 1}, {20, 1}, {30, 1}}),
                   rationals(17, {{9050, 100}}),
                   ascii(29, "0014:03:02")};
    Directory makerNote;
    // Text, then NULs, is the header form the reader looks for before a maker-note directory;
    // makerNoteHeaderRules covers the forms it refuses.
    makerNote.prefix = QByteArray("Rly\0\0\0", 6);
    makerNote.entries = {pointer(16385, 4)};
    Directory pose;
    // Type 10 is the signed rational, needed here for the negative first value; the heading
    // 1800/10 stands for 180.0.
    pose.entries = {rationals(3, {{-25, 10}, {125, 10}}, 10), rationals(4, {{1800, 10}})};
    Directory thumb;
    // The builder looks up tag 999 among the data of this same directory, so the bytes must be an
    // entry of thumb. They must also be longer than four bytes: shorter data sits inside the entry
    // itself, and the start offset would come out as 0.
    Entry start = longs(513, {0});
    start.pointsToDataOf = 999; // the thumbnail bytes sit in an entry of their own
    thumb.entries = {start, longs(514, {quint32(thumbnail.size())}), undefined(999, thumbnail)};
    return build({ifd0, exif, gps, makerNote, pose, thumb}, little);
}

// Keeps a block, the buffer over it and the reader together for one test. The order of the members
// matters: root takes the address of buffer, and buffer works on bytes, so each must outlive the
// one declared after it.
struct Parsed {
    QByteArray bytes;
    QBuffer buffer;
    BcTiffIFD root;
    explicit Parsed(const QByteArray &b, QIODevice::OpenMode mode = QIODevice::ReadOnly)
        : bytes(b), root(&buffer)
    {
        // The buffer works on the member itself, so whatever a setter writes shows up in bytes,
        // while the block passed in by the caller stays unchanged and can serve for comparison.
        buffer.setBuffer(&bytes);
        buffer.open(mode);
        ok = root.readHeader();
    }
    // This initializer runs before the constructor's body, so the result of readHeader() is what
    // remains.
    bool ok = false;
};

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data supplies the rows for
// the test of the same name, which then runs once per row.
class TestExif : public QObject
{
    Q_OBJECT

private slots:
    void readsCameraBlock_data();
    void readsCameraBlock();
    void rejectsBadHeaders_data();
    void rejectsBadHeaders();
    void entryCountLimit_data();
    void entryCountLimit();
    void unknownTypeEndsDirectory();
    void gpsDefaultsAndOddValues();
    void textSetters_data();
    void textSetters();
    void dateSetterNeedsExactLength();
    void altitudeHideAndRestore();
    void poseAndGpsSetters();
    void headingKeepsAnUnusableDenominator_data();
    void headingKeepsAnUnusableDenominator();
    void readOnlySettersChangeNothing();
    void makerNoteHeaderRules_data();
    void makerNoteHeaderRules();
    void hostileOffsetsStayInside();
    void thumbnailReplacement();
    void rationalComparison_data();
    void rationalComparison();
    void corpusDoesNotCrash();
};

void TestExif::readsCameraBlock_data()
{
    QTest::addColumn<bool>("little");
    QTest::newRow("big-endian MM block") << false;
    QTest::newRow("little-endian II block gives the same values") << true;
}

// Both byte orders have to give identical values, so the expectations do not depend on the row.
void TestExif::readsCameraBlock()
{
    QFETCH(bool, little);
    Parsed p(cameraBlock(little));
    QVERIFY(p.ok);
    QVERIFY(p.root.isReadable());
    QCOMPARE(p.root.documentName(), QStringLiteral("Turntable shot"));
    // The block stores this text with two blanks on either side; the getter trims them.
    QCOMPARE(p.root.imageDescription(), QStringLiteral("A vase"));
    QCOMPARE(p.root.make(), QStringLiteral("Acme"));
    QCOMPARE(p.root.model(), QStringLiteral("Cam 9"));
    QCOMPARE(p.root.orientation(), 6);
    QCOMPARE(p.root.dateTime(), QStringLiteral("2021:05:06 07:08:09"));
    QCOMPARE(p.root.artist(), QStringLiteral("Jane Doe"));
    QCOMPARE(p.root.copyright(), QStringLiteral("(c) Jane"));
    QCOMPARE(p.root.whitePoint(), (QList<BcRational>{{3127, 10000}, {3290, 10000}}));

    BcTiffIFDSPtr exif = p.root.exifDirectory();
    QVERIFY(exif);
    QCOMPARE(exif->dateTimeOriginal(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(exif->dateTimeDigitized(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 6)));
    QCOMPARE(exif->colorSpace(), 65535);

    BcTiffIFDSPtr gps = p.root.gpsDirectory();
    QVERIFY(gps);
    QCOMPARE(gps->gpsLatitude(), -48.505);
    QCOMPARE(gps->gpsLongitude(), -11.25);
    QCOMPARE(gps->gpsAltitude(), -123.45);
    QVERIFY(gps->hasGpsImgDirection());
    QCOMPARE(gps->gpsImgDirection(), 90.5);
    // The block holds the date as "0014:03:02", and the reader is expected to take year 14 as
    // 2014. The time comes from the three rationals of tag 7 and is in UTC.
    QCOMPARE(gps->gpsDateTime(), QDateTime(QDate(2014, 3, 2), QTime(10, 20, 30), Qt::UTC));

    BcTiffIFDSPtr maker = exif->makerNoteDirectory();
    QVERIFY(maker);
    BcTiffIFDSPtr pose = maker->makerNoteSubDirectory();
    QVERIFY(pose && pose->isReadable());
    QCOMPARE(pose->makerNoteHeading(), 180.0);
    QCOMPARE(pose->makerNoteRollPitch(), (QList<BcRational>{{-25, 10}, {125, 10}}));

    BcTiffIFDSPtr thumb = p.root.nextDirectory();
    QVERIFY(thumb);
    QCOMPARE(thumb->thumbnail(), QByteArray("\xff\xd8JPEGDATA\xff\xd9", 12));
    // The thumbnail belongs to the directory after the root; asking the root itself gives a null
    // array, not the other directory's picture.
    QVERIFY(p.root.thumbnail().isNull());
}

void TestExif::rejectsBadHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QByteArray good = cameraBlock(false);
    QByteArray im = good;
    im[0] = 'I';
    QByteArray magic = good;
    // In a big-endian block the magic number 42 occupies bytes 2 and 3, so changing byte 3 alone
    // turns it into 43.
    magic[3] = 43;
    // Directory 0 starts at offset 8, so this block ends after one byte of its two-byte entry
    // count.
    QByteArray badDir = good.left(8) + QByteArray("\x00", 1);
    QTest::newRow("IM is no byte order") << im << false;
    QTest::newRow("magic 43 is refused") << magic << false;
    QTest::newRow("empty block") << QByteArray() << false;
    QTest::newRow("valid header, damaged directory 0 still accepted") << badDir << true;
}

void TestExif::rejectsBadHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    Parsed p(bytes);
    QCOMPARE(p.ok, accepted);
    // These hold for the accepted row too: a directory that cannot be read leaves no entries, and
    // getters then return their values for a missing tag, which is -1 for the orientation.
    QVERIFY(p.root.artist().isEmpty());
    QCOMPARE(p.root.orientation(), -1);
}

void TestExif::entryCountLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stored");
    QTest::newRow("1000 entries are read") << 1000 << 1000;
    QTest::newRow("1001 entries yield none") << 1001 << 0;
}

// A count above the limit drops the entire directory instead of keeping the first 1000 entries,
// yet the header still counts as valid.
void TestExif::entryCountLimit()
{
    QFETCH(int, count);
    QFETCH(int, stored);
    Directory d;
    for (int i = 0; i < count; ++i)
        d.entries.append(shorts(quint16(1000 + i), {quint16(i)}));
    Parsed p(build({d}, true));
    QVERIFY(p.ok);
    QCOMPARE(p.root.entryCount(), stored);
}

void TestExif::unknownTypeEndsDirectory()
{
    Directory d;
    Entry odd = shorts(300, {1});
    odd.type = 13;
    d.entries = {ascii(315, "Before"), odd, ascii(33432, "After")};
    Parsed p(build({d}, false));
    QVERIFY(p.ok);
    QCOMPARE(p.root.artist(), QStringLiteral("Before"));
    QVERIFY(p.root.copyright().isEmpty());
    QVERIFY(!p.root.isReadable());
}

void TestExif::gpsDefaultsAndOddValues()
{
    Directory d;
    // Present but with a zero denominator, both values must come back as NaN, which keeps them
    // apart from a missing tag. The GPS tags lie directly in directory 0, as the getters work on
    // whichever directory they are called on.
    d.entries = {rationals(6, {{0, 0}}), rationals(17, {{5, 0}})};
    Parsed p(build({d}, false));
    QCOMPARE(p.root.gpsLatitude(), 0.0);
    QCOMPARE(p.root.gpsLongitude(), 0.0);
    QVERIFY(std::isnan(p.root.gpsAltitude()));
    QVERIFY(std::isnan(p.root.gpsImgDirection()));
    QVERIFY(!p.root.gpsDateTime().isValid());

    Directory empty;
    empty.entries = {ascii(315, "x")};
    Parsed q(build({empty}, false));
    // Without an altitude tag the getter returns -1000000, a marker that callers have to check
    // for. Missing coordinates and headings give 0.0 instead, which cannot be told from a real
    // zero.
    QCOMPARE(q.root.gpsAltitude(), -1000000.0);
    QCOMPARE(q.root.makerNoteHeading(), 0.0);
    QVERIFY(q.root.makerNoteRollPitch().isEmpty());
    QVERIFY(!q.root.exifDirectory());
    QVERIFY(!q.root.nextDirectory());
}

void TestExif::textSetters_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // "Ten bytes" and its NUL occupy 10 bytes, so 9 characters of the new name fit: "Abcdefghi".
    QTest::newRow("long artist is cut and NUL-terminated")
        << 315 << QStringLiteral("Abcdefghijklmnopqrstuvwxyz1234") << QStringLiteral("Abcdefghi");
    QTest::newRow("short copyright is NUL-padded") << 33432 << QStringLiteral("me") << QStringLiteral("me");
    QTest::newRow("description is trimmed") << 270 << QStringLiteral("  hi  ") << QStringLiteral("hi");
    QTest::newRow("software") << 305 << QStringLiteral("Turnscope 4.0.1a") << QStringLiteral("Turnscope 4.0.1a");
    QTest::newRow("document name") << 269 << QStringLiteral("X") << QStringLiteral("X");
    QTest::newRow("date time text") << 306 << QStringLiteral("2000:01:01 00:00:00")
                                    << QStringLiteral("2000:01:01 00:00:00");
}

void TestExif::textSetters()
{
    QFETCH(int, tag);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Directory d;
    // Artist holds 10 bytes; the others are long enough for their texts.
    d.entries = {ascii(269, "Document name"), ascii(270, "Image description"),
                 ascii(305, "Some Software 1.2.3"), ascii(306, "2021:05:06 07:08:09"),
                 ascii(315, "Ten bytes"), ascii(33432, "Copyright 2020")};
    const QByteArray block = build({d}, true);
    Parsed p(block, QIODevice::ReadWrite);
    // Taken before the setter runs, to show that the entry keeps its length whether the new text
    // is shorter or longer.
    const int storedLength = p.root.entry(tag)->data.size();
    switch (tag) {
    case 315: p.root.setArtist(text); break;
    case 33432: p.root.setCopyright(text); break;
    case 270: p.root.setImageDescription(text); break;
    case 305: p.root.setSoftware(text); break;
    case 269: p.root.setDocumentName(text); break;
    case 306: p.root.setDateTime(text); break;
    }
    QCOMPARE(p.bytes.size(), block.size());
    Parsed again(p.bytes);
    QCOMPARE(again.root.text(tag), expected);
    QCOMPARE(again.root.entry(tag)->data.size(), storedLength);
    QCOMPARE(again.root.entry(tag)->data.back(), '\0');
}

void TestExif::dateSetterNeedsExactLength()
{
    Directory d;
    // A formatted date is 19 characters and a NUL, 20 bytes in all. The first entry has exactly
    // that size and is overwritten; the second has 24 bytes and must keep its blanks.
    d.entries = {ascii(36867, "2020:01:02 03:04:05"), rawAscii(36868, QByteArray(24, ' '))};
    const QByteArray block = build({d}, false);
    Parsed p(block, QIODevice::ReadWrite);
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58));
    p.root.setDateTimeOriginal(when);
    p.root.setDateTimeDigitized(when);
    Parsed again(p.bytes);
    QCOMPARE(again.root.dateTimeOriginal(), when);
    QCOMPARE(again.root.entry(36868)->data, QByteArray(24, ' '));
}

void TestExif::altitudeHideAndRestore()
{
    Parsed p(cameraBlock(true), QIODevice::ReadWrite);
    BcTiffIFDSPtr gps = p.root.gpsDirectory();
    gps->clearGpsAltitude();
    QCOMPARE(gps->gpsAltitude(), -1000000.0);
    {
        Parsed again(p.bytes);
        QCOMPARE(again.root.gpsDirectory()->gpsAltitude(), -1000000.0);
    }
    gps->setGpsAltitude(-12.345);
    Parsed again(p.bytes, QIODevice::ReadWrite);
    BcTiffIFDSPtr g2 = again.root.gpsDirectory();
    QVERIFY(g2->hasTag(6) && g2->hasTag(5));
    // The sign goes into tag 5 and the size into tag 6, rounded to hundredths: 12.345 becomes
    // 1235/100.
    QCOMPARE(g2->entry(6)->rational(), BcRational(1235, 100));
    QCOMPARE(g2->entry(5)->value(), 1u);
    // Restoring on a freshly read, hidden block works the same way.
    g2->clearGpsAltitude();
    Parsed hidden(p.bytes, QIODevice::ReadWrite);
    hidden.root.gpsDirectory()->setGpsAltitude(250);
    Parsed last(hidden.bytes);
    QCOMPARE(last.root.gpsDirectory()->gpsAltitude(), 250.0);
}

void TestExif::poseAndGpsSetters()
{
    const QByteArray block = cameraBlock(false);
    Parsed p(block, QIODevice::ReadWrite);
    BcTiffIFDSPtr exif = p.root.exifDirectory();
    BcTiffIFDSPtr gps = p.root.gpsDirectory();
    BcTiffIFDSPtr pose = exif->makerNoteDirectory()->makerNoteSubDirectory();
    gps->setGpsLatitude(52.25);
    gps->setGpsLongitude(-0.125);
    gps->setGpsImgDirection(-33.333);
    pose->setMakerNoteHeading(12.34);
    pose->setMakerNoteRollPitch({{5, 10}, {-7, 10}});
    exif->setPixelDimensions(QSize(640, 480));
    // Each new value has to fit into the space its entry already has, as other parts of the block
    // are found by absolute offsets.
    QCOMPARE(p.bytes.size(), block.size());

    Parsed again(p.bytes);
    BcTiffIFDSPtr g = again.root.gpsDirectory();
    QCOMPARE(g->gpsLatitude(), 52.25);
    QCOMPARE(g->gpsLongitude(), -0.125);
    // 52.25 degrees is split into 52 degrees, 15 minutes and 0 seconds, with the seconds counted
    // in hundredths.
    QCOMPARE(g->entry(2)->rationals(), (QList<BcRational>{{52, 1}, {15, 1}, {0, 100}}));
    // The direction is stored without its sign and rounded to hundredths, so -33.333 reads back as
    // 33.33.
    QCOMPARE(g->gpsImgDirection(), 33.33);
    BcTiffIFDSPtr e = again.root.exifDirectory();
    QCOMPARE(e->entry(40962)->value(), 640u);
    QCOMPARE(e->entry(40963)->value(), 480u);
    BcTiffIFDSPtr pz = e->makerNoteDirectory()->makerNoteSubDirectory();
    // The block's heading has the denominator 10, which is kept: 12.34 becomes 123.4 tenths,
    // rounded to 123.
    QCOMPARE(pz->entry(4)->rational(), BcRational(123, 10));
    QCOMPARE(pz->makerNoteRollPitch(), (QList<BcRational>{{5, 10}, {-7, 10}}));
}

void TestExif::headingKeepsAnUnusableDenominator_data()
{
    QTest::addColumn<qint32>("denominator");
    QTest::newRow("no denominator at all") << 0;
    // 12.34 times 2000000000 is about 24.7 billion, far beyond a 32-bit numerator.
    QTest::newRow("a denominator that leaves the heading no room") << 2000000000;
}

void TestExif::headingKeepsAnUnusableDenominator()
{
    // The heading is written in the file's own denominator; one that cannot carry it
    // leaves the entry as it was instead of overflowing the numerator.
    QFETCH(qint32, denominator);
    Parsed p(cameraBlock(false), QIODevice::ReadWrite);
    BcTiffIFDSPtr pose = p.root.exifDirectory()->makerNoteDirectory()->makerNoteSubDirectory();
    QVERIFY(pose->entry(4)->setRational({1800, denominator}));
    pose->entry(4)->writeBack();
    // Copied only after writeBack() has put the prepared denominator into the block, so the
    // comparison below covers the heading setter alone.
    const QByteArray before = p.bytes;
    pose->setMakerNoteHeading(12.34);
    QCOMPARE(p.bytes, before);
    Parsed again(p.bytes);
    QCOMPARE(again.root.exifDirectory()->makerNoteDirectory()->makerNoteSubDirectory()->entry(4)->rational(),
             BcRational(1800, denominator));
}

void TestExif::readOnlySettersChangeNothing()
{
    const QByteArray block = cameraBlock(true);
    Parsed p(block, QIODevice::ReadOnly);
    BcTiffIFDSPtr gps = p.root.gpsDirectory();
    p.root.setArtist(QStringLiteral("Someone else"));
    p.root.setSoftware(QStringLiteral("x"));
    gps->setGpsLatitude(1);
    gps->clearGpsAltitude();
    gps->setGpsAltitude(5);
    // Four bytes would fit the 12-byte thumbnail, so the read-only buffer is what stops this
    // write, not a lack of room.
    p.root.nextDirectory()->setThumbnail(QByteArray(4, 'z'));
    QCOMPARE(p.bytes, block);
}

void TestExif::makerNoteHeaderRules_data()
{
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<bool>("hasDirectory");
    QTest::newRow("no NUL in the maker note") << QByteArray(40, 'a') << false;
    QTest::newRow("first NUL at index 0") << (QByteArray(2, '\0') + QByteArray(38, 'a')) << false;
    // Only zeros follow this header, so the row asks for a directory to exist, not for entries in
    // it.
    QTest::newRow("text header then two NULs") << (QByteArray("Hdr") + QByteArray(37, '\0')) << true;
}

void TestExif::makerNoteHeaderRules()
{
    QFETCH(QByteArray, note);
    QFETCH(bool, hasDirectory);
    Directory d;
    d.entries = {undefined(37500, note)};
    Parsed p(build({d}, false));
    QCOMPARE(bool(p.root.makerNoteDirectory()), hasDirectory);
}

void TestExif::hostileOffsetsStayInside()
{
    Directory d;
    Entry far = ascii(315, "A long artist name here");
    // The builder writes this offset in place of the real one, so the artist's text appears to lie
    // far outside the block.
    far.dataOffsetOverride = 0x7ffffff0;
    Entry huge = undefined(37500, QByteArray(8, 'm'));
    huge.count = 99999; // claims far more than the block holds
    Entry ptr = longs(34665, {0x40000000});
    Entry thumbStart = longs(513, {20});
    Entry thumbLength = longs(514, {0x7fffffff});
    d.entries = {far, huge, ptr, thumbStart, thumbLength};
    d.next = 0; // points back at itself
    const QByteArray block = build({d}, true);
    Parsed p(block, QIODevice::ReadWrite);
    QVERIFY(p.ok);
    QVERIFY(p.root.artist().isEmpty());
    // Data that runs past the end is dropped as a whole; the 8 bytes that do exist are not
    // returned as a partial value.
    QVERIFY(p.root.entry(37500)->data.isEmpty());
    BcTiffIFDSPtr exif = p.root.exifDirectory();
    // A pointer beyond the block still yields a directory object, but an empty one, so callers
    // cannot take a non-null result as proof of content.
    QVERIFY(exif && exif->entryCount() == 0);
    // The thumbnail's length is cut at the end of the block. The block has 106 bytes (8 header, 66
    // directory, 24 and 8 data), so 86 remain from offset 20.
    QCOMPARE(p.root.thumbnail().size(), block.size() - 20);
    BcTiffIFDSPtr loop = p.root.nextDirectory();
    // The directory names itself as its successor. Each call goes one step further, so the loop
    // does no harm here, but code that walks the chain to its end needs a limit of its own.
    QVERIFY(loop && loop->nextDirectory());
    p.root.setArtist(QStringLiteral("Writer"));
    p.root.setThumbnail(QByteArray(10, 'q'));
    QCOMPARE(p.bytes.size(), block.size());
}

void TestExif::thumbnailReplacement()
{
    const QByteArray block = cameraBlock(false);
    Parsed p(block, QIODevice::ReadWrite);
    BcTiffIFDSPtr thumb = p.root.nextDirectory();
    thumb->setThumbnail(QByteArray("\xff\xd8new\xff\xd9", 7));
    Parsed again(p.bytes);
    // The entry's length stays 12: the 7 new bytes are followed by 5 zeros, which also clear the
    // rest of the old picture.
    QCOMPARE(again.root.nextDirectory()->thumbnail(), QByteArray("\xff\xd8new\xff\xd9\0\0\0\0\0", 12));
}

void TestExif::rationalComparison_data()
{
    QTest::addColumn<int>("an");
    QTest::addColumn<int>("ad");
    QTest::addColumn<int>("bn");
    QTest::addColumn<int>("bd");
    QTest::addColumn<bool>("differ");
    QTest::newRow("equal after reduction") << 10 << 20 << 1 << 2 << false;
    QTest::newRow("different values") << 1 << 3 << 1 << 2 << true;
    // Fractions with a zero on either side are compared as stored, so 0/5 and 0/1 differ although
    // both are zero.
    QTest::newRow("zero numerators are not reduced") << 0 << 5 << 0 << 1 << true;
    QTest::newRow("zero denominators are not reduced") << 4 << 0 << 2 << 0 << true;
}

void TestExif::rationalComparison()
{
    QFETCH(int, an);
    QFETCH(int, ad);
    QFETCH(int, bn);
    QFETCH(int, bd);
    QFETCH(bool, differ);
    QCOMPARE(rationalsDiffer({an, ad}, {bn, bd}), differ);
}

void TestExif::corpusDoesNotCrash()
{
    // Truncations and bit flips of a full block, plus the hostile files kept as fixtures.
    QList<QByteArray> inputs;
    const QByteArray block = cameraBlock(true);
    // The fixed seed gives the same mutations on every run, so a failing input can be produced
    // again.
    QRandomGenerator rng(1234);
    TestSupport::appendMutations(inputs, block, 7, 300, 4, rng);
    TestSupport::appendCorpusFiles(inputs, QStringLiteral("corpus/exif"));
    for (const QByteArray &input : inputs) {
        Parsed p(input, QIODevice::ReadWrite);
        // Whatever the damage, no setter may lengthen or shorten the block; this is compared after
        // all of them have run.
        const int size = p.bytes.size();
        p.root.artist();
        p.root.thumbnail();
        p.root.whitePoint();
        // Damage may remove any of these directories, so each is tested for null before use. The
        // values read are ignored, because only surviving the calls counts.
        if (BcTiffIFDSPtr e = p.root.exifDirectory()) {
            e->dateTimeOriginal();
            if (BcTiffIFDSPtr m = e->makerNoteDirectory())
                if (BcTiffIFDSPtr s = m->makerNoteSubDirectory()) {
                    s->makerNoteRollPitch();
                    s->setMakerNoteHeading(10);
                }
            e->setPixelDimensions(QSize(1, 1));
        }
        if (BcTiffIFDSPtr g = p.root.gpsDirectory()) {
            g->gpsDateTime();
            g->gpsAltitude();
            g->setGpsLatitude(-3);
            g->clearGpsAltitude();
            g->setGpsAltitude(3);
        }
        if (BcTiffIFDSPtr n = p.root.nextDirectory()) {
            n->setThumbnail(QByteArray(3, 'x'));
            n->thumbnail();
        }
        p.root.setCopyright(QStringLiteral("c"));
        QCOMPARE(p.bytes.size(), size);
    }
}

TURNSCOPE_TEST(TestExif);
#include "tst_exif.moc"
