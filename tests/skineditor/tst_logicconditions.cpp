// The condition table of a logic expression and the placeholders menu: trigger changes
// and the values they set, inline editors and their commits, rows, the conditions
// clipboard, and the menu's entries by skin and current element.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/edittablecombobox.h"
#include "common/edittabledoublespinbox.h"
#include "common/edittablelineedit.h"
#include "common/widgettestsupport.h"
#include "config/bcenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/logicedittable.h"
#include "skineditor/logic/placeholdersmenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Appends the variable to the model, because the trigger menu and the placeholders menu list what
// the model holds. In the tests below a type of 1 makes a choice start at "0" and a type of 0 at
// an empty text. The model shares ownership, so callers may ignore the returned pointer.
SkinVariableSPtr conditionsVariable(const SkinModel2SPtr &model, const QString &name, int type, int propertyType = 3)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    variable->propertyType = propertyType;
    model->variables.append(variable);
    return variable;
}

// An element's logic block with one expression holding the given triggers.
struct ConditionsFixture
{
    // Members are destroyed in reverse order: the expression goes before the block it points to,
    // and the block before its element and model. Keep this declaration order when adding members.
    SkinModel2SPtr model = skinEditorTestModel();
    SkinElementSPtr element;
    std::shared_ptr<SkinElementLogicBlock> block;
    SkinElementLogicExpressionSPtr expression;

    // The conditions get the value "0" and keep the order of the list, so {7, 2} makes row 0 with
    // trigger 7 and row 1 with trigger 2.
    explicit ConditionsFixture(const QList<int> &triggers = {})
    {
        element = skinEditorTestElement<SkinElementImage>(model, "e");
        block = std::make_shared<SkinElementLogicBlock>(element, LogicAlpha);
        // The expression takes a plain pointer to the block, so the fixture has to hold the block
        // for as long as the expression is in use.
        expression = std::make_shared<SkinElementLogicExpression>(block.get(), LogicAlpha);
        block->addExpression(expression);
        for (int trigger : triggers)
            add(trigger, QStringLiteral("0"));
    }

    // Changes the expression directly and not through a table, so a table's signalEdited does not
    // count it. The returned pointer is the condition stored in the expression, which lets a test
    // read what the table wrote into it.
    SkinElementLogicConditionSPtr add(int trigger, const QString &value)
    {
        auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
        condition->logicTrigger = trigger;
        condition->compareValue = value;
        expression->addCondition(condition);
        return condition;
    }
};

// Searches depth first and returns the first entry whose text matches exactly. An action that
// opens a submenu is only descended into, so its own title cannot be taken for an entry. Returns
// null when nothing matches, which callers check or rely on not to happen.
QAction *conditionsFindEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            if (QAction *found = conditionsFindEntry(action->menu(), text))
                return found;
        } else if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Looks at the top level only and matches titles of submenus, so a plain entry with the same text
// is passed over.
QMenu *conditionsSubmenu(QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Separators are listed too, as empty texts. That is why the context menu with Copy, Cut and Paste
// is expected to hold four texts.
QStringList conditionsEntryTexts(QMenu *menu)
{
    QStringList list;
    for (QAction *action : menu->actions())
        list << action->text();
    return list;
}

} // namespace

// The table tests follow one pattern: fill a fixture, hand its expression to a LogicEditTable, act
// through cells, editors or menus, then compare the stored condition and the number of
// signalEdited emissions. A change must be reported once and a repeated or rejected one not at
// all.
class TstLogicConditions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The tests look names up through EnumTable,
    // for example EnumTable::LogicTrigger.name(10), so the tables have to be filled first.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    // Each row gives the condition before the choice, the menu entry and the condition expected
    // after it. The old value "45" is none of the start values, so a reset is visible. The
    // starting trigger has to differ from the chosen one, otherwise the choice would be no change;
    // this is why the Pan row starts from 0 and not 7.
    void triggerChoiceSetsTheValue_data()
    {
        QTest::addColumn<int>("fromTrigger");
        QTest::addColumn<QString>("fromValue");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("value");
        QTest::newRow("Pan") << 0 << "45" << "Pan" << 7 << "0";
        QTest::newRow("Player Aspect Ratio") << 0 << "45" << "Player Aspect Ratio" << 22 << "1";
        QTest::newRow("Cloner Title") << 7 << "45" << "Cloner Title" << 33 << "";
        QTest::newRow("Is Mobile") << 7 << "45" << "Is Mobile" << 19 << "true";
        QTest::newRow("Browser") << 7 << "45" << "Browser" << 28 << "1";
        // The one row in which the trigger changes but the value stays: 7 becomes 15 and "45"
        // remains.
        QTest::newRow("View Mode keeps the value") << 7 << "45" << "View Mode" << 15 << "45";
        QTest::newRow("text placeholder") << 7 << "45" << "hotspot title: $(hs)" << 30 << "";
        // Both variable rows end at trigger 18; the start value comes from the type of the
        // variable, "0" for speed and an empty text for name.
        QTest::newRow("number variable") << 7 << "45" << "*speed" << 18 << "0";
        QTest::newRow("text variable") << 7 << "45" << "*name" << 18 << "";
    }

    void triggerChoiceSetsTheValue()
    {
        QFETCH(int, fromTrigger);
        QFETCH(QString, fromValue);
        QFETCH(QString, entry);
        QFETCH(int, trigger);
        QFETCH(QString, value);
        ConditionsFixture f;
        conditionsVariable(f.model, "speed", 1);
        conditionsVariable(f.model, "name", 0);
        auto condition = f.add(fromTrigger, fromValue);
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        // Opening the trigger cell tells the table which row a later menu choice belongs to, since
        // the menu's actions are shared by the rows.
        table.editCell(0, 0);
        QAction *action = conditionsFindEntry(table.triggerMenu(), entry);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(edited.size(), 1);
        QCOMPARE(condition->logicTrigger, trigger);
        QCOMPARE(condition->compareValue, value);
        // The same choice again changes nothing.
        action->trigger();
        // Still one emission: the second trigger found the condition already holding this choice.
        QCOMPARE(edited.size(), 1);
    }

    void numericPlaceholderStartsAtZero()
    {
        // No entry of the menu names a numeric placeholder; one that a later menu may
        // offer is handled like the others.
        ConditionsFixture f;
        auto condition = f.add(7, QStringLiteral("45"));
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        table.editCell(0, 0);
        QAction entry(QStringLiteral("hotspot pan: $(hap)"));
        // The data carries the trigger id, while the placeholder name can only come from the text,
        // where "$(hap)" follows the colon.
        entry.setData(30);
        // The string form of connect is resolved at run time, so renaming the slot still compiles
        // and shows up here only as a Qt warning and failing comparisons.
        connect(&entry, SIGNAL(triggered()), &table, SLOT(slotTriggerEdited()));
        entry.trigger();
        QCOMPARE(condition->logicTrigger, 30);
        QCOMPARE(condition->placeholderName, QStringLiteral("$(hap)"));
        // The numeric placeholder starts at "0.0", whereas the text placeholder $(hs) of the same
        // trigger 30 starts empty. The trigger id alone therefore does not decide the start value.
        QCOMPARE(condition->compareValue, QStringLiteral("0.0"));
        table.editCell(0, 2);
        QVERIFY(table.valueSpinBox()->isVisibleTo(&table));
        // The range of the spin box follows the placeholder too: this one accepts negative numbers
        // down to -360.
        QCOMPARE(table.valueSpinBox()->minimum(), -360.0);
    }

    // Variables share trigger 18, so comparing trigger ids is not enough to detect a change.
    // Choosing speed again leaves the count at 0, while choosing count raises it to 1 and resets
    // the value from "5" to "0".
    void otherVariableIsAChange()
    {
        ConditionsFixture f;
        conditionsVariable(f.model, "speed", 1);
        conditionsVariable(f.model, "count", 1);
        auto condition = f.add(18, QStringLiteral("5"));
        condition->variableName = QStringLiteral("speed");
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        table.editCell(0, 0);
        conditionsFindEntry(table.triggerMenu(), "*speed")->trigger();
        QCOMPARE(edited.size(), 0);
        conditionsFindEntry(table.triggerMenu(), "*count")->trigger();
        QCOMPARE(edited.size(), 1);
        QCOMPARE(condition->variableName, QStringLiteral("count"));
        QCOMPARE(condition->compareValue, QStringLiteral("0"));
    }

    void triggerMenuWithoutVariablesAndByContext()
    {
        ConditionsFixture f;
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QMenu *variables = conditionsSubmenu(table.triggerMenu(), "Variables");
        // With no variables in the model the submenu is not left empty; it shows one disabled
        // entry instead.
        QCOMPARE(conditionsEntryTexts(variables), QStringList({"<none defined>"}));
        QVERIFY(!variables->actions().first()->isEnabled());
        QVERIFY(conditionsSubmenu(table.triggerMenu(), "Mouse")->isEnabled());
        // The fixture's image has no cloner as parent, so the entries about cloners do not apply
        // to it.
        QVERIFY(!conditionsSubmenu(table.triggerMenu(), "Cloner")->isEnabled());

        // A variable's block: no mouse, no Active, no cloner.
        SkinVariable variable;
        SkinElementLogicBlock variableBlock(&variable);
        auto expression = std::make_shared<SkinElementLogicExpression>(&variableBlock, LogicVariable);
        // The same table is reused on purpose: what the menu enables has to follow the expression
        // set last and not the one the table saw first.
        table.setExpression(expression);
        QVERIFY(!conditionsSubmenu(table.triggerMenu(), "Mouse")->isEnabled());
        QVERIFY(!conditionsFindEntry(table.triggerMenu(), EnumTable::LogicTrigger.name(10))->isEnabled());

        // An element inside a cloner.
        auto cloner = skinEditorTestElement<SkinElementCloner>(f.model, "c");
        // The third argument places the text element inside the cloner, and this nesting is what
        // enables the Cloner submenu.
        auto inside = skinEditorTestElement<SkinElementText>(f.model, "t", cloner);
        SkinElementLogicBlock clonedBlock(inside, LogicAlpha);
        auto clonedExpression = std::make_shared<SkinElementLogicExpression>(&clonedBlock, LogicAlpha);
        table.setExpression(clonedExpression);
        QVERIFY(conditionsSubmenu(table.triggerMenu(), "Cloner")->isEnabled());
    }

    // The rows cover values shown by name and values shown as stored. For trigger 50 a value other
    // than "-1" and "0", here "x", reads as Permitted; for the boolean trigger 2 an unexpected
    // "maybe" is shown unchanged.
    void cellTextsByKind_data()
    {
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Sounds Permitted -1") << 50 << "-1" << "Unknown";
        QTest::newRow("Sounds Permitted 0") << 50 << "0" << "Not Permitted";
        QTest::newRow("Sounds Permitted other") << 50 << "x" << "Permitted";
        QTest::newRow("View Mode 0") << 15 << "0" << "Rotate Mode";
        QTest::newRow("View Mode 1") << 15 << "1" << "Drag Mode";
        QTest::newRow("Browser 6") << 28 << "6" << "Meta Quest Browser";
        QTest::newRow("boolean true") << 2 << "true" << "true";
        QTest::newRow("boolean other") << 2 << "maybe" << "maybe";
        QTest::newRow("number") << 7 << "12.5" << "12.5";
    }

    void cellTextsByKind()
    {
        QFETCH(int, trigger);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        ConditionsFixture f;
        f.add(trigger, value);
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        // The columns are 0 for the trigger, 1 for the comparison, 2 for the value and 3 for the
        // operation that links a row to the next one.
        QCOMPARE(table.cellText(0, 2), shown);
    }

    // Builds three rows that are each special: a variable the model does not have, a text
    // placeholder, and a trigger id outside the table. A fourth row is then added through the
    // table itself.
    void rowsAndTheirTexts()
    {
        ConditionsFixture f;
        auto variable = f.add(18, QStringLiteral("0"));
        variable->variableName = QStringLiteral("gone");
        auto placeholder = f.add(30, QString());
        placeholder->placeholderName = QStringLiteral("$(hs)");
        f.add(99, QStringLiteral("x"));
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        // The new condition goes to the end, so it is row 3, and it starts with trigger 0, the
        // comparison "=" and the value "0".
        table.addRow(0);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(table.cellText(3, 0), EnumTable::LogicTrigger.name(0));
        QCOMPARE(table.cellText(3, 1), QStringLiteral("="));
        QCOMPARE(table.cellText(3, 2), QStringLiteral("0"));
        // The last row has no next condition to link to, so its operation cell is empty. Row 2 was
        // last before the addition and now shows its operation.
        QCOMPARE(table.cellText(3, 3), QString());
        QCOMPARE(table.cellText(2, 3), EnumTable::LogicOperator.name(0));
        QCOMPARE(table.cellText(0, 0), QStringLiteral("*gone"));
        QCOMPARE(table.cellText(1, 0), QStringLiteral("hotspot title: $(hs)"));
        QCOMPARE(table.cellText(2, 0), QString());

        int alignment = 0;
        QString tip;
        // The result says whether the cell has an icon; when it has, the tip explains it. The
        // placeholder in row 1 is in order, so it gets none.
        QVERIFY(table.cellIcon(0, 0, &alignment, &tip));
        QCOMPARE(tip, QStringLiteral("This variable is invalid."));
        QVERIFY(!table.cellIcon(1, 0, &alignment, &tip));

        // Ids above the last trigger and missing variables open nothing.
        table.editCell(2, 2);
        table.editCell(0, 2);
        table.editCell(0, 1);
        QVERIFY(!table.valueSpinBox()->isVisibleTo(&table) && !table.valueLine()->isVisibleTo(&table));
        QVERIFY(!table.comparisonEditor()->isVisibleTo(&table));
        QVERIFY(!table.valueList()->isVisibleTo(&table));

        table.deleteRow(0);
        // Three conditions plus the added one make four, and the deletion leaves three. With the
        // addition that is the second edit; the calls to editCell in between added none.
        QCOMPARE(f.expression->conditions.size(), 3);
        QCOMPARE(edited.size(), 2);
    }

    // A gap is the place between rows, counted before the moved row is taken out: gap 0 is above
    // the first row and gap 3 below the last of three. Moving row 0 to gap 2 therefore puts it at
    // index 1, giving 1, 0, 2. Gap 4 lies below the add row and acts like gap 3. The order column
    // lists the old index found at each new position.
    void moveGaps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("first to gap 3") << 0 << 3 << QList<int>({1, 2, 0});
        QTest::newRow("first below the add row") << 0 << 4 << QList<int>({1, 2, 0});
        QTest::newRow("last to the top") << 2 << 0 << QList<int>({2, 0, 1});
        QTest::newRow("first to gap 2") << 0 << 2 << QList<int>({1, 0, 2});
    }

    void moveGaps()
    {
        QFETCH(int, from);
        QFETCH(int, gap);
        QFETCH(QList<int>, order);
        ConditionsFixture f({0, 1, 2});
        // A copy of the list taken before the move. Its entries point to the same conditions, so
        // the comparison below checks identity and shows that the move reorders conditions without
        // recreating them.
        const auto original = f.expression->conditions;
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        table.moveRow(from, gap, 3);
        QCOMPARE(edited.size(), 1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.expression->conditions.at(i), original.at(order.at(i)));
    }

    // A million is the telling case: general number formatting with six digits would write it as
    // 1e+06. The last row relies on the upper limit of the spin box, which turns 400 into 360
    // before the value is stored.
    void numbersAreWrittenWithoutExponent_data()
    {
        QTest::addColumn<int>("trigger");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("stored");
        QTest::newRow("rows count") << 57 << 1000000.0 << "1000000";
        QTest::newRow("zoom") << 59 << 12.5 << "12.5";
        QTest::newRow("pan clamps") << 7 << 400.0 << "360";
    }

    void numbersAreWrittenWithoutExponent()
    {
        QFETCH(int, trigger);
        QFETCH(double, number);
        QFETCH(QString, stored);
        ConditionsFixture f;
        auto condition = f.add(trigger, QStringLiteral("1"));
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        table.editCell(0, 2);
        QVERIFY(table.valueSpinBox()->isVisibleTo(&table));
        table.valueSpinBox()->setValue(number);
        // setValue does not emit editingFinished, so the test emits it as leaving the editor
        // would. Setting and finishing together have to count as one edit.
        emit table.valueSpinBox()->editingFinished();
        QCOMPARE(condition->compareValue, stored);
        QCOMPARE(edited.size(), 1);
        // Seven digits are more than the usual six of general formatting, and a whole number gets
        // no decimals appended.
        QCOMPARE(LogicEditTable::numberText(1234567, 2), QStringLiteral("1234567"));
    }

    void placeholderInANumberConditionStaysText()
    {
        ConditionsFixture f;
        auto condition = f.add(53, QStringLiteral("$(col)"));
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        table.editCell(0, 2);
        // A spin box could not show "$(col)" and would replace it with a number, so such a value
        // opens the line editor although the trigger takes numbers.
        QVERIFY(table.valueLine()->isVisibleTo(&table));
        QVERIFY(!table.valueSpinBox()->isVisibleTo(&table));
        emit table.valueLine()->editingFinished();
        QCOMPARE(condition->compareValue, QStringLiteral("$(col)"));
        // Finishing the editor with the text unchanged is not an edit.
        QCOMPARE(edited.size(), 0);

        // A placeholder chosen in the spin box replaces the number at once.
        auto number = f.add(7, QStringLiteral("10"));
        // The second condition was added behind the table's back, so the expression is set again
        // before row 1 is used.
        table.setExpression(f.expression);
        table.editCell(1, 2);
        QVERIFY(table.valueSpinBox()->isVisibleTo(&table));
        emit table.valueSpinBox()->signalShowing();
        table.slotInsertPlaceholder(QStringLiteral("$(hs)"));
        // No editingFinished is emitted here, so the insertion itself has to store the text: "10"
        // becomes "$(hs)" with one edit.
        QCOMPARE(number->compareValue, QStringLiteral("$(hs)"));
        QCOMPARE(edited.size(), 1);
    }

    // Row 0 has a number trigger and row 1 a boolean one, so one fixture covers a row that offers
    // comparisons and one that does not.
    void comparisonAndOperationEditors()
    {
        ConditionsFixture f({7, 2});
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        table.editCell(0, 1);
        EditTableComboBox *comparisons = table.comparisonEditor();
        QStringList offered;
        for (int i = 0; i < comparisons->count(); ++i)
            offered << comparisons->itemText(i);
        QCOMPARE(offered, QStringList({"=", QString(QChar(0x2260)), "<", "<=", ">", ">="}));
        comparisons->setCurrentIndex(4);
        // The position in the list is not the stored number: index 4 is ">" and is stored as 2.
        // Reordering the list therefore needs the mapping to be kept in step.
        QCOMPARE(f.expression->conditions.at(0)->logicComparison, 2);
        table.editCell(0, 3);
        table.operationEditor()->setCurrentIndex(1);
        QCOMPARE(f.expression->conditions.at(0)->logicOperator, 1);
        QCOMPARE(edited.size(), 2);
        // True/false offers no comparison; the last row no operation.
        comparisons->hide();
        // Both editors are still open from row 0. They are hidden first, so that the checks below
        // see only what the calls for row 1 open.
        table.operationEditor()->hide();
        table.editCell(1, 1);
        QVERIFY(!comparisons->isVisibleTo(&table));
        table.editCell(1, 3);
        QVERIFY(!table.operationEditor()->isVisibleTo(&table));
    }

    // Two conditions are cut from one table and pasted into another through the clipboard. They
    // set different fields, a the variable name and the operator, b the placeholder name, so that
    // losing one of these on the way shows up.
    void copyAndPasteKeepEveryField()
    {
        ConditionsFixture source;
        auto a = source.add(18, QStringLiteral("abc"));
        a->logicComparison = 6;
        a->logicOperator = 1;
        a->variableName = QStringLiteral("title");
        auto b = source.add(30, QStringLiteral("2.5"));
        b->logicComparison = 3;
        b->placeholderName = QStringLiteral("$(hap)");
        source.add(0, QStringLiteral("7"));
        LogicEditTable from(source.model, nullptr);
        from.setExpression(source.expression);
        // The selection is given in reverse row order on purpose, because the clipboard keeps the
        // order of selection and not that of the rows.
        from.setSelection({1, 0});
        QSignalSpy fromEdited(&from, &LogicEditTable::signalEdited);
        // Passing true cuts instead of copying. Two of three conditions leave the expression, yet
        // this is reported as a single edit, and the selection is cleared because its rows are
        // gone.
        from.copyConditions(true);
        QCOMPARE(fromEdited.size(), 1);
        QCOMPARE(source.expression->conditions.size(), 1);
        QVERIFY(from.selection().isEmpty());
        QDomDocument doc;
        // The clipboard holds plain XML text, with one condition element for each selected row.
        QVERIFY(doc.setContent(QApplication::clipboard()->text()));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("conditions"));
        QCOMPARE(doc.documentElement().elementsByTagName("condition").size(), 2);

        ConditionsFixture target({0});
        LogicEditTable to(target.model, nullptr);
        to.setExpression(target.expression);
        // The caller owns the returned menu. It is created after the cut, when the clipboard
        // already holds conditions, which is what makes Paste appear.
        std::unique_ptr<QMenu> menu(to.createContextMenu(0));
        QCOMPARE(conditionsEntryTexts(menu.get()), QStringList({"Copy", "Cut", "", "Paste"}));
        QSignalSpy toEdited(&to, &LogicEditTable::signalEdited);
        menu->actions().last()->trigger();
        QCOMPARE(toEdited.size(), 1);
        // One condition was there and two were pasted after it, so they are found at index 1 and
        // 2.
        QCOMPARE(target.expression->conditions.size(), 3);
        // Selection order: b first, then a.
        const auto pastedB = target.expression->conditions.at(1);
        const auto pastedA = target.expression->conditions.at(2);
        QCOMPARE(pastedA->logicTrigger, 18);
        QCOMPARE(pastedA->logicComparison, 6);
        QCOMPARE(pastedA->compareValue, QStringLiteral("abc"));
        QCOMPARE(pastedA->logicOperator, 1);
        QCOMPARE(pastedA->variableName, QStringLiteral("title"));
        QCOMPARE(pastedB->logicTrigger, 30);
        QCOMPARE(pastedB->logicComparison, 3);
        QCOMPARE(pastedB->compareValue, QStringLiteral("2.5"));
        QCOMPARE(pastedB->placeholderName, QStringLiteral("$(hap)"));
    }

    // The root element decides whether the clipboard can be pasted. An empty conditions element is
    // accepted and counts as an edit although it adds no row; another root, or text that is not
    // XML, is refused.
    void pasteByClipboard_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("addRowMenu");
        QTest::addColumn<int>("edits");
        QTest::newRow("empty conditions") << "<conditions/>" << QStringList({"Paste"}) << 1;
        QTest::newRow("actions") << "<actions/>" << QStringList() << 0;
        QTest::newRow("junk") << "<<<" << QStringList() << 0;
    }

    void pasteByClipboard()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, addRowMenu);
        QFETCH(int, edits);
        QApplication::clipboard()->setText(clipboard);
        ConditionsFixture f({0});
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        // The expression has one condition, so row 1 is the add row below it, where there is
        // nothing to copy or cut.
        std::unique_ptr<QMenu> menu(table.createContextMenu(1));
        // The menu may be null when there is nothing to offer, and the test treats that like an
        // empty menu.
        QCOMPARE(menu ? conditionsEntryTexts(menu.get()) : QStringList(), addRowMenu);
        QSignalSpy edited(&table, &LogicEditTable::signalEdited);
        // Called directly and not through the menu, so pasting has to check the clipboard itself
        // even when no Paste entry was offered.
        table.pasteConditions();
        QCOMPARE(edited.size(), edits);
        QCOMPARE(f.expression->conditions.size(), 1);
    }

    // A table can outlive its skin. The expression and its block are still held by the fixture, so
    // rows remain reachable, but whatever needs the model has to give up quietly.
    void skinGoneEditsNothing()
    {
        ConditionsFixture f({7});
        LogicEditTable table(f.model, nullptr);
        table.setExpression(f.expression);
        // The fixture drops its model and element while the table still exists.
        f.model.reset();
        f.element.reset();
        table.editCell(0, 2);
        QVERIFY(!table.valueSpinBox()->isVisibleTo(&table));
        int alignment = 0;
        QString tip;
        QVERIFY(!table.cellIcon(0, 0, &alignment, &tip));
        table.addRow(1);
        // Adding a condition needs only the expression, so it works without the model and the one
        // row becomes two.
        QCOMPARE(f.expression->conditions.size(), 2);
    }

    void paintsRows()
    {
        ConditionsFixture f({7, 2});
        QWidget host;
        host.resize(400, 200);
        // The table is declared after its parent, so it is destroyed first and leaves the host's
        // children. In the opposite order the host would delete an object that lives on the stack.
        LogicEditTable table(f.model, &host);
        table.setExpression(f.expression);
        host.show();
        // Only the width is forced; the height stays as the table has it.
        table.resize(400, table.height());
        // Checks that painting produces something, not what it looks like, which keeps the test
        // independent of fonts and styles.
        QVERIFY(WidgetTestSupport::isNotBlank(table.grab().toImage()));
    }

    void placeholdersMenuVariables()
    {
        auto model = skinEditorTestModel();
        // The two variables differ in propertyType, 3 and 0, and that decides the icon: the first
        // entry has none and the second has one.
        conditionsVariable(model, "speed", 1, 3);
        conditionsVariable(model, "score", 1, 0);
        PlaceholdersMenu menu(model, nullptr);
        const QList<QAction *> entries = menu.variablesMenu()->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->text(), QStringLiteral("Variable - speed: $(*speed)"));
        QVERIFY(entries.at(0)->icon().isNull());
        QVERIFY(!entries.at(1)->icon().isNull());
        QSignalSpy inserted(&menu, &PlaceholdersMenu::insertPlaceholder);
        entries.at(0)->trigger();
        QCOMPARE(inserted.size(), 1);
        // The signal carries only the placeholder, without the description in front of it in the
        // entry's text.
        QCOMPARE(inserted.first().at(0).toString(), QStringLiteral("$(*speed)"));
        QCOMPARE(conditionsSubmenu(&menu, "Hotspots")->actions().last()->text(),
                 QStringLiteral("player base path: $(r)"));
        QCOMPARE(conditionsSubmenu(&menu, "Loading")->actions().first()->data().toString(), QStringLiteral("$(b)"));
        QCOMPARE(conditionsEntryTexts(&menu),
                 QStringList({"Loading", "Position", "Hotspots", "User Data", "Cloner", "Object", "Variables"}));
    }

    // Being enabled and having entries are separate: sources 1 and 4 enable the submenu but add
    // nothing to it, while source 0 leaves it disabled.
    void placeholdersMenuClonerSubmenu_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("data");
        QTest::newRow("nodes") << 0 << false << QStringList();
        QTest::newRow("table") << 1 << true << QStringList();
        QTest::newRow("translations") << 2 << true << QStringList({"$(ctag)", "$(ctitle)"});
        QTest::newRow("hotspots") << 3 << true << QStringList({"$(ctag)", "$(ctitle)", "$(cdesc)"});
        QTest::newRow("floor plans") << 4 << true << QStringList();
        QTest::newRow("view states") << 5 << true << QStringList({"$(ctag)", "$(ctitle)"});
    }

    void placeholdersMenuClonerSubmenu()
    {
        QFETCH(int, source);
        QFETCH(bool, enabled);
        QFETCH(QStringList, data);
        auto model = skinEditorTestModel();
        auto cloner = skinEditorTestElement<SkinElementCloner>(model, "c");
        cloner->clonerSource = source;
        auto inside = skinEditorTestElement<SkinElementText>(model, "t", cloner);
        // The submenu depends on the model's current element, so this has to be set before
        // updateForCurrentElement reads it.
        model->setCurrentElement(inside);
        PlaceholdersMenu menu(model, nullptr);
        // The constructor does not fill the submenu; that is left to updateForCurrentElement.
        QVERIFY(menu.clonerMenu()->actions().isEmpty());
        menu.updateForCurrentElement(model);
        menu.updateForCurrentElement(model); // twice: no duplicates
        QCOMPARE(menu.clonerMenu()->isEnabled(), enabled);
        QStringList found;
        for (QAction *a : menu.clonerMenu()->actions())
            found << a->data().toString();
        QCOMPARE(found, data);

        // The cloner itself is not inside a cloner.
        model->setCurrentElement(cloner);
        // Going from the inner text to the cloner also checks that entries of the previous element
        // are removed and not merely disabled.
        menu.updateForCurrentElement(model);
        QVERIFY(!menu.clonerMenu()->isEnabled());
        QVERIFY(menu.clonerMenu()->actions().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it, as the last line does.
TURNSCOPE_TEST(TstLogicConditions);
#include "tst_logicconditions.moc"
