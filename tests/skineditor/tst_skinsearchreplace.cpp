// Search and replace: which fields the checked hits rewrite, that a field is rewritten once
// per run, that the whole run is one undo step, and that the list's refreshes during the
// run leave the hits alone.
#include "testsupport/testsupport.h"

#include "skinsearchtestscene.h"

#include "skin/skinenumerationtables.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/searchresultwidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

using namespace skinsearchscene;

namespace skinsearchreplacetest {

// A dialog with its controller over the model, searching as the user would.
struct ReplaceFixture
{
    // The fixture holds the skin as well, because the dialog does not keep it alive by itself.
    explicit ReplaceFixture(const SkinModel2SPtr &skin)
        : model(skin)
        , controller(skin)
        , dialog(skin, nullptr, &controller)
    {
    }

    // Searches and replaces in one go, with each hit left checked as it is by default. Tests that
    // need to clear a box go through the same steps by hand.
    void run(int scope, const QString &text, bool exact, const QString &replacement)
    {
        // A period still running from an earlier search would hold this one back, and the replace
        // would then work on the old hits.
        dialog.searchTimer()->stop();
        dialog.startSearch(scope, text, exact);
        // This has to follow startSearch, which leaves replace mode and clears the replacement
        // field.
        dialog.setReplaceMode(true);
        dialog.replaceField()->setText(replacement);
        // Every command now refreshes at once unless the replace holds the list back.
        dialog.searchTimer()->stop();
        dialog.replace();
    }

    SkinModel2SPtr model;
    // Members are built in this order and destroyed in reverse. The dialog keeps the controller's
    // address, so the controller must come before it.
    BcSkinController controller;
    DlgSkinSearch dialog;
};

// Looks the action up anew on each call. A replace puts a new action object in the element, so a
// pointer taken before the run still shows the old values. The id must exist and the index must be
// in range, as neither is checked here.
SkinElementActionSPtr replaceTestAction(const SkinModel2SPtr &model, const QString &id, int index)
{
    return model->rootElement->findElement(id, false)->actions.at(index);
}

} // namespace skinsearchreplacetest

using namespace skinsearchreplacetest;

// Each test fills a small skin, runs one replace through ReplaceFixture and reads the fields back
// from the skin. The scope numbers are those of the dialog's scope list: 3 Elements, 4 Variables,
// 5 Values, 6 Tags, 7 Notes.
class TstSkinSearchReplace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void everyOccurrenceIgnoringCase();
    void aFieldTwoHitsReachIsReplacedOnce();
    void onlyMatchingConditionsAndStates_data();
    void onlyMatchingConditionsAndStates();
    void placeholderHitRewritesThePlaceholder();
    void clonerRowsKeepTheirShape();
    void emptyReplacementRemoves();
    void uncheckedHitsStay();
    void oneUndoRestoresEverything();
    void renamedVariableIsAFullCopy();
    void renameElementAndItsReferences();
    void nothingToReplace();
};

void TstSkinSearchReplace::everyOccurrenceIgnoringCase()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto element = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    // The text occurs twice, both times in a different case from the "Btn" searched for.
    element->notes = QStringLiteral("btnPlay btn");
    ReplaceFixture fixture(model);
    fixture.run(7, QStringLiteral("Btn"), false, QStringLiteral("Button"));
    // The replacement goes in as typed and does not take over the case of the text it replaces.
    QCOMPARE(element->notes, QStringLiteral("ButtonPlay Button"));
    QCOMPARE(fixture.controller.undoStack()->undoText(), QStringLiteral("Replace Text"));
    // The list shows the same search on the changed skin at once.
    QVERIFY(fixture.dialog.rows().isEmpty());
    // "ButtonPlay Button" no longer contains "btn" in any case, so the repeated search comes up
    // empty.
    QCOMPARE(fixture.dialog.emptyListText(), QStringLiteral("No results"));
}

void TstSkinSearchReplace::aFieldTwoHitsReachIsReplacedOnce()
{
    // Everywhere, a seek bar's Set Value is found as an element reference and as a value.
    const SkinModel2SPtr model = skinEditorTestModel();
    // The action's target has to be a seek bar for its value to count as an element reference as
    // well.
    skinEditorTestElement<SkinElementSeekbar>(model, QStringLiteral("seek"));
    auto button = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("b"));
    addAction(button, SetValue, QStringLiteral("seek"), QStringLiteral("vid"));
    ReplaceFixture fixture(model);
    // The replacement contains the search text, so a second pass would show: "vid" becomes
    // "video1", and replacing again would give "video1eo1".
    fixture.run(0, QStringLiteral("vid"), false, QStringLiteral("video1"));
    QCOMPARE(button->actions.first()->actionValue, QStringLiteral("video1"));
    QCOMPARE(fixture.controller.undoStack()->count(), 1);
}

void TstSkinSearchReplace::onlyMatchingConditionsAndStates_data()
{
    // The scope goes to the dialog, and "where" picks the field that the test reads back. Two rows
    // share scope 5 because a value search reaches both the state values and the compare values.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("where");

    QTest::newRow("action filter variables (6)") << 4 << QStringLiteral("filter");
    QTest::newRow("logic block variables (8)") << 4 << QStringLiteral("block");
    QTest::newRow("logic block values (10)") << 5 << QStringLiteral("value");
    QTest::newRow("action filter compare values (7)") << 5 << QStringLiteral("compare");
}

void TstSkinSearchReplace::onlyMatchingConditionsAndStates()
{
    QFETCH(int, scope);
    QFETCH(QString, where);
    const SkinModel2SPtr model = skinEditorTestModel();
    auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("t"));
    auto action = addAction(text, 1, QString());
    // Each condition has the same text as variable name and as compare value, so the scope alone
    // decides which of the two is rewritten.
    addFilterState(action, {makeCondition(18, QStringLiteral("speed"), QStringLiteral("speed")),
                            makeCondition(18, QStringLiteral("speed2"), QStringLiteral("speed2"))});
    auto block = addBlock(text, LogicText);
    // The states are built the same way: the new value and the condition's variable hold the same
    // word, and the second state differs from the first by the added "2".
    addState(block, QStringLiteral("speed"), {makeCondition(1, QStringLiteral("speed"), QString())});
    addState(block, QStringLiteral("speed2"), {makeCondition(1, QStringLiteral("speed2"), QString())});

    ReplaceFixture fixture(model);
    fixture.run(scope, QStringLiteral("speed"), true, QStringLiteral("fast"));

    // The action and the block are fetched again after the run, since the replace may have put new
    // objects in their place.
    const SkinElementActionSPtr now = text->actions.first();
    const SkinElementLogicBlockSPtr nowBlock = text->logicBlockForProperty(LogicText);
    QStringList values;
    if (where == QLatin1String("filter") || where == QLatin1String("compare")) {
        for (const SkinElementLogicConditionSPtr &c : now->filterExpressions.first()->conditions)
            values << (where == QLatin1String("filter") ? c->variableName : c->compareValue);
    } else {
        for (const SkinElementLogicExpressionSPtr &state : nowBlock->expressions)
            values << (where == QLatin1String("block") ? state->conditions.first()->variableName : state->newValue);
    }
    // The exact match must leave the second entry alone. A partial one would have turned "speed2"
    // into "fast2".
    QCOMPARE(values, (QStringList{QStringLiteral("fast"), QStringLiteral("speed2")}));
}

void TstSkinSearchReplace::placeholderHitRewritesThePlaceholder()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto button = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("b"));
    // The word stands in the address twice, once as plain text and once as the variable in the
    // placeholder, so the result shows which of them was rewritten.
    addAction(button, GoToUrl, QString(), QStringLiteral("speed=$(*speed)"));
    auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("t"));
    text->text = QStringLiteral("speed: $(*speed)");
    ReplaceFixture fixture(model);
    // In the Variables scope the exact match applies to the name inside the placeholder, not to
    // the whole field, which is longer than "speed" in both cases.
    fixture.run(4, QStringLiteral("speed"), true, QStringLiteral("fast"));
    QCOMPARE(button->actions.first()->actionValue, QStringLiteral("speed=$(*fast)"));
    QCOMPARE(text->text, QStringLiteral("speed: $(*fast)"));
}

void TstSkinSearchReplace::clonerRowsKeepTheirShape()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto cloner = skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("c"));
    // The rows have from one to four parts, separated by bars, and "new" occurs both before and
    // after the first bar.
    cloner->clonerTitles = {QStringLiteral("news"), QStringLiteral("news|Latest"), QStringLiteral("news|new|x|y"),
                            QStringLiteral("other|news")};
    ReplaceFixture fixture(model);
    fixture.run(6, QStringLiteral("new"), false, QStringLiteral("old"));
    // Just the part before the first bar is rewritten. "news|new|x|y" becomes "olds|new|x|y", and
    // "other|news" stays because its match lies after the bar.
    QCOMPARE(cloner->clonerTitles, (QStringList{QStringLiteral("olds"), QStringLiteral("olds|Latest"),
                                                QStringLiteral("olds|new|x|y"), QStringLiteral("other|news")}));
}

void TstSkinSearchReplace::emptyReplacementRemoves()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("t"));
    text->text = QStringLiteral("Hello draft world draft");
    ReplaceFixture fixture(model);
    // The leading space belongs to the search text and must not be trimmed. Without it the result
    // would be "Hello  world ", with two spaces in the middle and one at the end.
    fixture.run(5, QStringLiteral(" draft"), false, QString());
    QCOMPARE(text->text, QStringLiteral("Hello world"));
}

void TstSkinSearchReplace::uncheckedHitsStay()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    // Two fields of one element hold the same text, which gives one row with a box for each hit.
    a->notes = QStringLiteral("old");
    a->cssClasses = QStringLiteral("old");
    ReplaceFixture fixture(model);
    fixture.dialog.searchTimer()->stop();
    fixture.dialog.startSearch(0, QStringLiteral("old"), false);
    fixture.dialog.setReplaceMode(true);
    // The boxes are clicked with the mouse below, so the window has to be on screen.
    fixture.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.dialog));
    SearchResultWidget *row = fixture.dialog.rows().first();
    // The notes hit comes before the value hits.
    QCheckBox *notesBox = nullptr;
    // The box is found by the kind of its hit, so the test does not depend on the order of the
    // boxes.
    for (QCheckBox *box : row->checkBoxes()) {
        if (row->hitOf(box)->kind == KindNotes)
            notesBox = box;
    }
    // QVERIFY leaves the test function when it fails, so the click below never gets a null box.
    QVERIFY(notesBox);
    QTest::mouseClick(notesBox, Qt::LeftButton);
    fixture.dialog.replaceField()->setText(QStringLiteral("new"));
    fixture.dialog.searchTimer()->stop();
    // This goes through the button, where ReplaceFixture::run calls replace() directly.
    QTest::mouseClick(fixture.dialog.replaceButton(), Qt::LeftButton);
    QCOMPARE(a->notes, QStringLiteral("old"));
    QCOMPARE(a->cssClasses, QStringLiteral("new"));
}

void TstSkinSearchReplace::oneUndoRestoresEverything()
{
    const SkinModel2SPtr model = searchScene();
    // The old action is kept on purpose. It is checked after the run to see that it was not
    // edited, and after the undo to see that it came back.
    const SkinElementActionSPtr go = replaceTestAction(model, QStringLiteral("btn"), 1);
    const SkinElementSPtr list = model->rootElement->findElement(QStringLiteral("list"), false);
    // This is a copy taken before the run, so it still holds the old titles when the undo is
    // checked. The cast requires the element "list" to be a cloner.
    const QStringList titles = static_cast<SkinElementCloner *>(list.get())->clonerTitles;
    ReplaceFixture fixture(model);
    int changes = 0;
    connect(model.get(), &SkinModel2::changed, this, [&changes] { ++changes; });
    fixture.run(0, QStringLiteral("key"), false, QStringLiteral("lock"));

    // The run changes the skin many times, yet the stack holds a single entry, so the separate
    // changes are grouped into one undo step.
    QVERIFY(changes > 10);
    QCOMPARE(fixture.controller.undoStack()->count(), 1);
    QVERIFY(model->rootElement->findElement(QStringLiteral("lockLabel"), false));
    QCOMPARE(model->variables.first()->name, QStringLiteral("lockVar"));
    // The lookup is repeated because "go" still points to the action that was taken out.
    const SkinElementActionSPtr replacedGo = replaceTestAction(model, QStringLiteral("btn"), 1);
    QCOMPARE(replacedGo->filterExpressions.first()->conditions.at(1)->variableName, QStringLiteral("lock"));
    QCOMPARE(replacedGo->actionValue, QStringLiteral("http://lock"));
    // The skin's own action was swapped, never edited.
    QCOMPARE(go->filterExpressions.first()->conditions.at(1)->variableName, QStringLiteral("key"));
    QVERIFY(fixture.dialog.rows().isEmpty());
    QCOMPARE(fixture.dialog.emptyListText(), QStringLiteral("No results"));

    fixture.controller.undoStack()->undo();
    QVERIFY(model->rootElement->findElement(QStringLiteral("keyLabel"), false));
    QCOMPARE(model->variables.first()->name, QStringLiteral("keyVar"));
    // This compares pointers: undo puts the original action object back and not an equal copy.
    QCOMPARE(replaceTestAction(model, QStringLiteral("btn"), 1), go);
    QCOMPARE(go->filterExpressions.first()->conditions.at(1)->variableName, QStringLiteral("key"));
    QCOMPARE(static_cast<SkinElementCloner *>(list.get())->clonerTitles, titles);
    // The second variable refers to the renamed one from its logic block, so this reference has to
    // return together with the name.
    QCOMPARE(model->variables.at(1)->logicBlock->expressions.first()->conditions.first()->variableName,
             QStringLiteral("keyVar"));

    // Redo must work from the state that undo left behind and bring back both the variable's name
    // and the replaced action.
    fixture.controller.undoStack()->redo();
    QCOMPARE(model->variables.first()->name, QStringLiteral("lockVar"));
    QCOMPARE(replaceTestAction(model, QStringLiteral("btn"), 1)->actionValue, QStringLiteral("http://lock"));
}

void TstSkinSearchReplace::renamedVariableIsAFullCopy()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    // Name, description and initial value all hold the search text, so one run in the Variables
    // scope has to rewrite all three.
    auto variable = addVariable(model, QStringLiteral("speed"), 0, QStringLiteral("speed"), QStringLiteral("speed"));
    // The search does not touch these two settings. They are given values here so that a copy
    // which left them out would be noticed.
    variable->expose = true;
    variable->propertyType = 5;
    variable->logicBlock = std::make_shared<SkinElementLogicBlock>(variable.get());
    addState(variable->logicBlock, QStringLiteral("1"), {makeCondition(18, QStringLiteral("speed"), QString())});
    ReplaceFixture fixture(model);
    fixture.run(4, QStringLiteral("speed"), false, QStringLiteral("pace"));

    const SkinVariableSPtr now = model->variables.first();
    // The skin now holds a different variable object; the old one was replaced and not edited.
    QVERIFY(now != variable);
    QCOMPARE(now->name, QStringLiteral("pace"));
    QCOMPARE(now->description, QStringLiteral("pace"));
    QCOMPARE(now->initValue, QStringLiteral("pace"));
    QVERIFY(now->expose);
    QCOMPARE(now->propertyType, 5);
    QCOMPARE(now->logicBlock->expressions.first()->conditions.first()->variableName, QStringLiteral("pace"));
    // The copied block has to point back to the new variable. If the pointer were carried over
    // unchanged, it would still lead to the old one.
    QCOMPARE(now->logicBlock->variable, now.get());
    // The old variable is untouched, for undo.
    QCOMPARE(variable->name, QStringLiteral("speed"));
    // The old block keeps its condition too, so the copy must have a logic block of its own and
    // not share this one.
    QCOMPARE(variable->logicBlock->expressions.first()->conditions.first()->variableName, QStringLiteral("speed"));

    fixture.controller.undoStack()->undo();
    // Undo returns the very object that was taken out, which is why it had to stay unchanged.
    QCOMPARE(model->variables.first(), variable);
}

void TstSkinSearchReplace::renameElementAndItsReferences()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("play"));
    auto marker = skinEditorTestElement<SkinElementMarker>(model, QStringLiteral("m"));
    marker->normalCloneId = QStringLiteral("play");
    // This id merely begins with the search text, so an exact search must pass it by.
    marker->activeCloneId = QStringLiteral("play2");
    auto button = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("b"));
    addAction(button, 1, QStringLiteral("play"));
    ReplaceFixture fixture(model);
    // One run in the Elements scope renames the element and follows the references to it, here a
    // clone id and an action target, so none of them is left pointing to the old name.
    fixture.run(3, QStringLiteral("play"), true, QStringLiteral("start"));
    QVERIFY(model->rootElement->findElement(QStringLiteral("start"), false));
    QCOMPARE(marker->normalCloneId, QStringLiteral("start"));
    QCOMPARE(marker->activeCloneId, QStringLiteral("play2"));
    QCOMPARE(button->actions.first()->actionTarget, QStringLiteral("start"));
    QCOMPARE(fixture.controller.undoStack()->undoText(), QStringLiteral("Replace Text"));
}

void TstSkinSearchReplace::nothingToReplace()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    ReplaceFixture fixture(model);
    fixture.run(0, QStringLiteral("zzz"), false, QStringLiteral("y"));
    // A run without hits must not leave an entry on the stack, or the user's next undo would
    // appear to do nothing.
    QCOMPARE(fixture.controller.undoStack()->count(), 0);
}

TURNSCOPE_TEST(TstSkinSearchReplace);
#include "tst_skinsearchreplace.moc"
