/*
 * Builds small skins in memory, lets the generators that turn skin elements into JavaScript write
 * their lines, event code and output files, and compares the results with exact expectations. A
 * typical test makes a skin, adds elements and sets their fields, and then constructs a
 * Generation, through which it asks a single generator for one piece of output. Many tests are
 * driven by rows from a matching _data function, whose setup words are turned into element fields
 * at the start of the test body. Event code collects in a generator's eventCode map and written
 * files in the writer's files map, so a write call has to come before those maps are read. The
 * last tests assemble a skin with many kinds of element and run the whole script in a script
 * engine or a browser, which checks behaviour rather than text.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/jsskinelementbutton.h"
#include "skinscript/jsskinelementcode.h"
#include "skinscript/jsskinelementcontainer.h"
#include "skinscript/jsskinelementexternal.h"
#include "skinscript/jsskinelementhotspot.h"
#include "skinscript/jsskinelementimage.h"
#include "skinscript/jsskinelementlottie.h"
#include "skinscript/jsskinelementmarker.h"
#include "skinscript/jsskinelementsvg.h"
#include "skinscript/jsskinelementtext.h"

#include "image/bcimageencoding.h"
#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"
#include "skin/skinvariable.h"

#include "browsercheck.h"
#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

namespace {

using SkinScriptTesting::addSkinElement;

// Reads a test file from the elements folder of the test data. A file that cannot be opened gives
// an empty array instead of a failure, so a test that needs the bytes has to check them itself, as
// svgLayers does.
QByteArray fixture(const QString &name)
{
    QFile file(TestSupport::dataPath(QStringLiteral("elements/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes a picture of a single colour. At the default 8 by 8 pixels the result stays far below
// the 10000 byte limit, so tests that want a picture written to a file have to pad the bytes.
QByteArray pngOf(const QColor &color, int width = 8, int height = 8)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return encodePng(image);
}

// Index of the first line of sequence in lines, kept together, or -1.
int indexOfSequence(const QStringList &lines, const QStringList &sequence)
{
    // The bound keeps the compared window inside the list: with 5 lines and a sequence of 3 the
    // starts 0, 1 and 2 are tried. A sequence longer than the list never enters the loop and gives
    // -1, while an empty sequence matches at 0.
    for (int i = 0; i + sequence.size() <= lines.size(); ++i) {
        // The whole window is compared at once, so a line that slipped in between two expected
        // ones counts as a mismatch. That is what lets the tests check order and adjacency, not
        // just presence.
        if (lines.mid(i, sequence.size()) == sequence)
            return i;
    }
    return -1;
}

// Test messages are cut short, so the whole text goes to the log when a sequence is missing.
#define VERIFY_SEQUENCE(lines, sequence)                                                        \
    do {                                                                                        \
        if (indexOfSequence((lines), (sequence)) < 0)                                           \
            qWarning().noquote() << (lines).join(QLatin1Char('\n'));                            \
        QVERIFY2(indexOfSequence((lines), (sequence)) >= 0,                                     \
                 qPrintable(QStringLiteral("missing:\n") + (sequence).join(QLatin1Char('\n')))); \
    } while (false)

// A writer over a skin whose scopes are built, so that generators can be asked directly.
struct Generation
{
    // The folder is put in front of the names of written pictures as it stands, so it has to end
    // with a slash: "images/" and "img.png" give "images/img.png".
    explicit Generation(const SkinSPtr &s, const QString &folder = QStringLiteral("images/"))
        : skin(s), writer(s, folder, false)
    {
        // This runs once, over the skin as it is at this moment. A test that adds an element
        // afterwards makes a second Generation, as buttonEvents does for its comparison image.
        writer.buildScopes();
    }
    // With the default class the result is used through the base interface. With a concrete class
    // the result doubles as a type test, because it is null when the element's generator is of
    // another class, which factoryPicksTheMostDerivedClass relies on.
    template<class G = JsSkinElement>
    G *generator(const SkinElementSPtr &element)
    {
        return SkinScriptTesting::generatorOf<G>(writer, element);
    }
    // Runs the complete generation, which also has lasting effects on the writer: the generators'
    // event code and the files map are filled. Tests that look at those after a full run call this
    // first.
    QString script() { return writer.generate().join(QLatin1Char('\n')); }

    // Members are destroyed in reverse order of declaration, so the writer goes away before this
    // handle to the skin is released.
    SkinSPtr skin;
    JavaScriptSkin writer;
};

// One entry per event name: the name, ": " and its lines joined by "|".
QStringList eventCodeSummary(const JsSkinElement &generator)
{
    // Flattens the map into plain strings so that a single QCOMPARE covers the event names, the
    // lines and the absence of further events. Lines "x();" and "y();" under "mouseup" become
    // "mouseup: x();|y();".
    QStringList code;
    // The entries follow the map's own order, and the expectations of buttonEvents and svgEvents
    // are therefore listed alphabetically: mousedown, mouseout, mouseover, mouseup.
    for (auto it = generator.eventCode.constBegin(); it != generator.eventCode.constEnd(); ++it)
        code << it.key() + QStringLiteral(": ") + it.value().join(QLatin1Char('|'));
    return code;
}

// Gives an element an action described by the names of its source and type. The names are looked
// up in the enumeration tables, so initTestCase must have set those up before this is called.
SkinElementActionSPtr addAction(const SkinElementSPtr &element, const char *source, const char *type)
{
    // The link has to be made in both directions: the action is constructed with its element here,
    // and it is appended to the element's own list below, where the element keeps it.
    auto action = std::make_shared<SkinElementAction>(element);
    action->source = EnumTable::ActionSource.valueOf(QString::fromLatin1(source), 0);
    action->type = EnumTable::ActionType.valueOf(QString::fromLatin1(type), 0);
    element->actions.append(action);
    return action;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and finds the rows of a test
// through the slot of the same name with "_data" appended. Renaming one of such a pair without the
// other leaves the test without its rows.
class TestSkinScriptElements : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. The tables it sets up are the ones addAction
    // searches by name.
    void initTestCase() { initSkinEnumerationTables(); }

    void factoryPicksTheMostDerivedClass();
    void baseProperties_data();
    void baseProperties();
    void nodeIdFunctions();
    void dragTestInsideScrollAreas();
    void activeChangeOnlyForActivation_data();
    void activeChangeOnlyForActivation();
    void tabIndexOfScrollingText();
    void singleLineEventCode();
    void dependencyListeners_data();
    void dependencyListeners();

    void imageSource_data();
    void imageSource();
    void imageCreation();
    void buttonEvents_data();
    void buttonEvents();
    void buttonSourcesOfOverAndPressedPictures();

    void svgLayers();
    void svgFiles_data();
    void svgFiles();
    void svgEvents_data();
    void svgEvents();

    void lottieCreation_data();
    void lottieCreation();
    void lottieHover_data();
    void lottieHover();

    void containerBlocksPointerUnlessPermeable();

    void externalOverflow_data();
    void externalOverflow();
    void externalLayout_data();
    void externalLayout();
    void externalUrl_data();
    void externalUrl();
    void externalCustomImagePlacement();
    void cssTextsOfTheSkinNeverRun();

    void textCss_data();
    void textCss();
    void textInnerStyle_data();
    void textInnerStyle();
    void textContent_data();
    void textContent();
    void textCornerInsetAndWidth_data();
    void textCornerInsetAndWidth();

    void codeBehaviour_data();
    void codeBehaviour();

    void markerLooks();
    void markerClick_data();
    void markerClick();

    void generatedScriptParses();
    void elementsInTheBrowser();
    void everyElementRunsInTheBrowser();
};

// Asks for generators by concrete class and treats a null result as "not of this class". Matching
// requests alone would not show that neighbouring kinds are kept apart, so two requests are made
// that must fail.
void TestSkinScriptElements::factoryPicksTheMostDerivedClass()
{
    const SkinSPtr skin = makeSkin();
    const SkinElementSPtr root = skin->rootElement;
    auto button = addSkinElement<SkinElementButton>(skin, root, QStringLiteral("b"));
    auto image = addSkinElement<SkinElementImage>(skin, root, QStringLiteral("i"));
    auto text = addSkinElement<SkinElementText>(skin, root, QStringLiteral("t"));
    auto external = addSkinElement<SkinElementExternal>(skin, root, QStringLiteral("e"));
    auto marker = addSkinElement<SkinElementMarker>(skin, root, QStringLiteral("m"));
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, root, QStringLiteral("h"));
    Generation g(skin);
    QVERIFY(g.generator<JsSkinElementButton>(button));
    QVERIFY(g.generator<JsSkinElementImage>(image));
    // The counter-check for the button: a plain image must not be given the button's generator.
    QVERIFY(!g.generator<JsSkinElementButton>(image));
    QVERIFY(g.generator<JsSkinElementText>(text));
    QVERIFY(g.generator<JsSkinElementExternal>(external));
    // An external element must likewise not end up with the generator for texts.
    QVERIFY(!g.generator<JsSkinElementText>(external));
    QVERIFY(g.generator<JsSkinElementMarker>(marker));
    QVERIFY(g.generator<JsSkinElementHotspot>(hotspot));
    // Every generator finds its element's handle in the skin's tree.
    QCOMPARE(g.generator(button)->element, SkinElementSPtr(button));
}

// The setup column is a keyword that baseProperties turns into field values. The present column
// has to match one whole generated line, including leading tabs, and an empty absent column means
// that there is no counter-check.
void TestSkinScriptElements::baseProperties_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");
    // The anchor rows share the offsets 12.5 and -3 set in the test body. With anchor 4 the
    // vertical offset is expected as well, while anchor 7 in the next row must write 12.5 and
    // leave the -3 out.
    QTest::newRow("centre anchor gets both offsets") << "anchor4" << "el.bcDy=-3;" << QString();
    QTest::newRow("bottom centre anchor gets only the horizontal offset") << "anchor7" << "el.bcDx=12.5;"
                                                                         << "el.bcDy=-3;";
    // The element gets the float 0.1f, whose nearest value is slightly above 0.1. Widened to
    // double and written out in full it reads 0.10000000149011612, and sy stays at 1 because only
    // the horizontal scale is changed.
    QTest::newRow("scale widened from a float") << "scale"
                                                << "el.bcParameter={ rx:0,ry:0,a:0,sx:0.10000000149011612,sy:1,def:'' };"
                                                << QString();
    // The test body sets the text " a, b ". The blanks around each name are dropped and the names
    // are joined by single blanks after the two built-in classes.
    QTest::newRow("classes split at commas") << "classes" << "el.className=\"bcskin bcskin_image a b\";"
                                             << QString();
    QTest::newRow("no classes keep a trailing blank") << "plain" << "el.className=\"bcskin bcskin_image \";"
                                                      << "el.bcDx=0;";
    // The aria function is written when the details text is set even though the alternative text
    // is empty. The counter-check makes sure that no label with an empty text is set along with
    // it.
    QTest::newRow("details alone make the aria function")
        << "details" << "\tme._img.setAttribute('aria-details', player._('more'));"
        << "\tme._img.setAttribute('aria-label', player._(''));";
    // Zero is a z-index of its own here and must not be mistaken for "not set", which a plain
    // truth test on the value would do.
    QTest::newRow("z-index zero is written") << "zindex" << "hs+='z-index: 0;';" << QString();
    QTest::newRow("origin top left") << "origin0" << "el.style.transformOrigin='0% 0%';" << QString();
    QTest::newRow("scale alone applies the transform") << "scale" << "el.style.transform=parameterToTransform(el.bcParameter);"
                                                       << QString();
    // An element that is neither turned nor scaled still gets its transform origin, but not the
    // line that applies the transform. The row above shows that a scale is enough to bring that
    // line back.
    QTest::newRow("unturned element has no transform") << "plain" << "el.style.transformOrigin='50% 50%';"
                                                       << "el.style.transform=parameterToTransform(el.bcParameter);";
    // The style text contains a line break and single quotes. The line break has to go because it
    // would end the generated string literal early, and the quotes become double ones, escaped
    // once more for this C++ literal.
    QTest::newRow("quotes of css styles become double quotes") << "styles" << "hs+='font-family: \\\"A b\\\";';"
                                                                << QString();
}

// Applies the field changes for the row's keyword, then searches the output of writeProperties for
// the expected line. On a failure the whole output is shown, since the missing line alone would
// not tell what was written instead.
void TestSkinScriptElements::baseProperties()
{
    QFETCH(QString, setup);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    const SkinSPtr skin = makeSkin();
    auto image = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("Img"));
    // The word "anchor" has six letters, so the rest from position 6 is the number: "anchor7"
    // gives 7. Both offsets are set in each case, so an offset missing from the output is due to
    // the anchor and not to a value of zero.
    if (setup.startsWith(QLatin1String("anchor"))) {
        image->anchor = setup.mid(6).toInt();
        image->m_xValue = 12.5;
        image->m_yValue = -3;
    }
    if (setup == QLatin1String("scale"))
        image->scaleX = 0.1f;
    if (setup == QLatin1String("classes"))
        image->cssClasses = QStringLiteral(" a, b ");
    if (setup == QLatin1String("details"))
        image->ariaDetails = QStringLiteral("more");
    if (setup == QLatin1String("zindex"))
        image->zIndex = 0;
    if (setup == QLatin1String("origin0"))
        image->center = 0;
    if (setup == QLatin1String("styles"))
        image->cssStyles = QStringLiteral("font-family:\n 'A b';");
    Generation g(skin);
    // The properties are generated after the fields are set; the same list serves both the
    // positive and the negative check.
    const QStringList lines = g.generator(image)->writeProperties();
    QVERIFY2(lines.contains(present), qPrintable(lines.join(QLatin1Char('\n'))));
    if (!absent.isEmpty())
        QVERIFY(!lines.contains(absent));
}

// Compares three places an element can be in: the root of a hotspot template, inside such a
// template, and at the top of the skin. Each place needs a different answer to the question which
// node an element belongs to.
void TestSkinScriptElements::nodeIdFunctions()
{
    const SkinSPtr skin = makeSkin();
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("Spot"));
    auto inside = addSkinElement<SkinElementRectangle>(skin, hotspot, QStringLiteral("Inside"));
    auto top = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Top"));
    Generation g(skin);
    const QStringList hotspotNode = g.generator(hotspot)->writeElementNodeId();
    // The template root takes its node from the hotspot's url, but only if that is not empty and
    // starts with a brace. QStringList::value gives an empty string for an index past the end, so
    // a list that is too short fails the comparison instead of asserting.
    QCOMPARE(hotspotNode.value(1), QStringLiteral("\tif (me.hotspot.url!='' && me.hotspot.url.charAt(0)=='{') { // }"));
    // Pins the length of the function as a whole, since only its second line is compared
    // literally.
    QCOMPARE(hotspotNode.size(), 11);
    // Inside a hotspot template the node comes from the template instance.
    QCOMPARE(g.generator(inside)->writeElementNodeId(),
             QStringList({"el.bcElementNodeId=function() {",
                          "\tif ((this.parentNode) && (this.parentNode.bcElementNodeId)) {",
                          "\t\treturn this.parentNode.bcElementNodeId();", "\t}", "\treturn me.bcNodeId;", "}"}));
    // Without a hotspot above it an element belongs to whatever node the player shows, so the
    // function neither asks a parent nor looks at a stored node id.
    QCOMPARE(g.generator(top)->writeElementNodeId(),
             QStringList({"el.bcElementNodeId=function() {", "\treturn player.getCurrentNode();", "}"}));
    // A template root is active on its own node, others ask their parent.
    QCOMPARE(g.generator(hotspot)->writeIsActive().value(1),
             QStringLiteral("\treturn player.getCurrentNode()==this.bcElementNodeId();"));
    // For an element that is no template root the active function is checked by its closing brace
    // and its length of six lines, not by its full text.
    QCOMPARE(g.generator(top)->writeIsActive().last(), QStringLiteral("}"));
    QCOMPARE(g.generator(top)->writeIsActive().size(), 6);
}

// The drag test is to be written for elements below a scroll area, at whatever depth, and not for
// the scroll area itself. The skin therefore holds one direct child and one text that sits a level
// deeper in a container.
void TestSkinScriptElements::dragTestInsideScrollAreas()
{
    const SkinSPtr skin = makeSkin();
    auto scroll = addSkinElement<SkinElementScrollarea>(skin, skin->rootElement, QStringLiteral("Scroll"));
    auto child = addSkinElement<SkinElementImage>(skin, scroll, QStringLiteral("Child"));
    // The container puts a level between the scroll area and the text, so a check of the immediate
    // parent alone would miss the text.
    auto box = addSkinElement<SkinElementContainer>(skin, scroll, QStringLiteral("Box"));
    auto deep = addSkinElement<SkinElementText>(skin, box, QStringLiteral("Deep"));
    Generation g(skin);
    const QString test = QStringLiteral("el.isDragging = function() {");
    // The scroll area has no scroll area above it, so it gets no drag test of its own.
    QVERIFY(!g.generator(scroll)->writeCreate().contains(test));
    QVERIFY(g.generator(child)->writeCreate().contains(test));
    // The function has to follow directly after the line that creates the element, and its search
    // starts at the element's own handle, which for the name "Deep" is me._deep.
    const QStringList deepLines = g.generator(deep)->writeCreate();
    QCOMPARE(deepLines.value(1), test);
    QCOMPARE(deepLines.value(2), QStringLiteral("\tlet scrollerParent = me._deep;"));
}

// The lines column is the number of lines expected under "configloaded" for the image; 0 means
// that no such code is written at all.
void TestSkinScriptElements::activeChangeOnlyForActivation_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("lines");
    QTest::newRow("activate watches the active state") << "activate" << 8;
    QTest::newRow("deactivate watches the active state") << "deactivate" << 8;
    QTest::newRow("click does not") << "click" << 0;
}

// Gives an image and a marker the same action, so that the difference between their results can
// come only from the kind of element.
void TestSkinScriptElements::activeChangeOnlyForActivation()
{
    QFETCH(QString, source);
    QFETCH(int, lines);
    const SkinSPtr skin = makeSkin();
    auto image = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("I"));
    // The temporary byte array lives until the end of the full expression, and addAction turns the
    // characters into a QString before it returns, so the pointer is valid for as long as it is
    // used.
    addAction(image, source.toLatin1().constData(), "toggleautorotate");
    auto marker = addSkinElement<SkinElementMarker>(skin, skin->rootElement, QStringLiteral("M"));
    addAction(marker, source.toLatin1().constData(), "toggleautorotate");
    Generation g(skin);
    // Both calls store their code in the generators' eventCode and return nothing that is used
    // here, so they have to come before the map is read.
    g.generator(image)->writeActiveChange();
    g.generator(marker)->writeActiveChange();
    // A missing key gives an empty list, which is how the row for "click" arrives at 0 lines.
    const QStringList code = g.generator(image)->eventCode.value(QStringLiteral("configloaded"));
    QCOMPARE(code.size(), lines);
    if (lines)
        QCOMPARE(code.first(), QStringLiteral("if (me._i.bcLastIsActive!=me._i.bcIsActive()) {"));
    // Markers are switched by the skin's node-change listener instead.
    QVERIFY(g.generator(marker)->eventCode.isEmpty());
}

// With a scroll bar the inner div, els, is the part that scrolls and therefore has to take the
// keyboard focus. Without one the outer element, el, keeps it. The test checks that exactly one of
// the two gets the tabindex in either case.
void TestSkinScriptElements::tabIndexOfScrollingText()
{
    const SkinSPtr skin = makeSkin();
    auto scrolling = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("S"));
    scrolling->scrollbar = true;
    scrolling->tabIndex = 0;
    auto plain = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("P"));
    plain->tabIndex = 0;
    Generation g(skin);
    const QStringList inner = g.generator(scrolling)->writeProperties();
    // The position in the list is part of the check: the tabindex belongs to the first few lines
    // about the inner div.
    QCOMPARE(inner.value(3), QStringLiteral("els.setAttribute('tabindex', '0');"));
    QVERIFY(!inner.contains(QStringLiteral("el.setAttribute('tabindex', '0');")));
    const QStringList outer = g.generator(plain)->writeProperties();
    QVERIFY(outer.contains(QStringLiteral("el.setAttribute('tabindex', '0');")));
    QVERIFY(!outer.contains(QStringLiteral("els.setAttribute('tabindex', '0');")));
}

// Shows that code for an event can be added as one string or as a list and that both forms append
// to what is there, in the order of the calls. The has... functions are asked before and after, so
// a function that answers with a constant would be noticed.
void TestSkinScriptElements::singleLineEventCode()
{
    const SkinSPtr skin = makeSkin();
    auto rect = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("R"));
    Generation g(skin);
    JsSkinElement *generator = g.generator(rect);
    QVERIFY(!generator->hasMouseOverCode());
    generator->addMouseOverCode(QStringLiteral("a();"));
    generator->addMouseOverCode(QStringList{QStringLiteral("b();"), QStringLiteral("c();")});
    generator->addPlayerClickCode({QStringLiteral("d();")});
    QCOMPARE(generator->eventCode.value(QStringLiteral("mouseover")), QStringList({"a();", "b();", "c();"}));
    QCOMPARE(generator->eventCode.value(QStringLiteral("playerclick")), QStringList({"d();"}));
    QVERIFY(generator->hasMouseOverCode());
    // Mouse and click code must not count as activation code, so this is asked after both have
    // been added.
    QVERIFY(!generator->hasActivationCode());
    // Code for deactivation alone is enough to make hasActivationCode true; no activation code is
    // ever added in this test.
    generator->addDeactivateCode({QStringLiteral("e();")});
    QVERIFY(generator->hasActivationCode());
}

namespace {

// Inherits the base constructors and names dependencyListeners in a using-declaration, which makes
// it publicly callable through this struct. It adds no behaviour, so the test still exercises the
// base implementation.
struct ListenerProbe : JsSkinElement
{
    using JsSkinElement::JsSkinElement;
    using JsSkinElement::dependencyListeners;
};

} // namespace

// The events column holds recorded event numbers and the names column the player events they
// should lead to. The numbers 100 and 101 are the two variables that the test registers.
void TestSkinScriptElements::dependencyListeners_data()
{
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<QStringList>("names");
    // The list contains 100, which stands for the door variable, yet no varchanged_door listener
    // is expected. Once the timer is among the events, separate listeners would only repeat the
    // same call.
    QTest::newRow("the timer covers every other event") << QList<int>{12, 5, 100} << QStringList{"timer"};
    QTest::newRow("variables and events in recorded order")
        << QList<int>{100, 101, 10} << QStringList{"varchanged_door", "varchanged_lamp", "changenode"};
    // The result has to be empty, not a listener without a body.
    QTest::newRow("no events, no listeners") << QList<int>{} << QStringList{};
}

// Sets up a writer without the Generation helper, because the variables have to be registered by
// hand to give them known event numbers.
void TestSkinScriptElements::dependencyListeners()
{
    QFETCH(QList<int>, events);
    QFETCH(QStringList, names);
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    // The order of registration matters: door comes first and is expected under 100, lamp second
    // and under 101.
    for (const char *name : {"door", "lamp"}) {
        SkinVariable variable;
        variable.name = QLatin1String(name);
        writer.registerVariableEvent(&variable);
    }
    // The probe is not created by the writer. It gets a scope of its own on that writer and the
    // skin's root element, which is enough to ask it for listeners.
    JavaScriptSkinBase scope(&writer);
    ListenerProbe probe(&scope, skin->rootElement.get());
    QStringList expected;
    // Each name stands for three lines: the opening of the listener, the indented code and the
    // closing line. Comparing the joined list also covers the order of the listeners.
    for (const QString &name : names)
        expected << QStringLiteral("player.addListener('%1', function() {").arg(name) << QStringLiteral("\tx();")
                 << QStringLiteral("});");
    QCOMPARE(probe.dependencyListeners(events, QStringLiteral("x();")), expected);
}

// A size of 0 leaves the picture as it was encoded, and another value pads it to exactly that many
// bytes. An empty file column means that the picture must be inlined and nothing may be written.
void TestSkinScriptElements::imageSource_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("firstLineStart");
    QTest::addColumn<QString>("file");
    QTest::newRow("png below the limit is inlined") << 0 << "png" << 0 << "hs='data:image\\/png;base64," << QString();
    QTest::newRow("jpeg format encodes a jpeg") << 1 << "png" << 0 << "hs='data:image\\/jpeg;base64,/9j/" << QString();
    QTest::newRow("original jpeg keeps its bytes and type") << 2 << "jpg" << 0 << "hs='data:image\\/jpeg;base64,"
                                                            << QString();
    // This row and the next one mark the two sides of the limit: 9999 bytes are still inlined,
    // 10000 bytes already go to a file. The comparison is therefore "less than the limit".
    QTest::newRow("one byte below the limit is inlined") << 2 << "png" << 9999 << "hs='data:image\\/png;base64,"
                                                         << QString();
    QTest::newRow("a picture of the limit's size goes to a file")
        << 2 << "png" << 10000 << "hs=basePath + 'images/img.png';" << "images/img.png";
    // The suffix of the written file comes from the picture's own name, "picture.gif", and not
    // from a fixed format.
    QTest::newRow("original gif keeps its suffix") << 2 << "gif" << 20000 << "hs=basePath + 'images/img.gif';"
                                                   << "images/img.gif";
}

// Prepares picture bytes of a given kind and size, lets the generator write the line that sets hs,
// and then checks either the inlined data or the written file.
void TestSkinScriptElements::imageSource()
{
    QFETCH(int, format);
    QFETCH(QString, source);
    QFETCH(int, size);
    QFETCH(QString, firstLineStart);
    QFETCH(QString, file);
    const SkinSPtr skin = makeSkin();
    auto image = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("Img"));
    QByteArray bytes;
    if (source == QLatin1String("jpg")) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        bytes = encodeJpeg(picture, 80);
    } else if (source == QLatin1String("gif")) {
        bytes = fixture(QStringLiteral("dot.gif"));
        QVERIFY(!bytes.isEmpty());
    } else {
        bytes = pngOf(Qt::red);
    }
    // Bytes after the end of the picture pad it to an exact size and keep it readable.
    if (size > 0)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    // The file name given here is where the suffix comes from; it matters for the rows that keep
    // the original format.
    image->images[0]->setData(bytes, QStringLiteral("picture.") + source);
    image->imageFormat = format;
    Generation g(skin);
    auto *generator = g.generator<JsSkinElementImage>(image);
    QStringList lines;
    // The lines are appended to the list passed in, while a picture that is too large is stored in
    // the writer's files map as a side effect. The first argument is the path without a suffix,
    // which the generator adds.
    generator->writeImageSource(QStringLiteral("images/img"), lines, 0);
    QVERIFY2(lines.first().startsWith(firstLineStart), qPrintable(lines.first()));
    if (file.isEmpty()) {
        QVERIFY(g.writer.files.isEmpty());
        // Bytes can be compared just for format 2, which keeps the original. The other formats
        // encode the picture again, so the inlined data need not match the input.
        if (format == 2) {
            QString joined = lines.join(QString());
            // Long data is written as several literals joined by a plus sign. Removing each
            // closing quote, plus sign, white space and opening quote puts the base64 text back
            // together, so that it can be found as one piece.
            joined.remove(QRegularExpression(QStringLiteral("'\\+\\s*'")));
            QVERIFY(joined.contains(QString::fromLatin1(bytes.toBase64())));
        }
    } else {
        // Comparing the full key list shows that one file is written and no second copy under
        // another name. The bytes must arrive unchanged, padding included.
        QCOMPARE(g.writer.files.keys(), QStringList{file});
        QCOMPARE(g.writer.files.value(file), bytes);
    }
}

// Checks the code that creates an image with lazy loading, an inner style and a rounded border,
// next to a second image that has none of these but an alternative text. Each image also serves as
// the counter-example for the other.
void TestSkinScriptElements::imageCreation()
{
    const SkinSPtr skin = makeSkin();
    auto image = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("Img"));
    image->images[0]->setData(pngOf(Qt::blue), QStringLiteral("a.png"));
    image->lazyLoading = true;
    // The line break inside this style has to turn into a blank, as the expected text "opacity:
    // 0.5;" shows, because the style ends up inside a single-quoted literal.
    image->cssStylesInner = QStringLiteral("opacity:\n0.5");
    image->imageBorderRadius = 4;
    auto plain = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("Plain"));
    plain->altText = QStringLiteral("It's here");
    Generation g(skin);
    const QStringList lines = g.generator(image)->writeCreate();
    // The inner picture has a handle of its own, made from the element's handle and "__img". The
    // element "Img" becomes me._img and its picture me._img__img.
    QCOMPARE(lines.value(1), QStringLiteral("els=me._img__img=document.createElement('img');"));
    QCOMPARE(lines.value(2), QStringLiteral("els.loading = 'lazy';"));
    // The order is part of the check. The source is stored as bcNormalSrc before hs is emptied,
    // because the same variable is used again to collect the style.
    VERIFY_SEQUENCE(lines, QStringList({"els.setAttribute('src',hs);", "els.bcNormalSrc=hs;", "hs ='';",
                                        "hs += 'position: absolute;top: 0px;left: 0px;width: 100%;height: 100%;"
                                        "-webkit-user-drag:none;pointer-events:none;opacity: 0.5;';",
                                        "hs+='border-radius: 4px;';", "els.setAttribute('style', hs);",
                                        "els.className='bcskin bcskin_image';",
                                        "els['ondragstart']=function() { return false; };",
                                        "player.checkLoaded.push(els);", "el.appendChild(els);",
                                        "el.bcSubElement = els;"}));
    QVERIFY(!lines.join(QString()).contains(QLatin1String("bcUpdateText")));
    // An alternative text gets its translated update function and a first call.
    const QStringList withAlt = g.generator(plain)->writeCreate();
    // The apostrophe of "It's here" has to be escaped, since the text is placed in a single-quoted
    // literal.
    QVERIFY(withAlt.contains(QStringLiteral("\tlet altText = player._('It\\'s here');")));
    // The call comes last, after the function has been defined and the picture has been created.
    // Otherwise the text would stay unset until something else asked for an update.
    QCOMPARE(withAlt.last(), QStringLiteral("me._plain.bcUpdateText();"));
    QVERIFY(!withAlt.contains(QStringLiteral("els.loading = 'lazy';")));
}

// The expected lists have the form of eventCodeSummary: one string for each event, in alphabetical
// order, with the lines of an event joined by "|".
void TestSkinScriptElements::buttonEvents_data()
{
    QTest::addColumn<bool>("over");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no extra pictures, no event code") << false << false << QStringList();
    QTest::newRow("over picture swaps on hover")
        << true << false
        << QStringList({"mouseout: me._b__img.src=me._b__img.bcNormalSrc;",
                        "mouseover: me._b__img.src=me._b__img.bcOverSrc;"});
    // Without an over picture there is nothing to return to but the normal one, and no mouseout
    // code is written either.
    QTest::newRow("pressed picture alone returns to normal on release")
        << false << true
        << QStringList({"mousedown: me._b__img.src=me._b__img.bcDownSrc;",
                        "mouseup: me._b__img.src=me._b__img.bcNormalSrc;"});
    // After a release the pointer normally still rests on the button, so the over picture returns.
    // On a touch screen nothing hovers after the finger is lifted, so the normal picture has to
    // return there.
    QTest::newRow("both pictures test for touch on release")
        << true << true
        << QStringList({"mousedown: me._b__img.src=me._b__img.bcDownSrc;",
                        "mouseout: me._b__img.src=me._b__img.bcNormalSrc;",
                        "mouseover: me._b__img.src=me._b__img.bcOverSrc;",
                        "mouseup: if (skin.player.getHasTouch()) {|\tme._b__img.src = me._b__img.bcNormalSrc;|} else {|"
                        "\tme._b__img.src = me._b__img.bcOverSrc;|}"});
}

// Sets up to three pictures on a button: index 0 is the normal one, index 1 the over picture and
// index 2 the pressed one. Missing pictures must leave no trace in the event code.
void TestSkinScriptElements::buttonEvents()
{
    QFETCH(bool, over);
    QFETCH(bool, pressed);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto button = addSkinElement<SkinElementButton>(skin, skin->rootElement, QStringLiteral("B"));
    button->images[0]->setData(pngOf(Qt::red), QStringLiteral("n.png"));
    if (over)
        button->images[1]->setData(pngOf(Qt::green), QStringLiteral("o.png"));
    if (pressed)
        button->images[2]->setData(pngOf(Qt::blue), QStringLiteral("a.png"));
    Generation g(skin);
    JsSkinElement *generator = g.generator(button);
    // Fills the generator's eventCode, which the summary then reads. Before this call the map
    // would be empty and the first row would pass for the wrong reason.
    generator->writeEventHandlers();
    QCOMPARE(eventCodeSummary(*generator), expected);
    if (!over && !pressed) {
        // Without extra pictures a button writes exactly what an image writes.
        auto image = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("B2"));
        image->images[0]->setData(pngOf(Qt::red), QStringLiteral("n.png"));
        // The image was added after the first Generation was made, so a new one is needed to
        // obtain a generator for it.
        Generation again(skin);
        QStringList asButton = again.generator(button)->writeCreate();
        QStringList asImage = again.generator(image)->writeCreate();
        // The two elements differ in their names, and so in their handles. Renaming _b2 to _b
        // leaves just the real differences, of which there should be none.
        asImage.replaceInStrings(QStringLiteral("_b2"), QStringLiteral("_b"));
        QCOMPARE(asButton, asImage);
    }
}

// Uses one small and one large extra picture on the same button, so that inlining and writing to a
// file are decided for each picture and not once for the element.
void TestSkinScriptElements::buttonSourcesOfOverAndPressedPictures()
{
    const SkinSPtr skin = makeSkin();
    auto button = addSkinElement<SkinElementButton>(skin, skin->rootElement, QStringLiteral("B"));
    button->images[0]->setData(pngOf(Qt::red), QStringLiteral("n.png"));
    const QByteArray small = pngOf(Qt::green);
    QByteArray large = pngOf(Qt::blue);
    // 20000 added bytes lift the picture well above the limit and come after the end of the image
    // data, so it can still be decoded.
    large.append(QByteArray(20000, '\0'));
    button->images[1]->setData(small, QStringLiteral("o.png"));
    button->images[2]->setData(large, QStringLiteral("a.png"));
    // Format 2 keeps the original bytes, so the padding counts towards the size, as in the rows of
    // imageSource.
    button->imageFormat = 2;
    // A folder other than the default shows that the path is taken over both into the script and
    // into the key of the files map.
    Generation g(skin, QStringLiteral("skin/pictures/"));
    const QStringList lines = g.generator(button)->writeCreate();
    QVERIFY(lines.contains(QStringLiteral("me._b__img.bcOverSrc=hs;")));
    VERIFY_SEQUENCE(lines, QStringList({"hs=basePath + 'skin/pictures/b__a.png';", "me._b__img.bcDownSrc=hs;"}));
    QCOMPARE(g.writer.files.keys(), QStringList{"skin/pictures/b__a.png"});
    // The handle line does not say where the picture comes from; the line directly above it sets
    // hs. The position found here is used to look at that line, and the check above has already
    // made sure that it exists.
    const int over = int(lines.indexOf(QStringLiteral("me._b__img.bcOverSrc=hs;")));
    QVERIFY(lines.value(over - 1).startsWith(QLatin1String("hs='data:image\\/png;base64,")));
}

// An SVG element is built from up to three picture layers, with els for the normal one, elo for
// the over layer and ela for the active one. The test checks that a layer without a document is
// left out completely, including its variable.
void TestSkinScriptElements::svgLayers()
{
    const QByteArray svg = fixture(QStringLiteral("square.svg"));
    QVERIFY(!svg.isEmpty());
    const SkinSPtr skin = makeSkin();
    auto normalOnly = addSkinElement<SkinElementSvg>(skin, skin->rootElement, QStringLiteral("N"));
    normalOnly->svgNormal = svg;
    auto activeOnly = addSkinElement<SkinElementSvg>(skin, skin->rootElement, QStringLiteral("A"));
    activeOnly->svgNormal = svg;
    activeOnly->svgActive = svg;
    activeOnly->altText = QStringLiteral("Icon");
    Generation g(skin);
    const QString normal = g.generator(normalOnly)->writeCreate().join(QLatin1Char('\n'));
    // The two names are searched in the joined text, so any use of an over or active layer would
    // be found, wherever in a line it stands.
    QVERIFY(!normal.contains(QLatin1String("elo")));
    QVERIFY(!normal.contains(QLatin1String("ela")));
    QVERIFY(normal.contains(QLatin1String("me._n__img.setAttribute('src',hs);")));
    const QStringList active = g.generator(activeOnly)->writeCreate();
    QVERIFY(!active.join(QString()).contains(QLatin1String("elo")));
    QCOMPARE(active.value(1), QStringLiteral("els=me._a__img=document.createElement('img');"));
    QCOMPARE(active.value(2), QStringLiteral("els.className='bcskin bcskin_svg';"));
    VERIFY_SEQUENCE(active, QStringList({"ela=me._a__imga=document.createElement('img');",
                                         "ela.className='bcskin bcskin_svg';"}));
    // The active layer starts hidden and ignores the pointer. It lies over the normal one, so it
    // would otherwise cover it from the start.
    VERIFY_SEQUENCE(active, QStringList({"me._a__imga.setAttribute('src',hs);",
                                         "ela.setAttribute('style','position: absolute;top: 0px;left: 0px;width: 100%;"
                                         "height: 100%;-webkit-user-drag:none;visibility:hidden;pointer-events:none;;');",
                                         "ela['ondragstart']=function() { return false; };", "el.appendChild(ela);",
                                         "el.bcSubElementActive = ela;"}));
    // With an alternative text the update function is called at the very end, once the layers are
    // in place.
    QCOMPARE(active.last(), QStringLiteral("me._a.bcUpdateText();"));
}

// The file names consist of the element's handle name and the letter of the layer: element S and
// layer 'o' give s__o. The list of files is sorted by name, which puts .png before .svg.
void TestSkinScriptElements::svgFiles_data()
{
    QTest::addColumn<bool>("svgToPng");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("document and its rendering") << false << "me._s__imgo.setAttribute('src',basePath + 'images/s__o.svg');"
                                                << QStringList({"images/s__o.png", "images/s__o.svg"});
    // With svgToPng the document itself is not written, and the script refers to the rendering
    // instead.
    QTest::newRow("rendering only") << true << "me._s__imgo.setAttribute('src',basePath + 'images/s__o.png');"
                                    << QStringList({"images/s__o.png"});
}

// Asks for the source of one layer directly, with a limit that forces the document into a file,
// and then loads the rendering to check its size.
void TestSkinScriptElements::svgFiles()
{
    QFETCH(bool, svgToPng);
    QFETCH(QString, source);
    QFETCH(QStringList, files);
    const QByteArray svg = fixture(QStringLiteral("square.svg"));
    const SkinSPtr skin = makeSkin();
    auto element = addSkinElement<SkinElementSvg>(skin, skin->rootElement, QStringLiteral("S"));
    // Fractional sizes are chosen on purpose: 30.4 by 19.5 has to be rounded to whole pixels,
    // giving the 30 by 20 expected below. Cutting the fractions off would give a height of 19.
    element->setWidth(30.4f, true);
    element->setHeight(19.5f, true);
    Generation g(skin);
    g.writer.svgToPng = svgToPng;
    // The limit equals the size of the document, and a picture of the limit's size already goes to
    // a file. One more byte would let the document be inlined.
    g.writer.maxInlineSize = int(svg.size());
    QStringList lines;
    g.generator<JsSkinElementSvg>(element)->writeSvgSource(lines, svg, 'o');
    QCOMPARE(lines, QStringList{source});
    QCOMPARE(g.writer.files.keys(), files);
    QImage rendering;
    // The rendering is written in both rows, so it can be checked without looking at svgToPng.
    QVERIFY(rendering.loadFromData(g.writer.files.value(QStringLiteral("images/s__o.png")), "PNG"));
    QCOMPARE(rendering.size(), QSize(30, 20));
}

void TestSkinScriptElements::svgEvents_data()
{
    QTest::addColumn<bool>("over");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no extra documents, no event code") << false << false << QStringList();
    // Without an over document the active layer is simply shown on top and hidden again. The
    // normal layer is not touched, so there is no mouseover code and no test for touch.
    QTest::newRow("active alone keeps the normal layer")
        << false << true
        << QStringList({"mousedown: me._s__imga.style.visibility='inherit';",
                        "mouseout: me._s__imga.style.visibility='hidden';",
                        "mouseup: me._s__imga.style.visibility='hidden';"});
    // With both documents the layers take turns. Leaving the element resets the three of them,
    // because the pointer can leave while the button is still pressed, and no mouseup would arrive
    // to hide the active layer.
    QTest::newRow("both documents")
        << true << true
        << QStringList({"mousedown: me._s__imga.style.visibility='inherit';|me._s__imgo.style.visibility='hidden';",
                        "mouseout: me._s__img.style.visibility='inherit';|me._s__imgo.style.visibility='hidden';|"
                        "me._s__imga.style.visibility='hidden';",
                        "mouseover: me._s__img.style.visibility='hidden';|me._s__imgo.style.visibility='inherit';",
                        "mouseup: me._s__imga.style.visibility='hidden';|if (skin.player.getHasTouch()) {|"
                        "\tme._s__img.style.visibility='inherit';|} else {|\tme._s__imgo.style.visibility='inherit';|}"});
}

// The same document is used for each layer. What the event code depends on is whether a layer has
// a document, not what is in it.
void TestSkinScriptElements::svgEvents()
{
    QFETCH(bool, over);
    QFETCH(bool, active);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto element = addSkinElement<SkinElementSvg>(skin, skin->rootElement, QStringLiteral("S"));
    const QByteArray svg = fixture(QStringLiteral("square.svg"));
    element->svgNormal = svg;
    if (over)
        element->svgOver = svg;
    if (active)
        element->svgActive = svg;
    Generation g(skin);
    JsSkinElement *generator = g.generator(element);
    generator->writeEventHandlers();
    QCOMPARE(eventCodeSummary(*generator), expected);
}

// The setting column names a change made in lottieCreation, and "default" leaves the element as it
// is created. The present and absent columns are whole lines, with the tabs of the options object.
void TestSkinScriptElements::lottieCreation_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");
    // The default must be written as loop: 0, which plays the animation once. The speed line is
    // left out for normal speed.
    QTest::newRow("default loop setting plays once") << "default" << "\tloop: 0," << "el.bcLottie.setSpeed(1);";
    QTest::newRow("default fits inside at the top left") << "default" << "\t\tpreserveAspectRatio: 'xMinYMin meet'"
                                                         << "el.bcLottie.setDirection(-1);";
    // The setting counts how often the animation plays, whereas the written option counts repeats:
    // 3 becomes 2. For 0 there is no number to write, so the option becomes true and the animation
    // runs without end.
    QTest::newRow("loop 0 loops for ever") << "loop0" << "\tloop: true," << QString();
    QTest::newRow("loop 3 repeats twice") << "loop3" << "\tloop: 2," << QString();
    QTest::newRow("hover action stops autoplay") << "hover" << "\tautoplay: false," << "\tautoplay: true,";
    // The alignment number chooses the words for both axes: 4 gives the middle on either axis, and
    // 8 in the next row gives the maximum on both.
    QTest::newRow("centred fit") << "centre" << "\t\tpreserveAspectRatio: 'xMidYMid meet'" << QString();
    QTest::newRow("bottom right cover") << "cover" << "\t\tpreserveAspectRatio: 'xMaxYMax slice'" << QString();
    // The test sets a centre alignment here as well. It has to disappear from the output, because
    // a stretched picture fills the area and leaves no room to align.
    QTest::newRow("stretching ignores the alignment") << "fill" << "\t\tpreserveAspectRatio: 'none'" << QString();
    QTest::newRow("half speed") << "speed" << "el.bcLottie.setSpeed(0.5);" << QString();
    // Playing backwards from the first frame would end at once, so the animation is first moved to
    // its end. The true arguments make lottie count in frames in both calls.
    QTest::newRow("backwards starts at the end")
        << "backwards" << "\tme._anim.bcLottie.goToAndStop(me._anim.bcLottie.getDuration(true), true);" << QString();
}

void TestSkinScriptElements::lottieCreation()
{
    QFETCH(QString, setting);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    const SkinSPtr skin = makeSkin();
    auto lottie = addSkinElement<SkinElementLottie>(skin, skin->rootElement, QStringLiteral("Anim"));
    // A tiny animation is enough, as the generator passes the data on without playing it. Its size
    // also makes the check at the end meaningful: something this small would be inlined if the
    // rule for pictures applied.
    lottie->lottieData = QByteArrayLiteral("{\"v\":\"5.7\"}");
    if (setting == QLatin1String("loop0"))
        lottie->lottieLoop = 0;
    if (setting == QLatin1String("loop3"))
        lottie->lottieLoop = 3;
    if (setting == QLatin1String("hover"))
        lottie->lottieHoverAction = 1;
    if (setting == QLatin1String("centre"))
        lottie->lottieAlignment = 4;
    if (setting == QLatin1String("cover")) {
        lottie->lottieScaling = 2;
        lottie->lottieAlignment = 8;
    }
    if (setting == QLatin1String("fill")) {
        lottie->lottieScaling = 5;
        lottie->lottieAlignment = 4;
    }
    if (setting == QLatin1String("speed"))
        lottie->lottieSpeed = 0.5;
    if (setting == QLatin1String("backwards"))
        lottie->lottieBackwards = true;
    Generation g(skin);
    const QStringList lines = g.generator(lottie)->writeCreate();
    QVERIFY2(lines.contains(present), qPrintable(lines.join(QLatin1Char('\n'))));
    if (!absent.isEmpty())
        QVERIFY(!lines.contains(absent));
    QVERIFY(lines.contains(QStringLiteral("\tpath: basePath + 'images/anim.json',")));
    // The animation is never inlined, whatever its size.
    QCOMPARE(g.writer.files.value(QStringLiteral("images/anim.json")), lottie->lottieData);
}

void TestSkinScriptElements::lottieHover_data()
{
    QTest::addColumn<int>("hover");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no hover action") << 0 << QStringList();
    // For this action the animation jumps back to the start on leaving. Stopping it before play
    // makes each visit begin from the first frame, even after a quick return of the pointer.
    QTest::newRow("play once rewinds on leave")
        << 1
        << QStringList({"me._anim.bcLottie.loop = false;", "me._anim.addEventListener('mouseenter', function() {",
                        "\tme._anim.bcLottie.stop();", "\tme._anim.bcLottie.setDirection(1);",
                        "\tme._anim.bcLottie.play();", "});", "me._anim.addEventListener('mouseleave', function() {",
                        "\tme._anim.bcLottie.goToAndStop(0);", "});"});
    // Leaving reverses the direction and plays on, so the animation returns from wherever it is.
    // When it arrives at frame 0 the complete handler turns the direction forward again. Looping
    // is switched off first, since a looping animation would not come to an end.
    QTest::newRow("play once and back plays backwards on leave")
        << 3
        << QStringList({"me._anim.bcLottie.loop = false;", "me._anim.addEventListener('mouseenter', function() {",
                        "\tme._anim.bcLottie.stop();", "\tme._anim.bcLottie.setDirection(1);",
                        "\tme._anim.bcLottie.play();", "});",
                        "me._anim.bcLottie.addEventListener('complete', function() {",
                        "\tif(me._anim.bcLottie.currentFrame == 0) {", "\t\tme._anim.bcLottie.setDirection(1);", "\t}",
                        "});", "me._anim.addEventListener('mouseleave', function() {",
                        "\tme._anim.bcLottie.setDirection(-1);", "\tme._anim.bcLottie.play();", "});"});
}

// No animation data is set, because the hover code depends on the chosen action alone. The full
// list is compared, so an element without a hover action must produce no behaviour at all.
void TestSkinScriptElements::lottieHover()
{
    QFETCH(int, hover);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto lottie = addSkinElement<SkinElementLottie>(skin, skin->rootElement, QStringLiteral("Anim"));
    lottie->lottieHoverAction = hover;
    Generation g(skin);
    QCOMPARE(g.generator(lottie)->writeBehaviour(), expected);
}

// A container that is not permeable has to be marked as such in the script; a permeable one needs
// no line. Comparing complete lists also shows that a container writes nothing else when it is
// created.
void TestSkinScriptElements::containerBlocksPointerUnlessPermeable()
{
    const SkinSPtr skin = makeSkin();
    auto solid = addSkinElement<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("Solid"));
    solid->permeable = false;
    // This one keeps its default setting, so the shorter list expected below also pins that
    // default.
    auto open = addSkinElement<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("Open"));
    Generation g(skin);
    QCOMPARE(g.generator(solid)->writeCreate(),
             QStringList({"el=me._solid=document.createElement('div');", "el.bcPermeable=false;"}));
    QCOMPARE(g.generator(open)->writeCreate(), QStringList({"el=me._open=document.createElement('div');"}));
}

void TestSkinScriptElements::externalOverflow_data()
{
    QTest::addColumn<bool>("clip");
    QTest::addColumn<bool>("scrollbars");
    QTest::addColumn<QString>("overflow");
    QTest::newRow("clip alone hides") << true << false << "hidden";
    QTest::newRow("clip with scroll bars scrolls") << true << true << "auto";
    // Without clipping the content may run over the edge, so scroll bars would have nothing to do.
    // The overflow entry is expected to be empty.
    QTest::newRow("scroll bars alone change nothing") << false << true << QString();
}

// Checks the overflow entry and then that the entries taken over from the rectangle are still
// there, so that adding the one does not replace the others.
void TestSkinScriptElements::externalOverflow()
{
    QFETCH(bool, clip);
    QFETCH(bool, scrollbars);
    QFETCH(QString, overflow);
    const SkinSPtr skin = makeSkin();
    auto external = addSkinElement<SkinElementExternal>(skin, skin->rootElement, QStringLiteral("E"));
    external->externalClip = clip;
    external->externalScrollbars = scrollbars;
    external->borderRadius = 3;
    Generation g(skin);
    const JsCssProperties map = g.generator(external)->cssProperties();
    // A missing key and an empty value both give an empty string here, so the last row does not
    // tell the two apart.
    QCOMPARE(map.value(QStringLiteral("overflow")), overflow);
    // The rectangle's border and background stay.
    QCOMPARE(map.value(QStringLiteral("border-radius")), QStringLiteral("3px"));
    QVERIFY(map.contains(QStringLiteral("border")));
}

// The sequences are parts of the code that runs when the element changes its size. The numbers for
// scaling and alignment are the values stored in the element, and the row names say what each
// combination should do.
void TestSkinScriptElements::externalLayout_data()
{
    QTest::addColumn<int>("scaling");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("absent");
    // To cover the area, the side that would otherwise fall short is fitted. With an area of 200
    // by 100 and a square picture the area's ratio 2 is larger than 1, so the width becomes 200
    // and the height runs over.
    QTest::newRow("cover fits the width first")
        << 2 << 0 << "a.png" << true
        << QStringList({"var currentWidth,currentHeight;", "if (aspectRatioDiv > aspectRatioImg) {",
                        "\tcurrentWidth = parentWidth;"})
        << QString();
    // The same comparison leads to the opposite choice when the picture must fit inside. For an
    // area of 200 by 100 and a square picture the height becomes 100 and the width Math.round(100
    // * 1) = 100.
    QTest::newRow("fit inside fits the height first")
        << 1 << 0 << "a.png" << true
        << QStringList({"if (aspectRatioDiv > aspectRatioImg) {", "\tcurrentHeight = parentHeight;",
                        "\tcurrentWidth = Math.round(parentHeight * aspectRatioImg);", "\timg.style.width='';",
                        "\timg.style.height=parentHeight + 'px';", "} else {", "\tcurrentWidth = parentWidth;"})
        << QString();
    // The hotspot brings the size of its picture along, so it is only read for the placement. The
    // counter-check makes sure that the layout does not set the picture's width again.
    QTest::newRow("custom picture keeps the hotspot's size")
        << 0 << 0 << "_custom" << true
        << QStringList({"if ((hotspot) && (hotspot.customimage)) {", "\tcurrentWidth  = hotspot.customimagewidth;",
                        "\tcurrentHeight = hotspot.customimageheight;", "}"})
        << "img.style.width = currentWidth + 'px';";
    // A picture shown in its natural size cannot be enlarged, so the line that limits the parent's
    // width to the natural width is not needed even though enlarging is off.
    QTest::newRow("natural size without enlarging")
        << 0 << 0 << "a.png" << false
        << QStringList({"var currentWidth,currentHeight;", "currentWidth = img.naturalWidth;",
                        "currentHeight = img.naturalHeight;", "img.style.width = currentWidth + 'px';"})
        << "if (img.naturalWidth < parentWidth) parentWidth = img.naturalWidth;";
    // A picture smaller than the area is centred with a negative margin of half its size. With
    // scroll bars a larger one starts at 0, because a part left of the origin could not be
    // reached, and is scrolled instead: 300 in an area of 200 gives 150 - 100 = 50.
    QTest::newRow("centre alignment centres and scrolls to the middle")
        << 5 << 4 << "a.png" << true
        << QStringList({"if (!me._e.bcScrollbars || currentWidth < me._e.clientWidth) {", "\timg.style.right='';",
                        "\timg.style.left='50%';", "\timg.style.marginLeft='-' + currentWidth/2 + 'px';",
                        "} else {", "\timg.style.right='';", "\timg.style.left='0px';", "\timg.style.marginLeft='0px';",
                        "\tme._e.scrollLeft=currentWidth / 2 - me._e.clientWidth / 2;", "}",
                        "if (!me._e.bcScrollbars || currentHeight < me._e.clientHeight) {", "\timg.style.bottom='';",
                        "\timg.style.top='50%';", "\timg.style.marginTop='-' + currentHeight/2 + 'px';", "} else {",
                        "\timg.style.bottom='';", "\timg.style.top='0px';", "\timg.style.marginTop='0px';",
                        "\tme._e.scrollTop=currentHeight / 2 - me._e.clientHeight / 2;", "}"})
        << QString();
    // A larger picture is again placed at 0 and then scrolled to the far end. The scroll position
    // is set to the full width of the picture, which the browser reduces to the largest position
    // possible.
    QTest::newRow("bottom right pins and scrolls to the end")
        << 3 << 8 << "a.png" << true
        << QStringList({"\timg.style.left='';", "\timg.style.right='0px';", "} else {", "\timg.style.right='';",
                        "\timg.style.left='0px';", "\timg.style.marginLeft='0px';", "\tme._e.scrollLeft=currentWidth;",
                        "}"})
        << QString();
}

void TestSkinScriptElements::externalLayout()
{
    QFETCH(int, scaling);
    QFETCH(int, alignment);
    QFETCH(QString, url);
    QFETCH(bool, enlarge);
    QFETCH(QStringList, sequence);
    QFETCH(QString, absent);
    const SkinSPtr skin = makeSkin();
    // Only a hotspot template's element shows the hotspot's custom picture.
    SkinElementSPtr parent = skin->rootElement;
    if (url == QLatin1String("_custom"))
        parent = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("Spot"));
    auto external = addSkinElement<SkinElementExternal>(skin, parent, QStringLiteral("E"));
    external->externalScaling = scaling;
    external->externalAlignment = alignment;
    external->externalEnlarge = enlarge;
    external->setUrl(url);
    Generation g(skin);
    JsSkinElement *generator = g.generator(external);
    generator->writeEventHandlers();
    // The layout is the one piece of event code for this element. It hangs on the size change
    // because the generated lines read the size of the area each time they run.
    QCOMPARE(generator->eventCode.keys(), QStringList{"sizechanged"});
    const QStringList lines = generator->eventCode.value(QStringLiteral("sizechanged"));
    QCOMPARE(lines.first(), QStringLiteral("var parentWidth = me._e.clientWidth;"));
    VERIFY_SEQUENCE(lines, sequence);
    if (!absent.isEmpty())
        QVERIFY(!lines.contains(absent));
}

// The rows differ in how the url has to be treated: completed with the base path, taken as it is,
// filled from variables or replaced by the hotspot's own picture. The absent line belongs to one
// of the other treatments.
void TestSkinScriptElements::externalUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("absent");
    QTest::newRow("relative url below the base path")
        << "images/a.png"
        << QStringList({"el.bcText=el.bcText_untranslated=basePath + \"images/a.png\";", "el.bcUpdateImage();",
                        "els['ondragstart']=function() { return false; };", "player.checkLoaded.push(els);",
                        "el.bcUpdateText();"})
        << "el.bcUpdateImagePlaceholder = function() {";
    // A colon is taken as the sign of a complete url, so the base path is not put in front. The
    // url here has no real scheme, which shows that the colon alone decides.
    QTest::newRow("url with a colon stays absolute")
        << "x:y.png" << QStringList({"el.bcText=el.bcText_untranslated=\"x:y.png\";"}) << "\tme._e.bcUpdateImagePlaceholder();";
    QTest::newRow("url from the root stays absolute")
        << "/a.png" << QStringList({"el.bcText=el.bcText_untranslated=\"/a.png\";"}) << QString();
    // A url of three characters still gets the base path, but the picture is not added to the list
    // that the player waits for.
    QTest::newRow("short url is not watched") << "a.b" << QStringList({"el.bcText=el.bcText_untranslated=basePath + \"a.b\";"})
                                              << "player.checkLoaded.push(els);";
    QTest::newRow("quotes in a url stay inside the literal")
        << "a\".png" << QStringList({"el.bcText=el.bcText_untranslated=basePath + \"a\\\".png\";"}) << QString();
    // The url is rebuilt from its fixed parts and the variable's value whenever the variable
    // changes. The new text is compared with the old one first, so the picture is not loaded again
    // when nothing has changed.
    QTest::newRow("variable placeholder listens to the variable")
        << "pics/$(*door).png"
        << QStringList({"player.addListener('varchanged_door', function() {", "\tme._e.bcUpdateImagePlaceholder();",
                        "});", "el.bcUpdateImagePlaceholder = function() {",
                        "\tif (me._e.bcText != \"pics/\"+player.getVariableValue('door', me.hotspot ? me.hotspot.id : "
                        "(player.hotspot ? player.hotspot.id : ''))+\".png\") {"})
        << "el.bcUpdateImage();";
    // The address and the size both come from the hotspot, under a condition, since a hotspot may
    // have no picture of its own. A fixed update function has no place here, which the absent line
    // checks.
    QTest::newRow("custom picture of the hotspot")
        << "_custom"
        << QStringList({"if ((hotspot) && (hotspot.customimage)) {",
                        "\tel.bcText=el.bcText_untranslated=hotspot.customimage;",
                        "\tels.setAttribute('src', hotspot.customimage);",
                        "\tels.style.width=hotspot.customimagewidth + 'px';",
                        "\tels.style.height=hotspot.customimageheight + 'px';", "\tme.bcUse3d = hotspot.use3D;",
                        "\tme.bc3dDistance = hotspot.distance3D;", "}"})
        << "el.bcUpdateImage();";
}

// Adds the variable "door" for each row, though only the placeholder row refers to it, and places
// the element in a hotspot template if the url asks for the hotspot's picture.
void TestSkinScriptElements::externalUrl()
{
    QFETCH(QString, url);
    QFETCH(QStringList, sequence);
    QFETCH(QString, absent);
    const SkinSPtr skin = makeSkin();
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("door");
    variable->propertyType = 2;
    skin->variables << variable;
    SkinElementSPtr parent = skin->rootElement;
    if (url == QLatin1String("_custom"))
        parent = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("Spot"));
    auto external = addSkinElement<SkinElementExternal>(skin, parent, QStringLiteral("E"));
    external->setUrl(url);
    // The quotes test the escaping for each kind of url, as the check of bcAltText further down
    // runs in each row.
    external->altText = QStringLiteral("A \"door\"");
    Generation g(skin);
    const QStringList lines = g.generator(external)->writeCreate();
    VERIFY_SEQUENCE(lines, sequence);
    if (!absent.isEmpty())
        QVERIFY2(!lines.contains(absent), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.contains(QStringLiteral("el.bcAltText=\"A \\\"door\\\"\";")));
    // The placement depends on the natural size of the picture, which is known only after loading,
    // so the position is updated from onload.
    QVERIFY(lines.contains(QStringLiteral("els.onload=function() {me._e.bcUpdatePosition();}")));
    // A dollar sign in the url marks a placeholder. Such urls are refreshed through the
    // placeholder function, others through the translation function.
    const bool placeholders = url.contains(QLatin1Char('$'));
    QVERIFY(lines.contains(placeholders ? QStringLiteral("\tme._e.bcUpdateImagePlaceholder();")
                                        : QStringLiteral("\tme._e.bcUpdateImageTranslation();")));
}

// A custom picture brings its own size, so an element anchored at the centre has to be placed anew
// when the script runs. The test compares the lines and then, if a script engine is available,
// evaluates them with numbers.
void TestSkinScriptElements::externalCustomImagePlacement()
{
    const SkinSPtr skin = makeSkin();
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("Spot"));
    auto external = addSkinElement<SkinElementExternal>(skin, hotspot, QStringLiteral("E"));
    external->setUrl(QStringLiteral("_custom"));
    external->anchor = 4;
    // One offset is negative and one positive, because the sign goes into the operator and the
    // amount is written with Math.abs: -10 gives "- 10px" and 2.5 gives "+ 2.5px".
    external->m_xValue = -10;
    external->m_yValue = 2.5;
    auto fixed = addSkinElement<SkinElementExternal>(skin, hotspot, QStringLiteral("F"));
    fixed->setUrl(QStringLiteral("a.png"));
    Generation g(skin);
    // A fixed picture in the same template keeps the place given by the skin, so no behaviour is
    // written for it.
    QCOMPARE(g.generator(fixed)->writeBehaviour(), QStringList());
    QCOMPARE(g.generator(external)->writeBehaviour(),
             QStringList({"if ((hotspot) && (hotspot.customimage)) {",
                          "\tme._e.style.width=hotspot.customimagewidth + 'px';",
                          "\tme._e.style.height=hotspot.customimageheight + 'px';", "\tlet d = -10;",
                          "\tme._e.style.left='calc(50% - ' + (hotspot.customimagewidth/2 + 1) + 'px - ' + Math.abs(d) + 'px)';",
                          "\td = 2.5;",
                          "\tme._e.style.top='calc(50% - ' + (hotspot.customimageheight/2 + 1) + 'px + ' + Math.abs(d) + 'px)';",
                          "}"}));
    // This part is left out without a script engine, while the text comparison above has already
    // run.
    if (ScriptCheck::nodeAvailable()) {
        // With a custom picture 100 wide and a border of 1 on each side the left edge lands where a centred element's would.
        bool ok = false;
        // The generated lines get the least they need: a hotspot with a picture of 100 by 40 and
        // an element with an empty style. This gives 100/2 + 1 = 51 and 40/2 + 1 = 21 in the
        // expected positions.
        const QString out = ScriptCheck::run(
            QStringLiteral("var hotspot={customimage:'x.png',customimagewidth:100,customimageheight:40};"
                           "var me={_e:{style:{}}};\n%1\nconsole.log(me._e.style.left + '|' + me._e.style.top);")
                .arg(g.generator(external)->writeBehaviour().join(QLatin1Char('\n'))),
            &ok);
        QVERIFY(ok);
        QCOMPARE(out.trimmed(), QStringLiteral("calc(50% - 51px - 10px)|calc(50% - 21px + 2.5px)"));
    }
}

// Each text below would set globalThis.ran if it were written into the script as code. The
// generated style lines are executed and the global is looked at afterwards, which proves more
// than comparing the text could.
void TestSkinScriptElements::cssTextsOfTheSkinNeverRun()
{
    // A "!" at the start of a map value marks an expression of the writer's own; CSS
    // typed into a skin may begin with one too and must stay text.
    const SkinSPtr skin = makeSkin();
    auto box = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Box"));
    box->setUseXPosCss(true);
    // The texts assign different values, so that a failure would show which of the fields was run
    // as code.
    box->setXPosCss(QStringLiteral("!globalThis.ran='left'"));
    box->useWidthCss = true;
    box->widthCss = QStringLiteral("!globalThis.ran='width'");
    auto scroller = addSkinElement<SkinElementScrollarea>(skin, skin->rootElement, QStringLiteral("Scroller"));
    scroller->innerWidthUnit = 4;
    scroller->innerWidthCss = QStringLiteral("!globalThis.ran='content'");
    Generation g(skin);
    SCRIPTCHECK_REQUIRE_NODE();
    // The complete script has to parse before single lines are executed, as a broken literal would
    // make the later results meaningless.
    SCRIPTCHECK_VERIFY_PARSES(g.script());
    // Picks the lines that build the style string, runs them on their own and prints the type of
    // globalThis.ran and the finished style. If one of the texts had run, the output would start
    // with "string|" instead of "undefined|".
    auto styleOf = [](const QStringList &lines) {
        QStringList styleLines;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("hs")))
                styleLines << line;
        }
        bool ok = false;
        // The style lines may refer to cssPrefix, which the complete script would provide, so it
        // is declared here with a fixed value.
        const QString out = ScriptCheck::run(QStringLiteral("var hs; var cssPrefix = '-webkit-';\n%1\n"
                                                            "console.log(typeof globalThis.ran + '|' + hs);")
                                                 .arg(styleLines.join(QLatin1Char('\n'))),
                                             &ok);
        // A failed run returns a text that cannot start with "undefined|", so the checks below
        // fail and show the engine's output.
        return ok ? out.trimmed() : QStringLiteral("failed: ") + out;
    };
    const QString boxStyle = styleOf(g.generator(box)->writeStyle());
    QVERIFY2(boxStyle.startsWith(QLatin1String("undefined|")), qPrintable(boxStyle));
    QVERIFY2(boxStyle.contains(QLatin1String("left : !globalThis.ran='left';")), qPrintable(boxStyle));
    QVERIFY2(boxStyle.contains(QLatin1String("width : !globalThis.ran='width';")), qPrintable(boxStyle));
    // The width of the scrolled content belongs to an inner element, so its style is part of the
    // creating code and not of writeStyle.
    const QString contentStyle = styleOf(g.generator(scroller)->writeCreate());
    QVERIFY2(contentStyle.startsWith(QLatin1String("undefined|")), qPrintable(contentStyle));
    QVERIFY2(contentStyle.contains(QLatin1String("width : !globalThis.ran='content';")), qPrintable(contentStyle));
}

// The entries column lists color, height, width, transform and border in the order in which
// textCss collects them. An empty value means that the map has no entry, or an empty one, for that
// key.
void TestSkinScriptElements::textCss_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<bool>("autosize");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("entries");
    QTest::newRow("fixed size keeps the rectangle's border")
        << 0 << false << false << "color=rgba(255,0,0,1)|height=20px|width=100px|transform=|border=1px solid #000000";
    // A text that sizes itself has no size known in advance, so its centre cannot be reached with
    // fixed margins. Moving it back by half of its own size works whatever the text is.
    QTest::newRow("self-sizing centred text is shifted back by half")
        << 4 << true << false << "color=rgba(255,0,0,1)|height=auto|width=auto|transform=translate(-50%, -50%);|border=";
    // Wrapped text needs a width to wrap at, so it keeps the 100 pixels and adds 1 for the border
    // on each side: 100px + 2px. As the width is known, no sideways shift is necessary.
    QTest::newRow("self-sizing wrapped text keeps its width and is not shifted sideways")
        << 1 << true << true << "color=rgba(255,0,0,1)|height=auto|width=calc(100px + 2px)|transform=|border=";
    QTest::newRow("self-sizing text at the top left is not shifted")
        << 0 << true << false << "color=rgba(255,0,0,1)|height=auto|width=auto|transform=|border=";
}

void TestSkinScriptElements::textCss()
{
    QFETCH(int, anchor);
    QFETCH(bool, autosize);
    QFETCH(bool, wordWrap);
    QFETCH(QString, entries);
    const SkinSPtr skin = makeSkin();
    auto text = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("T"));
    text->anchor = anchor;
    text->autosize = autosize;
    text->wordWrap = wordWrap;
    text->textColor = QColor(255, 0, 0);
    Generation g(skin);
    const JsCssProperties map = g.generator(text)->cssProperties();
    QStringList found;
    // The keys are read in a fixed order, so the result does not depend on how the map sorts them.
    for (const char *key : {"color", "height", "width", "transform", "border"})
        found << QLatin1String(key) + QLatin1Char('=') + map.value(QLatin1String(key));
    QCOMPARE(found.join(QLatin1Char('|')), entries);
}

// The sequences have to appear as neighbouring lines, so they also pin the order of the style
// parts. In the inner css row the literal is double-quoted, while the other parts use single
// quotes.
void TestSkinScriptElements::textInnerStyle_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("absent");
    // The inner div keeps its own height, up to that of the element, and is moved from the middle
    // line up by half of itself. A height of 100% would leave nothing to centre, hence the
    // counter-check.
    QTest::newRow("middle alignment centres the inner div")
        << "middle"
        << QStringList({"hs ='';", "hs += 'box-sizing: border-box;';", "hs+='width: 100%;';", "hs+='height: auto;';",
                        "hs+='max-height: 100%;';", "hs+='text-align: center;';", "hs+='position: absolute;';",
                        "hs+='top: 50%;';", "hs+='transform: translate(0, -50%);';", "hs+='white-space: pre;';"})
        << "hs+='height: 100%;';";
    // A quarter of the corner radius, in whole pixels, is added to the padding so that text stays
    // clear of the rounding: 4 + 10/4 = 4 + 2 = 6.
    QTest::newRow("corner radius grows the padding") << "radius" << QStringList({"hs+='padding: 6px;';"}) << QString();
    // The largest of the four radii counts for each side. From 3, 9, 0 and 1 this is 9, whose
    // quarter is 2, so the paddings 1, 2, 3 and 4 become 3, 4, 5 and 6.
    QTest::newRow("split radii grow the split padding")
        << "splitradius" << QStringList({"hs+='padding: 3px 4px 5px 6px;';"}) << QString();
    // An ellipsis needs text that stays on one line, so word wrap takes precedence when both are
    // set.
    QTest::newRow("ellipsis with word wrap writes no ellipsis")
        << "elidewrap" << QStringList({"hs+='white-space: pre-line;';"}) << "hs+='text-overflow: ellipsis;';";
    // The browser draws the ellipsis only if wrapping is off and the overflow is hidden, so the
    // three settings have to be written together.
    QTest::newRow("ellipsis alone") << "elide"
                                    << QStringList({"hs+='white-space: nowrap;';", "hs+='padding: 0px;';",
                                                    "hs+='overflow: hidden;';", "hs+='text-overflow: ellipsis;';"})
                                    << QString();
    // The test also turns the scroll bar on. The inner div must then receive the pointer, or the
    // bar could not be used.
    QTest::newRow("own font and scroll bar")
        << "font"
        << QStringList({"hs+='font-size: 18px;';", "hs+='font-weight: bold;';", "hs+='text-align: justify;';"})
        << "hs+='pointer-events: none;';";
    // Here the outer element has neither border nor fixed size, so the visible box is drawn by the
    // inner div. The vertical alignment set in the test has no effect, as there is no spare height
    // to align in.
    QTest::newRow("self-sizing text carries border and background inside")
        << "autosize"
        << QStringList({"hs+='width: auto;';", "hs+='height: auto;';", "hs+='pointer-events: none;';",
                        "hs+='background : #ffffff;';", "hs+='border : 1px solid #000000;';"})
        << "hs+='position: absolute;';";
    QTest::newRow("inner css in double quotes")
        << "inner" << QStringList({"hs+=\"color: \\\"red\\\";\";", "els.setAttribute('style',hs);"}) << QString();
}

// Turns the keyword into text settings and checks the style lines of the inner div. The last check
// applies to each row: the inner div is added to the element after everything else.
void TestSkinScriptElements::textInnerStyle()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, sequence);
    QFETCH(QString, absent);
    const SkinSPtr skin = makeSkin();
    auto text = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("T"));
    if (setup == QLatin1String("middle"))
        text->textAlignVert = 1;
    if (setup == QLatin1String("radius")) {
        text->borderRadius = 10;
        text->padding = 4;
    }
    if (setup == QLatin1String("splitradius")) {
        text->splitBorderRadius = true;
        text->borderRadiusSplitValues = {3, 9, 0, 1};
        text->splitPadding = true;
        text->paddingSplitValues = {1, 2, 3, 4};
    }
    if (setup == QLatin1String("elidewrap")) {
        text->elide = true;
        text->wordWrap = true;
    }
    if (setup == QLatin1String("elide"))
        text->elide = true;
    if (setup == QLatin1String("font")) {
        text->defaultFont = false;
        text->fontSize = 18;
        text->fontWeight = 1;
        text->textAlign = 3;
        text->scrollbar = true;
    }
    if (setup == QLatin1String("autosize")) {
        text->autosize = true;
        text->permeable = true;
        text->textAlignVert = 2;
    }
    if (setup == QLatin1String("inner"))
        text->cssStylesInner = QStringLiteral("color:\n \"red\";");
    Generation g(skin);
    const QStringList lines = g.generator(text)->writeProperties();
    VERIFY_SEQUENCE(lines, sequence);
    if (!absent.isEmpty())
        QVERIFY(!lines.contains(absent));
    QCOMPARE(lines.last(), QStringLiteral("el.appendChild(els);"));
}

void TestSkinScriptElements::textContent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QString>("absent");
    // The prefix is recognised in mixed case and the blanks around the expression are dropped. The
    // expression is assigned directly, so there is no update function and no later refresh.
    QTest::newRow("script text is evaluated once")
        << "JavaScript:  player.getX() " << "top" << QStringList({"els.innerHTML=player.getX();", "el.appendChild(els);"})
        << "me._t.bcUpdateText();";
    // An empty text must keep its function, because the translation is looked up when the script
    // runs. It has no placeholders, so no parameters are collected.
    QTest::newRow("empty text still gets its update function")
        << "" << "top" << QStringList({"}", "me._t.bcUpdateText();", "el.appendChild(els);"})
        << "\tparams.push(";
    // Both placeholders depend on the same player event. One listener refreshes the whole text, so
    // a second one would just do the work twice.
    QTest::newRow("position placeholders give one listener")
        << "$(ap) / $(at)" << "top"
        << QStringList({"me._t.bcUpdateText();", "player.addListener('positionchanged', function() {",
                        "\tme._t.bcUpdateText();", "});", "el.appendChild(els);"})
        << QString();
    // The order of the listeners differs from that of the placeholders: the text names the
    // variables first and cols last, but the configloaded listener comes before the two for the
    // variables.
    QTest::newRow("player values and variables give one listener each in recorded order")
        << "$(*door) $(*lamp) $(cols)" << "top"
        << QStringList({"player.addListener('configloaded', function() {", "\tme._t.bcUpdateText();", "});",
                        "player.addListener('varchanged_door', function() {", "\tme._t.bcUpdateText();", "});",
                        "player.addListener('varchanged_lamp', function() {", "\tme._t.bcUpdateText();", "});",
                        "el.appendChild(els);"})
        << QString();
    QTest::newRow("hotspot values inside a hotspot template")
        << "$(hs)" << "hotspot" << QStringList({"\tparams.push(String(player._(me.hotspot.title)));"})
        << QString();
    QTest::newRow("quotes stay inside the literal")
        << "say \"hi\"" << "top" << QStringList({"\tvar hs = player._(\"say \\\"hi\\\"\", params);"}) << QString();
}

void TestSkinScriptElements::textContent()
{
    QFETCH(QString, text);
    QFETCH(QString, place);
    QFETCH(QStringList, sequence);
    QFETCH(QString, absent);
    const SkinSPtr skin = makeSkin();
    // Both variables exist for each row, since a placeholder such as $(*door) refers to a variable
    // of the skin by name.
    for (const char *name : {"door", "lamp"}) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QLatin1String(name);
        variable->propertyType = 2;
        skin->variables << variable;
    }
    SkinElementSPtr parent = skin->rootElement;
    if (place == QLatin1String("hotspot"))
        parent = addSkinElement<SkinElementHotspot>(skin, parent, QStringLiteral("Spot"));
    auto element = addSkinElement<SkinElementText>(skin, parent, QStringLiteral("T"));
    element->text = text;
    Generation g(skin);
    const QStringList lines = g.generator(element)->writeProperties();
    VERIFY_SEQUENCE(lines, sequence);
    // The search covers the joined text and not whole lines, so a row can name just the beginning
    // of a line, such as the opening of a params.push call.
    if (!absent.isEmpty())
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(absent));
    if (text.isEmpty())
        QVERIFY(lines.contains(QStringLiteral("\tvar hs = player._(\"\", params);")));
}

// The inset is the space that rounded corners take from each side. The width and height are the
// CSS texts that describe the size of the element.
void TestSkinScriptElements::textCornerInsetAndWidth_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("inset");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // The quarter is cut to a whole number: 7/4 gives 1.
    QTest::newRow("radius 7 gives 1") << "radius7" << 1 << "100px" << "20px";
    // The radii are 0, 12, 4 and 9. The largest one decides, so the inset is 12/4 = 3.
    QTest::newRow("split radii give a quarter of the largest") << "split" << 3 << "100px" << "20px";
    QTest::newRow("self-sizing without wrap") << "autosize" << 0 << "0px" << "0px";
    // The border widths are 0, 1, 0 and 2. The second and the fourth belong to the sides, which
    // adds 1 + 2 = 3 to the width of 200.
    QTest::newRow("self-sizing wrapped text adds its side borders")
        << "wrapped" << 0 << "calc(200px + 3px)" << "0px";
    QTest::newRow("self-sizing wrapped text without border") << "wrappedbare" << 0 << "200px" << "0px";
}

void TestSkinScriptElements::textCornerInsetAndWidth()
{
    QFETCH(QString, setup);
    QFETCH(int, inset);
    QFETCH(QString, width);
    QFETCH(QString, height);
    const SkinSPtr skin = makeSkin();
    auto text = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("T"));
    if (setup == QLatin1String("radius7"))
        text->borderRadius = 7;
    if (setup == QLatin1String("split")) {
        text->splitBorderRadius = true;
        text->borderRadiusSplitValues = {0, 12, 4, 9};
    }
    // Both "wrapped" and "wrappedbare" begin with the same word, so the second one shares the
    // settings below and differs only in its border.
    text->autosize = setup.startsWith(QLatin1String("autosize")) || setup.startsWith(QLatin1String("wrapped"));
    if (setup.startsWith(QLatin1String("wrapped"))) {
        text->wordWrap = true;
        text->setWidth(200, true);
        // For "wrappedbare" the split widths are stored as well but switched off, so the single
        // border width of 0 applies. Without a border the width is plain and needs no calc.
        text->splitBorderWidth = setup == QLatin1String("wrapped");
        text->setBorderWidthSplitValues({0, 1, 0, 2});
        if (setup == QLatin1String("wrappedbare"))
            text->setBorderWidth(0);
    }
    Generation g(skin);
    JsSkinElement *generator = g.generator(text);
    QCOMPARE(generator->cornerInset(), inset);
    QCOMPARE(generator->widthCss(), width);
    QCOMPARE(generator->heightCss(), height);
}

void TestSkinScriptElements::codeBehaviour_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("properties");
    QTest::addColumn<QStringList>("expected");
    // Code always ends with a semicolon in these results, because the next element's code follows
    // it in the same script and could otherwise be joined to its last statement.
    QTest::newRow("empty code becomes a semicolon") << "" << "" << QStringList({"el = me._c;", ";"});
    // The test for a closing semicolon looks at the very last character. A line break after it
    // hides it, and the extra semicolon is an empty statement that does no harm.
    QTest::newRow("semicolon before a line break gets another")
        << "run();\n" << "" << QStringList({"el = me._c;", "run();\n;"});
    // A comment that opens with an exclamation mark holds markup for the page and is cut off the
    // code, including its closing mark.
    QTest::newRow("header comment is left to the style sheet")
        << "/*! <style>.x{color:red}</style> */run();" << "" << QStringList({"el = me._c;", "run();"});
    // Without a closing mark there is no telling where the header ends, so nothing is cut and the
    // text is passed on with a semicolon added.
    QTest::newRow("unclosed header keeps the code") << "/*! open" << "" << QStringList({"el = me._c;", "/*! open;"});
    // The type of a property decides how its text is written: "2.0" becomes the number 2, "true" a
    // boolean and "It's" an escaped string. The name with a blank has to be quoted, and "skipped"
    // has no type, so it is left out.
    QTest::newRow("properties by type in name order")
        << "go()" << "all"
        << QStringList({"me._c.bcproperties = {", "\tcount: 7,", "\tfactor: 0.25,", "\tflag: true,",
                        "\tlabel: 'It\\'s',", "\t'odd name': 2,", "\twhole: 2,", "};", "el = me._c;", "go();"});
    // The object is still created, so code that reads from it finds an empty object and not an
    // undefined value.
    QTest::newRow("properties without known types make an empty object")
        << "go();" << "untyped" << QStringList({"me._c.bcproperties = {", "};", "el = me._c;", "go();"});
}

// Checks the code of a code element together with the file that belongs to it. The file has no
// influence on the generated lines, and it has to reach the writer's files under its own name.
void TestSkinScriptElements::codeBehaviour()
{
    QFETCH(QString, code);
    QFETCH(QString, properties);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto element = addSkinElement<SkinElementCode>(skin, skin->rootElement, QStringLiteral("C"));
    element->code = code;
    if (properties == QLatin1String("all")) {
        element->codeProps = {{"count", "7"},   {"factor", "0.25"}, {"flag", "true"}, {"label", "It's"},
                              {"odd name", "2"}, {"whole", "2.0"},   {"skipped", "x"}};
        element->codePropsTypes = {{"count", "spinbox"}, {"factor", "doublespinbox"}, {"flag", "checkbox"},
                                   {"label", "text"},    {"odd name", "spinbox"},     {"whole", "doublespinbox"}};
    }
    if (properties == QLatin1String("untyped"))
        element->codeProps = {{"a", "1"}};
    auto file = std::make_shared<SkinLocalFile>();
    file->fileName = QStringLiteral("helper.js");
    file->data = QByteArrayLiteral("var x;");
    element->localFiles << file;
    Generation g(skin);
    QCOMPARE(g.generator(element)->writeBehaviour(), expected);
    QCOMPARE(g.writer.files.value(QStringLiteral("helper.js")), file->data);
    // Creating the element yields just the div. The skin's code belongs to writeBehaviour and does
    // not show up a second time here.
    QCOMPARE(g.generator(element)->writeCreate(), QStringList({"el=me._c=document.createElement('div');"}));
}

// A marker shows copies of other elements of the skin, one for its normal and one for its active
// state. The test compares a marker without any copies with one that copies the rectangle "Dot"
// for its normal state.
void TestSkinScriptElements::markerLooks()
{
    const SkinSPtr skin = makeSkin();
    auto lonely = addSkinElement<SkinElementMarker>(skin, skin->rootElement, QStringLiteral("Lonely"));
    lonely->nodeId = QStringLiteral("{node2}");
    auto marker = addSkinElement<SkinElementMarker>(skin, skin->rootElement, QStringLiteral("M"));
    marker->nodeId = QStringLiteral("kitchen");
    marker->normalCloneId = QStringLiteral("Dot");
    auto dot = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Dot"));
    // The size, anchor and border fix the place of the copy: centred on the marker's point, 40 by
    // 20 without a border gives -20px and -10px.
    dot->anchor = 4;
    dot->setWidth(40, true);
    dot->setHeight(20, true);
    dot->setBorderWidth(0);
    // The template needs code for a player event, or there would be nothing for the marker to
    // forward to its copy.
    addAction(dot, "nodechanged", "toggleautorotate");
    Generation g(skin);
    g.script(); // fills the template scopes and the marker's forwarding
    JsSkinElement *lonelyGenerator = g.generator(lonely);
    const QStringList none = lonelyGenerator->writeBehaviour();
    // The missing copies are recorded as null in both states, so the list of instances has an
    // entry for each state whether or not it has a template.
    QCOMPARE(none.mid(0, 4), QStringList({"me._lonely.bcMarkerNormal=null;", "me._lonely.bcMarkerInstances.push(null);",
                                          "me._lonely.bcMarkerActive=null;", "me._lonely.bcMarkerInstances.push(null);"}));
    QCOMPARE(none.size(), 7);
    QVERIFY(g.generator(lonely)->writeCreate().contains(QStringLiteral("el.bcMarkerNodeId='{node2}';")));
    // A marker answers from a flag set from outside. It does not compare nodes itself as the other
    // elements do.
    QCOMPARE(lonelyGenerator->writeIsActive().value(1), QStringLiteral("\treturn this.bcIsMarkerActive==true;"));

    const QStringList lines = g.generator(marker)->writeBehaviour();
    // The copy is an instance of the template's class, and the element within it is placed in
    // front of the marker's first child, so children of the marker are drawn above it. The
    // inactive state follows directly with its null entries.
    VERIFY_SEQUENCE(lines, QStringList({"var clonedNormalElement = new SkinElement_dot_Class(this,me._m);",
                                        "me._m__normal = clonedNormalElement._dot;",
                                        "me._m__normalInst = clonedNormalElement;",
                                        "me._m__normal.style.visibility='inherit';",
                                        "me._m__normal.style.left='-20px';", "me._m__normal.style.top='-10px';",
                                        "me._m.bcMarkerNormal=me._m__normal;",
                                        "me._m.bcMarkerInstances.push(clonedNormalElement);",
                                        "me._m.bcMarkerActive=null;", "me._m.bcMarkerInstances.push(null);",
                                        "if (me._m.firstChild) {", "\tme._m.insertBefore(me._m__normal,me._m.firstChild);",
                                        "} else {", "\tme._m.appendChild(me._m__normal);", "}"}));
    // The template's player events reach the copy; internal sections do not.
    QVERIFY(g.generator(marker)->eventCode.value(QStringLiteral("changenode"))
                .contains(QStringLiteral("me._m__normalInst.bcEvent_changenode();")));
    // Section names that begin with an underscore are the writer's own and stand for no player
    // event, so the marker must not forward them.
    for (const QString &key : g.generator(marker)->eventCode.keys())
        QVERIFY2(!key.startsWith(QLatin1Char('_')), qPrintable(key));
}

// The click column is the code expected for a click on the marker. An empty source leaves the
// marker without an action.
void TestSkinScriptElements::markerClick_data()
{
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("click");
    // The node id contains an apostrophe, which has to be escaped within the single-quoted
    // argument.
    QTest::newRow("node id opens its node") << "{n'1}" << "" << QStringList({"player.openNext('{n\\'1}');"});
    QTest::newRow("other actions keep the click") << "{n1}" << "enter" << QStringList({"player.openNext('{n1}');"});
    // The action of the skin's author takes the place of the jump. If both were written, one click
    // would do two things.
    QTest::newRow("own click action replaces the jump") << "{n1}" << "click" << QStringList();
    QTest::newRow("no node id, no jump") << "" << "" << QStringList();
}

void TestSkinScriptElements::markerClick()
{
    QFETCH(QString, nodeId);
    QFETCH(QString, source);
    QFETCH(QStringList, click);
    const SkinSPtr skin = makeSkin();
    auto marker = addSkinElement<SkinElementMarker>(skin, skin->rootElement, QStringLiteral("M"));
    marker->nodeId = nodeId;
    if (!source.isEmpty())
        addAction(marker, source.toLatin1().constData(), "hide");
    Generation g(skin);
    JsSkinElement *generator = g.generator(marker);
    generator->writeEventHandlers();
    // Called in addition so that the last check means something: a marker must not watch its
    // active state through configloaded, even after this call.
    generator->writeActiveChange();
    QCOMPARE(generator->eventCode.value(QStringLiteral("click")), click);
    QVERIFY(!generator->eventCode.contains(QStringLiteral("configloaded")));
}

namespace {

// A skin with one element of every kind this generator family writes, in the places
// where their code differs: inside a hotspot template, a scroll area and a marker.
SkinSPtr everyElementSkin(bool withScrollArea = true)
{
    const SkinSPtr skin = makeSkin();
    const SkinElementSPtr root = skin->rootElement;
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("door");
    variable->propertyType = 2;
    skin->variables << variable;
    // Elements with fewer settings come first. The data is the least that makes each generator
    // write its fuller variants, such as an image with an alternative text and a button with its
    // three pictures.
    auto image = addSkinElement<SkinElementImage>(skin, root, QStringLiteral("Photo"));
    image->images[0]->setData(pngOf(Qt::red, 40, 30), QStringLiteral("p.png"));
    image->altText = QStringLiteral("A photo");
    auto button = addSkinElement<SkinElementButton>(skin, root, QStringLiteral("Go"));
    button->images[0]->setData(pngOf(Qt::blue), QStringLiteral("n.png"));
    button->images[1]->setData(pngOf(Qt::green), QStringLiteral("o.png"));
    button->images[2]->setData(pngOf(Qt::yellow), QStringLiteral("a.png"));
    auto svg = addSkinElement<SkinElementSvg>(skin, root, QStringLiteral("Vector"));
    svg->svgNormal = fixture(QStringLiteral("square.svg"));
    svg->svgOver = svg->svgNormal;
    svg->svgActive = svg->svgNormal;
    auto lottie = addSkinElement<SkinElementLottie>(skin, root, QStringLiteral("Anim"));
    lottie->lottieData = QByteArrayLiteral("{}");
    // The action with the longest hover code is combined with backwards play, so that both code
    // paths end up in the same script.
    lottie->lottieHoverAction = 3;
    lottie->lottieBackwards = true;
    auto container = addSkinElement<SkinElementContainer>(skin, root, QStringLiteral("Box"));
    auto text = addSkinElement<SkinElementText>(skin, container, QStringLiteral("Caption"));
    // The text combines a variable with a position value, so it needs listeners of two kinds.
    text->text = QStringLiteral("Door: $(*door) at $(ap)");
    text->autosize = true;
    text->anchor = 4;
    auto script = addSkinElement<SkinElementText>(skin, container, QStringLiteral("Scripted"));
    script->text = QStringLiteral("javascript:'x'");
    auto external = addSkinElement<SkinElementExternal>(skin, container, QStringLiteral("Web"));
    external->setUrl(QStringLiteral("pics/$(*door).png"));
    external->externalScaling = 1;
    auto code = addSkinElement<SkinElementCode>(skin, root, QStringLiteral("Code"));
    code->code = QStringLiteral("el.title='code'");
    code->codeProps = {{"n", "3"}};
    code->codePropsTypes = {{"n", "spinbox"}};
    // everyElementRunsInTheBrowser turns this part off, while generatedScriptParses keeps the
    // default and so covers the scroll area too.
    if (withScrollArea) {
        auto scroll = addSkinElement<SkinElementScrollarea>(skin, root, QStringLiteral("Scroller"));
        addSkinElement<SkinElementImage>(skin, scroll, QStringLiteral("Scrolled"));
    }
    // The children of the hotspot use what only a hotspot can supply: its own picture and its
    // title.
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, root, QStringLiteral("Spot"));
    auto custom = addSkinElement<SkinElementExternal>(skin, hotspot, QStringLiteral("Custom"));
    custom->setUrl(QStringLiteral("_custom"));
    custom->anchor = 4;
    auto title = addSkinElement<SkinElementText>(skin, hotspot, QStringLiteral("Title"));
    title->text = QStringLiteral("$(hs)");
    // This marker has a template for each state, a rectangle with a player event and a text with a
    // hotspot value, so both copies and the forwarding of events are generated.
    auto marker = addSkinElement<SkinElementMarker>(skin, root, QStringLiteral("Mark"));
    marker->nodeId = QStringLiteral("{node1}");
    marker->normalCloneId = QStringLiteral("Dot");
    marker->activeCloneId = QStringLiteral("DotActive");
    auto dot = addSkinElement<SkinElementRectangle>(skin, root, QStringLiteral("Dot"));
    addAction(dot, "nodechanged", "toggleautorotate");
    auto dotActive = addSkinElement<SkinElementText>(skin, root, QStringLiteral("DotActive"));
    dotActive->text = QStringLiteral("$(hs)");
    return skin;
}

} // namespace

// Parses the script twice over: once as a whole and once cut into the code of single elements.
// Parsing does not run anything, so names such as el or player need not exist.
void TestSkinScriptElements::generatedScriptParses()
{
    SCRIPTCHECK_REQUIRE_NODE();
    Generation g(everyElementSkin());
    // The full run has to come first, because the loop below reads the event code that it leaves
    // in the generators.
    const QString script = g.script();
    SCRIPTCHECK_VERIFY_PARSES(script);
    // Every element's own code parses on its own as well, so no fragment leans on a
    // brace that a neighbour happens to close.
    for (const auto &entry : g.writer.generators) {
        JsSkinElement *generator = entry.second;
        QStringList fragment;
        // The pieces are generated again and joined in one list for each element.
        fragment << generator->writeProperties() << generator->writeIsActive() << generator->writeElementNodeId()
                 << generator->writeBehaviour();
        // Event code is the body of a function in the script, so each section is wrapped in one
        // here as well. The underscores are taken out of the section name before it becomes part
        // of the function's name.
        for (auto it = generator->eventCode.constBegin(); it != generator->eventCode.constEnd(); ++it)
            fragment << QStringLiteral("function f_%1() {").arg(QString(it.key()).remove(QLatin1Char('_')))
                     << it.value() << QStringLiteral("}");
        SCRIPTCHECK_VERIFY_PARSES(QStringLiteral("function wrap() {\n%1\n}").arg(fragment.join(QLatin1Char('\n'))));
    }
    QVERIFY(g.writer.files.contains(QStringLiteral("images/anim.json")));
}

// Runs a skin of four elements in a browser of 640 by 480 pixels and checks their boxes, then how
// a button, a text and the SVG layers react. Each picture state has its own colour, so the sources
// differ.
void TestSkinScriptElements::elementsInTheBrowser()
{
    BROWSERCHECK_REQUIRE_CHROMIUM();
    const SkinSPtr skin = makeSkin();
    const SkinElementSPtr root = skin->rootElement;
    auto image = addSkinElement<SkinElementImage>(skin, root, QStringLiteral("Photo"));
    image->images[0]->setData(pngOf(Qt::red, 40, 30), QStringLiteral("p.png"));
    image->setWidth(40, true);
    image->setHeight(30, true);
    image->m_xValue = 10;
    image->m_yValue = 20;
    auto button = addSkinElement<SkinElementButton>(skin, root, QStringLiteral("Go"));
    button->images[0]->setData(pngOf(Qt::blue, 32, 32), QStringLiteral("n.png"));
    button->images[1]->setData(pngOf(Qt::green, 32, 32), QStringLiteral("o.png"));
    button->images[2]->setData(pngOf(Qt::yellow, 32, 32), QStringLiteral("a.png"));
    button->setWidth(32, true);
    button->setHeight(32, true);
    // Anchor 7 is the middle of the bottom edge. The expected box follows from it: left is 320 -
    // 16 = 304 and top is 480 - 32 - 10 = 438.
    button->anchor = 7;
    button->m_yValue = 10;
    // The probe replaces the player's function behind this action with one that records the call.
    addAction(button, "click", "toggleautorotate");
    auto text = addSkinElement<SkinElementText>(skin, root, QStringLiteral("Caption"));
    text->text = QStringLiteral("Turn $(cols)");
    text->setWidth(120, true);
    text->setHeight(24, true);
    text->m_xValue = 100;
    text->m_yValue = 10;
    // The expected box is 120 by 24, so the border is removed to keep it from adding to that size.
    text->setBorderWidth(0);
    auto svg = addSkinElement<SkinElementSvg>(skin, root, QStringLiteral("Vector"));
    svg->svgNormal = fixture(QStringLiteral("square.svg"));
    svg->svgOver = svg->svgNormal;
    svg->setWidth(60, true);
    svg->setHeight(40, true);
    // Anchor 2 is the top right corner, so the offset counts from the right edge: 640 - 60 - 5 =
    // 575.
    svg->anchor = 2;
    svg->m_xValue = 5;
    svg->m_yValue = 5;

    Generation g(skin);
    // The script is kept in a variable because the probe is appended to it. The probe replaces
    // runSkin by a function that calls the former one first and then adds its own entry to the
    // report.
    QString script = g.script();
    // The probe runs after the stub player's own report: it hovers, presses, releases and
    // leaves the button and clicks it, and adds what the pictures showed to the report.
    script += QStringLiteral(
        "\nvar bcCalls = [];\n"
        "StubPlayer.prototype.toggleAutorotate = function() { bcCalls.push('toggleAutorotate'); };\n"
        "var bcRunSkin = runSkin;\n"
        "runSkin = function(container) {\n"
        "\tvar boxes = bcRunSkin(container);\n"
        "\tvar find = function(id) { var all = container.querySelectorAll('.bcskin');"
        " for (var i = 0; i < all.length; i++) if (all[i].bcId == id) return all[i]; return null; };\n"
        "\tvar b = find('Go'); var img = b.bcSubElement; var seen = [];\n"
        "\tvar pick = function() { return img.src == img.bcNormalSrc ? 'normal' : img.src == img.bcOverSrc ? 'over'"
        " : img.src == img.bcDownSrc ? 'down' : 'other'; };\n"
        "\tseen.push(pick());\n"
        "\t['mouseenter', 'mousedown', 'mouseup', 'mouseleave'].forEach(function(type) {"
        " b.dispatchEvent(new MouseEvent(type)); seen.push(pick()); });\n"
        "\tb.click();\n"
        "\tvar photo = find('Photo').bcSubElement; var pr = photo.getBoundingClientRect();\n"
        "\tvar v = find('Vector'); v.dispatchEvent(new MouseEvent('mouseenter'));\n"
        "\tboxes.probe = { button: seen, calls: bcCalls, photoSrc: photo.src.substr(0, 22),"
        " photoBox: [Math.round(pr.width), Math.round(pr.height)], text: find('Caption').bcTextDiv.textContent,"
        " svgSrc: v.bcSubElement.src.substr(0, 26), svgLayers: [getComputedStyle(v.bcSubElement).visibility,"
        " getComputedStyle(v.bcSubElementOver).visibility] };\n"
        "\treturn boxes;\n"
        "};\n");
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(script, 640, 480, &error);
    // An empty report means that the page did not get as far as reporting, and the error text then
    // says why.
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));

    // Each entry holds the element's name followed by left, top, width and height in pixels.
    SkinScriptTesting::verifyBoxes(boxes, {
        {"Photo", 10, 20, 40, 30},
        {"Go", 304, 438, 32, 32},
        {"Caption", 100, 10, 120, 24},
        {"Vector", 575, 5, 60, 40},
    });
    // A failed comparison inside verifyBoxes only leaves that function, so the test has to ask
    // whether it failed and stop here itself.
    if (QTest::currentTestFailed())
        return;
    const QJsonObject probe = boxes.value(QStringLiteral("probe")).toObject();
    QStringList seen;
    for (const QJsonValue &v : probe.value(QStringLiteral("button")).toArray())
        seen << v.toString();
    // The first value is the state before any event, and the others follow mouseenter, mousedown,
    // mouseup and mouseleave. The third step back to "over" shows the branch for a device without
    // touch.
    QCOMPARE(seen, QStringList({"normal", "over", "down", "over", "normal"}));
    // The dispatched mouse events alone do not make a click. The single call comes from the
    // probe's own click(), so the action must run exactly once.
    QCOMPARE(probe.value(QStringLiteral("calls")).toArray().size(), 1);
    // The probe cuts the source to 22 characters, which is the length of this prefix, so the check
    // does not depend on the encoded data. The SVG check below does the same with 26.
    QCOMPARE(probe.value(QStringLiteral("photoSrc")).toString(), QStringLiteral("data:image/png;base64,"));
    QCOMPARE(probe.value(QStringLiteral("photoBox")).toArray(), QJsonArray({40, 30}));
    // The placeholder $(cols) is filled by the stub player, which supplies 36.
    QCOMPARE(probe.value(QStringLiteral("text")).toString(), QStringLiteral("Turn 36"));
    QCOMPARE(probe.value(QStringLiteral("svgSrc")).toString(), QStringLiteral("data:image/svg+xml;base64,"));
    // The pointer is over the element at this time, so the normal layer must be hidden and the
    // over layer visible.
    QCOMPARE(probe.value(QStringLiteral("svgLayers")).toArray(), QJsonArray({"hidden", "visible"}));
}

// Starts a skin with nearly each kind of element in the browser and checks that the expected boxes
// are reported. Positions are not compared, since the aim is that the script runs through to its
// end.
void TestSkinScriptElements::everyElementRunsInTheBrowser()
{
    BROWSERCHECK_REQUIRE_CHROMIUM();
    // The scroll area's own code is another generator's; its content layer is left out here.
    Generation g(everyElementSkin(false));
    // The animation library is a page asset of the output; a stand-in records that the
    // animation was loaded.
    const QString script = QStringLiteral(
                               "var bcLottieLoaded = [];\n"
                               "var lottie = { loadAnimation: function(options) { bcLottieLoaded.push(options.path);"
                               " return { loop: false, currentFrame: 0, setSpeed: function() {},"
                               " setDirection: function() {}, addEventListener: function() {},"
                               " goToAndStop: function() {}, getDuration: function() { return 10; },"
                               " stop: function() {}, play: function() {} }; } };\n")
                           + g.script()
                           + QStringLiteral("\nvar bcRunSkin = runSkin;\n"
                                            "runSkin = function(container) { var boxes = bcRunSkin(container);"
                                            " boxes.lottie = bcLottieLoaded; return boxes; };\n");
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(script, 640, 480, &error);
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));
    // The hotspot, its children and the two marker templates are not asked for in this list, as
    // they serve as patterns for copies.
    for (const char *id : {"Photo", "Go", "Vector", "Anim", "Caption", "Scripted", "Web", "Code", "Mark"})
        QVERIFY2(boxes.contains(QLatin1String(id)), id);
    // The stub notes each path it is asked to load. One entry shows that the animation is loaded a
    // single time, and its path has nothing in front of "images/", so the base path is empty on
    // this page.
    QCOMPARE(boxes.value(QStringLiteral("lottie")).toArray(), QJsonArray({"images/anim.json"}));
}

// The test class with Q_OBJECT is declared in a source file and not in a header, so its moc output
// has to be included at the end, after the class is known. Without that include the test would not
// link.
TURNSCOPE_TEST(TestSkinScriptElements);
#include "tst_skinscriptelements.moc"
