// Positions, sizes, borders, rectangles and hit tests of skin elements.
#include "testsupport/testsupport.h"

#include "skin/skin.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"

#include <QtTest>

namespace {

// A skin whose root holds a rectangle at x 100 with a 3 pixel border, 200 x 100,
// and inside it one element of the given class at x 10, 50 pixels wide.
struct GeometryFixture {
    // Declared before parent, because members are initialised in this order and parent's
    // initialiser already needs the skin.
    SkinSPtr skin = makeSkin();
    std::shared_ptr<SkinElementRectangle> parent = makeSkinElement<SkinElementRectangle>(skin);

    // With the border inside the numbers, the parent's content runs from x 100 + 3 = 103 to 103 +
    // 200 = 303. Most expected values below start from one of these two edges. No y position is
    // set here.
    GeometryFixture()
    {
        parent->m_xValue = 100;
        parent->m_width = 200;
        parent->m_height = 100;
        parent->setBorderWidth(3);
        skin->rootElement->addChild(parent);
    }

    // Writes anchor straight into the field instead of calling setAnchor, which would recalculate
    // m_xValue to keep the element in place; the offset must stay 10 for every anchor. Height and
    // y are left alone, so tests that need them set them themselves.
    template<class T>
    std::shared_ptr<T> child(int anchor)
    {
        auto e = makeSkinElement<T>(skin);
        e->anchor = anchor;
        e->m_xValue = 10;
        e->m_width = 50;
        parent->addChild(e);
        return e;
    }
};

} // namespace

// Qt Test runs each slot as a test and pairs it by name with its _data slot, so both must be
// renamed together. Because the Q_OBJECT class lives in a .cpp file, the moc output has to be
// included at the end.
class TestSkinGeometry : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void anchorChangeKeepsPlace();
    void zeroSizeParentStoresNoInfinity();
    void hitTest();
    void legacyUpgrade();
    void anchorOffsets_data();
    void anchorOffsets();
    void borderSideColours();
};

// The work happens here, not in geometry(): each row stores a value already calculated, so later
// changes to the same element do not alter earlier rows. Within a block the order of steps
// therefore matters, while a new fixture per block keeps blocks independent.
void TestSkinGeometry::geometry_data()
{
    QTest::addColumn<double>("actual");
    QTest::addColumn<double>("expected");

    {
        GeometryFixture f;
        auto e = f.child<SkinElementResizable>(0);
        QTest::newRow("left anchor: parentLeft is inside the parent's border") << double(e->parentLeft()) << 103.0;
        QTest::newRow("left anchor: absoluteX adds the offset") << double(e->absoluteX()) << 113.0;
    }
    {
        GeometryFixture f;
        auto e = f.child<SkinElementResizable>(2);
        // 103 + 200 = 303 is the right content edge. The offset 10 and the width 50 both come off
        // it: 303 - 10 - 50 = 243.
        QTest::newRow("right anchor: parentLeft is the right content edge") << double(e->parentLeft()) << 303.0;
        QTest::newRow("right anchor: offset counts leftwards") << double(e->absoluteX()) << 243.0;
        // Cleared first, so that the 10 expected below can only come from setAbsoluteX and not
        // from the fixture.
        e->m_xValue = 0;
        e->setAbsoluteX(243);
        QTest::newRow("right anchor: setAbsoluteX inverts absoluteX") << e->m_xValue << 10.0;
    }
    {
        GeometryFixture f;
        auto e = f.child<SkinElementRectangle>(1);
        e->setBorderWidth(4);
        // The expected value is built on parentLeft() itself, so this row checks only what is
        // added to it: 10 - 25 - 4 = -19. It would not notice a wrong parentLeft() for the centre
        // anchor.
        QTest::newRow("centre anchor: half width and the left border come off")
            << double(e->absoluteX()) << double(e->parentLeft() + 10 - 25 - 4);
    }
    {
        GeometryFixture f;
        auto e = f.child<SkinElementResizable>(0);
        // 105.5 - 103 = 2.5, and further down 100.5 - 103 = -2.5. The pair pins halves being
        // rounded away from zero on both sides; floor(x + 0.5) would give -2 for the second.
        e->setAbsoluteX(105.5f);
        QTest::newRow("pixel offset 2.5 rounds to 3") << e->m_xValue << 3.0;
        e->setAbsoluteX(100.5f);
        QTest::newRow("pixel offset -2.5 rounds to -3") << e->m_xValue << -3.0;
        e->m_xUnit = 1;
        // A third of the parent's 200 pixels past its left edge, 33.3333 percent, which is kept to
        // two decimals.
        e->setAbsoluteX(103.0f + 200.0f / 3.0f);
        QTest::newRow("percent 33.3333 stores 33.33") << e->m_xValue << 33.33;
        // 0.01 pixels left of the edge is -0.01 / 200 = -0.005 percent, so the half is rounded
        // away from zero in the second decimal too.
        e->setAbsoluteX(102.99f);
        QTest::newRow("percent -0.005 stores -0.01") << e->m_xValue << -0.01;
    }
    {
        GeometryFixture f;
        auto e = f.child<SkinElementResizable>(0);
        e->m_xValue = 50;
        e->changeXUnit(1);
        QTest::newRow("changeXUnit to percent: 50 of 200 pixels is 25") << e->m_xValue << 25.0;
        e->changeXUnit(0);
        QTest::newRow("changeXUnit back to pixels gives 50") << e->m_xValue << 50.0;
        // The target lies left of the parent's content edge, so the stored offset has to become
        // negative: 50 - 103 = -53.
        e->setCssX(50);
        QTest::newRow("setCssX in pixels is the absolute position") << double(e->absoluteX()) << 50.0;
    }
    {
        GeometryFixture f;
        auto e = f.child<SkinElementResizable>(0);
        // Without force, small widths are refused and the old 50 stays; the limit lies between 5,
        // which is refused, and 5.5, which is accepted.
        e->setWidth(5);
        QTest::newRow("setWidth 5 without force is ignored") << double(e->storedWidth()) << 50.0;
        e->setWidth(5.5f);
        QTest::newRow("setWidth 5.5 is stored") << double(e->storedWidth()) << 5.5;
        e->setWidth(0, true);
        QTest::newRow("setWidth 0 with force is stored") << double(e->storedWidth()) << 0.0;
        e->wUnit = 1;
        e->m_width = 25;
        QTest::newRow("percent width is a share of the parent's width") << double(e->width()) << 50.0;
        QTest::newRow("widthValue is the share in percent") << double(e->widthValue()) << 25.0;
        // The argument is in pixels but the stored value stays in the element's unit: 100 of the
        // parent's 200 pixels is 50 percent.
        e->setWidthPixels(100);
        QTest::newRow("setWidthPixels converts into the percent unit") << double(e->storedWidth()) << 50.0;
    }
    {
        GeometryFixture f;
        QTest::newRow("root width is the canvas width") << double(f.skin->rootElement->width()) << 640.0;
        QTest::newRow("root height is the canvas height") << double(f.skin->rootElement->height()) << 480.0;
        auto hotspot = makeSkinElement<SkinElementHotspot>(f.skin);
        hotspot->m_xValue = 30;
        hotspot->m_yValue = 40;
        f.skin->rootElement->addChild(hotspot);
        QTest::newRow("hotspot has no width") << double(hotspot->width()) << 0.0;
        const QRect r = hotspot->selectionRect(false);
        QTest::newRow("hotspot selection is 20 wide") << double(r.width()) << 20.0;
        // QRect::center() works on whole pixels with an inclusive right edge: a 20 wide rectangle
        // from 20 to 39 gives 59 / 2 = 29, hence the + 1.
        QTest::newRow("hotspot selection is centred on its position") << double(r.center().x() + 1) << 30.0;
    }
    {
        GeometryFixture f;
        auto e = f.child<SkinElementRectangle>(0);
        e->splitBorderWidth = true;
        // The list runs top, right, bottom, left. Four different widths make any mix-up of sides
        // show: left 4 + right 2 = 6, top 1 + bottom 3 = 4.
        e->setBorderWidthSplitValues({1, 2, 3, 4});
        QTest::newRow("split borders: horizontal is left plus right") << double(e->borderHorizontal()) << 6.0;
        QTest::newRow("split borders: vertical is top plus bottom") << double(e->borderVertical()) << 4.0;
        QTest::newRow("split borders: left is the fourth value") << double(e->borderLeft()) << 4.0;
        QTest::newRow("split borders: right is the second value") << double(e->borderRight()) << 2.0;
        QTest::newRow("split borders: top is the first value") << double(e->borderTop()) << 1.0;
        QTest::newRow("split borders: bottom is the third value") << double(e->borderBottom()) << 3.0;
        QTest::newRow("rect includes the borders") << double(e->rect().width()) << 56.0;
        // Two pixels more than rect(), which is 50 + 6 = 56 here.
        QTest::newRow("rectangle selection ends on the outer border") << double(e->selectionRect().width()) << 58.0;
    }
    {
        GeometryFixture f;
        auto area = f.child<SkinElementScrollarea>(0);
        // Removes the area's own border, so that the content widths below depend on the child and
        // the unit alone.
        area->setBorderWidth(0);
        QTest::newRow("auto content without children is 0") << double(area->contentWidth()) << 0.0;
        auto inner = makeSkinElement<SkinElementResizable>(f.skin);
        inner->m_width = 100;
        area->addChild(inner);
        QTest::newRow("auto content reaches the child's right edge minus 1") << double(area->contentWidth()) << 99.0;
        area->innerWidthUnit = 1;
        // 150 percent of the area's width of 50 is 75; the child's 100 pixels no longer count once
        // the unit is percent.
        area->innerWidthV7 = 150;
        QTest::newRow("percent content is a share of the area's width") << double(area->contentWidth()) << 75.0;
    }
}

void TestSkinGeometry::geometry()
{
    QFETCH(double, actual);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows only a tiny relative difference, so a value such as 33.33 must
    // really be rounded when stored, not merely be close.
    QCOMPARE(actual, expected);
}

void TestSkinGeometry::anchorChangeKeepsPlace()
{
    GeometryFixture f;
    auto e = f.child<SkinElementResizable>(0);
    e->m_yValue = 7;
    const float ax = e->absoluteX();
    const float ay = e->absoluteY();
    // Valid anchors run from 0 to 8. The values just outside both ends must leave anchor and
    // offset untouched.
    e->setAnchor(9);
    e->setAnchor(-1);
    QCOMPARE(e->anchor, 0);
    QCOMPARE(e->m_xValue, 10.0);
    // Goes from top left to bottom right. To stay at x 113 the offset has to be rewritten, as it
    // now counts from the right edge: 303 - 50 - 113 = 140.
    e->setAnchor(8);
    QCOMPARE(e->anchor, 8);
    QCOMPARE(e->absoluteX(), ax);
    QCOMPARE(e->absoluteY(), ay);
    QCOMPARE(e->xUnitText(), QStringLiteral("px"));
    e->m_xUnit = 1;
    QCOMPARE(e->xUnitText(), QStringLiteral("%"));
}

// A hotspot template has no size: percentages inside it have nothing to refer to.
void TestSkinGeometry::zeroSizeParentStoresNoInfinity()
{
    SkinSPtr skin = makeSkin();
    auto hotspot = makeSkinElement<SkinElementHotspot>(skin);
    skin->rootElement->addChild(hotspot);
    auto e = makeSkinElement<SkinElementResizable>(skin);
    hotspot->addChild(e);
    // A percentage would need a division by the parent's width, which is 0. The rule checked from
    // here on is that the old stored number survives such a call, with 12 and 30 as recognisable
    // leftovers.
    e->m_xValue = 12;
    e->m_xUnit = 1;
    e->setAbsoluteX(40);
    QCOMPARE(e->m_xValue, 12.0);
    e->m_xUnit = 0;
    e->changeXUnit(1);
    QCOMPARE(e->m_xValue, 12.0);
    e->wUnit = 1;
    e->m_width = 30;
    e->setWidthPixels(80);
    QCOMPARE(e->storedWidth(), 30.0f);
    // The stored 30 is kept, yet the effective share is reported as 0 instead of a division by
    // zero.
    QCOMPARE(e->widthValue(), 0.0f);
    QVERIFY(qIsFinite(e->cssX()));
    QRect r(0, 0, 10, 10);
    e->aspectFitRect(r, 2.0);
    QCOMPARE(r, QRect(0, 0, 10, 10));
}

void TestSkinGeometry::hitTest()
{
    GeometryFixture f;
    auto area = f.child<SkinElementScrollarea>(0); // outer box x 113 .. 165
    area->m_height = 50;
    auto image = makeSkinElement<SkinElementImage>(f.skin);
    image->m_width = 100;
    image->m_height = 20;
    area->addChild(image);
    QImage picture(100, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before the single opaque pixel is
    // set.
    picture.fill(Qt::transparent);
    picture.setPixel(5, 5, qRgba(255, 0, 0, 255));
    image->images.first()->setImage(picture);

    // The picture is exactly as large as the element, so x0 + 5, y0 + 5 falls on the opaque pixel.
    // The third argument decides whether transparent pixels count as a miss; with false the box
    // alone is enough.
    const int x0 = int(image->absoluteX());
    const int y0 = int(image->absoluteY());
    QVERIFY(image->hitTest(x0 + 5, y0 + 5, true, nullptr));
    QVERIFY(!image->hitTest(x0 + 6, y0 + 10, true, nullptr));
    QVERIFY(image->hitTest(x0 + 6, y0 + 10, false, nullptr));
    // Beyond the scroll area's box the image is clipped unless the area is stopAt.
    QVERIFY(!image->hitTest(x0 + 80, y0 + 5, false, nullptr));
    // The same point as above: past the area's right edge at 165 but within the image's 100
    // pixels. Only stopAt differs, so the clipping by the area is what changes the result.
    QVERIFY(image->hitTest(x0 + 80, y0 + 5, false, area));
    image->guiLock = true;
    QVERIFY(!image->hitTest(x0 + 5, y0 + 5, false, area));
}

void TestSkinGeometry::legacyUpgrade()
{
    GeometryFixture f;
    auto e = f.child<SkinElementRectangle>(0);
    e->setBorderWidth(2);
    e->m_width = 40;
    e->m_height = 30;
    // The logic block carries a size of its own as "width/height" text, which has to shrink along
    // with the element's stored size. It is appended before the upgrade so that it can be reached
    // through the element.
    auto block = std::make_shared<SkinElementLogicBlock>(e, LogicSize);
    auto state = std::make_shared<SkinElementLogicExpression>(block.get(), LogicSize);
    state->newValue = QStringLiteral("40/30");
    block->addExpression(state);
    e->logicBlocks.append(block);
    upgradeElementGeometry(f.skin.get(), e, true);
    // Old skins counted one border into the stored size.
    QCOMPARE(e->storedWidth(), 38.0f);
    QCOMPARE(e->storedHeight(), 28.0f);
    QCOMPARE(state->newValue, QStringLiteral("38/28"));
    // Left anchor: half of the own border (1) and half the parent's border rounded up (2).
    QCOMPARE(e->m_xValue, 7.0);
}

void TestSkinGeometry::anchorOffsets_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // 51 x 21 pixels inside a 3 pixel border: halves are cut to whole pixels.
    QTest::newRow("top left") << 0 << 0 << 0;
    // The full size includes both borders: 51 + 6 = 57 by 21 + 6 = 27. Half of 57 is cut to 28 and
    // half of 27 to 13. Anchors count row by row, so the column is anchor % 3 and the row anchor /
    // 3.
    QTest::newRow("top centre") << 1 << 28 << 0;
    QTest::newRow("top right") << 2 << 57 << 0;
    QTest::newRow("middle left") << 3 << 0 << 13;
    QTest::newRow("centre") << 4 << 28 << 13;
    QTest::newRow("bottom right") << 8 << 57 << 27;
}

void TestSkinGeometry::anchorOffsets()
{
    QFETCH(int, anchor);
    QFETCH(int, x);
    QFETCH(int, y);
    GeometryFixture fixture;
    const auto element = fixture.child<SkinElementRectangle>(anchor);
    element->m_width = 51;
    element->m_height = 21;
    element->setBorderWidth(3);
    // The fixture's m_xValue of 10 does not enter this value; the offset comes from anchor, size
    // and borders alone, and is 0 for the top left.
    QCOMPARE(element->anchorOffsetX(), x);
    QCOMPARE(element->anchorOffsetY(), y);
}

void TestSkinGeometry::borderSideColours()
{
    GeometryFixture fixture;
    const auto element = fixture.child<SkinElementRectangle>(0);
    element->borderColor = Qt::red;
    // Set while splitBorderColor is still off, so the next check proves that storing side colours
    // does not switch them on.
    element->setBorderColorSplitValues({Qt::green, Qt::blue, Qt::yellow, Qt::cyan});
    // The sides' own colours count only while they are switched on.
    QCOMPARE(element->borderColorLeft(), QColor(Qt::red));
    element->splitBorderColor = true;
    // Read in the order in which they were set: top, right, bottom, left. With four different
    // colours a swapped pair of sides fails the comparison.
    const QList<QColor> sides{element->borderColorTop(), element->borderColorRight(), element->borderColorBottom(),
                              element->borderColorLeft()};
    QCOMPARE(sides, QList<QColor>({Qt::green, Qt::blue, Qt::yellow, Qt::cyan}));
}

TURNSCOPE_TEST(TestSkinGeometry);
#include "tst_skingeometry.moc"
