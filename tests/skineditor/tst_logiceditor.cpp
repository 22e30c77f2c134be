// The logic block editor: the working copy and its signals, transitions in whole
// milliseconds, copy and paste of blocks (also between properties and modes), move
// buttons, the shown default value, and the variables table opening it.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
#include "config/bcenumerationtables.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/expressionblock.h"
#include "skineditor/logic/logiceditor.h"
#include "skineditor/logic/variablestable.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Message boxes answered by the test: texts kept, the question answered by button text.
struct LogicEditorDialogs {
    // Installs the fake runner and remembers the one it replaces. The answering lambda captures
    // this, so the object must stay where it is and outlive the dialogs it answers; tests declare
    // it before their editors for that reason.
    LogicEditorDialogs()
    {
        fake = std::make_shared<BcFakeDialogRunner>();
        // The runner calls this in place of showing a dialog. Message boxes are told apart by type
        // and answered here; other dialogs go on to the handler in `other`.
        fake->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                messages.append(box->text());
                // The button is found by its exact text. A box without such a button, such as a
                // plain warning, has its text recorded and nothing clicked.
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == questionAnswer)
                        button->click();
                }
                // The result is Accepted whichever button was clicked, so a caller that asks a
                // question learns the choice from the box and not from this number.
                return int(QDialog::Accepted);
            }
            // An empty std::function tests as false, so without a handler a dialog that is no
            // message box counts as cancelled.
            return other ? other(dialog) : int(QDialog::Rejected);
        };
        previous = BcDialogRunner::setCurrent(fake);
    }
    // The current runner is shared state. Without putting the old one back, the next dialog would
    // run into a lambda whose object is gone.
    ~LogicEditorDialogs() { BcDialogRunner::setCurrent(previous); }

    std::shared_ptr<BcFakeDialogRunner> fake;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList messages;
    // Text of the button to press. Tests that want the transition taken over on paste set it to
    // "Copy" before they paste.
    QString questionAnswer = QStringLiteral("Keep");
    std::function<int(QDialog *)> other;
};

// The condition gets a plain pointer to its expression, so it must not outlive it. Working on the
// expression directly goes past the widgets, which lets a test complete an editor's working copy
// without operating them.
SkinElementLogicConditionSPtr logicEditorCondition(const SkinElementLogicExpressionSPtr &expression, int trigger,
                                                   const QString &value)
{
    auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
    condition->logicTrigger = trigger;
    condition->compareValue = value;
    expression->addCondition(condition);
    return condition;
}

// A block of the element's property with one expression per value, each with a condition.
SkinElementLogicBlockSPtr logicEditorBlock(const SkinElementSPtr &element, int property, const QStringList &values)
{
    // For {"0.5", "0.75"} the block gets two expressions: 0.5 with trigger 2 and compare value 1,
    // then 0.75 with trigger 2 and compare value 2.
    auto block = std::make_shared<SkinElementLogicBlock>(element, property);
    int n = 0;
    for (const QString &value : values) {
        auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), property);
        expression->newValue = value;
        // The running number gives the conditions different compare values, so one that is lost or
        // out of order shows up in a comparison.
        logicEditorCondition(expression, 2, QString::number(++n));
        block->addExpression(expression);
    }
    // The editor is told only the element and the property, so a block to be edited must be in the
    // element's list before the editor is built.
    element->logicBlocks.append(block);
    return block;
}

// Gives the block as text for comparing two blocks as a whole. The same text is compared with the
// clipboard and also pasted from it, so the root name and the indent of 2 have to agree with what
// the editor's copy button writes.
QString logicEditorXml(const SkinElementLogicBlock &block)
{
    QDomDocument doc;
    doc.appendChild(doc.createElement(QStringLiteral("logicblock")));
    VlmConfigSkinElementLogic node(doc.documentElement());
    // QDom elements are shared handles, so what is saved through the node ends up in doc and comes
    // out in the text below.
    saveLogicBlock(block, &node);
    return doc.toString(2);
}

// Flattens the conditions to "trigger:value" in order, for instance "2:1", "2:2" for two
// expressions. The new values are left out, so blocks of different properties can be compared by
// their conditions alone.
QStringList logicEditorConditionValues(const SkinElementLogicBlock &block)
{
    QStringList values;
    for (const SkinElementLogicExpressionSPtr &expression : block.expressions) {
        for (const SkinElementLogicConditionSPtr &condition : expression->conditions)
            values << QStringLiteral("%1:%2").arg(condition->logicTrigger).arg(condition->compareValue);
    }
    return values;
}

// Where a click hits a cell's icon.
class LogicEditorVariablesProbe : public VariablesTable
{
public:
    using VariablesTable::VariablesTable;
    // Adds up the handle and the columns to the left, then steps 4 pixels into the icon.
    // Vertically, row + 1 skips one row height above the first row: with a row height of 20, row 0
    // gives 20 + 10 = 30, its middle.
    QPoint iconPoint(int row, int column)
    {
        int x = handleWidth;
        for (int i = 0; i < column; ++i)
            x += columns[size_t(i)]->width;
        return QPoint(x + iconOffset(row, column) + 4, (row + 1) * rowHeight + rowHeight / 2);
    }
};

} // namespace

// The tests build their own models and elements, but the clipboard is shared by the whole process.
// Those that paste therefore fill it first, either through a source editor or with setText.
class TstLogicEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, so the enumeration tables are filled by the time an
    // editor is built.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    // Follows a new block from opening to OK. The first accept is refused because the single
    // expression has no condition; with one added, the same editor goes through.
    void freshBlockNeedsAConditionBeforeOk()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        element->alpha = 0.25f;
        // The fifth argument asks for a new block. The editor starts it with one expression
        // holding the element's present value, and the delete button stays off as there is nothing
        // stored to delete.
        LogicEditor editor(model, element, nullptr, LogicAlpha, true, nullptr);
        QCOMPARE(editor.blocks().size(), 1);
        QCOMPARE(editor.workingCopy()->expressions.size(), 1);
        QCOMPARE(editor.workingCopy()->expressions.first()->newValue,
                 initialLogicValue(element.get(), nullptr, LogicAlpha, false));
        QVERIFY(!editor.deleteButton()->isEnabled());
        QCOMPARE(editor.valueLabel()->text(), QStringLiteral("Default Value:"));
        QVERIFY(!editor.modeSelector());
        // The spy is connected before the first accept, so its count of 0 there proves that the
        // refused OK sent nothing.
        QSignalSpy created(&editor, &LogicEditor::signalCreateLogicBlock);
        editor.accept();
        QCOMPARE(created.count(), 0);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().startsWith("This logic block contains expressions without conditions."));
        QVERIFY(element->logicBlocks.isEmpty()); // the skin is untouched

        // The condition goes straight into the working copy, and the next accept sees it, so the
        // check reads the working copy and not the state of the widgets.
        logicEditorCondition(editor.workingCopy()->expressions.first(), 2, "1");
        editor.accept();
        QCOMPARE(created.count(), 1);
        // The signal hands out the working copy itself, the same shared pointer and not another
        // clone. The receiver and the editor share it from here on.
        QCOMPARE(created.first().first().value<SkinElementLogicBlockSPtr>(), editor.workingCopy());
    }

    // Opens a stored block and accepts it untouched. The block sent out must be a separate object
    // with the same content.
    void okWithoutEditsGivesAnIdenticalCopy()
    {
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        auto block = logicEditorBlock(element, LogicAlpha, {"0.5", "0.75"});
        block->transitionEnabled = true;
        block->transitionTime = 250;
        block->transitionTimingFunction = 3;
        block->transitionDelay = 40;
        LogicEditor editor(model, element, nullptr, LogicAlpha, false, nullptr);
        QVERIFY(editor.deleteButton()->isEnabled());
        QSignalSpy modified(&editor, &LogicEditor::signalModifyLogicBlock);
        editor.accept();
        QCOMPARE(modified.count(), 1);
        const auto copy = modified.first().first().value<SkinElementLogicBlockSPtr>();
        // The pointers are compared first, because equal XML alone would also be found if the
        // editor had worked on the element's own block.
        QVERIFY(copy != block);
        QCOMPARE(logicEditorXml(*copy), logicEditorXml(*block));
    }

    // The deletion is told by the signal and not by the dialog's result, which is Rejected as
    // after a cancel. A caller looking only at the result would miss it.
    void deleteHandsOutTheCopy()
    {
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        logicEditorBlock(element, LogicAlpha, {"0.5"});
        LogicEditor editor(model, element, nullptr, LogicAlpha, false, nullptr);
        QSignalSpy removed(&editor, &LogicEditor::signalRemoveLogicBlock);
        editor.deleteButton()->click();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }

    // Stored values are milliseconds while the duration box works in seconds. The last two columns
    // are what the block must hold after OK.
    void transitionsInWholeMilliseconds_data()
    {
        QTest::addColumn<int>("storedTime");
        QTest::addColumn<int>("storedDelay");
        QTest::addColumn<double>("setDuration"); // negative: left alone
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("delay");
        QTest::newRow("half a second") << 1000 << 0 << 0.5 << 500 << 0;
        // In binary floating point 1.001 * 1000 comes out slightly below 1001, so cutting off the
        // fraction would store 1000.
        QTest::newRow("a thousandth rounds, never truncates") << 1000 << 0 << 1.001 << 1001 << 0;
        // The box can show only 10 of the 15 seconds. As it is not touched, the stored 15000 must
        // be kept and not overwritten with 10000.
        QTest::newRow("a stored 15 s survives open and OK") << 15000 << 12000 << -1.0 << 15000 << 12000;
        // Once the duration is set, the box counts: 2.0 becomes 2000. The delay was not touched
        // and keeps its 12000.
        QTest::newRow("a set duration ends the long time") << 15000 << 12000 << 2.0 << 2000 << 12000;
    }

    void transitionsInWholeMilliseconds()
    {
        QFETCH(int, storedTime);
        QFETCH(int, storedDelay);
        QFETCH(double, setDuration);
        QFETCH(int, time);
        QFETCH(int, delay);
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        auto block = logicEditorBlock(element, LogicAlpha, {"0.5"});
        block->transitionEnabled = true;
        block->transitionTime = storedTime;
        block->transitionDelay = storedDelay;
        LogicEditor editor(model, element, nullptr, LogicAlpha, false, nullptr);
        // The box ends at 10 seconds, so a stored 1000 shows as 1.0 and a stored 15000 as 10.0.
        QCOMPARE(editor.durationSpin()->value(), std::min(storedTime / 1000.0, 10.0));
        // With a negative value the box is left alone and sends no change, which is the case where
        // the stored time has to survive.
        if (setDuration >= 0)
            editor.durationSpin()->setValue(setDuration);
        QSignalSpy modified(&editor, &LogicEditor::signalModifyLogicBlock);
        editor.accept();
        const auto copy = modified.first().first().value<SkinElementLogicBlockSPtr>();
        QCOMPARE(copy->transitionTime, time);
        QCOMPARE(copy->transitionDelay, delay);
    }

    // Switching the transition off clears only its flag. Time, easing and delay stay in the block,
    // although their widgets are disabled.
    void disablingTheTransitionKeepsItsValues()
    {
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        auto block = logicEditorBlock(element, LogicAlpha, {"0.5"});
        block->transitionEnabled = true;
        block->transitionTime = 700;
        block->transitionTimingFunction = 4;
        block->transitionDelay = 100;
        LogicEditor editor(model, element, nullptr, LogicAlpha, false, nullptr);
        editor.transitionCheck()->setChecked(false);
        QVERIFY(!editor.durationSpin()->isEnabled());
        QVERIFY(!editor.easingCombo()->isEnabled());
        QVERIFY(!editor.delaySpin()->isEnabled());
        // Read without an accept: the check box writes to the working copy at once.
        const SkinElementLogicBlockSPtr copy = editor.workingCopy();
        QCOMPARE(copy->transitionEnabled, false);
        QCOMPARE(copy->transitionTime, 700);
        QCOMPARE(copy->transitionTimingFunction, 4);
        QCOMPARE(copy->transitionDelay, 100);
    }

    // Both outcomes are covered: alpha and border width can have a transition, while for visible
    // and tab index the whole group is disabled.
    void transitionGroupByProperty_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("alpha") << int(LogicAlpha) << true;
        QTest::newRow("visible") << int(LogicVisible) << false;
        QTest::newRow("tab index") << int(LogicTabIndex) << false;
        QTest::newRow("border width") << int(LogicBorderWidth) << true;
    }

    void transitionGroupByProperty()
    {
        QFETCH(int, property);
        QFETCH(bool, enabled);
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementRectangle>(model, "rect");
        LogicEditor editor(model, element, nullptr, property, true, nullptr);
        QCOMPARE(editor.transitionGroup()->isEnabled(), enabled);
        QVERIFY(!editor.defaultValueWidgets().isEmpty());
    }

    // Takes a block from one element to another through the clipboard and copies it again there.
    // Equal texts at both ends prove that nothing was lost or changed on the way.
    void copyAndPasteIntoAFreshBlockIsIdentical()
    {
        LogicEditorDialogs dialogs;
        // The target is fresh and has other transition values, so the paste asks. Only with "Copy"
        // does it take over those of the source, which the comparison at the end needs.
        dialogs.questionAnswer = QStringLiteral("Copy");
        auto model = skinEditorTestModel();
        auto first = skinEditorTestElement<SkinElementImage>(model, "a");
        auto second = skinEditorTestElement<SkinElementImage>(model, "b");
        auto block = logicEditorBlock(first, LogicPosition, {"10/20", "30/40"});
        block->transitionEnabled = true;
        block->transitionTime = 15000; // beyond the spin box: copied as it is
        block->transitionTimingFunction = 2;
        {
            // The source editor lives only in this scope. The text on the clipboard stays, so
            // source and target are not open at the same time.
            LogicEditor source(model, first, nullptr, LogicPosition, false, nullptr);
            source.copyButton()->click();
        }
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, logicEditorXml(*block));

        // Built after the clipboard was filled, so the paste button is enabled from the start.
        LogicEditor target(model, second, nullptr, LogicPosition, true, nullptr);
        QVERIFY(target.pasteButton()->isEnabled());
        target.pasteButton()->click();
        QCOMPARE(dialogs.messages.size(), 1); // the transition question
        QCOMPARE(target.blocks().size(), 2);   // the fresh empty expression is gone
        target.copyButton()->click();
        // The target belongs to element "b" and still gives the same text, so the clipboard
        // carries nothing that names the element it came from.
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // Pasting into a block that already has content adds to it: the two expressions stay in front
    // and the pasted one comes last, 2 + 1 = 3.
    void pasteAppendsAfterCompletedExpressions()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "a");
        auto other = skinEditorTestElement<SkinElementImage>(model, "b");
        auto clip = logicEditorBlock(other, LogicAlpha, {"0.1"});
        {
            LogicEditor source(model, other, nullptr, LogicAlpha, false, nullptr);
            source.copyButton()->click();
        }
        // These expressions have conditions and so count as completed. A fresh one without a
        // condition would give way to the paste.
        logicEditorBlock(element, LogicAlpha, {"0.5", "0.6"});
        LogicEditor target(model, element, nullptr, LogicAlpha, false, nullptr);
        target.pasteButton()->click();
        QCOMPARE(dialogs.messages.size(), 0); // same transitions: no question
        QStringList values;
        for (const SkinElementLogicExpressionSPtr &expression : target.workingCopy()->expressions)
            values << expression->newValue;
        QCOMPARE(values, QStringList({"0.5", "0.6", "0.1"}));
        QCOMPARE(target.blocks().size(), 3);
    }

    // Between unlike properties only the conditions are taken over, here "2:1" and "2:2"; the new
    // values start afresh.
    void positionPastedIntoSizeKeepsTheConditions()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        auto block = logicEditorBlock(element, LogicPosition, {"10/20", "30/40"});
        {
            LogicEditor source(model, element, nullptr, LogicPosition, false, nullptr);
            source.copyButton()->click();
        }
        LogicEditor target(model, element, nullptr, LogicSize, true, nullptr);
        target.pasteButton()->click();
        const SkinElementLogicBlockSPtr copy = target.workingCopy();
        QCOMPARE(logicEditorConditionValues(*copy), logicEditorConditionValues(*block));
        // A text such as "10/20" could be read as a size too, yet it is not used. The pasted
        // expressions get the value a new size expression would start with, taken from the
        // element.
        const QString size = initialLogicValue(element.get(), nullptr, LogicSize, false);
        for (const SkinElementLogicExpressionSPtr &expression : copy->expressions)
            QCOMPARE(expression->newValue, size);
    }

    // Text colour and background colour hold the same kind of value, so here the value travels
    // along with the conditions, unlike position pasted into size.
    void colourPastedIntoAnotherColourKeepsTheValue()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto text = skinEditorTestElement<SkinElementText>(model, "t");
        logicEditorBlock(text, LogicTextColor, {"#ff0000"});
        {
            LogicEditor source(model, text, nullptr, LogicTextColor, false, nullptr);
            source.copyButton()->click();
        }
        LogicEditor target(model, text, nullptr, LogicBackgroundColor, true, nullptr);
        target.pasteButton()->click();
        // One expression, not two: the pasted one took the place of the empty one the new block
        // started with.
        QCOMPARE(target.workingCopy()->expressions.size(), 1);
        QCOMPARE(target.workingCopy()->expressions.first()->newValue, QStringLiteral("#ff0000"));
    }

    // Pasting an additive block into an absolute one switches the target to additive. The
    // expressions already there are converted to differences, and the pasted ones are differences
    // from the start.
    void additivePasteConvertsTheExpressionsHere()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        // The element's own angle is what the differences refer to, so it decides the converted
        // value further down.
        element->angle = 10;
        auto other = skinEditorTestElement<SkinElementImage>(model, "other");
        auto additive = logicEditorBlock(other, LogicAngle, {"5"});
        additive->additiveMode = true;
        {
            LogicEditor source(model, other, nullptr, LogicAngle, false, nullptr);
            // Index 1 of the selector is the additive mode and index 0 the other one; the caption
            // beside the value changes with it.
            QCOMPARE(source.modeSelector()->currentIndex(), 1);
            QCOMPARE(source.valueLabel()->text(), QStringLiteral("Start Value"));
            source.copyButton()->click();
        }
        logicEditorBlock(element, LogicAngle, {"30"});
        LogicEditor target(model, element, nullptr, LogicAngle, false, nullptr);
        QCOMPARE(target.modeSelector()->currentIndex(), 0);
        target.pasteButton()->click();
        // The paste itself moves the selector; nobody asks for the mode change in this test.
        QCOMPARE(target.modeSelector()->currentIndex(), 1);
        QCOMPARE(target.valueLabel()->text(), QStringLiteral("Start Value"));
        const SkinElementLogicBlockSPtr copy = target.workingCopy();
        QVERIFY(copy->additiveMode);
        QCOMPARE(copy->expressions.size(), 2);
        QCOMPARE(copy->expressions.at(0)->newValue.toDouble(), 20.0); // 30 less the element's 10
        // The pasted 5 is taken as it is. Converting it like the other expression would give 5 -
        // 10 = -5.
        QCOMPARE(copy->expressions.at(1)->newValue.toDouble(), 5.0);
    }

    // Alpha offers no choice of mode, so the additive flag has to be dropped both when the block
    // is opened and when one is pasted.
    void aPropertyWithoutModesIsNeverStoredAdditive()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        auto block = logicEditorBlock(element, LogicAlpha, {"0.5"});
        block->additiveMode = true; // as a hand-edited file may have it
        // The text is put on the clipboard by hand, because an editor's copy would come from a
        // working copy whose flag is already cleared.
        QApplication::clipboard()->setText(logicEditorXml(*block));
        LogicEditor editor(model, element, nullptr, LogicAlpha, false, nullptr);
        QVERIFY(!editor.modeSelector());
        QVERIFY(!editor.workingCopy()->additiveMode);
        editor.pasteButton()->click();
        QVERIFY(!editor.workingCopy()->additiveMode);
    }

    // The three rows fail at different steps: there is no text, the text does not parse as XML, or
    // it parses but has another root than logicblock.
    void clipboardJunkDisablesPaste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("not XML") << "logicblock";
        QTest::newRow("other root") << "<actions/>";
    }

    void clipboardJunkDisablesPaste()
    {
        QFETCH(QString, text);
        QApplication::clipboard()->setText(text);
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        LogicEditor editor(model, element, nullptr, LogicAlpha, true, nullptr);
        QVERIFY(!editor.pasteButton()->isEnabled());
        // The slot is called directly, since clicking a disabled button does nothing and would not
        // reach the slot's own check.
        editor.slotPasteLogicBlock(); // and a paste anyway changes nothing
        QCOMPARE(editor.workingCopy()->expressions.size(), 1);
    }

    // The first place can only go down and the last only up. The buttons must follow the place and
    // not the expression when the order changes.
    void moveButtonsFollowThePlaces()
    {
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        logicEditorBlock(element, LogicAlpha, {"0.1", "0.2", "0.3"});
        LogicEditor editor(model, element, nullptr, LogicAlpha, false, nullptr);
        // isVisible() is false for widgets in a window that is not shown, so without this no
        // button would be seen as visible.
        editor.show();
        // Goes through the expressions in the order of the working copy and looks up the block of
        // each one. The text "0.2^v" means that 0.2 can move both ways.
        auto visibility = [&editor] {
            QStringList states;
            for (const SkinElementLogicExpressionSPtr &expression : editor.workingCopy()->expressions) {
                for (ExpressionBlock *block : editor.blocks()) {
                    if (block->expression() == expression)
                        states << QStringLiteral("%1%2%3")
                                      .arg(expression->newValue)
                                      .arg(block->upButton()->isVisible() ? "^" : "")
                                      .arg(block->downButton()->isVisible() ? "v" : "");
                }
            }
            return states;
        };
        QCOMPARE(visibility(), QStringList({"0.1v", "0.2^v", "0.3^"}));
        // 0.1 and 0.2 change places, and so do their buttons: 0.2 loses "up" and 0.1 gains it.
        editor.blocks().first()->downButton()->click();
        QCOMPARE(visibility(), QStringList({"0.2v", "0.1^v", "0.3^"}));
        // 0.3 moves up past 0.1, which is now last and keeps only "up".
        editor.blocks().last()->upButton()->click();
        QCOMPARE(visibility(), QStringList({"0.2v", "0.3^v", "0.1^"}));
        QVERIFY(!editor.grab().isNull());
    }

    // The editor also works on a variable, with no element given. A true/false variable has no
    // mode to choose and no transition, while the variable made further down with the default type
    // does have the modes.
    void variableBlocksOfTrueFalseHaveNoMode()
    {
        auto model = skinEditorTestModel();
        auto flag = std::make_shared<SkinVariable>();
        flag->name = QStringLiteral("flag");
        flag->type = 2;
        flag->initValue = QStringLiteral("false");
        model->variables.append(flag);
        LogicEditor editor(model, nullptr, flag.get(), LogicVariable, true, nullptr);
        QVERIFY(!editor.modeSelector());
        QCOMPARE(editor.valueLabel()->text(), QStringLiteral("Default Value:"));
        // The editor is not shown in this test, so isVisible() would be false for any group.
        // isHidden() tells whether the group itself was hidden.
        QVERIFY(editor.transitionGroup()->isHidden());
        QStringList shown;
        for (QWidget *widget : editor.defaultValueWidgets()) {
            if (auto *label = qobject_cast<QLabel *>(widget))
                shown << label->text();
        }
        QCOMPARE(shown, QStringList({"Variable - flag:"}));

        auto number = std::make_shared<SkinVariable>();
        number->name = QStringLiteral("n");
        model->variables.append(number);
        LogicEditor numberEditor(model, nullptr, number.get(), LogicVariable, true, nullptr);
        QVERIFY(numberEditor.modeSelector());
        // With a mode selector the caption has no colon; without one it reads "Default Value:", as
        // for the flag above.
        QCOMPARE(numberEditor.valueLabel()->text(), QStringLiteral("Default Value"));
    }

    // A text beginning with the marker comment is shown as Markdown. The marker is cut off for the
    // label, and the tool tip holds the text converted to HTML.
    void markdownTextShowsRendered()
    {
        auto model = skinEditorTestModel();
        auto text = skinEditorTestElement<SkinElementText>(model, "t");
        text->text = QStringLiteral("<!-- /md -->**bold** words");
        LogicEditor editor(model, text, nullptr, LogicText, true, nullptr);
        QLabel *rendered = nullptr;
        for (QWidget *widget : editor.defaultValueWidgets()) {
            auto *label = qobject_cast<QLabel *>(widget);
            // The text format picks out the label wanted here, as plain captions may stand in the
            // same list.
            if (label && label->textFormat() == Qt::MarkdownText)
                rendered = label;
        }
        QVERIFY(rendered);
        QCOMPARE(rendered->text(), QStringLiteral("**bold** words"));
        QVERIFY(rendered->toolTip().contains(QStringLiteral("<strong>bold</strong>")));
    }

    void infoIconOpensTheLogicPage()
    {
        QStringList pages;
        // The handler is global and writes to a local list by reference, so it is taken out again
        // below before that list goes out of scope.
        BcInfoIcon::setHelpHandler([&pages](const QString &page, const QString &) { pages << page; });
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        LogicEditor editor(model, element, nullptr, LogicAlpha, true, nullptr);
        editor.show();
        const QList<BcInfoIcon *> icons = editor.findChildren<BcInfoIcon *>();
        // The search covers the whole editor with its blocks, so exactly one info icon exists and
        // the click cannot land on another.
        QCOMPARE(icons.size(), 1);
        QTest::mouseClick(icons.first(), Qt::LeftButton);
        BcInfoIcon::setHelpHandler(nullptr);
        QCOMPARE(pages, QStringList({"skin-logic"}));
    }

    void editorLooksFilled()
    {
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        logicEditorBlock(element, LogicPosition, {"10/20", "30/40"});
        LogicEditor editor(model, element, nullptr, LogicPosition, false, nullptr);
        editor.resize(1000, 650);
        const QImage image = editor.grab().toImage();
        QSet<QRgb> colours;
        // Looks at one pixel in seven in both directions. For an image of 1000 by 650 pixels that
        // is 143 by 93 points, enough for a rough look at a small cost.
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 8, "the editor paints more than a plain background");
    }

    // Runs the whole way from a click in the table to the stored block: the table opens the
    // editor, passes its result on as a signal, and the controller creates the block with an undo
    // step.
    void variablesTableOpensTheEditorOnce()
    {
        LogicEditorDialogs dialogs;
        auto model = skinEditorTestModel();
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("v");
        model->variables.append(variable);
        BcSkinController controller(model);
        QWidget host;
        LogicEditorVariablesProbe table(model, &host, &host);
        // The table only announces the new block. Without this connection the controller would not
        // store it and the variable would stay without one.
        connect(&table, &VariablesTable::signalCreateVariableLogicBlock, &controller,
                &BcSkinController::slotCreateVariableLogicBlock);
        // A QPointer becomes null when its object is destroyed, which is how the last check can
        // tell that the editor was deleted.
        QPointer<LogicEditor> seen;
        dialogs.other = [&](QDialog *dialog) {
            auto *editor = qobject_cast<LogicEditor *>(dialog);
            if (!editor)
                return int(QDialog::Rejected);
            seen = editor;
            // The new block has one expression without a condition, and accept() would refuse it.
            // The condition has to be there first.
            logicEditorCondition(editor->workingCopy()->expressions.first(), 2, "1");
            editor->accept();
            return editor->result();
        };
        host.resize(600, 200);
        table.resize(600, table.height());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // A click on the logic icon at the right end of the Init Value cell.
        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, table.iconPoint(0, 2));
        // The fake runner answers at once, so the dialog has run and closed by the time mouseClick
        // returns.
        QVERIFY(variable->logicBlock);
        // The stored block must point back to its variable, as it has no element to belong to.
        QCOMPARE(variable->logicBlock->variable, variable.get());
        QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Logic Block for Variable"));
        QVERIFY(seen.isNull()); // deleted after its run
    }
};

TURNSCOPE_TEST(TstLogicEditor);
#include "tst_logiceditor.moc"
