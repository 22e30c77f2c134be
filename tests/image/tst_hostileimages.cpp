// Files that lie: headers that claim gigapixels in a few hundred bytes are refused before
// anything is allocated, and images whose data stops short or is corrupt fail with a
// reason instead of passing for a picture.
#include "common/bcappsettings.h"
#include "image/bcimage.h"
#include "image/bcimagecache.h"
#include "image/bcimagereaderwriterjpeg.h"
#include "image/bcimagereaderwriterkro.h"
#include "image/bcimagereaderwriterpng.h"
#include "image/bcimagereaderwriterpsb.h"
#include "image/bcimagereaderwritertiff.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <sys/stat.h>

namespace {

// Red grows across, green grows down and blue takes the low eight bits of x * y. Such busy content
// does not compress to almost nothing, so a file cut or altered in its middle loses real picture
// data.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) & 255));
    return image;
}

// Encodes through the program's own JPEG writer at quality 90. The progressive flag travels as an
// image option, so it must be set before write() runs.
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

// Stores the high byte first, as JPEG headers do: 62250 is 0xF32A and becomes F3 2A. A value above
// 65535 would lose its upper bits.
void putBig16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

// Same order for four bytes, as PNG headers need it: 46000 is 0xB3B0 and becomes 00 00 B3 B0.
void putBig32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// The frame header of a JPEG made to claim another size.
QByteArray jpegClaiming(int width, int height, bool progressive)
{
    // The real picture stays 16 x 16, which keeps the file tiny. The walk starts at 2, behind the
    // start-of-image marker, and the loop bound keeps the last byte patched, at p + 8, inside the
    // array.
    QByteArray bytes = jpegOf(16, 16, progressive);
    for (int p = 2; p + 9 < bytes.size();) {
        const int marker = uchar(bytes.at(p + 1));
        const int length = (uchar(bytes.at(p + 2)) << 8) | uchar(bytes.at(p + 3));
        // These markers open a baseline, extended or progressive frame. Behind the marker come two
        // bytes of length and one of sample precision, so height sits at p + 5 and width, stored
        // second, at p + 7.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            putBig16(bytes, p + 5, height);
            putBig16(bytes, p + 7, width);
            break;
        }
        // A segment's length counts its own two bytes but not the two of the marker, hence the
        // extra 2.
        p += 2 + length;
    }
    return bytes;
}

QByteArray jpegClaiming(int side, bool progressive)
{
    return jpegClaiming(side, side, progressive);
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
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, which puts the width
    // at 16 and the height at 20.
    QByteArray bytes = pngOf(8, 8);
    putBig32(bytes, 16, width);
    putBig32(bytes, 20, height);
    // The checksum covers the type and the 13 data bytes, 17 bytes from offset 12, and is stored
    // right behind them at 29. With the old checksum a reader could reject the file as corrupt
    // before it ever judged the size.
    putBig32(bytes, 29, quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 12), 17)));
    return bytes;
}

QByteArray pngClaiming(quint32 side)
{
    return pngClaiming(side, side);
}

// A grey TIFF whose one strip of 64 bytes at stripOffset (0: right after the directory)
// stands for width x height pixels; without byte counts the reader has to guess them.
QByteArray tiffDeclaring(quint32 width, quint32 height, quint16 compression = 1, quint32 stripOffset = 0,
                         bool byteCounts = true)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, which would contradict the "II" mark
    // that announces little-endian numbers.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    // The count must match the entries written below, because the strip's offset is derived from
    // it. With 9 entries the pixels start at 8 + 2 + 9 * 12 + 4 = 122 and the file is 186 bytes
    // long; without byte counts they start at 110.
    const quint16 count = byteCounts ? 9 : 8;
    const quint32 data = stripOffset ? stripOffset : 8 + 2 + count * 12 + 4;
    out << count;
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        out << tag << type << quint32(1);
        // A directory entry is 12 bytes whatever its type. A 16-bit value (type 3) fills the first
        // half of the four-byte value field, so two zero bytes must follow or the later entries
        // would shift.
        if (type == 3)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    // TIFF wants the tags in ascending order, so a new entry has to go in at its place. Rows per
    // strip (278) equals the height, which makes a single strip stand for the whole image.
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, compression);
    entry(262, 3, 1);
    entry(273, 4, data);
    entry(277, 3, 1);
    entry(278, 4, height);
    if (byteCounts)
        entry(279, 4, 64);
    out << quint32(0);
    // The 64 bytes are written even when stripOffset points elsewhere; the directory then simply
    // does not refer to them.
    out.writeRawData(QByteArray(64, '\x40').constData(), 64);
    return bytes;
}

QByteArray tiffClaiming(quint32 side)
{
    return tiffDeclaring(side, side);
}

// An RGB Photoshop document packed row by row whose rows are all empty.
QByteArray psdDeclaring(quint32 width, quint32 height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData("8BPS", 4);
    out << quint16(1);
    out.writeRawData(QByteArray(6, '\0').constData(), 6);
    // Height comes before width in this header. The stream keeps its big-endian default, which is
    // the order Photoshop files use.
    out << quint16(3) << height << width << quint16(8) << quint16(3);
    out << quint32(0) << quint32(0) << quint32(0) << quint16(1);
    // A packed document lists a byte count for each row of each of the 3 channels, and all are
    // zero here. For 1024 rows the list takes 6144 bytes, and with the 40 bytes before it the file
    // reaches 6184.
    for (quint32 i = 0; i < 3 * height; ++i)
        out << quint16(0);
    return bytes;
}

QByteArray kroDeclaring(quint32 width, quint32 height)
{
    // The explicit length keeps the signature at exactly four bytes, and the append mode puts the
    // numbers behind it. For 62250 x 1024 pixels of 3 bytes the data would need 191,232,000 bytes,
    // not the 64 added below.
    QByteArray bytes("KRO\x01", 4);
    QDataStream out(&bytes, QIODevice::Append);
    out << width << height << quint32(8) << quint32(3);
    return bytes + QByteArray(64, '\x40');
}

QImage flat(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 40));
    return image;
}

// A flat picture written by the program's own writer, which packs it as tightly as its
// compression can.
QByteArray flatTiff(int w, int h)
{
    BcImage image;
    image.fromQImage(flat(w, h), 1);
    image.options.insert("compress", QStringLiteral("deflate"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterTiff(&image).write(&buffer, BcProgressSPtr());
    return bytes;
}

QByteArray flatJpeg(int w, int h)
{
    BcImage image;
    image.fromQImage(flat(w, h), 1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterJpeg(&image, 50, true).write(&buffer, BcProgressSPtr());
    return bytes;
}

QByteArray flatPng(int w, int h)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, quality 0 asks Qt for the strongest compression, so this is a genuine picture with
    // very few bytes per pixel.
    flat(w, h).save(&buffer, "PNG", 0);
    return bytes;
}

// The data tables store these as int, a type QFETCH handles without registration, and the tests
// cast them back before calling readerFor().
enum Format { Jpeg, Png, Tiff, Psd, Kro };

// The reader works on the given target, so callers declare the target first and it outlives the
// reader. A null result is possible only for a value outside the enum, and callers do not test for
// it.
std::unique_ptr<BcImageReaderWriter> readerFor(Format format, BcImage *target)
{
    switch (format) {
    case Jpeg: return std::make_unique<BcImageReaderWriterJpeg>(target, 90, true);
    case Png: return std::make_unique<BcImageReaderWriterPng>(target);
    case Tiff: return std::make_unique<BcImageReaderWriterTiff>(target);
    case Psd: return std::make_unique<BcImageReaderWriterPsb>(target, 1);
    case Kro: return std::make_unique<BcImageReaderWriterKro>(target);
    }
    return nullptr;
}

} // namespace

// Most tests build a small file in memory, give it to one reader and check both the result of
// read() and the words of the error, since a refusal for the wrong reason would hide a lost check.
// Qt Test runs the slots in the order of declaration, so the budget test has to stay first: it
// looks at the hint before another test sets it.
class TestHostileImages : public QObject
{
    Q_OBJECT

private slots:
    void budgetStartsAsAShareOfPhysicalMemory();
    void claimBeyondTheMachinesBudgetIsRefused_data();
    void claimBeyondTheMachinesBudgetIsRefused();
    void claimedSizeIsRefusedBeforeAllocating_data();
    void claimedSizeIsRefusedBeforeAllocating();
    void fileThatHoldsAlmostNothingIsRefused_data();
    void fileThatHoldsAlmostNothingIsRefused();
    void damagedImageFailsWithItsReason_data();
    void damagedImageFailsWithItsReason();
    void specialFileIsNoPhoto_data();
    void specialFileIsNoPhoto();
};

void TestHostileImages::budgetStartsAsAShareOfPhysicalMemory()
{
    // Nothing before this test changed the budget of this process.
    const qint64 physical = BcImageCache::physicalMemoryBytes();
    QVERIFY(physical > 0);
    // The hint counts MiB. The check below widens it to qint64 before shifting by 20, because a
    // hint of 2048 would already overflow an int.
    QCOMPARE(BcImageCache::instance().memoryHint(),
             BcImageCache::memoryHintFor(physical, BcImageCache::memorySharePercent()));
    // Well below all of it: one picture must leave the machine room to work.
    QVERIFY(qint64(BcImageCache::instance().memoryHint()) << 20 < physical / 4);
}

void TestHostileImages::claimBeyondTheMachinesBudgetIsRefused_data()
{
    QTest::addColumn<qint64>("physicalMiB");
    QTest::addColumn<QVariant>("share");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("refused");
    // An invalid QVariant stands for a setting that is absent, so the program's default share
    // applies.
    const QVariant defaultShare;
    QTest::newRow("a JPEG claiming 31500 x 31500 on a machine of 24 GiB")
        << qint64(24 * 1024) << defaultShare << 31500 << 31500 << true;
    QTest::newRow("a JPEG claiming 31500 x 31500 on a machine of 24 GiB with a share of 15 %")
        << qint64(24 * 1024) << QVariant(15) << 31500 << 31500 << true;
    QTest::newRow("a photo's size fits a machine of 1 GiB") << qint64(1024) << defaultShare << 6000 << 4000 << false;
    QTest::newRow("a photo's size is too much for a machine of 512 MiB")
        << qint64(512) << defaultShare << 6000 << 4000 << true;
    // The cap still leaves most of the 100 MiB, enough for 20 million pixels, while the default
    // share of 512 MiB above is too little for 24 million. The pair shows that the setting really
    // reaches the budget.
    QTest::newRow("a share beyond 90 % counts as 90 %") << qint64(100) << QVariant(400) << 4000 << 5000 << false;
    QTest::newRow("a share that is no number counts as the default")
        << qint64(1024) << QVariant(QStringLiteral("all")) << 6000 << 4000 << false;
}

void TestHostileImages::claimBeyondTheMachinesBudgetIsRefused()
{
    QFETCH(qint64, physicalMiB);
    QFETCH(QVariant, share);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, refused);
    QSettings settings;
    if (share.isValid())
        settings.setValue(BcAppSettings::imageMemoryShare.key(), share);
    else
        settings.remove(BcAppSettings::imageMemoryShare.key());
    BcImageCache &cache = BcImageCache::instance();
    const int before = cache.memoryHint();
    // The share must be stored or removed before this line, since memorySharePercent() supplies it
    // for the calculation. The shift turns MiB into bytes: 24 * 1024 MiB become 25,769,803,776.
    cache.setMemoryHint(BcImageCache::memoryHintFor(physicalMiB << 20, BcImageCache::memorySharePercent()));
    // A failing QVERIFY returns from the function at once. The guard still puts back the hint of
    // the shared cache and drops the setting, which would otherwise carry over into later rows and
    // tests.
    const auto restore = qScopeGuard([&] {
        cache.setMemoryHint(before);
        settings.remove(BcAppSettings::imageMemoryShare.key());
    });

    QByteArray bytes = jpegClaiming(width, height, false);
    QVERIFY(bytes.size() < 2000);
    BcImage target;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterJpeg reader(&target, 90, true);
    // The file holds 16 x 16 pixels: it fails either way, the question is why.
    QVERIFY(!reader.read(&buffer, BcProgressSPtr()));
    // The wording of the message is the only sign that tells a refusal by budget from a failure
    // over missing data, so this text and the reader's must change together.
    const bool byBudget = reader.errorString().contains(QLatin1String("image memory budget"));
    QVERIFY2(byBudget == refused, qPrintable(reader.errorString()));
    if (refused) {
        QVERIFY2(reader.errorString().contains(QStringLiteral("%1 x %2").arg(width).arg(height)),
                 qPrintable(reader.errorString()));
        // 16 is the true width of the encoded picture; anything larger would mean that the claimed
        // width had reached the target.
        QVERIFY(target.width() <= 16);
    }
}

void TestHostileImages::claimedSizeIsRefusedBeforeAllocating_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("claimed");
    // 46000 x 46000 is 2,116,000,000 pixels, which just fits a signed 32-bit int, while the bytes
    // for them do not. The side also fits the 16-bit fields of a JPEG header.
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
    // The claimed size in the message shows that the header was judged, not that decoding ran out
    // of data later.
    QVERIFY2(reader->errorString().contains(claimed), qPrintable(reader->errorString()));
    // Nothing of that size was ever made.
    QVERIFY(target.width() <= 16);
}

void TestHostileImages::fileThatHoldsAlmostNothingIsRefused_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    // 62250 x 1024 pixels fit the image memory budget: only the file's own bytes tell.
    const QString tooFew = QStringLiteral("too few for the 62250 x 1024 pixels");
    QTest::newRow("an uncompressed TIFF of one strip of 64 bytes")
        << int(Tiff) << tiffDeclaring(62250, 1024) << tooFew;
    QTest::newRow("a TIFF without strip byte counts")
        << int(Tiff) << tiffDeclaring(62250, 1024, 1, 0, false) << tooFew;
    QTest::newRow("a deflated TIFF of one strip of 64 bytes")
        << int(Tiff) << tiffDeclaring(62250, 1024, 8) << tooFew;
    QTest::newRow("an LZW TIFF of one strip of 64 bytes")
        << int(Tiff) << tiffDeclaring(62250, 1024, 5) << tooFew;
    // The offset of 1 GiB lies far beyond a file of 186 bytes, so the strip has no stored bytes at
    // all.
    QTest::newRow("a TIFF in a compression of its own whose strip lies past the file's end")
        << int(Tiff) << tiffDeclaring(62250, 1024, 34925, 1u << 30) << tooFew;
    QTest::newRow("a PNG with one small data chunk") << int(Png) << pngClaiming(62250, 1024) << tooFew;
    QTest::newRow("a baseline JPEG") << int(Jpeg) << jpegClaiming(62250, 1024, false) << tooFew;
    QTest::newRow("a progressive JPEG") << int(Jpeg) << jpegClaiming(62250, 1024, true) << tooFew;
    QTest::newRow("a Photoshop document of empty packed rows") << int(Psd) << psdDeclaring(62250, 1024) << tooFew;
    QTest::newRow("a Zuvez Raw header over 64 bytes") << int(Kro) << kroDeclaring(62250, 1024)
                                                      << QStringLiteral("cut short");
    // Files as tightly packed as their compression goes are pictures, not claims.
    QTest::newRow("a flat deflated TIFF reads") << int(Tiff) << flatTiff(2048, 1024) << QString();
    // The three flat pictures hold 2,097,152 real pixels each and guard against a limit on bytes
    // per pixel that is too strict.
    QTest::newRow("a flat PNG reads") << int(Png) << flatPng(2048, 1024) << QString();
    QTest::newRow("a flat JPEG reads") << int(Jpeg) << flatJpeg(2048, 1024) << QString();
}

// A file of a few hundred bytes that declares tens of megapixels would make the reader
// fill them from data it does not have: refused before anything is made.
void TestHostileImages::fileThatHoldsAlmostNothingIsRefused()
{
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    BcImage target;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<BcImageReaderWriter> reader = readerFor(Format(format), &target);
    // A row without a refusal text expects success, so one comparison serves both kinds of row.
    QCOMPARE(reader->read(&buffer, BcProgressSPtr()), refusal.isEmpty());
    if (refusal.isEmpty())
        return;
    // The limit is wider than the 2000 bytes used elsewhere because the Photoshop row list alone
    // takes 6144.
    QVERIFY2(bytes.size() < 8000, qPrintable(QString::number(bytes.size())));
    QVERIFY2(reader->errorString().contains(refusal), qPrintable(reader->errorString()));
    // Stricter than the size tests above: the refusal has to come before the target receives even
    // a small image.
    QCOMPARE(target.width(), 0);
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
    // The copy detaches on the first write, so the whole JPEG in the first row stays intact. Two
    // bytes are overwritten and none removed, which keeps the length the same and leaves the
    // marker as the only damage.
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
    // loadFromData() gets only the bytes and no format, so this also covers the way from the
    // loader to the right reader and the failure's way back.
    QCOMPARE(loaded.loadFromData(bytes, BcProgressSPtr()), readable);
}

TURNSCOPE_TEST(TestHostileImages);

void TestHostileImages::specialFileIsNoPhoto_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO named as a JPEG") << QStringLiteral("jpg") << QStringLiteral("fifo");
    QTest::newRow("a FIFO named as a PNG") << QStringLiteral("png") << QStringLiteral("fifo");
    QTest::newRow("a FIFO named as a BMP (read by Qt)") << QStringLiteral("bmp") << QStringLiteral("fifo");
    QTest::newRow("a link to an endless device") << QStringLiteral("tif") << QStringLiteral("zero");
}

// A photo folder is filled by users and shared archives: a FIFO would hold the reader until
// something wrote to it, a device would never end. Neither is read, and the reason is said.
void TestHostileImages::specialFileIsNoPhoto()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.") + suffix);
    // Nobody opens the FIFO for writing, so a loader that tried to read it would hang this test
    // instead of failing it.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    BcImage image;
    // Each call announces one expected warning and must come before the load that prints it. Qt
    // Test fails the test if the warning does not appear, so load() and loadMetadata() each have
    // to give the reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a regular file")));
    QVERIFY(!image.load(path, BcProgressSPtr()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a regular file")));
    QVERIFY(!image.loadMetadata(path));
}

#include "tst_hostileimages.moc"
