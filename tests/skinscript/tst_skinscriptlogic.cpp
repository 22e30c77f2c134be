/*
 * Exercises the code that turns a skin's actions, logic blocks and conditions into JavaScript. The
 * table-driven tests hand one action or condition to a JavaScriptSkinBase scope and compare the
 * text it returns. The others build a small skin in memory, pass it through writeSkin and inspect
 * either the finished script or the event code collected in the writer's main scope. A few go
 * further and let node parse or run the script, or let Chromium lay it out. Action types,
 * condition sources, comparisons and logic properties are mostly given as plain numbers, so the
 * expected strings are what shows the meaning of each number.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"

#include "skin/skin.h"
#include "skin/skinactiontype.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinvariable.h"

#include "browsercheck.h"
#include "logicfixtures.h"
#include "scriptcheck.h"
#include "testsupport/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace LogicFixtures;

// The two worked examples: a Position block in absolute mode and a Size block in
// additive mode, under the ids "btn" and "box" followed by the suffix. The button's own
// place is given so that a browser can tell a state from the element's own values.
void addWorkedExamples(const SkinSPtr &skin, bool conditionsTrue, const QString &suffix = QString(), int ownX = 10,
                       int ownY = 20)
{
    // With conditionsTrue the block moves the button to 10/20. Without it the button stays at
    // ownX/ownY, so a caller that wants to see a difference must pass a place other than the
    // default 10/20.
    auto button = makeSkinElement<SkinElementRectangle>(skin);
    button->setId(QStringLiteral("btn") + suffix);
    button->setXValue(ownX);
    button->setYValue(ownY);
    // Borders are zero on both elements so that they cannot add to the positions and sizes the
    // browser test compares.
    button->setBorderWidth(0);
    skin->rootElement->addChild(button);
    auto position = std::make_shared<SkinElementLogicBlock>(button, LogicPosition);
    // Comparison 4 asks whether the size given by source 0 or 1 is below the value. On the 640 by
    // 480 page of the browser test 100000 makes it true and 1 makes it false, so one string
    // switches all four conditions.
    const QString truth = conditionsTrue ? QStringLiteral("100000") : QStringLiteral("1");
    // Both expressions carry the same condition and are therefore true or false together. Their
    // order decides the result in absolute mode, so swapping these two lines changes what the
    // browser test must see.
    addExpression(position, QStringLiteral("10/20"), {makeCondition(0, 4, truth)});
    addExpression(position, QStringLiteral("-/50"), {makeCondition(0, 4, truth)});
    button->logicBlocks << position;

    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box") + suffix);
    box->setWidth(100, true);
    box->setHeight(50, true);
    box->setYValue(200);
    box->setBorderWidth(0);
    skin->rootElement->addChild(box);
    auto size = std::make_shared<SkinElementLogicBlock>(box, LogicSize);
    // Additive mode sums the true states onto the element's own size: 100x50 plus 20/0 plus 0/30
    // gives 120x80. The two conditions use different sources, 0 and 1, but both hold or fail with
    // the same truth value.
    size->additiveMode = true;
    addExpression(size, QStringLiteral("20/0"), {makeCondition(0, 4, truth)});
    addExpression(size, QStringLiteral("0/30"), {makeCondition(1, 4, truth)});
    box->logicBlocks << size;
}

} // namespace

// Slots are run by Qt Test in the order declared here, and a slot with a partner ending in _data
// runs once for each row of that partner. Each test builds its own skin, so no skin is shared
// between tests or rows.
class TestSkinScriptLogic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the enumeration tables are set up
    // before a writer or a loop over skinLogicTriggers() needs them.
    void initTestCase() { initSkinEnumerationTables(); }
    void actions_data();
    void actions();
    void actionsOfEveryTypeParse();
    void twoMarginsInOneHandler();
    void everyDeclaredWordRunsOnThePlayer();
    void conditionSourcesPickTheirListeners_data();
    void conditionSourcesPickTheirListeners();
    void activeConditionByElementKind_data();
    void activeConditionByElementKind();
    void conditionChains();
    void conditionOperands_data();
    void conditionOperands();
    void emptyBlocksAndExpressions();
    void workedExamplesGolden();
    void workedExamplesInTheBrowser();
    void transitionList();
    void appearanceValuesAreParsed_data();
    void appearanceValuesAreParsed();
};

// Each row holds an action's type number, its two values and its target, then the exact lines
// writeAction has to return. An empty list means that writeAction produces no line at all for that
// input, which is different from a line with a default in it.
void TestSkinScriptLogic::actions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");
    // An empty step becomes 1. Types 1 and 2 share one player call and differ only in the sign, as
    // types 3 and 4 do for tilt.
    QTest::newRow("pan left with an empty value") << 1 << "" << "" << "" << QStringList{"player.changePanLog(1,true);"};
    // The decimal comma is turned into a point before the number is written; left as it is, "2,5"
    // would become two arguments in JavaScript.
    QTest::newRow("pan right with a decimal comma") << 2 << "2,5" << "" << ""
                                                    << QStringList{"player.changePanLog(-2.5,true);"};
    QTest::newRow("zoom in") << 5 << "3" << "" << "" << QStringList{"player.changeZoom(-3,true);"};
    QTest::newRow("zoom out") << 6 << "3" << "" << "" << QStringList{"player.changeZoom(3,true);"};
    // A step that does not parse as a number falls back to the default 1, so the typed text is not
    // copied into the call.
    QTest::newRow("pan with code as the step") << 1 << "1);alert(1" << "" << ""
                                               << QStringList{"player.changePanLog(1,true);"};
    // The prefix "JavaScript:" and the blank after it are cut off and the rest becomes the
    // statement itself, with no semicolon added. Other values of type 7 become a quoted argument
    // of openUrl.
    QTest::newRow("url as code") << 7 << "JavaScript: alert(1)" << "" << "" << QStringList{"alert(1)"};
    QTest::newRow("url") << 7 << "page.html" << "_blank" << ""
                         << QStringList{"player.openUrl(\"page.html\",\"_blank\");"};
    // Type 8 writes two different calls: this placeholder as the value selects goBack with the
    // second value, while a node name selects openNext with both values, as in the row "open
    // next".
    QTest::newRow("go back") << 8 << "{$(goback)}" << "x" << "" << QStringList{"player.goBack(\"x\");"};
    // An empty second value is written as 0. The later row whose second value is ":=", an
    // expression with nothing in it, leaves the argument out instead.
    QTest::newRow("move home with an empty second value") << 10 << "1" << "" << ""
                                                          << QStringList{"player.moveToDefaultView(1,0);"};
    // The value is split at the slashes first and each part is then read as a number, so the comma
    // in "20,5" belongs to the second part and is not a separator. A part that is no number, such
    // as a'b in the next row, becomes 0.
    QTest::newRow("set view") << 11 << "10/20,5/90" << "" << "" << QStringList{"player.setPanTiltFov(10,20.5,90);"};
    QTest::newRow("set view with text parts") << 11 << "a'b/2/3" << "" << ""
                                              << QStringList{"player.setPanTiltFov(0,2,3);"};
    // With three parts the arguments are written as quoted strings and the second value is added
    // as the fourth. With four parts they are plain numbers, and the call is written twice, first
    // with three arguments and then with four.
    QTest::newRow("move to with three parts") << 12 << "10/20/30" << "2" << ""
                                              << QStringList{"player.moveTo(\"10\",\"20\",\"30\",\"2\");"};
    QTest::newRow("move to with four parts") << 12 << "1/2/3/4" << "" << ""
                                             << QStringList{"player.moveTo(1, 2, 3);", "player.moveTo(1, 2, 3, 4);"};
    // Six parts give three calls in a row, with three, four and six arguments, each repeating the
    // leading numbers of the one before. Two parts, as in "move to column and row", give a single
    // call with quoted strings.
    QTest::newRow("move to with six parts")
        << 97 << "1/2/3/4/5/6" << "" << ""
        << QStringList{"player.moveToXYZoom(1, 2, 3);", "player.moveToXYZoom(1, 2, 3, 4);",
                       "player.moveToXYZoom(1, 2, 3, 4, 5, 6);"};
    // A value of 0 is replaced by 15 seconds here. The single steps of types 41 and 42 use 1.0
    // when their value is empty.
    QTest::newRow("fast forward by the default") << 39 << "0" << "" << ""
                                                 << QStringList{"player.setVideoPanoTime(player.getVideoPanoTime()+15);"};
    QTest::newRow("volume") << 54 << "0,5" << "" << "snd" << QStringList{"player.setVolume(\"snd\",0.5);"};
    // For type 61 the first value decides how the second is used: 4, 5 and 6 show, hide and toggle
    // the one hotspot named there. The values 1 and 2 go to changePolygonMode, with one or two
    // arguments depending on the number of slash parts.
    QTest::newRow("polygon mode one hotspot") << 61 << "4" << "poly" << ""
                                              << QStringList{"player.showOnePolyHotspot(\"poly\");"};
    QTest::newRow("polygon mode two parts") << 61 << "1/2" << "" << "" << QStringList{"player.changePolygonMode(1,2);"};
    // In type 62 the first value is the operation, the second the operand and the target the
    // variable's name. The operand's form follows the variable's type: a number variable wraps it
    // in Number(), a text variable takes it as a quoted string.
    QTest::newRow("set a number variable") << 62 << "0" << "5" << "count"
                                           << QStringList{"player.setVariableValue('count', Number(\"5\"));"};
    // Subtracting from a text removes the operand from it. JavaScript's replace with a string
    // pattern changes the first occurrence only, so "xaxa" minus "x" gives "axa".
    QTest::newRow("subtract from a text variable") << 62 << "2" << "x" << "label"
                                                   << QStringList{"player.setVariableValue('label', "
                                                                  "player.getVariableValue('label').replace(\"x\", ''));"};
    // A hotspot property is stored per node and hotspot, so the call needs both ids. The hotspot
    // id comes from me.hotspot, or else from player.hotspot, and is an empty string when neither
    // exists.
    QTest::newRow("set a hotspot boolean")
        << 62 << "0" << "true" << "door"
        << QStringList{"player.setHotspotPropValue(player.getCurrentNode(), me.hotspot ? me.hotspot.id : "
                       "(player.hotspot ? player.hotspot.id : ''), 'door', true);"};
    // The name has to belong to a variable of the skin, since its type decides how the operand is
    // written. Without one the action is dropped.
    QTest::newRow("unknown variable writes nothing") << 62 << "0" << "1" << "nothere" << QStringList();
    // Colours are in the form #AARRGGBB. The alpha byte 80 is 128, and 128/255 gives 0.501961,
    // while ff gives 1; the remaining six digits become the hexadecimal number.
    QTest::newRow("polygon colours") << 67 << "poly" << "#80ff0000/#ff00ff00" << ""
                                     << QStringList{"player.changePolyHotspotColor(\"poly\", 0xff0000, 0.501961, "
                                                    "0x00ff00, 1);"};
    // One colour that does not parse drops the whole action, even though the second colour in this
    // row is valid.
    QTest::newRow("polygon colour that is code") << 67 << "poly" << "#ff0000);alert(1/#00ff00" << "" << QStringList();
    // The nine slash parts fill the named fields in order. With only three parts, as in the next
    // row, transitiontime gets the default 1.0 and the fields after it are left out.
    QTest::newRow("transition keeps every part")
        << 75 << "fade/1/2/500/true/60/2/1/#ffffff" << "" << ""
        << QStringList{"player.setTransition({type:\"fade\", before:1, after:2, transitiontime:500, "
                       "waitfortransition:true, zoomedfov:60, zoomspeed:2, softedge:1, dipcolor:\"#ffffff\"});"};
    QTest::newRow("transition with three parts") << 75 << "fade/1/2" << "" << ""
                                                 << QStringList{"player.setTransition({type:\"fade\", before:1, after:2, "
                                                                "transitiontime:1.0});"};
    // Only the part before the first slash selects the mode: 0 switches on, 1 switches off, 2
    // toggles and 3 switches on with false as a second argument. The parts 5 and 6 must not
    // produce further statements, and an unknown mode such as 7 produces none.
    QTest::newRow("gyro writes one statement") << 76 << "2/5/6" << "" << ""
                                               << QStringList{"player.setUseGyro(!(player.getUseGyro()));"};
    // The value is split into a number and a unit. The outer braces limit the let declaration to
    // this one action, which twoMarginsInOneHandler depends on, because the variable's name is
    // built from the side alone.
    QTest::newRow("margin in pixels") << 94 << "left" << "15px" << ""
                                      << QStringList{"{", "\tlet margins_left = {};", "\tmargins_left.left = {};",
                                                     "\tmargins_left.left.value = 15;",
                                                     "\tmargins_left.left.unit = 'px';",
                                                     "\tplayer.setMargins(margins_left);", "}"};
    QTest::newRow("margin with a decimal comma") << 94 << "top" << "10,5 px" << ""
                                                 << QStringList{"{", "\tlet margins_top = {};", "\tmargins_top.top = {};",
                                                                "\tmargins_top.top.value = 10.5;",
                                                                "\tmargins_top.top.unit = 'px';",
                                                                "\tplayer.setMargins(margins_top);", "}"};
    QTest::newRow("margin that is no number") << 94 << "right" << "abc" << ""
                                              << QStringList{"{", "\tlet margins_right = {};", "\tmargins_right.right = {};",
                                                             "\tmargins_right.right.value = 0;",
                                                             "\tmargins_right.right.unit = 'px';",
                                                             "\tplayer.setMargins(margins_right);", "}"};
    // An operation that is no number counts as 0, which is plain assignment. A number outside the
    // known operations, such as 11 in a later row, writes nothing instead.
    QTest::newRow("variable operation that is no number assigns")
        << 62 << "x" << "5" << "count" << QStringList{"player.setVariableValue('count', Number(\"5\"));"};
    // The side becomes part of a variable name and of a property name in the script, where quoting
    // cannot help, so an unknown side has to drop the action.
    QTest::newRow("margin side that is code") << 94 << "x=1;alert" << "15px" << "" << QStringList();
    QTest::newRow("tilt up") << 3 << "" << "" << "" << QStringList{"player.changeTiltLog(1,true);"};
    QTest::newRow("tilt down by a step") << 4 << "0,5" << "" << "" << QStringList{"player.changeTiltLog(-0.5,true);"};
    QTest::newRow("open next") << 8 << "node2" << "_self" << "" << QStringList{"player.openNext(\"node2\",\"_self\");"};
    QTest::newRow("home") << 9 << "" << "" << "" << QStringList{"player.setDefaultView();"};
    QTest::newRow("move home with an empty expression") << 10 << "2,5" << ":=" << ""
                                                        << QStringList{"player.moveToDefaultView(2.5);"};
    QTest::newRow("toggle full screen") << 13 << "" << "" << "" << QStringList{"player.toggleFullscreen();"};
    QTest::newRow("enter full screen") << 14 << "" << "" << "" << QStringList{"player.enterFullscreen();"};
    QTest::newRow("exit full screen") << 15 << "" << "" << "" << QStringList{"player.exitFullscreen();"};
    // Three parts are read one by one as numbers: 0,5 becomes 0.5, 1 stays and x falls back to 0.
    QTest::newRow("start auto rotation") << 25 << "0,5/1/x" << "" << "" << QStringList{"player.startAutorotate(0.5,1,0);"};
    QTest::newRow("stop auto rotation") << 26 << "" << "" << "" << QStringList{"player.stopAutorotate();"};
    QTest::newRow("toggle auto rotation") << 27 << "" << "" << "" << QStringList{"player.toggleAutorotate();"};
    QTest::newRow("video play") << 36 << "" << "" << "" << QStringList{"player.videoPanoPlay();"};
    QTest::newRow("video stop") << 37 << "" << "" << "" << QStringList{"player.videoPanoStop();"};
    QTest::newRow("video pause") << 38 << "" << "" << "" << QStringList{"player.videoPanoPause();"};
    QTest::newRow("rewind") << 40 << "2,5" << "" << ""
                            << QStringList{"player.setVideoPanoTime(player.getVideoPanoTime()-2.5);"};
    QTest::newRow("step forward") << 41 << "" << "" << ""
                                  << QStringList{"player.setVideoPanoTime(player.getVideoPanoTime()+1.0);"};
    QTest::newRow("step backward") << 42 << "" << "" << ""
                                   << QStringList{"player.setVideoPanoTime(player.getVideoPanoTime()-1.0);"};
    // An empty result from writeAction does not mean that the action is lost. Types such as 46 and
    // 31 need the target element's own code, so this scope returns no lines for them.
    QTest::newRow("sound is left to the element writer") << 46 << "" << "" << "snd" << QStringList();
    QTest::newRow("change volume") << 55 << "-0,1" << "" << "snd" << QStringList{"player.changeVolume(\"snd\",-0.1);"};
    QTest::newRow("mute") << 56 << "" << "" << "snd" << QStringList{"player.mute(\"snd\");"};
    QTest::newRow("unmute") << 57 << "" << "" << "snd" << QStringList{"player.unmute(\"snd\");"};
    QTest::newRow("toggle muted") << 58 << "" << "" << "_all" << QStringList{"player.toggleMuted(\"_all\");"};
    QTest::newRow("view state") << 59 << "open" << "0,5" << "" << QStringList{"player.changeViewState(\"open\",0.5);"};
    QTest::newRow("view mode") << 60 << "2" << "" << "" << QStringList{"player.changeViewMode(2);"};
    QTest::newRow("polygon mode hide one") << 61 << "5" << "p" << "" << QStringList{"player.hideOnePolyHotspot(\"p\");"};
    QTest::newRow("polygon mode toggle one") << 61 << "6" << "p" << "" << QStringList{"player.toggleOnePolyHotspot(\"p\");"};
    QTest::newRow("polygon mode one part") << 61 << "2" << "" << "" << QStringList{"player.changePolygonMode(2);"};
    QTest::newRow("projection") << 64 << "4" << "1,5" << "" << QStringList{"player.changeProjectionEx(4,1.5);"};
    QTest::newRow("start animation") << 65 << "a1" << "" << "" << QStringList{"player.startAnimation(\"a1\");"};
    QTest::newRow("lens flares") << 66 << "x" << "" << "" << QStringList{"player.changeLensflares(0);"};
    QTest::newRow("gyro on") << 76 << "0" << "" << "" << QStringList{"player.setUseGyro(true);"};
    QTest::newRow("gyro off") << 76 << "1" << "" << "" << QStringList{"player.setUseGyro(false);"};
    QTest::newRow("gyro without touch") << 76 << "3" << "" << "" << QStringList{"player.setUseGyro(true, false);"};
    QTest::newRow("gyro with an unknown mode") << 76 << "7" << "" << "" << QStringList();
    QTest::newRow("enter VR") << 78 << "" << "" << "" << QStringList{"player.enterVR();"};
    QTest::newRow("exit VR") << 79 << "" << "" << "" << QStringList{"player.exitVR();"};
    QTest::newRow("toggle VR") << 80 << "" << "" << "" << QStringList{"player.toggleVR();"};
    QTest::newRow("language") << 85 << "de" << "" << "" << QStringList{"player.setLanguage(\"de\");"};
    QTest::newRow("auto rotation filter") << 86 << "tag" << "" << "" << QStringList{"player.setAutorotateNodeFilter(\"tag\");"};
    QTest::newRow("map zoom writes nothing") << 88 << "1" << "" << "" << QStringList();
    QTest::newRow("resume animation") << 89 << "a1" << "" << "" << QStringList{"player.resumeAnimation(\"a1\");"};
    QTest::newRow("pause auto rotation") << 90 << "" << "" << "" << QStringList{"player.pauseAutorotate();"};
    QTest::newRow("resume auto rotation") << 91 << "" << "" << "" << QStringList{"player.resumeAutorotate();"};
    QTest::newRow("auto play media") << 92 << "" << "" << "" << QStringList{"player.startAutoplayMedia();"};
    // The prefix ":=" marks an expression, whose text goes into the call without quotes: ":=true"
    // arrives as the word true.
    QTest::newRow("VR skin visibility") << 93 << ":=true" << "" << "" << QStringList{"player.setVRSkinVisibility(true);"};
    QTest::newRow("zoom") << 95 << "1,5" << "" << "" << QStringList{"player.setZoom(1.5);"};
    QTest::newRow("column and row") << 96 << "3/1/1,5" << "" << "" << QStringList{"player.setXYZoom(3,1,1.5);"};
    QTest::newRow("move to column and row") << 97 << "3/1" << "" << ""
                                            << QStringList{"player.moveToXYZoom(\"3\",\"1\", \"\");"};
    // Operations 1, 6 and 10 read the variable back inside the new value. Negation, operation 10,
    // takes no operand, so its second value may stay empty.
    QTest::newRow("add to a number variable") << 62 << "1" << "2" << "count"
                                              << QStringList{"player.setVariableValue('count', "
                                                             "player.getVariableValue('count') + Number(\"2\"));"};
    QTest::newRow("maximum of a number variable")
        << 62 << "6" << "2" << "count"
        << QStringList{"player.setVariableValue('count', Math.max(player.getVariableValue('count'), Number(\"2\")));"};
    QTest::newRow("negate a variable") << 62 << "10" << "" << "count"
                                       << QStringList{"player.setVariableValue('count', !player.getVariableValue('count'));"};
    QTest::newRow("unknown variable operation") << 62 << "11" << "1" << "count" << QStringList();
    QTest::newRow("none") << 0 << "1" << "" << "" << QStringList();
    QTest::newRow("modifier numbers write nothing") << 1000 << "1" << "" << "" << QStringList();
    QTest::newRow("element action is left to the element writer") << 31 << "0.5" << "" << "box" << QStringList();
    QTest::newRow("map action writes nothing") << 68 << "x" << "" << "" << QStringList();
}

// Calls writeAction directly, without writing a whole skin, so that a row compares just the lines
// of one action, before any handler or filter is put around them.
void TestSkinScriptLogic::actions()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, value2);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    // The variables that the rows name, such as the number count, the text label and the hotspot
    // boolean door, come with the fixture skin. A changed type there alters the expected strings
    // here.
    const SkinSPtr skin = emptySkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    QCOMPARE(scope.writeAction(makeAction(skin->rootElement, type, value, value2, target)), expected);
}

// Nothing is compared with expected text here. The check is that the complete script still parses,
// which catches broken quoting, unbalanced braces or a missing operand in combinations that the
// row-based tests do not list.
void TestSkinScriptLogic::actionsOfEveryTypeParse()
{
    // One skin with every action type, every element logic property on every kind of
    // element (in the skin, in a cloner and in a hotspot template) and variable blocks
    // of every type and mode, with values a user may type.
    const SkinSPtr skin = emptySkin();
    auto button = makeSkinElement<SkinElementRectangle>(skin);
    button->setId(QStringLiteral("button"));
    skin->rootElement->addChild(button);
    // The values cover an empty string, more slash parts than an action may expect, both kinds of
    // quotes with a trailing backslash, an expression, a placeholder and a word that is valid as a
    // margin side.
    const QStringList values = {QString(), QStringLiteral("1/2,5/3/4/5/6/7/8/9"), QStringLiteral("it's \"odd\"\\"),
                                QStringLiteral(":=1+2"), QStringLiteral("$ap"), QStringLiteral("left")};
    for (int type = 0; type <= 100; ++type) {
        // Only type 62 reads its value as an operation, so the other types run this loop once.
        // That makes 100 types with 6 values and one type with 11 operations and 6 values, 666
        // actions on one button.
        for (int operation = 0; operation <= 10; ++operation) {
            if (type != 62 && operation > 0)
                continue;
            for (const QString &value : values) {
                // For type 62 the target must be an existing variable, otherwise nothing would be
                // written and the odd values would not reach the script. They are passed as the
                // operand instead.
                auto action = makeAction(button, type, type == 62 ? QString::number(operation) : value, value,
                                         type == 62 ? QStringLiteral("count") : value);
                action->actionTransitionTime = 300;
                // Spreads the actions over the sources 1 to 28: type 0 gets 1, type 27 gets 28 and
                // type 28 starts again at 1. The generated code therefore lands in more than one
                // handler.
                action->source = 1 + (type % 28);
                button->actions << action;
            }
        }
    }

    auto text = makeSkinElement<SkinElementText>(skin);
    text->setId(QStringLiteral("caption"));
    text->autosize = true;
    text->anchor = 4;
    auto external = makeSkinElement<SkinElementExternal>(skin);
    external->setId(QStringLiteral("picture"));
    // The URL here and the PDF path below contain quotes and backslashes, which end up inside
    // string literals of the script and break it if they are not escaped.
    external->setUrl(QStringLiteral("\"odd'url\\"));
    auto pdf = makeSkinElement<SkinElementPdf>(skin);
    pdf->setId(QStringLiteral("manual"));
    pdf->setPdfFile(QStringLiteral("a'b\\c.pdf"));
    auto image = makeSkinElement<SkinElementImage>(skin);
    image->setId(QStringLiteral("photo"));
    image->anchor = 8;
    auto cloner = makeSkinElement<SkinElementCloner>(skin);
    cloner->setId(QStringLiteral("list"));
    auto clonedText = makeSkinElement<SkinElementText>(skin);
    clonedText->setId(QStringLiteral("clonedtext"));
    auto hotspot = makeSkinElement<SkinElementHotspot>(skin);
    hotspot->setId(QStringLiteral("spot"));
    auto hotspotText = makeSkinElement<SkinElementText>(skin);
    hotspotText->setId(QStringLiteral("spottext"));
    for (const SkinElementSPtr &element : QList<SkinElementSPtr>{text, external, pdf, image, cloner, hotspot})
        skin->rootElement->addChild(element);
    // The children are added to the cloner and the hotspot and not to the root, since the code for
    // such children belongs to a template that is created repeatedly.
    cloner->addChild(clonedText);
    hotspot->addChild(hotspotText);

    // Each value suits some properties and is nonsense for others, such as a colour given to a
    // position. The writer has to produce valid script for the mismatches too.
    const QStringList stateValues = {QStringLiteral("1/2"), QStringLiteral("-/-"), QStringLiteral("it's \"odd\"\\"),
                                     QStringLiteral("1|2|3|4"), QStringLiteral("$ap|x"), QStringLiteral(":='a'+1"),
                                     QStringLiteral("255/0/0/128")};
    const QList<SkinElementSPtr> withLogic = {button, text, external, pdf, image, cloner, clonedText, hotspotText};
    // Eight elements with the properties 0 to 18 give 152 blocks. As both indices enter the choice
    // of the value, each property meets all seven state values across the elements, and
    // transitions and additive mode switch on and off in differing rhythms.
    for (int e = 0; e < withLogic.size(); ++e) {
        for (int property = 0; property <= 18; ++property) {
            auto block = std::make_shared<SkinElementLogicBlock>(withLogic.at(e), property);
            block->transitionEnabled = (property + e) % 2 == 0;
            block->additiveMode = (property + e) % 3 == 0;
            // The sources run from 0 to 54 in steps of three and the comparisons from 0 to 10 and
            // then again from 0. Operator 1 joins this condition to the variable condition with
            // "||"; the apostrophe in x'y tests the quoting of a compared text.
            addExpression(block, stateValues.at((property + e) % stateValues.size()),
                          {makeCondition(property * 3 % 67, property % 11, QStringLiteral("5"), 1),
                           makeVariableCondition(QStringLiteral("label"), 0, QStringLiteral("x'y"))});
            // An expression without conditions always applies, so the generated chain also has to
            // be valid with a branch that has nothing to test.
            addExpression(block, stateValues.at((property + e + 1) % stateValues.size()), {});
            withLogic.at(e)->logicBlocks << block;
        }
    }

    for (int type = 0; type <= 3; ++type) {
        for (int propertyType = 0; propertyType <= 3; ++propertyType) {
            // Four types, four property types and two modes make 32 variables named v000 to v331.
            // The digits keep the names distinct, so no variable replaces another.
            for (bool additive : {false, true}) {
                const SkinVariableSPtr variable =
                    addVariable(skin, QStringLiteral("v%1%2%3").arg(type).arg(propertyType).arg(int(additive)), type,
                                QStringLiteral("it's"), propertyType);
                // The variable holds its block, and the block is given only a plain pointer back.
                // The variable therefore has to stay alive for as long as the block is used.
                variable->logicBlock = std::make_shared<SkinElementLogicBlock>(variable.get());
                variable->logicBlock->additiveMode = additive;
                addExpression(variable->logicBlock, QStringLiteral("1,5"),
                              {makeVariableCondition(QStringLiteral("count"), 2, QStringLiteral("1")),
                               makeCondition(3, 0, QStringLiteral("true"))});
                // This text holds a double quote, an apostrophe and a backslash and is also given
                // to number and boolean variables, where it cannot be used as it stands.
                addExpression(variable->logicBlock, QStringLiteral("x\"'\\"), {});
            }
        }
    }
    // The skin is written before node is asked for, so a machine without node still sends all
    // these combinations through the writer.
    const Written written = writeSkin(skin);
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(written.script);
}

// Two actions in one handler that set the same side declare the same name twice. In one scope a
// second let of a name is a syntax error, so each action needs its own block.
void TestSkinScriptLogic::twoMarginsInOneHandler()
{
    const SkinSPtr skin = emptySkin();
    auto button = makeSkinElement<SkinElementRectangle>(skin);
    button->setId(QStringLiteral("button"));
    skin->rootElement->addChild(button);
    button->actions << makeAction(button, 94, QStringLiteral("left"), QStringLiteral("10px"))
                    << makeAction(button, 94, QStringLiteral("left"), QStringLiteral("20%"));
    const Written written = writeSkin(skin);
    // Guards the later check: if the two declarations were merged or renamed, the handler might
    // run without testing the scoping at all.
    QCOMPARE(written.script.count(QLatin1String("let margins_left = {};")), 2);
    SCRIPTCHECK_REQUIRE_NODE();
    // Block-scoped declarations: run the handler body as it stands.
    const qsizetype start = written.script.indexOf(QLatin1String("me._button.onclick=function (e) {"));
    // The handler closes with a brace behind exactly two tabs. Braces of inner blocks sit deeper
    // and do not match, so the first hit is the end of this function. The cut leaves that brace
    // out, and a new one is appended below.
    const qsizetype end = written.script.indexOf(QLatin1String("\n\t\t}"), start);
    // indexOf returns -1 when the text is absent, so a handler with another name or indentation
    // fails here and does not lead to a meaningless cut.
    QVERIFY(start > 0 && end > start);
    const QString body = written.script.mid(start, end - start) + QStringLiteral("\n}");
    bool ok = false;
    // A stub player records each setMargins call as value plus unit. The handler is called without
    // an event, which works only while its body does not read e. The expected output 10px,20%
    // shows that both actions ran, in their order.
    const QString output = ScriptCheck::run(QStringLiteral("var me={_button:{}}; var out=[];"
                                                           "var player={setMargins:function(m){out.push(m.left.value+m.left.unit);}};\n")
                                                + body + QStringLiteral("\nme._button.onclick();process.stdout.write(out.join(','));"),
                                            &ok);
    QVERIFY2(ok, qPrintable(output));
    QCOMPARE(output, QStringLiteral("10px,20%"));
}

// Every declared trigger, comparison, operator and action type in one skin, whose script
// runs in node on the player the export ships: each player function the skin calls is
// one the player has, and no logic block fails on the values the player gives.
void TestSkinScriptLogic::everyDeclaredWordRunsOnThePlayer()
{
    // Unlike the parse checks, this test has nothing to verify without node, so it is skipped
    // before any skin is built.
    if (!ScriptCheck::nodeAvailable())
        QSKIP("node is not installed");
    const SkinSPtr skin = emptySkin();
    auto frame = makeSkinElement<SkinElementRectangle>(skin);
    frame->setId(QStringLiteral("frame"));
    skin->rootElement->addChild(frame);
    // The triggers of a hotspot's place are read where the player gives a hotspot.
    auto hotspot = makeSkinElement<SkinElementHotspot>(skin);
    hotspot->setId(QStringLiteral("template"));
    skin->rootElement->addChild(hotspot);
    for (const SkinLogicTriggerRow &row : skinLogicTriggers()) {
        // Inside a frame, so that the triggers that look at the parent have one.
        auto box = makeSkinElement<SkinElementRectangle>(skin);
        // The trigger's key is part of the id, so a failing logic block can be traced back to its
        // row in the table.
        box->setId(QStringLiteral("trigger_") + QLatin1String(row.key));
        // A trigger may have no script, so the pointer is tested first. An expression that reads
        // me.hotspot works only inside a hotspot template, which is why those boxes go into the
        // hotspot and the rest into the frame.
        const bool ofHotspot = row.script && QByteArray(row.script).contains("me.hotspot");
        (ofHotspot ? static_cast<SkinElementSPtr>(hotspot) : frame)->addChild(box);
        // Takes the first comparison the trigger allows, or Equal when its list is empty, because
        // QList::value returns the given default for a missing index.
        const int comparison = static_cast<int>(row.comparisons.value(0, SkinLogicComparison::Equal));
        auto condition = makeCondition(static_cast<int>(row.trigger), comparison,
                                       row.initialValue ? QString::fromLatin1(row.initialValue) : QStringLiteral("1"));
        // Both names are set on each condition, whatever its trigger. The rows that compare a
        // variable or a placeholder need them to produce a real expression.
        condition->variableName = QStringLiteral("count");
        condition->placeholderName = QStringLiteral("$(ut)");
        auto block = std::make_shared<SkinElementLogicBlock>(box, LogicAlpha);
        addExpression(block, QStringLiteral("0.5"), {condition});
        box->logicBlocks << block;
    }
    auto operators = makeSkinElement<SkinElementRectangle>(skin);
    operators->setId(QStringLiteral("operators"));
    skin->rootElement->addChild(operators);
    auto block = std::make_shared<SkinElementLogicBlock>(operators, LogicAlpha);
    const int host = static_cast<int>(SkinLogicTrigger::Host);
    // Every comparison gets an expression of its own against the same text, so a comparison the
    // writer cannot handle shows up when the script is loaded or its block is run.
    for (const SkinLogicComparisonRow &row : skinLogicComparisons()) {
        addExpression(block, QStringLiteral("0.5"),
                      {makeCondition(host, static_cast<int>(row.comparison), QStringLiteral("local"))});
    }
    // An operator stands between a condition and the one after it, so it is written only if there
    // is a second condition. The pan comparison serves as that second one.
    for (const SkinLogicOperatorRow &row : skinLogicOperators()) {
        addExpression(block, QStringLiteral("0.5"),
                      {makeCondition(host, 0, QStringLiteral("local"), static_cast<int>(row.logicOperator)),
                       makeCondition(static_cast<int>(SkinLogicTrigger::Pan), 2, QStringLiteral("0"))});
    }
    operators->logicBlocks << block;
    auto button = makeSkinElement<SkinElementRectangle>(skin);
    button->setId(QStringLiteral("button"));
    skin->rootElement->addChild(button);
    // Walks the table of declared types, so a newly declared action is covered without a change
    // here. The value 1 is accepted by many types, and the target is the id of an element that
    // exists.
    for (const SkinActionTypeRow &row : skinActionTypes())
        button->actions << makeAction(button, skinActionNumber(row.type), QStringLiteral("1"), QStringLiteral("1"),
                                      QStringLiteral("frame"));

    const Written written = writeSkin(skin);
    QTemporaryDir dir;
    const QString player = dir.filePath(QStringLiteral("player.js"));
    const QString script = dir.filePath(QStringLiteral("skin.js"));
    // Qt resource paths beginning with ":/" exist only inside this program, so the player has to
    // be copied to a real file before node can load it.
    QVERIFY(QFile::copy(QStringLiteral(":/resources/turnscope_player_gc.js"), player));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(written.script.toUtf8());
    // Closing flushes the text to disk. Node is started afterwards, otherwise it could read an
    // incomplete script.
    file.close();
    QProcess node;
    node.start(TestSupport::findNode(),
               {TestSupport::dataPath(QStringLiteral("playerfunctions/check_player_functions.js")), player, script});
    // Waiting up to 60 seconds also fills the process buffers. Both outputs and the exit code are
    // read only after the process has ended.
    QVERIFY(node.waitForFinished(60000));
    const QByteArray output = node.readAllStandardOutput();
    QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
    const QJsonObject result = QJsonDocument::fromJson(output).object();
    // An absent key would turn into an empty array below and look like success. Asking for the key
    // first makes output that is empty or not JSON fail, with the output as the message.
    QVERIFY2(result.contains(QLatin1String("missing")), output.constData());
    QCOMPARE(result.value(QLatin1String("missing")).toArray(), QJsonArray());
    QCOMPARE(result.value(QLatin1String("errors")).toArray(), QJsonArray());
    // And the run reached them: every player function a trigger's expression names was
    // called.
    const QJsonArray called = result.value(QLatin1String("called")).toArray();
    // Captures the name between "player." and an opening bracket: from player.getPanN() > 5 it
    // takes getPanN. Properties such as player.hotspot have no bracket and are skipped.
    static const QRegularExpression call(QStringLiteral("player\\.(\\w+)\\("));
    for (const SkinLogicTriggerRow &row : skinLogicTriggers()) {
        // A row without a script is treated as an empty text, which has no matches and so demands
        // no call.
        for (const QRegularExpressionMatch &match : call.globalMatch(QString::fromUtf8(row.script ? row.script : "")))
            QVERIFY2(called.contains(match.captured(1)), row.key);
    }
}

void TestSkinScriptLogic::conditionSourcesPickTheirListeners_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("listeners");
    QTest::addColumn<QStringList>("sections");
    // Sources with identical listeners share a group and are expanded to one row per source below.
    // The names in both lists stand in alphabetical order, because the test collects them by
    // walking the event code in key order and compares whole lists.
    struct Group
    {
        QList<int> sources;
        QStringList listeners;
        QStringList sections;
    };
    // Every condition source by the player events (and element handlers) that run its
    // block again.
    const QList<Group> groups = {
        {{0, 1, 22}, {"sizechanged"}, {}},
        {{2}, {"fullscreenenter", "fullscreenexit"}, {}},
        {{3}, {}, {"mouseout", "mouseover"}},
        {{4}, {}, {"mousedown", "mouseout", "mouseup"}},
        {{5, 6}, {}, {}},
        {{7, 8, 9, 53, 54, 59, 61, 62, 63, 64, 65, 66}, {"positionchanged"}, {}},
        {{10}, {"changenode"}, {}},
        {{11}, {"configloaded", "imagesready"}, {}},
        {{12}, {"tilesready", "tilesrequested"}, {}},
        {{13}, {"changenode", "changevisitednodes"}, {}},
        {{14, 29, 44}, {"changenode"}, {}},
        {{15}, {"changenode", "viewmodechanged"}, {}},
        {{16, 55}, {"configloaded", "viewstatechanged"}, {}},
        {{17}, {"configloaded", "polymodechanged"}, {}},
        {{19, 23, 24, 27, 28, 42, 43, 46, 47, 49, 52, 56, 57, 58, 60}, {"configloaded"}, {}},
        {{20}, {"autorotatechanged", "configloaded"}, {}},
        {{21}, {"projectionchanged"}, {}},
        {{25}, {"configloaded", "gyroavailable"}, {}},
        {{26}, {"configloaded", "gyrochanged"}, {}},
        {{30}, {"activehotspotchanged", "changenode", "configloaded"}, {}},
        {{31, 32, 33, 34, 48}, {"clonerchanged"}, {}},
        {{35, 36}, {"vrchanged"}, {}},
        {{37}, {"configloaded", "hastouch"}, {}},
        {{38, 39, 40, 41}, {"hotspotsupdated"}, {}},
        {{45}, {"configloaded", "languagechanged"}, {}},
        {{50}, {"configloaded", "soundspermittedchanged"}, {}},
        {{51}, {"changenode", "configloaded"}, {}},
        {{67}, {}, {}},
    };
    for (const Group &group : groups) {
        for (int source : group.sources)
            QTest::addRow("source %d", source) << source << QString() << group.listeners << group.sections;
    }
    // Source 18 is kept out of the groups because its listeners depend on the variable's name: the
    // event is varchanged_ followed by that name. A hotspot property additionally reruns when the
    // active hotspot changes.
    QTest::newRow("compared variable") << 18 << "count" << QStringList{"changenode", "configloaded", "varchanged_count"}
                                       << QStringList();
    QTest::newRow("compared hotspot property")
        << 18 << "door" << QStringList{"activehotspotchanged", "changenode", "configloaded", "varchanged_door"}
        << QStringList();
}

// Writes a skin with one block that has one condition, then looks for the call of that block in
// two places: the events of the main scope and the handler sections of the element's own
// generator.
void TestSkinScriptLogic::conditionSourcesPickTheirListeners()
{
    QFETCH(int, source);
    QFETCH(QString, variable);
    QFETCH(QStringList, listeners);
    QFETCH(QStringList, sections);
    const SkinSPtr skin = emptySkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    skin->rootElement->addChild(box);
    auto block = std::make_shared<SkinElementLogicBlock>(box, LogicAngle);
    auto condition = makeCondition(source, 0, QStringLiteral("1"));
    // The name is empty for the grouped sources, which do not read it; only the rows for source 18
    // fill it in.
    condition->variableName = variable;
    addExpression(block, QStringLiteral("45"), {condition});
    box->logicBlocks << block;
    const Written written = writeSkin(skin);
    const QString call = QStringLiteral("me._box.logicBlock_angle();");
    QStringList found;
    // Keys with a leading underscore are phases of the skin's start and not player events, so they
    // are left out here and checked at the end. The comparison is with whole lines, so a call
    // wrapped in a condition does not count.
    for (auto it = written.writer->mainScope->eventCode.constBegin(); it != written.writer->mainScope->eventCode.constEnd(); ++it) {
        if (!it.key().startsWith(QLatin1Char('_')) && it.value().lines().contains(call))
            found << it.key();
    }
    QCOMPARE(found, listeners);
    QStringList handlers;
    const JsSkinElement *generator = written.writer->mainScope->generatorFor(box);
    // The loop below dereferences the generator, so a missing one has to stop the test here.
    QVERIFY(generator);
    for (auto it = generator->eventCode.constBegin(); it != generator->eventCode.constEnd(); ++it) {
        if (it.value().contains(call))
            handlers << it.key();
    }
    QCOMPARE(handlers, sections);
    // Every block runs once after the elements are made and once after the late start.
    QCOMPARE(written.writer->mainScope->eventCode.value(QStringLiteral("_init")).count(call), 1);
    QCOMPARE(written.writer->mainScope->eventCode.value(QStringLiteral("_lateinit")).count(call), 1);
}

// The active condition, source 10, means something different for each kind of element, so its
// listeners depend on the element and not on the source alone.
void TestSkinScriptLogic::activeConditionByElementKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("listeners");
    QTest::addColumn<QString>("media");
    QTest::addColumn<bool>("timerSection");
    QTest::newRow("timer") << "timer" << QStringList{"changenode"} << QString() << true;
    // The event is listed twice because the test adds a name for each matching line it finds. The
    // marker's call is expected in two separate lines of changenode.
    QTest::newRow("node marker runs twice on a node change") << "marker" << QStringList{"changenode", "changenode"}
                                                             << QString() << false;
    // For elements with media the third column is the script expression of the media object that
    // the guard of the video events has to compare with.
    QTest::newRow("video") << "video" << QStringList{"changenode", "configloaded"} << "me._x__vid" << false;
    // Without changenode in the list, this row fails if a seekbar also starts to rerun its block
    // on a node change.
    QTest::newRow("seekbar follows its media only") << "seekbar" << QStringList{"configloaded"} << "me._x.mediaEl" << false;
}

void TestSkinScriptLogic::activeConditionByElementKind()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, listeners);
    QFETCH(QString, media);
    QFETCH(bool, timerSection);
    const SkinSPtr skin = emptySkin();
    SkinElementSPtr element;
    // A kind that matches none of the names ends up as a seekbar, so a new row with another kind
    // also needs a branch here.
    if (kind == QLatin1String("timer"))
        element = makeSkinElement<SkinElementTimer>(skin);
    else if (kind == QLatin1String("marker"))
        element = makeSkinElement<SkinElementMarker>(skin);
    else if (kind == QLatin1String("video"))
        element = makeSkinElement<SkinElementVideo>(skin);
    else
        element = makeSkinElement<SkinElementSeekbar>(skin);
    element->setId(QStringLiteral("x"));
    skin->rootElement->addChild(element);
    auto block = std::make_shared<SkinElementLogicBlock>(element, LogicAlpha);
    addExpression(block, QStringLiteral("0"), {makeCondition(10, 0, QStringLiteral("true"))});
    element->logicBlocks << block;
    const Written written = writeSkin(skin);
    const QString call = QStringLiteral("me._x.logicBlock_alpha();");
    const JavaScriptSkinBase *scope = written.writer->mainScope;
    QStringList found;
    for (auto it = scope->eventCode.constBegin(); it != scope->eventCode.constEnd(); ++it) {
        // Counts whole lines that equal the call. The guarded lines in videostarted and its two
        // siblings contain the call but do not equal it, so these events stay out of the list and
        // are checked separately below.
        if (!it.key().startsWith(QLatin1Char('_')))
            for (int i = 0; i < it.value().lines().count(call); ++i)
                found << it.key();
    }
    QCOMPARE(found, listeners);
    // Without media the three events must be empty. With media each holds exactly one line, whose
    // guard runs the block when no arguments are given or when the event belongs to this element's
    // media.
    for (const char *event : {"videostarted", "videopaused", "videoended"}) {
        const QStringList lines = scope->eventCode.value(QLatin1String(event));
        if (media.isEmpty())
            QVERIFY(lines.isEmpty());
        else
            QCOMPARE(lines, QStringList{QStringLiteral("if (typeof args == 'undefined' || args['video'] == %1) { %2 };")
                                            .arg(media, call)});
    }
    // Here a part of the line is enough, since the timer section may hold the call within other
    // code. The other kinds must not have it there.
    QCOMPARE(written.writer->mainScope->generatorFor(element)->eventCode.value(QStringLiteral("c_timer")).contains(call),
             timerSection);
}

// Checks how conditions are joined into one test and how filters are put around an action. The
// expected lists include the tabs and line breaks, as the generated script is made of these lines.
void TestSkinScriptLogic::conditionChains()
{
    const SkinSPtr skin = emptySkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    auto expression = std::make_shared<SkinElementLogicExpression>(nullptr, 0);
    // The operator belongs to the condition before it: 0 here writes "&&" after the pan test, 1 on
    // the tag test writes "||" after that. The last condition has no successor, so no operator
    // follows it.
    expression->addCondition(makeCondition(7, 2, QStringLiteral("5"), 0));
    expression->addCondition(makeCondition(14, 7, QStringLiteral("door"), 1));
    expression->addCondition(makeCondition(23, 10, QStringLiteral("^exa")));
    QStringList lines;
    scope.writeIfChain(lines, expression, skin->rootElement, true);
    QCOMPARE(lines, QStringList({"else if (", "\t((player.getPanN() > 5)) && ",
                                 "\t((me.bcUserdata.tags.indexOf(\"door\") == -1)) || ",
                                 "\t(((new RegExp(\"^exa\")).test(window.location.hostname)))", ")"}));

    // An action without filters gets its lines back unchanged, with no if around them.
    auto action = makeAction(skin->rootElement, 1, QString());
    const QStringList plain = scope.writeConditionChain(action, {QStringLiteral("a();")});
    QCOMPARE(plain, QStringList{"a();"});
    // Each filter becomes a group of its own in brackets, and "||" between the groups lets the
    // action run as soon as one filter is met. The two filters compare with 0 and 1 so that the
    // output shows their order.
    for (int i = 0; i < 2; ++i) {
        auto filter = std::make_shared<SkinElementLogicExpression>(nullptr, 0);
        filter->addCondition(makeCondition(7, 0, QString::number(i)));
        action->filterExpressions << filter;
    }
    QCOMPARE(scope.writeConditionChain(action, {QStringLiteral("a();")}),
             QStringList({"if (", "\t(", "\t\t((player.getPanN() == 0))", "\t)", "||", "\t(",
                          "\t\t((player.getPanN() == 1))", "\t)", ") {", "\ta();", "}"}));
}

void TestSkinScriptLogic::conditionOperands_data()
{
    // The kind is a property of the scope and not of the condition. The rows with 1 stand for a
    // scope in which a placeholder such as $(hap) is read from me.hotspot.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("true/false source against the word") << 0 << 2 << 0 << "true" << ""
                                                       << "((player.getIsFullscreen() == true))";
    QTest::newRow("number with a decimal comma") << 0 << 7 << 2 << "0,5" << "" << "((player.getPanN() > 0.5))";
    // All seven digits have to survive; formatting with six significant digits would give
    // 1.23457e+06 and change the comparison.
    QTest::newRow("number keeps its digits") << 0 << 46 << 5 << "1234567" << "" << "((player.getNodesCount() <= 1234567))";
    // Text that is no number is quoted, so the comparison remains a valid expression and the typed
    // brackets stay inside the string.
    QTest::newRow("text where a number belongs stays a string") << 0 << 7 << 0 << "1);alert(1" << ""
                                                                << "((player.getPanN() == \"1);alert(1\"))";
    // The placeholder in the compare value is replaced by the expression it stands for, here
    // player.getX(). Source 53 reads the same thing, which is why both sides are alike.
    QTest::newRow("compare value with a placeholder") << 0 << 53 << 0 << "$col" << ""
                                                      << "((player.getX() == player.getX()))";
    // Comparison 6 searches for a part of a text, so the value is quoted although the source gives
    // a number.
    QTest::newRow("word comparison on a number source") << 0 << 15 << 6 << "1" << ""
                                                        << "(((player.getViewMode()).indexOf(\"1\") != -1))";
    // Tags are a list, for which equality has no use. Comparison 0 therefore gives the same "not
    // in the list" test that comparison 7 gives in conditionChains.
    QTest::newRow("tags other than contain test absence") << 0 << 14 << 0 << "door" << ""
                                                          << "((me.bcUserdata.tags.indexOf(\"door\") == -1))";
    QTest::newRow("regular expression on a string source") << 0 << 29 << 10 << "^n" << ""
                                                           << "(((new RegExp(\"^n\")).test(player.getCurrentNode())))";
    QTest::newRow("ordering on a string source") << 0 << 45 << 2 << "de" << ""
                                                 << "((player.getLanguage() > \"de\"))";
    // An action on an unknown variable is dropped, but a condition must still be an expression. It
    // reads the name through getVariableValue with the hotspot's id and compares with an empty
    // text.
    QTest::newRow("unknown variable") << 0 << 18 << 0 << "" << "nothere"
                                      << "((player.getVariableValue('nothere', me.hotspot ? me.hotspot.id : "
                                         "(player.hotspot ? player.hotspot.id : '')) == ''))";
    QTest::newRow("number variable") << 0 << 18 << 3 << "5" << "count"
                                     << "((player.getVariableValue('count') >= Number(\"5\")))";
    QTest::newRow("text variable") << 0 << 18 << 9 << "a" << "label"
                                   << "(((player.getVariableValue('label')).startsWith(\"a\")))";
    // A boolean property is compared with the bare word true. In quotes it would be a text, and
    // the boolean true is not equal to the text "true" in JavaScript.
    QTest::newRow("hotspot true/false variable")
        << 0 << 18 << 1 << "true" << "door"
        << "((player.getHotspotPropValue(player.getCurrentNode(), me.hotspot ? me.hotspot.id : "
           "(player.hotspot ? player.hotspot.id : ''), 'door') != true))";
    // The placeholder decides how the value is written: a pan angle is compared with the bare
    // number 5, the hotspot id in the next row with a quoted text.
    QTest::newRow("numeric placeholder compares numbers") << 1 << 30 << 2 << "5" << "$(hap)"
                                                          << "((me.hotspot.pan > 5))";
    QTest::newRow("text placeholder compares strings") << 1 << 30 << 0 << "x" << "$(hid)"
                                                       << "((me.hotspot.id == \"x\"))";
    // A source that cannot be evaluated becomes the constant false, which keeps the chain around
    // it valid and its state inactive.
    QTest::newRow("source outside the table") << 0 << 99 << 0 << "1" << "" << "(false)";
    QTest::newRow("element source without an element") << 0 << 10 << 0 << "true" << "" << "(false)";
}

void TestSkinScriptLogic::conditionOperands()
{
    QFETCH(int, kind);
    QFETCH(int, source);
    QFETCH(int, comparison);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const SkinSPtr skin = emptySkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    scope.kind = kind;
    // The name goes into both fields, as a row uses it either as a variable or as a placeholder,
    // depending on its source and the scope's kind.
    auto condition = makeCondition(source, comparison, value);
    condition->variableName = name;
    condition->placeholderName = name;
    // Source 10 is asked about an element, so passing none here is what its row tests. The other
    // rows get the root element.
    QCOMPARE(scope.conditionOperand(condition, source == 10 ? SkinElementSPtr() : skin->rootElement, true), expected);
}

// Covers three empty cases at once: a block without expressions, an expression without conditions
// and an action filter without conditions. Each could leave behind an empty if (), which
// JavaScript does not accept.
void TestSkinScriptLogic::emptyBlocksAndExpressions()
{
    const SkinSPtr skin = emptySkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    skin->rootElement->addChild(box);
    // With no expressions there is no state to apply, so no function for this block may appear in
    // the script.
    box->logicBlocks << std::make_shared<SkinElementLogicBlock>(box, LogicPosition);
    auto angle = std::make_shared<SkinElementLogicBlock>(box, LogicAngle);
    // With no condition to test, the state is applied as it is: the angle 12.5 must turn up as a
    // plain assignment.
    addExpression(angle, QStringLiteral("12.5"), {});
    box->logicBlocks << angle;
    auto action = makeAction(box, 1, QString());
    action->filterExpressions << std::make_shared<SkinElementLogicExpression>(nullptr, 0);
    box->actions << action;
    const Written written = writeSkin(skin);
    QVERIFY(!written.script.contains(QLatin1String("logicBlock_position")));
    QVERIFY(written.script.contains(QLatin1String("me._box.bcParameter.a = 12.5;")));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(written.script);
}

// Compares the complete functions of both worked examples with a stored text, so a change in
// layout or order shows up even where the behaviour stays the same.
void TestSkinScriptLogic::workedExamplesGolden()
{
    const SkinSPtr skin = emptySkin();
    addWorkedExamples(skin, true);
    const Written written = writeSkin(skin);
    QStringList blocks;
    const QStringList init = written.writer->mainScope->eventCode.value(QStringLiteral("_init"));
    bool inside = false;
    for (const QString &line : init) {
        // A function is recognised by its opening line and copied up to a closing brace without
        // indentation. Inner braces are indented and do not end it. The line is added before the
        // end is tested, so the closing brace is part of the result.
        if (line.contains(QLatin1String(".logicBlock_")) && line.endsWith(QLatin1String("= function() {")))
            inside = true;
        if (inside)
            blocks << line;
        if (inside && line == QLatin1String("}"))
            inside = false;
    }
    TURNSCOPE_COMPARE_GOLDEN(blocks.join(QLatin1Char('\n')).toUtf8(),
                             TestSupport::dataPath(QStringLiteral("skinscript/logicframes.golden")));
}

void TestSkinScriptLogic::workedExamplesInTheBrowser()
{
    BROWSERCHECK_REQUIRE_CHROMIUM();
    // One page for both outcomes: Chromium takes seconds to start.
    const SkinSPtr skin = emptySkin();
    // The own place 30/40 differs from the state 10/20, so the result tells whether the state was
    // applied. The suffix keeps the ids of the second pair apart from the first on the shared
    // page.
    addWorkedExamples(skin, true, QString(), 30, 40);
    addWorkedExamples(skin, false, QStringLiteral("off"), 30, 40);
    const Written written = writeSkin(skin);
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(written.script, 640, 480, &error);
    // An empty result means that the page gave no boxes at all, and the error text then explains
    // why.
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));
    // An id that is missing gives an empty object and each of its values reads as 0. As all
    // expected numbers below are above 0, a missing element fails and cannot pass by chance.
    auto box = [&boxes](const char *id) { return boxes.value(QLatin1String(id)).toObject(); };
    auto value = [](const QJsonObject &b, const char *key) { return b.value(QLatin1String(key)).toInt(); };
    // The first true state wins in absolute mode: 10/20, not the later -/50.
    QCOMPARE(value(box("btn"), "x"), 10);
    QCOMPARE(value(box("btn"), "y"), 20);
    // Both conditions of this button are false, so no state applies and its own place 30/40 has to
    // remain.
    QCOMPARE(value(box("btnoff"), "x"), 30);
    QCOMPARE(value(box("btnoff"), "y"), 40);
    // Both additive states add up; none leaves the element's own size.
    QCOMPARE(value(box("box"), "w"), 120);
    QCOMPARE(value(box("box"), "h"), 80);
    // With no true state nothing is added, so the size is the element's own 100x50 and not 120x80.
    QCOMPARE(value(box("boxoff"), "w"), 100);
    QCOMPARE(value(box("boxoff"), "h"), 50);
}

// An assignment to the CSS transition replaces the whole property, so a block that wrote only its
// own part would cancel the others. The list therefore names the properties of all blocks of the
// element.
void TestSkinScriptLogic::transitionList()
{
    const SkinSPtr skin = emptySkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    // This anchor makes the script position the box by right and bottom, so the transition has to
    // name these two and not left and top.
    box->anchor = 8;
    skin->rootElement->addChild(box);
    auto position = std::make_shared<SkinElementLogicBlock>(box, LogicPosition);
    position->transitionEnabled = true;
    position->transitionTime = 500;
    // Timing function 4 is written as ease-in-out. The delay is not set here and appears as 0ms.
    position->transitionTimingFunction = 4;
    addExpression(position, QStringLiteral("1/2"), {makeCondition(7, 0, QStringLiteral("1"))});
    auto angle = std::make_shared<SkinElementLogicBlock>(box, LogicAngle);
    addExpression(angle, QStringLiteral("3"), {makeCondition(7, 0, QStringLiteral("1"))});
    box->logicBlocks << position << angle;
    const Written written = writeSkin(skin);
    // The angle block has no transition and is listed as "transform 0s", which makes a rotation
    // take effect at once while the position still moves over 500ms.
    QCOMPARE(written.script.count(QLatin1String(
                 "me._box.style.transition='right 500ms ease-in-out 0ms, bottom 500ms ease-in-out 0ms, transform 0s';")),
             2);
    // Without a list of properties the code applies to "all". The test of
    // player.transitionsDisabled is part of the generated script, so it is made when the skin runs
    // and not when it is written.
    QCOMPARE(transitionStyleCode(QStringLiteral("me._a"), QStringLiteral("1000ms"), QStringLiteral("ease"),
                                 QStringLiteral("0ms")),
             QStringList({"if (player.transitionsDisabled) {", "\tme._a.style.transition='none';", "} else {",
                          "\tme._a.style.transition='all 1000ms ease 0ms';", "}"}));
}

// Each row names a property, a typed value and the lines that the script must contain. Further
// lines are allowed, so a row lists only what depends on the value.
void TestSkinScriptLogic::appearanceValuesAreParsed_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("present");
    QTest::newRow("alpha with a decimal comma") << int(LogicAlpha) << "0,5"
                                                << QStringList{"me._box.style.opacity=0.5;"};
    // The percent sign makes the value unreadable as a number, so it becomes 0 and not 0.5. An
    // opacity of 0 also hides the element through its visibility.
    QTest::newRow("alpha in percent is no number") << int(LogicAlpha) << "50%"
                                                   << QStringList{"me._box.style.opacity=0;",
                                                                  "me._box.style.visibility=\"hidden\";"};
    QTest::newRow("alpha that is code") << int(LogicAlpha) << "1;alert(1)" << QStringList{"me._box.style.opacity=0;"};
    // The comparison with "true" respects upper and lower case, so "True" counts as false.
    QTest::newRow("visible needs the exact word") << int(LogicVisible) << "True"
                                                  << QStringList{"me._box.bcVisible=false;"};
    // The four colours are separated by "|" and their parts by "/". They keep their order, which
    // CSS reads as top, right, bottom, left, and the alpha 255 becomes 1.
    QTest::newRow("four border colours") << int(LogicBorderColor) << "255/0/0/255|0/255/0/255|0/0/255/255|0/0/0/255"
                                         << QStringList{"me._box.style.borderColor=\"rgba(255,0,0,1) rgba(0,255,0,1) "
                                                        "rgba(0,0,255,1) rgba(0,0,0,1)\";"};
    // The left border 4 and the right border 2 add up to the 6px in the formula, and half of that
    // is taken off so that the wider box stays centred. Top and bottom play no part in it.
    QTest::newRow("border widths re-centre") << int(LogicBorderWidth) << "1|2|3|4"
                                             << QStringList{"me._box.style.borderWidth=\"1px 2px 3px 4px\";",
                                                            "me._box.style.left = 'calc(50% - (100px / 2) - (6px / 2))';"};
    // Commas and blanks both separate names and the empty entry between two commas disappears. The
    // classes bcskin and bcskin_rectangle are written in front, because assigning className
    // replaces the whole list.
    QTest::newRow("classes are cleaned") << int(LogicCssClasses) << "a, b,,c"
                                         << QStringList{"me._box.className = 'bcskin bcskin_rectangle a b c';"};
}

void TestSkinScriptLogic::appearanceValuesAreParsed()
{
    QFETCH(int, property);
    QFETCH(QString, value);
    QFETCH(QStringList, present);
    const SkinSPtr skin = emptySkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    // The expected "calc(50% - ...)" depends on this anchor; a box held by a corner would need no
    // new centring after a change of its border widths.
    box->anchor = 1;
    skin->rootElement->addChild(box);
    auto block = std::make_shared<SkinElementLogicBlock>(box, property);
    addExpression(block, value, {makeCondition(7, 0, QStringLiteral("1"))});
    box->logicBlocks << block;
    const Written written = writeSkin(skin);
    for (const QString &line : present)
        QVERIFY2(written.script.contains(line), qPrintable(line));
    // Finding the expected lines does not prove that the text around them is valid, so the whole
    // script is parsed as well.
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(written.script);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code
// generated by moc has to be included after it; without that the meta-object functions are missing
// at link time.
TURNSCOPE_TEST(TestSkinScriptLogic);
#include "tst_skinscriptlogic.moc"
