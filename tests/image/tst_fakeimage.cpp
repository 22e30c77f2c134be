/*
 * Checks the reader for fake images, small JSON files that state a size, a depth and metadata in
 * place of pixels. One test loads such a file by its path and samples the painted pattern, while
 * the others hand the reader a QBuffer directly. canRead() is enough to fill in the metadata, and
 * read() has to return false for input it cannot paint.
 */
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterfake.h"
#include "image/bctiledimage.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

class TestFakeImage : public QObject
{
    Q_OBJECT

private slots:
    void tiledPattern();
    void metadataKeys();
    void refusals_data();
    void refusals();
};

void TestFakeImage::tiledPattern()
{
    // The description groups digits by the default locale, so 1000 reads 1,000 only under a locale
    // such as this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.fakeimg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"width": 1000, "height": 800, "depth": 16})");
    file.close();
    BcTiledImage image;
    QVERIFY(image.load(path, BcProgressSPtr()));
    QCOMPARE(image.size(), QSize(1000, 800));
    QCOMPARE(image.depth(), 2);
    QCOMPARE(image.metadata->description, QStringLiteral("Fake Image 1,000 x 800,16"));
    // With tiles of 512 pixels a side the three points fall in tiles (0, 0), (1, 0) and (1, 1), so
    // the colour changes with each step to a neighbouring tile.
    QCOMPARE(image.pixelArgb(10, 10), 0xff800080u);
    QCOMPARE(image.pixelArgb(600, 10), 0xff800000u);
    QCOMPARE(image.pixelArgb(600, 600), 0xff800080u);
    QVERIFY(image.isPyramidReady());
    QLocale::setDefault(QLocale::c());
}

void TestFakeImage::metadataKeys()
{
    BcTiledImage image;
    image.metadata->tags = {QStringLiteral("b")};
    QBuffer buffer;
    buffer.setData(R"({"width": 10, "height": 10, "metadata": {"tags": ["a", "b", "a", ""],
                      "title": "  T  ", "latitude": 12.5, "author": "Me"}})");
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterFake reader(&image);
    QVERIFY(reader.canRead(&buffer));
    QCOMPARE(image.loadState, 1);
    // Tags join those already there: b keeps its place, a is added once, and the repeated and the
    // empty entry are dropped.
    QCOMPARE(image.metadata->tags, QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(image.metadata->title, QStringLiteral("T"));
    QCOMPARE(image.metadata->artist, QStringLiteral("Me"));
    QCOMPARE(image.metadata->latitude, 12.5);
}

void TestFakeImage::refusals_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("tiled");
    QTest::newRow("not an object") << QByteArray("[1, 2]") << true;
    QTest::newRow("no size") << QByteArray(R"({"depth": 8})") << true;
    // The size is valid here, so the plain BcImage target is what read() has to refuse.
    QTest::newRow("plain images are not painted") << QByteArray(R"({"width": 5, "height": 5})") << false;
}

void TestFakeImage::refusals()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, tiled);
    QScopedPointer<BcImage> image(tiled ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
    QBuffer buffer;
    buffer.setData(json);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterFake reader(image.data());
    QVERIFY(!reader.read(&buffer, BcProgressSPtr()));
}

TURNSCOPE_TEST(TestFakeImage);
#include "tst_fakeimage.moc"
