// Cloners and scroll areas: the lines their generators write, the scripts parsed by
// node, and a run in headless Chromium that lays out copies inside a scroll area.
#include "skinscript/javascriptskin.h"
#include "skinscript/jsskinelementcloner.h"
#include "skinscript/jsskinelementscrollarea.h"

#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"

#include "browsercheck.h"
#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QJsonObject>
#include <QtTest>

namespace clonertest {

using SkinScriptTesting::addElement;
using SkinScriptTesting::generatorOf;
using SkinScriptTesting::scriptOf;
using SkinScriptTesting::stripped;
using SkinScriptTesting::verifyLines;

} // namespace clonertest

// The tests that look at a single generator share one pattern: build a skin, set the element's
// fields, create a writer, call buildScopes, and only then fetch the generator and ask it for
// lines. The fields must be set before the lines are requested. Tests ending in "Parse" put many
// combinations into one skin and check syntax alone, and the last test checks the resulting
// geometry.
class TestSkinScriptCloner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the enumeration tables are filled before a
    // skin is built.
    void initTestCase() { initSkinEnumerationTables(); }
    void clonerEventCode_data();
    void clonerEventCode();
    void centerOffsets_data();
    void centerOffsets();
    void clonerCreation_data();
    void clonerCreation();
    void inheritedTagsFollowTheChainOfCloners();
    void clonerScriptsParse();
    void contentCss_data();
    void contentCss();
    void layoutBlock_data();
    void layoutBlock();
    void barsFollowTheModes_data();
    void barsFollowTheModes();
    void scrollAreaScriptsParse();
    void copiesAreLaidOutInTheBrowser();
};

// The two list columns hold the complete event code in order, so an extra line fails a row just as
// a missing one does. The percentages 25 and 12.5 in the expected lines come from the sizes set in
// clonerEventCode.
void TestSkinScriptCloner::clonerEventCode_data()
{
    QTest::addColumn<int>("wUnit");
    QTest::addColumn<int>("hUnit");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("invertOrder");
    QTest::addColumn<bool>("scrollToView");
    QTest::addColumn<QStringList>("sizeChanged");
    QTest::addColumn<QStringList>("configLoaded");

    // This rebuild call ends each list that is not empty, because the sizes or data fetched before
    // it are what the copies are built from.
    const QString update = QStringLiteral("me._c.bcUpdate();");
    QTest::newRow("pixel cells only rebuild") << 0 << 0 << 0 << false << false << QStringList{update} << QStringList();
    QTest::newRow("percent width follows the parent")
        << 1 << 0 << 0 << false << false
        << QStringList{"var pw = this.parentNode.clientWidth;", "this.bcWidth = (pw*25)/100.0;", update} << QStringList();
    // This row also switches the source to 1 and turns scrolling into view on; neither adds a line
    // to the two lists.
    QTest::newRow("percent height follows the parent")
        << 0 << 1 << 1 << false << true
        << QStringList{"var ph = this.parentNode.clientHeight;", "this.bcHeight = (ph*12.5)/100.0;", update}
        << QStringList();
    // The reversal has to come before the update, otherwise the copies would be built in the old
    // order.
    QTest::newRow("translations are fetched in reverse")
        << 0 << 0 << 2 << true << false << QStringList{update}
        << QStringList{"me._c.bcTranslations = player.getProjectTranslations();",
                       "me._c.bcTranslations = me._c.bcTranslations.reverse();", update};
    QTest::newRow("floor plans are fetched")
        << 0 << 0 << 4 << false << false << QStringList{update}
        << QStringList{"me._c.bcFloorplans = player.getFloorplanIDs();", update};
    // The player returns a count here, not a list, so there is no order to reverse.
    QTest::newRow("states are counted, so invert order adds nothing")
        << 0 << 0 << 5 << true << false << QStringList{update}
        << QStringList{"me._c.bcStates = player.getStatesCount();", update};
    // Source 3 writes no configloaded code at all, even with the order inverted.
    QTest::newRow("hotspots load nothing on start") << 0 << 0 << 3 << true << true << QStringList{update} << QStringList();
}

void TestSkinScriptCloner::clonerEventCode()
{
    QFETCH(int, wUnit);
    QFETCH(int, hUnit);
    QFETCH(int, source);
    QFETCH(bool, invertOrder);
    QFETCH(bool, scrollToView);
    QFETCH(QStringList, sizeChanged);
    QFETCH(QStringList, configLoaded);
    const SkinSPtr skin = makeSkin();
    auto cloner = clonertest::addElement<SkinElementCloner>(skin->rootElement, QStringLiteral("C"), 0, 0, 100, 50);
    cloner->wUnit = wUnit;
    cloner->hUnit = hUnit;
    // Set directly, replacing the 100 x 50 given above, so that the rows with a percent unit find
    // 25 and 12.5 here. Both values are exact in single precision and are written without stray
    // digits.
    cloner->m_width = 25;
    cloner->m_height = 12.5f;
    cloner->clonerSource = source;
    cloner->clonerInvertOrder = invertOrder;
    cloner->clonerScrollToView = scrollToView;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    auto *generator = clonertest::generatorOf<JsSkinElementCloner>(writer, cloner);
    QVERIFY(generator);
    // This call fills eventCode, so it must come before the lookups below.
    generator->writeEventHandlers();
    QCOMPARE(generator->eventCode.value(QStringLiteral("sizechanged")), sizeChanged);
    QCOMPARE(generator->eventCode.value(QStringLiteral("configloaded")), configLoaded);
    const QStringList walk = generator->eventCode.value(QStringLiteral("c_changenode"));
    // The node change handler exists exactly when scrolling into view is on.
    QCOMPARE(!walk.isEmpty(), scrollToView);
    if (scrollToView) {
        // These lines are compared with their indentation, since the event code is not stripped
        // here. Together they show the loop that climbs from the copy through its ancestors up to
        // divSkin and asks for a scroll into view on the way.
        QVERIFY(walk.contains(QStringLiteral("\t\t\t\tp.bcScrollIntoView(childOffX, childOffY, child.clientWidth, "
                                             "child.clientHeight);")));
        QVERIFY(walk.contains(QStringLiteral("        while (p != null && p!==this.divSkin) {")));
    }
}

// Directions 0 and 1 are grids, 2 is a single row and 3 a single column. Centring code is expected
// only for the last two, and only when centring is switched on.
void TestSkinScriptCloner::centerOffsets_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("horizontal grid is never centred") << 0 << true << QStringList();
    QTest::newRow("vertical grid is never centred") << 1 << true << QStringList();
    QTest::newRow("single row without centre") << 2 << false << QStringList();
    // With a parent 500 wide, an offset of 20 and three cells of 100, 480 is more than 300, so the
    // row is moved by (480 - 300) / 2 = 90. When the cells do not fit, the condition fails and no
    // offset is set.
    QTest::newRow("single row centres horizontally")
        << 2 << true
        << QStringList{"\tnumNodes = tourNodes.length;",
                       "\tif ((parentWidth - me._c.offsetLeft) > (me._c.offsetWidth * numNodes)) {",
                       "\t\tcenterOffsetHor = ((parentWidth - me._c.offsetLeft) - (me._c.offsetWidth * numNodes)) / 2;",
                       "\t}"};
    // The same calculation as for the row, with height and top in place of width and left.
    QTest::newRow("single column centres vertically")
        << 3 << true
        << QStringList{"\tnumNodes = tourNodes.length;",
                       "\tif ((parentHeight - me._c.offsetTop) > (me._c.offsetHeight * numNodes)) {",
                       "\t\tcenterOffsetVert = ((parentHeight - me._c.offsetTop) - (me._c.offsetHeight * numNodes)) / 2;",
                       "\t}"};
}

void TestSkinScriptCloner::centerOffsets()
{
    QFETCH(int, direction);
    QFETCH(bool, center);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto cloner = clonertest::addElement<SkinElementCloner>(skin->rootElement, QStringLiteral("C"), 0, 0, 100, 50);
    cloner->clonerDirection = direction;
    cloner->clonerCenter = center;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    QStringList lines;
    // The count is handed over as script text and appears unchanged in the first line, so the
    // function need not know which source the nodes come from.
    clonertest::generatorOf<JsSkinElementCloner>(writer, cloner)->writeCenterOffsets(lines,
                                                                                       QStringLiteral("tourNodes.length"));
    QCOMPARE(lines, expected);
}

// Entries of "present" must equal a whole line once its indentation is removed, while entries of
// "absent" must not occur even as part of a line. Order is not checked. The number 500 and the
// texts with quotes come from clonerCreation, which uses the same ones for every row.
void TestSkinScriptCloner::clonerCreation_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("repeatUnit");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The repeat value is a width in pixels here: 500 divided by a cell width of 130 gives about
    // 3.8 columns, without rounding. The guard raises a result below 1 to a full column. The long
    // condition skips the rebuild when the column count and the filter are both unchanged and
    // copies already exist.
    QTest::newRow("vertical with pixels counts fractional columns")
        << 1 << 0 << 0 << false
        << QStringList{"el.bcNumRepeat = 500;", "curNumCols = me._c.bcNumRepeat / me._c.offsetWidth;",
                       "if (curNumCols < 1) curNumCols = 1;", "if ((el.bcNumCols == curNumCols) && (el.bcInstances.length > "
                       "0) && (filter.length === el.bcCurrentFilter.length) && (filter.every(function(value, index) { "
                       "return value === el.bcCurrentFilter[index] }) )) {"}
        << QStringList{"el.bcGoUp=function() {"};
    // A number of rows says nothing about columns in this direction, so the count keeps its
    // initial 0 and the guard makes it 1.
    QTest::newRow("vertical with rows computes no count")
        << 1 << 2 << 0 << false << QStringList{"var curNumCols = 0;", "if (curNumCols < 1) curNumCols = 1;"}
        << QStringList{"curNumCols = me._c.bcNumRepeat;"};
    // For hotspots the unchanged test ends in "&& false", so the copies are rebuilt on each
    // update. The skin id holds double quotes, which must be escaped in the literal.
    QTest::newRow("horizontal with rows takes the repeat value")
        << 0 << 2 << 3 << false
        << QStringList{"curNumRows = me._c.bcNumRepeat;", "if ((el.bcNumRows == curNumRows) && false) {",
                       "var pointHotspots = player.getPointHotspotIds();", "el.bcFilterHsSkinId = \"Skin \\\"a\\\"\";"}
        << QStringList{"var tourNodes = player.getNodeIds();"};
    // A single row ignores the repeat value of 500 and writes 100, the full width of the parent.
    // Rounding down counts whole cells: 250 pixels with cells of 100 give 2 columns. The variable
    // with "hasUp" is true while the current page ends before the last node that passed the
    // filter.
    QTest::newRow("single row pages by the columns that fit")
        << 2 << 0 << 0 << false
        << QStringList{"el.bcNumRepeat = 100;",
                       "curNumCols = Math.floor(((parentWidth - me._c.offsetLeft) * me._c.bcNumRepeat / 100.0) / "
                       "me._c.offsetWidth);",
                       "if (me._c.bcCloneOffset + me._c.bcNumCols < me._c.bcNumFilterPassed) {",
                       "player.setVariableValue('c_hasUp', me._c.bcCloneOffset + me._c.bcNumCols < "
                       "me._c.bcNumFilterPassed);",
                       "keepCloning = false;"}
        << QStringList{"centerOffsetHor = ((parentWidth - me._c.offsetLeft) % me._c.offsetWidth) / 2;"};
    // Both the source and the centring add a "false" to the condition, so the copies are rebuilt
    // each time. The remainder is split evenly: a height of 120 with cells of 50 leaves 20, so the
    // offset is 10. States are a plain number, hence no filter is stored.
    QTest::newRow("centred single column always rebuilds")
        << 3 << 0 << 5 << true
        << QStringList{"if ((el.bcNumRows == curNumRows) && false && false) {",
                       "centerOffsetVert = ((parentHeight - me._c.offsetTop) % me._c.offsetHeight) / 2;",
                       "numNodes = el.bcStates;", "player.setVariableValue('c_hasDown', me._c.bcCloneOffset > 0);",
                       "el.bcStates = 0;"}
        << QStringList{"el.bcFilter = filter;"};
    // Each table entry is split at the bars into tag, title and description. An entry with a tag
    // alone uses it as the title too and gets an empty description. Entries without nodes are
    // skipped when the script runs.
    QTest::newRow("table counts nodes per row and escapes its texts")
        << 1 << 3 << 1 << false
        << QStringList{"el.bcTagTable = [", "{tag:\"a\\\"b\",title:\"Title\",description:\"It\\'s\"},",
                       "{tag:\"plain\",title:\"plain\",description:\"\"},", "if (cItem.nodecount == 0) continue;",
                       "nodeId['firstnode'] = cItem.firstnode;", "el.bcFilter[0] = \"x\\\"y\";"}
        << QStringList{"numNodes = "};
}

void TestSkinScriptCloner::clonerCreation()
{
    QFETCH(int, direction);
    QFETCH(int, repeatUnit);
    QFETCH(int, source);
    QFETCH(bool, center);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = makeSkin();
    auto cloner = clonertest::addElement<SkinElementCloner>(skin->rootElement, QStringLiteral("C"), 0, 0, 100, 50);
    cloner->clonerDirection = direction;
    cloner->clonerRepeatUnit = repeatUnit;
    // Set for every row, so a row whose script shows another number proves that the direction
    // overrides it.
    cloner->clonerRepeat = 500;
    cloner->clonerSource = source;
    cloner->clonerCenter = center;
    // This text and the tags below contain quotes on purpose: one missed escape would end a
    // literal early and break the script.
    cloner->clonerFilterHsSkinId = QStringLiteral("Skin \"a\"");
    cloner->setTableTags({QStringLiteral("a\"b|Title|It's"), QStringLiteral("plain")});
    cloner->setFilterTags({QStringLiteral("x\"y")});
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList lines = clonertest::stripped(clonertest::generatorOf<JsSkinElementCloner>(writer, cloner)->writeCreate());
    clonertest::verifyLines(lines, present, absent);
    // Node is required only after the lines have been verified, so those checks still run on a
    // machine without it.
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(clonertest::scriptOf(skin));
}

void TestSkinScriptCloner::inheritedTagsFollowTheChainOfCloners()
{
    // Outer > Middle (does not inherit) > Inner: the inner cloner takes the middle one's
    // filter, and stops there because the middle one does not inherit.
    const SkinSPtr skin = makeSkin();
    auto outer = clonertest::addElement<SkinElementCloner>(skin->rootElement, QStringLiteral("Outer"), 0, 0, 300, 100);
    auto middle = clonertest::addElement<SkinElementCloner>(outer, QStringLiteral("Middle"), 0, 0, 100, 50);
    // This stops the search upwards at the middle cloner; the outer filter must not appear in the
    // inner cloner's code.
    middle->clonerInheritTags = false;
    // A plain container between the two cloners shows that the search for the parent cloner passes
    // over other elements.
    auto box = clonertest::addElement<SkinElementContainer>(middle, QStringLiteral("Box"), 0, 0, 100, 50);
    auto inner = clonertest::addElement<SkinElementCloner>(box, QStringLiteral("Inner"), 0, 0, 20, 20);
    for (const auto &c : {outer, middle, inner})
        c->clonerSource = 0;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList lines = clonertest::stripped(clonertest::generatorOf<JsSkinElementCloner>(writer, inner)->writeCreate());
    const QStringList expected = {"if (parentScope.bcTag) filter.push(parentScope.bcTag);",
                                  "filter=filter.concat(parentScope._middle.bcFilter);",
                                  "if (me.bcTag) filter.push(me.bcTag);", "filter=filter.sort();"};
    const qsizetype start = lines.indexOf(expected.first());
    QVERIFY(start >= 0);
    // Compares a block of consecutive lines, as the order matters here: the parent's tag and
    // filter and the own tag must all be in the list before it is sorted.
    QCOMPARE(lines.mid(start, expected.size()), expected);
    // Searches the whole creation code, not just the block above, for a reference to the outermost
    // cloner.
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("_outer.bcFilter")));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(writer.generate().join(QLatin1Char('\n')));
}

void TestSkinScriptCloner::clonerScriptsParse()
{
    SCRIPTCHECK_REQUIRE_NODE();
    // Every direction with every source, with and without centring, automatic size and
    // transitions, in one skin.
    const SkinSPtr skin = makeSkin();
    int i = 0;
    // The counter equals direction * 6 + source, giving 24 cloners numbered 0 to 23. The other
    // options are derived from its remainders, so they vary without more loops; number 9, for
    // instance, has direction 1, source 3, repeat unit 3, centring and automatic size, but no
    // transition.
    for (int direction = 0; direction < 4; ++direction) {
        for (int source = 0; source < 6; ++source) {
            auto cloner = clonertest::addElement<SkinElementCloner>(skin->rootElement, QStringLiteral("C%1").arg(i), 0,
                                                                    0, 100, 50);
            cloner->clonerDirection = direction;
            cloner->clonerSource = source;
            cloner->clonerRepeatUnit = i % 6;
            cloner->clonerCenter = i % 2;
            cloner->clonerAutosize = i % 3 == 0;
            cloner->clonerTransition = i % 2 == 0;
            cloner->clonerInvert = true;
            cloner->clonerInvertOrder = i % 4 == 1;
            cloner->wUnit = i % 5 == 0 ? 1 : 0;
            cloner->setTableTags({QStringLiteral("a|b|c")});
            // A child gives each cloner a cell with content, so the code for the copies is part of
            // the parsed script too.
            clonertest::addElement<SkinElementRectangle>(cloner, QStringLiteral("Cell%1").arg(i), 0, 0, 90, 40);
            ++i;
        }
    }
    SCRIPTCHECK_VERIFY_PARSES(clonertest::scriptOf(skin));
}

void TestSkinScriptCloner::contentCss_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("widthUnit");
    QTest::addColumn<int>("heightUnit");
    // The alignment counts through a grid of three by three: 0 is the top left, 4 the centre and 8
    // the bottom right. The border of 2 is counted once in the pixel sizes: 100 becomes 102 and 50
    // becomes 52.
    QTest::addColumn<QStringList>("expected");
    // The scroll area is 200 x 100 with a 2 pixel border; the content 100 x 50 pixels.
    QTest::newRow("top left with pixel content")
        << 0 << 0 << 0
        << QStringList{"height=52px", "left=0px", "overflow-x=hidden", "overflow-y=hidden", "position=absolute",
                       "top=0px", "width=102px"};
    // The offset of 50% puts the content's corner at the middle; the negative margins then move it
    // back by 100 / 2 = 50 and 50 / 2 = 25. The margins use the size without the border.
    QTest::newRow("centred content is pulled back by half its size")
        << 4 << 0 << 0
        << QStringList{"height=52px", "left=50%", "margin-left=-50px", "margin-top=-25px", "overflow-x=hidden",
                       "overflow-y=hidden", "position=absolute", "top=50%", "width=102px"};
    // Right and bottom replace left and top here; with both sides set, the fixed size would leave
    // one of them without effect.
    QTest::newRow("bottom right is pinned to the far edges")
        << 8 << 0 << 0
        << QStringList{"bottom=0px", "height=52px", "overflow-x=hidden", "overflow-y=hidden", "position=absolute",
                       "right=0px", "width=102px"};
    // The strings reach the CSS unchanged, without the border added. Although alignment 8 is set,
    // the position falls back to the top left corner.
    QTest::newRow("raw CSS sizes stay as written and never align")
        << 8 << 4 << 4
        << QStringList{"height=calc(100% - 4px)", "left=0px", "overflow-x=hidden", "overflow-y=hidden",
                       "position=absolute", "top=0px", "width=40em"};
    // The size starts at zero, so the overflow must be visible for the children to show at all.
    QTest::newRow("automatic size lets the content overflow")
        << 0 << 5 << 5
        << QStringList{"height=0px", "left=0px", "overflow-x=visible", "overflow-y=visible", "position=absolute",
                       "top=0px", "width=0px"};
}

void TestSkinScriptCloner::contentCss()
{
    QFETCH(int, alignment);
    QFETCH(int, widthUnit);
    QFETCH(int, heightUnit);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto area = clonertest::addElement<SkinElementScrollarea>(skin->rootElement, QStringLiteral("S"), 0, 0, 200, 100);
    area->setBorderWidth(2);
    area->alignment = alignment;
    area->innerWidthUnit = widthUnit;
    area->innerHeightUnit = heightUnit;
    area->innerWidthV7 = 100;
    area->innerHeightV7 = 50;
    // Both strings are set in every row, but may show up only in the one with unit 4.
    area->innerWidthCss = QStringLiteral("40em");
    area->innerHeightCss = QStringLiteral("calc(100% - 4px)");
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const JsCssProperties map = clonertest::generatorOf<JsSkinElementScrollarea>(writer, area)->contentCssProperties();
    QStringList entries;
    // The properties come out sorted by name, which is why the expected lists are in alphabetical
    // order.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(entries, expected);
}

// Bar mode 0 means no bar and mode 2 a bar that depends on the content's size; with mode 1 the
// size condition is not written. The names of the rows tell which part of the layout code each one
// aims at.
void TestSkinScriptCloner::layoutBlock_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("widthUnit");
    QTest::addColumn<float>("innerWidth");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The percentage is divided by 100 when the script is written, so the browser only multiplies:
    // 50 becomes 0.5.
    QTest::newRow("half the client width")
        << 0 << 1 << 50.0f << 2 << 2 << QStringList{"var contentWidth = me._s.clientWidth * 0.5;"} << QStringList();
    // The nearest float to 33.3 is a little smaller, and its error becomes visible once it is
    // divided as a double.
    QTest::newRow("a single-precision percentage is widened")
        << 0 << 1 << 33.3f << 2 << 2 << QStringList{"var contentWidth = me._s.clientWidth * 0.33299999237060546;"}
        << QStringList();
    // Only the browser can resolve such an expression, so the script sets it as a style and then
    // reads the resulting width in pixels.
    QTest::newRow("raw CSS width is measured after it is set")
        << 0 << 4 << 0.0f << 2 << 2
        << QStringList{"this.bcContent.style.width = 'min(10px, 5em)';", "var contentWidth = this.bcContent.clientWidth;"}
        << QStringList();
    QTest::newRow("rows and columns still declare the content width")
        << 0 << 2 << 0.0f << 2 << 2 << QStringList{"var contentWidth = this.bcContent.clientWidth;"} << QStringList();
    // The content is 300 wide in an area of 200, yet mode 0 must not write code that shows or
    // tests a horizontal bar.
    QTest::newRow("left column without a horizontal bar stays at the offset")
        << 0 << 0 << 300.0f << 0 << 2
        << QStringList{"var contentWidth = 300;", "this.bcContent.style.left = this.bcContentLeftOffset + 'px';"}
        << QStringList{"me._s__horScrollBg.style.visibility = 'inherit';", "if(me._s.bcHorScrollVisible) {"};
    // With a content width of 100 and a vertical bar of 15, the margin is -50 - 7.5 = -57.5, which
    // centres the content in the space left beside the bar. Both bars have mode 1, so the
    // comparison of content and area width must be missing.
    QTest::newRow("centre keeps half a bar free")
        << 4 << 5 << 0.0f << 1 << 1
        << QStringList{"this.bcContent.style.left = '50%';",
                       "this.bcContent.style.marginLeft = ((contentWidth/-2) - (this.bcVertScrollVisible ? (15/2) : "
                       "0)) + 'px';",
                       "this.bcContent.style.marginTop = ((contentHeight/-2) - (this.bcHorScrollVisible ? (15/2) : "
                       "0))  + 'px';",
                       "var contentWidth = maxX - minX;"}
        << QStringList{"if (contentWidth > Math.ceil(offsetWidthWithScale)) {"};
    // Clearing "left" matters because a value left in place would compete with "right". With no
    // vertical bar there is no corner between two bars to show.
    QTest::newRow("right column pins the content beside the bar")
        << 2 << 0 << 10.0f << 2 << 0
        << QStringList{"this.bcContent.style.right = (this.bcVertScrollVisible ? 15 : 0) + 'px';",
                       "this.bcContent.style.left = '';", "if (contentWidth > Math.ceil(offsetWidthWithScale)) {"}
        << QStringList{"me._s__cornerBg.style.visibility = 'inherit';"};
    // Each bar takes space from the other direction. In an area 120 high, content of 110 fits on
    // its own, but not when a horizontal bar leaves 105. A vertical bar that appears this way
    // narrows the area, so the width has to be checked once more.
    QTest::newRow("automatic vertical bar can bring the horizontal one")
        << 0 << 0 << 10.0f << 2 << 2
        << QStringList{"if ((me._s.bcHorScrollVisible && contentHeight > this.clientHeight - 15) || "
                       "(!me._s.bcHorScrollVisible && contentHeight > this.clientHeight)) {",
                       "if (!me._s.bcHorScrollVisible && (contentWidth > offsetWidthWithScale - "
                       "me._s__vertScrollBg.getBoundingClientRect().width)) {",
                       "me._s__cornerBg.style.visibility = 'inherit';"}
        << QStringList();
    // The available size is written even when no bars exist, and then equals the whole client
    // area. No line may refer to an element of a bar, since none is created.
    QTest::newRow("available space exists without any bar")
        << 0 << 0 << 10.0f << 0 << 0
        << QStringList{"me._s.bcAvailableWidth = me._s.clientWidth;", "me._s.bcAvailableHeight = me._s.clientHeight;"}
        << QStringList{"me._s__cornerBg", "__vertScrollBg", "__horScrollBg"};
}

void TestSkinScriptCloner::layoutBlock()
{
    QFETCH(int, alignment);
    QFETCH(int, widthUnit);
    QFETCH(float, innerWidth);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = makeSkin();
    auto area = clonertest::addElement<SkinElementScrollarea>(skin->rootElement, QStringLiteral("S"), 0, 0, 200, 100);
    area->alignment = alignment;
    area->innerWidthUnit = widthUnit;
    area->innerWidthV7 = innerWidth;
    area->innerWidthCss = QStringLiteral("min(10px, 5em)");
    area->horScrollbar = horizontal;
    area->vertScrollbar = vertical;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    auto *generator = clonertest::generatorOf<JsSkinElementScrollarea>(writer, area);
    // Generates the size change code that the next line reads from eventCode.
    generator->writeEventHandlers();
    const QStringList block = generator->eventCode.value(QStringLiteral("sizechanged"));
    // Checked before the indentation is removed, so the enclosing braces themselves must not be
    // indented.
    QCOMPARE(block.first(), QStringLiteral("{"));
    QCOMPARE(block.last(), QStringLiteral("}"));
    const QStringList lines = clonertest::stripped(block);
    clonertest::verifyLines(lines, present, absent);
    // The position update is a single call to a function of the element, not a second copy of the
    // layout code.
    QCOMPARE(generator->writeUpdatePosition(), QStringList{"me._s.bcUpdatePosition();"});
}

void TestSkinScriptCloner::barsFollowTheModes_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QString scrollBy = QStringLiteral("me._s.bcScrollByX = function(diffX) {");
    const QString drag = QStringLiteral("me._s__content.mousetouchstart = e => {");
    // Dragging and the scroll functions belong to the content and stay without bars; the wheel
    // listener and all bar elements are left out.
    QTest::newRow("no bars still scroll by drag")
        << 0 << 0 << QStringList{scrollBy, drag, "me._s.bcScrollByYSmooth = function(diffY) {"}
        << QStringList{"elCornerBg", "elHorScrollBg", "elVertScrollBg", "el.addEventListener('wheel'"};
    // The corner is created as soon as there is one bar. The bar's style keeps the fraction of the
    // area's width of 120.5, and with a horizontal bar alone the wheel's sideways movement is
    // used.
    QTest::newRow("one bar writes the hidden corner")
        << 2 << 0
        << QStringList{"elCornerBg = me._s__cornerBg = document.createElement('div');",
                       "elHorScrollBg.setAttribute('style', 'position: absolute; left: 0px; bottom: 0px; visibility: "
                       "hidden; width: 120.5px; height: 15px; background-color: rgba(128,128,128,1); pointer-events: "
                       "auto;');",
                       "var wheelDelta = Math.sign(e.deltaX);"}
        << QStringList{"elVertScrollBg"};
    // A click above the thumb's position makes the step negative and so pages up; a click
    // elsewhere on the bar pages down.
    QTest::newRow("vertical bar pages by its thumb")
        << 0 << 1
        << QStringList{"elVertScrollBg.className='bcskin bcskin_scrollarea_vscrollbg';",
                       "if (e.offsetY < me._s.bcScrollPosY) diffY = -diffY;",
                       "me._s.bcScrollByYSmooth(30 * me._s.bcVPercentVisible * wheelDelta);"}
        << QStringList{"elHorScrollBg"};
}

void TestSkinScriptCloner::barsFollowTheModes()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = makeSkin();
    auto area = clonertest::addElement<SkinElementScrollarea>(skin->rootElement, QStringLiteral("S"), 0, 0, 120.5f, 80);
    // Without a border the expected width of the bar is just the 120.5 given to the area.
    area->setBorderWidth(0);
    area->horScrollbar = horizontal;
    area->vertScrollbar = vertical;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    auto *generator = clonertest::generatorOf<JsSkinElementScrollarea>(writer, area);
    const QStringList lines = clonertest::stripped(generator->writeCreate());
    clonertest::verifyLines(lines, present, absent);
    // Holds for every mode: the scroll bars are elements drawn by the script, so the browser must
    // not add its own.
    QCOMPARE(generator->cssProperties().value(QStringLiteral("overflow")), QStringLiteral("hidden"));
}

void TestSkinScriptCloner::scrollAreaScriptsParse()
{
    SCRIPTCHECK_REQUIRE_NODE();
    const SkinSPtr skin = makeSkin();
    int i = 0;
    for (int horizontal = 0; horizontal < 3; ++horizontal) {
        for (int vertical = 0; vertical < 3; ++vertical) {
            // The steps of 4 pick the top left, the centre and the bottom right. With three modes
            // for each bar this makes 3 * 3 * 3 = 27 areas.
            for (int alignment = 0; alignment < 9; alignment += 4) {
                auto area = clonertest::addElement<SkinElementScrollarea>(skin->rootElement,
                                                                          QStringLiteral("S%1").arg(i), 0, 0, 200, 100);
                area->horScrollbar = horizontal;
                area->vertScrollbar = vertical;
                area->alignment = alignment;
                // The two units are always three apart, so each area mixes two kinds of size, such
                // as 0 with 3 or 5 with 2.
                area->innerWidthUnit = i % 6;
                area->innerHeightUnit = (i + 3) % 6;
                // An apostrophe here and double quotes in the next line would each end a literal
                // early if one of them were written without escaping.
                area->innerWidthCss = QStringLiteral("it's 100%");
                area->cssStylesInner = QStringLiteral("color: \"red\"");
                // The child starts left of the area's edge and is larger than the area in both
                // directions.
                clonertest::addElement<SkinElementRectangle>(area, QStringLiteral("R%1").arg(i), -10, 0, 300, 300);
                ++i;
            }
        }
    }
    SCRIPTCHECK_VERIFY_PARSES(clonertest::scriptOf(skin));
}

// Runs three arrangements in one page: a grid that must scroll, a centred row and a row cut off at
// the width of its area. The positions are read after the grid has been scrolled to its end, so
// its expected coordinates include that shift.
void TestSkinScriptCloner::copiesAreLaidOutInTheBrowser()
{
    BROWSERCHECK_REQUIRE_CHROMIUM();
    const SkinSPtr skin = makeSkin();
    // A grid of two columns from a table of five rows, in a scroll area too low for it.
    auto scroller = clonertest::addElement<SkinElementScrollarea>(skin->rootElement, QStringLiteral("Scroller"), 10, 10,
                                                                  250, 120);
    scroller->setBorderWidth(0);
    auto grid = clonertest::addElement<SkinElementCloner>(scroller, QStringLiteral("Grid"), 0, 0, 100, 50);
    // Direction 1 with repeat unit 3 and a value of 2 gives two columns. Five copies of 100 x 50
    // then fill three rows, so the content is 200 wide and 150 high in an area of 250 x 120.
    grid->clonerDirection = 1;
    grid->clonerRepeatUnit = 3;
    grid->clonerRepeat = 2;
    grid->clonerSource = 1;
    // The part before each bar is empty, so these entries have a title but no tag.
    grid->setTableTags({QStringLiteral("|One"), QStringLiteral("|Two"), QStringLiteral("|Three"),
                        QStringLiteral("|Four"), QStringLiteral("|Five")});
    auto cell = clonertest::addElement<SkinElementRectangle>(grid, QStringLiteral("Cell"), 5, 5, 90, 40);
    cell->setBorderWidth(0);
    // A centred single row of three nodes, 20 pixels into a band 500 pixels wide.
    auto band = clonertest::addElement<SkinElementContainer>(skin->rootElement, QStringLiteral("Band"), 0, 300, 500, 50);
    // The parent leaves 500 - 20 = 480 pixels. Three copies take 300, so the row moves by 90 and
    // its first copy stands at 20 + 90 = 110.
    auto row = clonertest::addElement<SkinElementCloner>(band, QStringLiteral("Row"), 20, 0, 100, 50);
    row->clonerDirection = 2;
    row->clonerCenter = true;
    row->clonerSource = 0;
    // A single row in a scroll area without bars: four cells fit its 400 pixels, the
    // fifth row of the table is left out.
    auto strip = clonertest::addElement<SkinElementScrollarea>(skin->rootElement, QStringLiteral("Strip"), 0, 400, 400, 60);
    strip->setBorderWidth(0);
    // Both bars are off, so none of the 400 pixels is taken by a bar and exactly four cells of 100
    // fit.
    strip->horScrollbar = 0;
    strip->vertScrollbar = 0;
    auto stripRow = clonertest::addElement<SkinElementCloner>(strip, QStringLiteral("StripRow"), 0, 0, 100, 50);
    stripRow->clonerDirection = 2;
    stripRow->clonerSource = 1;
    stripRow->setTableTags(grid->tableTags());

    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The text added to the script below wraps the skin's constructor: it keeps the original under
    // another name and replaces getNodeIds before calling it, so the skin already sees three
    // nodes. The copies get ids made of a prefix and their index, because the boxes are looked up
    // by id later.
    QString script = writer.generate().join(QLatin1Char('\n'));
    // The stub player has no nodes; the report tags the copies and the scroll parts
    // after the skin has handled the size change, then scrolls the grid to its end:
    // the thumb (96 of 120 pixels) moves by 24, the content (150 of 120) by 30.
    script += QStringLiteral(
                  "\nvar bcTestSkin = turnscopeSkin;\n"
                  "turnscopeSkin = function(player, base) {\n"
                  "\tplayer.getNodeIds = function() { return ['node1', 'node2', 'node3']; };\n"
                  "\tbcTestSkin.call(this, player, base);\n"
                  "\tvar skin = this;\n"
                  "\tplayer.addListener('sizechanged', function() {\n"
                  "\t\tvar tag = function(cloner, prefix) {\n"
                  "\t\t\tfor (var i = 0; i < cloner.bcInstances.length; i++) {\n"
                  "\t\t\t\tcloner.bcInstances[i].__div.className = 'bcskin';\n"
                  "\t\t\t\tcloner.bcInstances[i].__div.bcId = prefix + i;\n"
                  "\t\t\t}\n"
                  "\t\t};\n"
                  "\t\ttag(skin._%1, 'Copy');\n"
                  "\t\ttag(skin._%2, 'RowCopy');\n"
                  "\t\ttag(skin._%3, 'StripCopy');\n"
                  "\t\tskin._%4__content.bcId = 'Content';\n"
                  "\t\tskin._%4__vertScrollFg.bcId = 'VThumb';\n"
                  "\t\tskin._%4__horScrollFg.bcId = 'HThumb';\n"
                  "\t\tskin._%4.bcScrollByY(1000);\n"
                  "\t});\n"
                  "};\n")
                  .arg(grid->scriptName, row->scriptName, stripRow->scriptName, scroller->scriptName);
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(script, 640, 480, &error);
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));

    // The grid's area starts at 10, 10 and has scrolled by 30, so the first copy stands at 10 - 30
    // = -20 and the next rows at 30 and 80. The thumb is 120 * 120 / 150 = 96 high, stands at 10 +
    // 24 = 34, and its left edge is 10 + 250 - 15 = 245. Visibility is not demanded here and is
    // checked for the two thumbs below.
    SkinScriptTesting::verifyBoxes(boxes, {
        {"Copy0", 10, -20, 100, 50},    {"Copy1", 110, -20, 100, 50},   {"Copy2", 10, 30, 100, 50},
        {"Copy3", 110, 30, 100, 50},    {"Copy4", 10, 80, 100, 50},     {"Content", 10, -20, 200, 150},
        {"VThumb", 245, 34, 15, 96},    {"RowCopy0", 110, 300, 100, 50}, {"RowCopy1", 210, 300, 100, 50},
        {"RowCopy2", 310, 300, 100, 50}, {"StripCopy0", 0, 400, 100, 50}, {"StripCopy3", 300, 400, 100, 50},
    }, false);
    // A failure in the helper does not end this function, so the checks below would go on with
    // wrong boxes.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(boxes.value(QStringLiteral("VThumb")).toObject().value(QStringLiteral("visible")).toString(),
             QStringLiteral("visible"));
    // The content is 200 wide and the vertical bar leaves 250 - 15 = 235, so no horizontal bar is
    // needed.
    QCOMPARE(boxes.value(QStringLiteral("HThumb")).toObject().value(QStringLiteral("visible")).toString(),
             QStringLiteral("hidden"));
    // The boxes above prove that the expected copies exist; these lines prove there are no more.
    // The table gives five, the player three nodes, and the strip has room for four.
    QVERIFY(!boxes.contains(QStringLiteral("Copy5")));
    QVERIFY(!boxes.contains(QStringLiteral("RowCopy3")));
    QVERIFY(!boxes.contains(QStringLiteral("StripCopy4")));
}

TURNSCOPE_TEST(TestSkinScriptCloner);
#include "tst_skinscriptcloner.moc"
