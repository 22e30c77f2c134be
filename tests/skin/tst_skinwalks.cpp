// Enumeration tables, tree walks and code element headers.
#include "testsupport/testsupport.h"

#include "config/skinvariabletype.h"
#include "skin/skin.h"
#include "skin/skincodeheader.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"

#include <QtTest>

#include <algorithm>

// Pins down the tables, names and tree traversals that a skin is read, written and exported with.
// initTestCase fills the enumeration tables, which are global, once before the first test, and the
// table tests then read that shared state. The tree tests each build a skin of their own, attach
// elements to its root and compare what one pass over the tree leaves in them, so they do not
// depend on one another. Identifier and bar field tests call free functions on plain strings. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestSkinWalks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void enumerationKeys_data();
    void enumerationKeys();
    void enumerationRefillKeepsKeys();
    void sanitizeIdentifier_data();
    void sanitizeIdentifier();
    void scriptNames();
    void scriptNamesWhenIdsRepeat();
    void scriptNamesFollowTheStackOrderInATree();
    void markerTemplatesAndDirectReach();
    void keyTexts();
    void elementAtPrefersSolidElements();
    void triggerEvents();
    void codeHeaders();
    void barFields_data();
    void barFields();
};

// A row gives a table, a key to look up, the id expected for it and the key that id is written
// back with. The two keys differ where an old spelling is kept for writing. An id of -1 means the
// key is unknown, and its written key is then not compared.
void TestSkinWalks::enumerationKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("writtenKey");

    // Two keys lead to id 13 but the id leads back to only one of them, so reading
    // "togglefullscreen" and writing it again gives "tooglefullscreen".
    QTest::newRow("correct spelling reads as toggle full screen") << "action" << "togglefullscreen" << 13 << "tooglefullscreen";
    QTest::newRow("legacy spelling reads the same") << "action" << "tooglefullscreen" << 13 << "tooglefullscreen";
    QTest::newRow("toggle position writes the old spelling") << "action" << "toggleposition" << 18 << "toogleposition";
    QTest::newRow("toggle auto rotate writes the old spelling") << "action" << "toggleautorotate" << 27 << "toogleautorotate";
    QTest::newRow("toggle visible writes the old spelling") << "action" << "togglevisible" << 43 << "tooglevisible";
    QTest::newRow("keys are case-sensitive") << "action" << "ToggleFullScreen" << -1 << "";
    QTest::newRow("legacy modifier action") << "action" << "rotatepan" << 1000 << "rotatepan";
    QTest::newRow("step forward has a key") << "action" << "stepforward" << 41 << "stepforward";
    QTest::newRow("mouse up is stored misspelt") << "source" << "maouseup" << 7 << "maouseup";
    // Unlike the toggle actions, this table has no second key for the correct spelling, so a
    // lookup must use the misspelt one.
    QTest::newRow("the right spelling of mouse up is unknown") << "source" << "mouseup" << -1 << "";
    QTest::newRow("resizable is spelt with an e") << "element" << "resizeable" << 2 << "resizeable";
    QTest::newRow("timing function step") << "timing" << "step" << 5 << "step";
    QTest::newRow("variable type from the configuration") << "variable" << "boolean" << 2 << "boolean";
}

void TestSkinWalks::enumerationKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, id);
    QFETCH(QString, writtenKey);
    // The rows name their table by text because the column is a QString. A row with a name not
    // listed here would get a null pointer from value() and crash on the next use, so a new table
    // has to be added here too.
    const QMap<QString, const BcEnumTable *> tables{
        {"action", &EnumTable::ActionType},       {"source", &EnumTable::ActionSource},
        {"element", &EnumTable::ElementType},     {"timing", &EnumTable::TimingFunction},
        {"variable", &EnumTable::SkinVariableType}};
    const BcEnumTable *t = tables.value(table);
    // The second argument is what valueOf returns for an unknown key. No id in these rows is
    // negative, so -1 cannot be mistaken for a hit.
    QCOMPARE(t->valueOf(key, -1), id);
    if (id >= 0)
        QCOMPARE(t->key(id), writtenKey);
}

// Checks texts the key rows do not cover, then fills the tables a second time and looks up the
// same entry in both directions. A refill must not lose the old spellings or the order in which
// they win.
void TestSkinWalks::enumerationRefillKeepsKeys()
{
    // Action 41 has the key "stepforward" but no display name, so an empty name does not mean that
    // the id is missing.
    QVERIFY(EnumTable::ActionType.name(41).isEmpty());
    QCOMPARE(EnumTable::ActionType.name(13), QStringLiteral("Toggle Full Screen"));
    QCOMPARE(EnumTable::TimingFunction.value(5), QStringLiteral("step-end"));
    QCOMPARE(EnumTable::LogicComparison.name(1), QString(QChar(0x2260)));
    // Two player events share one value, so a value alone does not identify the event.
    QCOMPARE(EnumTable::PlayerEvent.value(18), EnumTable::PlayerEvent.value(20));
    QCOMPARE(EnumTable::VariableOperation.name(6), QStringLiteral("Max(%1)").arg(QChar(0x2228)));
    QCOMPARE(EnumTable::KeyCodeJs.value(Qt::Key_F12), 123);
    // The tag name khaki stands for a darker colour than the named colour khaki, so passing tag
    // names straight to QColor would give the wrong shade.
    QCOMPARE(tagColor(QStringLiteral("khaki")), QColor(QStringLiteral("darkkhaki")));
    // An unknown tag name yields a fully transparent colour.
    QCOMPARE(tagColor(QStringLiteral("nocolor")).alpha(), 0);
    // The tables are already full here, from initTestCase. Id 43 must still be found by its old
    // spelling and still be written with it.
    initSkinEnumerationTables();
    QCOMPARE(EnumTable::ActionType.valueOf(QStringLiteral("tooglevisible"), -1), 43);
    QCOMPARE(EnumTable::ActionType.key(43), QStringLiteral("tooglevisible"));
    // Ids 10 and 11 are neighbours on either side of the distinction, which catches a range that
    // is off by one.
    QVERIFY(isColorLogicProperty(11));
    QVERIFY(!isColorLogicProperty(10));
}

void TestSkinWalks::sanitizeIdentifier_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("blanks become underscores") << "my button 2" << "my_button_2";
    QTest::newRow("a leading digit gets an underscore") << "3d view" << "_3d_view";
    QTest::newRow("double underscores collapse") << "a__b" << "a_b";
    // The hyphen is dropped and nothing is left, yet an identifier may not be empty.
    QTest::newRow("nothing usable gives an underscore") << "-" << "_";
    QTest::newRow("letters outside a to z are dropped") << "größe" << "gre";
    // Dropping the hyphen from "a_-_b" leaves two adjacent underscores, so the collapse has to
    // look at what has been output, not at neighbours in the input.
    QTest::newRow("underscores around dropped characters collapse") << "a_-_b" << "a_b";
    QTest::newRow("an identifier stays as it is") << "ht_node_2" << "ht_node_2";
    QTest::newRow("a trailing underscore stays") << "x_" << "x_";
}

void TestSkinWalks::sanitizeIdentifier()
{
    QFETCH(QString, text);
    QFETCH(QString, identifier);
    // The leading colons are needed because the test slot has the same name and would hide the
    // free function.
    QCOMPARE(::sanitizeIdentifier(text), identifier);
    // Script names lower-case ASCII ids in the same pass; it must give what lower-casing
    // first gives.
    const QString upper = text.toUpper();
    // Restricted to ASCII because only such ids are promised the combined pass. "größe" in upper
    // case contains Ö and is left out, while "MY BUTTON 2" must give "my_button_2" both ways.
    if (std::all_of(upper.cbegin(), upper.cend(), [](QChar c) { return c.unicode() < 128; }))
        QCOMPARE(identifierOf(upper, true), ::sanitizeIdentifier(upper.toLower()));
}

void TestSkinWalks::scriptNames()
{
    SkinSPtr skin = makeSkin();
    // "Logo" and "logo" differ only in case and so clash once lower-cased. The empty id and the
    // repeated "Button" cover the other ways to need a made-up name.
    QStringList ids{"Logo", "logo", "lo go", "", "Button", "Button"};
    QList<SkinElementSPtr> elements;
    for (const QString &id : ids) {
        auto e = makeSkinElement<SkinElement>(skin);
        e->setId(id);
        skin->rootElement->addChild(e);
        elements << e;
    }
    skin->assignScriptNames();
    // Stack order: later siblings are named first.
    QCOMPARE(elements.at(1)->scriptName, QStringLiteral("logo"));
    // The first element to be named takes the plain name and the next one gets a number, counted
    // from 0. Index 1 is named before index 0, so the element written "Logo" becomes "logo0".
    QCOMPARE(elements.at(0)->scriptName, QStringLiteral("logo0"));
    QCOMPARE(elements.at(2)->scriptName, QStringLiteral("lo_go"));
    QCOMPARE(elements.at(3)->scriptName, QStringLiteral("_"));
    QCOMPARE(elements.at(5)->scriptName, QStringLiteral("button"));
    QCOMPARE(elements.at(4)->scriptName, QStringLiteral("button0"));
    // The pass leaves the root without a script name, although the root is an element and is found
    // by type like the others.
    QVERIFY(skin->rootElement->scriptName.isEmpty());
    QCOMPARE(skin->elementsOfType(1).first(), skin->rootElement);
}

void TestSkinWalks::scriptNamesWhenIdsRepeat()
{
    SkinSPtr skin = makeSkin();
    // Named last sibling first: "a1", "a", "a0", then the free numbers after them.
    const QStringList ids{"a", "a", "a0", "a", "a1"};
    QList<SkinElementSPtr> elements;
    for (const QString &id : ids) {
        auto e = makeSkinElement<SkinElement>(skin);
        e->setId(id);
        skin->rootElement->addChild(e);
        elements << e;
    }
    skin->assignScriptNames();
    QStringList names;
    // as_const keeps the range loop from detaching the list.
    for (const SkinElementSPtr &e : std::as_const(elements))
        names << e->scriptName;
    // Index 4 takes "a1", index 3 "a" and index 2 "a0". Index 1 then finds "a", "a0" and "a1"
    // taken and gets "a2", and index 0 gets "a3". A counter kept per id would hand out "a0" twice,
    // so a number must be checked against the names already in use.
    QCOMPARE(names, (QStringList{"a3", "a2", "a0", "a", "a1"}));
}

// In a tree the order is a stack's: an element, then its subtrees from the last child to
// the first, so the names a repeated id takes depend on the place in the tree.
void TestSkinWalks::scriptNamesFollowTheStackOrderInATree()
{
    SkinSPtr skin = makeSkin();
    // Gives every element the same id, so the number in a script name shows directly when the
    // element was visited.
    const auto add = [&skin](const SkinElementSPtr &parent) {
        auto e = makeSkinElement<SkinElement>(skin);
        e->setId(QStringLiteral("x"));
        parent->addChild(e);
        return e;
    };
    const SkinElementSPtr a = add(skin->rootElement);
    const SkinElementSPtr a1 = add(a);
    const SkinElementSPtr a2 = add(a);
    const SkinElementSPtr b = add(skin->rootElement);
    const SkinElementSPtr b1 = add(b);
    skin->assignScriptNames();
    // Listed in the order of the visit. b is the last child of the root, so b and its child b1
    // come before a. Below a the later child a2 precedes a1. A walk level by level would name a
    // before b1 and fail here.
    const QStringList names{b->scriptName, b1->scriptName, a->scriptName, a2->scriptName, a1->scriptName};
    QCOMPARE(names, (QStringList{"x", "x0", "x1", "x2", "x3"}));
}

// Checks that markers flag the elements they use as templates, and how far containsDirectly
// reaches into a cloner.
void TestSkinWalks::markerTemplatesAndDirectReach()
{
    SkinSPtr skin = makeSkin();
    auto marker = makeSkinElement<SkinElementMarker>(skin);
    skin->rootElement->addChild(marker);
    auto normal = makeSkinElement<SkinElement>(skin);
    normal->setId(QStringLiteral("normal"));
    skin->rootElement->addChild(normal);
    // "$self" stands for the marker itself, while any other text is the id of an element, so one
    // call has to flag both the marker and the element named "normal".
    marker->normalCloneId = QStringLiteral("$self");
    marker->activeCloneId = QStringLiteral("normal");
    skin->markMarkerTemplates();
    QVERIFY(marker->activeStateUsed);
    QVERIFY(normal->activeStateUsed);
    // Neither an id without an element nor an empty id selects a template. The flags set by the
    // first call must go, so the pass has to reset them and not only add to them.
    marker->normalCloneId = QStringLiteral("missing");
    marker->activeCloneId.clear();
    skin->markMarkerTemplates();
    QVERIFY(!marker->activeStateUsed);
    QVERIFY(!normal->activeStateUsed);

    auto cloner = makeSkinElement<SkinElementCloner>(skin);
    skin->rootElement->addChild(cloner);
    auto inside = makeSkinElement<SkinElement>(skin);
    cloner->addChild(inside);
    // The cloner is within direct reach of the root, but the element below it is not, since the
    // reach stops at the cloner.
    QVERIFY(skin->rootElement->containsDirectly(cloner));
    QVERIFY(!skin->rootElement->containsDirectly(inside));
}

void TestSkinWalks::keyTexts()
{
    SkinSPtr skin = makeSkin();
    auto e = makeSkinElement<SkinElement>(skin);
    skin->rootElement->addChild(e);
    skin->checkKeyTexts();
    QVERIFY(skin->keyTextsComplete);
    // Only the key code is set and no text goes with it. The second check must turn the earlier
    // true into false, so the result is worked out anew on each call.
    e->keyCode = 65;
    skin->checkKeyTexts();
    QVERIFY(!skin->keyTextsComplete);
}

void TestSkinWalks::elementAtPrefersSolidElements()
{
    SkinSPtr skin = makeSkin();
    auto solid = makeSkinElement<SkinElementRectangle>(skin);
    solid->setId(QStringLiteral("solid"));
    skin->rootElement->addChild(solid);
    auto glass = makeSkinElement<SkinElementRectangle>(skin);
    // Added after the solid rectangle, so this one lies on top where the two overlap. Both keep
    // their default geometry, which has to cover the point 10, 10 for the test to work.
    glass->permeable = true;
    skin->rootElement->addChild(glass);

    // With true as the third argument the permeable element on top is passed over and the solid
    // one below is found. With false the topmost element wins.
    QCOMPARE(skin->rootElement->elementAt(10, 10, true, nullptr), SkinElementSPtr(solid));
    QCOMPARE(skin->rootElement->elementAt(10, 10, false, nullptr), SkinElementSPtr(glass));
    // Hidden elements are not hit at all. With both rectangles hidden the root itself is returned,
    // not a null pointer.
    glass->guiVisible = false;
    solid->guiVisible = false;
    QCOMPARE(skin->rootElement->elementAt(10, 10, false, nullptr), skin->rootElement);
}

// Builds one logic block step by step and checks which event ids its conditions call for, then
// which blocks of the element use a given trigger.
void TestSkinWalks::triggerEvents()
{
    SkinSPtr skin = makeSkin();
    auto e = makeSkinElement<SkinElement>(skin);
    skin->rootElement->addChild(e);
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("hs");
    variable->propertyType = 1;
    skin->variables.append(variable);
    auto block = std::make_shared<SkinElementLogicBlock>(e, LogicAlpha);
    auto state = std::make_shared<SkinElementLogicExpression>(block.get(), LogicAlpha);
    // The block shares the expression with this test, so conditions added to it further down still
    // reach the block. The expression itself was given a plain pointer to the block, which
    // therefore has to stay alive as long as the expression uses it.
    block->addExpression(state);
    auto pan = std::make_shared<SkinElementLogicCondition>();
    pan->logicTrigger = 7;
    state->addCondition(pan);
    QCOMPARE(block->triggerEvents({}), QSet<int>({12}));
    auto outside = std::make_shared<SkinElementLogicCondition>();
    outside->logicTrigger = 67;
    state->addCondition(outside);
    // Trigger 67 adds no event of its own, so the set stays as it was.
    QCOMPARE(block->triggerEvents({}), QSet<int>({12}));
    auto byVariable = std::make_shared<SkinElementLogicCondition>();
    byVariable->logicTrigger = 18;
    byVariable->variableName = QStringLiteral("hs");
    state->addCondition(byVariable);
    // The map leads from a variable name to an event id. The condition on "hs" brings in 104 from
    // the map along with 10, 11 and 33, and the 12 of trigger 7 stays in the set.
    QCOMPARE(block->triggerEvents({{QStringLiteral("hs"), 104}}), QSet<int>({12, 11, 10, 104, 33}));
    e->logicBlocks.append(block);
    // A block without conditions, so that the count of 1 below shows that blocks are filtered by
    // trigger and not merely listed.
    e->logicBlocks.append(std::make_shared<SkinElementLogicBlock>(e, LogicAngle));
    QCOMPARE(e->logicBlocksUsingTrigger(7).size(), 1);
    QVERIFY(e->usesLogicTrigger(18));
    QVERIFY(!e->usesLogicTrigger(3));
}

void TestSkinWalks::codeHeaders()
{
    // One header holds a nested comment, a style and two JSON fragments, with no comma between the
    // fragments. The nested comment has its own end mark, so the header may not end at the first
    // one.
    const QString code = QStringLiteral(
        "/*! /* note */x<style> .a { font: 'x' } </style>\n"
        "\"bcproperties\": [ [\"a\", [1]], [\"b\"] ] \"bcvariables\": [\"v\"] */ code();");
    const SkinCodeHeader parts = splitHeaderComment(code);
    // The inner comment goes, the character after it stays.
    QVERIFY(parts.header.startsWith(QLatin1String(" x<style>")));
    QCOMPARE(parts.rest, QStringLiteral(" code();"));
    // The style comes back exactly as written, with its outer blanks and single quotes. Only
    // codeElementStyles tidies it.
    QCOMPARE(headerStyle(code), QStringLiteral(" .a { font: 'x' } "));
    // The value has inner brackets, so its end is found by matching them and not at the first
    // closing bracket. The braces are added to make the fragment a JSON object.
    QCOMPARE(headerProperties(code), QStringLiteral("{\"bcproperties\": [ [\"a\", [1]], [\"b\"] ]}"));
    QCOMPARE(headerVariables(code), QStringLiteral("{\"bcvariables\": [\"v\"]}"));
    // The header must start at the very first character; one blank before it is enough for the
    // code to have none.
    QVERIFY(headerStyle(QLatin1Char(' ') + code).isEmpty());
    // The only end mark closes the inner comment, so the outer one stays open and does not count
    // as a header.
    QVERIFY(splitHeaderComment(QStringLiteral("/*! /* open */")).header.isEmpty());
    // A style without its closing tag runs to the end of the header.
    QCOMPARE(headerStyle(QStringLiteral("/*!<style>b{} */")), QStringLiteral("b{} "));

    SkinSPtr skin = makeSkin();
    auto first = makeSkinElement<SkinElementCode>(skin);
    first->code = QStringLiteral("/*!<style>.one {}</style>*/");
    skin->rootElement->addChild(first);
    auto second = makeSkinElement<SkinElementCode>(skin);
    // Line breaks and double blanks become single blanks, the ends are trimmed and single quotes
    // turn into double ones, as the comparison at the end shows.
    second->code = QStringLiteral("/*!<style>\n.two  { content: 'x' }\n</style>*/");
    skin->rootElement->addChild(second);
    auto pre = makeSkinElement<SkinElementCode>(skin);
    // The id keeps this element's style out of the joined text. As the last one added it would
    // otherwise come first.
    pre->setId(QStringLiteral("_pre_x"));
    pre->code = QStringLiteral("/*!<style>.pre {}</style>*/");
    skin->rootElement->addChild(pre);
    // Stack order: the last code element comes first.
    QCOMPARE(skin->codeElementStyles(), QStringLiteral(".two { content: \"x\" } .one {}"));
}

void TestSkinWalks::barFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("f0");
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::newRow("three fields") << "t|u|v" << "t" << "u" << "v";
    QTest::newRow("two fields") << "t|u" << "t" << "u" << "";
    // Without a bar the second field repeats the whole text while the third is empty, so a caller
    // cannot tell "t" from "t|t" by these fields.
    QTest::newRow("no separator") << "t" << "t" << "t" << "";
    // Only the first two bars separate fields, so the last field may contain bars itself.
    QTest::newRow("the third keeps further bars") << "t|u|v|w" << "t" << "u" << "v|w";
}

void TestSkinWalks::barFields()
{
    QFETCH(QString, text);
    QFETCH(QString, f0);
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QCOMPARE(barField0(text), f0);
    QCOMPARE(barField1(text), f1);
    QCOMPARE(barField2(text), f2);
}

TURNSCOPE_TEST(TestSkinWalks);
#include "tst_skinwalks.moc"
