/*
 * Checks the PNG reader and writer from three sides: files built directly with libpng, files the
 * writer itself makes, and files converted by ImageMagick. makePng produces layouts with samples
 * that follow from x and y, so expected pixels can be calculated, while savePng and chunk() show
 * what the writer really put into a file. Metadata is tested through canRead on a BcImageMeta,
 * apart from the loading of pixels. Tests that need an outside program skip themselves when it is
 * not installed.
 */
#include "cancelprogress.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterpng.h"
#include "othertools.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <lcms2.h>
#include <png.h>

namespace {

// Describes one picture for makePng, which handles 8 and 16 bits per sample, and 1 bit only for a
// single channel. withTrns has an effect only together with the palette colour type.
struct PngLayout {
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    bool withTrns = false;
    // key, text: iTXt when the key starts with "i:", compressed iTXt with "z:"
    QList<QPair<QByteArray, QByteArray>> texts;
};

// Called by libpng for each piece of output. The io pointer is the QByteArray handed to
// png_set_write_fn, which must outlive the write struct.
void pngWriteToBuffer(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), int(length));
}

// Writes a 20 x 12 test picture in the requested layout straight through libpng. Sample
// values follow x and y so readers can be checked pixel by pixel.
QByteArray makePng(const PngLayout &layout)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, pngWriteToBuffer, nullptr);
    const int w = 20, h = 12;
    png_set_IHDR(png, info, w, h, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        if (layout.withTrns) {
            // One alpha for each palette entry by index, so entry 3, blue, is fully transparent
            // and entry 0, black, is opaque.
            png_byte alpha[4] = {255, 128, 64, 0};
            png_set_tRNS(png, info, alpha, 4, nullptr);
        }
    }
    std::vector<png_text> texts;
    // png_text holds bare pointers, so keep owns the keys and texts until png_set_text has copied
    // them. Growing the vector moves the QByteArray objects but not their heap data, so pointers
    // taken in earlier rounds remain valid.
    std::vector<QByteArray> keep;
    for (const auto &t : layout.texts) {
        png_text e = {};
        const bool compressed = t.first.startsWith("z:");
        const bool itxt = compressed || t.first.startsWith("i:");
        // The two-character prefix only chooses the chunk type and must not end up in the file's
        // keyword.
        keep.push_back(itxt ? t.first.mid(2) : t.first);
        keep.push_back(t.second);
        e.compression = compressed ? PNG_ITXT_COMPRESSION_zTXt : itxt ? PNG_ITXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_NONE;
        e.key = keep[keep.size() - 2].data();
        e.text = keep.back().data();
        e.text_length = size_t(t.second.size());
        texts.push_back(e);
    }
    // Texts have to be set before png_write_info, which writes them ahead of the image data.
    if (!texts.empty())
        png_set_text(png, info, texts.data(), int(texts.size()));
    png_write_info(png, info);
    const int channels = layout.colorType == PNG_COLOR_TYPE_GRAY ? 1
                         : layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : layout.colorType == PNG_COLOR_TYPE_RGB ? 3
                         : layout.colorType == PNG_COLOR_TYPE_RGBA ? 4 : 1;
    const int bytes = layout.bitDepth == 16 ? 2 : 1;
    // Gives 7 for Adam7 and 1 otherwise. The complete picture is handed over in every pass, and
    // libpng picks the pixels that belong to the pass.
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(size_t(w) * channels * bytes + 8, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            // The 1-bit case sets bits with |=, so bits of the previous row would otherwise
            // remain.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < channels; ++c) {
                    // At (3, 2) the four channels are 36, 76, 116 and 156, or 0x24, 0x4c, 0x74 and
                    // 0x9c. The expected pixels in readsLayouts_data are made of these numbers, so
                    // a change here has to be carried over there.
                    int v = (x * 10 + y * 3 + c * 40) & 255;
                    if (layout.colorType == PNG_COLOR_TYPE_PALETTE)
                        v = x & 3;
                    // A checkerboard with the leftmost pixel in the highest bit. At (3, 2) the sum
                    // 5 is odd, so bit 4 of the first byte is set and the pixel is white.
                    if (layout.bitDepth == 1)
                        row[size_t(x / 8)] |= png_byte(((x + y) & 1) << (7 - x % 8));
                    else if (bytes == 2) {
                        // PNG stores 16-bit samples with the high byte first. The constant low
                        // byte makes a swapped byte order visible, as 0x55 would then become the
                        // high byte.
                        row[size_t(2 * (x * channels + c))] = png_byte(v);
                        row[size_t(2 * (x * channels + c) + 1)] = png_byte(0x55);
                    } else
                        row[size_t(x * channels + c)] = png_byte(v);
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A failed write gives an empty array, so a load of the result fails as well instead of passing
// unnoticed.
QByteArray savePng(BcImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterPng writer(&image);
    return writer.write(&buffer, BcProgressSPtr()) ? bytes : QByteArray();
}

// Walks the chunks from byte 8, just after the signature. Each takes 4 bytes of length, 4 of type,
// the data and 4 of checksum, so after the 13 bytes of IHDR the next chunk starts at 8 + 12 + 13 =
// 33. The first match is returned, and an absent chunk looks the same as one without data.
QByteArray chunk(const QByteArray &png, const QByteArray &type)
{
    int p = 8;
    while (p + 12 <= png.size()) {
        const int length = (uchar(png[p]) << 24) | (uchar(png[p + 1]) << 16) | (uchar(png[p + 2]) << 8)
                           | uchar(png[p + 3]);
        if (png.mid(p + 4, 4) == type)
            return png.mid(p + 8, length);
        p += 12 + length;
    }
    return QByteArray();
}

// Starts from the built-in sRGB profile and replaces its description, so two profiles made here
// differ in name but not in colour.
QByteArray profileNamed(const char *description)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (description) {
        cmsMLU *mlu = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(mlu, "en", "US", description);
        cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
        cmsMLUfree(mlu);
    } else {
        cmsWriteTag(profile, cmsSigProfileDescriptionTag, nullptr);
    }
    cmsUInt32Number size = 0;
    // The first call has no buffer and only reports the size; the second fills an array of that
    // size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}


// Reads the metadata of the layout's PNG as the image reader's first look does.
bool readPngMetadata(const PngLayout &layout, BcImageMeta &meta)
{
    QBuffer buffer;
    buffer.setData(makePng(layout));
    buffer.open(QIODevice::ReadOnly);
    BcImageReaderWriterPng reader(&meta);
    return reader.canRead(&buffer);
}
} // namespace

class TestPng : public QObject
{
    Q_OBJECT

private slots:
    void readsLayouts_data();
    void readsLayouts();
    void interlacedReadsLikePlain();
    void textChunks();
    void hostileXmpGivesNoMetadata_data();
    void hostileXmpGivesNoMetadata();
    void roundTrip_data();
    void roundTrip();
    void profileChunks();
    void cancelledWriteFails();
    void pngcheckAcceptsOutput();
    void corpusDoesNotCrash();
    void imageMagickFiles_data();
    void imageMagickFiles();
};

void TestPng::readsLayouts_data()
{
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<bool>("trns");
    QTest::addColumn<int>("depth");
    QTest::addColumn<quint32>("pixel"); // ARGB of (3, 2)
    QTest::newRow("1-bit grey is black or white") << int(PNG_COLOR_TYPE_GRAY) << 1 << false << 1 << 0xffffffffu;
    // x & 3 picks entry 3 at x = 3: blue with alpha 0. The colour must survive even though the
    // pixel is fully transparent.
    QTest::newRow("palette with transparency") << int(PNG_COLOR_TYPE_PALETTE) << 8 << true << 1 << 0x000000ffu;
    QTest::newRow("palette without transparency") << int(PNG_COLOR_TYPE_PALETTE) << 8 << false << 1
                                                  << 0xff0000ffu;
    // The low bytes 0x55 drop out of the 8-bit ARGB value, leaving the high bytes 24, 4c and 74.
    QTest::newRow("16-bit RGB gets opaque alpha") << int(PNG_COLOR_TYPE_RGB) << 16 << false << 2 << 0xff244c74u;
    // The first channel, 0x24, is spread over red, green and blue, and the second, 0x4c, becomes
    // alpha.
    QTest::newRow("grey with alpha is read") << int(PNG_COLOR_TYPE_GRAY_ALPHA) << 8 << false << 1
                                             << 0x4c242424u;
    QTest::newRow("8-bit RGBA") << int(PNG_COLOR_TYPE_RGBA) << 8 << false << 1 << 0x9c244c74u;
}

void TestPng::readsLayouts()
{
    QFETCH(int, colorType);
    QFETCH(int, bitDepth);
    QFETCH(bool, trns);
    QFETCH(int, depth);
    QFETCH(quint32, pixel);
    PngLayout layout;
    layout.colorType = colorType;
    layout.bitDepth = bitDepth;
    layout.withTrns = trns;
    BcImage image;
    QVERIFY(image.loadFromData(makePng(layout), BcProgressSPtr()));
    QCOMPARE(image.size(), QSize(20, 12));
    QCOMPARE(image.depth(), depth);
    // Compared as hexadecimal text so that a failure prints the channels in readable form.
    QCOMPARE(QString::number(image.pixelArgb(3, 2), 16), QString::number(pixel, 16));
    // pixelArgb shows only 8 bits, where 0xff00 would look opaque too, so the full 16-bit alpha is
    // checked separately.
    if (depth == 2)
        QCOMPARE(reinterpret_cast<const quint16 *>(image.pixelPointer(3, 2, false))[3], quint16(65535));
}

void TestPng::interlacedReadsLikePlain()
{
    PngLayout layout;
    layout.colorType = PNG_COLOR_TYPE_RGBA;
    BcImage plain;
    QVERIFY(plain.loadFromData(makePng(layout), BcProgressSPtr()));
    // Nothing else in the layout changes, so a difference between the images can come only from
    // reading the passes.
    layout.interlaced = true;
    BcImage interlaced;
    QVERIFY(interlaced.loadFromData(makePng(layout), BcProgressSPtr()));
    QCOMPARE(interlaced.toQImage(), plain.toQImage());
}

void TestPng::textChunks()
{
    PngLayout layout;
    // Covers trimming, UTF-8 text, the author stored as artist, and a key that is not known and
    // must not stop the others. The literal with the umlaut is split before its last letter
    // because an e directly after \x9f would be read as another hexadecimal digit.
    layout.texts = {{"Title", "  A title  "},
                  {"i:Description", "Gr\xc3\xbc\xc3\x9f" "e"},
                  {"Author", "Someone"},
                  {"Unknown", "ignored"},
                  {"i:XML:com.adobe.xmp", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>"}};
    BcImageMeta meta;
    QVERIFY(readPngMetadata(layout, meta));
    QCOMPARE(meta.loadState, 1);
    QCOMPARE(meta.metadata->title, QStringLiteral("A title"));
    QCOMPARE(meta.metadata->description, QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e"));
    QCOMPARE(meta.metadata->artist, QStringLiteral("Someone"));
    QVERIFY(meta.metadata->xmpData.startsWith("<x:xmpmeta"));
}

void TestPng::hostileXmpGivesNoMetadata_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("inside"); // beside the pose in the packet
    QTest::addColumn<bool>("refused");
    QTest::newRow("a shallow packet gives its pose") << QByteArray("i:XML:com.adobe.xmp") << QByteArray() << false;
    QTest::newRow("a hundred thousand levels deep")
        << QByteArray("i:XML:com.adobe.xmp") << TestSupport::nestedXml(100000, "rdf:Bag") << true;
    // Some eight kilobytes of photo whose packet unfolds into two million elements.
    QTest::newRow("two million empty elements, compressed")
        << QByteArray("z:XML:com.adobe.xmp") << QByteArray("<a/>").repeated(2000000) << true;
    // Together with x:xmpmeta, rdf:RDF and the pose element this makes 99993 elements, just below
    // a hundred thousand, so a large but permitted packet is shown to be read.
    QTest::newRow("a hundred thousand elements, compressed, are read")
        << QByteArray("z:XML:com.adobe.xmp") << QByteArray("<a/>").repeated(99990) << false;
}

// A photo whose XMP nests far too deep or holds millions of elements loads with its
// pixels and without the packet's metadata; the same pose in an ordinary packet is taken.
void TestPng::hostileXmpGivesNoMetadata()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, inside);
    QFETCH(bool, refused);
    const QByteArray pose = "<rdf:Description xmlns:GPano=\"x\" GPano:ProjectionType=\"equirectangular\" "
                            "GPano:PosePitchDegrees=\"-12.5\"/>";
    const QByteArray packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF>" + pose + inside + "</rdf:RDF></x:xmpmeta>";
    PngLayout layout;
    layout.texts = {{key, packet}};
    const QByteArray png = makePng(layout);
    // Makes sure the row tests what it says: two million elements are 8,000,000 bytes of text,
    // which fit in under 16 KB only if the packet was really compressed.
    if (key.startsWith("z:"))
        QVERIFY2(png.size() < 16 * 1024, qPrintable(QString::number(png.size())));
    BcImage image;
    QVERIFY(image.loadFromData(png, BcProgressSPtr()));
    QCOMPARE(image.size(), QSize(20, 12));

    BcImageMeta meta;
    QVERIFY(readPngMetadata(layout, meta));
    // The raw packet is kept in full even when it is refused. Only the parsed document stays
    // without a root element, and the pitch then remains 0.
    QCOMPARE(meta.metadata->xmpData, packet);
    QCOMPARE(meta.metadata->xmpDocument->documentElement().isNull(), refused);
    QCOMPARE(meta.metadata->pitch, refused ? 0.0 : -12.5);
}

void TestPng::roundTrip_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("readDepth");
    QTest::newRow("8-bit is written as 8-bit RGBA") << 1 << 1;
    QTest::newRow("16-bit stays 16-bit") << 2 << 2;
    QTest::newRow("float is written as 16-bit") << 4 << 2;
}

void TestPng::roundTrip()
{
    QFETCH(int, depth);
    QFETCH(int, readDepth);
    BcImage image(33, 17, depth, BcRgbaF(0, 0, 0, 0));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            image.setPixelF(x, y, x / 40.0f, y / 20.0f, 0.5f, (x + y) / 60.0f);
    const QByteArray bytes = savePng(image);
    // The IHDR data starts with 4 bytes each of width and height, so byte 8 is the bit depth and
    // byte 9 the colour type, where 6 means RGBA.
    QCOMPARE(chunk(bytes, "IHDR").at(8), char(depth == 1 ? 8 : 16));
    QCOMPARE(chunk(bytes, "IHDR").at(9), char(6));
    BcImage back;
    QVERIFY(back.loadFromData(bytes, BcProgressSPtr()));
    QCOMPARE(back.depth(), readDepth);
    if (depth == 1) {
        QCOMPARE(back.toQImage(), image.toQImage());
    } else if (depth == 2) {
        // 33 * 17 pixels of four 2-byte channels are compared in one go, so every 16-bit sample
        // must return bit for bit.
        QCOMPARE(std::memcmp(back.pixelPointer(0, 0, false), image.pixelPointer(0, 0, false), 33 * 17 * 8), 0);
    } else {
        BcImage half(1, 1, 4, BcRgbaF(0.5f, 0, 0, 0.5f));
        BcImage h2;
        QVERIFY(h2.loadFromData(savePng(half), BcProgressSPtr()));
        const quint16 *p = reinterpret_cast<const quint16 *>(h2.pixelPointer(0, 0, false));
        // Float colours are linear and get gamma encoded on writing: 0.5 to the power 1 / 2.2 is
        // about 0.7297, or 47824 of 65535. Alpha is written without gamma, so 0.5 gives 32768.
        QCOMPARE(p[0], quint16(47824));
        QCOMPARE(p[3], quint16(32768));
    }
}

void TestPng::profileChunks()
{
    BcImage image(4, 4, 1, BcRgbaF(1, 1, 1, 1));
    // The description alone makes the difference here: under this name the writer emits the short
    // sRGB chunk, and under another name it embeds the same colours as an iCCP profile.
    image.iccProfileData = profileNamed("sRGB IEC61966-2.1");
    QByteArray bytes = savePng(image);
    QVERIFY(!chunk(bytes, "sRGB").isEmpty());
    QVERIFY(chunk(bytes, "iCCP").isEmpty());

    const QByteArray custom = profileNamed("Studio RGB");
    image.iccProfileData = custom;
    bytes = savePng(image);
    QVERIFY(chunk(bytes, "sRGB").isEmpty());
    // iCCP data begins with the profile name and a zero byte. The length 11 is given so that the
    // zero after the ten characters is compared too.
    QVERIFY(chunk(bytes, "iCCP").startsWith(QByteArray("Studio RGB\0", 11)));
    BcImage back;
    QVERIFY(back.loadFromData(bytes, BcProgressSPtr()));
    QCOMPARE(back.iccProfileData, custom);
}

void TestPng::cancelledWriteFails()
{
    BcImage image(8, 40, 1, BcRgbaF(1, 0, 0, 1));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterPng writer(&image);
    QVERIFY(!writer.write(&buffer, BcProgressSPtr(new CancelAt(3))));

    BcImage target;
    QBuffer in;
    // Saved without a progress object, so the file is complete and only the cancel can make the
    // read fail.
    in.setData(savePng(image));
    in.open(QIODevice::ReadOnly);
    BcImageReaderWriterPng reader(&target);
    QVERIFY(!reader.read(&in, BcProgressSPtr(new CancelAt(3))));
}

void TestPng::pngcheckAcceptsOutput()
{
    const QString pngcheck = OtherTools::find(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty())
        QSKIP("pngcheck is not installed");
    QTemporaryDir dir;
    for (int depth : {1, 2, 4}) {
        BcImage image(70, 30, depth, BcRgbaF(0.3f, 0.6f, 0.9f, 1));
        // The custom name brings an iCCP chunk into the file, so pngcheck judges that as well as
        // the pixel data.
        image.iccProfileData = profileNamed("Studio RGB");
        const QString path = dir.filePath(QStringLiteral("d%1.png").arg(depth));
        QVERIFY(image.save(path, BcProgressSPtr()));
        QByteArray output;
        QVERIFY2(OtherTools::run(pngcheck, {path}, &output), output.constData());
    }
}

void TestPng::corpusDoesNotCrash()
{
    // The two seeds differ so that mutations reach many chunk types: this one has a palette,
    // transparency, text and interlacing, the other 16-bit samples and an embedded profile.
    PngLayout layout;
    layout.colorType = PNG_COLOR_TYPE_PALETTE;
    layout.withTrns = true;
    layout.interlaced = true;
    layout.texts = {{"Title", "x"}};
    QList<QByteArray> seeds = {makePng(layout)};
    BcImage rgba(30, 20, 2, BcRgbaF(0.2f, 0.3f, 0.4f, 0.5f));
    rgba.iccProfileData = profileNamed("Studio RGB");
    seeds.append(savePng(rgba));
    QList<QByteArray> inputs;
    QRandomGenerator rng(7);
    for (const QByteArray &seed : seeds)
        TestSupport::appendMutations(inputs, seed, 13, 150, 3, rng);
    TestSupport::appendCorpusFiles(inputs, QStringLiteral("corpus/png"));
    for (const QByteArray &input : inputs) {
        BcImage image;
        // Loading and the metadata look are both run on each input, and their results are ignored
        // because a damaged file may be accepted or refused.
        image.loadFromData(input, BcProgressSPtr());
        BcImageMeta meta;
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        BcImageReaderWriterPng(&meta).canRead(&buffer);
    }
}

void TestPng::imageMagickFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("grey");
    QTest::newRow("16-bit RGBA") << QStringList{QStringLiteral("PNG64:")} << 2 << false;
    QTest::newRow("palette with transparency") << QStringList{QStringLiteral("PNG8:")} << 1 << false;
    QTest::newRow("grey with alpha") << QStringList{QStringLiteral("-type"), QStringLiteral("GrayscaleAlpha")} << 1
                                     << true;
    QTest::newRow("16-bit grey") << QStringList{QStringLiteral("-alpha"), QStringLiteral("off"),
                                                QStringLiteral("-define"), QStringLiteral("png:bit-depth=16"),
                                                QStringLiteral("-define"), QStringLiteral("png:color-type=0")}
                                 << 2 << true;
}

void TestPng::imageMagickFiles()
{
    QFETCH(QStringList, args);
    QFETCH(int, depth);
    QFETCH(bool, grey);
    const QString convert = OtherTools::imageMagick();
    if (convert.isEmpty())
        QSKIP("ImageMagick is not installed");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("reference.png"));
    const QString made = dir.filePath(QStringLiteral("made.png"));
    // Few colours, so that a palette holds them all; alpha fully on or off, since a
    // palette keeps only that much of it exactly.
    BcImage reference(120, 90, 1, BcRgbaF(0, 0, 0, 1));
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            // The integer division gives six steps from 0 to 1 across the width and, for colour
            // pictures, three bands down the height. With the transparent top rows that makes at
            // most 24 combinations of colour and alpha, well within a palette's 256 entries.
            const float v = float(x / 20) / 5.0f;
            reference.setPixelF(x, y, v, grey ? v : float(y / 30) / 3.0f, grey ? v : 0.5f, y < 10 ? 0.0f : 1.0f);
        }
    QVERIFY(reference.save(source, BcProgressSPtr()));
    QStringList arguments{source};
    // A format prefix such as PNG8: has to be joined to the output name, while ordinary options
    // are separate arguments ahead of it.
    if (args.size() == 1 && args.first().endsWith(QLatin1Char(':')))
        arguments.append(args.first() + made);
    else
        arguments << args << made;
    QByteArray output;
    QVERIFY2(OtherTools::run(convert, arguments, &output), output.constData());
    BcImage back;
    QVERIFY(back.load(made, BcProgressSPtr()));
    QCOMPARE(back.depth(), depth);
    QCOMPARE(back.size(), reference.size());
    // Writers may give transparent pixels any colour; without alpha they are opaque.
    const bool opaque = args.contains(QStringLiteral("off"));
    // Every third pixel is enough, since the colour areas are 20 pixels wide, and rows 0 to 9
    // still supply transparent samples.
    for (int y = 0; y < back.height(); y += 3)
        for (int x = 0; x < back.width(); x += 3) {
            const BcRgbaF a = reference.pixelF(x, y);
            const BcRgbaF b = back.pixelF(x, y);
            const QByteArray where = QStringLiteral("%1,%2").arg(x).arg(y).toLatin1();
            QVERIFY2(opaque ? b.a > 0.99f : qAbs(a.a - b.a) < 0.01f, where.constData());
            if (opaque || a.a > 0)
                QVERIFY2(qAbs(a.r - b.r) < 0.01f && qAbs(a.g - b.g) < 0.01f && qAbs(a.b - b.b) < 0.01f,
                         where.constData());
        }
}

TURNSCOPE_TEST(TestPng);
#include "tst_png.moc"
