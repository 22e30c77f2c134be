/*
 * Tests the TIFF reader and writer on strips and tiles, at 1, 2 and 4 bytes a channel, with
 * several compressions, pyramids and metadata. Images are painted with a known pattern, written,
 * read back whole or tile by tile on demand, and compared as floats or bytes. Other inputs come
 * from libtiff, tiffcp and ImageMagick, from corpus files, or from own files with patched tags and
 * overwritten data. Further tests call the LZW decoder, the band tracker and the choice between
 * classic TIFF and BigTIFF directly.
 */
#include "cancelprogress.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwritertiff.h"
#include "image/bcparallelpieces.h"
#include "image/bctiledimage.h"
#include "othertools.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <tiffio.h>

namespace {

// The periods 97 and 89 divide neither the tile size 512 nor a strip of 16 rows, so a piece put in
// the wrong place gives other values: a shift of 512 columns changes x % 97 by 27 or wraps it.
// Without opaque, alpha runs from 0.5 to 0.9 in steps of 0.1.
void paint(BcImage &image, bool opaque)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelF(x, y, float(x % 97) / 97.0f, float(y % 89) / 89.0f, 0.25f,
                            opaque ? 1.0f : 0.5f + float(x % 5) / 10.0f);
}

// Largest difference of any channel, as a float, between two images of equal size.
float maxDifference(BcImage &a, BcImage &b)
{
    // Reads both images through pixelF, so a plain image can be compared with a tiled one. The
    // loops follow the size of a alone; callers check or know that b is as large. A result of 0
    // means that no channel differs.
    float worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const BcRgbaF p = a.pixelF(x, y);
            const BcRgbaF q = b.pixelF(x, y);
            worst = std::max({worst, qAbs(p.r - q.r), qAbs(p.g - q.g), qAbs(p.b - q.b), qAbs(p.a - q.a)});
        }
    return worst;
}

// A TIFF written straight through libtiff with the given sample layout.
QByteArray rawTiff(const QString &path, int samples, int bits, int photometric, int planar)
{
    // The picture is 16 x 8 pixels and a strip has 8 rows, so interleaved samples make one strip
    // and separate planes make one strip each. Tests that patch strip entry 0 rely on this.
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    // Samples beyond the three colours have to be declared. They are marked as unassociated alpha,
    // meaning that the colours are not multiplied by it.
    if (samples > 3 && photometric == PHOTOMETRIC_RGB) {
        std::vector<quint16> extra(size_t(samples - 3), EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, samples - 3, extra.data());
    }
    // Four interleaved 8-bit samples make rows of 16 * 8 / 8 * 4 = 64 bytes. With separate planes
    // a row holds one sample per pixel, here 16 bytes, and the loop below writes all rows once for
    // each plane.
    const int rowBytes = 16 * bits / 8 * (planar == PLANARCONFIG_CONTIG ? samples : 1);
    std::vector<uchar> row(size_t(rowBytes), 0);
    for (int s = 0; s < (planar == PLANARCONFIG_CONTIG ? 1 : samples); ++s)
        for (int y = 0; y < 8; ++y) {
            // Every byte of a row is the same, so byte order does not matter for 16-bit samples.
            // The largest value with three planes is 40 + 60 + 70 = 170.
            for (int i = 0; i < rowBytes; ++i)
                row[size_t(i)] = uchar(40 + s * 30 + y * 10);
            TIFFWriteScanline(tif, row.data(), quint32(y), quint16(s));
        }
    // Closing writes the directory, so the file can be read back only after this.
    TIFFClose(tif);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Where entry `index` of a SHORT or LONG tag of the first directory of a classic
// little-endian TIFF is kept (in the entry or wherever its values are), and its size in
// bytes; -1 when there is no such entry.
qint64 tagEntryAt(const QByteArray &bytes, quint16 tag, int index, int *size)
{
    // The shifts build the numbers from single bytes, independent of the byte order and alignment
    // rules of the machine running the test.
    auto u16 = [&](qint64 at) { return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8); };
    auto u32 = [&](qint64 at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // Turns away big-endian files, which start with MM, and BigTIFF, whose version number is 43
    // instead of 42. Offsets after this are followed as they stand, so the bytes must be a
    // complete file.
    if (!bytes.startsWith("II*"))
        return -1;
    // The header keeps the offset of the first directory at byte 4. A directory is a 2-byte entry
    // count followed by entries of 12 bytes: tag, type, number of values, and the values or their
    // offset.
    const qint64 ifd = u32(4);
    for (int i = 0; i < u16(ifd); ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        if (u16(entry) != tag)
            continue;
        *size = u16(entry + 2) == 3 ? 2 : 4;
        const quint32 count = u32(entry + 4);
        if (quint32(index) >= count)
            return -1;
        // Values that fit into 4 bytes are kept in the entry itself. One LONG is found at entry +
        // 8, whereas three LONGs take 12 bytes, so entry + 8 holds their offset and index 1 is 4
        // bytes further on.
        return (count * *size <= 4 ? entry + 8 : qint64(u32(entry + 8))) + qint64(index) * *size;
    }
    return -1;
}

// Sets entry `index` of a LONG or LONG8-free tag of the first directory of a classic
// little-endian TIFF, wherever the values are kept.
bool patchTag(QByteArray &bytes, quint16 tag, int index, quint32 value)
{
    int size = 0;
    const qint64 at = tagEntryAt(bytes, tag, index, &size);
    if (at < 0)
        return false;
    // Writes the low byte first and only as many bytes as the stored type has. A SHORT takes the
    // low 16 bits of the value, so values meant for it must stay below 65536. The file keeps its
    // length.
    for (int b = 0; b < size; ++b)
        bytes[at + b] = char((value >> (8 * b)) & 0xff);
    return true;
}

// Entry `index` of a SHORT or LONG tag of the first directory, or -1.
qint64 tagValue(const QByteArray &bytes, quint16 tag, int index)
{
    int size = 0;
    const qint64 at = tagEntryAt(bytes, tag, index, &size);
    if (at < 0)
        return -1;
    quint32 value = 0;
    // Goes from the highest byte down, the reverse of patchTag. The result is 64 bits wide so that
    // the largest LONG cannot be mistaken for the -1 of a missing entry.
    for (int b = size - 1; b >= 0; --b)
        value = (value << 8) | uchar(bytes[at + b]);
    return value;
}

// Runs the global pool with that many threads for one scope.
class PoolThreads
{
public:
    // The old limit is stored before the new one is set. The pool belongs to the whole process, so
    // two of these objects must be nested or used one after the other.
    explicit PoolThreads(int count)
        : m_saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(count);
    }
    // A destructor restores the limit even when a failing QVERIFY returns from the middle of the
    // scope.
    ~PoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(m_saved); }

private:
    int m_saved;
};

// Every byte of the pixels of two plain images of equal size and depth.
bool sameBytes(BcImage &a, BcImage &b)
{
    // Checked first, because the length compared below is taken from a and has to hold for b as
    // well.
    if (a.size() != b.size() || a.depth() != b.depth())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.scanLine(y), b.scanLine(y), size_t(a.width()) * a.bytesPerPixel()) != 0)
            return false;
    return true;
}

} // namespace

class TestTiff : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each of its data rows, so stored settings do
    // not reach the next one.
    void cleanup() { QSettings().clear(); }
    void roundTripMatrix_data();
    void roundTripMatrix();
    void alphaIsAssociated();
    void tiledImageWithPyramid();
    void lazyTiles();
    void smallTilesFeedThePyramid();
    void layouts_data();
    void layouts();
    void metadataTags();
    void otherToolsFiles_data();
    void otherToolsFiles();
    void cancelAndNonTiff();
    void corpusDoesNotCrash();
    void damagedPyramidEndsWithAnError();
    void oneThreadOrMany_data();
    void oneThreadOrMany();
    void lazySmallTiles_data();
    void lazySmallTiles();
    void piecesOutsideTheFile_data();
    void piecesOutsideTheFile();
    void tilesFarLargerThanTheImage_data();
    void tilesFarLargerThanTheImage();
    void rgbaPathCutShort();
    void garbageInAPieceFailsTheRead_data();
    void garbageInAPieceFailsTheRead();
    void lzwCodes();
    void bandsInOrder();
    void cropOption();
    void positionOptions();
    void bigTiffSwitch();
};

void TestTiff::roundTripMatrix_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("compression");
    QTest::addColumn<bool>("tiles");
    // Two layouts, three depths and four compressions make 24 rows.
    for (bool tiles : {false, true})
        for (int depth : {1, 2, 4})
            for (const char *c : {"none", "lzw", "deflate", "packbits"})
                QTest::addRow("%s, %d-byte channels, %s", tiles ? "tiles" : "strips", depth, c)
                    << depth << QString::fromLatin1(c) << tiles;
}

void TestTiff::roundTripMatrix()
{
    QFETCH(int, depth);
    QFETCH(QString, compression);
    QFETCH(bool, tiles);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matrix.tif"));
    // 600 columns need two tiles of 512, the second one only partly filled. The strip image has
    // 530 rows.
    QSharedPointer<BcImage> image(tiles ? new BcTiledImage(600, 300, depth, BcRgbaF(0, 0, 0, 0))
                                        : new BcImage(300, 530, depth, BcRgbaF(0, 0, 0, 0)));
    // Opaque pixels are not changed by multiplying the colours with alpha, which is why a
    // difference of exactly 0 can be asked for below, at 8 and 16 bits too.
    paint(*image, true);
    // The pyramid has to exist before the save for its levels to go into the file, where the lazy
    // load further down looks for them.
    if (tiles)
        QVERIFY(image->buildPyramid(BcProgressSPtr()));
    image->options.insert("compress", compression);
    QVERIFY(image->save(path, BcProgressSPtr()));
    BcImage back;
    QVERIFY(back.load(path, BcProgressSPtr()));
    QCOMPARE(back.depth(), depth);
    QCOMPARE(back.size(), image->size());
    QCOMPARE(maxDifference(*image, back), 0.0f);
    if (tiles) {
        // The reduced levels come back as the file's own pyramid, tile by tile on demand.
        BcTiledImage lazy;
        // The option must be set before load. The float comparison then touches every pixel and so
        // fetches every tile of the full level, while levelImage does the same for the first
        // reduced one.
        lazy.options.insert("lazyload", true);
        QVERIFY(lazy.load(path, BcProgressSPtr()));
        QVERIFY(lazy.isPyramidReady());
        auto *source = static_cast<BcTiledImage *>(image.data());
        QCOMPARE(lazy.levelImage(1), source->levelImage(1));
        QCOMPARE(maxDifference(*image, lazy), 0.0f);
    }
    // An independent check that runs only where tiffinfo is installed; -D makes it decode the
    // picture data as well as print the tags.
    if (!OtherTools::find(QStringLiteral("tiffinfo")).isEmpty()) {
        QByteArray info;
        QVERIFY(OtherTools::run(OtherTools::find(QStringLiteral("tiffinfo")), {QStringLiteral("-D"), path}, &info));
        QVERIFY2(!info.contains("Error"), info.constData());
    }
}

void TestTiff::alphaIsAssociated()
{
    // Alpha between 0.5 and 0.9 makes the stored colours smaller than the painted ones, so
    // dividing them again loses some precision. 0.001 allows for that at 16 bits.
    BcImage image(40, 20, 2, BcRgbaF(0, 0, 0, 0));
    paint(image, false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    BcImageReaderWriterTiff writer(&image);
    QVERIFY(writer.write(&buffer, BcProgressSPtr()));
    BcImage back;
    QVERIFY(back.loadFromData(bytes, BcProgressSPtr()));
    QVERIFY(maxDifference(image, back) < 0.001f);

    // At alpha 0.5 over black, 0.8, 0.4 and 0.2 become 0.4, 0.2 and 0.1, which are 102, 51 and 25
    // or 0x66, 0x33 and 0x19. Without an alpha channel in the file the pixel reads back as opaque.
    BcImage flat(40, 20, 1, BcRgbaF(0.8f, 0.4f, 0.2f, 0.5f));
    flat.options.insert("noalpha", true);
    QByteArray rgb;
    QBuffer sink(&rgb);
    sink.open(QIODevice::ReadWrite);
    BcImageReaderWriterTiff noAlpha(&flat);
    QVERIFY(noAlpha.write(&sink, BcProgressSPtr()));
    BcImage over;
    QVERIFY(over.loadFromData(rgb, BcProgressSPtr()));
    // Composited over black and opaque.
    QCOMPARE(over.pixelArgb(3, 3), 0xff663319u);
}

void TestTiff::tiledImageWithPyramid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiled.tif"));
    // 1100 x 700 takes 3 x 2 tiles, with cut tiles at the right and bottom edges.
    BcTiledImageSPtr image(new BcTiledImage(1100, 700, 1, BcRgbaF(0, 0, 0, 1)));
    paint(*image, true);
    QVERIFY(image->buildPyramid(BcProgressSPtr()));
    QVERIFY(image->save(path, BcProgressSPtr()));
    BcImage back;
    // The reader is used directly instead of through load, because the questions about tiles and
    // levels below are put to the reader object.
    BcImageReaderWriterTiff reader(&back);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(reader.read(&file, BcProgressSPtr()));
    QVERIFY(reader.isTiledFile());
    // The full image counts as a level on both sides, so the file must hold as many directories
    // with picture levels as the image has levels.
    QCOMPARE(reader.levelSizes().size(), image->levelCount());
    QVERIFY(reader.hasFilePyramid());
    QCOMPARE(maxDifference(*image, back), 0.0f);
    if (!OtherTools::find(QStringLiteral("tiffinfo")).isEmpty()) {
        QByteArray info;
        QVERIFY(OtherTools::run(OtherTools::find(QStringLiteral("tiffinfo")), {path}, &info));
        QVERIFY(info.contains("reduced-resolution"));
    }
}

void TestTiff::lazyTiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lazy.tif"));
    {
        // The inner scope releases the image before the file is loaded, so the pixels compared
        // later can only come from the file.
        BcTiledImageSPtr image(new BcTiledImage(1100, 700, 2, BcRgbaF(0, 0, 0, 1)));
        paint(*image, true);
        QVERIFY(image->buildPyramid(BcProgressSPtr()));
        QVERIFY(image->save(path, BcProgressSPtr()));
    }
    BcTiledImage reference;
    QVERIFY(reference.load(path, BcProgressSPtr()));
    BcTiledImage lazy;
    lazy.options.insert("lazyload", true);
    QVERIFY(lazy.load(path, BcProgressSPtr()));
    // After a lazy load the image keeps a tile source to fetch from. The file therefore has to
    // stay in place until the comparisons below are done.
    QVERIFY(lazy.tileSource());
    QVERIFY(lazy.tileSource()->isLazy());
    QVERIFY(lazy.isPyramidReady());
    // Every pixel is read here, so each tile of the full level is fetched once it is needed and
    // compared with the eagerly loaded copy.
    QCOMPARE(maxDifference(reference, lazy), 0.0f);
    QCOMPARE(lazy.levelImage(1), reference.levelImage(1));
    QVERIFY(!lazy.preview().isNull());
}

void TestTiff::smallTilesFeedThePyramid()
{
    const QString tiffcp = OtherTools::find(QStringLiteral("tiffcp"));
    if (tiffcp.isEmpty())
        QSKIP("tiffcp is not installed");
    QTemporaryDir dir;
    const QString strips = dir.filePath(QStringLiteral("s.tif"));
    const QString tiles = dir.filePath(QStringLiteral("t.tif"));
    // In 16 x 16 tiles this picture is 44 x 38 = 1672 pieces, and a full tile of the image is put
    // together from 32 x 32 of them.
    BcImage image(700, 600, 1, BcRgbaF(0, 0, 0, 1));
    paint(image, true);
    image.options.insert("noalpha", true);
    QVERIFY(image.save(strips, BcProgressSPtr()));
    QVERIFY(OtherTools::run(tiffcp, {QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("16"), QStringLiteral("-l"),
                         QStringLiteral("16"), strips, tiles}));
    BcTiledImage tiled;
    QVERIFY(tiled.load(tiles, BcProgressSPtr()));
    // The pyramid must be complete when load returns, although a tile of the image becomes
    // complete only after many small file tiles.
    QVERIFY(tiled.isPyramidReady());
    QCOMPARE(maxDifference(image, tiled), 0.0f);
}

void TestTiff::layouts_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("photometric");
    QTest::addColumn<int>("planar");
    // readable is the expected result of the read. fallback tells whether libtiff's RGBA
    // conversion has to do it instead of the reader's own code; it is not looked at for a refused
    // file.
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("16-bit grey goes through the RGBA path") << 1 << 16 << int(PHOTOMETRIC_MINISBLACK)
                                                            << int(PLANARCONFIG_CONTIG) << true << true;
    QTest::newRow("planar RGB goes through the RGBA path") << 3 << 8 << int(PHOTOMETRIC_RGB)
                                                           << int(PLANARCONFIG_SEPARATE) << true << true;
    QTest::newRow("RGB with 5 samples is refused") << 5 << 8 << int(PHOTOMETRIC_RGB) << int(PLANARCONFIG_CONTIG)
                                                   << false << false;
    QTest::newRow("unassociated alpha stays as stored") << 4 << 8 << int(PHOTOMETRIC_RGB)
                                                        << int(PLANARCONFIG_CONTIG) << true << false;
}

void TestTiff::layouts()
{
    QFETCH(int, samples);
    QFETCH(int, bits);
    QFETCH(int, photometric);
    QFETCH(int, planar);
    QFETCH(bool, readable);
    QFETCH(bool, fallback);
    QTemporaryDir dir;
    const QByteArray bytes = rawTiff(dir.filePath(QStringLiteral("x.tif")), samples, bits, photometric, planar);
    BcImage image;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterTiff reader(&image);
    QCOMPARE(reader.read(&buffer, BcProgressSPtr()), readable);
    if (!readable)
        return;
    QCOMPARE(reader.usesRgbaFallback(), fallback);
    // Also true for the 16-bit grey file, since libtiff's RGBA conversion delivers 8 bits a
    // channel.
    QCOMPARE(image.depth(), 1);
    // Row 1 of the interleaved file is filled with 40 + 10 = 50 = 0x32 in each byte. Getting 0x32
    // for colour and alpha alike shows that the colours were neither multiplied nor divided by
    // alpha.
    if (!fallback)
        QCOMPARE(image.pixelArgb(0, 1), 0x32323232u);
}

void TestTiff::metadataTags()
{
    BcImage image(20, 10, 1, BcRgbaF(1, 0, 0, 1));
    image.iccProfileData = QByteArray(500, 'c');
    const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
    image.setXmpData(xmp);
    // This constructor leaves the pixels of the QImage unset, so only the size of the preview can
    // be compared after reading.
    image.setPreview(QImage(16, 8, QImage::Format_ARGB32));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    BcImageReaderWriterTiff writer(&image);
    QVERIFY(writer.write(&buffer, BcProgressSPtr()));
    BcImageMeta meta;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    // The target is a BcImageMeta, not an image: canRead alone must deliver profile, XMP and
    // preview, without a call to read.
    BcImageReaderWriterTiff reader(&meta);
    QVERIFY(reader.canRead(&in));
    QCOMPARE(meta.loadState, 1);
    QCOMPARE(meta.iccProfileData, QByteArray(500, 'c'));
    QCOMPARE(meta.metadata->xmpData, xmp);
    QCOMPARE(meta.preview().size(), QSize(16, 8));
}

void TestTiff::otherToolsFiles_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    // The largest channel difference allowed, as a fraction of full scale. It is 0 where the tool
    // only repacks the samples without loss.
    QTest::addColumn<float>("tolerance");
    QTest::newRow("tiffcp tiled with LZW and predictor")
        << QStringLiteral("tiffcp") << QStringList{QStringLiteral("-t"), QStringLiteral("-c"), QStringLiteral("lzw:2")}
        << 0.0f;
    QTest::newRow("tiffcp strips with deflate") << QStringLiteral("tiffcp")
                                                << QStringList{QStringLiteral("-s"), QStringLiteral("-c"), QStringLiteral("zip")}
                                                << 0.0f;
    // JPEG is lossy and the painted pattern has hard jumps where it starts over, hence the wide
    // tolerance.
    QTest::newRow("tiffcp JPEG compressed strips") << QStringLiteral("tiffcp")
                                                   << QStringList{QStringLiteral("-r"), QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("jpeg:r:95")}
                                                   << 0.2f;
    QTest::newRow("tiffcp BigTIFF with LZW strips")
        << QStringLiteral("tiffcp") << QStringList{QStringLiteral("-8"), QStringLiteral("-c"), QStringLiteral("lzw")}
        << 0.0f;
    // More rows than the 150 of the picture, so that everything lands in a single strip.
    QTest::newRow("tiffcp single uncompressed strip")
        << QStringLiteral("tiffcp") << QStringList{QStringLiteral("-r"), QStringLiteral("100000")} << 0.0f;
    // -B writes big-endian, and 150 rows in strips of 16 leave a short last strip of 6.
    QTest::newRow("tiffcp big-endian PackBits strips of 16 rows")
        << QStringLiteral("tiffcp")
        << QStringList{QStringLiteral("-B"), QStringLiteral("-r"), QStringLiteral("16"), QStringLiteral("-c"),
                       QStringLiteral("packbits")}
        << 0.0f;
    // One step of an 8-bit channel is 1 / 255 = 0.0039, so the values may be off by no more than
    // that.
    QTest::newRow("ImageMagick 16-bit RGB") << QStringLiteral("convert")
                                            << QStringList{QStringLiteral("-depth"), QStringLiteral("16")} << 0.004f;
}

void TestTiff::otherToolsFiles()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(float, tolerance);
    // The name convert only marks the ImageMagick rows; which program is run for them is decided
    // by OtherTools::imageMagick.
    const QString exe = program == QLatin1String("convert") ? OtherTools::imageMagick() : OtherTools::find(program);
    if (exe.isEmpty())
        QSKIP("the other tool is not installed");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.tif"));
    const QString made = dir.filePath(QStringLiteral("made.tif"));
    BcImage image(200, 150, 1, BcRgbaF(0, 0, 0, 0));
    paint(image, true);
    image.options.insert("noalpha", true);
    QVERIFY(image.save(source, BcProgressSPtr()));
    QByteArray output;
    // Options first, then input and output, is an order that both tiffcp and ImageMagick accept.
    // What the tool printed becomes the failure message.
    QVERIFY2(OtherTools::run(exe, args + QStringList{source, made}, &output), output.constData());
    BcImage back;
    QVERIFY(back.load(made, BcProgressSPtr()));
    QCOMPARE(back.size(), image.size());
    QVERIFY(maxDifference(image, back) <= tolerance);
}

void TestTiff::cancelAndNonTiff()
{
    BcImage image(64, 2000, 1, BcRgbaF(0.5f, 0.5f, 0.5f, 1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.tif"));
    // Nothing exists at the path yet, so a cancelled save must leave nothing there. The complete
    // save that follows supplies the file for the cancelled load and for the parallel case below.
    QVERIFY(!image.save(path, BcProgressSPtr(new CancelAt(100))));
    QVERIFY(!QFile::exists(path));
    QVERIFY(image.save(path, BcProgressSPtr()));
    BcImage back;
    QVERIFY(!back.load(path, BcProgressSPtr(new CancelAt(100))));

    // Deflate tiles are written in parallel: a cancel after a few of them still fails
    // the write and keeps the file that was there.
    BcTiledImage tiled(2600, 1600, 1, BcRgbaF(0.25f, 0.5f, 0.75f, 1));
    // 2600 x 1600 is 6 x 4 = 24 tiles, so most of them are still to be written when the cancel
    // comes.
    tiled.options.insert("compress", QByteArray("deflate"));
    QVERIFY(!tiled.save(path, BcProgressSPtr(new CancelAt(5))));
    BcImage kept;
    QVERIFY(kept.load(path, BcProgressSPtr()));
    // 64 x 2000 is the size of the earlier image. Finding it shows that the cancelled save did not
    // replace the file.
    QCOMPARE(kept.size(), image.size());

    BcImage other;
    QBuffer buffer;
    buffer.setData("II*\0 this is not really a TIFF file at all");
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterTiff reader(&other);
    QVERIFY(!reader.canRead(&buffer));
}

void TestTiff::corpusDoesNotCrash()
{
    // The order matters: three strip files come first, the tiled pyramid is entry 3, and the
    // corpus files follow from entry 4. The lazy part below picks seeds by these positions.
    QList<QByteArray> seeds;
    for (const char *c : {"none", "lzw", "packbits"}) {
        BcImage image(70, 40, 2, BcRgbaF(0.1f, 0.2f, 0.3f, 0.9f));
        image.options.insert("compress", QByteArray(c));
        image.iccProfileData = QByteArray(50, 'i');
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        BcImageReaderWriterTiff(&image).write(&buffer, BcProgressSPtr());
        seeds.append(bytes);
    }
    {
        // Tiles with a reduced level, compressed so that the seed stays small.
        BcTiledImageSPtr tiled(new BcTiledImage(600, 40, 1, BcRgbaF(0.4f, 0.2f, 0.1f, 1)));
        tiled->buildPyramid(BcProgressSPtr());
        tiled->options.insert("compress", QByteArray("deflate"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        BcImageReaderWriterTiff(tiled.data()).write(&buffer, BcProgressSPtr());
        seeds.append(bytes);
    }
    // The fixtures (files of other writers: predictors, big-endian, small tiles) are
    // seeds as well.
    TestSupport::appendCorpusFiles(seeds, QStringLiteral("corpus/tiff"));
    // The unchanged seeds are tried too, followed by the mutations of each one. The fixed random
    // seed makes every run use the same bytes.
    QList<QByteArray> inputs = seeds;
    QRandomGenerator rng(5);
    for (const QByteArray &seed : seeds)
        TestSupport::appendMutations(inputs, seed, 97, 100, 3, rng);
    for (const QByteArray &input : inputs) {
        BcImage image;
        image.loadFromData(input, BcProgressSPtr());
    }
    // Damaged tiled pyramids read lazily: every tile of every level fetched on demand.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.tif"));
    // The tiled seed with its reduced level; a seed added before it would need a new index here
    // and in mid(4) below.
    const QByteArray &pyramid = seeds.at(3);
    QList<QByteArray> damaged;
    for (int i = 0; i < 40; ++i) {
        QByteArray b = pyramid;
        // Every fourth copy is cut, 10 of the 40, at a random length that can be 0; the other 30
        // get random bit flips instead. Cut files test missing data, flipped ones wrong tags and
        // wrong codes.
        if (i % 4 == 3) {
            b.truncate(int(rng.bounded(quint32(b.size()))));
        } else {
            TestSupport::flipRandomBits(b, 3, rng);
        }
        damaged.append(b);
    }
    // The corpus files too, among them damaged pyramids whose read once never ended.
    damaged += seeds.mid(4);
    // The file is rewritten for each input, and the lazy image goes out of scope at the end of
    // each round, before the next one overwrites the path.
    for (const QByteArray &b : std::as_const(damaged)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(b);
        file.close();
        BcTiledImage lazy;
        lazy.options.insert("lazyload", true);
        // A failed load is fine. When it succeeds, damage may still turn up while levels are
        // fetched, and that has to end without a crash or an endless wait.
        if (lazy.load(path, BcProgressSPtr()))
            for (int level = 0; level < lazy.levelCount(); ++level)
                lazy.levelImage(level);
    }
}

// A tiled image whose read stops after its pyramid was begun (the strip is cut short)
// ends with an error: the pyramid's workers end with the read, not with a tile that
// never comes.
void TestTiff::damagedPyramidEndsWithAnError()
{
    // Both ways of loading have to report the failure, since the setting changes how the tiles and
    // levels are fetched.
    for (const bool lazy : {false, true}) {
        BcTiledImage image;
        image.options.insert("lazyload", lazy);
        QVERIFY(!image.load(QStringLiteral(TURNSCOPE_TEST_DATA "/corpus/tiff/strip-cut-short-pyramid.tif"), BcProgressSPtr()));
    }
}

void TestTiff::oneThreadOrMany_data()
{
    QTest::addColumn<int>("depth");
    // The arguments for tiffcp, which cuts the same 600 x 1100 picture in different ways. The
    // tests thus cover pieces much smaller than a tile row of 512 as well as larger ones.
    QTest::addColumn<QStringList>("tiffcp");
    QTest::addRow("16-bit LZW strips of 16 rows with predictor")
        << 2 << QStringList{QStringLiteral("-r"), QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("lzw:2")};
    QTest::addRow("16-bit LZW strips with predictor, big-endian")
        << 2 << QStringList{QStringLiteral("-B"), QStringLiteral("-r"), QStringLiteral("16"), QStringLiteral("-c"),
                            QStringLiteral("lzw:2")};
    QTest::addRow("float strips, big-endian") << 4 << QStringList{QStringLiteral("-B"), QStringLiteral("-r"),
                                                                  QStringLiteral("100")};
    QTest::addRow("8-bit Deflate strips, big-endian")
        << 1 << QStringList{QStringLiteral("-B"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-c"),
                            QStringLiteral("zip")};
    // Makes 5 x 18 = 90 file tiles, the last column and row of which reach past the picture.
    QTest::addRow("float tiles of 128 x 64 with Deflate")
        << 4 << QStringList{QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("128"), QStringLiteral("-l"),
                            QStringLiteral("64"), QStringLiteral("-c"), QStringLiteral("zip")};
    // 5000 rows exceed the 1100 of the picture, so the whole of it is one strip.
    QTest::addRow("one uncompressed strip cut into bands") << 2 << QStringList{QStringLiteral("-r"), QStringLiteral("5000")};
}

void TestTiff::oneThreadOrMany()
{
    QFETCH(int, depth);
    QFETCH(QStringList, tiffcp);
    const QString exe = OtherTools::find(QStringLiteral("tiffcp"));
    if (exe.isEmpty())
        QSKIP("tiffcp is not installed");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.tif"));
    const QString path = dir.filePath(QStringLiteral("made.tif"));
    BcImage image(600, 1100, depth, BcRgbaF(0, 0, 0, 0));
    paint(image, false);
    QVERIFY(image.save(source, BcProgressSPtr()));
    QVERIFY(OtherTools::run(exe, tiffcp + QStringList{source, path}));
    BcImage single;
    {
        // Holds only for this block. With a single worker the pieces cannot overtake each other,
        // which makes this result the one to compare with.
        PoolThreads threads(1);
        QVERIFY(single.load(path, BcProgressSPtr()));
    }
    BcImage many;
    {
        PoolThreads threads(8);
        QVERIFY(many.load(path, BcProgressSPtr()));
    }
    // Must match to the last byte: the number of threads may change the order in which pieces
    // finish but not a single sample.
    QVERIFY(sameBytes(single, many));
    // Half-transparent pixels lose a little to premultiplied storage at 8 and 16 bits.
    QVERIFY(maxDifference(image, many) < (depth == 4 ? 1e-6f : depth == 2 ? 0.001f : 0.01f));
    // Loaded with the pool's usual limit. The target is now made of tiles, so rows have to be
    // spread over them and the pyramid finished before load returns.
    BcTiledImage tiled;
    QVERIFY(tiled.load(path, BcProgressSPtr()));
    QVERIFY(tiled.isPyramidReady());
    QCOMPARE(maxDifference(many, tiled), 0.0f);
}

void TestTiff::lazySmallTiles_data()
{
    QTest::addColumn<bool>("filePyramid");
    QTest::newRow("levels from the file") << true;
    QTest::newRow("one directory: levels built from the tiles") << false;
}

void TestTiff::lazySmallTiles()
{
    QFETCH(bool, filePyramid);
    const QString exe = OtherTools::find(QStringLiteral("tiffcp"));
    if (exe.isEmpty())
        QSKIP("tiffcp is not installed");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("pyramid.tif"));
    const QString path = dir.filePath(QStringLiteral("small.tif"));
    {
        BcTiledImageSPtr image(new BcTiledImage(1000, 700, 1, BcRgbaF(0, 0, 0, 1)));
        paint(*image, true);
        // Without this call the source gets one directory and no reduced levels, and the lazy
        // image has to make them itself.
        if (filePyramid)
            QVERIFY(image->buildPyramid(BcProgressSPtr()));
        QVERIFY(image->save(source, BcProgressSPtr()));
    }
    // Every directory retiled to 256 x 128: one tile of the image takes 2 x 4 file tiles.
    QVERIFY(OtherTools::run(exe, {QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("256"),
                                  QStringLiteral("-l"), QStringLiteral("128"), QStringLiteral("-c"),
                                  QStringLiteral("lzw"), source, path}));
    // Loaded in full from the file before retiling, so it does not depend on the small tiles under
    // test. LZW is lossless, so the two must agree exactly.
    BcTiledImage reference;
    QVERIFY(reference.load(source, BcProgressSPtr()));
    BcTiledImage lazy;
    lazy.options.insert("lazyload", true);
    QVERIFY(lazy.load(path, BcProgressSPtr()));
    QVERIFY(lazy.tileSource() && lazy.tileSource()->isLazy());
    // The tile source of a lazily loaded TIFF is the reader itself, which makes the cast valid.
    // This confirms that the data row exercises the intended path.
    QCOMPARE(static_cast<BcImageReaderWriterTiff *>(lazy.tileSource().data())->hasFilePyramid(), filePyramid);
    QVERIFY(lazy.isPyramidReady());
    QCOMPARE(maxDifference(reference, lazy), 0.0f);
    // Without levels in the file, the image's own pyramid is made from the file's tiles,
    // not from the placeholder preview shown while loading.
    QCOMPARE(lazy.levelImage(1), reference.levelImage(1));
    // The last column of the level (999 mod 512 = 487) is repeated to the tile's edge.
    BcImageTile *edge = lazy.tileAt(512, 0);
    // The tile is acquired before its data is touched and released after the comparison. It starts
    // at column 512, so its column 487 is the last of the picture and column 511 the last of the
    // tile.
    lazy.acquireTile(edge, true, false);
    const int bpp = lazy.bytesPerPixel();
    QCOMPARE(std::memcmp(edge->data() + 487 * bpp, edge->data() + 511 * bpp, size_t(bpp)), 0);
    BcTiledImage::releaseTile(edge);
}

void TestTiff::piecesOutsideTheFile_data()
{
    QTest::addColumn<QString>("compression");
    QTest::addColumn<int>("tag");
    QTest::addColumn<quint32>("value");
    // 279 is the tag for the byte counts of the strips and 273 the one for their offsets.
    // 0x7fffff00 lies far behind the end of these files and still fits a signed 32-bit number.
    QTest::newRow("an LZW strip longer than the file") << QStringLiteral("lzw") << 279 << 0x7fffff00u;
    QTest::newRow("an uncompressed strip starting past the end") << QStringLiteral("none") << 273 << 0x7fffff00u;
    QTest::newRow("an uncompressed strip cut short") << QStringLiteral("none") << 279 << 10u;
}

void TestTiff::piecesOutsideTheFile()
{
    QFETCH(QString, compression);
    QFETCH(int, tag);
    QFETCH(quint32, value);
    BcImage image(300, 1030, 1, BcRgbaF(0.5f, 0.5f, 0.5f, 1));
    image.options.insert("compress", compression);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(BcImageReaderWriterTiff(&image).write(&buffer, BcProgressSPtr()));
    // Entry 1 is the second strip, so the first one is intact and the read fails midway. The call
    // also proves that there is more than one strip.
    QVERIFY(patchTag(bytes, quint16(tag), 1, value));
    BcImage back;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    BcImageReaderWriterTiff reader(&back);
    QVERIFY(!reader.read(&in, BcProgressSPtr()));
    QVERIFY(!reader.errorString().isEmpty());
}

void TestTiff::tilesFarLargerThanTheImage_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("readable");
    // Tag 0 means that nothing is patched. This row keeps the limit from being drawn so tight that
    // ordinary files with 512 x 512 tiles are refused.
    QTest::newRow("one 512 x 512 tile around a small image still reads") << 0 << 0u << true;
    QTest::newRow("tiles of 4096 rows around an image of 24") << int(TIFFTAG_TILELENGTH) << 4096u << false;
    // 65280 is 0xff00, a multiple of 16 as TIFF asks of tile sizes, and small enough for a SHORT.
    // A tile would hold 65280 x 512, over 33 million pixels, for a picture of 960.
    QTest::newRow("a tile 65280 pixels wide around an image of 40") << int(TIFFTAG_TILEWIDTH) << 65280u << false;
}

void TestTiff::tilesFarLargerThanTheImage()
{
    // A tile is decoded whole: a small file could otherwise ask for gigabytes of pixels.
    QFETCH(int, tag);
    QFETCH(quint32, value);
    QFETCH(bool, readable);
    BcTiledImage image(40, 24, 1, BcRgbaF(0.2f, 0.4f, 0.6f, 1));
    image.options.insert("compress", QByteArray("deflate"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(BcImageReaderWriterTiff(&image).write(&buffer, BcProgressSPtr()));
    // Makes sure that the writer's tile size is the one the data rows assume before a tag is
    // changed.
    QCOMPARE(tagValue(bytes, TIFFTAG_TILEWIDTH, 0), 512);
    if (tag != 0)
        QVERIFY(patchTag(bytes, quint16(tag), 0, value));
    BcImage back;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    BcImageReaderWriterTiff reader(&back);
    QCOMPARE(reader.read(&in, BcProgressSPtr()), readable);
    if (readable) {
        QCOMPARE(QSize(back.width(), back.height()), QSize(40, 24));
    } else {
        QVERIFY2(reader.errorString().contains(QLatin1String("far larger than the image")),
                 qPrintable(reader.errorString()));
    }
}

void TestTiff::rgbaPathCutShort()
{
    // libtiff's RGBA reading of the layouts this reader leaves to it fails the same way.
    QTemporaryDir dir;
    QByteArray grey = rawTiff(dir.filePath(QStringLiteral("grey.tif")), 1, 16, PHOTOMETRIC_MINISBLACK,
                              PLANARCONFIG_CONTIG);
    // One 16-bit grey sample is a layout that goes through the RGBA path, and rawTiff puts it all
    // in one strip. Moving entry 0 of the strip offsets past the end leaves no data to read.
    QVERIFY(patchTag(grey, 273, 0, 0x7fffff00u));
    BcImage fallback;
    QBuffer greyIn;
    greyIn.setData(grey);
    greyIn.open(QIODevice::ReadOnly);
    BcImageReaderWriterTiff greyReader(&fallback);
    QVERIFY(!greyReader.read(&greyIn, BcProgressSPtr()));
}

void TestTiff::garbageInAPieceFailsTheRead_data()
{
    QTest::addColumn<bool>("tiled");
    QTest::addColumn<QString>("compression");
    QTest::newRow("LZW strips") << false << QStringLiteral("lzw");
    QTest::newRow("deflate strips") << false << QStringLiteral("deflate");
    QTest::newRow("LZW tiles") << true << QStringLiteral("lzw");
    QTest::newRow("deflate tiles") << true << QStringLiteral("deflate");
}

void TestTiff::garbageInAPieceFailsTheRead()
{
    // 200 garbage bytes in the middle of one piece: the decoder stops early, and what it
    // did not decode must not pass as black pixels.
    QFETCH(bool, tiled);
    QFETCH(QString, compression);
    QSharedPointer<BcImage> image(tiled ? new BcTiledImage(1100, 700, 1, BcRgbaF(0, 0, 0, 1))
                                        : new BcImage(1100, 700, 1, BcRgbaF(0, 0, 0, 1)));
    paint(*image, true);
    image->options.insert("compress", compression);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(BcImageReaderWriterTiff(image.data()).write(&buffer, BcProgressSPtr()));
    buffer.close();

    // Strips and tiles keep their offsets and byte counts under different tags; the rest of the
    // test treats both alike as pieces.
    const quint16 offsetsTag = tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS;
    const quint16 countsTag = tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS;
    const qint64 offset = tagValue(bytes, offsetsTag, 1);
    const qint64 length = tagValue(bytes, countsTag, 1);
    // A missing entry would give -1 and fail here. More than 400 bytes guarantee that the 200
    // bytes around the middle lie inside the piece, with at least 100 left intact on either side,
    // so no tag or neighbouring piece is hit.
    QVERIFY2(offset > 0 && length > 400, qPrintable(QString::number(length)));
    QRandomGenerator rng(53);
    // Covers 100 bytes before and 100 after the middle. The file keeps its length and its tags, so
    // only decoding can reveal the damage.
    for (qint64 i = offset + length / 2 - 100; i < offset + length / 2 + 100; ++i)
        bytes[i] = char(rng.bounded(256));

    BcImage back;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    BcImageReaderWriterTiff reader(&back);
    QVERIFY(!reader.read(&in, BcProgressSPtr()));
    // The text tells a decoding failure apart from a refusal for some other reason.
    QVERIFY(reader.errorString().contains(QLatin1String("damaged")));
}

void TestTiff::cropOption()
{
    // Only the tiles that were written make up the valid rectangle: (512, 512) to the
    // image's corner.
    BcTiledImage image(1100, 1300, 1, BcRgbaF(0, 0, 0, 0));
    for (int y = 512; y < 1300; ++y)
        for (int x = 512; x < 1100; ++x)
            image.setPixelF(x, y, float(x % 97) / 97.0f, float(y % 89) / 89.0f, 0.25f, 1.0f);
    // 1100 - 512 = 588 columns and 1300 - 512 = 788 rows.
    QCOMPARE(image.validRect(), QRect(512, 512, 588, 788));
    // crop limits the file to the valid rectangle, and saveasstrip asks for strips although the
    // image is tiled.
    image.options.insert("crop", true);
    image.options.insert("saveasstrip", true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crop.tif"));
    QVERIFY(image.save(path, BcProgressSPtr()));

    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    QVERIFY(tif);
    quint32 w = 0, h = 0, fullWidth = 0, fullHeight = 0;
    float xPosition = 0, yPosition = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // TIFFGetField returns 0 for a tag that is not in the file, so this also checks that the
    // position was written at all.
    QVERIFY(TIFFGetField(tif, TIFFTAG_XPOSITION, &xPosition));
    QVERIFY(TIFFGetField(tif, TIFFTAG_YPOSITION, &yPosition));
    QVERIFY(TIFFGetField(tif, TIFFTAG_PIXAR_IMAGEFULLWIDTH, &fullWidth));
    QVERIFY(TIFFGetField(tif, TIFFTAG_PIXAR_IMAGEFULLLENGTH, &fullHeight));
    TIFFClose(tif);
    QCOMPARE(QSize(int(w), int(h)), QSize(588, 788));
    // The position is stored in units of the resolution, not in pixels: 512 pixels at 150 per unit
    // are 3.4133. The small tolerance allows for rounding in the file.
    QVERIFY(qAbs(xPosition - 512 / 150.0f) < 1e-4f);
    QVERIFY(qAbs(yPosition - 512 / 150.0f) < 1e-4f);
    QCOMPARE(QSize(int(fullWidth), int(fullHeight)), QSize(1100, 1300));

    BcImage back;
    QVERIFY(back.load(path, BcProgressSPtr()));
    // Both top corners, a point in the last row and one inside. Each is looked up 512 pixels
    // further right and down in the uncropped image.
    for (const QPoint &p : {QPoint(0, 0), QPoint(587, 0), QPoint(100, 787), QPoint(300, 400)})
        QCOMPARE(back.pixelArgb(p.x(), p.y()), image.pixelArgb(512 + p.x(), 512 + p.y()));
}

void TestTiff::positionOptions()
{
    BcImage image(30, 20, 1, BcRgbaF(1, 1, 1, 1));
    // The caller can also state the place of a picture in a larger one. The picture itself is
    // written whole, and only the tags change.
    image.options.insert("crop_x", 100);
    image.options.insert("crop_y", 700);
    image.options.insert("fullwidth", 4000);
    image.options.insert("fullheight", 3000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placed.tif"));
    QVERIFY(image.save(path, BcProgressSPtr()));
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    QVERIFY(tif);
    float xPosition = 0, yPosition = 0;
    quint32 fullWidth = 0, fullHeight = 0;
    QVERIFY(TIFFGetField(tif, TIFFTAG_XPOSITION, &xPosition));
    QVERIFY(TIFFGetField(tif, TIFFTAG_YPOSITION, &yPosition));
    QVERIFY(TIFFGetField(tif, TIFFTAG_PIXAR_IMAGEFULLWIDTH, &fullWidth));
    QVERIFY(TIFFGetField(tif, TIFFTAG_PIXAR_IMAGEFULLLENGTH, &fullHeight));
    TIFFClose(tif);
    // 100 / 150 = 0.6667 and 700 / 150 = 4.6667, the same 150 pixels per unit as in the crop test.
    QVERIFY(qAbs(xPosition - 0.6667f) < 1e-4f);
    QVERIFY(qAbs(yPosition - 4.6667f) < 1e-4f);
    QCOMPARE(QSize(int(fullWidth), int(fullHeight)), QSize(4000, 3000));
}

void TestTiff::bigTiffSwitch()
{
    // 20000 x 20000 at 16 bits holds 3.2 GB of pixels; 16000 x 16000 at 8 bits 1 GB.
    QCOMPARE(QByteArray(BcImageReaderWriterTiff::writeMode(2, 20000, 20000)), QByteArray("w8"));
    QCOMPARE(QByteArray(BcImageReaderWriterTiff::writeMode(1, 16000, 16000)), QByteArray("w"));
    // The limit itself still fits a classic file.
    QCOMPARE(QByteArray(BcImageReaderWriterTiff::writeMode(1, 16384, 32256)), QByteArray("w"));
    // 16384 x 32256 pixels of 4 bytes are 2113929216 bytes, 32 MiB below 2 GiB. One more row adds
    // 65536 bytes and passes the limit.
    QCOMPARE(QByteArray(BcImageReaderWriterTiff::writeMode(1, 16384, 32257)), QByteArray("w8"));
}

namespace {

// Codes of the given widths, most significant bit first, as a TIFF LZW stream.
QByteArray lzwStream(const QList<QPair<int, int>> &codes)
{
    // New codes are shifted in from the right and whole bytes leave from the left. At most 7 bits
    // wait between codes, so 7 + 12 fit the 32-bit buffer, and bits already written just move out
    // at the top. Codes 256 and 65 at 9 bits start the stream with 0x80 and 0x10.
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (const auto &[code, width] : codes) {
        bits = (bits << width) | quint32(code);
        count += width;
        while (count >= 8) {
            out.append(char((bits >> (count - 8)) & 0xff));
            count -= 8;
        }
    }
    // The leftover bits go to the top of a last byte, filled up with zeros.
    if (count > 0)
        out.append(char((bits << (8 - count)) & 0xff));
    return out;
}

} // namespace

void TestTiff::lzwCodes()
{
    uchar out[8192];
    // A code just added, and a code one past the table (the string it makes itself).
    QByteArray abab = lzwStream({{256, 9}, {65, 9}, {66, 9}, {258, 9}, {257, 9}});
    // 256 clears the table and 257 ends the stream, so the first new entry is 258. It is made when
    // B follows A, stands for AB, and is used by the very next code.
    QCOMPARE(BcImageReaderWriterTiff::lzwDecode(reinterpret_cast<const uchar *>(abab.constData()), abab.size(), out,
                                                sizeof(out)),
             qint64(4));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 4), QByteArray("ABAB"));
    // Code 258 is used before it is in the table, so it stands for the previous string plus its
    // own first character, AA. After the first A only one byte of the 2 is left, so the decoder
    // must stop with 1.
    QByteArray aaa = lzwStream({{256, 9}, {65, 9}, {258, 9}, {257, 9}});
    QCOMPARE(BcImageReaderWriterTiff::lzwDecode(reinterpret_cast<const uchar *>(aaa.constData()), aaa.size(), out, 2),
             qint64(1)); // "AA" would pass the end
    // A stream that fills the table without a Clear: the table starts again and
    // decoding goes on with 9-bit codes.
    QList<QPair<int, int>> codes{{256, 9}, {65, 9}};
    // Mirrors the table of the decoder. The A after the Clear adds no entry, and each later code
    // adds one, starting at 258.
    int nextFree = 258;
    int width = 9;
    int as = 1;
    for (;;) {
        codes.append({65, width});
        ++as;
        ++nextFree;
        // TIFF widens its codes one entry early: 10 bits begin when 511 is the next free entry,
        // not 512. At 12 bits there is no wider code, so the loop ends with 4095 as the next free
        // entry.
        if (nextFree + 1 >= (1 << width)) {
            if (width == 12)
                break;
            ++width;
        }
    }
    // Written with 9 bits and no Clear before it, so it decodes as B only if the table and the
    // code width were both reset.
    codes.append({66, 9});
    codes.append({257, 9});
    const QByteArray full = lzwStream(codes);
    const qint64 n = BcImageReaderWriterTiff::lzwDecode(reinterpret_cast<const uchar *>(full.constData()), full.size(),
                                                        out, sizeof(out));
    // One byte for each A and one for the B. The loop adds 4095 - 258 = 3837 codes to the first A,
    // so 3839 bytes are expected, well within the 8192 of the buffer.
    QCOMPARE(n, qint64(as + 1));
    QCOMPARE(out[as - 1], uchar('A'));
    QCOMPARE(out[as], uchar('B'));
}

void TestTiff::bandsInOrder()
{
    // Strips of 16 rows finishing out of order: a band is complete only once every row
    // above its end is in, and then it is marked finished (state 5) for the pyramid.
    BcTiledImage image(600, 1100, 1, BcRgbaF(0, 0, 0, 1));
    BcImageReaderWriter readerWriter(&image);
    BcBandTracker bands(&readerWriter, image.height());
    // Looks at the first tile of the row of tiles that contains y, so 0, 512 and 1024 stand for
    // the three bands.
    auto bandDone = [&](int y) { return image.tileAt(0, y)->getState() == BcTileModified; };
    // Row ranges include both ends. The first band still lacks rows 0 to 15, and the second,
    // though complete in itself, has to wait for them.
    bands.rowsFinished(16, 511);
    bands.rowsFinished(512, 1023);
    QVERIFY(!bandDone(0));
    QVERIFY(!bandDone(512));
    // Closing the gap at the top finishes two bands with one call, while the third has received no
    // rows yet.
    bands.rowsFinished(0, 15);
    QVERIFY(bandDone(0));
    QVERIFY(bandDone(512));
    QVERIFY(!bandDone(1024));
    // The last band ends at the image's height and has only 76 rows, so it must count as complete
    // without the full 512.
    bands.rowsFinished(1024, 1099);
    QVERIFY(bandDone(1024));
}

TURNSCOPE_TEST(TestTiff);
#include "tst_tiff.moc"
