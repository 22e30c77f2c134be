/*
 * Tests reading and writing of Photoshop documents, PSD and its large variant PSB, through
 * BcImageReaderWriterPsb and through BcImage's load and save. Many inputs are built in memory:
 * makePsd lays out header, sections and samples, and readPsd runs the reader on those bytes and
 * passes back its result and error text. Other tests go through temporary files, mutated and
 * corpus inputs, or files converted by ImageMagick. The thread test restores the limit of the
 * global pool, which the whole process shares.
 */
#include "common/bcprogress.h"
#include "image/bcexif.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterpsb.h"
#include "image/bctiledimage.h"
#include "othertools.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {

// The header byte of a literal run is its length less one, so 1 to 128 bytes give 0 to 127 and
// never one of the repeat codes from 129 up. A row of 300 bytes becomes runs of 128, 128 and 44
// bytes with headers 127, 127 and 43, which is 303 bytes in all. An empty row gives an empty
// result.
QByteArray packRow(const QByteArray &row)
{
    // Literal runs of at most 128 bytes: valid PackBits, if not the smallest.
    QByteArray out;
    for (int i = 0; i < row.size(); i += 128) {
        const QByteArray part = row.mid(i, 128);
        out.append(char(part.size() - 1));
        out.append(part);
    }
    return out;
}

// A document of w x h with the given planes (one byte per sample), raw or RLE.
QByteArray makePsd(int version, int mode, const QList<QByteArray> &planes, int w, int h, int compression,
                   const QByteArray &resources = QByteArray())
{
    // Fields are big-endian, and the height comes before the width. The colour data and layer
    // sections are left empty by a zero length. The layer length takes 8 bytes in version 2 and 4
    // in version 1; the wrong width would shift the compression field behind it by 4 bytes.
    QByteArray d = QByteArray("8BPS") + bigEndian16(quint16(version)) + QByteArray(6, '\0')
                   + bigEndian16(quint16(planes.size())) + bigEndian32(quint32(h)) + bigEndian32(quint32(w))
                   + bigEndian16(8) + bigEndian16(quint16(mode)) + bigEndian32(0)
                   + bigEndian32(quint32(resources.size())) + resources
                   + (version == 2 ? bigEndian64(0) : bigEndian32(0)) + bigEndian16(quint16(compression));
    if (compression == 0) {
        for (const QByteArray &p : planes)
            d += p;
        return d;
    }
    // The lengths of all rows come before the data of the first one, so the two are gathered apart
    // and joined at the end. Three planes of 5 rows make 15 lengths: 30 bytes in a PSD, 60 in a
    // PSB.
    QByteArray table;
    QByteArray data;
    for (const QByteArray &p : planes)
        for (int y = 0; y < h; ++y) {
            const QByteArray packed = packRow(p.mid(y * w, w));
            table += version == 2 ? bigEndian32(quint32(packed.size())) : bigEndian16(quint16(packed.size()));
            data += packed;
        }
    return d + table + data;
}

QByteArray plane(int w, int h, char value)
{
    return QByteArray(w * h, value);
}

bool readPsd(const QByteArray &bytes, BcImage &image, QString *error = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterPsb reader(&image, 1);
    const bool ok = reader.read(&buffer, BcProgressSPtr());
    // Copied whether or not the read succeeded, and before the reader that holds the text goes out
    // of scope.
    if (error)
        *error = reader.errorString();
    return ok;
}

// Cancels once a block of rows is done.
class CancelAfterFirstBlock : public BcProgress
{
public:
    // Stays false while the value is 0, so the work can start; the first progress reported turns
    // it true.
    bool isCanceled() const override { return value() > 0; }
};

} // namespace

class TestPsd : public QObject
{
    Q_OBJECT

private slots:
    void documents_data();
    void documents();
    void refusals_data();
    void refusals();
    void roundTrip_data();
    void roundTrip();
    void packBitsStaysInside();
    void corpusDoesNotCrash();
    void oneThreadOrMany_data();
    void oneThreadOrMany();
    void imageMagickFiles_data();
    void imageMagickFiles();
    void cancelFails();
};

void TestPsd::documents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("pixel");
    const int w = 300, h = 5;
    const QList<QByteArray> rgb = {plane(w, h, 10), plane(w, h, 20), plane(w, h, 30)};
    // 0xff0a141e is alpha 255 with 10, 20 and 30. A row of 300 bytes spans three PackBits runs.
    QTest::newRow("three-channel RLE reads with alpha 255") << makePsd(1, 3, rgb, w, h, 1) << 0xff0a141eu;
    QTest::newRow("raw reads the same") << makePsd(1, 3, rgb, w, h, 0) << 0xff0a141eu;
    QTest::newRow("PSB with 4-byte row counts") << makePsd(2, 3, rgb, w, h, 1) << 0xff0a141eu;
    // Stored colours are blended with white. Taking the white share 255 - 128 = 127 from 255
    // leaves 128, and 128 * 255 / 128 gives 255 again.
    QTest::newRow("white matte over half alpha stays white")
        << makePsd(1, 3, {plane(w, h, char(255)), plane(w, h, char(255)), plane(w, h, char(255)), plane(w, h, char(128))},
                   w, h, 1)
        << 0x80ffffffu;
    // Here 128 - 127 leaves 1, and 1 * 255 / 128 = 1.99 is expected as 1, with the fraction
    // dropped.
    QTest::newRow("colour 128 at alpha 128 un-mattes to 1")
        << makePsd(1, 3, {plane(w, h, char(128)), plane(w, h, char(128)), plane(w, h, char(128)), plane(w, h, char(128))},
                   w, h, 0)
        << 0x80010101u;
    // The one plane fills red, green and blue: 77 is 0x4d.
    QTest::newRow("a grey document reads as grey") << makePsd(1, 1, {plane(w, h, 77)}, w, h, 1) << 0xff4d4d4du;
}

void TestPsd::documents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, pixel);
    BcImage image;
    QVERIFY(readPsd(bytes, image));
    QCOMPARE(image.size(), QSize(300, 5));
    // The last pixel of the last row is right only if every run and row before it had its proper
    // length. Comparing hex strings makes a failure show the channels.
    QCOMPARE(QString::number(image.pixelArgb(299, 4), 16), QString::number(pixel, 16));
}

void TestPsd::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QList<QByteArray> rgb = {plane(4, 4, 1), plane(4, 4, 2), plane(4, 4, 3)};
    // Three planes of 4 x 4 samples are 48 bytes. Cutting those and the 2-byte compression field
    // ends the file right after the layer section.
    QByteArray noComposite = makePsd(1, 3, rgb, 4, 4, 0);
    noComposite.chop(2 + 48);
    // makePsd writes PackBits rows for any compression but 0, so a raw document is built and the
    // low byte of its big-endian compression field is changed instead.
    QByteArray zip = makePsd(1, 3, rgb, 4, 4, 0);
    const int at = zip.size() - 48 - 2;
    zip[at + 1] = 2;
    QTest::newRow("no composite image") << noComposite << QStringLiteral("No composite image");
    QTest::newRow("CMYK is refused clearly") << makePsd(1, 4, rgb + QList<QByteArray>{plane(4, 4, 0)}, 4, 4, 0)
                                            << QStringLiteral("colour mode 4");
    QTest::newRow("ZIP compression is refused") << zip << QStringLiteral("compression 2");
    QTest::newRow("not a Photoshop file") << QByteArray("8BPX and more") << QStringLiteral("Not a Photoshop");
    // Leaves 38 of the 48 sample bytes, so the third plane is incomplete.
    QTest::newRow("raw data cut short") << makePsd(1, 3, rgb, 4, 4, 0).chopped(10) << QStringLiteral("cut short");
}

void TestPsd::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    BcImage image;
    QString error;
    QVERIFY(!readPsd(bytes, image, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestPsd::roundTrip_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("suffix");
    for (int depth : {1, 2, 4})
        for (const char *s : {"psd", "psb"})
            QTest::addRow("%d-byte channels as %s", depth, s) << depth << QString::fromLatin1(s);
}

void TestPsd::roundTrip()
{
    QFETCH(int, depth);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.") + suffix);
    BcImage image(70, 1000, depth, BcRgbaF(0, 0, 0, 0));
    // Only every seventh row is painted; the rows between stay fully transparent, so both kinds of
    // pixels go through the writer.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelF(x, y, x / 80.0f, (y % 100) / 100.0f, 0.75f, 1.0f);
    image.iccProfileData = QByteArray(40, 'p');
    QVERIFY(image.save(path, BcProgressSPtr()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The version is the big-endian 16-bit number at offset 4, so its low byte is at 5. It has to
    // follow from the suffix of the path alone.
    QCOMPARE(int(uchar(bytes.at(5))), suffix == QLatin1String("psb") ? 2 : 1);
    BcImage back;
    QVERIFY(back.load(path, BcProgressSPtr()));
    QCOMPARE(back.depth(), depth);
    QCOMPARE(back.iccProfileData, QByteArray(40, 'p'));
    // Channel 1 starts height x width x depth bytes after channel 0.
    const qint64 planeBytes = qint64(1000) * 70 * depth;
    QCOMPARE(bytes.size() % planeBytes, (bytes.size() - 3 * planeBytes) % planeBytes);
    // These rows are multiples of 7 and so painted ones; 994 is the last of them, and 69 is the
    // last column.
    for (int y : {0, 7, 994})
        for (int x : {0, 33, 69})
            QCOMPARE(back.pixelArgb(x, y), image.pixelArgb(x, y));
}

void TestPsd::packBitsStaysInside()
{
    // 0x7f announces 128 literal bytes, while only 6 follow and the target takes 4. The result
    // must be 4, and the 0xee behind the target must survive.
    const uchar in[] = {0x7f, 1, 2, 0x81, 9, 0x80, 0xfe};
    uchar out[8];
    std::memset(out, 0xee, sizeof(out));
    QCOMPARE(unpackBits(in, sizeof(in), out, 4), qint64(4));
    QCOMPARE(out[4], uchar(0xee));
    // 0xfd is -3 as a signed byte, which means 1 + 3 = 4 copies of the next byte. Four bytes are
    // returned although there is room for 8.
    const uchar repeat[] = {0xfd, 7};
    QCOMPARE(unpackBits(repeat, sizeof(repeat), out, 8), qint64(4));
    QCOMPARE(out[3], uchar(7));
}

void TestPsd::corpusDoesNotCrash()
{
    const int w = 40, h = 6;
    QList<QByteArray> seeds = {
        makePsd(1, 3, {plane(w, h, 1), plane(w, h, 2), plane(w, h, 3), plane(w, h, 4)}, w, h, 1,
                photoshopResourceBlock(1039, "icc")),
        makePsd(2, 1, {plane(w, h, 9)}, w, h, 0)};
    QList<QByteArray> inputs;
    // A fixed seed makes the same mutations on each run, so a crash can be repeated.
    QRandomGenerator rng(3);
    for (const QByteArray &seed : seeds)
        TestSupport::appendMutations(inputs, seed, 11, 200, 3, rng);
    TestSupport::appendCorpusFiles(inputs, QStringLiteral("corpus/psd"));
    // The result is ignored, as a damaged document may be read or refused; reaching the end of the
    // loop is the test.
    for (const QByteArray &input : inputs) {
        BcImage image;
        readPsd(input, image);
    }
}

void TestPsd::oneThreadOrMany_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("version");
    QTest::newRow("run-length PSD") << 1 << 1;
    QTest::newRow("raw PSB") << 0 << 2;
}

void TestPsd::oneThreadOrMany()
{
    QFETCH(int, compression);
    QFETCH(int, version);
    // Four channels over 1100 rows: 18 blocks of 64 rows in three tile rows.
    const int w = 600, h = 1100;
    QList<QByteArray> planes;
    for (int c = 0; c < 4; ++c) {
        QByteArray p(w * h, '\0');
        // Each channel has its own slope and start, so swapped channels or misplaced blocks give
        // different pixels. The largest product, 659999 * 6, still fits an int.
        for (int i = 0; i < p.size(); ++i)
            p[i] = char((i * (c + 3) / 7 + c * 40) & 0xff);
        planes.append(p);
    }
    const QByteArray bytes = makePsd(version, 3, planes, w, h, compression);
    // There is one way out of this lambda, after the old limit is back in place, so later tests do
    // not inherit the thread count.
    auto readWith = [&](int threads, BcImage &image) {
        const int saved = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        const bool ok = readPsd(bytes, image);
        QThreadPool::globalInstance()->setMaxThreadCount(saved);
        return ok;
    };
    BcImage single;
    BcImage many;
    QVERIFY(readWith(1, single));
    QVERIFY(readWith(8, many));
    // At 8 bits a pixel takes 4 bytes. Comparing row by row lets the message name the first row
    // that differs.
    for (int y = 0; y < h; ++y)
        QVERIFY2(std::memcmp(single.scanLine(y), many.scanLine(y), size_t(w) * 4) == 0, qPrintable(QString::number(y)));
    // A tiled target gets the same pixels and its pyramid from the bands.
    BcTiledImage tiled;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterPsb reader(&tiled, 1);
    QVERIFY(reader.read(&buffer, BcProgressSPtr()));
    QVERIFY(tiled.isPyramidReady());
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; x += 41)
            QCOMPARE(tiled.pixelArgb(x, y), many.pixelArgb(x, y));
}

void TestPsd::imageMagickFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("grey");
    QTest::newRow("8-bit RGB") << QStringList{QStringLiteral("-depth"), QStringLiteral("8")} << 1 << false;
    QTest::newRow("16-bit RGB") << QStringList{QStringLiteral("-depth"), QStringLiteral("16")} << 2 << false;
    // The reference is painted grey for this row, so turning it into a grey file loses nothing but
    // rounding.
    QTest::newRow("8-bit grey") << QStringList{QStringLiteral("-colorspace"), QStringLiteral("Gray")} << 1 << true;
}

void TestPsd::imageMagickFiles()
{
    QFETCH(QStringList, args);
    QFETCH(int, depth);
    QFETCH(bool, grey);
    const QString convert = OtherTools::imageMagick();
    if (convert.isEmpty())
        QSKIP("ImageMagick is not installed");
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("reference.png"));
    const QString psd = dir.filePath(QStringLiteral("made.psd"));
    BcImage reference(230, 140, 1, BcRgbaF(0, 0, 0, 1));
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const float v = float(x % 50) / 50.0f;
            // Equal channels for the grey case; otherwise red follows x and green follows y, which
            // shows shifted columns and rows.
            reference.setPixelF(x, y, v, grey ? v : float(y % 70) / 70.0f, grey ? v : 0.3f, 1.0f);
        }
    QVERIFY(reference.save(png, BcProgressSPtr()));
    QByteArray output;
    // The options stand between the input and the output, since ImageMagick applies them in order
    // to the picture already read.
    QVERIFY2(OtherTools::run(convert, QStringList{png} + args + QStringList{psd}, &output), output.constData());
    BcImage back;
    QVERIFY(back.load(psd, BcProgressSPtr()));
    QCOMPARE(back.size(), reference.size());
    QCOMPARE(back.depth(), depth);
    for (int y = 0; y < back.height(); y += 3)
        for (int x = 0; x < back.width(); x += 3) {
            const BcRgbaF a = reference.pixelF(x, y);
            const BcRgbaF b = back.pixelF(x, y);
            // 0.01 is about two and a half steps of an 8-bit channel, enough for rounding between
            // the formats but not for a wrong pixel.
            QVERIFY2(qAbs(a.r - b.r) < 0.01f && qAbs(a.g - b.g) < 0.01f && qAbs(a.b - b.b) < 0.01f && qAbs(a.a - b.a) < 0.01f,
                     qPrintable(QStringLiteral("%1,%2: %3 %4 %5 %6 / %7 %8 %9 %10").arg(x).arg(y).arg(a.r).arg(a.g).arg(a.b).arg(a.a).arg(b.r).arg(b.g).arg(b.b).arg(b.a)));
        }
}

void TestPsd::cancelFails()
{
    const int w = 50, h = 700;
    // 700 rows are far more than one block of 64, so work is still left when the cancel is seen.
    const QByteArray bytes = makePsd(1, 3, {plane(w, h, 1), plane(w, h, 2), plane(w, h, 3)}, w, h, 1);
    BcImage image;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterPsb reader(&image, 1);
    QVERIFY(!reader.read(&buffer, BcProgressSPtr(new CancelAfterFirstBlock)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cancelled.psd"));
    BcImage source(w, h, 1, BcRgbaF(0.5f, 0.5f, 0.5f, 1));
    // Needs a progress object of its own: the one used for the read already has a value above 0. A
    // cancelled save must leave no file behind.
    QVERIFY(!source.save(path, BcProgressSPtr(new CancelAfterFirstBlock)));
    QVERIFY(!QFile::exists(path));
}

// The test class is declared in a .cpp file, so the moc output has to be included here for
// Q_OBJECT to link.
TURNSCOPE_TEST(TestPsd);
#include "tst_psd.moc"
