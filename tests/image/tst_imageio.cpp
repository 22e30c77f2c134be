/*
 * Exercises image input and output from end to end: choosing a reader or writer by suffix, walking
 * Photoshop resource blocks, moving EXIF values into the metadata record and back out, and saving,
 * loading and tiling through real files. photoBlock makes the EXIF input in memory; tests hand it
 * to setExifData and check either the record or the bytes written out again. Files go into a
 * QTemporaryDir and vanish with it. What the tests share is the application settings, which
 * cleanup() clears between them.
 */
#include "cancelprogress.h"
#include "common/bcappsettings.h"
#include "common/bcprogress.h"
#include "exifbuilder.h"
#include "image/bcexif.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "image/bctiffifd.h"
#include "image/bctiledimage.h"
#include "testsupport/testsupport.h"

#include <QImageReader>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace ExifBuilder;

namespace {

QByteArray photoBlock(bool withOriginal, bool withDigitized, bool withAltitude)
{
    Directory ifd0;
    // The second argument of pointer() is an index into the list given to build() below: 1 is exif
    // and 2 is gps. Reordering that list means changing these indexes too.
    ifd0.entries = {ascii(269, "Title text"), ascii(270, " Desc "), ascii(271, "Acme"), ascii(272, "Z1"),
                    ascii(305, "Software name long enough"), ascii(306, "2001:02:03 04:05:06"),
                    ascii(315, "Artist"), ascii(33432, "Copy"), pointer(34665, 1), pointer(34853, 2)};
    Directory exif;
    if (withOriginal)
        exif.entries.append(ascii(36867, "2010:01:01 10:00:00"));
    if (withDigitized)
        exif.entries.append(ascii(36868, "2011:01:01 11:00:00"));
    // Both entries start at 1. exifForWriting expects 40962 to read 4000 afterwards, so the writer
    // must replace it with the image's real width.
    exif.entries.append(longs(40962, {1}));
    exif.entries.append(longs(40963, {1}));
    Directory gps;
    // Degrees, minutes and seconds as fractions: 10 + 30/60 + 0/3600 gives the latitude 10.5.
    // Entries 7 and 29 hold the time and the date that together form the GPS capture time.
    gps.entries = {ascii(1, "N"), rationals(2, {{10, 1}, {30, 1}, {0, 1}}), ascii(3, "E"),
                   rationals(4, {{20, 1}, {0, 1}, {0, 1}}), rationals(7, {{12, 1}, {0, 1}, {0, 1}}),
                   ascii(29, "2012:05:06")};
    if (withAltitude) {
        gps.entries.append({5, 1, 1, QByteArray(1, '\0'), 1});
        gps.entries.append(rationals(6, {{5000, 100}}));
    }
    return build({ifd0, exif, gps}, false);
}

} // namespace

class TestImageIo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and data row, also after a failure, so the
    // settings switched off in exifSettingsChooseFields cannot change what later tests read.
    void cleanup() { QSettings().clear(); }
    void registryBySuffix_data();
    void registryBySuffix();
    void formatNamesAndFilters();
    void photoshopBlocks();
    void photoshopResourcesWalk();
    void exifIntoRecord_data();
    void exifIntoRecord();
    void exifSettingsChooseFields();
    void exifForWriting();
    void platformFormats();
    void fileModifiedAndMetadata();
    void previewRule_data();
    void previewRule();
    void prepareTargetRules();
    void nestedThumbnails();
    void tiledLoadBuildsPyramid_data();
    void tiledLoadBuildsPyramid();
    void stoppedWriteLeavesNoTileLocked_data();
    void stoppedWriteLeavesNoTileLocked();
};

void TestImageIo::registryBySuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("format");
    QTest::newRow("jpg") << QStringLiteral("jpg") << QStringLiteral("JPEG");
    QTest::newRow("JPEG in capitals still matches") << QStringLiteral("JPEG") << QStringLiteral("JPEG");
    QTest::newRow("btf is TIFF") << QStringLiteral("btf") << QStringLiteral("TIFF");
    QTest::newRow("png") << QStringLiteral("png") << QStringLiteral("PNG");
    QTest::newRow("jpe goes to the platform") << QStringLiteral("jpe") << QString();
    QTest::newRow("gif goes to the platform") << QStringLiteral("gif") << QString();
}

void TestImageIo::registryBySuffix()
{
    QFETCH(QString, suffix);
    QFETCH(QString, format);
    BcImage image;
    std::unique_ptr<BcImageReaderWriter> rw = createImageReaderWriter(&image, suffix);
    QCOMPARE(rw ? rw->formatName() : QString(), format);
}

void TestImageIo::formatNamesAndFilters()
{
    // Case counts for some suffixes and not for others: TIF matches in capitals, while NEF gives
    // no name and nef does. bin has no name either, though stoppedWriteLeavesNoTileLocked does get
    // a writer for it.
    QCOMPARE(imageFormatName(QStringLiteral("TIF")), QStringLiteral("TIFF"));
    QCOMPARE(imageFormatName(QStringLiteral("NEF")), QString());
    QCOMPARE(imageFormatName(QStringLiteral("nef")), QStringLiteral("Nikon RAW"));
    QCOMPARE(imageFormatName(QStringLiteral("bin")), QString());
    QCOMPARE(imageFormatName(QStringLiteral("psb")), QStringLiteral("Photoshop PSD/PSB"));
    QCOMPARE(imageFileDialogFilter(false),
             QStringLiteral("Images (*.btf *.jpeg *.jpg *.png *.psb *.psd *.tif *.tiff)"));
    QCOMPARE(imageFileDialogFilterWithSvg(), QStringLiteral("Images (*.gif *.jpeg *.jpg *.png *.webp *.svg)"));
}

void TestImageIo::photoshopBlocks()
{
    // 12 bytes come before the data: 4 for the signature, 2 for the id, 2 for the empty padded
    // name and 4 for the length. Data is padded to an even size, so 3 bytes give 12 + 4 = 16, 4
    // also give 16, and 5 give 18.
    QCOMPARE(photoshopResourceBlock(1039, "abc").size(), 16);
    QCOMPARE(photoshopResourceBlock(1039, "abcd").size(), 16);
    QCOMPARE(photoshopResourceBlock(1, "abcde").size(), 18);
    QCOMPARE(bigEndian64(0x0102030405060708ull), QByteArray("\1\2\3\4\5\6\7\x08", 8));

    BcImage image(4, 4, 1, BcRgbaF(0, 0, 0, 1));
    BcImageReaderWriter rw(&image);
    QVERIFY(rw.photoshopImageResources(true).isEmpty());
    image.iccProfileData = "profile";
    image.setPreview(QImage(8, 6, QImage::Format_ARGB32));
    const QByteArray all = rw.photoshopImageResources(false);
    BcImage back;
    readPhotoshopResources(&back, all);
    QCOMPARE(back.iccProfileData, QByteArray("profile"));
    QCOMPARE(back.preview().size(), QSize(8, 6));
}

void TestImageIo::photoshopResourcesWalk()
{
    const QByteArray icc = photoshopResourceBlock(1039, "first");
    // A lying length stops the walk; the blocks before it stay applied.
    QByteArray lying = QByteArray("8BIM") + bigEndian16(1058) + QByteArray(2, '\0') + bigEndian32(0x7ffffff0)
                       + "tiny";
    // The first block takes 12 + 6 = 18 bytes, so the lying block's data would start at byte 30.
    // Adding 0x7ffffff0 to that passes the largest signed 32-bit number, so a bounds check that
    // adds in int could wrap and let the walk go on.
    BcImage image;
    readPhotoshopResources(&image, icc + lying + photoshopResourceBlock(1039, "never"));
    QCOMPARE(image.iccProfileData, QByteArray("first"));
    // A named block: the length field follows the padded name.
    QByteArray named = QByteArray("8BIM") + bigEndian16(1039) + QByteArray("\3abc", 4) + bigEndian32(2) + "ok";
    // The name's length byte and three letters already make an even 4 bytes, so no padding
    // follows. The word junk is no block signature and ends the walk, so the later profile must
    // not replace ok.
    readPhotoshopResources(&image, named + "junk" + icc);
    QCOMPARE(image.iccProfileData, QByteArray("ok"));
    // A block cut off inside its id, then no data at all: both calls only have to return without
    // reading past the end.
    readPhotoshopResources(&image, QByteArray("8BIM\x04", 5));
    readPhotoshopResources(&image, QByteArray());
}

void TestImageIo::exifIntoRecord_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<bool>("digitized");
    QTest::addColumn<QDateTime>("capture");
    QTest::newRow("original wins") << true << true << QDateTime(QDate(2010, 1, 1), QTime(10, 0));
    QTest::newRow("digitized without original") << false << true << QDateTime(QDate(2011, 1, 1), QTime(11, 0));
    QTest::newRow("GPS time without both") << false << false
                                           << QDateTime(QDate(2012, 5, 6), QTime(12, 0), Qt::UTC);
}

void TestImageIo::exifIntoRecord()
{
    QFETCH(bool, original);
    QFETCH(bool, digitized);
    QFETCH(QDateTime, capture);
    BcImage image;
    image.setExifData(photoBlock(original, digitized, false));
    const BcImageMetadata &m = *image.metadata;
    QCOMPARE(m.captureTime, capture);
    QCOMPARE(m.title, QStringLiteral("Title text"));
    // Text is trimmed, and make and model are joined by a space. The altitude left out of the
    // block shows up as -1000000, the value that means none.
    QCOMPARE(m.description, QStringLiteral("Desc"));
    QCOMPARE(m.camera, QStringLiteral("Acme Z1"));
    QCOMPARE(m.latitude, 10.5);
    QCOMPARE(m.longitude, 20.0);
    QCOMPARE(m.altitude, -1000000.0);
    QVERIFY(m.rootIfd && m.exifIfd && m.gpsIfd);
}

void TestImageIo::exifSettingsChooseFields()
{
    // The settings must be written before setExifData, because that call applies them while it
    // fills the record.
    QSettings().setValue(BcAppSettings::readExifTitle.key(), false);
    QSettings().setValue(BcAppSettings::readExifDescription.key(), false);
    QSettings().setValue(BcAppSettings::readExifGps.key(), false);
    BcImage image;
    image.setExifData(photoBlock(true, true, true));
    QVERIFY(image.metadata->title.isEmpty());
    QVERIFY(image.metadata->description.isEmpty());
    // Switching the description off only keeps it out of the description field; exifDescription
    // still holds the text from the block.
    QCOMPARE(image.metadata->exifDescription, QStringLiteral("Desc"));
    QCOMPARE(image.metadata->latitude, 0.0);
    QCOMPARE(image.metadata->artist, QStringLiteral("Artist"));

    BcImage broken;
    broken.metadata->title = QStringLiteral("kept");
    // A block that cannot be parsed is still stored byte for byte, but the title stays as it was
    // and no directory is set.
    broken.setExifData("not a TIFF block");
    QCOMPARE(broken.metadata->title, QStringLiteral("kept"));
    QCOMPARE(broken.metadata->exifData, QByteArray("not a TIFF block"));
    QVERIFY(!broken.metadata->rootIfd);
}

void TestImageIo::exifForWriting()
{
    BcImage image(4000, 3000, 1, BcRgbaF(0, 0, 0, 1));
    image.setExifData(photoBlock(true, true, true));
    image.metadata->artist = QStringLiteral("New");
    image.metadata->latitude = -33.5;
    image.metadata->altitude = -20000; // none: the altitude tags disappear
    const QByteArray out = image.exifDataForWriting();
    // The result is as long as the stored block, although New is shorter than Artist and the
    // altitude is dropped.
    QCOMPARE(out.size(), image.metadata->exifData.size());
    QBuffer buffer;
    buffer.setData(out);
    buffer.open(QIODevice::ReadOnly);
    BcTiffIFD root(&buffer);
    QVERIFY(root.readHeader());
    QCOMPARE(root.artist(), QStringLiteral("New"));
    QCOMPARE(root.exifDirectory()->entry(40962)->value(), 4000u);
    QCOMPARE(root.gpsDirectory()->gpsLatitude(), -33.5);
    QCOMPARE(root.gpsDirectory()->gpsAltitude(), -1000000.0);
    QVERIFY(BcImage().exifDataForWriting().isEmpty());
}

void TestImageIo::platformFormats()
{
    QTemporaryDir dir;
    BcImage image(20, 10, 1, BcRgbaF(0.5f, 0.25f, 0.125f, 1));
    // A folder that does not exist yet is created first.
    const QString webp = dir.filePath(QStringLiteral("new/sub/pic.webp"));
    image.options.insert("quality", 75);
    QVERIFY(image.save(webp, BcProgressSPtr()));
    BcImage back;
    QVERIFY(back.load(webp, BcProgressSPtr()));
    QCOMPARE(back.size(), QSize(20, 10));
    // Loading through the platform leaves fileName empty, unlike the JPEG in
    // fileModifiedAndMetadata, while loadState still reaches 3 as for a full load.
    QCOMPARE(back.fileName, QString());
    QVERIFY(!back.isFileModified());
    QCOMPARE(back.loadState, 3);
    const QDateTime before = back.dateTime();
    BcImage meta;
    QVERIFY(!meta.loadMetadata(webp));
    QVERIFY(meta.fileName.isEmpty());
    QVERIFY(meta.dateTime().isValid());
    Q_UNUSED(before);

    QVERIFY(!back.load(dir.filePath(QStringLiteral("missing.gif")), BcProgressSPtr()));
    BcImage empty;
    QVERIFY(!empty.loadFromData("plainly not an image", BcProgressSPtr()));
    QVERIFY(empty.isNull());
}

void TestImageIo::fileModifiedAndMetadata()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Photo.JPG"));
    BcImage image(32, 16, 1, BcRgbaF(0.2f, 0.4f, 0.6f, 1));
    image.setExifData(photoBlock(true, true, true));
    QVERIFY(image.save(path, BcProgressSPtr()));
    BcImage back;
    QVERIFY(back.load(path, BcProgressSPtr()));
    QCOMPARE(back.format, QStringLiteral("jpg"));
    QCOMPARE(back.fileName, QFileInfo(path).absoluteFilePath());
    QVERIFY(!back.isFileModified());
    QFile touch(path);
    QVERIFY(touch.open(QIODevice::ReadWrite));
    // A minute ahead differs from the recorded time even where the file system stores times
    // coarsely. Loading again records the new time, so the file no longer counts as modified.
    QVERIFY(touch.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touch.close();
    QVERIFY(back.isFileModified());
    QVERIFY(back.load(path, BcProgressSPtr()));
    QVERIFY(!back.isFileModified());

    BcImageMeta meta;
    QVERIFY(meta.loadMetadata(path));
    QCOMPARE(meta.loadState, 1);
    QCOMPARE(meta.metadata->artist, QStringLiteral("Artist"));
    QCOMPARE(meta.format, QStringLiteral("jpg"));
}

void TestImageIo::previewRule_data()
{
    QTest::addColumn<QSize>("preview");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("usable");
    QTest::newRow("no preview") << QSize() << QSize(400, 300) << false;
    QTest::newRow("same sizes") << QSize(400, 300) << QSize(400, 300) << false;
    QTest::newRow("made from this image") << QSize(160, 120) << QSize(400, 300) << true;
    // The image is 400 × 300, and the source size decides, not the preview's own shape: 800 × 600
    // is also 4:3 and is accepted, while 800 × 800 is refused even though the 160 × 120 preview is
    // 4:3.
    QTest::newRow("same aspect ratio") << QSize(160, 120) << QSize(800, 600) << true;
    QTest::newRow("other aspect ratio") << QSize(160, 120) << QSize(800, 800) << false;
}

void TestImageIo::previewRule()
{
    QFETCH(QSize, preview);
    QFETCH(QSize, source);
    QFETCH(bool, usable);
    BcImage image(400, 300, 1, BcRgbaF(0, 0, 0, 0));
    image.metadata->previewSize = preview;
    image.metadata->previewSourceSize = source;
    QCOMPARE(image.hasPreview(), usable);
}

void TestImageIo::prepareTargetRules()
{
    BcImage sized(4000, 3000, 1, BcRgbaF(0, 0, 0, 0));
    BcImageReaderWriter a(&sized);
    // An image that already has a size must match the request. Here only the depth differs, and
    // that is enough to be refused.
    QVERIFY(!a.prepareTarget(4000, 3000, 2));
    QVERIFY(a.prepareTarget(4000, 3000, 1));
    BcImage empty;
    BcImageReaderWriter b(&empty);
    // A zero width counts as success but creates nothing, so a caller cannot take true to mean
    // that there are pixels to write.
    QVERIFY(b.prepareTarget(0, 10, 1));
    QVERIFY(empty.isNull());
    QVERIFY(!b.prepareTarget(100000, 100000, 1));
    QVERIFY(!b.errorString().isEmpty());
    QVERIFY(b.prepareTarget(3, 2, 2));
    QCOMPARE(empty.pixelArgb(2, 1), 0u);
}

void TestImageIo::nestedThumbnails()
{
    // Each thumbnail carries EXIF with a thumbnail of its own; only the outer one is shown.
    QByteArray jpeg;
    // The passes build from the inside out, at 8 × 6, 9 × 6 and 10 × 6 pixels. The width tells the
    // levels apart, so 10 × 6 at the end means the outermost thumbnail was taken.
    for (int level = 0; level < 3; ++level) {
        BcImage small(8 + level, 6, 1, BcRgbaF(0.5f, 0, 0, 1));
        if (!jpeg.isEmpty())
            small.setExifData(withThumbnail({ascii(315, "inner")}, jpeg, true));
        jpeg = encodeThumbnailJpeg(&small, small.size(), 1 << 20);
        if (!small.metadata->exifData.isEmpty()) {
            // encodeThumbnailJpeg leaves metadata out; put the EXIF block in by hand.
            QByteArray app1 = QByteArray("Exif\0\0", 6) + small.metadata->exifData;
            // A JPEG segment's length counts its own two bytes but not the marker, hence size + 2,
            // and must fit in 16 bits. The segment goes in at offset 2, right after the
            // start-of-image marker.
            QByteArray marker = QByteArray("\xff\xe1", 2) + bigEndian16(quint16(app1.size() + 2)) + app1;
            jpeg.insert(2, marker);
        }
    }
    BcImage image;
    image.setExifData(withThumbnail({ascii(315, "outer")}, jpeg, false));
    QCOMPARE(image.metadata->artist, QStringLiteral("outer"));
    QCOMPARE(image.preview().size(), QSize(10, 6));
}

void TestImageIo::tiledLoadBuildsPyramid_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("JPEG streams its bands into the pyramid") << QStringLiteral("jpg") << 6;
    QTest::newRow("PNG") << QStringLiteral("png") << 0;
    QTest::newRow("TIFF strips") << QStringLiteral("tif") << 0;
}

void TestImageIo::tiledLoadBuildsPyramid()
{
    QFETCH(QString, suffix);
    QFETCH(int, tolerance);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.") + suffix);
    BcImage plain(1100, 700, 1, BcRgbaF(0, 0, 0, 1));
    // The integer divisions make flat squares of 100 × 100 pixels. Pixel (410, 210) lies 10 pixels
    // inside its square, so halving the picture averages equal colours there and the value at
    // (205, 105) on level 1 should match.
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1100; ++x)
            plain.setPixelF(x, y, (x / 100) / 11.0f, (y / 100) / 7.0f, 0.5f, 1.0f);
    QVERIFY(plain.save(path, BcProgressSPtr()));
    BcTiledImage tiled;
    QVERIFY(tiled.load(path, BcProgressSPtr()));
    QVERIFY(tiled.isPyramidReady());
    QVERIFY(tiled.levelCount() >= 2);
    QVERIFY(!tiled.preview().isNull());
    const QImage level1 = tiled.levelImage(1);
    QCOMPARE(level1.size(), QSize(550, 350));
    const QRgb expected = plain.pixelArgb(410, 210);
    const QRgb got = level1.pixel(205, 105);
    QVERIFY2(qAbs(qRed(expected) - qRed(got)) <= tolerance && qAbs(qGreen(expected) - qGreen(got)) <= tolerance,
             qPrintable(QString::number(got, 16) + QLatin1Char(' ') + QString::number(expected, 16)));
}

void TestImageIo::stoppedWriteLeavesNoTileLocked_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("Zuvez Raw") << QStringLiteral("kro");
    QTest::newRow("raw pixels") << QStringLiteral("bin");
    QTest::newRow("Photoshop") << QStringLiteral("psd");
}

// A write that stops inside a band of rows (here a cancel at the first row) must not
// leave that band's tiles locked: locked tiles can never leave memory again.
void TestImageIo::stoppedWriteLeavesNoTileLocked()
{
    QFETCH(QString, suffix);
    // Tiles are 512 pixels wide, so a row of 600 pixels crosses two of them and both must be
    // released.
    BcTiledImage tiled(600, 300, 1, BcRgbaF(0.5f, 0.5f, 0.5f, 1.0f));
    std::unique_ptr<BcImageReaderWriter> writer = createImageReaderWriter(&tiled, suffix);
    QVERIFY(writer);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The cancel must be reported as a failure; afterwards every tile is checked, not just those
    // in the first row.
    QVERIFY(!writer->write(&buffer, BcProgressSPtr(new CancelAt)));
    for (int i = 0; i < tiled.tileCount(); ++i)
        QCOMPARE(tiled.tile(i)->lockCount.load(), 0);
}

TURNSCOPE_TEST(TestImageIo);
#include "tst_imageio.moc"
