/*
 * These Qt Test cases call single pieces of the skin script writer and compare what comes back
 * with exact text, file names or rectangles. Most build a fresh skin with makeSkin, wrap it in a
 * JavaScriptSkin and read its results straight from the writer's own members, so no state passes
 * from one test to the next. Each slot ending in _data fills the table for the slot of the same
 * name, which runs once per row. Where a test looks up generators or generates the script,
 * buildScopes comes first. Two tests also hand their output to Node, after the plain text checks.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/jsskinelementabstractrectangle.h"
#include "skinscript/jstextvalue.h"
#include "skinscript/skingzip.h"

#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementvideo.h"
#include "skin/skinvariable.h"

#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The element goes directly under the root element. The pointer returned has the concrete type T,
// so a test can set fields that the shared base does not offer.
template<class T>
std::shared_ptr<T> addElement(const SkinSPtr &skin, const QString &id)
{
    return SkinScriptTesting::addSkinElement<T>(skin, skin->rootElement, id);
}

// The picture's own size is 60 x 40, while svgFiles asks for 30 x 20, so the size check there can
// only pass if the rendering follows the requested size.
const QByteArray kSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\" viewBox=\"0 0 60 40\">"
                      "<rect width=\"60\" height=\"40\" fill=\"red\"/></svg>");

} // namespace

class TestSkinScriptParts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the enumeration tables are set up before
    // any skin is built.
    void initTestCase() { initSkinEnumerationTables(); }
    void writeFilesKeepsUnchangedFiles();
    void writeFilesRefusesNamesOutsideTheFolder();
    void svgFiles_data();
    void svgFiles();
    void imageFolderTypedOnWindows();
    void hotspotTemplates_data();
    void hotspotTemplates();
    void variableDeclarations_data();
    void variableDeclarations();
    void cssMaps_data();
    void cssMaps();
    void centredPosition_data();
    void centredPosition();
    void elementRectHalvesTheBorder();
    void registerTextKeepsTheFirstChange();
    void dataUrlPieces_data();
    void dataUrlPieces();
    void textValueExpressionPrefix();
};

// The same writer writes the same folder twice. In between, both files are dated back and one gets
// new content, so the modification times show which of them the second run wrote again.
void TestSkinScriptParts::writeFilesKeepsUnchangedFiles()
{
    QTemporaryDir dir;
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.outputFolder = dir.path();
    writer.addFile(QStringLiteral("images/a.png"), "first");
    // The test never creates images or images/sub, so the writer has to create the missing folders
    // itself.
    writer.addFile(QStringLiteral("images/sub/b.png"), "second");
    QStringList paths;
    QVERIFY(writer.writeFiles(&paths));
    QCOMPARE(paths, QStringList({dir.filePath(QStringLiteral("images/a.png")),
                                 dir.filePath(QStringLiteral("images/sub/b.png"))}));
    const QString a = dir.filePath(QStringLiteral("images/a.png"));
    const QString b = dir.filePath(QStringLiteral("images/sub/b.png"));
    // Two days is far more than the coarsest time stamp a file system keeps, so a file that was
    // written again is clearly newer than this.
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    for (const QString &path : {a, b}) {
        QFile file(path);
        // ReadWrite keeps the content. WriteOnly alone would truncate the file, and the unchanged
        // file would then differ from the bytes held by the writer.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Same bytes stay untouched; same size but other bytes are rewritten.
    writer.addFile(QStringLiteral("images/sub/b.png"), "SECOND");
    // Emptied so that the count below speaks for the second run alone.
    paths.clear();
    QVERIFY(writer.writeFiles(&paths));
    // A file that was left alone is still reported, so the list names the whole output and not
    // only what was written this time.
    QCOMPARE(paths.size(), 2);
    QCOMPARE(QFileInfo(a).lastModified(), old);
    QVERIFY(QFileInfo(b).lastModified() > old);
    QFile rewritten(b);
    QVERIFY(rewritten.open(QIODevice::ReadOnly));
    QCOMPARE(rewritten.readAll(), QByteArray("SECOND"));
}

// A name that would end up outside the output folder is refused, but it does not stop the names
// that are fine.
void TestSkinScriptParts::writeFilesRefusesNamesOutsideTheFolder()
{
    QTemporaryDir dir;
    // The output folder is one level below the temporary folder, so "../x" would land in a place
    // that the test can inspect and that is removed afterwards.
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.outputFolder = dir.filePath(QStringLiteral("out"));
    writer.addFile(QStringLiteral("../x"), "escaped");
    writer.addFile(QStringLiteral("/tmp/absolute"), "escaped");
    writer.addFile(QStringLiteral("ok.txt"), "kept");
    QStringList paths;
    // Each call swallows one matching warning and fails the test if that warning never comes, so
    // two calls demand one warning for each of the two refused names.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("leaves the output folder")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("leaves the output folder")));
    // The result is false as soon as a name is refused, although ok.txt is written and reported. A
    // false result therefore does not mean that the folder is empty.
    QVERIFY(!writer.writeFiles(&paths));
    QCOMPARE(paths, QStringList{dir.filePath(QStringLiteral("out/ok.txt"))});
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));
    QCOMPARE(writer.writeErrors.size(), 2);
}

void TestSkinScriptParts::svgFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<bool>("svgToPng");
    // The names must be in the order in which the writer's keys come out, and the picture must be
    // first, because svgFiles decodes the first entry as PNG. "a.png" sorts before "a.svg", so
    // both hold.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("svg with its rendering") << "icons/a.svg" << false << false
                                            << QStringList{"icons/a.png", "icons/a.svg"};
    QTest::newRow("only the rendering") << "icons/a.svg" << false << true << QStringList{"icons/a.png"};
    // The entry keeps its .svgz name although its bytes are the inflated text.
    QTest::newRow("compressed svg is stored inflated") << "b.svgz" << true << false
                                                       << QStringList{"b.png", "b.svgz"};
    // Only the end of the name may change: x.svg/y.svg becomes x.svg/y.png. Replacing every ".svg"
    // would rename the folder as well.
    QTest::newRow("only the suffix is replaced") << "x.svg/y.svg" << false << true << QStringList{"x.svg/y.png"};
    QTest::newRow("the picture's own name is kept") << "icons/a.png" << false << true << QStringList{"icons/a.png"};
}

// Adds one picture, packed or plain, and checks the set of stored names, the size of the rendering
// and, where the SVG is kept, its bytes.
void TestSkinScriptParts::svgFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, compressed);
    QFETCH(bool, svgToPng);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.svgToPng = svgToPng;
    writer.addSvgFile(name, compressed ? gzipCompress(kSvg) : kSvg, QSize(30, 20));
    QCOMPARE(writer.files.keys(), expected);
    QImage rendering;
    QVERIFY(rendering.loadFromData(writer.files.value(expected.first()), "PNG"));
    QCOMPARE(rendering.size(), QSize(30, 20));
    // The comparison is with the plain text in the packed row too, which proves that the writer
    // inflates before it stores.
    if (!svgToPng)
        QCOMPARE(writer.files.value(name), kSvg);
}

// Backslashes become forward slashes and the one at the end is dropped, so names can be joined to
// the folder with a single slash.
void TestSkinScriptParts::imageFolderTypedOnWindows()
{
    JavaScriptSkin writer(makeSkin(), QStringLiteral("skin\\pictures\\"), false);
    QCOMPARE(writer.imageFolder, QStringLiteral("skin/pictures"));
}

void TestSkinScriptParts::hotspotTemplates_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("no template") << QStringList();
    QTest::newRow("one template") << QStringList{"ht_one"};
    // The apostrophe in the second id checks that ids are quoted for the script. Left as it is, it
    // would end the string literal early.
    QTest::newRow("two templates, the last is the default") << QStringList{"ht_a", "it's b"};
}

// Checks the hotspot factory twice: first as text, then by running it in Node with small
// constructors in place of the real template classes.
void TestSkinScriptParts::hotspotTemplates()
{
    QFETCH(QStringList, ids);
    const SkinSPtr skin = makeSkin();
    for (const QString &id : ids)
        addElement<SkinElementHotspot>(skin, id);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList script = writer.generate();
    const QStringList lines = writer.writeHotspotTemplates();
    // Without a template the factory must be missing from the whole script, not just from the
    // lines of this one method.
    if (ids.isEmpty()) {
        QVERIFY(lines.isEmpty());
        QVERIFY(!script.join(QLatin1Char('\n')).contains(QLatin1String("addSkinHotspot")));
        return;
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // The last template needs no condition because it is the fallback. Two ids give one
    // comparison, a single id gives none.
    QCOMPARE(text.count(QLatin1String("if (hotspot.skinid==")), ids.size() - 1);
    // The fallback branch also writes the default id back into the hotspot. The tabs and line
    // breaks are part of the match, so a change of indentation in the writer shows up here.
    QVERIFY(text.contains(QLatin1String("\t{\n\t\t\thotspot.skinid = ") + jsSingleQuoted(ids.last())));
    QVERIFY(text.contains(QLatin1String("me.removeSkinHotspots=function() {")));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(script.join(QLatin1Char('\n')));
    // The factory picks the template by skin id, the last one for anything else.
    QString harness = QStringLiteral("var hotspotTemplates={}; var me={}; var player={addListener:function(){}};\n");
    for (const QString &id : ids)
        harness += QStringLiteral("function SkinHotspotClass_%1(s,h){this.made=%2;}\n")
                       .arg(skin->rootElement->findElement(id, false)->scriptName, jsSingleQuoted(id));
    // Asks for an id that is only known in the two-template row, an unknown id and an empty one.
    // The answers are printed as one JSON array because standard output is all the test gets back.
    harness += text + QStringLiteral("\nvar out=[];['ht_a','nothing',''].forEach(function(k){"
                                     "out.push(me.addSkinHotspot({skinid:k}).made);});"
                                     "process.stdout.write(JSON.stringify(out));");
    bool ok = false;
    const QString output = ScriptCheck::run(harness, &ok);
    QVERIFY2(ok, qPrintable(output));
    const QJsonArray made = QJsonDocument::fromJson(output.toUtf8()).array();
    // With ht_a and "it's b" the answers are "ht_a", "it's b", "it's b". With only ht_one, "ht_a"
    // is unknown too, so all three are "ht_one".
    QCOMPARE(made.at(0).toString(), ids.size() == 2 ? ids.first() : ids.last());
    QCOMPARE(made.at(1).toString(), ids.last());
    QCOMPARE(made.at(2).toString(), ids.last());
}

// In these rows type 0 is text, 1 a number and 2 a boolean. The customProperty part is expected
// with propertyType 0 and absent with 3.
void TestSkinScriptParts::variableDeclarations_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("propertyType");
    QTest::addColumn<QString>("initial");
    // A null string means that the variable has no configured value, which the test tells apart
    // from an empty one.
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty number is 0") << 1 << 3 << "" << QString()
                                       << "player.addVariable('v', 1, 0, { ignoreInState: 0  });";
    QTest::newRow("empty boolean is false") << 2 << 3 << "" << QString()
                                            << "player.addVariable('v', 2, false, { ignoreInState: 0  });";
    QTest::newRow("empty text is an empty string") << 0 << 3 << "" << QString()
                                                   << "player.addVariable('v', 0, \"\", { ignoreInState: 0  });";
    QTest::newRow("text with a quote and a line break is escaped")
        << 0 << 3 << "a\"b\nc" << QString() << "player.addVariable('v', 0, \"a\\\"b\\nc\", { ignoreInState: 0  });";
    // The configured 2.5 wins over the initial 1 and appears twice, as the start value and as
    // defaultValue.
    QTest::newRow("configured number replaces the initial value")
        << 1 << 0 << "1" << "2.5"
        << "player.addVariable('v', 1, 2.5, { ignoreInState: 0 , customProperty: { variableType: 1, "
           "propertyType: 0, defaultValue: 2.5 } });";
    // Numbers are written without quotes, so configured text must never reach the script as it
    // stands. What does not read as a number becomes 0, and not the initial value 1.
    QTest::newRow("configured number that is code becomes 0")
        << 1 << 3 << "1" << "1);alert(1" << "player.addVariable('v', 1, 0, { ignoreInState: 0  });";
    // The same rule for booleans: the result is false although the initial value is true.
    QTest::newRow("configured boolean that is code becomes false")
        << 2 << 3 << "true" << "true});alert(1);({" << "player.addVariable('v', 2, false, { ignoreInState: 0  });";
    QTest::newRow("decimal comma reads as a number") << 1 << 3 << "1,5" << QString()
                                                     << "player.addVariable('v', 1, 1.5, { ignoreInState: 0  });";
}

void TestSkinScriptParts::variableDeclarations()
{
    QFETCH(int, type);
    QFETCH(int, propertyType);
    QFETCH(QString, initial);
    QFETCH(QString, configured);
    QFETCH(QString, expected);
    const SkinSPtr skin = makeSkin();
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("v");
    variable->type = type;
    variable->propertyType = propertyType;
    variable->initValue = initial;
    skin->variables << variable;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    // Tests for null and not for empty, so a row with an empty configured value would still be
    // inserted.
    if (!configured.isNull())
        writer.skinConfiguration.insert(QStringLiteral("v"), configured);
    // The skin has no variable of this name. The comparison with a list of one shows that such an
    // entry adds no declaration.
    writer.skinConfiguration.insert(QStringLiteral("other"), QStringLiteral("ignored"));
    writer.writeVariableDeclarations();
    QCOMPARE(writer.variableDeclarations, QStringList{expected});
}

// The kind selects the element that cssMaps builds and is also its id. An expected QString() means
// that the property is missing from the map, since looking up a missing key gives a null string.
void TestSkinScriptParts::cssMaps_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::newRow("mask clips") << "masked" << false << "overflow" << "hidden";
    QTest::newRow("no mask, no overflow") << "plain" << false << "overflow" << QString();
    QTest::newRow("safe area keeps right") << "safearea" << false << "right" << "0px";
    QTest::newRow("safe area width") << "safearea" << false << "width"
                                     << "calc(100% - env(safe-area-inset-left) - env(safe-area-inset-right))";
    QTest::newRow("lottie transparent background") << "lottie" << false << "background" << "rgba(0,0,0,0)";
    QTest::newRow("video placeholder in the preview") << "video" << true << "background-image"
                                                      << "url(\"media/skin_video_bg.png\")";
    QTest::newRow("no video placeholder in an export") << "video" << false << "background-image" << QString();
    QTest::newRow("seek bar has no background") << "seekbar" << false << "background" << QString();
    QTest::newRow("scroll area has no corner radius") << "scrollarea" << false << "border-radius" << QString();
    QTest::newRow("zero opacity hides") << "transparent" << false << "visibility" << "hidden";
    // The opacity is stored as a float. 0.3f widened to a double is 0.30000001192092896, and the
    // text keeps all those digits instead of rounding to 0.3.
    QTest::newRow("opacity widened from float") << "translucent" << false << "opacity" << "0.30000001192092896";
    QTest::newRow("percent height") << "percent" << false << "height" << "50%";
    QTest::newRow("no position when both css positions are empty") << "cssless" << false << "position" << QString();
    QTest::newRow("pointer cursor") << "pointer" << false << "cursor" << "pointer";
}

// Builds one element for the row's kind and reads a single property from the map of its generator.
// Kinds without a class of their own are containers with one setting changed.
void TestSkinScriptParts::cssMaps()
{
    QFETCH(QString, kind);
    QFETCH(bool, preview);
    QFETCH(QString, property);
    QFETCH(QString, value);
    const SkinSPtr skin = makeSkin();
    SkinElementSPtr element;
    if (kind == QLatin1String("lottie")) {
        element = addElement<SkinElementLottie>(skin, kind);
    } else if (kind == QLatin1String("video")) {
        element = addElement<SkinElementVideo>(skin, kind);
    } else if (kind == QLatin1String("seekbar")) {
        element = addElement<SkinElementSeekbar>(skin, kind);
    } else if (kind == QLatin1String("scrollarea")) {
        element = addElement<SkinElementScrollarea>(skin, kind);
    } else {
        auto container = addElement<SkinElementContainer>(skin, kind);
        container->mask = kind == QLatin1String("masked");
        container->useSafeArea = kind == QLatin1String("safearea");
        if (container->useSafeArea)
            container->anchor = 8;
        if (kind == QLatin1String("transparent"))
            container->alpha = 0;
        if (kind == QLatin1String("translucent"))
            container->alpha = 0.3f;
        if (kind == QLatin1String("percent")) {
            // With this unit the stored height of 50 is a percentage, hence "50%" and not "50px".
            container->hUnit = 1;
            container->m_height = 50;
        }
        if (kind == QLatin1String("cssless")) {
            container->m_useXPosCss = true;
            container->m_useYPosCss = true;
        }
        if (kind == QLatin1String("pointer"))
            container->cursor = 2;
        element = container;
    }
    JavaScriptSkin writer(skin, QStringLiteral("images"), preview);
    writer.buildScopes();
    // buildScopes fills this table, which is keyed by the element's address, so the lookup only
    // works after that call and with the same object that sits in the skin.
    JsSkinElement *generator = writer.generators.at(element.get());
    QCOMPARE(generator->cssProperties().value(property), value);
}

void TestSkinScriptParts::centredPosition_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<int>("border");
    QTest::addColumn<QString>("expected");
    // The zero terms are left out: a border of 0 and the offset "0%" add nothing to the
    // expression.
    QTest::newRow("short form") << "0%" << 0 << "\tme._a.style.left = 'calc(50% - (100px / 2))';";
    QTest::newRow("border form") << "0px" << 2 << "\tme._a.style.left = 'calc(50% - (100px / 2) - (2px / 2))';";
    // The offset is compared as text, so "0.0px" does not count as zero. It selects the long form,
    // which then also carries the border term of 0px.
    QTest::newRow("offset counts as text") << "0.0px" << 0
                                           << "\tme._a.style.left = 'calc(50% - (100px / 2) - (0px / 2) + 0.0px)';";
}

void TestSkinScriptParts::centredPosition()
{
    QFETCH(QString, offset);
    QFETCH(int, border);
    QFETCH(QString, expected);
    QStringList lines;
    writeCenteredPosition(lines, 1, true, QStringLiteral("me._a"), QStringLiteral("100px"), border, offset);
    QCOMPARE(lines, QStringList{expected});
}

// Half of the left border lies outside the element's position. From x = 10 and a left border of 3
// the rectangle starts at 8, as 10 - 1.5 ends on the lower whole number, while y stays 20 because
// the top border is 0.
void TestSkinScriptParts::elementRectHalvesTheBorder()
{
    const SkinSPtr skin = makeSkin();
    auto rect = addElement<SkinElementRectangle>(skin, QStringLiteral("r"));
    rect->setX(10);
    rect->setY(20);
    rect->splitBorderWidth = true;
    rect->setBorderWidthSplitValues({0, 0, 0, 3});
    JavaScriptSkinBase scope(nullptr);
    QCOMPARE(scope.elementRect(rect).topLeft(), QPoint(8, 20));
}

// A text equal to the current one registers nothing. The first different text stores the key and
// changes the target, and a later text for the same key is ignored, so the order of the calls
// decides.
void TestSkinScriptParts::registerTextKeepsTheFirstChange()
{
    JavaScriptSkinBase scope(nullptr);
    QList<int> keys;
    QString target = QStringLiteral("same");
    scope.registerText(&keys, 3, QStringLiteral("same"), &target);
    QVERIFY(keys.isEmpty());
    scope.registerText(&keys, 3, QStringLiteral("first"), &target);
    scope.registerText(&keys, 3, QStringLiteral("second"), &target);
    QCOMPARE(keys, QList<int>{3});
    QCOMPARE(target, QStringLiteral("first"));
}

// A text of 900 characters fits on two lines and one of 1000 needs a third, so a full piece holds
// at least 450 and fewer than 500 characters. Empty data still gives one complete statement.
void TestSkinScriptParts::dataUrlPieces_data()
{
    QTest::addColumn<int>("base64Length");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("one thousand characters in three lines") << 1000 << 3;
    QTest::newRow("exactly two pieces") << 900 << 2;
    QTest::newRow("no bytes") << 0 << 1;
}

void TestSkinScriptParts::dataUrlPieces()
{
    QFETCH(int, base64Length);
    QFETCH(int, lineCount);
    const SkinSPtr skin = makeSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    JsSkinElement *generator = writer.generators.at(skin->rootElement.get());
    // Three bytes become four base64 characters, so 1000 characters come from 750 bytes. The
    // lengths in the table must be multiples of 4, or the division would round down and the text
    // would come out shorter.
    const QByteArray bytes(base64Length / 4 * 3, 'x');
    const QStringList lines = generator->embedDataUrl(QStringLiteral("hs"), bytes, QStringLiteral("image/png"));
    QCOMPARE(lines.size(), lineCount);
    // The slash of the type is escaped as \/, which a script string reads as a plain slash. With
    // no bytes the first and the last line are the same one, and it must pass both checks.
    QVERIFY(lines.first().startsWith(QLatin1String("hs='data:image\\/png;base64,")));
    QVERIFY(lines.last().endsWith(QLatin1Char(';')));
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(QStringLiteral("var hs;\n") + lines.join(QLatin1Char('\n')));
}

// The prefix := marks an expression only at the very start. Alone it gives an expression with
// empty text, while in "a:=b" it is ordinary text and stays in the output.
void TestSkinScriptParts::textValueExpressionPrefix()
{
    JsTextValue expression(QStringLiteral(":="));
    QVERIFY(expression.isExpression);
    QVERIFY(expression.text.isEmpty());
    JsTextValue literal(QStringLiteral("a:=b"));
    QVERIFY(!literal.isExpression);
    QCOMPARE(literal.script, QStringLiteral("a:=b"));
}

// The class with Q_OBJECT is declared in a .cpp file, so the code that moc generates has to be
// included here, after the declaration.
TURNSCOPE_TEST(TestSkinScriptParts);
#include "tst_skinscriptparts.moc"
