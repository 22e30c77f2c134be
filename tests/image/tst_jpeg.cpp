/*
 * Tests a JPEG reader and writer by round trip: small pictures are built in memory, encoded, and
 * then either picked apart marker by marker or loaded back and compared. The segment helpers look
 * at the raw stream, so what the writer stored is checked independently of the reader. Further
 * tests feed the reader cut, mutated or unsupported data, and cancel reads, writes and saves
 * midway through a progress object that reports cancellation. Settings reach the writer either
 * through its constructor or through the image's options.
 */
#include "common/bcprogress.h"
#include "exifbuilder.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterjpeg.h"
#include "image/bctiffifd.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace {

// One marker segment: the marker's second byte (0xE0 for FF E0) and its contents without the two
// length bytes, so payload offsets used in the tests count from the first byte after the length.
struct Segment {
    int marker;
    QByteArray payload;
};

// The segments before the first scan, as a writer put them into the stream.
QList<Segment> segmentsOf(const QByteArray &jpeg)
{
    QList<Segment> list;
    int p = 2;
    // Four bytes must remain, because marker and length are read before anything is appended.
    // Empty input, as from a failed encode, therefore gives an empty list.
    while (p + 4 <= jpeg.size() && uchar(jpeg.at(p)) == 0xFF) {
        const int marker = uchar(jpeg.at(p + 1));
        // The stored length is big-endian and counts its own two bytes but not the marker. A JFIF
        // segment with length 16 thus has a payload of 14 bytes, and the next marker lies 18 bytes
        // on.
        const int length = (uchar(jpeg.at(p + 2)) << 8) | uchar(jpeg.at(p + 3));
        list.append({marker, jpeg.mid(p + 4, length - 2)});
        // Entropy-coded data follows the scan header without a length of its own, so stepping by
        // length must end here. The scan header itself is still in the list.
        if (marker == 0xDA)
            break;
        p += 2 + length;
    }
    return list;
}

// Keeps stream order, which the ICC chunk test relies on. The default empty prefix matches any
// payload; a prefix is needed where several kinds of data can share one marker.
QList<Segment> segmentsWith(const QList<Segment> &all, int marker, const QByteArray &prefix = QByteArray())
{
    QList<Segment> out;
    for (const Segment &s : all)
        if (s.marker == marker && s.payload.startsWith(prefix))
            out.append(s);
    return out;
}

// Red rises from left to right and green from top to bottom while blue stays at 0.5, so an
// expected colour follows from the position: at (32, 24) in a 64 by 48 picture, red, green and
// blue are all 0.5. Dividing by the width and height keeps values below 1.
BcImageSPtr gradient(int w, int h, int depth = 1)
{
    BcImageSPtr image(new BcImage(w, h, depth, BcRgbaF(0, 0, 0, 1)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixelF(x, y, float(x) / w, float(y) / h, 0.5f, 1.0f);
    return image;
}

// Returns an empty array if the writer fails. The quality and subsampling given here apply only
// where the image's options do not set their own, as writeMatrix shows by passing 50 and true
// against differing options.
QByteArray encode(BcImage *image, int quality = 90, bool subsampling = true)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterJpeg writer(image, quality, subsampling);
    if (!writer.write(&buffer, BcProgressSPtr()))
        return QByteArray();
    return bytes;
}

// Entry 315 is the artist, which the tests read back. Entry 305 is the software text; it is made
// long so that the writer can put the program's name over it without changing the size of the
// block.
QByteArray exifBlock()
{
    ExifBuilder::Directory d;
    d.entries = {ExifBuilder::ascii(315, "Jane Doe"), ExifBuilder::ascii(305, "Something long enough 1.0")};
    return ExifBuilder::build({d}, true);
}

// A CMYK JPEG straight from libjpeg, which the reader must refuse.
QByteArray cmykJpeg()
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and updates both variables, so they must outlive
    // the compression, and the buffer has to be released here afterwards.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults are derived from the input colour space, so that must be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row is 8 pixels of 4 components, 32 samples. The same row is written for each of the 8
    // scanlines.
    std::vector<JSAMPLE> row(32, 100);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The size is final only after jpeg_finish_compress, and the bytes must be copied before the
    // buffer is freed.
    QByteArray bytes(reinterpret_cast<const char *>(out), int(size));
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

// Reports cancellation as soon as the progress value reaches the given row, which lets a test stop
// work at a repeatable point. The value stays in the object, so each operation gets a new one.
class CancelAfter : public BcProgress
{
public:
    explicit CancelAfter(int row) : m_row(row) {}
    bool isCanceled() const override { return value() >= m_row; }

private:
    int m_row;
};

} // namespace

// QtTest runs the private slots as tests, in the order declared. A slot ending in _data supplies
// the rows for the slot of the same name, which then runs once per row, so the column names and
// types in both must agree.
class TestJpeg : public QObject
{
    Q_OBJECT

private slots:
    void writeMatrix_data();
    void writeMatrix();
    void qualityIsClamped_data();
    void qualityIsClamped();
    void pixelsAreCompositedOverBlack_data();
    void pixelsAreCompositedOverBlack();
    void largeIccProfileInChunks();
    void propertiesSurviveAnyText();
    void longPropertiesSurviveInPieces_data();
    void longPropertiesSurviveInPieces();
    void metadataOnlyRead();
    void greyAndReducedScale();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void cancelledReadAndWrite();
    void damagedPictureIsGivenUpAtTheDamage_data();
    void damagedPictureIsGivenUpAtTheDamage();
    void failedSaveKeepsOldFile();
    void corpusDoesNotCrash();
};

void TestJpeg::writeMatrix_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("subsampling");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("metadata");
    // Luma sampling factors as the frame header packs them, horizontal in the high four bits and
    // vertical in the low: 0x22 means chroma at half size both ways, 0x11 means full size. With
    // subsampling on, the rows expect 0x22 at quality 80 and 85 but 0x11 at 90 and 95.
    QTest::addColumn<int>("lumaSampling");
    QTest::newRow("quality 95 never subsamples") << 95 << true << false << 96 << true << 0x11;
    QTest::newRow("quality 80 subsamples 4:2:0") << 80 << true << false << 96 << true << 0x22;
    QTest::newRow("quality 80 without subsampling") << 80 << false << false << 96 << true << 0x11;
    QTest::newRow("progressive at 300 dpi") << 85 << true << true << 300 << true << 0x22;
    QTest::newRow("no metadata still has ICC and properties") << 90 << true << false << 72 << false << 0x11;
}

void TestJpeg::writeMatrix()
{
    QFETCH(int, quality);
    QFETCH(bool, subsampling);
    QFETCH(bool, progressive);
    QFETCH(int, dpi);
    QFETCH(bool, metadata);
    QFETCH(int, lumaSampling);
    BcImageSPtr image = gradient(64, 48);
    image->options.insert("quality", quality);
    image->options.insert("subsampling", subsampling);
    image->options.insert("progressive", progressive);
    image->options.insert("dpi", dpi);
    image->options.insert("nometadata", !metadata);
    image->iccProfileData = QByteArray(300, 'p');
    image->properties.insert(QStringLiteral("turn"), QStringLiteral("12"));
    image->setExifData(exifBlock());
    const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>";
    image->setXmpData(xmp);
    // The arguments differ from the options on purpose: if they won, the row at quality 95 would
    // come out subsampled and fail.
    const QByteArray jpeg = encode(image.data(), 50, true);
    QVERIFY(!jpeg.isEmpty());

    const QList<Segment> all = segmentsOf(jpeg);
    // JFIF, ICC, properties, EXIF, XMP, in this order.
    QList<int> order;
    for (const Segment &s : all)
        if (s.marker >= 0xE0 && s.marker <= 0xEF)
            order.append(s.marker);
    // EXIF and XMP share marker 0xE1, hence the pair at the end. Without metadata only those two
    // go; the ICC profile and the properties stay.
    QCOMPARE(order, metadata ? QList<int>({0xE0, 0xE2, 0xEA, 0xE1, 0xE1}) : QList<int>({0xE0, 0xE2, 0xEA}));
    const Segment jfif = segmentsWith(all, 0xE0).first();
    // After the five-byte identifier and two version bytes, byte 7 is the density unit, where 1
    // means dots per inch. The horizontal and vertical densities follow, high byte first: 300 is
    // stored as 1 and 44.
    QCOMPARE(jfif.payload.at(7), char(1));
    QCOMPARE((uchar(jfif.payload.at(8)) << 8) | uchar(jfif.payload.at(9)), dpi);
    QCOMPARE((uchar(jfif.payload.at(10)) << 8) | uchar(jfif.payload.at(11)), dpi);
    // 0xC2 starts a progressive frame and 0xC0 a baseline one. In the payload, precision, height,
    // width, component count and the first component's id take bytes 0 to 6, so byte 7 holds the
    // luma sampling.
    const QList<Segment> sof = segmentsWith(all, progressive ? 0xC2 : 0xC0);
    QCOMPARE(sof.size(), 1);
    QCOMPARE(int(uchar(sof.first().payload.at(7))), lumaSampling);

    BcImage back;
    QVERIFY(back.loadFromData(jpeg, BcProgressSPtr()));
    QCOMPARE(back.size(), QSize(64, 48));
    QCOMPARE(back.depth(), 1);
    QCOMPARE(back.iccProfileData, QByteArray(300, 'p'));
    QCOMPARE(back.properties.value(QStringLiteral("turn")), QStringLiteral("12"));
    QCOMPARE(back.metadata->artist, metadata ? QStringLiteral("Jane Doe") : QString());
    QCOMPARE(back.metadata->xmpData, metadata ? xmp : QByteArray());
    if (metadata) {
        // The EXIF block names this program as its software, in place.
        QCOMPARE(back.metadata->exifData.size(), exifBlock().size());
        QVERIFY(back.metadata->rootIfd->software().startsWith(QCoreApplication::applicationName()));
    }
    const BcRgbaF p = back.pixelF(32, 24);
    // The coding is lossy, so 0.03 leaves room for about 7 steps of 255.
    QVERIFY(qAbs(p.r - 0.5f) < 0.03f && qAbs(p.b - 0.5f) < 0.03f);
}

void TestJpeg::qualityIsClamped_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("firstLumaEntry");
    // libjpeg scales its base tables by quality, and the first luma entry of the base table is 16.
    // Quality 100 scales to zero and is raised to the minimum of 1; quality 75 scales by 50
    // percent, (16 * 50 + 50) / 100 = 8.
    QTest::newRow("150 writes quality 100") << 150 << 1;
    QTest::newRow("-5 writes quality 75") << -5 << 8;
}

void TestJpeg::qualityIsClamped()
{
    QFETCH(int, quality);
    QFETCH(int, firstLumaEntry);
    BcImageSPtr image = gradient(16, 16);
    const QList<Segment> dqt = segmentsWith(segmentsOf(encode(image.data(), quality)), 0xDB);
    QVERIFY(!dqt.isEmpty());
    // Byte 0 of the payload holds the table's precision and number; the entries begin at byte 1.
    QCOMPARE(int(uchar(dqt.first().payload.at(1))), firstLumaEntry);
}

void TestJpeg::pixelsAreCompositedOverBlack_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<float>("red");
    QTest::addColumn<float>("alpha");
    QTest::addColumn<int>("expected");
    // Expected values: 200 * 128 / 256 = 100 for the half-transparent pixel. Float pixels are
    // encoded with a gamma of 2.2 on the way out, 255 * 0.5^(1/2.2) = 186, while the 8-bit and
    // 16-bit rows expect no such step.
    QTest::newRow("8-bit 200 at half alpha gives 100") << 1 << 200.f / 256 << 128.f / 256 << 100;
    QTest::newRow("16-bit opaque white gives 255") << 2 << 65535.f / 65536 << 65535.f / 65536 << 255;
    QTest::newRow("float 0.5 is gamma encoded to 186") << 4 << 0.5f << 1.0f << 186;
}

void TestJpeg::pixelsAreCompositedOverBlack()
{
    QFETCH(int, depth);
    QFETCH(float, red);
    QFETCH(float, alpha);
    QFETCH(int, expected);
    BcImage image(16, 16, depth, BcRgbaF(red, red, red, alpha));
    image.options.insert("quality", 100);
    BcImage back;
    QVERIFY(back.loadFromData(encode(&image), BcProgressSPtr()));
    // Quality 100 without subsampling: within one step of the exact value.
    QVERIFY2(qAbs(int(back.pixelArgb(5, 5) >> 16 & 0xff) - expected) <= 1,
             qPrintable(QString::number(back.pixelArgb(5, 5), 16)));
}

void TestJpeg::largeIccProfileInChunks()
{
    BcImageSPtr image = gradient(8, 8);
    QByteArray icc(150000, '\0');
    // The pattern changes from byte to byte, so chunks joined in the wrong order would show in the
    // final comparison, which a constant fill would hide.
    for (int i = 0; i < icc.size(); ++i)
        icc[i] = char(i * 7);
    image->iccProfileData = icc;
    const QByteArray jpeg = encode(image.data());
    const QList<Segment> chunks = segmentsWith(segmentsOf(jpeg), 0xE2, "ICC_PROFILE");
    // A segment payload holds at most 65533 bytes, of which 14 go to the ICC identifier, chunk
    // number and chunk count. That leaves 65519, so two chunks carry 131038 bytes and 150000 need
    // a third.
    QCOMPARE(chunks.size(), 3);
    for (int k = 0; k < 3; ++k) {
        // Chunk numbers start at 1 and follow the 12-byte identifier, whose closing zero counts;
        // the total comes next.
        QCOMPARE(int(chunks.at(k).payload.at(12)), k + 1);
        QCOMPARE(int(chunks.at(k).payload.at(13)), 3);
    }
    BcImage back;
    QVERIFY(back.loadFromData(jpeg, BcProgressSPtr()));
    QCOMPARE(back.iccProfileData, icc);
}

void TestJpeg::propertiesSurviveAnyText()
{
    QMap<QString, QString> map;
    map.insert(QStringLiteral("b"), QStringLiteral("2"));
    map.insert(QStringLiteral("a"), QStringLiteral("x=y"));
    map.insert(QStringLiteral("list"), QStringLiteral("one, two,three"));
    // This text already looks like an escape. It comes back unchanged only if the percent sign
    // itself is escaped too; otherwise %2C would be read as a comma.
    map.insert(QStringLiteral("percent"), QStringLiteral("100%2C%"));
    map.insert(QStringLiteral("k\u00fc=,"), QStringLiteral("\u65e5\u672c"));
    // The map orders its keys, so a comes first though b was given first. The equals sign inside a
    // value is escaped, while the one between key and value stays plain.
    QCOMPARE(BcImageReaderWriterJpeg::encodeProperties({{QStringLiteral("b"), QStringLiteral("2")},
                                                        {QStringLiteral("a"), QStringLiteral("x=y")}}),
             QByteArray("a=x%3Dy,b=2"));
    BcImageSPtr image = gradient(8, 8);
    image->properties = map;
    BcImage back;
    QVERIFY(back.loadFromData(encode(image.data()), BcProgressSPtr()));
    QCOMPARE(back.properties, map);
    // Blocks written before escaping read as they always did.
    QCOMPARE(BcImageReaderWriterJpeg::decodeProperties("a=1,,=x,noequals,b=c=d").value(QStringLiteral("b")),
             QStringLiteral("c=d"));
    // Only a and b remain: the empty piece, the piece with an empty key and the piece without an
    // equals sign are dropped. The value of b is split at the first equals sign only.
    QCOMPARE(BcImageReaderWriterJpeg::decodeProperties("a=1,,=x,noequals,b=c=d").size(), 2);
}

void TestJpeg::longPropertiesSurviveInPieces_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("fits one marker") << 1000;
    // 70000 characters exceed the 65533 bytes that one segment can carry.
    QTest::newRow("cut over two markers") << 70000;
}

void TestJpeg::longPropertiesSurviveInPieces()
{
    QFETCH(int, length);
    QMap<QString, QString> map;
    map.insert(QStringLiteral("long"), QString(length, QLatin1Char('x')));
    // Sorts after "long", so it ends up in the last piece and is lost if the reader takes only the
    // first marker.
    map.insert(QStringLiteral("z"), QStringLiteral("after the cut"));
    BcImageSPtr image = gradient(8, 8);
    image->properties = map;
    BcImage back;
    QVERIFY(back.loadFromData(encode(image.data()), BcProgressSPtr()));
    QCOMPARE(back.properties, map);
}

void TestJpeg::metadataOnlyRead()
{
    BcImageSPtr image = gradient(40, 30);
    image->iccProfileData = QByteArray(100, 'i');
    image->properties.insert(QStringLiteral("k"), QStringLiteral("v"));
    image->setExifData(exifBlock());
    QBuffer buffer;
    buffer.setData(encode(image.data()));
    buffer.open(QIODevice::ReadOnly);
    BcImageMeta meta;
    BcImageReaderWriterJpeg reader(&meta, 90, true);
    // canRead does more than answer yes or no: on a BcImageMeta it also fills in the profile,
    // properties and EXIF data, and leaves loadState at 1.
    QVERIFY(reader.canRead(&buffer));
    QCOMPARE(meta.loadState, 1);
    QCOMPARE(meta.iccProfileData, QByteArray(100, 'i'));
    QCOMPARE(meta.properties.value(QStringLiteral("k")), QStringLiteral("v"));
    QCOMPARE(meta.metadata->artist, QStringLiteral("Jane Doe"));
}

void TestJpeg::greyAndReducedScale()
{
    QImage grey(64, 32, QImage::Format_Grayscale8);
    grey.fill(77);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's own writer makes the file here, so the grey input does not depend on the writer under
    // test.
    QVERIFY(grey.save(&buffer, "JPEG", 100));
    BcImage image;
    QVERIFY(image.loadFromData(bytes, BcProgressSPtr()));
    QCOMPARE(image.depth(), 1);
    const quint32 p = image.pixelArgb(10, 10);
    QCOMPARE(p >> 24, 255u);
    QCOMPARE((p >> 16) & 0xff, p & 0xff);
    QCOMPARE((p >> 8) & 0xff, p & 0xff);
    QVERIFY(qAbs(int(p & 0xff) - 77) <= 1);

    BcImage half;
    // The option is a divisor that must be set before loading: 64 by 32 at 4 gives 16 by 8.
    half.options.insert("jpegscale", 4);
    QVERIFY(half.loadFromData(bytes, BcProgressSPtr()));
    QCOMPARE(half.size(), QSize(16, 8));
}

void TestJpeg::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The temporary shared pointer lives until the end of this statement, which is long enough for
    // encode to use the raw pointer.
    QByteArray good = encode(gradient(32, 32).data());
    QTest::newRow("CMYK is refused") << cmykJpeg();
    QTest::newRow("only the start marker") << good.left(2);
    // The start marker takes 2 bytes and the JFIF segment 18, so a cut at 40 falls inside the
    // segment after them.
    QTest::newRow("header cut in the quantisation tables") << good.left(40);
    QTest::newRow("not a JPEG after the start marker") << (QByteArray("\xff\xd8", 2) + QByteArray(100, 'z'));
}

void TestJpeg::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, bytes);
    BcImage image;
    QVERIFY(!image.loadFromData(bytes, BcProgressSPtr()));
}

void TestJpeg::damagedPictureIsGivenUpAtTheDamage_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("keptPercent");
    QTest::newRow("progressive, cut after a third") << true << 33;
    QTest::newRow("sequential, cut after a third") << false << 33;
    QTest::newRow("progressive, cut after two thirds") << true << 66;
}

void TestJpeg::damagedPictureIsGivenUpAtTheDamage()
{
    // The read fails on damage in any case; rows of grey after it would only cost time,
    // and a few damaged bytes may declare a picture of many megapixels.
    QFETCH(bool, progressive);
    QFETCH(int, keptPercent);
    BcImageSPtr image = gradient(320, 480);
    image->options.insert("progressive", progressive);
    QByteArray jpeg = encode(image.data());
    jpeg.truncate(jpeg.size() * keptPercent / 100);
    BcImage target;
    QBuffer in;
    in.setData(jpeg);
    in.open(QIODevice::ReadOnly);
    // The reader is called directly, not through loadFromData, because the test needs its error
    // text and the progress value afterwards.
    BcImageReaderWriterJpeg reader(&target, 90, true);
    BcProgressSPtr progress(new BcProgress);
    QVERIFY(!reader.read(&in, progress));
    QVERIFY2(reader.errorString().contains(QLatin1String("damaged")), qPrintable(reader.errorString()));
    QVERIFY(!target.isValid());
    // The progress may run at most ten percentage points of the 480 rows past the share of bytes
    // kept: below 206 for 33 percent and below 364 for 66.
    QVERIFY2(progress->value() < 480 * (keptPercent + 10) / 100, qPrintable(QString::number(progress->value())));
}

void TestJpeg::cancelledReadAndWrite()
{
    BcImageSPtr image = gradient(64, 64);
    const QByteArray jpeg = encode(image.data());
    BcImage target;
    QBuffer in;
    in.setData(jpeg);
    in.open(QIODevice::ReadOnly);
    BcImageReaderWriterJpeg reader(&target, 90, true);
    QVERIFY(!reader.read(&in, BcProgressSPtr(new CancelAfter(10))));
    // Rows decoded before the cancellation must not leave a partly filled picture in the target.
    QVERIFY(!target.isValid());

    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    BcImageReaderWriterJpeg writer(image.data(), 90, true);
    QVERIFY(!writer.write(&sink, BcProgressSPtr(new CancelAfter(10))));
    QVERIFY(image->isValid());
}

void TestJpeg::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.jpg"));
    BcImageSPtr image = gradient(64, 64);
    QVERIFY(image->save(path, BcProgressSPtr()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The cancellation comes at row 5 of 64, when writing is already under way, so a save straight
    // into the old file would have damaged it.
    QVERIFY(!image->save(path, BcProgressSPtr(new CancelAfter(5))));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The comparison is by bytes, so even a valid new picture under the old name would fail.
    QCOMPARE(file.readAll(), before);
    // Nothing half-written is left next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestJpeg::corpusDoesNotCrash()
{
    BcImageSPtr image = gradient(48, 40);
    image->setExifData(exifBlock());
    image->iccProfileData = QByteArray(200, 'c');
    image->properties.insert(QStringLiteral("a"), QStringLiteral("b"));
    image->options.insert("progressive", true);
    const QByteArray jpeg = encode(image.data(), 80);
    QList<QByteArray> inputs;
    // The fixed seed makes a failing run repeatable.
    QRandomGenerator rng(99);
    TestSupport::appendMutations(inputs, jpeg, 37, 200, 3, rng);
    TestSupport::appendCorpusFiles(inputs, QStringLiteral("corpus/jpeg"));
    int decoded = 0;
    for (const QByteArray &input : inputs) {
        // Each input goes through both paths, the full load and the metadata read, with fresh
        // objects so that nothing carries over. The result of canRead is ignored, since a refusal
        // is as good as a success here.
        BcImage target;
        if (target.loadFromData(input, BcProgressSPtr()))
            ++decoded;
        BcImageMeta meta;
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        BcImageReaderWriterJpeg(&meta, 90, true).canRead(&buffer);
    }
    // At least one input must decode; otherwise the loop could pass with the reader turning
    // everything away early.
    QVERIFY(decoded > 0);
}

TURNSCOPE_TEST(TestJpeg);
#include "tst_jpeg.moc"
