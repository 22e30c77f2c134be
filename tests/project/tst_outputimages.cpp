// The output images of an export: encoded once, made again exactly when their source,
// a setting that reaches them or the output parameters change.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectmasks.h"
#include "image/bcimage.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectelementmaskpoly.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The picture is one flat colour at 64 by 48, twice the default output size in each direction. A
// QVERIFY that fails in here leaves only this helper: the failure is recorded, but the calling
// test goes on.
void writeSource(const QString &path, const QColor &colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "JPEG", 95));
}

} // namespace

// Work is measured as the difference of a load counter around one pass, so a test says how many
// cells were decoded and not which. init() gives each test a new project and writes the three
// source files anew, so a test may delete or spoil them without reaching the next one.
class TestOutputImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cacheDecodesOnlyWhatChanged();
    void formats_data();
    void formats();
    void missingSourceIsTransparent();
    void cancelKeepsFinishedCells();

private:
    quint64 decodes(int quality = 90, int format = 1, QSize size = QSize(32, 24), BcProgressSPtr progress = {});
    QTemporaryDir folder;
    std::unique_ptr<BcObjectProject> project;
};

void TestOutputImages::initTestCase()
{
    ProjectTest::prepareApplication();
    QVERIFY(folder.isValid());
}

void TestOutputImages::init()
{
    project = std::make_unique<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    // Three columns by one row, one state and one frame make three cells, so a pass that redoes
    // everything counts 3.
    project->setDimensions(3, 1, 1, 1);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        const QString path = folder.filePath(QStringLiteral("cell%1.jpg").arg(i));
        writeSource(path, colours[i]);
        project->imageAt(i)->fileName = path;
    }
}

quint64 TestOutputImages::decodes(int quality, int format, QSize size, BcProgressSPtr progress)
{
    // The counter belongs to the class and keeps running over all tests, so only its growth means
    // anything. The result of the pass is dropped here, which is why the cancel test calls
    // prepareOutputImages() itself.
    const quint64 before = BcImageProcessingChain::sourceLoadCount();
    project->prepareOutputImages(quality, format, size, progress);
    return BcImageProcessingChain::sourceLoadCount() - before;
}

void TestOutputImages::cacheDecodesOnlyWhatChanged()
{
    TscConfigObjectImageProcessing *processing = project->configuration()->imageprocessing;
    // Switched on before the first pass, so that the counts further down come from the masks
    // themselves and not from this switch.
    processing->masks->setEnable(true);
    QCOMPARE(decodes(), quint64(3));
    QCOMPARE(decodes(), quint64(0));
    QCOMPARE(decodes(80), quint64(3));
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(3));
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(0));

    // A new mask reaches only the view it serves, and so does its removal.
    auto mask = std::make_shared<BcObjectElementMaskPoly>();
    // Tied to column 1 alone, so one of the three cells has to be made again.
    mask->column = 1;
    mask->polygon = QPolygon({QPoint(1, 1), QPoint(30, 1), QPoint(30, 30)});
    project->elements.append(mask);
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(1));
    // The element is edited in place and stays the same object: the cache has to notice its
    // content, here one corner moved from (30, 30) to (30, 40).
    mask->polygon.setPoint(2, QPoint(30, 40));
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(1));
    // A mask that serves every column reaches the other two as well.
    mask->reuseColumn = true;
    // Column 1 had this mask already, so only columns 0 and 2 change: 2 and not 3.
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(2));
    project->elements.removeAll(mask);
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(3));

    // A replaced file and a touched one.
    const QByteArray blueBytes = project->imageAt(2)->outputCache();
    QFile::remove(project->imageAt(2)->fileName);
    writeSource(project->imageAt(2)->fileName, Qt::yellow);
    QFile touched(project->imageAt(0)->fileName);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The content stays the same and the time moves back by three days, so an older file counts as
    // changed too. Together with the replaced cell 2 that makes 2, while cell 1 is kept.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(2));
    QVERIFY(project->imageAt(2)->outputCache() != blueBytes);

    // Settings that reach every cell.
    processing->levels->setEnable(true);
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(3));
    processing->levels->setBlackPoint(30);
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(3));
    // Three setters before one pass cost one decode per cell, not one per setter.
    processing->crop->setEnable(true);
    processing->crop->setWidth(40);
    processing->crop->setHeight(30);
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(3));
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(0));
    QCOMPARE(project->outputQuality, 80);
    QCOMPARE(project->outputSize, QSize(16, 12));
    QVERIFY(project->outputTime.isValid());

    project->clearOutputCache();
    QCOMPARE(project->outputQuality, 0);
    // A key of -1 marks a cell without a cached image, so the next pass decodes all three although
    // its parameters are the same as before.
    QCOMPARE(project->imageAt(0)->outputCacheKey(), -1);
    QCOMPARE(decodes(80, 1, QSize(16, 12)), quint64(3));
}

void TestOutputImages::formats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("PNG") << 0 << QByteArray("\x89PNG");
    QTest::newRow("JPEG") << 1 << QByteArray("\xff\xd8");
    QTest::newRow("unknown format gives no bytes") << 7 << QByteArray();
}

void TestOutputImages::formats()
{
    QFETCH(int, format);
    QFETCH(QByteArray, magic);
    // The cells are first filled in another format: 1 before the rows for 0 and 7, and 0 before
    // the row for 1.
    QCOMPARE(decodes(90, format == 1 ? 0 : 1), quint64(3));
    // A format change is caught cell by cell.
    QCOMPARE(decodes(90, format), quint64(3));
    for (int i = 0; i < 3; ++i) {
        const BcObjectImageSPtr cell = project->imageAt(i);
        // An empty prefix matches any bytes, so for the unknown format it is the key of -1 that
        // tells.
        QVERIFY(cell->outputCache().startsWith(magic));
        QCOMPARE(cell->outputCacheKey(), magic.isEmpty() ? -1 : format);
    }
    // Without bytes there is nothing to keep, so an unknown format decodes all three cells on each
    // pass.
    QCOMPARE(decodes(90, format), magic.isEmpty() ? quint64(3) : quint64(0));
    QImage decoded;
    if (!magic.isEmpty()) {
        QVERIFY(decoded.loadFromData(project->imageAt(0)->outputCache()));
        QCOMPARE(decoded.size(), QSize(32, 24));
        // JPEG is lossy, so the red of cell 0 is checked against a bound and not for exactly 255.
        QVERIFY(qRed(decoded.pixel(16, 12)) > 200);
    }
}

void TestOutputImages::missingSourceIsTransparent()
{
    QFile::remove(project->imageAt(1)->fileName);
    // A missing file is not counted as a load, which leaves the other two. Format 0 is PNG, which
    // can hold the transparency checked below.
    QCOMPARE(decodes(90, 0), quint64(2));
    QImage decoded;
    QVERIFY(decoded.loadFromData(project->imageAt(1)->outputCache()));
    QCOMPARE(decoded.size(), QSize(32, 24));
    QCOMPARE(qAlpha(decoded.pixel(5, 5)), 0);
    // Without a file there is nothing to decode next time either.
    QCOMPARE(decodes(90, 0), quint64(0));
    writeSource(project->imageAt(1)->fileName, Qt::white);
    QCOMPARE(decodes(90, 0), quint64(1));

    // A file that decodes to nothing is an error of its cell, which still gets a file.
    QFile broken(project->imageAt(2)->fileName);
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no picture in here");
    broken.close();
    BcProgressSPtr progress(new BcProgress);
    // The attempt counts as a load even though nothing could be decoded; cells 0 and 1 come from
    // the cache.
    QCOMPARE(decodes(90, 0, QSize(32, 24), progress), quint64(1));
    QVERIFY(decoded.loadFromData(project->imageAt(2)->outputCache()));
    QCOMPARE(decoded.size(), QSize(32, 24));
    QCOMPARE(qAlpha(decoded.pixel(5, 5)), 0);
    QVERIFY(progress->messages().contains(project->imageAt(2)->fileName));
}

void TestOutputImages::cancelKeepsFinishedCells()
{
    BcProgressSPtr progress(new BcProgress);
    progress->setCanceled(true);
    // Cancelled before the start: no cell is made and no output time is set.
    QVERIFY(!project->prepareOutputImages(90, 1, QSize(32, 24), progress));
    QVERIFY(project->imageAt(0)->outputCache().isEmpty());
    QVERIFY(!project->outputTime.isValid());
    QCOMPARE(decodes(), quint64(3));
    progress->setCanceled(true);
    // Everything is cached by now, yet a cancelled pass still reports false. It must not throw
    // away the finished cells, which the last count of 0 shows.
    QVERIFY(!project->prepareOutputImages(90, 1, QSize(32, 24), progress));
    QVERIFY(!project->imageAt(0)->outputCache().isEmpty());
    QCOMPARE(decodes(), quint64(0));
}

TURNSCOPE_TEST(TestOutputImages);
#include "tst_outputimages.moc"
