/*
 * Checks how texts written in a skin turn into JavaScript: plain texts into string literals,
 * placeholders into expressions read at run time, and texts starting with := into code. The text
 * tests go through quoted(), which sets up a small skin, a writer and a scope and gives back the
 * script, the translation template, its parameters and the events the text depends on. The style
 * tests put an element into a skin, let buildScopes() make its generator and read what that
 * returns. Where comparing strings is not enough, the output is parsed or run by Node.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/javascriptskincloneelement.h"
#include "skinscript/javascriptskinhotspot.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/jsskinelementrectangle.h"
#include "skinscript/jstextvalue.h"

#include "config/bcenumerationtables.h"
#include "project/bcobjectproject.h"
#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinvariable.h"

#include "scriptcheck.h"
#include "testsupport/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The variable's name is part of what the tests expect: the rows with $(*door) and $(;door) refer
// to it, and eventNames() looks for varchanged_door.
SkinSPtr skinWithVariable()
{
    SkinSPtr skin = makeSkin();
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("door");
    variable->propertyType = 1;
    skin->variables << variable;
    return skin;
}

// The defaults are the plain case: no script prefix, no project to include files from, a
// double-quoted literal, and a scope without an element.
struct QuoteOptions
{
    // With true, a text that starts with the javascript: prefix comes out as code; with false the
    // same text stays a literal, prefix and all.
    bool allowScript = false;
    // Left null, every include in the text is refused, as the "no project" row of the include test
    // expects.
    std::shared_ptr<BcObjectProject> project;
    bool singleQuotes = false;
    int clonerSource = -1; // >= 0: the scope is the class of a cloner with that source
};

// Quotes a text as it would be written in a scope of the given kind.
JsTextValue quoted(const QString &text, int kind, const QuoteOptions &options = QuoteOptions())
{
    // The local pointer keeps the skin alive for the whole call. The writer does not do that
    // itself: once the last owner lets go of a skin, the writer has nothing to write.
    const SkinSPtr skin = skinWithVariable();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.setProject(options.project);
    // The scope is made by hand, with just its kind set, so that a placeholder can be read in each
    // kind of scope without building a matching element tree and calling buildScopes().
    JavaScriptSkinBase scope(&writer);
    scope.kind = kind;
    // Source 0 is a real choice (a cloner of nodes), so the test is for >= 0 and not for a value
    // other than zero. The cloner must be in the scope before the text is quoted, because its
    // source decides which expression a placeholder becomes.
    if (options.clonerSource >= 0) {
        auto cloner = makeSkinElement<SkinElementCloner>(skin);
        cloner->clonerSource = options.clonerSource;
        skin->rootElement->addChild(cloner);
        scope.element = cloner;
    }
    JsTextValue value(text);
    // The kind of quotes travels inside the value, the permission for scripts as an argument.
    // quoteJsString() then fills in the same value, so what is returned holds both the input and
    // the results.
    value.singleQuotes = options.singleQuotes;
    scope.quoteJsString(value, options.allowScript);
    return value;
}

// One expectation: the key without its dollar sign, the scope it is read in, the exact script and
// the events that make it change. A key may have several rows, one for each kind of scope: hs is
// player.hotspot.title in the skin but player._(me.hotspot.title) in a hotspot template.
struct PlaceholderRow
{
    const char *key;
    // Also the index into kScopeNames when the row is named, so it has to stay within 0 to 3.
    int kind;
    const char *expression;
    // Compared as a whole list, so order and repeats count. It is empty for a value that waits for
    // no event, such as the base path of "r".
    QList<int> events;
};

// Every placeholder of the table that authors pick from, with the scope in which it is
// read and what it becomes there.
const QList<PlaceholderRow> &placeholderRows()
{
    // Built at the first call and kept, so the reference handed out stays valid for the data
    // function and for the coverage test alike.
    static const QList<PlaceholderRow> rows = {
        {"b", 0, "(player.getPercentLoaded()*100000.0).toFixed(0)", {29}},
        {"t", 0, "(100000.0).toFixed(0)", {29}},
        {"B", 0, "(player.getPercentLoaded()*100.0).toFixed(1)", {29}},
        {"T", 0, "(100.0).toFixed(1)", {29}},
        {"p", 0, "(player.getPercentLoaded()*100.0).toFixed(0)", {29}},
        {"ap", 0, "player.getPanN().toFixed(1)", {12}},
        {"at", 0, "player.getTilt().toFixed(1)", {12}},
        {"af", 0, "player.getFov().toFixed(2)", {12}},
        {"az", 0, "player.getZoom().toFixed(2)", {12}},
        {"col", 0, "player.getX()", {12}},
        {"row", 0, "player.getY()", {12}},
        {"state", 0, "player.getState()", {15}},
        {"statetitle", 0, "player.getStateTitle()", {15}},
        {"cols", 0, "player.getColumnsCount()", {11}},
        {"rows", 0, "player.getRowsCount()", {11}},
        {"states", 0, "player.getStatesCount()", {11}},
        {"r", 0, "player.getBasePath()", {}},
        {"hs", 0, "player.hotspot.title", {33}},
        {"hd", 0, "player.hotspot.description", {33}},
        {"hu", 0, "player.hotspot.url", {33}},
        {"ht", 0, "player.hotspot.target", {33}},
        {"hid", 0, "player.hotspot.id", {33}},
        {"hs", 1, "player._(me.hotspot.title)", {11}},
        {"hd", 1, "player._(me.hotspot.description)", {11}},
        {"hu", 1, "player._(me.hotspot.url)", {11}},
        {"ht", 1, "player._(me.hotspot.target)", {11}},
        {"hid", 1, "me.hotspot.id", {11}},
        {"hap", 1, "me.hotspot.pan", {11}},
        {"hat", 1, "me.hotspot.tilt", {11}},
        {"hc", 1, "me.hotspot.customimage", {11}},
        {"hSid", 1, "me.hotspot.skinid", {11}},
        {"ut", 0, "player._(me.bcUserdata.title)", {11}},
        {"ud", 0, "player._(me.bcUserdata.description)", {11}},
        {"ua", 0, "player._(me.bcUserdata.author)", {11}},
        {"ue", 0, "player._(me.bcUserdata.datetime)", {11}},
        {"uc", 0, "player._(me.bcUserdata.copyright)", {11}},
        {"us", 0, "player._(me.bcUserdata.source)", {11}},
        {"ui", 0, "player._(me.bcUserdata.information)", {11}},
        {"uo", 0, "player._(me.bcUserdata.comment)", {11}},
        {"ctag", 2, "me.bcTag", {28}},
        {"ctitle", 2, "me.bcTitle", {28}},
        {"cdesc", 2, "me.bcDescription", {28}},
    };
    return rows;
}

// The position is the scope kind: 0 is the skin, 3 a marker template. The names serve the row
// titles; a new kind used in placeholderRows() needs its name here, or the lookup reads past the
// end.
const char *const kScopeNames[] = {"skin", "hotspot template", "cloner instance", "marker template"};

} // namespace

// Qt Test runs a slot ending in _data before the test of the same name, which then runs once for
// each row. Every test builds its own skin and writer, so apart from the enumeration tables they
// share no changing state and can be run singly.
class TestSkinScriptTexts : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. The tables have to be filled by then, since
    // placeholderTableIsCovered() reads the placeholder keys from one of them.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }
    void placeholderTable_data();
    void placeholderTable();
    void placeholderTableIsCovered();
    void placeholders_data();
    void placeholders();
    void clonerSourcePicksTheValues();
    void expressionTemplateStaysALiteral();
    void markersFollowTheTextOrder();
    void manyPlaceholdersTranslateBack();
    void includesFollowTheProjectRule_data();
    void includesFollowTheProjectRule();
    void randomTextsEvaluateBack();
    void styleLines_data();
    void styleLines();
    void borderAndBackground_data();
    void borderAndBackground();
    void eventNames();
};

// The row title joins key and scope, as in "hs in the hotspot template", because the key alone is
// not unique in the list.
void TestSkinScriptTexts::placeholderTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QList<int>>("events");
    for (const PlaceholderRow &row : placeholderRows())
        QTest::addRow("%s in the %s", row.key, kScopeNames[row.kind])
            << QString::fromLatin1(row.key) << row.kind << QString::fromLatin1(row.expression) << row.events;
}

// Puts each key through quoted() twice, once with parentheses and once bare. For "ap" the first
// text is "$(ap)" and the second "<$ap >", so both ways of writing a placeholder are held to the
// same expression.
void TestSkinScriptTexts::placeholderTable()
{
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, expression);
    QFETCH(QList<int>, events);
    // Alone, in parentheses, the placeholder is the bare expression.
    const JsTextValue alone = quoted(QStringLiteral("$(") + key + QLatin1Char(')'), kind);
    QCOMPARE(alone.script, expression);
    QCOMPARE(alone.dependencies, events);
    // The single parameter is the expression itself, without quotes: it is what the player puts in
    // for %1 when it translates the text.
    QCOMPARE(alone.parameters, QStringList{expression});
    // Bare inside a text, it closes and reopens the literal.
    const JsTextValue inside = quoted(QStringLiteral("<$") + key + QStringLiteral(" >"), kind);
    // For "t" the text "<$t >" becomes "<"+(100000.0).toFixed(0)+" >", with a literal on either
    // side. The blank after the key ends it, so that the following character cannot be taken as
    // part of a longer key.
    QCOMPARE(inside.script, QStringLiteral("\"<\"+") + expression + QStringLiteral("+\" >\""));
    // The template stays one unbroken literal with a marker where the expression was. That is what
    // makes it usable as the key of a translation, whatever the value is at run time.
    QCOMPARE(inside.translationTemplate, QStringLiteral("\"<%1 >\""));
}

// Goes from the program's table to the rows: a placeholder added to the table without an
// expectation here fails, with its key as the message. The other direction is not checked, so a
// row may use a key that the table does not offer.
void TestSkinScriptTexts::placeholderTableIsCovered()
{
    QStringList covered;
    for (const PlaceholderRow &row : placeholderRows())
        covered << QString::fromLatin1(row.key);
    const QStringList keys = EnumTable::Placeholder.descriptions.keys();
    // With an empty table the loop below would have nothing to check and the test would pass, so
    // the table must have keys first.
    QVERIFY(!keys.isEmpty());
    for (const QString &key : keys)
        QVERIFY2(covered.contains(key), qPrintable(key));
}

// Whole texts, where placeholderTable_data() has single keys: mixtures with plain text, number
// formats, prefixes, escapes and variables.
void TestSkinScriptTexts::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("allowScript");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("events");
    QTest::newRow("plain text is a literal") << "Hello" << 0 << false << "\"Hello\"" << QList<int>();
    // A text that is nothing but a placeholder gets no empty literals around it, so the value
    // keeps its own type instead of being joined to a string.
    QTest::newRow("hotspot title in a hotspot template is bare")
        << "$(hs)" << 1 << false << "player._(me.hotspot.title)" << QList<int>{11};
    // The text ends with the placeholder, so nothing follows the expression: no +"" is added.
    QTest::newRow("pan closes the literal") << "Pan: $ap" << 0 << false << "\"Pan: \"+player.getPanN().toFixed(1)"
                                            << QList<int>{12};
    // "state" is the beginning of "statetitle", and the two must not be mixed up. Both depend on
    // event 15, which is listed once. The slash between them is written as \/ because it is inside
    // a literal.
    QTest::newRow("state title before state") << "$(statetitle)/$state" << 0 << false
                                              << "player.getStateTitle()+\"\\/\"+player.getState()" << QList<int>{15};
    // "hDm" is the beginning of "hDmi": taken as the shorter key, the text would lose its factor
    // and keep a stray "i". The factor turns metres into miles, so 5000 becomes 3.106855 and is
    // shown as 3.1.
    QTest::newRow("miles before metres") << "$hDmi" << 1 << false
                                         << "(Number(me.hotspot.distance * 0.000621371)).toFixed(1)" << QList<int>{11};
    // The number after the colon sets the decimals: 1234.5 is shown as 1234.500. The row above,
    // without one, has a single decimal.
    QTest::newRow("metres with three decimals") << "$hDm:3" << 1 << false
                                                << "(Number(me.hotspot.distance)).toFixed(3)" << QList<int>{11};
    // The prefix counts in mixed case too, and the blanks around the code are dropped.
    QTest::newRow("script prefix allowed") << "JavaScript: alert(1) " << 0 << true << "alert(1)" << QList<int>();
    QTest::newRow("script prefix refused") << "javascript:x" << 0 << false << "\"javascript:x\"" << QList<int>();
    // The := prefix is taken off and needs no permission: allowScript is false here. The slash is
    // a division and stays as it is; in a literal it would be written \/.
    QTest::newRow("expression stays code") << ":=a/b" << 0 << false << "a/b" << QList<int>();
    // Inside code the placeholder is replaced on the spot. Closing and reopening quotes, as in a
    // text, would break the expression.
    QTest::newRow("expression placeholders are bare") << ":=Number($ap)+1" << 0 << false
                                                      << "Number(player.getPanN().toFixed(1))+1" << QList<int>{12};
    QTest::newRow("quote and non-ascii letters are escaped")
        << QString::fromUtf8("it's \xC3\xA9 \xE2\x82\xAC") << 0 << false << "\"it\\'s \\xe9 \\u20ac\"" << QList<int>();
    QTest::newRow("unknown placeholder stays") << "$zz" << 0 << false << "\"$zz\"" << QList<int>();
    // In a cloner instance without a source the link is the node's id in braces, and it waits for
    // no event. In a hotspot template the same key reads the hotspot's url.
    QTest::newRow("node link in a cloner") << "$hu" << 2 << false << "\"{\"+me.bcNodeId+\"}\"" << QList<int>();
    // The hotspot's id is looked for in the item first, then in the player, and is an empty string
    // if neither has a hotspot, so the call never reads the id of a missing object. Event 100 is
    // that of the skin's first variable; eventNames() shows its name.
    QTest::newRow("hotspot variable in the skin scope")
        << "$(*door)" << 0 << false
        << "player.getVariableValue('door', me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : ''))"
        << QList<int>{100, 11, 33};
    // The semicolon form asks for the property of one hotspot in the current node instead of the
    // variable's value. It finds the hotspot's id by the same fallback and depends on the same
    // three events.
    QTest::newRow("hotspot variable in a cloner")
        << "$(;door)" << 2 << false
        << "player.getHotspotPropValue(player.getCurrentNode(), me.hotspot ? me.hotspot.id : (player.hotspot ? "
           "player.hotspot.id : ''), 'door')"
        << QList<int>{100, 11, 33};
    QTest::newRow("user data title") << "by $ua" << 0 << false << "\"by \"+player._(me.bcUserdata.author)"
                                     << QList<int>{11};
}

// Script and events are compared whole, so a spare pair of quotes or an event listed twice fails a
// row.
void TestSkinScriptTexts::placeholders()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(bool, allowScript);
    QFETCH(QString, script);
    QFETCH(QList<int>, events);
    QuoteOptions options;
    options.allowScript = allowScript;
    const JsTextValue value = quoted(text, kind, options);
    QCOMPARE(value.script, script);
    QCOMPARE(value.dependencies, events);
}

// The same key in the same kind of scope, with just the cloner's source changed. This shows that
// the kind alone does not settle what a placeholder reads.
void TestSkinScriptTexts::clonerSourcePicksTheValues()
{
    // A cloner of hotspots reads its items' hotspot; a cloner of nodes its node.
    QuoteOptions hotspots;
    hotspots.clonerSource = 3;
    const JsTextValue fromHotspot = quoted(QStringLiteral("$(hs)"), 2, hotspots);
    // The result is the one that a hotspot template gives for $(hs), translation call and event 11
    // included.
    QCOMPARE(fromHotspot.script, QStringLiteral("player._(me.hotspot.title)"));
    QCOMPARE(fromHotspot.dependencies, QList<int>{11});
    QuoteOptions nodes;
    nodes.clonerSource = 0;
    const JsTextValue fromNode = quoted(QStringLiteral("$(hs)"), 2, nodes);
    // From a node the title is read as plain user data, without the player._() call, and no event
    // is needed to refresh it.
    QCOMPARE(fromNode.script, QStringLiteral("me.bcUserdata.title"));
    QVERIFY(fromNode.dependencies.isEmpty());
}

// An := text has two forms that must not be confused: its script is code, while its translation
// template is a string holding that code. So a/b and "px" stay as they are in the script, but
// become a\/b and \"px\" in the template.
void TestSkinScriptTexts::expressionTemplateStaysALiteral()
{
    const JsTextValue value = quoted(QStringLiteral(":=a/b + \"px\" + $ap"), 0);
    QCOMPARE(value.script, QStringLiteral("a/b + \"px\" + player.getPanN().toFixed(1)"));
    QCOMPARE(value.translationTemplate, QStringLiteral("\"a\\/b + \\\"px\\\" + %1\""));
    // The comparisons above need no Node and therefore come first.
    SCRIPTCHECK_REQUIRE_NODE();
    // Both forms are put into one script, so a quote left open in either of them spoils the whole.
    // The declarations in front give the names used by the expression a value.
    SCRIPTCHECK_VERIFY_PARSES(QStringLiteral("var a=1,b=2,player={getPanN:()=>1};\nvar x=") + value.script
                              + QStringLiteral(";\nvar t=") + value.translationTemplate + QLatin1Char(';'));
}

// Markers are numbered by where the placeholders stand in the text: tilt comes first here, so it
// is %1 and the first parameter, although the tables list pan before it.
void TestSkinScriptTexts::markersFollowTheTextOrder()
{
    const JsTextValue value = quoted(QStringLiteral("$(at) and $(ap)"), 0);
    QCOMPARE(value.translationTemplate, QStringLiteral("\"%1 and %2\""));
    QCOMPARE(value.parameters,
             QStringList({QStringLiteral("player.getTilt().toFixed(1)"), QStringLiteral("player.getPanN().toFixed(1)")}));
    // A repeated placeholder shares one marker and one parameter. A second parameter would shift
    // the numbers of those that follow.
    const JsTextValue twice = quoted(QStringLiteral("$ap / $ap"), 0);
    QCOMPARE(twice.parameters.size(), 1);
    QCOMPARE(twice.translationTemplate, QStringLiteral("\"%1 \\/ %1\""));
}

void TestSkinScriptTexts::manyPlaceholdersTranslateBack()
{
    // Eleven placeholders, expanded in another order than they stand in the text: the
    // markers must still count 1 to 11 from the left, %1 never taken for %10 or %11.
    const JsTextValue value = quoted(QStringLiteral("$(state)|$(statetitle)|$(row)|$(col)|$(states)|$(rows)|"
                                                    "$(cols)|$(az)|$(af)|$(at)|$(ap)"),
                                     0);
    QCOMPARE(value.translationTemplate, QStringLiteral("\"%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11\""));
    QCOMPARE(value.parameters.first(), QStringLiteral("player.getState()"));
    // The list counts from 0 and the markers from 1, so index 9 belongs to %10. If %1 were
    // replaced inside %10, the result would be the state followed by a stray 0.
    QCOMPARE(value.parameters.at(9), QStringLiteral("player.getTilt().toFixed(1)"));
    QCOMPARE(value.parameters.last(), QStringLiteral("player.getPanN().toFixed(1)"));
    // In the script built below, arg() gets its three texts in one call. That matters: the
    // template brings its own %1 to %11, and a chain of single arg() calls would replace those as
    // well.
    SCRIPTCHECK_REQUIRE_NODE();
    // The player's translation of the template with its parameters gives the same text as
    // the script form.
    const QString script =
        QStringLiteral("var player={getState:()=>1,getStateTitle:()=>'open',getY:()=>2,getX:()=>3,"
                       "getStatesCount:()=>4,getRowsCount:()=>5,getColumnsCount:()=>6,getZoom:()=>7,"
                       "getFov:()=>8,getTilt:()=>9,getPanN:()=>10,"
                       "_:function(t,p){return String(t).replace(/%(\\d+)/g,function(m,n){return p[n-1];});}};\n"
                       "var params=[%1].map(String);\n"
                       "process.stdout.write(JSON.stringify([%2, player._(%3, params)]));")
            .arg(value.parameters.join(QLatin1Char(',')), value.script, value.translationTemplate);
    bool ok = false;
    const QString output = ScriptCheck::run(script, &ok);
    QVERIFY2(ok, qPrintable(output));
    const QJsonArray texts = QJsonDocument::fromJson(output.toUtf8()).array();
    // The fake player returns plain numbers; the decimals come from the generated expressions, two
    // for zoom and field of view, one for tilt and pan.
    QCOMPARE(texts.at(0).toString(), QStringLiteral("1|open|2|3|4|5|6|7.00|8.00|9.0|10.0"));
    // The second text went through the template: the pattern in the fake player takes all the
    // digits after the percent sign, so %10 picks p[9] and not p[0] followed by a 0.
    QCOMPARE(texts.at(1).toString(), texts.at(0).toString());
}

// In the absolute path row the word OUTSIDE is replaced by a real path, which is not known before
// the test has made its folder. A refused include leaves nothing behind, so the text closes up to
// "ab".
void TestSkinScriptTexts::includesFollowTheProjectRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withProject");
    QTest::addColumn<QString>("script");
    QTest::newRow("file in the project folder") << "a<!-- @notes/inside.txt -->b" << true << "\"aINSIDEb\"";
    // The file does exist in the test's folder, here and in the next row. An empty result
    // therefore means that the include was refused, not that the file was missing.
    QTest::newRow("file above the project folder") << "a<!-- @../outside.txt -->b" << true << "\"ab\"";
    QTest::newRow("absolute path outside") << "a<!-- @OUTSIDE -->b" << true << "\"ab\"";
    QTest::newRow("folder instead of a file") << "a<!-- @notes -->b" << true << "\"ab\"";
    QTest::newRow("no project refuses every include") << "a<!-- @notes/inside.txt -->b" << false << "\"ab\"";
    QTest::newRow("leading comment block is dropped") << "<!-- /note -->x" << false << "\"x\"";
}

// Builds a folder with one file inside the project and one beside it, then quotes the row's text
// in the skin scope.
void TestSkinScriptTexts::includesFollowTheProjectRule()
{
    QFETCH(QString, text);
    QFETCH(bool, withProject);
    QFETCH(QString, script);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("project/notes")));
    // The file is closed when the lambda ends, so its bytes are on disk before quoted() reads
    // them.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("project/notes/inside.txt"), "INSIDE");
    write(QStringLiteral("outside.txt"), "OUTSIDE");
    std::shared_ptr<BcObjectProject> project;
    if (withProject) {
        // The project file itself is never written. Its name is enough, since the folder in that
        // name is what includes are measured against.
        project = std::make_shared<BcObjectProject>();
        project->setFileName(dir.filePath(QStringLiteral("project/object.tscr")));
    }
    // The replacement minds the case, so it leaves "../outside.txt" in the other row alone.
    text.replace(QLatin1String("OUTSIDE"), dir.filePath(QStringLiteral("outside.txt")));
    QuoteOptions options;
    options.project = project;
    QCOMPARE(quoted(text, 0, options).script, script);
}

// Quotes random texts, lets Node evaluate the literals and expects the very same texts back.
// Unlike the fixed rows, it does not care which escape is used, just that nothing is lost or
// changed.
void TestSkinScriptTexts::randomTextsEvaluateBack()
{
    SCRIPTCHECK_REQUIRE_NODE();
    // No letter of a placeholder key is in the pool, so "$" and "$(" stay text.
    static const QString pool = QStringLiteral("aZ09 '\"\\/\n\r\t<>!{}()[]+;:,.=$%*") + QChar(0x2028) + QChar(0x2029)
                                + QChar(0xe9) + QChar(0x20ac) + QChar(0);
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    QStringList texts;
    QStringList literals;
    for (int i = 0; i < 1000; ++i) {
        QString text;
        // From 0 to 23 picks, so empty texts occur too and must still give a literal; a gap in the
        // list would shift the values after it.
        const int length = int(random.bounded(0, 24));
        for (int c = 0; c < length; ++c) {
            // The character outside the basic plane is added as a whole pair. Picking its halves
            // one by one could leave a lone half, which does not survive the way through UTF-8.
            if (random.bounded(0, 12) == 0)
                text += QString::fromUtf8("\xF0\x9F\x98\x80");
            else
                text += pool.at(int(random.bounded(0, int(pool.size()))));
        }
        // Other special forms cannot arise: the pool has no hyphen for a comment block and not the
        // letters of the javascript: prefix.
        if (text.startsWith(QLatin1String(":=")))
            text.prepend(QLatin1Char('a')); // that prefix makes an expression, not a text
        texts << text;
        // Every kind of scope, and single-quoted literals as the style code writes them.
        QuoteOptions options;
        // 4 and 5 have no common divisor, so single quotes meet every kind of scope: text 4 has
        // kind 0, text 9 kind 1, text 14 kind 2 and text 19 kind 3.
        options.singleQuotes = i % 5 == 4;
        literals << quoted(text, i % 4, options).script;
    }
    const QString script = QStringLiteral("const v=[\n") + literals.join(QStringLiteral(",\n"))
                           + QStringLiteral("];\nprocess.stdout.write(JSON.stringify(v));");
    SCRIPTCHECK_VERIFY_PARSES(script);
    bool ok = false;
    const QString output = ScriptCheck::run(script, &ok);
    QVERIFY2(ok, qPrintable(output));
    const QJsonArray values = QJsonDocument::fromJson(output.toUtf8()).array();
    // A literal that ended too early could split into several values, so the count is checked
    // before the texts are paired by position.
    QCOMPARE(values.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(values.at(i).toString(), texts.at(i));
}

// Each row lists pieces that the style must contain and pieces that it must not. The origins used
// fit a grid of three by three counted row by row: 5 is the last column of the middle row, hence
// 100% 50%.
void TestSkinScriptTexts::styleLines_data()
{
    QTest::addColumn<int>("zIndex");
    QTest::addColumn<int>("tabIndex");
    QTest::addColumn<bool>("tabLogic");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // -10000 and -1 are the values for "not set": neither property may appear at all, since even a
    // written default would change stacking or focus.
    QTest::newRow("no z-index, no tab index") << -10000 << -1 << false << 4
                                              << QStringList{"el.style.transformOrigin='50% 50%';"}
                                              << QStringList{"z-index", "tabindex"};
    QTest::newRow("z-index 0 and negative are written") << -5 << -1 << false << 0
                                                        << QStringList{"hs+='z-index: -5;';",
                                                                       "el.style.transformOrigin='0% 0%';"}
                                                        << QStringList{"tabindex"};
    // The tab index is -1 as in the first row, but a logic block may change it later, so the
    // attribute is written from the start.
    QTest::newRow("tab index from logic starts at -1, z-index 0 is written")
        << 0 << -1 << true << 8
        << QStringList{"hs+='z-index: 0;';", "el.setAttribute('tabindex', '-1');",
                                                                      "el.style.transformOrigin='100% 100%';"}
                                                       << QStringList();
    QTest::newRow("tab index set") << 3 << 2 << false << 5
                                   << QStringList{"el.setAttribute('tabindex', '2');",
                                                  "el.style.transformOrigin='100% 50%';"}
                                   << QStringList();
}

void TestSkinScriptTexts::styleLines()
{
    QFETCH(int, zIndex);
    QFETCH(int, tabIndex);
    QFETCH(bool, tabLogic);
    QFETCH(int, origin);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = skinWithVariable();
    auto rect = makeSkinElement<SkinElementRectangle>(skin);
    rect->setId(QStringLiteral("r"));
    rect->zIndex = zIndex;
    rect->tabIndex = tabIndex;
    rect->center = origin;
    // The block has no expressions; that it exists for the tab index is enough.
    if (tabLogic)
        rect->logicBlocks << std::make_shared<SkinElementLogicBlock>(rect, LogicTabIndex);
    // The element has to be in the tree before buildScopes() runs, because the generator is looked
    // up by the element's address afterwards.
    skin->rootElement->addChild(rect);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QString style = writer.generators.at(rect.get())->writeStyle().join(QLatin1Char('\n'));
    for (const QString &line : present)
        QVERIFY2(style.contains(line), qPrintable(style));
    for (const QString &text : absent)
        QVERIFY2(!style.contains(text), qPrintable(style));
}

// The expected text is the map's entries as key=value, joined by bars in the map's own order. A
// translucent colour adds the background-clip entry, in whatever form width and colour are
// written.
void TestSkinScriptTexts::borderAndBackground_data()
{
    QTest::addColumn<bool>("splitWidth");
    QTest::addColumn<bool>("splitColor");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<QString>("expected");
    const QString opaque = QStringLiteral("#102030");
    // The same colour as #102030, whose hex pairs are 16, 32 and 48. The last number is 128 / 255
    // with the digits that a single-precision value gives.
    const QString clear = QStringLiteral("rgba(16,32,48,0.501960813999176)");
    QTest::newRow("one width, one colour") << false << false << false
                                           << "background=#ffffff|border=2px solid " + opaque;
    QTest::newRow("one width, translucent colour") << false << false << true
                                                   << "@background-clip=padding-box|background=#ffffff|border=2px solid "
                                                          + clear;
    // As soon as either part is split, the border shorthand gives way to three separate
    // properties. The part that is not split keeps its single value there.
    QTest::newRow("split widths, one colour") << true << false << false
                                              << "background=#ffffff|border-color=" + opaque
                                                     + "|border-style=solid|border-width=1px 2px 3px 4px";
    QTest::newRow("one width, split colours") << false << true << false
                                              << "background=#ffffff|border-color=#102030 #102030 #000000 #102030"
                                                 "|border-style=solid|border-width=2px";
    QTest::newRow("split widths, one translucent colour")
        << true << false << true
        << "@background-clip=padding-box|background=#ffffff|border-color=" + clear
               + "|border-style=solid|border-width=1px 2px 3px 4px";
    // One translucent side puts all four into the rgba form, so opaque black becomes rgba(0,0,0,1)
    // and not #000000.
    QTest::newRow("one width, split translucent colours")
        << false << true << true
        << "@background-clip=padding-box|background=#ffffff|border-color=" + clear + " " + clear
               + " rgba(0,0,0,1) " + clear + "|border-style=solid|border-width=2px";
    QTest::newRow("split widths, split opaque colours")
        << true << true << false
        << "background=#ffffff|border-color=#102030 #102030 #000000 #102030|border-style=solid"
           "|border-width=1px 2px 3px 4px";
    QTest::newRow("split widths, split translucent colours")
        << true << true << true
        << "@background-clip=padding-box|background=#ffffff|border-color=" + clear + " " + clear
               + " rgba(0,0,0,1) " + clear + "|border-style=solid|border-width=1px 2px 3px 4px";
}

void TestSkinScriptTexts::borderAndBackground()
{
    QFETCH(bool, splitWidth);
    QFETCH(bool, splitColor);
    QFETCH(bool, translucent);
    QFETCH(QString, expected);
    const SkinSPtr skin = skinWithVariable();
    auto rect = makeSkinElement<SkinElementRectangle>(skin);
    skin->rootElement->addChild(rect);
    const QColor color(16, 32, 48, translucent ? 128 : 255);
    // The single width and the four split widths are both set in each row, and so are the colours.
    // The flags alone decide which are used, so a value taken from the wrong set shows up.
    rect->setBorderWidth(2);
    rect->splitBorderWidth = splitWidth;
    rect->setBorderWidthSplitValues({1, 2, 3, 4});
    rect->borderColor = color;
    rect->splitBorderColor = splitColor;
    // The third side differs from the others, which makes a mix-up of the sides visible.
    rect->setBorderColorSplitValues({color, color, QColor(0, 0, 0), color});
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The map holds generators by their base type; borderBackgroundCss() is called through the
    // rectangle's own type, so the cast has to succeed first.
    auto *generator = dynamic_cast<JsSkinElementRectangle *>(writer.generators.at(rect.get()));
    QVERIFY(generator);
    const JsCssProperties map = generator->borderBackgroundCss();
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(entries.join(QLatin1Char('|')), expected);
    // With a translucent colour the first line written takes cssPrefix, whose value is known when
    // the script runs.
    if (translucent)
        QVERIFY(generator->writeBorderBackgroundStyle().first().startsWith(QLatin1String("hs+=cssPrefix + ")));
}

// Event numbers from the dependency lists become the names that the player fires. The variable has
// to be registered first: it then answers to 100, while 101 has no variable behind it and gives
// the bare prefix. An unknown number such as 99 gives an empty name.
void TestSkinScriptTexts::eventNames()
{
    const SkinSPtr skin = skinWithVariable();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.registerVariableEvent(skin->variables.first().get());
    QCOMPARE(playerEventName(5, &writer), QStringLiteral("timer"));
    QCOMPARE(playerEventName(11, &writer), QStringLiteral("configloaded"));
    QCOMPARE(playerEventName(22, &writer), QStringLiteral("changenode"));
    QCOMPARE(playerEventName(100, &writer), QStringLiteral("varchanged_door"));
    QCOMPARE(playerEventName(101, &writer), QStringLiteral("varchanged_"));
    QCOMPARE(playerEventName(99, &writer), QString());
}

// The include below is needed because a class with Q_OBJECT is declared in this source file and
// not in a header.
TURNSCOPE_TEST(TestSkinScriptTexts);
#include "tst_skinscripttexts.moc"
