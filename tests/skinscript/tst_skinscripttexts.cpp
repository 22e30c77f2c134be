#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/javascriptskincloneelement.h"
#include "skinscript/javascriptskinhotspot.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/jsskinelementrectangle.h"
#include "skinscript/jstextvalue.h"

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
#include <QtTest>

namespace {

SkinSPtr skinWithVariable()
{
    auto skin = std::make_shared<Skin>();
    skin->selfReference = skin;
    skin->clear();
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("door");
    variable->propertyType = 1;
    skin->variables << variable;
    return skin;
}

// Quotes a text as it would be written in a scope of the given kind.
JsTextValue quoted(const QString &text, int kind, bool allowScript = false)
{
    const SkinSPtr skin = skinWithVariable();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    scope.kind = kind;
    JsTextValue value(text);
    scope.quoteJsString(value, allowScript);
    return value;
}

} // namespace

class TestSkinScriptTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void placeholders_data();
    void placeholders();
    void markersFollowTheTextOrder();
    void randomTextsEvaluateBack();
    void styleLines_data();
    void styleLines();
    void borderAndBackground_data();
    void borderAndBackground();
    void eventNames();
};

void TestSkinScriptTexts::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("allowScript");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("events");
    QTest::newRow("plain text is a literal") << "Hello" << 0 << false << "\"Hello\"" << QList<int>();
    QTest::newRow("hotspot title in a hotspot template is bare")
        << "$(hs)" << 1 << false << "player._(me.hotspot.title)" << QList<int>{11};
    QTest::newRow("pan closes the literal") << "Pan: $ap" << 0 << false << "\"Pan: \"+player.getPanN().toFixed(1)"
                                            << QList<int>{12};
    QTest::newRow("state title before state") << "$(statetitle)/$state" << 0 << false
                                              << "player.getStateTitle()+\"\\/\"+player.getState()" << QList<int>{15};
    QTest::newRow("miles before metres") << "$hDmi" << 1 << false
                                         << "(Number(me.hotspot.distance * 0.000621371)).toFixed(1)" << QList<int>{11};
    QTest::newRow("metres with three decimals") << "$hDm:3" << 1 << false
                                                << "(Number(me.hotspot.distance)).toFixed(3)" << QList<int>{11};
    QTest::newRow("script prefix allowed") << "JavaScript: alert(1) " << 0 << true << "alert(1)" << QList<int>();
    QTest::newRow("script prefix refused") << "javascript:x" << 0 << false << "\"javascript:x\"" << QList<int>();
    QTest::newRow("expression stays code") << ":=a/b" << 0 << false << "a/b" << QList<int>();
    QTest::newRow("expression placeholders are bare") << ":=Number($ap)+1" << 0 << false
                                                      << "Number(player.getPanN().toFixed(1))+1" << QList<int>{12};
    QTest::newRow("quote and non-ascii letters are escaped")
        << QString::fromUtf8("it's \xC3\xA9 \xE2\x82\xAC") << 0 << false << "\"it\\'s \\xe9 \\u20ac\"" << QList<int>();
    QTest::newRow("unknown placeholder stays") << "$zz" << 0 << false << "\"$zz\"" << QList<int>();
    QTest::newRow("node link in a cloner") << "$hu" << 2 << false << "\"{\"+me.bcNodeId+\"}\"" << QList<int>();
    QTest::newRow("hotspot variable in the skin scope")
        << "$(*door)" << 0 << false
        << "player.getVariableValue('door', me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : ''))"
        << QList<int>{100, 11, 33};
    QTest::newRow("hotspot variable in a cloner")
        << "$(;door)" << 2 << false
        << "player.getHotspotPropValue(player.getCurrentNode(), me.hotspot ? me.hotspot.id : (player.hotspot ? "
           "player.hotspot.id : ''), 'door')"
        << QList<int>{100, 11, 33};
    QTest::newRow("user data title") << "by $ua" << 0 << false << "\"by \"+player._(me.bcUserdata.author)"
                                     << QList<int>{11};
}

void TestSkinScriptTexts::placeholders()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(bool, allowScript);
    QFETCH(QString, script);
    QFETCH(QList<int>, events);
    const JsTextValue value = quoted(text, kind, allowScript);
    QCOMPARE(value.script, script);
    QCOMPARE(value.dependencies, events);
}

void TestSkinScriptTexts::markersFollowTheTextOrder()
{
    const JsTextValue value = quoted(QStringLiteral("$(at) and $(ap)"), 0);
    QCOMPARE(value.translationTemplate, QStringLiteral("\"%1 and %2\""));
    QCOMPARE(value.parameters,
             QStringList({QStringLiteral("player.getTilt().toFixed(1)"), QStringLiteral("player.getPanN().toFixed(1)")}));
    const JsTextValue twice = quoted(QStringLiteral("$ap / $ap"), 0);
    QCOMPARE(twice.parameters.size(), 1);
    QCOMPARE(twice.translationTemplate, QStringLiteral("\"%1 \\/ %1\""));
}

void TestSkinScriptTexts::randomTextsEvaluateBack()
{
    SCRIPTCHECK_REQUIRE_NODE();
    static const QString pool = QStringLiteral("aZ09 '\"\\/\n\r\t<>!{}()[]+;:,.=") + QChar(0x2028) + QChar(0x2029)
                                + QChar(0xe9) + QChar(0x20ac) + QChar(0);
    QRandomGenerator random(20261213);
    QStringList texts;
    QStringList literals;
    for (int i = 0; i < 1000; ++i) {
        QString text;
        const int length = int(random.bounded(0, 24));
        for (int c = 0; c < length; ++c) {
            if (random.bounded(0, 12) == 0)
                text += QString::fromUtf8("\xF0\x9F\x98\x80");
            else
                text += pool.at(int(random.bounded(0, int(pool.size()))));
        }
        if (text.startsWith(QLatin1String(":=")))
            text.prepend(QLatin1Char('a')); // that prefix makes an expression, not a text
        texts << text;
        literals << quoted(text, i % 4).script;
    }
    const QString script = QStringLiteral("const v=[\n") + literals.join(QStringLiteral(",\n"))
                           + QStringLiteral("];\nprocess.stdout.write(JSON.stringify(v));");
    SCRIPTCHECK_VERIFY_PARSES(script);
    bool ok = false;
    const QString output = ScriptCheck::run(script, &ok);
    QVERIFY2(ok, qPrintable(output));
    const QJsonArray values = QJsonDocument::fromJson(output.toUtf8()).array();
    QCOMPARE(values.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(values.at(i).toString(), texts.at(i));
}

void TestSkinScriptTexts::styleLines_data()
{
    QTest::addColumn<int>("zIndex");
    QTest::addColumn<int>("tabIndex");
    QTest::addColumn<bool>("tabLogic");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("no z-index, no tab index") << -10000 << -1 << false << 4
                                              << QStringList{"el.style.transformOrigin='50% 50%';"}
                                              << QStringList{"z-index", "tabindex"};
    QTest::newRow("z-index 0 and negative are written") << -5 << -1 << false << 0
                                                        << QStringList{"hs+='z-index: -5;';",
                                                                       "el.style.transformOrigin='0% 0%';"}
                                                        << QStringList{"tabindex"};
    QTest::newRow("tab index from logic starts at -1") << 0 << -1 << true << 8
                                                       << QStringList{"el.setAttribute('tabindex', '-1');",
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
    if (tabLogic)
        rect->logicBlocks << std::make_shared<SkinElementLogicBlock>(rect, LogicTabIndex);
    skin->rootElement->addChild(rect);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QString style = writer.generators.at(rect)->writeStyle().join(QLatin1Char('\n'));
    for (const QString &line : present)
        QVERIFY2(style.contains(line), qPrintable(style));
    for (const QString &text : absent)
        QVERIFY2(!style.contains(text), qPrintable(style));
}

void TestSkinScriptTexts::borderAndBackground_data()
{
    QTest::addColumn<bool>("splitWidth");
    QTest::addColumn<bool>("splitColor");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<QString>("expected");
    const QString opaque = QStringLiteral("#102030");
    const QString clear = QStringLiteral("rgba(16,32,48,0.501960813999176)");
    QTest::newRow("one width, one colour") << false << false << false
                                           << "background=#ffffff|border=2px solid " + opaque;
    QTest::newRow("one width, translucent colour") << false << false << true
                                                   << "@background-clip=padding-box|background=#ffffff|border=2px solid "
                                                          + clear;
    QTest::newRow("split widths, one colour") << true << false << false
                                              << "background=#ffffff|border-color=" + opaque
                                                     + "|border-style=solid|border-width=1px 2px 3px 4px";
    QTest::newRow("one width, split colours") << false << true << false
                                              << "background=#ffffff|border-color=#102030 #102030 #000000 #102030"
                                                 "|border-style=solid|border-width=2px";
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
    rect->setBorderWidth(2);
    rect->splitBorderWidth = splitWidth;
    rect->setBorderWidthSplitValues({1, 2, 3, 4});
    rect->borderColor = color;
    rect->splitBorderColor = splitColor;
    rect->setBorderColorSplitValues({color, color, QColor(0, 0, 0), color});
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    auto *generator = dynamic_cast<JsSkinElementRectangle *>(writer.generators.at(rect));
    QVERIFY(generator);
    const JsCssProperties map = generator->borderBackgroundCss();
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(entries.join(QLatin1Char('|')), expected);
    if (translucent)
        QVERIFY(generator->writeBorderBackgroundStyle().first().startsWith(QLatin1String("hs+=cssPrefix + ")));
}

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

TURNSCOPE_TEST(TestSkinScriptTexts);
#include "tst_skinscripttexts.moc"
