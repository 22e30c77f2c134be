/*
 * Builds skins from a bare root element to thousands of texts, runs the writer over them and
 * checks the player script that comes out. The script can be had as a list of lines, as one byte
 * array or as runs written to a device, and the tests hold these ways to the same bytes. A writer
 * needs buildScopes() before it generates, and two writers agree only if they carry the same
 * userAgent and generatedAt, which is why those are copied. The last tests lower the size at which
 * script sections move to temporary files, a setting shared by the whole process.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"

#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinvariable.h"

#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>

namespace {

using SkinScriptTesting::addSkinElement;
using SkinScriptTesting::generateScript;

// Each skin of these tests starts here, so all have the same file name unless a test sets another.
SkinSPtr newSkin()
{
    SkinSPtr skin = makeSkin();
    skin->fileName = QStringLiteral("/skins/minimal.bcsk");
    return skin;
}

// A skin with one element of the kinds whose scopes differ: a plain rectangle, a
// container with a child, a hotspot template, a cloner and a variable.
SkinSPtr smallSkin()
{
    // The order of the root's children matters: the test with hostile texts reaches them by index,
    // as 0 Box, 1 Panel, 2 ht_node and 3 Thumbs. Changes here also alter the small and the busy
    // golden script, since busySkin() builds on this one.
    SkinSPtr skin = newSkin();
    auto rect = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Box"));
    rect->anchor = 4;
    rect->setXValue(-5);
    rect->setWidth(120);
    rect->setHeight(40);
    rect->setBorderWidth(2);
    rect->borderRadius = 4;
    rect->angle = 12.5f;
    auto container = addSkinElement<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("Panel"));
    container->setYValue(30);
    container->mask = true;
    auto inner = addSkinElement<SkinElementRectangle>(skin, container, QStringLiteral("Inner"));
    inner->backgroundColor = QColor(10, 20, 30, 128);
    inner->tabIndex = 2;
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, skin->rootElement, QStringLiteral("ht_node"));
    addSkinElement<SkinElementRectangle>(skin, hotspot, QStringLiteral("HotspotDot"));
    auto cloner = addSkinElement<SkinElementCloner>(skin, skin->rootElement, QStringLiteral("Thumbs"));
    // Source 0 is a cloner of nodes.
    cloner->clonerSource = 0;
    addSkinElement<SkinElementRectangle>(skin, cloner, QStringLiteral("ThumbFrame"));
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("opened");
    // A value of type 2 is written bare, as false without quotes; frameFollowsTheSkin() looks for
    // exactly that.
    variable->type = 2;
    variable->initValue = QStringLiteral("false");
    skin->variables << variable;
    return skin;
}

// A skin whose elements carry what fills the event sections of the writer: actions on
// mouse and player events, modifiers, a logic block on a variable, a timer, a text and a
// key code, beside elements of several kinds.
SkinSPtr busySkin()
{
    // Starting from the small skin gives the actions below something to aim at: Box, Panel and the
    // variable "opened" come from there.
    SkinSPtr skin = smallSkin();
    // Source and type are given by name and looked up in the enumeration tables, so these must be
    // filled before any busy skin is made. initTestCase() sees to that.
    const auto addAction = [](const SkinElementSPtr &element, const char *source, const char *type,
                              const QString &value, const QString &target = QString()) {
        auto action = std::make_shared<SkinElementAction>(element);
        action->source = EnumTable::ActionSource.valueOf(QLatin1String(source), 0);
        action->type = EnumTable::ActionType.valueOf(QLatin1String(type), 0);
        action->actionValue = value;
        action->actionTarget = target;
        element->actions << action;
    };
    const auto addModifier = [](const SkinElementSPtr &element, const char *type, const char *source,
                                float factor, float offset) {
        auto modifier = std::make_shared<SkinElementModifier>(element);
        modifier->type = EnumTable::ModifierType.valueOf(QLatin1String(type), 0);
        modifier->source = EnumTable::ModifierSource.valueOf(QLatin1String(source), 0);
        modifier->factor = factor;
        modifier->offset = offset;
        element->modifiers << modifier;
    };
    auto button = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("Opener"));
    button->setWidth(32);
    button->setHeight(32);
    button->keyCode = 79;
    addAction(button, "click", "setvariablevalue", QStringLiteral("true"));
    // The helper has no argument for a variable name, so it is set afterwards on the last action.
    // The line has to follow directly on the call whose action it completes.
    button->actions.last()->actionVariableName = QStringLiteral("opened");
    addAction(button, "click", "togglevisible", QString(), QStringLiteral("$Panel"));
    // A target is an element's id after a dollar sign; $self is the element that carries the
    // action.
    addAction(button, "enter", "setalpha", QStringLiteral("0.5"), QStringLiteral("$self"));
    addAction(button, "leave", "setalpha", QStringLiteral("1"), QStringLiteral("$self"));
    addAction(button, "viewerinit", "show", QString(), QStringLiteral("$Box"));
    addModifier(button, "rotate", "pan", 1, 0);
    addModifier(button, "movex", "tilt", 0.5f, 10);
    auto label = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("Caption"));
    // One text with a placeholder, an apostrophe and double quotes, so expanding and escaping have
    // to work together in the golden script.
    label->text = QStringLiteral("Row $(row), it's \"here\"");
    label->setWidth(200);
    label->setHeight(24);
    addAction(label, "doubleclick", "gotourl", QStringLiteral("https://example.org/?a=1&b=2"));
    // The logic is built from the outside in. The expression gets a plain pointer to its block and
    // takes over the block's property, so the block must exist first; the label's list then keeps
    // it alive.
    auto block = std::make_shared<SkinElementLogicBlock>(label, 5);
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), block->logicProperty);
    expression->newValue = QStringLiteral("0.25");
    auto condition = std::make_shared<SkinElementLogicCondition>();
    condition->logicTrigger = 18;
    condition->variableName = QStringLiteral("opened");
    condition->compareValue = QStringLiteral("true");
    expression->addCondition(condition);
    block->addExpression(expression);
    label->logicBlocks << block;
    auto timer = addSkinElement<SkinElementTimer>(skin, skin->rootElement, QStringLiteral("Clock"));
    timer->timeout = 2500;
    timer->timerRepeat = 1;
    addAction(timer, "activate", "hide", QString(), QStringLiteral("$Caption"));
    auto image = addSkinElement<SkinElementImage>(skin, skin->rootElement, QStringLiteral("Logo"));
    addModifier(image, "scale", "fov", 2, 0);
    addAction(image, "mousedown", "changeposition", QStringLiteral("5/5"), QStringLiteral("$self"));
    return skin;
}

// The skins of the golden scripts, by the name of their row's shape.
SkinSPtr goldenSkin(const QString &shape)
{
    // A name that is not known here, the empty one included, gives the skin with just a root
    // element. Each call builds a new skin, so one writer cannot influence the next through it.
    if (shape == QLatin1String("small"))
        return smallSkin();
    if (shape == QLatin1String("busy"))
        return busySkin();
    return newSkin();
}

// The busy skin with a code element and thousands of texts that are not ASCII: a script
// of some megabytes.
SkinSPtr longSkin()
{
    const SkinSPtr skin = busySkin();
    auto code = addSkinElement<SkinElementCode>(skin, skin->rootElement, QStringLiteral("Snippet"));
    // The code has line breaks and a tab of its own, which gives the script a line that is itself
    // several lines long.
    code->code = QStringLiteral("var a = 1;\n\tvar b = a + 1;\n");
    for (int i = 0; i < 2500; ++i) {
        auto text = addSkinElement<SkinElementText>(skin, skin->rootElement, QStringLiteral("T%1").arg(i));
        // The smiley takes two units in a QString but four bytes in UTF-8. Sizes counted in
        // characters would therefore not fit the bytes, and a piece cut in the middle of a
        // character would show.
        text->text = QString::fromUtf8("smile \xF0\x9F\x98\x80 %1").arg(i);
    }
    return skin;
}

// Sets the sections' spill size, and optionally a temporary "folder" that is a file, in
// which nobody can make a file, for one test; both are put back after it.
struct SpillSettings
{
    // The old values are read by the initialisers, before the body changes anything. The temporary
    // file is also constructed before TMPDIR is changed, so it still gets its place in the usual
    // folder.
    SpillSettings(qsizetype size, bool noTemporaryFolder)
        : savedSize(ScriptSection::spillSize())
        , savedFolder(qgetenv("TMPDIR"))
    {
        ScriptSection::setSpillSize(size);
        // Qt takes the temporary folder from TMPDIR on Unix. A path that leads through a regular
        // file fails for every user, whereas a folder without write permission would not stop
        // root. If the file cannot be opened, TMPDIR stays as it was.
        if (noTemporaryFolder && notAFolder.open())
            qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    }
    // Being a destructor, it also runs when a failed check leaves the test early, so later tests
    // do not inherit the settings.
    ~SpillSettings()
    {
        ScriptSection::setSpillSize(savedSize);
        // A null array means that the variable was not set at all, which differs from set but
        // empty. It is then removed again and not set to an empty string.
        if (savedFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedFolder);
    }
    qsizetype savedSize;
    QByteArray savedFolder;
    // Has to exist for as long as TMPDIR names it. It is destroyed after the destructor's body,
    // when the variable has already been put back.
    QTemporaryFile notAFolder;
};

// The line ends stand between the lines, with none after the last. A line break inside a line
// looks the same as one between two lines.
QByteArray scriptBytes(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

// The first tests look at the content of the script, the later ones at the ways in which it is
// held and written. Slots ending in _data supply the rows for the test of the same name.
class TestSkinScriptWriter : public QObject
{
    Q_OBJECT

private slots:
    // The busy skin looks up its actions and modifiers by name, so the tables must be ready before
    // the first test builds one.
    void initTestCase() { initSkinEnumerationTables(); }
    void goldenScripts_data();
    void goldenScripts();
    void hostileTextsKeepTheScriptValid_data();
    void hostileTextsKeepTheScriptValid();
    void frameFollowsTheSkin();
    void templateClassesComeInReverseOrder();
    void imageFolderLosesOneTrailingSlash();
    void goneSkinGivesNothing();
    void longScriptIsItsLinesJoined();
    void spilledSectionsGiveTheSameScript_data();
    void spilledSectionsGiveTheSameScript();
    void sectionsKeepTheirLines_data();
    void sectionsKeepTheirLines();
};

void TestSkinScriptWriter::goldenScripts_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("shape");
    // The empty shape name makes goldenSkin() fall through to the bare skin.
    QTest::newRow("root element only") << QStringLiteral("skinscript/minimal.golden") << QString();
    QTest::newRow("elements in every kind of scope") << QStringLiteral("skinscript/small.golden")
                                                     << QStringLiteral("small");
    QTest::newRow("actions, modifiers, logic, timer and key code")
        << QStringLiteral("skinscript/busy.golden") << QStringLiteral("busy");
}

// Generates the same skin in three ways, each from a fresh copy with its own writer. The first is
// compared with the stored script, the other two with the first, so a failure tells a change in
// the content from a fault in the joining or writing.
void TestSkinScriptWriter::goldenScripts()
{
    QFETCH(QString, golden);
    QFETCH(QString, shape);
    const SkinSPtr skin = goldenSkin(shape);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    const QStringList lines = generateScript(writer);
    TURNSCOPE_COMPARE_GOLDEN(scriptBytes(lines), TestSupport::dataPath(golden));
    // The export takes the file's bytes in one piece: they are the same lines joined.
    const SkinSPtr again = goldenSkin(shape);
    JavaScriptSkin exporter(again, QStringLiteral("images"), false);
    // The version text and the time stamp become part of the script. They are copied after
    // generateScript() has run on the first writer, because that helper sets them to fixed values.
    exporter.userAgent = writer.userAgent;
    exporter.generatedAt = writer.generatedAt;
    exporter.buildScopes();
    QCOMPARE(exporter.generateScript(), scriptBytes(lines));
    // Written to a file a piece at a time, they are the same bytes again; a device that
    // takes no bytes fails the write.
    const SkinSPtr third = goldenSkin(shape);
    JavaScriptSkin streamer(third, QStringLiteral("images"), false);
    streamer.userAgent = writer.userAgent;
    streamer.generatedAt = writer.generatedAt;
    streamer.buildScopes();
    // The runs are fetched once and written twice, to a device that accepts them and to one that
    // does not.
    const ScriptRuns runs = streamer.scriptRuns();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QVERIFY(JavaScriptSkin::writeScript(runs, &file));
    QCOMPARE(file.data(), scriptBytes(lines));
    // A buffer opened for reading takes no bytes, which must make writeScript() return false and
    // not end quietly with a short file.
    QBuffer refusing;
    refusing.open(QIODevice::ReadOnly);
    QVERIFY(!JavaScriptSkin::writeScript(runs, &refusing));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(QString::fromUtf8(scriptBytes(lines)));
}

// Each text holds something that could end a literal or a line too early. A backslash at the end
// would escape the closing quote, U+2028 has counted as a line end in JavaScript, and a closing
// script tag ends a script embedded in a page.
void TestSkinScriptWriter::hostileTextsKeepTheScriptValid_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("it's");
    QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
    QTest::newRow("backslash at the end") << QStringLiteral("path\\");
    QTest::newRow("line feed") << QStringLiteral("one\ntwo");
    QTest::newRow("carriage return and line separator") << QStringLiteral("a\rb") + QChar(0x2028) + QStringLiteral("c");
    QTest::newRow("closing script tag") << QStringLiteral("</script><script>alert(1)</script>");
    QTest::newRow("character outside the basic plane") << QString::fromUtf8("smile \xF0\x9F\x98\x80");
    QTest::newRow("template literal and comment marks") << QStringLiteral("`${x}` /* // */");
}

// Puts one awkward text into each place where a skin's own words reach the script: file name,
// stylesheet, variable, ids, classes, styles, labels and event names. The script as a whole must
// still parse.
void TestSkinScriptWriter::hostileTextsKeepTheScriptValid()
{
    QFETCH(QString, text);
    SkinSPtr skin = smallSkin();
    skin->fileName = QStringLiteral("/skins/") + text + QStringLiteral(".bcsk");
    skin->embeddedStylesheet = QStringLiteral(".bcskin { content: '") + text + QStringLiteral("'; }");
    // smallSkin() gives the variable type 2, whose value is written without quotes. With type 0 an
    // arbitrary text can be its value.
    skin->variables.first()->type = 0;
    skin->variables.first()->initValue = text;
    skin->variables.first()->name = text;
    // Box, then Inner inside Panel, then the hotspot template, by their order in smallSkin().
    const QList<SkinElementSPtr> elements{skin->rootElement->children.at(0),
                                          skin->rootElement->children.at(1)->children.at(0),
                                          skin->rootElement->children.at(2)};
    for (const SkinElementSPtr &element : elements) {
        // The text is added to the id and does not replace it, so the ids stay different from each
        // other. The cloner keeps its id, which is why _thumbs can be searched for below.
        element->setId(element->id() + text);
        element->cssClasses = text;
        element->cssStyles = QStringLiteral("color: red; content: '") + text + QStringLiteral("';");
        element->ariaLabel = text;
        element->ariaRole = text;
        element->hotspotProxy = text;
        element->m_useXPosCss = true;
        element->m_xPosCss = text;
    }
    // Elements of the skin, of a hotspot template and of a cloner instance that act when
    // the variable changes: its name becomes part of event names.
    for (const SkinElementSPtr &element : {skin->rootElement->children.at(0),
                                           skin->rootElement->children.at(2)->children.at(0),
                                           skin->rootElement->children.at(3)->children.at(0)}) {
        auto action = std::make_shared<SkinElementAction>(element);
        action->type = 9;
        action->source = 19;
        // The same text as the variable's new name above; the two have to agree for the action to
        // follow that variable.
        action->actionVariableName = text;
        element->actions << action;
    }
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.skinConfiguration.insert(QStringLiteral("unused"), text);
    // The shared fixed stamp would replace the hostile version text, so the writer runs
    // here without it.
    writer.userAgent = text;
    // Done by hand because the generateScript() helper is not used here; scopes come first, then
    // the lines.
    writer.buildScopes();
    const QStringList lines = writer.generate();
    QVERIFY(!lines.isEmpty());
    const QString script = lines.join(QLatin1Char('\n'));
    // The event names are used as quoted keys in brackets. After a dot, a name such as
    // bcEvent_varchanged_it's would not parse. The first form reaches the instances of the cloner,
    // the second an element's own handler.
    QVERIFY(script.contains(QLatin1String("me._thumbs.bcInstances[i]['bcEvent_varchanged_")));
    QVERIFY(script.contains(QLatin1String("me['bcEvent_varchanged_")));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(QString::fromUtf8(scriptBytes(lines)));
}

// The frame holds optional parts that appear only when the skin needs them. The bare skin must
// have none of those checked here; the rich one has a stylesheet, translations, a hotspot template
// and a variable, and must have theirs.
void TestSkinScriptWriter::frameFollowsTheSkin()
{
    SkinSPtr skin = newSkin();
    // Blanks and a line break alone count as no stylesheet, so no style element may be created for
    // them.
    skin->embeddedStylesheet = QStringLiteral("  \n ");
    JavaScriptSkin plain(skin, QStringLiteral("images"), false);
    const QString plainText = generateScript(plain).join(QLatin1Char('\n'));
    QVERIFY(!plainText.contains(QLatin1String("document.createElement('style')")));
    QVERIFY(!plainText.contains(QLatin1String("addTranslations")));
    QVERIFY(!plainText.contains(QLatin1String("nodeMarker")));
    QVERIFY(!plainText.contains(QLatin1String("hotspotTemplates")));
    QVERIFY(!plainText.contains(QLatin1String("onYouTubeIframeAPIReady")));

    SkinSPtr rich = smallSkin();
    rich->embeddedStylesheet = QStringLiteral("@font-face { src: url('fonts/a.woff'); }");
    JavaScriptSkin writer(rich, QStringLiteral("images"), false);
    writer.translations = QStringLiteral("{\"de\":{\"Hello\":\"Hallo\"}}");
    const QString text = generateScript(writer).join(QLatin1Char('\n'));
    // The relative address in the stylesheet gets $(skinbase) in front, and its single quotes
    // become escaped double quotes: url('fonts/a.woff') is written as
    // url(\"$(skinbase)fonts\/a.woff\"). The line checked next replaces that mark by the real base
    // path at run time.
    QVERIFY(text.contains(QStringLiteral("\ths='@font-face { src: url(%1$(skinbase)fonts%2a.woff%1); }';").arg(QLatin1String("\\\""), QLatin1String("\\/"))));
    QVERIFY(text.contains(QLatin1String("\ths = hs.replace(/\\$\\(skinbase\\)/g,basePath);")));
    QVERIFY(text.contains(QLatin1String("\tplayer.addTranslations({\"de\":{\"Hello\":\"Hallo\"}})")));
    QVERIFY(text.contains(QLatin1String("\tvar hotspotTemplates={};")));
    QVERIFY(text.contains(QLatin1String("\t\tfor (const id in hotspotTemplates) {")));
    QVERIFY(text.contains(QLatin1String("player.addVariable('opened', 2, false, { ignoreInState: 0  });")));
}

// The cloner A comes first in the tree and the hotspot H later, inside a container. In the script
// the class of H has to stand before that of A.
void TestSkinScriptWriter::templateClassesComeInReverseOrder()
{
    SkinSPtr skin = newSkin();
    auto cloner = addSkinElement<SkinElementCloner>(skin, skin->rootElement, QStringLiteral("A"));
    auto container = addSkinElement<SkinElementContainer>(skin, skin->rootElement, QStringLiteral("C"));
    addSkinElement<SkinElementHotspot>(skin, container, QStringLiteral("H"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    const QString text = generateScript(writer).join(QLatin1Char('\n'));
    // The ids appear in lower case in the class names: H gives SkinHotspotClass_h and A gives
    // SkinCloner_a_Class.
    const qsizetype hotspotClass = text.indexOf(QLatin1String("function SkinHotspotClass_h("));
    const qsizetype clonerClass = text.indexOf(QLatin1String("function SkinCloner_a_Class("));
    // indexOf() gives -1 for a text that is not found, so this also proves that the class is
    // there, and with the next check that both are.
    QVERIFY(hotspotClass > 0);
    QVERIFY(clonerClass > hotspotClass);
    QVERIFY(text.indexOf(QLatin1String("this.addSkin=function() {")) < hotspotClass);
}

void TestSkinScriptWriter::imageFolderLosesOneTrailingSlash()
{
    const SkinSPtr skin = newSkin();
    QCOMPARE(JavaScriptSkin(skin, QStringLiteral("images/"), false).imageFolder, QStringLiteral("images"));
    // Just one slash is taken off, so of two the first remains.
    QCOMPARE(JavaScriptSkin(skin, QStringLiteral("images//"), false).imageFolder, QStringLiteral("images/"));
}

// The writer does not own its skin. Once the last owner has dropped it, generate() has to return
// an empty list, even though the scopes were built while the skin was still there.
void TestSkinScriptWriter::goneSkinGivesNothing()
{
    SkinSPtr skin = newSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    skin.reset();
    QVERIFY(writer.generate().isEmpty());
}

// A script far longer than the pieces the export writes at a time: texts outside the
// basic plane and a line that itself holds line breaks (a code element's text, indented
// as one line) come out as the lines joined, in one buffer or written in pieces.
void TestSkinScriptWriter::longScriptIsItsLinesJoined()
{
    // Three writers share this one skin, where goldenScripts() builds a new one for each. The
    // equal results also show that generating leaves the skin unchanged as far as the script goes.
    const SkinSPtr skin = longSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    const QByteArray expected = scriptBytes(generateScript(writer));
    // Guards the purpose of the test: a script of 2 MiB or less might fit into too few pieces. The
    // message gives the size reached.
    QVERIFY2(expected.size() > 2 * 1024 * 1024, QByteArray::number(expected.size()));
    JavaScriptSkin exporter(skin, QStringLiteral("images"), false);
    exporter.userAgent = writer.userAgent;
    exporter.generatedAt = writer.generatedAt;
    exporter.buildScopes();
    QVERIFY(exporter.generateScript() == expected);
    JavaScriptSkin streamer(skin, QStringLiteral("images"), false);
    streamer.userAgent = writer.userAgent;
    streamer.generatedAt = writer.generatedAt;
    streamer.buildScopes();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QVERIFY(JavaScriptSkin::writeScript(streamer.scriptRuns(), &file));
    QVERIFY(file.data() == expected);
}

// A section holds its lines as UTF-8 with their ends: a line with line breaks stays one
// line, a copy shares the text until either side grows, and a section appended to
// itself doubles.
void TestSkinScriptWriter::spilledSectionsGiveTheSameScript_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<qsizetype>("spillSize");
    QTest::addColumn<bool>("noTemporaryFolder");
    // With a limit of one byte, practically any line is too much to keep in memory.
    QTest::newRow("every line of a busy skin spilled on its own") << QStringLiteral("busy") << qsizetype(1) << false;
    QTest::newRow("a small skin's lines spilled a few at a time") << QStringLiteral("small") << qsizetype(300) << false;
    // 64 KiB against a script of more than 2 MiB, so the limit is passed again and again.
    QTest::newRow("a long script spilled in pieces") << QStringLiteral("long") << qsizetype(65536) << false;
    // The limit asks for spilling but no file can be made, so the lines have to stay in memory and
    // the script must still be complete.
    QTest::newRow("no temporary folder keeps the lines in memory") << QStringLiteral("busy") << qsizetype(1) << true;
}

// A section that outgrows the spill size moves its lines to a temporary file: the script
// written or generated from it is the same, line breaks inside a line and all.
void TestSkinScriptWriter::spilledSectionsGiveTheSameScript()
{
    QFETCH(QString, shape);
    QFETCH(qsizetype, spillSize);
    QFETCH(bool, noTemporaryFolder);
    // The long skin is handled here because goldenSkin() does not know that name and would return
    // the bare skin.
    const auto makeSkin = [&shape]() { return shape == QLatin1String("long") ? longSkin() : goldenSkin(shape); };
    const SkinSPtr held = makeSkin();
    JavaScriptSkin writer(held, QStringLiteral("images"), false);
    // Generated before the settings below take effect, so the expected bytes come from sections
    // with the usual limit.
    const QByteArray expected = scriptBytes(generateScript(writer));

    // Has to stand before the second writer fills its sections. Being declared earlier than the
    // runs, it is also destroyed after them, so the usual settings return when the spilled
    // sections are gone.
    const SpillSettings settings(spillSize, noTemporaryFolder);
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin streamer(skin, QStringLiteral("images"), false);
    streamer.userAgent = writer.userAgent;
    streamer.generatedAt = writer.generatedAt;
    streamer.buildScopes();
    const ScriptRuns runs = streamer.scriptRuns();
    // Makes sure that the row tests what its name says: without this check, sections that never
    // spilled would pass as well.
    const bool spilled = std::any_of(runs.cbegin(), runs.cend(), [](const ScriptRun &run) { return run.lines.isSpilled(); });
    QCOMPARE(spilled, !noTemporaryFolder);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QVERIFY(JavaScriptSkin::writeScript(runs, &file));
    QVERIFY(file.data() == expected);
    // Writing to a device and reading the lines back are two ways out of a spilled section, so
    // both are compared.
    QVERIFY(scriptBytes(flattenedRuns(runs)) == expected);
}

void TestSkinScriptWriter::sectionsKeepTheirLines_data()
{
    QTest::addColumn<qsizetype>("spillSize");
    // Takes the limit in force when the rows are made, so this row changes nothing.
    QTest::newRow("in memory") << ScriptSection::spillSize();
    QTest::newRow("every line spilled") << qsizetype(1);
    QTest::newRow("spilled every few lines") << qsizetype(20);
}

// Works on sections alone, without a skin. Four lines of different kinds go in: plain ASCII,
// characters of two and four bytes, an empty line, and one with a line break inside that must
// still count as one.
void TestSkinScriptWriter::sectionsKeepTheirLines()
{
    QFETCH(qsizetype, spillSize);
    const SpillSettings settings(spillSize, false);
    ScriptSection section;
    section << QStringLiteral("var a=1;") << QString::fromUtf8("// \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80")
            << QString() << QStringLiteral("one\ntwo");
    const QStringList expected{QStringLiteral("var a=1;"), QString::fromUtf8("// \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"),
                               QString(), QStringLiteral("one\ntwo")};
    QCOMPARE(section.lines(), expected);
    // The bytes of a single line are asked for only while the section is in memory. Index 1 is the
    // second line, and its bytes are UTF-8.
    if (!section.isSpilled())
        QCOMPARE(section.lineBytes(1), QByteArrayView("// \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"));
    // The bytes of the four lines are 8, 13, 0 and 7. In the second, the two accented letters take
    // two bytes each and the smiley four. Each line adds two for the indent and one for its end,
    // the empty line too, which makes 28 + 12 = 40. The break inside the last line gets no indent
    // of its own.
    QCOMPARE(section.indentedSize(2), qsizetype(8 + 13 + 0 + 7 + 4 * 3));

    // Both sides grow after the copy is made, and neither may see the other's new line, even when
    // the earlier lines are in a file.
    ScriptSection copy = section;
    copy << QStringLiteral("copy only");
    section << QStringLiteral("original only");
    QCOMPARE(copy.lines(), expected + QStringList{QStringLiteral("copy only")});
    QCOMPARE(section.lines(), expected + QStringList{QStringLiteral("original only")});

    ScriptSection joined;
    joined << copy;
    joined << section;
    QCOMPARE(joined.lines(), copy.lines() + section.lines());
    // The section is source and target at once, so it must append the lines it had at the start
    // and not follow its own growth. Two sections of five lines make ten, and then twenty.
    joined << joined;
    QCOMPARE(joined.lineCount(), 2 * (copy.lineCount() + section.lineCount()));
    QCOMPARE(joined.lines().mid(joined.lineCount() / 2), copy.lines() + section.lines());
}

TURNSCOPE_TEST(TestSkinScriptWriter);
#include "tst_skinscriptwriter.moc"
