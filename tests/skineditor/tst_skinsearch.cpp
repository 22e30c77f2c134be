// The skin search engine: what each scope finds in a skin with one element of every
// searchable type, the match test, the highlighted and cut hit texts, and the renaming of
// incoming element ids with their references.
#include "testsupport/testsupport.h"

#include "skinsearchtestscene.h"

#include "skin/skinenumerationtables.h"
#include "skineditor/model/bcskinsearch.h"

#include <QQueue>
#include <QtTest>

using namespace skinsearchscene;

namespace skinsearchtest {

// Every hit of a search over the whole skin as "owner kind text", in the dialog's order.
QStringList skinSearchLines(const SkinModel2SPtr &model, int scope, const QString &text, bool exact = false)
{
    // A new engine for each call, so no setting of one search carries over into the next.
    BcSkinSearch engine(model);
    engine.searchText = text;
    engine.scope = scope;
    engine.exactMatch = exact;
    QStringList lines;
    // The caller owns the hits that the engine returns. Their texts are copied into the lines
    // first and the hits deleted afterwards, so nothing may use the list after this call.
    const auto collect = [&lines](const QString &owner, QList<SearchResult *> &hits) {
        for (const SearchResult *hit : std::as_const(hits))
            lines << QStringLiteral("%1 %2 %3").arg(owner).arg(hit->kind).arg(hit->text);
        qDeleteAll(hits);
    };
    // The walk goes level by level: the root's children first, then their children. The root
    // itself is not searched. The expected lists depend on this order, so a depth-first walk would
    // break them.
    QQueue<SkinElementSPtr> queue;
    for (const SkinElementSPtr &child : std::as_const(model->rootElement->children))
        queue.enqueue(child);
    while (!queue.isEmpty()) {
        const SkinElementSPtr element = queue.dequeue();
        QList<SearchResult *> hits;
        engine.searchElementInScope(element, hits);
        collect(element->id(), hits);
        for (const SkinElementSPtr &child : std::as_const(element->children))
            queue.enqueue(child);
    }
    // The engine decides whether its scope covers skin variables. If it does, they follow after
    // all elements, with a dollar sign before the name to set them apart from element ids.
    if (engine.scopeSearchesVariables()) {
        for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
            QList<SearchResult *> hits;
            engine.searchSkinVariable(variable.get(), hits);
            collect(QLatin1Char('$') + variable->name, hits);
        }
    }
    return lines;
}

// Every expected line holds the owner's id, the number of the hit's kind and the text shown. The
// bold tags mark the matched part, so only key is marked in keyLabel.
const QStringList searchIdLines = {QStringLiteral("keyLabel 1 Element ID: <b>key</b>Label")};
const QStringList searchNoteLines = {QStringLiteral("keyLabel 26 Element Notes: a <b>key</b> note")};
const QString searchTargetLine =
    QStringLiteral("keyLabel 2 Action (Mouse Click -> Set Value) - Target: <b>key</b>Label");
// The value of an action that sets a seek bar is the id of a media element, so it counts as a
// reference to an element and not just as a value.
const QString searchSeekValueLine =
    QStringLiteral("btn 3 Action (Mouse Click -> Set Value) - Value: <b>key</b>media");
const QString searchCloneLine = QStringLiteral("marker 20 Clone As Normal: <b>key</b>Label");
const QString searchVariableTargetLine =
    QStringLiteral("keyLabel 2 Action (Mouse Click -> Set Variable Value) - Variable: <b>key</b>Var");
const QString searchFilterVariableLine =
    QStringLiteral("btn 6 Action (Mouse Click -> Go to URL) - Action Filter - Variable in Condition: <b>key</b>");
const QString searchLogicVariableLine = QStringLiteral("btn 8 Logic Block (Alpha) - Variable in Condition: <b>key</b>Var");
// Hits in the skin variables themselves. Kinds 8 and 9 also occur with elements, but there the
// logic block names its property in brackets, such as Alpha.
const QStringList searchSkinVariableLines = {
    QStringLiteral("$keyVar 32 Variable Name: <b>key</b>Var"),
    QStringLiteral("$keyVar 34 Variable Init Value: <b>key</b> init"),
    QStringLiteral("$other 33 Variable Description: the <b>key</b>"),
    QStringLiteral("$other 8 Logic Block - Variable in Condition: <b>key</b>Var"),
    QStringLiteral("$other 9 Logic Block - Trigger (Variable) - Compare Value: <b>key</b>")};

} // namespace skinsearchtest

using namespace skinsearchtest;

// Most tests check text lines or changed fields and not the engine's inner state. The searches go
// through skinSearchLines(), while the renaming tests call the engine directly and look at the
// elements afterwards.
class TstSkinSearch : public QObject
{
    Q_OBJECT

private slots:
    // The hit texts spell out names such as Mouse Click and Set Value, which are looked up by
    // number. The tables must be filled before the first test runs.
    void initTestCase() { initSkinEnumerationTables(); }
    void eachScopeFindsItsFields_data();
    void eachScopeFindsItsFields();
    void matchTest_data();
    void matchTest();
    void highlightAndExcerpt_data();
    void highlightAndExcerpt();
    void searchTextIsLiteral();
    void unknownNumbersGiveEmptyNames();
    void variableSearcherRenamesPlaceholders();
    void renameElementIds_data();
    void renameElementIds();
    void renameTouchesOnlyIncomingElements();
    void renameSeekBarMedia();
    void searchElementsWithoutModel();
};

void TstSkinSearch::eachScopeFindsItsFields_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("IDs") << 1 << searchIdLines;
    // The scene also has a Set Variable Value action whose target matches. That target names a
    // variable, so it is listed under scope 4 and not here.
    QTest::newRow("Action Targets: not the variable of a Set Variable Value action")
        << 2 << QStringList{searchTargetLine};
    // The lines follow the walk through the scene, not the order of the checks: first keyLabel
    // with its id and target, then the marker's clone, last the button.
    QTest::newRow("Elements: ids, targets, clones and the media of a seek bar")
        << 3 << (searchIdLines + QStringList{searchTargetLine, searchCloneLine, searchSeekValueLine});
    // In texts and URLs only the placeholder form counts, but names in actions and conditions
    // match bare. The upper-case Key is found because a search ignores case.
    QTest::newRow("Variables: placeholders in texts and URLs, then the skin variables")
        << 4
        << (QStringList{searchVariableTargetLine, QStringLiteral("keyLabel 12 Text: say $(*<b>key</b>) now"),
                        QStringLiteral("keyLabel 13 Logic Block (Text) - Text: $(*<b>Key</b>)!"),
                        QStringLiteral("ext 19 External URL: http://h/$(*<b>key</b>)"), searchFilterVariableLine,
                        searchLogicVariableLine}
            + searchSkinVariableLines);
    // The first two texts are also found by the variable scope, but with other kinds: 11 here
    // against 12 there, and 10 against 13. The external URL has kind 19 in both.
    const QStringList values = {
        QStringLiteral("keyLabel 11 Text: say $(*<b>key</b>) now"),
        QStringLiteral("keyLabel 10 Logic Block (Text) - Text: $(*<b>Key</b>)!"),
        QStringLiteral("keyLabel 4 Action (Mouse Click -> Set Variable Value) - Action Value: <b>key</b> 2"),
        QStringLiteral("list 17 Table Title - Tag (keyrow): <b>Key</b> title"),
        QStringLiteral("list 18 Table Description - Tag (b): <b>key</b> desc"),
        QStringLiteral("ext 19 External URL: http://h/$(*<b>key</b>)"),
        QStringLiteral("video 23 File: <b>key</b>.mp4"),
        QStringLiteral("doc 25 PDF File: <b>key</b>.pdf"),
        QStringLiteral("code 27 Code: var <b>key</b> = 1;"),
        QStringLiteral("btn 28 Hotspot Proxy ID: <b>key</b>proxy"),
        QStringLiteral("btn 9 Logic Block (Alpha) - Trigger (Variable) - Compare Value: <b>key</b>x"),
        QStringLiteral("btn 3 Action (Mouse Click -> Set Value) - Action Value: <b>key</b>media"),
        QStringLiteral("btn 3 Action (Mouse Click -> Go to URL) - URL: http://<b>key</b>")};
    // Scopes 0, 4 and 5 end with the skin variables; the other scopes list elements alone.
    QTest::newRow("Values") << 5 << (values + searchSkinVariableLines);
    const QStringList tags = {
        QStringLiteral("list 15 Filter Tag: <b>key</b>tag"), QStringLiteral("list 14 Table Tag: <b>key</b>row"),
        QStringLiteral("marker 16 Marker Tag: <b>key</b>node"),
        QStringLiteral("btn 7 Action (Mouse Click -> Go to URL) - Action Filter - Trigger (Tags) - Compare Value: "
                       "<b>key</b>")};
    QTest::newRow("Tags") << 6 << tags;
    QTest::newRow("Notes") << 7 << searchNoteLines;
    // Everywhere: per element ids, notes, targets, elements, variables, values, tags.
    const QStringList everywhere = {
        searchIdLines.first(),
        searchNoteLines.first(),
        searchTargetLine,
        searchVariableTargetLine,
        values.at(0),
        values.at(1),
        values.at(2),
        values.at(3),
        values.at(4),
        tags.at(0),
        tags.at(1),
        searchCloneLine,
        tags.at(2),
        values.at(5),
        values.at(6),
        values.at(7),
        values.at(8),
        searchSeekValueLine,
        searchFilterVariableLine,
        searchLogicVariableLine,
        values.at(9),
        values.at(10),
        values.at(11),
        values.at(12),
        tags.at(3)};
    // The lines of kind 12 and 13 are missing because the same two texts are already listed as
    // kinds 11 and 10. The button's keymedia appears once as an element reference and once as an
    // action value.
    QTest::newRow("Everywhere: no placeholder-only checks, a seek bar's media found twice")
        << 0 << (everywhere + searchSkinVariableLines);
}

void TstSkinSearch::eachScopeFindsItsFields()
{
    QFETCH(int, scope);
    QFETCH(QStringList, expected);
    const QStringList lines = skinSearchLines(searchScene(), scope, QStringLiteral("key"));
    // QCOMPARE reports only the first entry that differs, so the whole list is printed before it
    // fails.
    if (lines != expected)
        qInfo().noquote() << lines.join(QLatin1Char('\n'));
    QCOMPARE(lines, expected);
}

void TstSkinSearch::matchTest_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("placeholderForm");
    QTest::addColumn<bool>("expected");

    // Simplified, this value reads Play Button: no spaces at the ends and a single one between the
    // words.
    const QString spaced = QStringLiteral("  Play   Button ");
    // Exact means the whole value and not the same case: Play Button equals play button.
    QTest::newRow("exact: the value is simplified, not the text")
        << spaced << QStringLiteral("play button") << true << false << true;
    QTest::newRow("exact: a part is no match") << spaced << QStringLiteral("play") << true << false << false;
    QTest::newRow("contains ignoring case") << spaced << QStringLiteral("PLAY") << false << false << true;
    QTest::newRow("contains: the second word") << spaced << QStringLiteral("button") << false << false << true;
    // The value has three spaces between the words, or one once simplified. A text with two fits
    // neither.
    QTest::newRow("the search text keeps its spaces")
        << spaced << QStringLiteral("play  button") << false << false << false;
    QTest::newRow("placeholder of another case") << QStringLiteral("v=$(*SPEED)") << QStringLiteral("speed") << false
                                                 << true << true;
    QTest::newRow("placeholder: the bare word is no match")
        << QStringLiteral("speed") << QStringLiteral("speed") << false << true << false;
    QTest::newRow("placeholder: without the asterisk no match")
        << QStringLiteral("$(speed)") << QStringLiteral("speed") << false << true << false;
    // The value holds more than the placeholder, yet it matches although exact is set, since the
    // placeholder form is looked for anywhere in the value.
    QTest::newRow("placeholder: exact match plays no part")
        << QStringLiteral("a $(*speed) b") << QStringLiteral("speed") << true << true << true;
    QTest::newRow("regular-expression characters are literal")
        << QStringLiteral("price (a+b)*") << QStringLiteral("(a+b)*") << false << false << true;
    // Read as a pattern, a.c would match abc. The missing match shows that the dot is taken as a
    // dot.
    QTest::newRow("a pattern matches nothing but itself")
        << QStringLiteral("abc") << QStringLiteral("a.c") << false << false << false;
}

void TstSkinSearch::matchTest()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(bool, placeholderForm);
    QFETCH(bool, expected);
    BcSkinSearch engine(skinEditorTestModel());
    engine.searchText = text;
    engine.exactMatch = exact;
    QCOMPARE(engine.matches(value, placeholderForm), expected);
}

void TstSkinSearch::highlightAndExcerpt_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("excerpt");

    // The two forms treat the line feed differently: the highlighted text drops it, the excerpt
    // puts a space in its place. Only the highlighted text is escaped; the excerpt stays plain.
    QTest::newRow("each match keeps its case, tags escaped, line feed gone")
        << QStringLiteral("aB<x>\nAb") << QStringLiteral("ab") << QStringLiteral("<b>aB</b>&lt;x&gt;<b>Ab</b>")
        << QStringLiteral("aB<x> Ab");
    QTest::newRow("no match: escaped and simplified only")
        << QStringLiteral("  a  <b>  ") << QStringLiteral("zz") << QStringLiteral("a &lt;b&gt;")
        << QStringLiteral("a <b>");
    // The character is already escaped in the highlighted text, so a search for it marks nothing
    // and cannot break an escape apart.
    QTest::newRow("a search for a tag character is not highlighted")
        << QStringLiteral("a<b") << QStringLiteral("<") << QStringLiteral("a&lt;b") << QStringLiteral("a<b");
    QString hundred;
    // Repeats the letters a to t, so the capital letters put in below occur just once and the
    // match can only be at position 40.
    for (int i = 0; i < 100; ++i)
        hundred += QLatin1Char(char('a' + i % 20));
    hundred.replace(40, 4, QStringLiteral("WXYZ"));
    // The match takes positions 40 to 43. Fifteen characters on each side give a start of 25 and a
    // length of 15 + 4 + 15 = 34, and both ends are cut, so both get dots.
    QTest::newRow("a long value is cut 15 characters around the match")
        << hundred << QStringLiteral("wxyz") << QString() << (QStringLiteral("...") + hundred.mid(25, 34) + QStringLiteral("..."));
    // The match is at 10, fewer than 15 from the start, so the excerpt begins at 0. It ends after
    // 10 + 3 + 15 = 28 of the 35 characters, which is why dots follow.
    QTest::newRow("a match near the start has no leading dots")
        << QStringLiteral("0123456789key0123456789012345678901") << QStringLiteral("key") << QString()
        << QStringLiteral("0123456789key012345678901234...");
    // The match is at 22, so the excerpt starts at 22 - 15 = 7. Only four characters follow the
    // match, so the text runs to its end without dots.
    QTest::newRow("a match near the end has no trailing dots")
        << QStringLiteral("0123456789012345678901key0123") << QStringLiteral("key") << QString()
        << QStringLiteral("...789012345678901key0123");
}

void TstSkinSearch::highlightAndExcerpt()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(QString, excerpt);
    BcSkinSearch engine(skinEditorTestModel());
    engine.searchText = text;
    // A null text marks the rows that expect nothing of highlight(). An empty but non-null text
    // would be compared.
    if (!highlighted.isNull())
        QCOMPARE(engine.highlight(value), highlighted);
    QCOMPARE(engine.excerpt(value), excerpt);
}

void TstSkinSearch::searchTextIsLiteral()
{
    // A text full of pattern and markup characters finds itself and shows escaped.
    const SkinModel2SPtr model = skinEditorTestModel();
    auto element = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    element->notes = QStringLiteral("x <i>.*</i> y");
    // Only the two searched characters are marked. The italic tags from the note come out escaped,
    // so they show as text and do not format the hit.
    QCOMPARE(skinSearchLines(model, 7, QStringLiteral(".*")),
             QStringList{QStringLiteral("a 26 Element Notes: x &lt;i&gt;<b>.*</b>&lt;/i&gt; y")});
    // Read as a pattern, this text would match the whole note, from the x to the y.
    QCOMPARE(skinSearchLines(model, 7, QStringLiteral("x.*y")), QStringList());
}

void TstSkinSearch::unknownNumbersGiveEmptyNames()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto element = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    // The number 999 serves as both action type and source, and neither has a name. The names stay
    // empty, but the hit itself must still be reported.
    auto action = addAction(element, 999, QStringLiteral("key"));
    action->source = 999;
    QCOMPARE(skinSearchLines(model, 2, QStringLiteral("key")),
             QStringList{QStringLiteral("a 2 Action ( -> ) - Target: <b>key</b>")});
}

void TstSkinSearch::variableSearcherRenamesPlaceholders()
{
    // Renaming a component's variable: every reference, in every block, case-sensitively.
    const SkinModel2SPtr model = skinEditorTestModel();
    auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("t"));
    // Three spellings in one text: the placeholder to rename, the same in another case, and the
    // bare word.
    text->text = QStringLiteral("v $(*speed) $(*SPEED) speed");
    // This type of action keeps a variable's name both in its target and in a field of its own,
    // and the rename has to reach both.
    auto action = addAction(text, SetVariableValue, QStringLiteral("speed"));
    action->actionVariableName = QStringLiteral("speed");
    addFilterState(action, {makeCondition(18, QStringLiteral("speed"), QString())});
    addState(addBlock(text, LogicAlpha), QStringLiteral("1"), {makeCondition(18, QStringLiteral("speed"), QString())});
    // The name speed2 begins with the old name, so replacing a part of a name would turn it into
    // pace2.
    addState(addBlock(text, LogicText), QStringLiteral("$(*speed)"),
             {makeCondition(18, QStringLiteral("speed2"), QString())});

    BcSkinSearch engine(model);
    engine.scope = 4;
    engine.exactMatch = true;
    // In this mode the search writes replaceText into the element instead of collecting hits,
    // which is why the list must stay empty below.
    engine.renameMode = true;
    engine.searchText = QStringLiteral("speed");
    engine.replaceText = QStringLiteral("pace");
    QList<SearchResult *> hits;
    engine.searchVariables(text, hits);
    QVERIFY(hits.isEmpty());
    // A search ignores case, but the replacement does not: the upper-case placeholder stays, and
    // so does the bare word, which is no reference.
    QCOMPARE(text->text, QStringLiteral("v $(*pace) $(*SPEED) speed"));
    QCOMPARE(action->actionTarget, QStringLiteral("pace"));
    QCOMPARE(action->actionVariableName, QStringLiteral("pace"));
    QCOMPARE(action->filterExpressions.first()->conditions.first()->variableName, QStringLiteral("pace"));
    // The blocks are indexed in the order they were added: 0 is the alpha block, 1 the text block.
    QCOMPARE(text->logicBlocks.at(0)->expressions.first()->conditions.first()->variableName, QStringLiteral("pace"));
    QCOMPARE(text->logicBlocks.at(1)->expressions.first()->newValue, QStringLiteral("$(*pace)"));
    QCOMPARE(text->logicBlocks.at(1)->expressions.first()->conditions.first()->variableName, QStringLiteral("speed2"));
}

void TstSkinSearch::renameElementIds_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a target of the old id") << QStringLiteral("btn") << 1 << QStringLiteral("btn_1");
    // The id check ignores case, but the replacement looks for the exact spelling, so the target
    // is left as it is.
    QTest::newRow("another case matches but stays") << QStringLiteral("BTN") << 1 << QStringLiteral("BTN");
    // The check passes over the spaces at the ends, and only the id between them is replaced.
    QTest::newRow("spaces around stay") << QStringLiteral("  btn ") << 1 << QStringLiteral("  btn_1 ");
    QTest::newRow("a longer id is another id") << QStringLiteral("btn2") << 1 << QStringLiteral("btn2");
    // The target of this action names a variable, which may happen to be spelled like an element's
    // id and must not follow it.
    QTest::newRow("a variable target of Set Variable Value") << QStringLiteral("btn") << SetVariableValue
                                                             << QStringLiteral("btn");
    // The pairs are box to btn and btn to btn_1. Applied one after the other to the same target,
    // they would turn box into btn and then into btn_1.
    QTest::newRow("a new id equal to a later old id is renamed once")
        << QStringLiteral("box") << 1 << QStringLiteral("btn");
}

void TstSkinSearch::renameElementIds()
{
    QFETCH(QString, target);
    QFETCH(int, type);
    QFETCH(QString, expected);
    const SkinModel2SPtr model = skinEditorTestModel();
    // The incoming group: a container with a button and a pointer to it, not in the skin.
    auto group = makeSkinElement<SkinElementRectangle>(model);
    group->setId(QStringLiteral("box"));
    auto button = makeSkinElement<SkinElementRectangle>(model);
    button->setId(QStringLiteral("btn"));
    // Only the group is handed to the engine below, so the button and the pointer are reached as
    // its children.
    button->setParent(group);
    auto pointer = makeSkinElement<SkinElementRectangle>(model);
    pointer->setId(QStringLiteral("pointer"));
    pointer->setParent(group);
    auto action = addAction(pointer, type, target);

    BcSkinSearch engine(model);
    engine.renameElementIds({{QStringLiteral("box"), QStringLiteral("btn")}, {QStringLiteral("btn"), QStringLiteral("btn_1")}},
                            {group});
    QCOMPARE(action->actionTarget, expected);
    // The group takes over the button's old id while the button moves on to btn_1, so the two must
    // not end up with the same id.
    QCOMPARE(group->id(), QStringLiteral("btn"));
    QCOMPARE(button->id(), QStringLiteral("btn_1"));
    QCOMPARE(pointer->id(), QStringLiteral("pointer"));
    // renameElementIds() sets these three itself and leaves them set. Whoever uses the same engine
    // for a plain search afterwards has to set them again.
    QCOMPARE(engine.scope, 3);
    QVERIFY(engine.exactMatch);
    QVERIFY(engine.renameMode);
}

void TstSkinSearch::renameTouchesOnlyIncomingElements()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    // The skin already has an element with the id that the incoming one brings along, which is the
    // clash the rename resolves.
    auto existing = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("btn"));
    auto existingAction = addAction(existing, 1, QStringLiteral("btn"));
    auto marker = skinEditorTestElement<SkinElementMarker>(model, QStringLiteral("m"));
    marker->normalCloneId = QStringLiteral("btn");

    auto incoming = makeSkinElement<SkinElementMarker>(model);
    incoming->setId(QStringLiteral("btn"));
    incoming->normalCloneId = QStringLiteral("btn");
    incoming->activeCloneId = QStringLiteral("btn");

    BcSkinSearch engine(model);
    engine.renameElementIds({{QStringLiteral("btn"), QStringLiteral("btn_1")}}, {incoming});
    QCOMPARE(incoming->id(), QStringLiteral("btn_1"));
    QCOMPARE(incoming->normalCloneId, QStringLiteral("btn_1"));
    QCOMPARE(incoming->activeCloneId, QStringLiteral("btn_1"));
    // Inside the skin, btn still means the element that was there first. Its own id, the action's
    // target and the marker's clone must all keep pointing to it.
    QCOMPARE(existing->id(), QStringLiteral("btn"));
    QCOMPARE(existingAction->actionTarget, QStringLiteral("btn"));
    QCOMPARE(marker->normalCloneId, QStringLiteral("btn"));

    // Nothing to rename, or nothing to rename in: nothing changes.
    engine.renameElementIds({}, {incoming});
    // The pair fits the id the element now has, but the element is not in the list, so it keeps
    // that id.
    engine.renameElementIds({{QStringLiteral("btn_1"), QStringLiteral("x")}}, {});
    QCOMPARE(incoming->id(), QStringLiteral("btn_1"));
}

void TstSkinSearch::renameSeekBarMedia()
{
    // A seek bar of the skin follows a media element by id; the incoming Set Value action
    // that points it at a renamed video follows the video's new id.
    const SkinModel2SPtr model = skinEditorTestModel();
    // The seek bar is in the skin and not among the incoming elements, so the engine has to look
    // for an action's target in the model too.
    skinEditorTestElement<SkinElementSeekbar>(model, QStringLiteral("seek"));
    auto incoming = makeSkinElement<SkinElementRectangle>(model);
    incoming->setId(QStringLiteral("play"));
    auto toSeek = addAction(incoming, SetValue, QStringLiteral("seek"), QStringLiteral("vid"));
    // The same value, aimed at an element that is no seek bar. Here vid is plain text and not a
    // media id, so it must not change.
    auto toOther = addAction(incoming, SetValue, QStringLiteral("play"), QStringLiteral("vid"));

    BcSkinSearch engine(model);
    engine.renameElementIds({{QStringLiteral("vid"), QStringLiteral("vid_1")}}, {incoming});
    QCOMPARE(toSeek->actionValue, QStringLiteral("vid_1"));
    QCOMPARE(toOther->actionValue, QStringLiteral("vid"));
}

void TstSkinSearch::searchElementsWithoutModel()
{
    SkinModel2SPtr model = skinEditorTestModel();
    auto marker = skinEditorTestElement<SkinElementMarker>(model, QStringLiteral("m"));
    marker->normalCloneId = QStringLiteral("key");
    BcSkinSearch engine(model);
    engine.searchText = QStringLiteral("key");
    engine.scope = 3;
    // Drops the test's own pointer to the model, while the marker stays alive. Its clone id would
    // match in scope 3, so the empty result below comes from the missing model and not from a lack
    // of matches.
    model.reset();
    QList<SearchResult *> hits;
    engine.searchElements(marker, hits);
    QVERIFY(hits.isEmpty());
}

TURNSCOPE_TEST(TstSkinSearch);
#include "tst_skinsearch.moc"
