// The sample object: its pictures turn with the column and tilt with the row, and its
// images are written one JPEG per cell.
#include "resources/bcsampleobject.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Mean absolute difference per channel of two images of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        // The cast reads four bytes per pixel, so both images need a 32-bit format, and b must be
        // at least as large as a, whose width and height bound the loops. Alpha is left out of the
        // sum.
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x]))
                + std::abs(qBlue(pa[x]) - qBlue(pb[x]));
        }
    }
    // The result lies between 0 and 255. Two images whose red differs by 30 in each pixel and
    // whose other channels agree give 30 / 3 = 10.
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

class TestSampleObject : public QObject
{
    Q_OBJECT

private slots:
    void turnsWithTheColumn();
    void keyBlockTellsTheCell();
    void writesOneJpegPerCell();
    void reportsFolderThatCannotBeMade();
};

void TestSampleObject::turnsWithTheColumn()
{
    BcSampleObject::Options options;
    options.columns = 12;
    options.rows = 3;
    options.size = QSize(160, 120);
    const QImage first = BcSampleObject::renderCell(options, 0, 0);
    QCOMPARE(first.size(), QSize(160, 120));
    // A full turn comes back to the first picture; a single column and a row differ clearly.
    QCOMPARE(BcSampleObject::renderCell(options, 12, 0), first);
    // One column of twelve is a twelfth of a turn. Comparing the mean with 2.0 instead of testing
    // for inequality demands a change across the picture, not a few odd pixels.
    QVERIFY(meanDifference(first, BcSampleObject::renderCell(options, 1, 0)) > 2.0);
    QVERIFY(meanDifference(first, BcSampleObject::renderCell(options, 0, 1)) > 2.0);
    // The same cell renders the same picture every time.
    QCOMPARE(BcSampleObject::renderCell(options, 5, 2), BcSampleObject::renderCell(options, 5, 2));
}

void TestSampleObject::keyBlockTellsTheCell()
{
    BcSampleObject::Options options;
    options.size = QSize(120, 90);
    options.colorKey = true;
    const QImage image = BcSampleObject::renderCell(options, 7, 2);
    // Pixel (10, 10) has to lie inside the key block of this 120 by 90 picture. The colours can be
    // compared exactly because the picture has not been through JPEG.
    QCOMPARE(image.pixelColor(10, 10), BcSampleObject::keyColor(7, 2));
    QVERIFY(BcSampleObject::keyColor(7, 2) != BcSampleObject::keyColor(8, 2));
    QVERIFY(BcSampleObject::keyColor(7, 2) != BcSampleObject::keyColor(7, 1));
    options.colorKey = false;
    QVERIFY(BcSampleObject::renderCell(options, 7, 2).pixelColor(10, 10) != BcSampleObject::keyColor(7, 2));
}

void TestSampleObject::writesOneJpegPerCell()
{
    QTemporaryDir dir;
    BcSampleObject::Options options;
    options.columns = 4;
    options.rows = 2;
    options.size = QSize(64, 48);
    QString error;
    QVERIFY2(BcSampleObject::writeImages(options, dir.filePath(QStringLiteral("sample")), &error), qPrintable(error));
    const QStringList files = QDir(dir.filePath(QStringLiteral("sample"))).entryList(QDir::Files, QDir::Name);
    // Four columns times two rows make eight files. Sorted by name, the row counts first and the
    // column has two digits, so the last file is row 1, column 3.
    QCOMPARE(files.size(), 8);
    QCOMPARE(files.first(), QStringLiteral("r0_c00.jpg"));
    QCOMPARE(files.last(), QStringLiteral("r1_c03.jpg"));
    QImageReader reader(dir.filePath(QStringLiteral("sample/r1_c03.jpg")));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(64, 48));
}

void TestSampleObject::reportsFolderThatCannotBeMade()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BcSampleObject::Options options;
    options.columns = 2;
    options.rows = 1;
    options.size = QSize(32, 32);
    QString error;
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created whatever rights the user running the test has.
    QVERIFY(!BcSampleObject::writeImages(options, blocker.fileName() + QStringLiteral("/sample"), &error));
    QVERIFY(error.contains(QLatin1String("Cannot create folder")));
}

TURNSCOPE_TEST(TestSampleObject);
#include "tst_sampleobject.moc"
