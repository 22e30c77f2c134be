/*
 * Checks the JavaScript that the skin writer emits for small skins built in memory. A test adds
 * elements to a fresh skin, hands it to a JavaScriptSkin and either builds the full set of scopes
 * or drives a bare JavaScriptSkinBase, then compares the returned lines or the code filed in
 * eventCode. Scopes pass through buildScopes before scopeOf, mainScope or generate is used, and
 * elements and modifiers are in place before the writer is created. Where text alone proves too
 * little, the emitted lines are joined, parsed or run against small stub objects, and the printed
 * JSON is compared.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/javascriptskincloneelement.h"
#include "skinscript/javascriptskinhotspot.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jstextvalue.h"

#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementvideo.h"
#include "skin/skinvariable.h"

#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {

using SkinScriptTesting::addSkinElement;

// Takes its numbers in the order used by the data rows: type, source, factor, offset. The modifier
// is built with its element and must also be appended to the element's own list. Callers do this
// before they create the writer.
void addModifier(const SkinElementSPtr &element, int type, int source, float factor, float offset)
{
    auto modifier = std::make_shared<SkinElementModifier>(element);
    modifier->type = type;
    modifier->source = source;
    modifier->factor = factor;
    modifier->offset = offset;
    element->modifiers << modifier;
}

// The lines of a scope's start-up code that attach one element to another.
QStringList appendLines(const JavaScriptSkinBase *scope)
{
    // Anchored at both ends, so an indented line or one with extra code is not counted. The
    // underscore is part of \w, which lets an inner node such as me._s__content pass as a parent.
    static const QRegularExpression attach(
        QStringLiteral("^me\\.(divSkin|__div|_\\w+)\\.appendChild\\(me\\._\\w+\\);$"));
    QStringList lines;
    // The code is read as filed, before writeListeners puts a tab in front of it, so the anchored
    // pattern can match. A scope without start-up code yields an empty list here.
    for (const QString &line : scope->eventCode.value(QStringLiteral("_init"))) {
        if (attach.match(line).hasMatch())
            lines << line;
    }
    return lines;
}

// Folds a failed run into the returned text, so a comparison prints the reason. The prefix also
// keeps the result from being valid JSON, which leaves callers that parse it with an empty array.
QString runScript(const QString &script)
{
    bool ok = false;
    const QString output = ScriptCheck::run(script, &ok);
    return ok ? output : QStringLiteral("failed: ") + output;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data, which supplies its rows. A new test therefore needs both names to
// agree.
class TestSkinScriptScopes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the tables are filled before a
    // skin is written.
    void initTestCase() { initSkinEnumerationTables(); }
    void mainScopeWritesOneListenerPerEvent();
    void hotspotClass_data();
    void hotspotClass();
    void clonerClass_data();
    void clonerClass();
    void markerTemplateListensToTheTimer();
    void hotspotProxyFilter_data();
    void hotspotProxyFilter();
    void eventIndicesFileUnderTheirEvents();
    void deferredUpdates_data();
    void deferredUpdates();
    void mediaRefresh_data();
    void mediaRefresh();
    void defaultReferences_data();
    void defaultReferences();
    void visibilityCode_data();
    void visibilityCode();
    void updateTextFunctionRuns();
    void altTextFunctionRuns();
    void logicStateInit_data();
    void logicStateInit();
    void modifierTransforms_data();
    void modifierTransforms();
    void elementsAreAttachedBottomUp();
};

// Files code by hand under five event names and checks how writeListeners sorts it. Start-up code
// comes out directly, named events are wrapped in player listeners, and the _timer code does not
// show up in this result.
void TestSkinScriptScopes::mainScopeWritesOneListenerPerEvent()
{
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    // The main scope is fetched after this call, and the check on the pointer ends the test before
    // it is dereferenced. The skin is empty, so the hand-filed lines are the whole output and can
    // be compared exactly.
    writer.buildScopes();
    JavaScriptSkinBase *scope = writer.mainScope;
    QVERIFY(scope);
    scope->eventCode[QStringLiteral("configloaded")] << QStringLiteral("loaded();");
    scope->eventCode[QStringLiteral("changenode")] << QStringLiteral("changed();");
    scope->eventCode[QStringLiteral("_timer")] << QStringLiteral("tick();");
    scope->eventCode[QStringLiteral("_lateinit")] << QStringLiteral("late();");
    scope->eventCode[QStringLiteral("_init")] << QStringLiteral("early();");
    // The order differs from the order of filing: _init precedes _lateinit although it was filed
    // last, and changenode precedes configloaded although it was filed second. Output that
    // followed insertion order would fail here.
    const QStringList expected{
        QStringLiteral("\tearly();"),
        QStringLiteral("\tlate();"),
        QStringLiteral("\tplayer.addListener('changenode', function(event) {"),
        QStringLiteral("\t\tchanged();"),
        QStringLiteral("\t});"),
        QStringLiteral("\tplayer.addListener('configloaded', function(event) {"),
        QStringLiteral("\t\tloaded();"),
        QStringLiteral("\t});"),
    };
    QCOMPARE(scope->writeListeners(), expected);
    // The kind tells the scopes apart: 0 is the main scope, 1 a hotspot template, 2 the instances
    // of a cloner, and 3 is used for a marker template in the reference rows further down.
    QCOMPARE(scope->kind, 0);
}

// One switch is turned on at a time, so a line that appears in the wrong row can be traced to the
// switch that caused it.
void TestSkinScriptScopes::hotspotClass_data()
{
    QTest::addColumn<bool>("distort");
    QTest::addColumn<bool>("modifier");
    QTest::newRow("plain template") << false << false;
    QTest::newRow("distorted template") << true << false;
    QTest::newRow("template with timer code") << false << true;
}

// Checks the frame of the generated class at fixed positions and the optional lines by presence.
// Comparing contains() with the switch covers both directions: the line must be there when the
// switch is on and must be absent when it is off.
void TestSkinScriptScopes::hotspotClass()
{
    QFETCH(bool, distort);
    QFETCH(bool, modifier);
    const SkinSPtr skin = makeSkin();
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("ht"));
    hotspot->distort = distort;
    // The distance is set in all three rows. The rows without distortion thus prove that the flag
    // decides whether bc3dDistance is written, not a distance other than the default.
    hotspot->distortDistance = 500;
    auto dot = addSkinElement<SkinElementRectangle>(skin, hotspot, QStringLiteral("dot"));
    // Type 1 with source 1 is a rotation by pan, which produces timer code. It sits on the child,
    // so the class has to call hotspotTimerEvent on account of an element inside the template.
    if (modifier)
        addModifier(dot, 1, 1, 1, 0);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The cast gives null when the hotspot has no scope or one of another class, and the check
    // below stops the test before the pointer is used.
    auto *scope = dynamic_cast<JavaScriptSkinHotspot *>(writer.scopeOf(hotspot));
    QVERIFY(scope);
    const QStringList lines = scope->writeListeners();
    QCOMPARE(scope->kind, 1);
    QCOMPARE(lines.first(), QStringLiteral("function SkinHotspotClass_ht(parentScope,hotspot) {"));
    // Counted from the end, because the number of lines before it changes with distortion and
    // timer code. The template's own div becomes me.__div as the last statement of the class.
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("\t\tme.__div = me._ht;"));
    QCOMPARE(lines.last(), QStringLiteral("};"));
    QVERIFY(lines.contains(QStringLiteral("\tme.hotspot=hotspot;")));
    QCOMPARE(lines.contains(QStringLiteral("\tme.bcUse3d=true;")), distort);
    QCOMPARE(lines.contains(QStringLiteral("\tme.bc3dDistance=500;")), distort);
    QCOMPARE(lines.contains(QStringLiteral("\t\tme.hotspotTimerEvent();")), modifier);
    // The template's own element and its child belong to the class.
    QVERIFY(lines.contains(QStringLiteral("\tme._ht.appendChild(me._dot);")));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(lines.join(QLatin1Char('\n')));
}

// The source decides the first parameter of the class and the test for the active instance: nodes
// compare the current node, the table looks for a tag, and hotspots and states always report true.
// Qt Test stores plain string literals as QString, which is why they fit these columns.
void TestSkinScriptScopes::clonerClass_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("activeTest");
    QTest::newRow("nodes") << 0 << "function SkinCloner_cl_Class(nodeId, parentScope, bcParent, parameter) {"
                           << "\tme.bcTitle=parameter.title;"
                           << "\t\t\treturn player.getCurrentNode()==me.bcNodeId;";
    QTest::newRow("table") << 1 << "function SkinCloner_cl_Class(item, parentScope, bcParent, parameter) {"
                           << "\tme.bcNodeCount = item['nodecount'];"
                           << "\t\t\tif (tags.indexOf(me.bcTag) == -1) return false;";
    QTest::newRow("hotspots") << 3 << "function SkinCloner_cl_Class(hotspotId, parentScope, bcParent, parameter) {"
                              << "\tme.bcDescription = me.hotspot.description;" << "\t\t\treturn true;";
    QTest::newRow("states") << 5 << "function SkinCloner_cl_Class(item, parentScope, bcParent, parameter) {"
                            << "\tme.bcTitle = item['title'];" << "\t\t\treturn true;";
}

// Checks both sides of a cloner: the class written for its instances, and the loop that the
// creating scope receives so that player events reach those instances.
void TestSkinScriptScopes::clonerClass()
{
    QFETCH(int, source);
    QFETCH(QString, header);
    QFETCH(QString, member);
    QFETCH(QString, activeTest);
    const SkinSPtr skin = makeSkin();
    auto cloner = addSkinElement<SkinElementCloner>(skin, skin->rootElement, QStringLiteral("cl"));
    cloner->clonerSource = source;
    // The mask is on in the row with source 0 and off in the others, so the overflow style further
    // down is expected in that row alone.
    cloner->mask = source == 0;
    addSkinElement<SkinElementRectangle>(skin, cloner, QStringLiteral("frame"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    JavaScriptSkinBase *scope = writer.scopeOf(cloner);
    QVERIFY(dynamic_cast<JavaScriptSkinCloneElement *>(scope));
    // An element of the instances that follows a player event.
    scope->eventCode[QStringLiteral("changenode")] << QStringLiteral("me._frame.bcSeen=true;");
    // This call also has an effect on the creating scope: the changenode code was filed after
    // buildScopes, yet the main scope holds the forwarding loop afterwards. Listeners of the main
    // scope that were written earlier would lack that loop.
    const QStringList lines = scope->writeListeners();
    QCOMPARE(scope->kind, 2);
    QCOMPARE(lines.first(), header);
    QVERIFY(lines.contains(member));
    QVERIFY2(lines.contains(activeTest), qPrintable(lines.join(QLatin1Char('\n'))));
    // The expected value repeats the condition that set the mask above, so the two must be changed
    // together.
    QCOMPARE(lines.contains(QStringLiteral("\t\tme.__div.setAttribute('style','visibility: inherit; overflow: hidden;');")),
             source == 0);
    QVERIFY(lines.contains(QStringLiteral("\t\tme.__div.appendChild(me._frame);")));
    QVERIFY(lines.contains(QStringLiteral("\t\tme.bcEvent_changenode=function(event) {")));
    // The creating scope hands the event on to every current instance.
    QCOMPARE(writer.mainScope->eventCode.value(QStringLiteral("changenode")),
             QStringList({QStringLiteral("for(var i = 0; i < me._cl.bcInstances.length; i++) {"),
                          QStringLiteral("\tme._cl.bcInstances[i].bcEvent_changenode(event);"), QStringLiteral("}")}));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(lines.join(QLatin1Char('\n')));
}

// The marker names its look by id and does not contain it. The test follows that link: the
// container becomes a class of its own, its modifier runs from a timer listener inside that class,
// and the skin does not attach the container as a normal child.
void TestSkinScriptScopes::markerTemplateListensToTheTimer()
{
    const SkinSPtr skin = makeSkin();
    auto marker = addSkinElement<SkinElementMarker>(skin, skin->rootElement, QStringLiteral("marker"));
    auto look = addSkinElement<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("look"));
    marker->normalCloneId = QStringLiteral("look");
    addModifier(look, 2, 6, 0.5f, 0);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QString script = writer.generate().join(QLatin1Char('\n'));
    // The position is -1 when the class is missing. It has to be checked before it is used to cut
    // out the class text, and on failure the whole script is printed.
    const qsizetype start = script.indexOf(QLatin1String("function SkinElement_look_Class(parentScope,bcParent) {"));
    QVERIFY2(start >= 0, qPrintable(script));
    // Cuts the class at the first closing brace indented by exactly one tab. Braces nested deeper
    // have more tabs after the line break and do not end it. Without the cut, the checks below
    // could be met by code elsewhere in the script.
    const QString classText = script.mid(start, script.indexOf(QLatin1String("\n\t};"), start) - start);
    QVERIFY(classText.contains(QLatin1String("\t\tvar nodeId=bcParent.bcElementNodeId();")));
    QVERIFY(classText.contains(QLatin1String("player.addListener('timer', function() { var hs='';")));
    QVERIFY(classText.contains(QLatin1String("hs+='scale(' + (0.5 * player.getFov() + 0) + ') ';")));
    // The template is not placed in the skin itself.
    QVERIFY(!script.contains(QLatin1String("me.divSkin.appendChild(me._look);")));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(script);
}

// The rows cover four forms of filter: a star lets everything through, braces are compared with
// the url, a leading # starts a regular expression for the id, and other text must equal the id.
// The caret in the pattern rows is part of the expression, so door7 passes and backdoor does not.
void TestSkinScriptScopes::hotspotProxyFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("runs");
    QTest::newRow("star runs always") << "*" << "any" << "" << true;
    QTest::newRow("node link matches the url") << "{node2}" << "x" << "{node2}" << true;
    QTest::newRow("other node link does not") << "{node2}" << "x" << "{node3}" << false;
    QTest::newRow("pattern matches the id") << "#^door" << "door7" << "" << true;
    QTest::newRow("pattern is anchored") << "#^door" << "backdoor" << "" << false;
    QTest::newRow("plain id matches exactly") << "door1" << "door1" << "" << true;
    QTest::newRow("plain id is no prefix") << "door1" << "door10" << "" << false;
    QTest::newRow("id with a quote and a backslash") << "it's\\" << "it's\\" << "" << true;
}

// Judges the filter by its behaviour: the guarded statement sets a flag, and the script returns
// whether it ran.
void TestSkinScriptScopes::hotspotProxyFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, id);
    QFETCH(QString, url);
    QFETCH(bool, runs);
    // The leading colons are needed. Inside this member function the plain name finds the test
    // slot, which takes no arguments and hides the free function.
    const QStringList lines = ::hotspotProxyFilter(filter, QStringLiteral("ran=true;"));
    if (filter == QLatin1String("*"))
        QCOMPARE(lines, QStringList{QStringLiteral("ran=true;")});
    SCRIPTCHECK_REQUIRE_NODE();
    // The event is a plain object with the two fields the filter looks at. The three texts go into
    // one arg() call, which replaces the markers in a single pass, so a percent sign inside a
    // filter or id is not taken for a marker.
    const QString script = QStringLiteral("function f(event) {\nvar ran=false;\n%1\nreturn ran;\n}\n"
                                          "process.stdout.write(JSON.stringify(f({id: %2, url: %3})));")
                               .arg(lines.join(QLatin1Char('\n')), jsSingleQuoted(id), jsSingleQuoted(url));
    QCOMPARE(runScript(script), runs ? QStringLiteral("true") : QStringLiteral("false"));
}

// Follows event numbers to the names under which code is filed. Numbers 10 and 22 share
// changenode, 5 leads to timer, and 100 is the number the writer gave to the variable.
void TestSkinScriptScopes::eventIndicesFileUnderTheirEvents()
{
    const SkinSPtr skin = makeSkin();
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("door");
    skin->variables << variable;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    // Registering is repeatable: the second call returns the number handed out before, so one
    // variable keeps one event however often it is asked for.
    QCOMPARE(writer.registerVariableEvent(variable.get()), 100);
    QCOMPARE(writer.registerVariableEvent(variable.get()), 100);
    // The scope gets a pointer to the writer and is declared after it, so it is destroyed first.
    JavaScriptSkinBase scope(&writer);
    scope.variableChangedEvents(10, {QStringLiteral("first();")});
    scope.variableChangedEvents(22, {QStringLiteral("second();"), QStringLiteral("third();")});
    scope.variableChangedEvents(5, {QStringLiteral("tick();")});
    scope.variableChangedEvents(100, {QStringLiteral("door();")});
    scope.variableChangedEvents(150, {QStringLiteral("unknown();")});
    // Code from both numbers is appended in the order of the calls. A later call does not replace
    // what is already filed under the same name.
    QCOMPARE(scope.eventCode.value(QStringLiteral("changenode")),
             QStringList({QStringLiteral("first();"), QStringLiteral("second();"), QStringLiteral("third();")}));
    QCOMPARE(scope.eventCode.value(QStringLiteral("timer")), QStringList{QStringLiteral("tick();")});
    QCOMPARE(scope.eventCode.value(QStringLiteral("varchanged_door")), QStringList{QStringLiteral("door();")});
    // Number 150 belongs to no registered variable. The code is kept under the prefix with an
    // empty name and is not dropped.
    QCOMPARE(scope.eventCode.value(QStringLiteral("varchanged_")), QStringList{QStringLiteral("unknown();")});
    // value() does not insert missing keys, so the count shows that the five calls above made four
    // entries and no stray ones.
    QCOMPARE(scope.eventCode.size(), 4);
}

// The delay is the time plus 50: 300 gives 350, and -1 is not clamped and gives 49. The last row
// gives 1000020, which needs seven digits before the point, so six-digit general form turns it
// into 1.00002e+06. JavaScript still reads that as a number.
void TestSkinScriptScopes::deferredUpdates_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<QString>("delay");
    QTest::newRow("transition time") << 300.0 << "350";
    QTest::newRow("no transition time") << 0.0 << "50";
    QTest::newRow("time left at its default") << -1.0 << "49";
    QTest::newRow("long time in general form") << 999970.0 << "1.00002e+06";
}

// These two functions need no writer, so the scope is made with a null one. The position callback
// restores me from a saved copy because it runs later, when me may hold another object. The size
// variant needs one line, as the reference is passed straight to skin.updateSize.
void TestSkinScriptScopes::deferredUpdates()
{
    QFETCH(double, time);
    QFETCH(QString, delay);
    JavaScriptSkinBase scope(nullptr);
    QCOMPARE(scope.writeDeferredUpdatePosition(QStringLiteral("me._box"), time),
             QStringList({QStringLiteral("var that = me;"), QStringLiteral("var el = me._box;"),
                          QStringLiteral("setTimeout(function() {me = that; el.bcUpdatePosition();}, %1);").arg(delay)}));
    QCOMPARE(scope.writeDeferredUpdateSize(QStringLiteral("me._box"), time),
             QStringList{QStringLiteral("setTimeout(function() {skin.updateSize(me._box);}, %1);").arg(delay)});
}

// Hiding depends on the unload setting, while showing a video loads it whatever the setting is.
// With toggle on, both branches are written and bcVisible chooses at run time, so the shown column
// has no influence on those rows.
void TestSkinScriptScopes::mediaRefresh_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("unload");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QStringList>("expected");
    // The script itself asks whether the video still has to be loaded, so showing it again does
    // not start a second load.
    const QStringList videoShow{"if (me._m.bcVideoNotLoaded) {", "\tme._m.bcInitMedia(me._m.bcVideoSource);", "}"};
    QTest::newRow("hidden video unloads") << "video" << true << false << false
                                          << QStringList{"me._m.bcInitMedia('');"};
    QTest::newRow("hidden video is kept") << "video" << false << false << false << QStringList();
    QTest::newRow("shown video loads whatever the setting") << "video" << false << true << false << videoShow;
    // A kept page still gets the if and else with empty bodies. The frame is written before it is
    // known whether there is something to put inside.
    QTest::newRow("toggled external page that is kept") << "external" << false << false << true
                                                        << QStringList{"if (me._m.bcVisible) {", "} else {", "}"};
    QTest::newRow("toggled external page that unloads")
        << "external" << true << true << true
        << QStringList{"if (me._m.bcVisible) {", "\tme._m.bcSubElement.src=me._m.bcText;", "} else {",
                       "\tme._m.bcSubElement.src='';", "}"};
    QTest::newRow("toggled pdf that unloads")
        << "pdf" << true << false << true
        << QStringList{"if (me._m.bcVisible) {", "\tif (me._m.bcPdfNotLoaded) {",
                       "\t\tme._m.bcInitPdf(me._m.bcPdfSource);", "\t}", "} else {",
                       "\tif (me._m.bcInitPdf) me._m.bcInitPdf();", "}"};
    QTest::newRow("hidden pdf unloads") << "pdf" << true << false << false
                                        << QStringList{"if (me._m.bcInitPdf) me._m.bcInitPdf();"};
    // Elements without media of their own yield nothing, not even the empty branches seen for a
    // kept external page.
    QTest::newRow("rectangle shown") << "rectangle" << true << true << false << QStringList();
    QTest::newRow("rectangle toggled") << "rectangle" << true << true << true << QStringList();
}

// The element has the id m whatever its type, so one default reference, me._m, serves all the
// rows.
void TestSkinScriptScopes::mediaRefresh()
{
    QFETCH(QString, type);
    QFETCH(bool, unload);
    QFETCH(bool, shown);
    QFETCH(bool, toggle);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    SkinElementSPtr element;
    if (type == QLatin1String("video")) {
        auto video = addSkinElement<SkinElementVideo>(skin, skin->rootElement, QStringLiteral("m"));
        video->unloadOnHide = unload;
        element = video;
    } else if (type == QLatin1String("external")) {
        auto external = addSkinElement<SkinElementExternal>(skin, skin->rootElement, QStringLiteral("m"));
        external->unloadOnHide = unload;
        element = external;
    } else if (type == QLatin1String("pdf")) {
        auto pdf = addSkinElement<SkinElementPdf>(skin, skin->rootElement, QStringLiteral("m"));
        pdf->unloadOnHide = unload;
        element = pdf;
    } else {
        element = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("m"));
    }
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    QCOMPARE(scope.writeElementUpdates(element, shown, toggle, QString()), expected);
    // A given reference is used as it is.
    const QStringList named = scope.writeElementUpdates(element, shown, toggle, QStringLiteral("e"));
    // The expected text is derived from the default one: me._m.bcVisible becomes e.bcVisible, for
    // example. Rows without output compare two empty strings, since joining an empty list gives
    // one.
    QCOMPARE(named.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')).replace(QLatin1String("me._m"), QLatin1String("e")));
}

// An element that belongs to the scope is reached through me, one outside it through skin. The two
// templates differ in one point: a hotspot's own element is part of its class, while the cloner
// stays in the skin and is foreign to its instances.
void TestSkinScriptScopes::defaultReferences_data()
{
    QTest::addColumn<QString>("scopeElement");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("reference");
    QTest::newRow("skin scope") << "" << 0 << "plain" << "me._plain";
    QTest::newRow("element inside a hotspot template") << "ht" << 1 << "inhot" << "me._inhot";
    QTest::newRow("the hotspot template's own element") << "ht" << 1 << "ht" << "me._ht";
    QTest::newRow("skin element seen from a hotspot template") << "ht" << 1 << "plain" << "skin._plain";
    QTest::newRow("element of the cloner's instances") << "cl" << 2 << "incl" << "me._incl";
    QTest::newRow("skin element seen from a cloner instance") << "cl" << 2 << "plain" << "skin._plain";
    QTest::newRow("the cloner itself seen from its instance") << "cl" << 2 << "cl" << "skin._cl";
    QTest::newRow("marker template") << "plain" << 3 << "plain" << "me._plain";
}

// Sets kind and element directly instead of calling buildScopes, so the choice of reference is
// tested apart from the building of scopes.
void TestSkinScriptScopes::defaultReferences()
{
    QFETCH(QString, scopeElement);
    QFETCH(int, kind);
    QFETCH(QString, element);
    QFETCH(QString, reference);
    const SkinSPtr skin = makeSkin();
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("ht"));
    addSkinElement<SkinElementVideo>(skin, hotspot, QStringLiteral("inhot"));
    auto cloner = addSkinElement<SkinElementCloner>(skin, skin->rootElement, QStringLiteral("cl"));
    addSkinElement<SkinElementVideo>(skin, cloner, QStringLiteral("incl"));
    addSkinElement<SkinElementVideo>(skin, skin->rootElement, QStringLiteral("plain"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    scope.kind = kind;
    // For the skin scope the element stays unset, which is what the empty name in the first row
    // stands for.
    if (!scopeElement.isEmpty())
        scope.element = skin->rootElement->findElement(scopeElement, false);
    const SkinElementSPtr target = skin->rootElement->findElement(element, false);
    QVERIFY(target);
    // The reference stands at the start of the first line, so that line is enough to tell me from
    // skin. It is available for all element types, unlike the media line below.
    QCOMPARE(scope.writeVisibilityCode(target, 0).first(), reference + QStringLiteral(".style.opacity='0';"));
    // The hotspot and the cloner have no media code, so this part applies to rows whose target is
    // a video. The unload setting is not touched here, so the expected line also relies on a new
    // video unloading when hidden.
    if (dynamic_cast<const SkinElementVideo *>(target.get()))
        QCOMPARE(scope.writeElementUpdates(target, false, false, QString()),
                 QStringList{reference + QStringLiteral(".bcInitMedia('');")});
}

// Zero opacity hides the element and unloads the video. A larger value leaves visibility to the
// bcVisible flag, but the loading code is written regardless of that flag. A third is written with
// six significant digits.
void TestSkinScriptScopes::visibilityCode_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("transparent hides")
        << 0.0 << QStringList{"e.style.opacity='0';", "e.style.visibility='hidden';", "e.bcInitMedia('');"};
    QTest::newRow("translucent follows the visible flag")
        << 0.25
        << QStringList{"e.style.opacity='0.25';", "e.style.visibility=e.bcVisible?'inherit':'hidden';",
                       "if (e.bcVideoNotLoaded) {", "\te.bcInitMedia(e.bcVideoSource);", "}"};
    QTest::newRow("opacity in general form") << 1.0 / 3
                                             << QStringList{"e.style.opacity='0.333333';",
                                                            "e.style.visibility=e.bcVisible?'inherit':'hidden';",
                                                            "if (e.bcVideoNotLoaded) {",
                                                            "\te.bcInitMedia(e.bcVideoSource);", "}"};
}

void TestSkinScriptScopes::visibilityCode()
{
    QFETCH(double, alpha);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto video = addSkinElement<SkinElementVideo>(skin, skin->rootElement, QStringLiteral("v"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    QCOMPARE(scope.writeVisibilityCode(video, alpha, QStringLiteral("e")), expected);
}

// Compares a few lines as text and leaves the rest to execution: a fixed text and one with
// placeholders are turned into functions, run against stubs, and judged by what they put on the
// page.
void TestSkinScriptScopes::updateTextFunctionRuns()
{
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    JsTextValue plain(QStringLiteral("Fixed"));
    // The same object goes through quoteJsString first and is then read by writeUpdateText, so
    // this order has to be kept.
    scope.quoteJsString(plain, false);
    const QStringList plainLines = scope.writeUpdateText(QStringLiteral("me._t"), plain);
    QCOMPARE(plainLines.mid(0, 3), QStringList({QStringLiteral("me._t.bcUpdateText=function() {"),
                                                QStringLiteral("\tvar params = [];"),
                                                QStringLiteral("\tvar hs = player._(\"Fixed\", params);")}));

    // The text mixes both kinds of quote with three placeholders. With the stub values $ap becomes
    // 12.5, $(hs) becomes Door and $ut becomes Tower.
    JsTextValue value(QStringLiteral("Pan: $ap, it's \"$(hs)\" by $ut"));
    scope.quoteJsString(value, false);
    const QStringList lines = scope.writeUpdateText(QStringLiteral("me._t"), value);
    // Parameters that are translated already are not translated twice.
    QVERIFY(lines.contains(QStringLiteral("\tparams.push(player._(String(player.getPanN().toFixed(1))));")));
    QVERIFY(lines.contains(QStringLiteral("\tparams.push(String(player._(me.bcUserdata.title)));")));
    SCRIPTCHECK_REQUIRE_NODE();
    // The stub translator replaces %1 with the first parameter and so on, and leaves a marker
    // without a parameter as it is. Both code blocks go in with one arg() call, because a second
    // call would also replace such markers inside the first block. The _p object has no
    // bcUpdatePosition, so the fixed text must work without one, while _t counts its calls.
    const QString script =
        QStringLiteral("var player={hotspot:{title:'Door'},getPanN:function(){return 12.5;},"
                       "_:function(t,p){return String(t).replace(/%(\\d+)/g,function(m,n){"
                       "return p&&p[n-1]!==undefined?p[n-1]:m;});}};\n"
                       "var me={bcUserdata:{title:'Tower'},_p:{bcText:'',bcTextDiv:{}},_t:{bcText:'',bcTextDiv:{},moved:0,"
                       "bcUpdatePosition:function(){this.moved++;}}};\n%1\n%2\n"
                       "me._p.bcUpdateText();me._t.bcUpdateText();me._t.bcUpdateText();\n"
                       "process.stdout.write(JSON.stringify([me._t.bcText,me._t.bcTextDiv.innerHTML,me._t.moved,"
                       "me._p.bcTextDiv.innerHTML]));")
            .arg(plainLines.join(QLatin1Char('\n')).replace(QLatin1String("me._t"), QLatin1String("me._p")),
                 lines.join(QLatin1Char('\n')));
    const QString output = runScript(script);
    // A failed run or broken output gives an empty array, and the next check then prints the
    // output and the script instead of comparing missing entries.
    const QJsonArray result = QJsonDocument::fromJson(output.toUtf8()).array();
    QVERIFY2(!result.isEmpty(), qPrintable(output + script));
    QCOMPARE(result.at(0).toString(), QStringLiteral("Pan: 12.5, it's \"Door\" by Tower"));
    QCOMPARE(result.at(1).toString(), result.at(0).toString());
    QCOMPARE(result.at(2).toInt(), 1); // an unchanged text leaves the page alone
    QCOMPARE(result.at(3).toString(), QStringLiteral("Fixed"));
}

// Sends a text with both quotes, a closing script tag, a line break and a final backslash through
// escaping and back. The backslash comes last because, unescaped, it would swallow the closing
// quote of the literal.
void TestSkinScriptScopes::altTextFunctionRuns()
{
    const QString text = QStringLiteral("it's a \"door\" </script>\n\\");
    JavaScriptSkinBase scope(nullptr);
    const QStringList lines = scope.writeAltText(QStringLiteral("me._img"), jsStringContent(text));
    QCOMPARE(lines.first(), QStringLiteral("me._img.bcUpdateText=function() {"));
    SCRIPTCHECK_REQUIRE_NODE();
    // The stub image records its attributes, and the translator returns its input unchanged, so
    // differences from the source text come from the escaping. The normal and the hover image must
    // both receive the text.
    const QString script =
        QStringLiteral("function Img(){this.a={};this.setAttribute=function(k,v){this.a[k]=v;};}\n"
                       "var player={_:function(t){return t;}};\n"
                       "var me={_img:{bcSubElement:new Img(),bcSubElementOver:new Img()}};\n%1\n"
                       "me._img.bcUpdateText();\n"
                       "process.stdout.write(JSON.stringify([me._img.bcSubElement.a.alt,"
                       "me._img.bcSubElementOver.a.alt]));")
            .arg(lines.join(QLatin1Char('\n')));
    const QString output = runScript(script);
    const QJsonArray result = QJsonDocument::fromJson(output.toUtf8()).array();
    QVERIFY2(!result.isEmpty(), qPrintable(output));
    QCOMPARE(result.at(0).toString(), text);
    QCOMPARE(result.at(1).toString(), text);
}

// Normal blocks start a state at -1, additive ones an empty list. The additive flag is ignored
// where it has no meaning: in the row with 2, 3 and 1, scaling still gets its -1 between the two
// lists.
void TestSkinScriptScopes::logicStateInit_data()
{
    QTest::addColumn<QList<int>>("properties");
    QTest::addColumn<bool>("additive");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no blocks") << QList<int>() << false << QStringList();
    QTest::newRow("image border radius and variable get none") << QList<int>{9, 14} << false << QStringList();
    QTest::newRow("additive position keeps a list") << QList<int>{0} << true
                                                   << QStringList{"me._e.bcConditionsTruePosition = [];"};
    QTest::newRow("additive mode only for position, size and angle")
        << QList<int>{2, 3, 1} << true
        << QStringList{"me._e.bcConditionsTrueSize = [];", "me._e.bcCurrentLogicStateScaling = -1;",
                       "me._e.bcConditionsTrueAngle = [];"};
    // The properties are given out of order on purpose. Property 0, the position, comes last in
    // the input and its line is written first.
    QTest::newRow("lines follow the property table")
        << QList<int>{17, 8, 18, 10, 0} << false
        << QStringList{"me._e.bcCurrentLogicStatePosition = -1;", "me._e.bcCurrentLogicStateBorderWidth = -1;",
                       "me._e.bcCurrentLogicStateBorderRadius = -1;", "me._e.bcCurrentLogicStateText = -1;",
                       "me._e.bcCurrentLogicStateCssClasses = -1;"};
}

void TestSkinScriptScopes::logicStateInit()
{
    QFETCH(QList<int>, properties);
    QFETCH(bool, additive);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto element = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("e"));
    // One block is added per property, in the order of the row, so the element carries them in
    // that order and the sorting is left to the writer.
    for (int property : properties) {
        auto block = std::make_shared<SkinElementLogicBlock>(element, property);
        block->additiveMode = additive;
        element->logicBlocks << block;
    }
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    QCOMPARE(scope.writeLogicStateInit(element), expected);
}

// An inner list holds type, source, factor and offset. The head with the element's own parameter
// is written once, followed by one line per modifier and a single assignment at the end.
void TestSkinScriptScopes::modifierTransforms_data()
{
    QTest::addColumn<QList<QList<double>>>("modifiers"); // type, source, factor, offset
    QTest::addColumn<QStringList>("expected");
    const QStringList head{"var hs='';", "if (me._e.bcParameter) {",
                           "\ths+=parameterToTransform(me._e.bcParameter) + ' ';", "}"};
    QTest::newRow("rotation by pan is negated")
        << QList<QList<double>>{{1, 1, 1, 0}}
        << (QStringList(head) << "hs+='rotate(' + (-1.0*(1 * player.getPanN() + 0)) + 'deg) ';"
                              << "me._e.style.transform=hs;");
    // Factor and offset are inserted as they are, so an offset of -4 appears as + -4, which is
    // valid JavaScript. Assigning the style after each modifier would show half-finished
    // transforms.
    QTest::newRow("two modifiers, one assignment")
        << QList<QList<double>>{{3, 8, 0.5, 2}, {6, 10, 1.25, -4}}
        << (QStringList(head)
            << "hs+='scale(' + (1.0/Math.tan(player.getFov()/2.0*Math.PI/180.0)*0.5 + 2) + ',1.0) ';"
            << "hs+='translate(0px,' + (1.25 * player.mouse.y + -4) + 'px) ';" << "me._e.style.transform=hs;");
    // Types 0 and 7 and sources 0 and 13 are skipped. When no modifier is left, the head and the
    // assignment are dropped too, so the element gets no timer code.
    QTest::newRow("unknown source or type is ignored")
        << QList<QList<double>>{{0, 1, 1, 0}, {1, 0, 1, 0}, {7, 1, 1, 0}, {1, 13, 1, 0}} << QStringList();
}

void TestSkinScriptScopes::modifierTransforms()
{
    QFETCH(QList<QList<double>>, modifiers);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto element = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("e"));
    // The rows hold doubles, while the modifier takes floats. The factors 0.5 and 1.25 are exact
    // in both types, so they print without rounding digits; a value such as 0.1 could come out
    // differently.
    for (const QList<double> &m : modifiers)
        addModifier(element, int(m.at(0)), int(m.at(1)), float(m.at(2)), float(m.at(3)));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    scope.panTiltExpression(element);
    QCOMPARE(scope.eventCode.value(QStringLiteral("_timer")), expected);
    if (expected.isEmpty())
        return;
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(expected.join(QLatin1Char('\n')));
}

// Children are attached to their parent before the parent is attached, at each depth. The four
// parents cover the plain case, an inner content node, a cloner and a hotspot template.
void TestSkinScriptScopes::elementsAreAttachedBottomUp()
{
    const SkinSPtr skin = makeSkin();
    auto a = addSkinElement<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("a"));
    addSkinElement<SkinElementRectangle>(skin, a, QStringLiteral("a1"));
    auto scroll = addSkinElement<SkinElementScrollarea>(skin, skin->rootElement, QStringLiteral("s"));
    addSkinElement<SkinElementRectangle>(skin, scroll, QStringLiteral("s1"));
    auto cloner = addSkinElement<SkinElementCloner>(skin, skin->rootElement, QStringLiteral("c"));
    auto inner = addSkinElement<SkinElementContainer>(skin, cloner, QStringLiteral("c1"));
    addSkinElement<SkinElementRectangle>(skin, inner, QStringLiteral("c2"));
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("h"));
    addSkinElement<SkinElementRectangle>(skin, hotspot, QStringLiteral("h1"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList script = writer.generate();
    // The scroll area takes its child into its content node. The cloner is attached but not its
    // children, and the hotspot template is missing altogether, since instances of its class are
    // created separately.
    QCOMPARE(appendLines(writer.mainScope),
             QStringList({QStringLiteral("me._a.appendChild(me._a1);"), QStringLiteral("me.divSkin.appendChild(me._a);"),
                          QStringLiteral("me._s__content.appendChild(me._s1);"),
                          QStringLiteral("me.divSkin.appendChild(me._s);"),
                          QStringLiteral("me.divSkin.appendChild(me._c);")}));
    // Inside the instances the top level is me.__div, so c1 goes there after it has received c2.
    // The cloner's own element does not appear in this scope.
    QCOMPARE(appendLines(writer.scopeOf(cloner)),
             QStringList({QStringLiteral("me._c1.appendChild(me._c2);"), QStringLiteral("me.__div.appendChild(me._c1);")}));
    QCOMPARE(appendLines(writer.scopeOf(hotspot)), QStringList{QStringLiteral("me._h.appendChild(me._h1);")});
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(script.join(QLatin1Char('\n')));
}

// The class with Q_OBJECT is declared in a .cpp file, so the code generated by moc has to be
// included here, after the class definition.
TURNSCOPE_TEST(TestSkinScriptScopes);
#include "tst_skinscriptscopes.moc"
