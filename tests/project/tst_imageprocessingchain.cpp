// The processing chain: crop window geometry with offsets and wobble correction, levels
// at their defaults and edge values, crops outside the image, masks.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectelementmaskpoly.h"
#include "testsupport/testsupport.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A project with a configuration tree and the given number of columns.
std::unique_ptr<BcObjectProject> configuredProject(int columns)
{
    // Loading this minimal document creates the configuration tree that the tests edit through
    // configuration().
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
        // The scale is 256, not 255: 128 becomes 0.5 and 255 becomes about 0.996, so a byte of 255
        // stays slightly below full white. With a depth of 4 the same values go into a float
        // image.
        const float v = float(values[i]) / 256.0f;
        image->setPixelF(i, 0, v, v, v, 1.0f);
    }
    return image;
}

// Writes a PNG of the size in the colour, with its top-left pixel in corner.
QString writePng(const QTemporaryDir &folder, const QString &name, QSize size, QColor colour, QColor corner)
{
    // The format has an alpha channel, so a transparent corner colour survives the way into the
    // file.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, corner);
    const QString path = folder.filePath(name);
    return image.save(path) ? path : QString();
}

int redByte(const BcImageSPtr &image, int x)
{
    // Pixels take four bytes with red first. This holds for 8-bit images, so float results have to
    // be read with pixelF() instead.
    return image->scanLine(0)[x * 4];
}

} // namespace

// Builds small projects, edits their configuration tree and checks what the processing chain makes
// of known pictures, pixel by pixel or by size. A BcImageProcessingChain copies the settings when
// it is constructed, so a test has to finish its edits first and build a new chain after each
// further change. The calls on the project itself read the current settings. Tests that need
// picture files write them into a temporary folder of their own.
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
    void maskOutlinesFollowThePainter_data();
    void maskOutlinesFollowThePainter();
    void snapshotIgnoresLaterEdits();
    void placeholderImage();
    void loadImage_data();
    void loadImage();
    void previewImage();
    void imageSizeAsksTheFirstCell();
};

void TestImageProcessingChain::dewobble_data()
{
    QTest::addColumn<QPoint>("major");
    QTest::addColumn<QPoint>("minor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("expected");
    // With 36 columns to a turn, one column is 10 degrees. The offset is the major point times the
    // cosine plus the minor point times the sine of the angle from the anchor, so column 0 gives
    // the major point and column 9 the minor one.
    QTest::newRow("anchor column lands on the major point") << QPoint(100, 0) << QPoint(0, 50) << 0 << 0 << QPoint(100, 0);
    QTest::newRow("quarter turn lands on the minor point") << QPoint(100, 0) << QPoint(0, 50) << 0 << 9 << QPoint(0, 50);
    QTest::newRow("half turn opposite the major point") << QPoint(100, 0) << QPoint(0, 50) << 0 << 18 << QPoint(-100, 0);
    QTest::newRow("minor point above runs backwards") << QPoint(100, 0) << QPoint(0, -50) << 0 << 9 << QPoint(0, -50);
    QTest::newRow("general ellipse, anchor") << QPoint(30, 40) << QPoint(-40, 30) << 0 << 0 << QPoint(30, 40);
    QTest::newRow("general ellipse, quarter turn") << QPoint(30, 40) << QPoint(-40, 30) << 0 << 9 << QPoint(-40, 30);
    // A single point given twice has no second axis. It is turned by 90 degrees instead, and (30,
    // 40) leads to (-40, 30) on a circle of radius 50.
    QTest::newRow("equal points make a circle") << QPoint(30, 40) << QPoint(30, 40) << 0 << 9 << QPoint(-40, 30);
    // With the same x in both points the sideways part is dropped, and the correction only moves
    // up and down. It reaches the 20 of the minor point after a quarter turn and is zero at the
    // anchor.
    QTest::newRow("equal x, same sign: vertical line") << QPoint(100, 0) << QPoint(100, 20) << 0 << 9 << QPoint(0, 20);
    QTest::newRow("vertical line at the anchor") << QPoint(100, 0) << QPoint(100, 20) << 0 << 0 << QPoint(0, 0);
    // Column 3 lies two steps before the anchor 5, which is -20 degrees: 100 * cos gives 93.97 and
    // 50 * sin gives -17.1, rounded to (94, -17).
    QTest::newRow("column before the anchor wraps round") << QPoint(100, 0) << QPoint(0, 50) << 5 << 3 << QPoint(94, -17);
    // An ellipse needs both points. If either one is at the origin, the result is zero for the
    // whole turn instead of a half-defined curve.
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
    // The keys here are row, column and state, in the same order as for imageOffset(), rowOffset()
    // and dewobbleOffset(). In contrast, transformedCropRect() takes the column first, so column 9
    // stands in a different place there.
    TscConfigObjectTransformIndividual *single = processing->transform->addIndividualTransform(0, 9, 0);
    single->setOffX(5);
    single->setOffY(-3);
    TscConfigObjectTransformDewobble *wobble = processing->transform->addDewobbleTransform(0, 0);
    // The ellipse gets the major point (100, 0) and the minor point (0, 50). The same item carries
    // the row offset (7, 8), which applies to the whole row.
    wobble->setMajorOffX(100);
    wobble->setMinorOffY(50);
    wobble->setRowOffX(7);
    wobble->setRowOffY(8);

    // Disabled corrections leave the crop window alone but still report their values.
    QCOMPARE(project->imageOffset(0, 9, 0), QPoint());
    QCOMPARE(project->transformedCropRect(BcImageSPtr(), 9, 0, 0), QRect(10, 20, 300, 200));
    QCOMPARE(project->rowOffset(0, 9, 0), QPoint(7, 8));
    QCOMPARE(project->dewobbleOffset(0, 9, 0), QPoint(0, 50));
    processing->transform->setEnable(true);
    // Three corrections add up: the row offset, the wobble offset at a quarter turn and the offset
    // of this single image. The sum is (12, 55).
    QCOMPARE(project->imageOffset(0, 9, 0), QPoint(7 + 0 + 5, 8 + 50 - 3));
    // Column 0 has no offset of its own. Its wobble part is the major point, so the sum is (7 +
    // 100, 8 + 0).
    QCOMPARE(project->imageOffset(0, 0, 0), QPoint(107, 8));
    // The offset moves the window and leaves its size alone: 10 + 12 = 22 and 20 + 55 = 75.
    QCOMPARE(project->transformedCropRect(BcImageSPtr(), 9, 0, 0), QRect(22, 75, 300, 200));
    // The column is not part of the row offset's key; another state has no items at all.
    QCOMPARE(project->rowOffset(0, 20, 0), QPoint(7, 8));
    // A state without matching items gets a zero offset, not the values of another state.
    QCOMPARE(project->imageOffset(0, 9, 1), QPoint());

    // Without crop the window is the image, or the first cell's size without an image.
    processing->crop->setEnable(false);
    project->imageAt(0)->size = QSize(640, 480);
    QCOMPARE(project->cropRect(BcImageSPtr(new BcImage(50, 40, 1, BcRgbaF(0, 0, 0, 1)))), QRect(0, 0, 50, 40));
    QCOMPARE(project->cropRect(BcImageSPtr()), QRect(0, 0, 640, 480));
    // A snapshot taken now keeps these answers whatever is edited later.
    const BcImageProcessingChain chain(*project);
    // Crop and transform are switched the other way round after the snapshot. The chain still
    // answers with the old settings, while the project reflects the change at once.
    processing->crop->setEnable(true);
    processing->transform->setEnable(false);
    QCOMPARE(chain.cropRect(BcImageSPtr()), QRect(0, 0, 640, 480));
    QCOMPARE(chain.imageOffset(0, 9, 0), QPoint(12, 55));
    QCOMPARE(project->imageOffset(0, 9, 0), QPoint());
}

void TestImageProcessingChain::levels_data()
{
    QTest::addColumn<int>("blackPoint");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<int>("whitePoint");
    QTest::addColumn<QColor>("neutral");
    QTest::addColumn<int>("input");
    QTest::addColumn<QList<int>>("expected");
    const QColor white = QColor::fromRgbF(1, 1, 1);
    QTest::newRow("defaults keep white") << 0 << 1.0f << 255 << white << 255 << QList<int>{255, 255, 255};
    QTest::newRow("defaults keep black") << 0 << 1.0f << 255 << white << 0 << QList<int>{0, 0, 0};
    // The range ends at 255 but the scale is 256, so the default levels are not quite neutral: 128
    // * 256 / 255 = 128.5, which rounds to 129. At 1 the difference is too small to show.
    QTest::newRow("defaults stretch 128 to 129") << 0 << 1.0f << 255 << white << 128 << QList<int>{129, 129, 129};
    QTest::newRow("defaults keep 1") << 0 << 1.0f << 255 << white << 1 << QList<int>{1, 1, 1};
    QTest::newRow("at the black point") << 16 << 1.0f << 235 << white << 16 << QList<int>{0, 0, 0};
    QTest::newRow("below the black point") << 16 << 1.0f << 235 << white << 3 << QList<int>{0, 0, 0};
    QTest::newRow("at the white point") << 16 << 1.0f << 235 << white << 235 << QList<int>{254, 254, 254};
    // Below the black point the value is negative before the gamma step. Squaring it would make it
    // bright and a square root of it is undefined, so it has to be cut to zero first. The gammas
    // 0.5 and 2 cover both cases.
    QTest::newRow("below the black point with gamma 0.5 stays dark")
        << 16 << 0.5f << 235 << white << 3 << QList<int>{0, 0, 0};
    QTest::newRow("below the black point with gamma 2 stays dark")
        << 16 << 2.0f << 235 << white << 3 << QList<int>{0, 0, 0};
    // A gain divides by the neutral colour, which is impossible for black. The gains then stay at
    // 1 and the result equals that of a white neutral colour.
    QTest::newRow("black neutral colour leaves the gains at 1")
        << 0 << 1.0f << 255 << QColor::fromRgbF(0, 0, 0) << 128 << QList<int>{129, 129, 129};
    // Gains 1 / (k x c) with k = 3 / (0.6 + 0.5 + 0.4): 0.8333, 1 and 1.25.
    QTest::newRow("warm neutral colour cools the picture")
        << 0 << 1.0f << 255 << QColor::fromRgbF(0.6f, 0.5f, 0.4f) << 128 << QList<int>{107, 129, 161};
}

void TestImageProcessingChain::levels()
{
    QFETCH(int, blackPoint);
    QFETCH(float, gamma);
    QFETCH(int, whitePoint);
    QFETCH(QColor, neutral);
    QFETCH(int, input);
    QFETCH(QList<int>, expected);
    // The project's own stage 1 with levels on, as the settings panel stores them.
    auto project = configuredProject(1);
    TscConfigObjectLevels *levels = project->configuration()->imageprocessing->levels;
    levels->setEnable(true);
    levels->setBlackPoint(blackPoint);
    levels->setGamma(gamma);
    levels->setWhitePoint(whitePoint);
    levels->setNeutralColorRed(float(neutral.redF()));
    levels->setNeutralColorGreen(float(neutral.greenF()));
    levels->setNeutralColorBlue(float(neutral.blueF()));
    // Crop is off and the rectangle is empty, so the whole one-pixel image passes through and only
    // the levels change it.
    const BcImageSPtr result = project->cropAndLevels(greyRamp({input}), QRect(), 0, 0, 0);
    QVERIFY(result);
    const uchar *pixel = result->scanLine(0);
    // For the warm neutral colour, 128 is first stretched to 128.5. Multiplied by the gains
    // 0.8333, 1 and 1.25 this gives 107.1, 128.5 and 160.6, rounded to 107, 129 and 161.
    QCOMPARE((QList<int>{pixel[0], pixel[1], pixel[2]}), expected);
    // Levels change the colours and leave alpha at full.
    QCOMPARE(int(pixel[3]), 255);
}

void TestImageProcessingChain::levelsEdgeValuesNeverBlankTheImage_data()
{
    QTest::addColumn<int>("blackPoint");
    QTest::addColumn<float>("gamma");
    QTest::addColumn<int>("whitePoint");
    // Each row makes either the range from black to white or the gamma zero or negative. Used as
    // they stand, such values would divide by zero or turn the curve round.
    QTest::newRow("white point 0") << 0 << 1.0f << 0;
    QTest::newRow("negative white point") << 0 << 1.0f << -20;
    // The black point lies one above the white point, so the range is -1.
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
    // The function is called directly with its numbers and needs no project. Black, middle and
    // white are enough to see whether the curve collapses.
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
    // The input 0 lies below the black point 16. It has to come out as exactly zero, not as a
    // small negative number, which a float image could hold.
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
    // The first window starts at (10, 5) of a 20 x 10 image, so the picture covers just its
    // top-left 10 x 5 pixels. The other two lie wholly outside, one of them at negative
    // coordinates.
    struct Case { QRect rect; bool overlaps; };
    for (const Case &c : {Case{QRect(10, 5, 20, 10), true}, Case{QRect(500, 500, 8, 6), false},
                          Case{QRect(-50, -50, 8, 6), false}}) {
        crop->setXpos(c.rect.x());
        crop->setYpos(c.rect.y());
        crop->setWidth(c.rect.width());
        crop->setHeight(c.rect.height());
        // The chain has to be built inside the loop, after the crop values are set, or it would
        // keep the window of an earlier case.
        const BcImageProcessingChain chain(*project);
        const BcImageSPtr result = chain.processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF());
        QVERIFY(result);
        // The result has the size of the crop window even where the image does not reach. It is
        // not cut down to the overlap.
        QCOMPARE(result->size(), c.rect.size());
        const quint32 corner = result->pixelArgb(result->width() - 1, result->height() - 1);
        QCOMPARE(corner, 0xffff0000u);
        // The top-left pixel shows the blue image only where the window overlaps it, and the red
        // background otherwise.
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
    // A crop without width gives an image object without pixels, whereas a missing source gives a
    // null pointer. Callers have to tell the two apart.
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

    // The bottom mask is a line one pixel high. In an image of 30 rows it covers row 29 and leaves
    // row 28 black.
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
    // The feather fades the colour with the distance from the line. Row 24 is 5 away from row 29
    // and gets half of the white, 128; at row 19 the distance is the full 10 and nothing is left.
    masks->setFeather(10);
    {
        const BcImageSPtr result =
            BcImageProcessingChain(*project).processImage(source, QRect(), 1.0f, 0, 0, 0, QPointF());
        QCOMPARE(qRed(result->pixelArgb(15, 24)), 128); // distance 5 of 10: half the colour
        QCOMPARE(result->pixelArgb(15, 19), 0xff000000u); // distance 10: none
    }
    // Line and feather are switched off again, so the pixels checked below can only come from the
    // polygon.
    masks->setMaskBottom(false);
    masks->setFeather(0);
    auto polygon = std::make_shared<BcObjectElementMaskPoly>();
    // The first point is not repeated at the end. The pixel (5, 12) lies on the edge from the last
    // point back to the first, so it shows that the outline is closed.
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
    // The input 90 is black only under the black point of 100 that was set when the chain was
    // built. With the later edits it would not have been darkened.
    QCOMPARE(redByte(result, 0), 0);
}

void TestImageProcessingChain::placeholderImage()
{
    auto project = configuredProject(1);
    const BcObjectImageSPtr cell = project->imageAt(0);
    // Size unknown: the fallback, white where the picture does not cover.
    BcImageSPtr placeholder = cell->placeholderImage(BcProgressSPtr());
    // The cell has no recorded size and crop is off, so nothing tells the real size and the
    // placeholder takes 512 x 512.
    QCOMPARE(placeholder->size(), QSize(512, 512));
    // The built-in picture, repeated from the top-left corner.
    const QImage picture(QStringLiteral(":/images/noimage.jpg"));
    QVERIFY(!picture.isNull());
    for (const QPoint &p : {QPoint(3, 60), QPoint(60, 60)}) {
        const quint32 expected = picture.pixel(p);
        QCOMPARE(placeholder->pixelArgb(p.x(), p.y()), expected);
        // The same pixel comes again one picture width to the right and two heights down, which
        // shows that the tiles are repeated without scaling.
        QCOMPARE(placeholder->pixelArgb(p.x() + picture.width(), p.y() + 2 * picture.height()), expected);
    }
    // A size recorded in the cell takes the place of the fallback even though no file was loaded.
    cell->size = QSize(300, 200);
    QCOMPARE(cell->placeholderImage(BcProgressSPtr())->size(), QSize(300, 200));
    // A crop of 0 x 0 is a known size: no pixels instead of the fallback.
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setWidth(0);
    crop->setHeight(0);
    QVERIFY(cell->placeholderImage(BcProgressSPtr())->isNull());
}

void TestImageProcessingChain::loadImage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("cornerAlpha");
    QTest::addColumn<bool>("cropEnabled");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("hasAlpha");
    QTest::addColumn<QSize>("loaded");
    QTest::newRow("opaque") << QSize(40, 20) << 255 << false << 0 << false << QSize(40, 20);
    QTest::newRow("transparent corner") << QSize(40, 20) << 0 << false << 0 << true << QSize(40, 20);
    // Any alpha below full counts, so 254 is enough to report transparency.
    QTest::newRow("nearly opaque corner") << QSize(40, 20) << 254 << false << 0 << true << QSize(40, 20);
    QTest::newRow("10 pixels wide never counts") << QSize(10, 20) << 0 << false << 0 << false << QSize(10, 20);
    // A quarter turn swaps width and height, 40 x 20 to 20 x 40. The orientation belongs to the
    // crop settings and has no effect while crop is off.
    QTest::newRow("orientation turns the image") << QSize(40, 20) << 255 << true << 90 << false << QSize(20, 40);
    QTest::newRow("half turn keeps the size") << QSize(40, 20) << 255 << true << 180 << false << QSize(40, 20);
    QTest::newRow("orientation needs the crop on") << QSize(40, 20) << 255 << false << 90 << false << QSize(40, 20);
}

void TestImageProcessingChain::loadImage()
{
    QFETCH(QSize, size);
    QFETCH(int, cornerAlpha);
    QFETCH(bool, cropEnabled);
    QFETCH(int, orientation);
    QFETCH(bool, hasAlpha);
    QFETCH(QSize, loaded);
    QTemporaryDir folder;
    auto project = configuredProject(1);
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(cropEnabled);
    crop->setOrientation(orientation);
    const BcObjectImageSPtr cell = project->imageAt(0);
    // Only the top-left pixel gets the given alpha, so in the transparent cases one corner pixel
    // has to set the flag.
    cell->fileName = writePng(folder, QStringLiteral("a.png"), size, Qt::blue, QColor(0, 0, 255, cornerAlpha));
    const BcImageSPtr image = cell->loadImage(BcProgressSPtr());
    QVERIFY(image);
    QCOMPARE(image->size(), loaded);
    QCOMPARE(project->hasAlpha.load(), hasAlpha);
    // Loading also records the file's modification time in the cell.
    QCOMPARE(cell->fileTime, QFileInfo(cell->fileName).lastModified());
    // Only a change of the grid's dimensions clears the flag.
    cell->fileName = writePng(folder, QStringLiteral("b.png"), QSize(40, 20), Qt::blue, Qt::blue);
    cell->loadImage(BcProgressSPtr());
    // The second picture is opaque, yet a flag set by the first one stays set. It describes the
    // project, not the picture loaded last.
    QCOMPARE(project->hasAlpha.load(), hasAlpha);
    // The grid already has these sizes, and the call clears the flag all the same.
    project->setDimensions(1, 1, 1, 1);
    QVERIFY(!project->hasAlpha.load());
    cell->fileName = folder.filePath(QStringLiteral("missing.png"));
    // A file that is not there yields a null pointer, so callers have to check the result before
    // using it.
    QVERIFY(!cell->loadImage(BcProgressSPtr()));
}

void TestImageProcessingChain::previewImage()
{
    QTemporaryDir folder;
    auto project = configuredProject(3);
    // The start view's cell is the one shown; the others have no file.
    project->configuration()->control->setStartColumn(2);
    // Without an image: the unfilled picture of the asked size.
    QCOMPARE(project->previewImage(300, 300, BcProgressSPtr()).size(), QSize(300, 300));
    project->imageAt(2)->fileName =
        writePng(folder, QStringLiteral("start.png"), QSize(2000, 1000), Qt::darkGreen, Qt::darkGreen);

    // Larger than a thumbnail: the processed picture fitted into the asked size.
    const QImage large = project->previewImage(800, 600, BcProgressSPtr());
    // The picture keeps its proportions. The smaller of 800 / 2000 = 0.4 and 600 / 1000 = 0.6
    // decides, which gives 800 x 400.
    QCOMPARE(large.size(), QSize(800, 400));
    // Scaling and conversion may shift the green by a rounding step, so one unit of difference is
    // accepted.
    QVERIFY(std::abs(large.pixelColor(400, 200).green() - QColor(Qt::darkGreen).green()) <= 1);
    // The large preview was made from the file and left no thumbnail in the cell.
    QVERIFY(project->imageAt(2)->thumbnail.isNull());
    // Small: the thumbnail, made on the way.
    const QImage small = project->previewImage(200, 200, BcProgressSPtr());
    QCOMPARE(small.size(), QSize(200, 100));
    // The thumbnail's longer side is 256, so 2000 x 1000 becomes 256 x 128. That is enough for the
    // 200 x 100 picture asked for.
    QCOMPARE(project->imageAt(2)->thumbnail.size(), QSize(256, 128));
    // Processing reaches both: a crop of the left half.
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    // The square crop makes the width the limit: 1000 x 1000 fitted into 600 x 800 gives 600 x
    // 600. A preview that ignored the crop would be 600 x 300.
    crop->setWidth(1000);
    crop->setHeight(1000);
    QCOMPARE(project->previewImage(600, 800, BcProgressSPtr()).size(), QSize(600, 600));
}

void TestImageProcessingChain::imageSizeAsksTheFirstCell()
{
    QTemporaryDir folder;
    auto project = configuredProject(2);
    const BcObjectImageSPtr first = project->imageAt(0);
    QCOMPARE(project->imageSize(false), QSize(-1, -1));
    first->fileName = writePng(folder, QStringLiteral("first.png"), QSize(64, 48), Qt::red, Qt::red);
    // Not known yet: the first cell's thumbnail step finds it out.
    QCOMPARE(project->knownImageSize(false), QSize(-1, -1));
    // Unlike knownImageSize(), which only reports what is recorded, this call reads the picture
    // when the size is unknown. The thumbnail it makes on the way stays in the cell.
    QCOMPARE(project->imageSize(false), QSize(64, 48));
    QVERIFY(!first->thumbnail.isNull());
    QCOMPARE(project->imageSize(true), QSize(64, 48));
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setWidth(30);
    crop->setHeight(20);
    // With true the crop decides the size, and with false the size of the picture itself is
    // returned.
    QCOMPARE(project->imageSize(true), QSize(30, 20));
    QCOMPARE(project->imageSize(false), QSize(64, 48));
    // A recorded width of exactly 10 counts as unknown and is not asked again.
    first->size = QSize(10, 10);
    QCOMPARE(project->imageSize(false), QSize(-1, -1));
}

void TestImageProcessingChain::maskOutlinesFollowThePainter_data()
{
    QTest::addColumn<quint32>("seed");
    // Each seed is a row of its own, so a failure names the seed and can be repeated alone.
    for (quint32 seed = 1; seed <= 200; ++seed)
        QTest::addRow("masks %u", seed) << seed;
}

// The outline of masks of any shape, scale, crop and offset (points far outside the image
// among them, and masks of a single point, which leave no line) is the one the painter
// draws with a pen of one picture pixel, within a pixel: every pixel of one lies at most a
// pixel from a pixel of the other.
void TestImageProcessingChain::maskOutlinesFollowThePainter()
{
    QFETCH(quint32, seed);
    // The whole case follows from the seed. Adding, removing or moving a call of the generator
    // changes the values drawn after it, and with them the case behind each seed.
    QRandomGenerator random(seed);
    auto project = configuredProject(1);
    TscConfigObjectMasks *masks = project->configuration()->imageprocessing->masks;
    masks->setEnable(true);
    masks->setMaskLeft(random.bounded(2) == 1);
    masks->setMaskBottom(random.bounded(2) == 1);
    // Draws one to three masks with one to twelve points each. Masks of one or two points enclose
    // no area and are included on purpose.
    const int polygons = 1 + int(random.bounded(3u));
    for (int i = 0; i < polygons; ++i) {
        auto mask = std::make_shared<BcObjectElementMaskPoly>();
        const int points = 1 + int(random.bounded(12u));
        // Most points on the picture, some far off it.
        for (int p = 0; p < points; ++p)
            mask->polygon << (random.bounded(6u) == 0 ? QPoint(random.bounded(-4000, 4000), random.bounded(-4000, 4000))
                                                      : QPoint(random.bounded(-20, 220), random.bounded(-20, 160)));
        project->elements.append(mask);
    }
    const QSize size(40 + int(random.bounded(160u)), 30 + int(random.bounded(120u)));
    const QRect rect(int(random.bounded(-10, 30)), int(random.bounded(-10, 30)), size.width(), size.height());
    // The scale runs from 0.25 to just under 2, so outlines are both shrunk and enlarged.
    const float scale = float(0.25 + random.generateDouble() * 1.75);
    const QPointF offset(random.bounded(-8, 8), random.bounded(-8, 8));
    const BcImageProcessingChain chain(*project);
    const QImage ours = chain.maskOutline(0, 0, 0, size, rect, scale, offset);

    QImage painted(size, QImage::Format_ARGB32);
    painted.fill(Qt::black);
    {
        QPainter painter(&painted);
        // The painter applies these steps to a point in reverse order: subtract the offset, scale,
        // then subtract the window's corner. With scale 0.5, offset 4 and left edge 10, x = 100
        // lands at 96 * 0.5 - 10 = 38.
        painter.translate(-rect.left(), -rect.top());
        painter.scale(scale, scale);
        painter.translate(-offset.x(), -offset.y());
        painter.setPen(QPen(Qt::white, 1));
        for (const BcObjectElementSPtr &element : std::as_const(project->elements))
            painter.drawPolygon(static_cast<const BcObjectElementMaskPoly *>(element.get())->polygon);
        // The lines at the left and bottom edges belong to the result image, so they are drawn
        // without shift and scale.
        painter.resetTransform();
        if (masks->maskLeft())
            painter.drawLine(0, 0, 0, size.height() - 1);
        if (masks->maskBottom())
            painter.drawLine(0, size.height() - 1, size.width() - 1, size.height() - 1);
    }
    // The bounds are tested before the pixel is read, because near() also asks for neighbours. The
    // mask drops alpha, so any colour other than black counts as marked.
    auto set = [](const QImage &image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && (image.pixel(x, y) & 0xffffff) != 0;
    };
    auto near = [&](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (set(image, x + dx, y + dy))
                    return true;
        return false;
    };
    // A line that runs along an edge within half a pixel of it may fall on either side.
    for (int y = 2; y < size.height() - 2; ++y) {
        for (int x = 2; x < size.width() - 2; ++x) {
            if (set(ours, x, y))
                QVERIFY2(near(painted, x, y), qPrintable(QStringLiteral("(%1, %2) marked, not painted").arg(x).arg(y)));
            if (set(painted, x, y))
                QVERIFY2(near(ours, x, y), qPrintable(QStringLiteral("(%1, %2) painted, not marked").arg(x).arg(y)));
        }
    }
}

TURNSCOPE_TEST(TestImageProcessingChain);
#include "tst_imageprocessingchain.moc"
