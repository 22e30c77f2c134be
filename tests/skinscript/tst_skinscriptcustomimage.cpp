/*
 * Builds small skins that hold an external element with the address "_custom" under six different
 * parents, and checks the script made from them. A row passes its place as an int, the test casts
 * it back to the enum, and customImageSkin picks the parent from it. The script is parsed with
 * Node where that is available, then searched for "hotspot.customimage", and last run in Chromium.
 * The boxes read from that page show whether the skin was built to its end.
 */
#include "skinscript/javascriptskin.h"

#include "skin/skin.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinenumerationtables.h"

#include "browsercheck.h"
#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

// Where the element asking for the hotspot's custom picture is put.
enum class CustomImagePlace { TopLevel, Container, ScrollArea, Cloner, Marker, HotspotTemplate };

// A skin with one reference box beside an external element whose address is the
// hotspot's custom picture, placed as asked.
SkinSPtr customImageSkin(CustomImagePlace place)
{
    using SkinScriptTesting::addElement;
    SkinSPtr skin = makeSkin();
    addElement<SkinElementRectangle>(skin->rootElement, QStringLiteral("Reference"), 10, 10, 20, 20);
    // Starts as the root, so TopLevel has nothing to do. The other cases put a new element in its
    // place, and the custom picture becomes a child of whatever is left here.
    SkinElementSPtr parent = skin->rootElement;
    switch (place) {
    case CustomImagePlace::TopLevel:
        break;
    case CustomImagePlace::Container:
        parent = addElement<SkinElementContainer>(parent, QStringLiteral("Box"), 50, 50, 100, 100);
        break;
    case CustomImagePlace::ScrollArea:
        parent = addElement<SkinElementScrollarea>(parent, QStringLiteral("Scroller"), 50, 50, 100, 100);
        break;
    case CustomImagePlace::Cloner:
        parent = addElement<SkinElementCloner>(parent, QStringLiteral("Clones"), 50, 50, 100, 100);
        break;
    case CustomImagePlace::Marker:
        parent = SkinScriptTesting::addSkinElement<SkinElementMarker>(skin, parent, QStringLiteral("Mark"));
        break;
    case CustomImagePlace::HotspotTemplate: {
        auto pin = makeSkinElement<SkinElementHotspot>(skin);
        pin->setId(QStringLiteral("Pin"));
        skin->rootElement->addChild(pin);
        parent = pin;
        break;
    }
    }
    // The same id, size and address are used in all six places, so a difference in how the script
    // treats the picture comes from its parent.
    auto custom = addElement<SkinElementExternal>(parent, QStringLiteral("Custom"), 0, 0, 40, 30);
    custom->setUrl(QStringLiteral("_custom"));
    return skin;
}

} // namespace

class TestSkinScriptCustomImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void customImageNeverStopsTheSkin_data();
    void customImageNeverStopsTheSkin();
};

void TestSkinScriptCustomImage::customImageNeverStopsTheSkin_data()
{
    // The enum travels as an int because a Qt Test column needs a type known to the meta-type
    // system. The cast in the test function undoes it.
    QTest::addColumn<int>("place");
    QTest::newRow("custom picture at the top level is built and shows nothing")
        << int(CustomImagePlace::TopLevel);
    QTest::newRow("custom picture in a container") << int(CustomImagePlace::Container);
    QTest::newRow("custom picture in a scroll area") << int(CustomImagePlace::ScrollArea);
    QTest::newRow("custom picture in a cloner") << int(CustomImagePlace::Cloner);
    QTest::newRow("custom picture in a node marker") << int(CustomImagePlace::Marker);
    QTest::newRow("custom picture in a hotspot template still asks the hotspot")
        << int(CustomImagePlace::HotspotTemplate);
}

void TestSkinScriptCustomImage::customImageNeverStopsTheSkin()
{
    QFETCH(int, place);
    const auto where = CustomImagePlace(place);
    const QString script = SkinScriptTesting::scriptOf(customImageSkin(where));
    // Without Node this step is passed over and the test goes on, as the text search below needs
    // no tool.
    if (ScriptCheck::nodeAvailable()) {
        QString error;
        QVERIFY2(ScriptCheck::parses(script, &error), qPrintable(error));
    }
    // Only a hotspot template's code may read the hotspot.
    QCOMPARE(script.contains(QLatin1String("hotspot.customimage")), where == CustomImagePlace::HotspotTemplate);

    BROWSERCHECK_REQUIRE_CHROMIUM();
    // A cloner asks the player for the hotspots it clones; the stub player has none.
    const QString page = script + QStringLiteral("\nStubPlayer.prototype.getPointHotspotIds = function() { return []; };\n");
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(page, 640, 480, &error);
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));
    // The skin was built whole: the box beside the element is there, and so is the element.
    QVERIFY(boxes.contains(QStringLiteral("Reference")));
    // With no hotspot ids the cloner has nothing to copy, so no Custom box can be asked for. The
    // marker is exempt as well, and for these two the Reference box alone has to show that
    // building went on.
    if (where != CustomImagePlace::Cloner && where != CustomImagePlace::Marker)
        QVERIFY(boxes.contains(QStringLiteral("Custom")));
}

TURNSCOPE_TEST(TestSkinScriptCustomImage);
#include "tst_skinscriptcustomimage.moc"
