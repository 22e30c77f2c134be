// The expression block and the action filter editor: value texts per logic property read
// into the editors and written back, the additive mode switch, removal rules, "or"
// labels, and the filter's check, copy and paste.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/bccolorbutton.h"
#include "common/widgettestsupport.h"
#include "config/bcenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/actionfiltereditor.h"
#include "skineditor/logic/defaultvaluespinbox.h"
#include "skineditor/logic/expressionblock.h"
#include "skineditor/logic/splitvalueswidget.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// A logic block of one property on a rectangle with one expression holding the value.
struct ExpressionsFixture
{
    // Set up before the constructor body, which needs the model to create the rectangle in it.
    SkinModel2SPtr model = skinEditorTestModel();
    std::shared_ptr<SkinElementRectangle> element;
    std::shared_ptr<SkinElementLogicBlock> block;
    SkinElementLogicExpressionSPtr expression;

    // The expression refers to its block by a plain pointer, so the fixture holds both. The block
    // is not entered in the element's list; the tests hand the expression straight to the widget.
    // Settings of the element must be made after this and before the widget is built.
    ExpressionsFixture(int property, const QString &value)
    {
        element = skinEditorTestElement<SkinElementRectangle>(model, "r");
        block = std::make_shared<SkinElementLogicBlock>(element, property);
        expression = std::make_shared<SkinElementLogicExpression>(block.get(), property);
        expression->newValue = value;
        block->addExpression(expression);
    }
};

// Returned so that a caller can go on to set the compare value, which is left at its default here.
SkinElementLogicConditionSPtr expressionsCondition(const SkinElementLogicExpressionSPtr &expression, int trigger)
{
    auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
    condition->logicTrigger = trigger;
    expression->addCondition(condition);
    return condition;
}

} // namespace

class TstLogicExpressions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests of this class, so the tables are filled before the
    // first block is built.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    // Each row gives a property, the text in the skin, and the text expected once the editor has
    // written its value back. The two differ where the editor normalises or cannot show what was
    // stored.
    void valueTextsRoundTrip_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("two unset fields") << int(LogicPosition) << "-/-" << "-/-";
        QTest::newRow("position") << int(LogicPosition) << "12/-" << "12/-";
        // A set scaling is written with two decimals, so 1.5 becomes 1.50, while the unset half
        // stays "-".
        QTest::newRow("scaling") << int(LogicScaling) << "1.5/-" << "1.50/-";
        QTest::newRow("angle not a number") << int(LogicAngle) << "abc" << "0";
        // Text that is no number falls back to a value fitting the property: 1 for the cloner
        // repeat, where the angle above gets 0.
        QTest::newRow("cloner repeat not a number") << int(LogicClonerRepeat) << "abc" << "1";
        QTest::newRow("visible other") << int(LogicVisible) << "maybe" << "true";
        QTest::newRow("alpha") << int(LogicAlpha) << "0.25" << "0.25";
        QTest::newRow("colour") << int(LogicBackgroundColor) << "10/20/30/40" << "10/20/30/40";
        // The element has one radius for all corners, so only the first of the four stored values
        // is shown, and writing it back leaves "1".
        QTest::newRow("radius of four, element not split") << int(LogicBorderRadius) << "1|2|3|4" << "1";
        QTest::newRow("radius single") << int(LogicBorderRadius) << "7" << "7";
        QTest::newRow("css classes") << int(LogicCssClasses) << "a b" << "a b";
    }

    // One test for the different kinds of editor. The block creates only the widgets its property
    // needs, so the accessor that is not null tells which one to operate.
    void valueTextsRoundTrip()
    {
        QFETCH(int, property);
        QFETCH(QString, stored);
        QFETCH(QString, rewritten);
        ExpressionsFixture f(property, stored);
        ExpressionBlock block(f.model, nullptr, f.expression, property, nullptr);
        QCOMPARE(f.expression->newValue, stored); // loading writes nothing
        QSignalSpy edited(&block, &ExpressionBlock::signalEdited);
        // Nudge the editor and put it back: the block writes what it shows.
        if (block.firstBox()) {
            // A spin box sends no change when it is set to the value it already has. Going one up
            // and back again makes the block write while the shown value stays the same.
            const double v = block.firstBox()->value();
            block.firstBox()->setValue(v + 1);
            block.firstBox()->setValue(v);
        } else if (block.numberBox()) {
            const double v = block.numberBox()->value();
            // At the maximum a step up would be clamped to the same value and send nothing, so in
            // that case the step goes down.
            block.numberBox()->setValue(v == block.numberBox()->maximum() ? v - 1 : v + 0.5);
            block.numberBox()->setValue(v);
        } else if (block.booleanList()) {
            const int i = block.booleanList()->currentIndex();
            // The list has the entries 0 and 1, so 1 - i is the other one.
            block.booleanList()->setCurrentIndex(1 - i);
            block.booleanList()->setCurrentIndex(i);
        } else if (block.splitEditor()) {
            auto *spin = qobject_cast<QSpinBox *>(block.splitEditor()->singleEditor());
            QVERIFY(spin);
            // The rectangle is not split here, so the editor must be in single mode even for a
            // stored text of four values.
            QVERIFY(!block.splitEditor()->splitMode());
            const int v = spin->value();
            spin->setValue(v + 1);
            spin->setValue(v);
        } else if (block.firstText()) {
            // QLineEdit does not send editingFinished when its text is set from code, so the
            // signal is sent by hand to make the block write.
            emit block.firstText()->editingFinished();
        } else if (block.colorButton()) {
            emit block.colorButton()->signalColorChanged(block.colorButton()->color());
        }
        QCOMPARE(f.expression->newValue, rewritten);
    }

    // Numbers must come back without loss. The usual six significant digits would turn 1234567
    // into 1.23457e+06, while 2.75 needs its decimals.
    void numbersAtTheBoxPrecision()
    {
        ExpressionsFixture f(LogicVariable, QStringLiteral("2.75"));
        SkinVariable variable;
        variable.name = QStringLiteral("amount");
        variable.type = 1;
        // The fixture builds its block for a rectangle. It is handed over to the variable before
        // the widget exists, because the caption is made from the variable's name.
        f.block->variable = &variable;
        f.block->setElement(nullptr);
        ExpressionBlock block(f.model, nullptr, f.expression, LogicVariable, nullptr);
        QCOMPARE(block.firstCaption()->text(), QStringLiteral("Variable - amount:"));
        QCOMPARE(block.numberBox()->value(), 2.75);
        block.numberBox()->setValue(1234567);
        QCOMPARE(f.expression->newValue, QStringLiteral("1234567"));
        block.numberBox()->setValue(2.75);
        QCOMPARE(f.expression->newValue, QStringLiteral("2.75"));
    }

    // The slash separates x from y, so one inside a CSS value is stored as "|". The text field
    // shows calc(100%/2) and the block turns it back when writing, otherwise the value would be
    // split in the wrong place.
    void cssComponentKeepsItsSlashes()
    {
        ExpressionsFixture f(LogicPosition, QStringLiteral("calc(100%|2)/-"));
        // Set before the block is built, since this decides that x gets a text field and not a
        // number box.
        f.element->setUseXPosCss(true);
        ExpressionBlock block(f.model, nullptr, f.expression, LogicPosition, nullptr);
        QCOMPARE(block.firstText()->text(), QStringLiteral("calc(100%/2)"));
        QCOMPARE(block.firstEditorSizeHint(), QSize(120, 0));
        emit block.firstText()->editingFinished();
        QCOMPARE(f.expression->newValue, QStringLiteral("calc(100%|2)/-"));
    }

    void percentPositionShowsDecimals()
    {
        ExpressionsFixture f(LogicPosition, QStringLiteral("12.5/-"));
        // With this unit the x box has two decimals, so 12.5 is shown in full. The y half is "-"
        // and its box shows no text.
        f.element->setXUnit(1);
        ExpressionBlock block(f.model, nullptr, f.expression, LogicPosition, nullptr);
        QCOMPARE(block.firstBox()->decimals(), 2);
        QCOMPARE(block.firstBox()->value(), 12.5);
        QCOMPARE(block.secondBox()->text(), QString());
    }

    // Whether four fields or one are shown depends on the element and not on the stored text. The
    // single 3 is spread over four sides, and changing the field with index 1 to 5 gives 3|5|3|3.
    void splitBorderFollowsTheElement()
    {
        ExpressionsFixture f(LogicBorderWidth, QStringLiteral("3"));
        f.element->splitBorderWidth = true;
        ExpressionBlock block(f.model, nullptr, f.expression, LogicBorderWidth, nullptr);
        QVERIFY(block.splitEditor()->splitMode());
        QCOMPARE(block.splitEditor()->splitValue(2).toInt(), 3);
        qobject_cast<QSpinBox *>(block.splitEditor()->splitEditor(1))->setValue(5);
        QCOMPARE(f.expression->newValue, QStringLiteral("3|5|3|3"));
    }

    void additivePositionConverts()
    {
        ExpressionsFixture f(LogicPosition, QStringLiteral("100/-"));
        f.element->setXValue(40);
        f.element->setYValue(10);
        ExpressionBlock block(f.model, nullptr, f.expression, LogicPosition, nullptr);
        // The first argument chooses the additive mode, the second asks for the values to be
        // converted. For x that is 100 - 40 = 60; the unset y counts as 0, so 0 - 10 = -10.
        block.setLogicMode(true, true);
        QCOMPARE(block.firstBox()->value(), 60.0);
        QCOMPARE(block.secondBox()->value(), -10.0);
        QCOMPARE(block.firstCaption()->text(), QString(QChar(0x0394)) + QStringLiteral("X:"));
        // The way back adds the element's position again: 60 + 40 = 100.
        block.setLogicMode(false, true);
        QCOMPARE(block.firstBox()->value(), 100.0);
        QCOMPARE(block.firstCaption()->text(), QStringLiteral("X:"));
        QCOMPARE(f.expression->newValue.section('/', 0, 0), QStringLiteral("100"));

        ExpressionsFixture empty(LogicPosition, QStringLiteral("-/-"));
        empty.element->setXValue(40);
        ExpressionBlock emptyBlock(empty.model, nullptr, empty.expression, LogicPosition, nullptr);
        emptyBlock.setLogicMode(true, true);
        // An unset x is converted as 0 as well: 0 - 40 = -40.
        QCOMPARE(emptyBlock.firstBox()->value(), -40.0);
    }

    // A difference may be negative, so the additive mode lowers the minimum from -1 to -10000. The
    // values are not converted, as the second argument is false, and changing the height to 21
    // gives 0/21.
    void sizeMinimumsFollowTheMode()
    {
        ExpressionsFixture f(LogicSize, QStringLiteral("0/20"));
        ExpressionBlock block(f.model, nullptr, f.expression, LogicSize, nullptr);
        QCOMPARE(block.firstBox()->value(), 0.0);
        block.setLogicMode(true, false);
        QCOMPARE(block.firstBox()->minimum(), -10000.0);
        QCOMPARE(block.secondBox()->minimum(), -10000.0);
        block.setLogicMode(false, false);
        QCOMPARE(block.firstBox()->minimum(), -1.0);
        // A width of 0 is a width, not the empty value.
        block.secondBox()->setValue(21);
        QCOMPARE(f.expression->newValue, QStringLiteral("0/21"));
    }

    // The remove button refuses to take away the only expression: one dialog runs, the list stays
    // as it is, and no signal is sent.
    void removingTheLastExpressionWarns()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "e");
        QList<SkinElementLogicExpressionSPtr> filter;
        // A filter expression belongs to a plain list and not to a logic block, so it is given the
        // list and the element. The list must outlive it.
        filter.append(std::make_shared<SkinElementLogicExpression>(&filter, element));
        ExpressionBlock block(model, nullptr, filter.first(), ExpressionBlock::FilterKind, nullptr);
        block.show();
        QSignalSpy deleted(&block, &ExpressionBlock::signalDeleted);
        QTest::mouseClick(block.removeButton(), Qt::LeftButton);
        QCOMPARE(dialogs.fake->runs, 1);
        QCOMPARE(filter.size(), 1);
        QCOMPARE(deleted.size(), 0);
        // With true the check is passed over, so even the last expression goes and the signal is
        // sent.
        block.deleteClicked(true);
        QVERIFY(filter.isEmpty());
        QCOMPARE(deleted.size(), 1);
    }

    void filterEditorRefusesEmptyExpressions()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "e");
        QList<SkinElementLogicExpressionSPtr> filter;
        // The editor works on the caller's list itself. It puts an empty expression into an empty
        // filter right away, and as nothing was stored before, the delete button is off.
        ActionFilterEditor editor(model, &filter, element, nullptr);
        QCOMPARE(filter.size(), 1);
        QCOMPARE(editor.blocks().size(), 1);
        QVERIFY(!editor.deleteButton()->isEnabled());
        editor.accept();
        QCOMPARE(dialogs.fake->runs, 1);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        // The condition goes into the caller's list and the editor sees it there, so the second
        // accept passes without another message.
        expressionsCondition(filter.first(), 7);
        editor.accept();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(dialogs.fake->runs, 1);
    }

    // Deleting a filter empties the list in place and ends the dialog as Accepted, without asking.
    // The logic block editor differs here: it sends a signal and ends as Rejected.
    void filterEditorDeleteEmptiesAndAccepts()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "e");
        QList<SkinElementLogicExpressionSPtr> filter;
        filter.append(std::make_shared<SkinElementLogicExpression>(&filter, element));
        ActionFilterEditor editor(model, &filter, element, nullptr);
        QVERIFY(editor.deleteButton()->isEnabled());
        editor.show();
        QTest::mouseClick(editor.deleteButton(), Qt::LeftButton);
        QVERIFY(filter.isEmpty());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(dialogs.fake->runs, 0);
    }

    void filterCopyAndPaste()
    {
        // Filled before the editor is built. The root name is enough to enable the paste button,
        // even though this document has nothing to paste.
        QApplication::clipboard()->setText(QStringLiteral("<logicblock/>"));
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "e");
        QList<SkinElementLogicExpressionSPtr> filter;
        filter.append(std::make_shared<SkinElementLogicExpression>(&filter, element));
        expressionsCondition(filter.first(), 7)->compareValue = QStringLiteral("45");
        filter.append(std::make_shared<SkinElementLogicExpression>(&filter, element));
        expressionsCondition(filter.last(), 2);
        ActionFilterEditor source(model, &filter, element, nullptr);
        QVERIFY(source.pasteButton()->isEnabled());
        // A logicblock document without expressions changes nothing.
        source.slotPasteActionFilter();
        QCOMPARE(filter.size(), 2);
        source.slotCopyActionFilter();
        QDomDocument doc;
        QVERIFY(doc.setContent(QApplication::clipboard()->text()));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("logicblock"));
        // A filter is copied in the same form as a logic block but without a property, and its
        // expressions carry no new value, only conditions.
        QVERIFY(doc.documentElement().firstChildElement(QLatin1String(SkinElementLogicBlock::Property.keyText())).isNull());
        QCOMPARE(doc.documentElement().elementsByTagName(QStringLiteral("expression")).size(), 2);
        QVERIFY(doc.documentElement().elementsByTagName(QLatin1String(SkinElementLogicExpression::NewValue.keyText())).isEmpty());

        // Pasted into a new filter, the pasted expressions replace its empty one.
        QList<SkinElementLogicExpressionSPtr> other;
        ActionFilterEditor target(model, &other, element, nullptr);
        QCOMPARE(other.size(), 1);
        target.slotPasteActionFilter();
        // This keeps the event loop running until the count is right, so a removal that is
        // finished later is covered too.
        QTRY_COMPARE(target.blocks().size(), 2);
        QCOMPARE(other.size(), 2);
        QCOMPARE(other.first()->conditions.first()->logicTrigger, 7);
        QCOMPARE(other.first()->conditions.first()->compareValue, QStringLiteral("45"));
        // The pasted expressions must refer to the list they were put into, not to the one they
        // were copied from.
        QCOMPARE(other.first()->filterList, &other);
        QCOMPARE(other.first()->element(), SkinElementSPtr(element));
        // The replaced empty block is gone from sight before it is deleted.
        target.show();
        const QList<ExpressionBlock *> shown = target.findChildren<ExpressionBlock *>();
        // A replaced block may still be a child while it waits for its deletion, so the visible
        // ones are counted and not all that are found.
        QCOMPARE(std::count_if(shown.cbegin(), shown.cend(), [](ExpressionBlock *b) { return b->isVisible(); }), 2);
        QVERIFY(WidgetTestSupport::isNotBlank(target.grab().toImage()));
    }

    // The "or" stands before an expression that follows another one, so the first place has none.
    // When the first is removed, the next one moves up and must lose its label.
    void orLabelsAfterRemoval()
    {
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "e");
        QList<SkinElementLogicExpressionSPtr> filter;
        for (int i = 0; i < 3; ++i) {
            filter.append(std::make_shared<SkinElementLogicExpression>(&filter, element));
            expressionsCondition(filter.last(), i);
        }
        ActionFilterEditor editor(model, &filter, element, nullptr);
        editor.show();
        // This copy of the list is taken before the removal, so index 1 still means the former
        // second block, which is then the first in the editor.
        const QList<ExpressionBlock *> blocks = editor.blocks();
        QVERIFY(!blocks.at(0)->orLabel());
        QVERIFY(blocks.at(1)->orLabel()->isVisible());
        QVERIFY(blocks.at(2)->orLabel()->isVisible());
        blocks.at(0)->deleteClicked(true);
        QCOMPARE(editor.blocks().size(), 2);
        // The label still exists and is only hidden, while block 0 never had one and returns null.
        QVERIFY(!blocks.at(1)->orLabel()->isVisible());
        QVERIFY(blocks.at(2)->orLabel()->isVisible());
    }
};

TURNSCOPE_TEST(TstLogicExpressions);
#include "tst_logicexpressions.moc"
