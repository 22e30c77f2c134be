// The processing chain: crop window geometry with offsets and wobble correction, levels
// at their defaults and edge values, crops outside the image, masks.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectelementmaskpoly.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

// A project with a configuration tree and the given number of columns.
std::unique_ptr<BcObjectProject> configuredProject(int columns)
{
    auto project = std::make_unique<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project->setDimensions(columns, 1, 1, 1);
    return project;
}

// A one-row 8-bit image whose red, green and blue of pixel i are values[i].
BcImageSPtr greyRamp(const QList<int> &values, int depth = 1)
{
    BcImageSPtr image(new BcImage(int(values.size()), 1, depth, BcRgbaF(0, 0, 0, 1)));
    for (int i = 0; i < values.size(); ++i) {
        const float v = float(values[i]) / 256.0f;
        image->setPixelF(i, 0, v, v, v, 1.0f);
    }
    return image;
}

int redByte(const BcImageSPtr &image, int x)
{
    return image->scanLine(0)[x * 4];
}

} // namespace

class TestImageProcessingChain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void dewobble_data();
    void dewobble();
    void offsets();
    void levels_data();
    void levels();
    void levelsEdgeValuesNeverBlankTheImage_data();
    void levelsEdgeValuesNeverBlankTheImage();
    void levelsOnFloatImages();
    void cropOutsideTheImageGivesBackground();
    void emptyCropGivesNoPicture();
    void masks();
    void snapshotIgnoresLaterEdits();
    void placeholderImage();
};

void TestImageProcessingChain::dewobble_data()
{
    QTest::addColumn<QPoint>("major");
    QTest::addColumn<QPoint>("minor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("anchor column lands on the major point") << QPoint(100, 0) << QPoint(0, 50) << 0 << 0 << QPoint(100, 0);
    QTest::newRow("quarter turn lands on the minor point") << QPoint(100, 0) << QPoint(0, 50) << 0 << 9 << QPoint(0, 50);
    QTest::newRow("half turn opposite the major point") << QPoint(100, 0) << QPoint(0, 50) << 0 << 18 << QPoint(-100, 0);
    QTest::newRow("minor point above runs backwards") << QPoint(100, 0) << QPoint(0, -50) << 0 << 9 << QPoint(0, -50);
    QTest::newRow("general ellipse, anchor") << QPoint(30, 40) << QPoint(-40, 30) << 0 << 0 << QPoint(30, 40);
    QTest::newRow("general ellipse, quarter turn") << QPoint(30, 40) << QPoint(-40, 30) << 0 << 9 << QPoint(-40, 30);
    QTest::newRow("equal points make a circle") << QPoint(30, 40) << QPoint(30, 40) << 0 << 9 << QPoint(-40, 30);
    QTest::newRow("equal x, same sign: vertical line") << QPoint(100, 0) << QPoint(100, 20) << 0 << 9 << QPoint(0, 20);
    QTest::newRow("vertical line at the anchor") << QPoint(100, 0) << QPoint(100, 20) << 0 << 0 << QPoint(0, 0);
    QTest::newRow("column before the anchor wraps round") << QPoint(100, 0) << QPoint(0, 50) << 5 << 3 << QPoint(94, -17);
    QTest::newRow("minor point at the origin: no correction") << QPoint(100, 0) << QPoint(0, 0) << 0 << 9 << QPoint(0, 0);
    QTest::newRow("major point at the origin: no correction") << QPoint(0, 0) << QPoint(0, 50) << 0 << 9 << QPoint(0, 0);
}

void TestImageProcessingChain::dewobble()
{
    QFETCH(QPoint, major);
    QFETCH(QPoint, minor);
    QFETCH(int, anchor);
    QFETCH(int, column);
    QFETCH(QPoint, expected);
    BcDewobbleItem item;
    item.major = major;
    item.minor = minor;
    item.anchorImage = anchor;
    QCOMPARE(dewobbleEllipseOffset(item, column, 36), expected);
}

void TestImageProcessingChain::offsets()
{
    auto project = configuredProject(36);
    TscConfigObjectImageProcessing *processing = project->configuration()->imageprocessing;
    processing->crop->setEnable(true);
    processing->crop->setXpos(10);
    processing->crop->setYpos(20);
    processing->crop->setWidth(300);
    processing->crop->setHeight(200);
    TscConfigObjectTransformIndividual *single = processing->transform->addIndividualTransform(0, 9, 0);
    single->setOffX(5);
    single->setOffY(-3);
    TscConfigObjectTransformDewobble *wobble = processing->transform->addDewobbleTransform(0, 0);
    wobble->setMajorOffX(100);
    wobble->setMinorOffY(50);
    wobble->setRowOffX(7);
    wobble->setRowOffY(8);

    // Disabled corrections leave the crop window alone but still report their values.
    {
        const BcImageProcessingChain chain(*project);
        QCOMPARE(chain.imageOffset(0, 9, 0), QPoint());
        QCOMPARE(chain.transformedCropRect(BcImageSPtr(), 9, 0, 0), QRect(10, 20, 300, 200));
        QCOMPARE(chain.rowOffset(0, 9, 0), QPoint(7, 8));
        QCOMPARE(chain.dewobbleOffset(0, 9, 0), QPoint(0, 50));
    }
    processing->transform->setEnable(true);
    const BcImageProcessingChain chain(*project);
    QCOMPARE(chain.imageOffset(0, 9, 0), QPoint(7 + 0 + 5, 8 + 50 - 3));
    QCOMPARE(chain.imageOffset(0, 0, 0), QPoint(107, 8));
    QCOMPARE(chain.transformedCropRect(BcImageSPtr(), 9, 0, 0), QRect(22, 75, 300, 200));
    // Another state has no items at all.
    QCOMPARE(chain.imageOffset(0, 9, 1), QPoint());

    // Without crop the window is the image, or the first cell's size without an image.
    processing->crop->setEnable(false);
    project->imageAt(0)->size = QSize(640, 480);
    const BcImageProcessingChain uncropped(*project);
    QCOMPARE(uncropped.cropRect(BcImageSPtr(new BcImage(50, 40, 1, BcRgbaF(0, 0, 0, 1)))), QRect(0, 0, 50, 40));
    QCOMPARE(uncropped.cropRect(BcImageSPtr()), QRect(0, 0, 640, 480));
}

void TestImageProcessingChain::levels_data()
{
    QTest::addColumn<int>("blackPoint");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<int>("whitePoint");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("expected");
    QTest::newRow("defaults keep white") << 0 << 1.0f << 255 << 255 << 255;
    QTest::newRow("defaults keep black") << 0 << 1.0f << 255 << 0 << 0;
    QTest::newRow("defaults stretch 128 to 129") << 0 << 1.0f << 255 << 128 << 129;
    QTest::newRow("defaults keep 1") << 0 << 1.0f << 255 << 1 << 1;
    QTest::newRow("at the black point") << 16 << 1.0f << 235 << 16 << 0;
    QTest::newRow("below the black point") << 16 << 1.0f << 235 << 3 << 0;
    QTest::newRow("at the white point") << 16 << 1.0f << 235 << 235 << 254;
    QTest::newRow("below the black point with gamma 0.5 stays dark") << 16 << 0.5f << 235 << 3 << 0;
    QTest::newRow("below the black point with gamma 2 stays dark") << 16 << 2.0f << 235 << 3 << 0;
}

void TestImageProcessingChain::levels()
{
    QFETCH(int, blackPoint);
    QFETCH(float, gamma);
    QFETCH(int, whitePoint);
    QFETCH(int, input);
    QFETCH(int, expected);
    const float neutral[3] = {1.0f, 1.0f, 1.0f};
    const BcImageSPtr result =
        BcImageProcessingChain::applyLevels(greyRamp({input}), blackPoint, gamma, whitePoint, neutral);
    QVERIFY(result);
    QCOMPARE(redByte(result, 0), expected);
    QCOMPARE(int(result->scanLine(0)[3]), 255);
}

void TestImageProcessingChain::levelsEdgeValuesNeverBlankTheImage_data()
{
    QTest::addColumn<int>("blackPoint");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<int>("whitePoint");
    QTest::newRow("white point 0") << 0 << 1.0f << 0;
    QTest::newRow("negative white point") << 0 << 1.0f << -20;
    QTest::newRow("black point 256") << 256 << 1.0f << 255;
    QTest::newRow("black point 1000") << 1000 << 1.0f << 255;
    QTest::newRow("gamma 0") << 0 << 0.0f << 255;
    QTest::newRow("negative gamma") << 0 << -1.0f << 255;
}

void TestImageProcessingChain::levelsEdgeValuesNeverBlankTheImage()
{
    QFETCH(int, blackPoint);
    QFETCH(float, gamma);
    QFETCH(int, whitePoint);
    const float neutral[3] = {1.0f, 1.0f, 1.0f};
    const BcImageSPtr result =
        BcImageProcessingChain::applyLevels(greyRamp({0, 128, 255}), blackPoint, gamma, whitePoint, neutral);
    QVERIFY(result);
    for (int x = 0; x < 3; ++x)
        QCOMPARE(int(result->scanLine(0)[x * 4 + 3]), 255);
    // The curve still rises: black stays darkest and white brightest.
    QVERIFY(redByte(result, 0) <= redByte(result, 2));
}

void TestImageProcessingChain::levelsOnFloatImages()
{
    const float neutral[3] = {1.0f, 1.0f, 1.0f};
    const BcImageSPtr source = greyRamp({0, 128, 255}, 4);
    const BcImageSPtr result = BcImageProcessingChain::applyLevels(source, 16, 1.0f, 235, neutral);
    QVERIFY(result);
    QCOMPARE(result->depth(), 4);
    QCOMPARE(result->pixelF(0, 0).r, 0.0f);
    QCOMPARE(result->pixelF(0, 0).a, 1.0f);
    // The 8-bit curve at the same inputs, within a rounding step; float keeps values
    // above white, which the 8-bit table clamps.
    const BcImageSPtr reference = BcImageProcessingChain::applyLevels(greyRamp({0, 128, 255}), 16, 1.0f, 235, neutral);
    for (int x = 0; x < 3; ++x)
        QVERIFY2(std::fabs(std::min(result->pixelF(x, 0).r * 256.0f, 255.0f) - redByte(reference, x)) <= 1.0f, qPrintable(QString::number(x)));
}

void TestImageProcessingChain::cropOutsideTheImageGivesBackground()
{
    auto project = configuredProject(1);
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setBgColor(QColor(255, 0, 0));
    const BcImageSPtr source(new BcImage(20, 10, 1, BcRgbaF(0, 0, 1, 1)));
    struct Case { QRect rect; bool overlaps; };
    for (const Case &c : {Case{QRect(10, 5, 20, 10), true}, Case{QRect(500, 500, 8, 6), false},
                          Case{QRect(-50, -50, 8, 6), false}}) {
        crop->setXpos(c.rect.x());
        crop->setYpos(c.rect.y());
        crop->setWidth(c.rect.width());
        crop->setHeight(c.rect.height());
        const BcImageProcessingChain chain(*project);
        const BcImageSPtr result = chain.processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF());
        QVERIFY(result);
        QCOMPARE(result->size(), c.rect.size());
        const quint32 corner = result->pixelArgb(result->width() - 1, result->height() - 1);
        QCOMPARE(corner, 0xffff0000u);
        QCOMPARE(result->pixelArgb(0, 0), c.overlaps ? 0xff0000ffu : 0xffff0000u);
    }
}

void TestImageProcessingChain::emptyCropGivesNoPicture()
{
    auto project = configuredProject(1);
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setWidth(0);
    crop->setHeight(100);
    const BcImageProcessingChain chain(*project);
    const BcImageSPtr result =
        chain.processImage(BcImageSPtr(new BcImage(20, 10, 1, BcRgbaF(0, 0, 1, 1))), QRect(), 1.0f, 0, 0, 0, QPointF());
    QVERIFY(result);
    QVERIFY(result->isNull());
    QVERIFY(!chain.processImage(BcImageSPtr(), QRect(), 1.0f, 0, 0, 0, QPointF()));
}

void TestImageProcessingChain::masks()
{
    auto project = configuredProject(1);
    TscConfigObjectMasks *masks = project->configuration()->imageprocessing->masks;
    masks->setEnable(true);
    masks->setColor(QColor(Qt::white));
    const BcImageSPtr source(new BcImage(30, 30, 1, BcRgbaF(0, 0, 0, 1)));

    // Enabled without lines: unchanged.
    QCOMPARE(BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF())->pixelArgb(15, 29),
             0xff000000u);

    masks->setMaskBottom(true);
    {
        const BcImageSPtr result =
            BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF());
        QCOMPARE(result->pixelArgb(15, 29), 0xffffffffu);
        QCOMPARE(result->pixelArgb(15, 28), 0xff000000u);
        // The caller's image is never painted into.
        QCOMPARE(source->pixelArgb(15, 29), 0xff000000u);
        // A negative column switches masks off.
        QCOMPARE(BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, -1, 0, 0, QPointF())->pixelArgb(15, 29),
                 0xff000000u);
    }
    masks->setFeather(10);
    {
        const BcImageSPtr result =
            BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF());
        QCOMPARE(qRed(result->pixelArgb(15, 24)), 128); // distance 5 of 10: half the colour
        QCOMPARE(result->pixelArgb(15, 19), 0xff000000u); // distance 10: none
    }
    masks->setMaskBottom(false);
    masks->setFeather(0);
    auto polygon = std::make_shared<BcObjectElementMaskPoly>();
    polygon->polygon = QPolygon({QPoint(5, 5), QPoint(20, 5), QPoint(20, 20), QPoint(5, 20)});
    project->elements.append(polygon);
    const BcImageSPtr result = BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF());
    QCOMPARE(result->pixelArgb(5, 12), 0xffffffffu);
    QCOMPARE(result->pixelArgb(12, 12), 0xff000000u); // the inside is not filled
    // Another view does not use the polygon.
    polygon->column = 3;
    QCOMPARE(BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF())->pixelArgb(5, 12),
             0xff000000u);
}

void TestImageProcessingChain::snapshotIgnoresLaterEdits()
{
    auto project = configuredProject(1);
    TscConfigObjectLevels *levels = project->configuration()->imageprocessing->levels;
    levels->setEnable(true);
    levels->setBlackPoint(100);
    const BcImageProcessingChain chain(*project);
    levels->setBlackPoint(0);
    levels->setEnable(false);
    const BcImageSPtr result = chain.processImage(greyRamp({90, 255}), QRect(), 1.0f, 0, 0, 0, QPointF());
    QCOMPARE(redByte(result, 0), 0);
}

void TestImageProcessingChain::placeholderImage()
{
    auto project = configuredProject(1);
    const BcObjectImageSPtr cell = project->imageAt(0);
    // Size unknown: the fallback, white where the picture does not cover.
    BcImageSPtr placeholder = cell->placeholderImage(BcProgressSPtr());
    QCOMPARE(placeholder->size(), QSize(512, 512));
    cell->size = QSize(300, 200);
    QCOMPARE(cell->placeholderImage(BcProgressSPtr())->size(), QSize(300, 200));
    // A crop of 0 x 0 is a known size: no pixels instead of the fallback.
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setWidth(0);
    crop->setHeight(0);
    QVERIFY(cell->placeholderImage(BcProgressSPtr())->isNull());
}

TURNSCOPE_TEST(TestImageProcessingChain);
#include "tst_imageprocessingchain.moc"
