/*
 * Places elements with different anchors, units and borders in a skin of 640 by 480 pixels, runs
 * the generated script in headless Chromium and compares the boxes it reports with positions
 * worked out by hand. addBox builds each element, after which the test adjusts its border, unit or
 * visibility before the script is generated. The checks cover nested elements, a hidden element
 * and a hotspot instance as well.
 */
#include "skinscript/javascriptskin.h"

#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementrectangle.h"

#include "browsercheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

template<class T>
std::shared_ptr<T> addBox(const SkinSPtr &skin, const SkinElementSPtr &parent, const QString &id, int anchor,
                          double x, double y, float w, float h)
{
    auto element = makeSkinElement<T>(skin);
    element->setId(id);
    element->anchor = anchor;
    element->setXValue(float(x));
    element->setYValue(float(y));
    element->setWidth(w, true);
    element->setHeight(h, true);
    parent->addChild(element);
    return element;
}

} // namespace

class TestSkinScriptBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void elementsArePlacedInThePage();
};

void TestSkinScriptBrowser::elementsArePlacedInThePage()
{
    BROWSERCHECK_REQUIRE_CHROMIUM();
    SkinSPtr skin = makeSkin();
    auto topLeft = addBox<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("TopLeft"), 0, 10, 20, 120, 40);
    // The border is added outside the size on both sides: 120 x 40 becomes 124 x 44.
    topLeft->setBorderWidth(2);
    // Anchor 4 measures from the centre: (640 - 100) / 2 - 5 = 265 and (480 - 50) / 2 = 215.
    auto centre = addBox<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Centre"), 4, -5, 0, 100, 50);
    centre->setBorderWidth(0);
    // Anchor 8 measures inwards from the bottom right corner: 640 - 60 - 5 = 575 and 480 - 30 - 5
    // = 445.
    auto corner = addBox<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("BottomRight"), 8, 5, 5, 60, 30);
    // The position counts from the container: 575 + 4 = 579 and 445 + 6 = 451.
    auto child = addBox<SkinElementRectangle>(skin, corner, QStringLiteral("Child's box"), 0, 4, 6, 10, 10);
    child->setBorderWidth(1);
    auto hidden = addBox<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Hidden"), 0, 0, 0, 10, 10);
    hidden->visible = false;
    auto half = addBox<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("Half"), 0, 0, 100, 50, 10);
    // The width of 50 now means percent of the parent, so 320 of 640 pixels.
    half->wUnit = 1;
    // A hotspot template (its id with an apostrophe) whose instance the stub player puts
    // at 200, 300.
    auto pin = makeSkinElement<SkinElementHotspot>(skin);
    pin->setId(QStringLiteral("Pin's template"));
    skin->rootElement->addChild(pin);
    // The instance stands at 200, 300, which puts this child at 205, 306.
    auto pinChild = addBox<SkinElementRectangle>(skin, pin, QStringLiteral("Pin"), 0, 5, 6, 10, 10);
    pinChild->setBorderWidth(0);

    const QString script = SkinScriptTesting::scriptOf(skin);
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(script, 640, 480, &error);
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));

    SkinScriptTesting::verifyBoxes(boxes, {
        {"TopLeft", 10, 20, 124, 44},
        {"Centre", 265, 215, 100, 50},
        {"BottomRight", 575, 445, 60, 30},
        {"Child's box", 579, 451, 12, 12},
        {"Half", 0, 100, 320, 10},
        {"Pin", 205, 306, 10, 10},
    });
    // A failed check inside verifyBoxes returns from that helper only, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    // Checked apart from the others because verifyBoxes requires its elements to be visible.
    QCOMPARE(boxes.value(QStringLiteral("Hidden")).toObject().value(QStringLiteral("visible")).toString(),
             QStringLiteral("hidden"));
}

TURNSCOPE_TEST(TestSkinScriptBrowser);
#include "tst_skinscriptbrowser.moc"
