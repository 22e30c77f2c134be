// The tables of the skin settings and of code elements: variables (names, values,
// source, rows, menu), modifiers with their editor, external and local files, and the
// project properties the skin lacks. Edits reach a real controller, as in the panel.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/bcdialogrunner.h"
#include "common/edittablecombobox.h"
#include "common/edittabledoublespinbox.h"
#include "common/edittablelineedit.h"
#include "config/bcconfigcustomproperty.h"
#include "config/bcenumerationtables.h"
#include "config/skinvariabletype.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/custompropertiestable.h"
#include "skineditor/logic/externalfilestable.h"
#include "skineditor/logic/localfilestable.h"
#include "skineditor/logic/modifiereditor.h"
#include "skineditor/logic/modifierstable.h"
#include "skineditor/logic/variablestable.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Opens the row operations that the base calls from its mouse handling.
class LogicTablesVariablesProbe : public VariablesTable
{
public:
    using VariablesTable::VariablesTable;
    using VariablesTable::addRow;
    using VariablesTable::cellIconClicked;
    using VariablesTable::deleteRow;
    using VariablesTable::editCell;
    using VariablesTable::insertRowAbove;
    using VariablesTable::moveRow;
    // rowCount covers the data rows and leaves out the add line, whose index is therefore rows().
    // That is why the tests call addRow(rows()) to act on the add line: with three variables the
    // data rows are 0 to 2 and the add line is 3.
    int rows() const { return rowCount; }
    QList<int> selection() const { return selectedRows; }
};

// The probe opens insertRowAbove and adds a stand-alone way to run the editor for one row, since
// addRow alone relies on state that its caller has to set.
class LogicTablesModifiersProbe : public ModifiersTable
{
public:
    using ModifiersTable::ModifiersTable;
    using ModifiersTable::insertRowAbove;
    // As the base does for the add line or a double click.
    void editRowLikeTheBase(int row)
    {
        // actionRow tells addRow which row is being acted on and goes back to -1, meaning no row,
        // once the editor has closed. A leftover index would make a later action seem to belong to
        // this row. modifierInsertAboveIsOneUndoStep checks that insertRowAbove leaves -1 behind
        // as well.
        actionRow = row;
        addRow(row);
        actionRow = -1;
    }
};

// Opens the protected row operations of the external files table, so a test can add, edit and move
// rows without computing mouse positions.
class LogicTablesExternalProbe : public ExternalFilesTable
{
public:
    using ExternalFilesTable::ExternalFilesTable;
    using ExternalFilesTable::addRow;
    using ExternalFilesTable::editCell;
    using ExternalFilesTable::moveRow;
    int rows() const { return rowCount; }
};

// The same opening for the local files table. It has no moveRow, because the tests here do not
// reorder local files.
class LogicTablesLocalProbe : public LocalFilesTable
{
public:
    using LocalFilesTable::LocalFilesTable;
    using LocalFilesTable::addRow;
    using LocalFilesTable::editCell;
    int rows() const { return rowCount; }
};

// Nothing is opened here, because this table is driven by real mouse clicks. The probe only works
// out where a row lies.
class LogicTablesCustomProbe : public CustomPropertiesTable
{
public:
    using CustomPropertiesTable::CustomPropertiesTable;
    // Gives the vertical middle of a data row in widget coordinates. The header takes the first
    // rowHeight, hence row + 1: with a rowHeight of 20, row 0 is hit at 30 and row 2 at 70.
    int rowY(int row) const { return (row + 1) * rowHeight + rowHeight / 2; }
};

// Answers every dialog: message boxes are accepted and their texts kept, other dialogs
// go to the test's own answer.
struct LogicTablesDialogs {
    // Installs the fake runner for the lifetime of this object. The lambda captures this, so the
    // object has to stay where it was built and must not be copied or moved.
    LogicTablesDialogs()
    {
        fake = std::make_shared<BcFakeDialogRunner>();
        // Message boxes are taken out first, so a test's own answer never sees a warning. Without
        // an answer every other dialog is rejected, which a test uses by setting answer to nullptr
        // to play a cancelled editor.
        fake->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                messages.append(box->text());
                return int(QDialog::Accepted);
            }
            return answer ? answer(dialog) : int(QDialog::Rejected);
        };
        // setCurrent hands back the runner that was active. It is kept for the destructor, so one
        // test's fake does not stay in place for the next.
        previous = BcDialogRunner::setCurrent(fake);
    }
    // Runs before the members are destroyed, so the fake is no longer the current runner when
    // messages and answer, which its lambda uses, go away.
    ~LogicTablesDialogs() { BcDialogRunner::setCurrent(previous); }

    std::shared_ptr<BcFakeDialogRunner> fake;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList messages;
    std::function<int(QDialog *)> answer;
};

// Appends straight to the model's list, past the controller: no undo step is made and changed is
// not emitted. Call it before the table is built, or call the table's update slot afterwards. The
// defaults, type 1 and value "0", are those that the add line gives a new variable.
SkinVariableSPtr logicTablesVariable(const SkinModel2SPtr &model, const QString &name, int type = 1,
                                     const QString &value = QStringLiteral("0"))
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    variable->initValue = value;
    model->variables.append(variable);
    return variable;
}

// The panel's wiring: every edit reaches the controller, every change rebuilds the table.
void logicTablesWireVariables(VariablesTable *table, BcSkinController *controller, const SkinModel2SPtr &model)
{
    // These connections are direct, as all objects live in one thread: an emit returns only after
    // the controller has edited the model and the table has been rebuilt. The tests can therefore
    // check the model on the line after a key click.
    QObject::connect(table, &VariablesTable::signalCreateVariable, controller, &BcSkinController::slotCreateVariable);
    QObject::connect(table, &VariablesTable::signalModifyVariable, controller, &BcSkinController::slotModifyVariable);
    QObject::connect(table, &VariablesTable::signalRearrangeVariable, controller,
                     &BcSkinController::slotRearrangeVariable);
    // The macro signals have to reach the controller too. Without them an insert above, which is a
    // create followed by a rearrange, would leave two undo steps instead of one.
    QObject::connect(table, &VariablesTable::signalBeginUndoMacro, controller, &BcSkinController::slotBeginUndoMacro);
    QObject::connect(table, &VariablesTable::signalEndUndoMacro, controller, &BcSkinController::slotEndUndoMacro);
    QObject::connect(model.get(), &SkinModel2::changed, table, &VariablesTable::slotUpdateEditTable);
}

// Reduces the model to its names in list order, so one comparison checks names, order and count
// together.
QStringList logicTablesNames(const SkinModel2SPtr &model)
{
    QStringList names;
    for (const SkinVariableSPtr &variable : std::as_const(model->variables))
        names.append(variable->name);
    return names;
}

// Appends directly to the element's list, without an undo step or a changed signal. The tests call
// setElement afterwards, which lets the table pick the modifiers up.
SkinElementModifierSPtr logicTablesModifier(const SkinElementSPtr &element, int type, int source, float factor = 1,
                                            float offset = 0)
{
    auto modifier = std::make_shared<SkinElementModifier>(element);
    modifier->type = type;
    modifier->source = source;
    modifier->factor = factor;
    modifier->offset = offset;
    element->modifiers.append(modifier);
    return modifier;
}

// Same wiring as for the variables, with a delete signal in addition, because an editor closed
// with None removes its modifier. Receivers that a test connects after this call run after the
// controller, since Qt calls slots in the order of connection.
void logicTablesWireModifiers(ModifiersTable *table, BcSkinController *controller, const SkinModel2SPtr &model)
{
    QObject::connect(table, &ModifiersTable::signalCreateModifier, controller, &BcSkinController::slotCreateModifier);
    QObject::connect(table, &ModifiersTable::signalModifyModifier, controller, &BcSkinController::slotModifyModifier);
    QObject::connect(table, &ModifiersTable::signalDeleteModifier, controller, &BcSkinController::slotDeleteModifier);
    QObject::connect(table, &ModifiersTable::signalRearrangeModifier, controller,
                     &BcSkinController::slotRearrangeModifier);
    QObject::connect(table, &ModifiersTable::signalBeginUndoMacro, controller, &BcSkinController::slotBeginUndoMacro);
    QObject::connect(table, &ModifiersTable::signalEndUndoMacro, controller, &BcSkinController::slotEndUndoMacro);
    QObject::connect(model.get(), &SkinModel2::changed, table, &ModifiersTable::slotUpdateEditTable);
}

// Sets the editor's fields as a user would and presses OK.
std::function<int(QDialog *)> logicTablesModifierAnswer(int target, int source, double factor, double offset)
{
    // Captures by value, because the function is stored in LogicTablesDialogs::answer and runs
    // long after the arguments have gone out of scope.
    return [=](QDialog *dialog) {
        auto *editor = qobject_cast<ModifierEditor *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        // The combo boxes are addressed by their data, not by position, so the order of entries
        // does not matter. A value that is not offered gives -1 from findData and leaves the box
        // without a selection.
        editor->targetCombo()->setCurrentIndex(editor->targetCombo()->findData(target));
        editor->sourceCombo()->setCurrentIndex(editor->sourceCombo()->findData(source));
        editor->factorSpin()->setValue(factor);
        editor->offsetSpin()->setValue(offset);
        // The fake runner does not run the dialog's own loop, so accept() is called directly. It
        // sets result() to Accepted, which is then passed back as the runner's answer.
        editor->accept();
        return editor->result();
    };
}

// Renders the widget without needing it on screen and looks for a second colour. An image of one
// colour counts as blank, and so does a null image, for instance from a widget without a size.
bool logicTablesNotBlank(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    // Every second pixel in both directions is enough to find text or filled rows and takes a
    // quarter of the reads. A mark that lies only on odd rows or odd columns would go unseen.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace

class TstLogicTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, so both registrations are in place
    // for all tests below. externalFilesAddEditAndRefuseDuplicates calls the first one again, so a
    // repeated call has to stay harmless.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    // ---- Variables ----

    void variableNameRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a space between words is removed")
            << "a b" << QStringList({"ab", "other"}) << QString();
        QTest::newRow("a hyphen is refused") << "a-b" << QStringList({"first", "other"})
                                             << "Variable names may only contain letters, digits and _.";
        QTest::newRow("another variable's name is refused")
            << "other" << QStringList({"first", "other"}) << "Variable names must be unique!";
        // Uniqueness is case-sensitive, so "Other" may stand beside "other".
        // newVariableTakesTheFirstFreeNumber relies on the same rule.
        QTest::newRow("a name differing in case is another name")
            << "Other" << QStringList({"Other", "other"}) << QString();
        // Spaces are removed before the name is judged, so a single space becomes an empty name.
        // That ends the edit like a cancel, with no message and no undo step.
        QTest::newRow("an empty name keeps the old one silently")
            << " " << QStringList({"first", "other"}) << QString();
    }

    void variableNameRules()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, namesAfter);
        QFETCH(QString, warning);
        // Declared first and so destroyed last: the fake runner stays in place while the table and
        // the controller are taken down.
        LogicTablesDialogs dialogs;
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "first");
        logicTablesVariable(model, "other");
        BcSkinController controller(model);
        // The host has to be declared before the table. The table is destroyed first and leaves
        // its parent; the other way round, the host would try to delete a child that lives on the
        // stack.
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        logicTablesWireVariables(&table, &controller, model);

        table.editCell(0, 0);
        // The host is never shown, so isVisible() would be false for every child. isVisibleTo asks
        // whether the editor would be seen if the table were.
        QVERIFY(table.nameEditor()->isVisibleTo(&table));
        QCOMPARE(table.nameEditor()->text(), QStringLiteral("first"));
        table.nameEditor()->setText(typed);
        QTest::keyClick(table.nameEditor(), Qt::Key_Return);

        QCOMPARE(logicTablesNames(model), namesAfter);
        QCOMPARE(dialogs.messages, warning.isEmpty() ? QStringList() : QStringList({warning}));
        // The first name tells whether the edit was accepted. A refused name must leave the undo
        // stack empty, while an accepted one is exactly one step.
        QCOMPARE(controller.undoStack()->count(), namesAfter.first() == QLatin1String("first") ? 0 : 1);
    }

    void newVariableTakesTheFirstFreeNumber()
    {
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "var1");
        logicTablesVariable(model, "var3");
        // Numbers are tried from 1 upwards and gaps are filled: with var1 and var3 taken the
        // result is var2, not var4.
        QCOMPARE(VariablesTable::newVariableName(*model), QStringLiteral("var2"));
        logicTablesVariable(model, "Var2"); // names compare case-sensitively
        QCOMPARE(VariablesTable::newVariableName(*model), QStringLiteral("var2"));

        BcSkinController controller(model);
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        logicTablesWireVariables(&table, &controller, model);
        // Adding goes through the whole loop: the table emits, the controller appends to the
        // model, and changed rebuilds the table. The selection and the open name editor checked
        // below must survive that rebuild.
        table.addRow(table.rows());
        QCOMPARE(logicTablesNames(model), QStringList({"var1", "var3", "Var2", "var2"}));
        QCOMPARE(model->variables.last()->type, 1);
        QCOMPARE(model->variables.last()->initValue, QStringLiteral("0"));
        QCOMPARE(table.rows(), 4);
        // The new variable is the fourth, so its row is 3, the index that was the add line before
        // the click.
        QCOMPARE(table.selection(), QList<int>({3}));
        // The name editor waits on the new row with its name selected; Return renames it.
        QVERIFY(table.nameEditor()->isVisibleTo(&table));
        QCOMPARE(table.nameEditor()->selectedText(), QStringLiteral("var2"));
        table.nameEditor()->setText(QStringLiteral("speed"));
        QTest::keyClick(table.nameEditor(), Qt::Key_Return);
        QCOMPARE(model->variables.last()->name, QStringLiteral("speed"));
    }

    void insertAboveIsOneUndoStep()
    {
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "a");
        logicTablesVariable(model, "b");
        logicTablesVariable(model, "c");
        BcSkinController controller(model);
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        logicTablesWireVariables(&table, &controller, model);
        QStringList trace;
        // These receivers are connected after the controller's, so each entry is written once the
        // controller has finished with that signal. The trace fixes the order of the signals,
        // which the final state of the model alone would not show.
        connect(&table, &VariablesTable::signalBeginUndoMacro, this, [&](const QString &t) { trace << "begin " + t; });
        connect(&table, &VariablesTable::signalCreateVariable, this,
                [&](const SkinVariableSPtr &v) { trace << "create " + v->name; });
        connect(&table, &VariablesTable::signalRearrangeVariable, this,
                [&](int from, int to) { trace << QStringLiteral("rearrange %1 %2").arg(from).arg(to); });
        connect(&table, &VariablesTable::signalEndUndoMacro, this, [&] { trace << "end"; });

        table.insertRowAbove(0);
        // A new variable is always appended first and then moved: with a, b and c present it
        // arrives at index 3 and is rearranged to 0. The begin and end signals have to enclose
        // both, or a single undo would only take back the move.
        QCOMPARE(trace, QStringList({"begin Create Variable", "create var1", "rearrange 3 0", "end"}));
        QCOMPARE(logicTablesNames(model), QStringList({"var1", "a", "b", "c"}));
        QCOMPARE(controller.undoStack()->count(), 1);
        QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Variable"));
        // Selection and editor must follow the variable to its final row 0 instead of staying at
        // row 3, where it was created.
        QCOMPARE(table.selection(), QList<int>({0}));
        QVERIFY(table.nameEditor()->isVisibleTo(&table));
        controller.undoStack()->undo();
        QCOMPARE(logicTablesNames(model), QStringList({"a", "b", "c"}));
    }

    // A gap is a position between rows, counted before the dragged row is taken out, while the
    // signal carries the index after it is taken out. With three variables, gap 0 lies above the
    // first row and gap 3 below the last.
    void moveRowGivesTheNewIndex_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("newIndex");
        // Gap 4 lies below the add line. Taking row 0 out gives 4 - 1 = 3, which is past the end
        // of a list of three, so the index is held at 2.
        QTest::newRow("first row below the add line") << 0 << 4 << 2;
        // Gap 2 lies just above "c". Once "a" is taken out the rows above the gap shrink by one,
        // so the new index is 2 - 1 = 1.
        QTest::newRow("first row before the last") << 0 << 2 << 1;
        // An upward move needs no correction, because the removed row lies below the gap: gap 0
        // stays index 0.
        QTest::newRow("last row to the top") << 2 << 0 << 0;
    }

    void moveRowGivesTheNewIndex()
    {
        QFETCH(int, from);
        QFETCH(int, gap);
        QFETCH(int, newIndex);
        auto model = skinEditorTestModel();
        for (const char *name : {"a", "b", "c"})
            logicTablesVariable(model, name);
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        // No controller is connected, so only the emitted indexes are checked and the model keeps
        // its order.
        QSignalSpy spy(&table, &VariablesTable::signalRearrangeVariable);
        table.moveRow(from, gap, 3);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), from);
        QCOMPARE(spy.at(0).at(1).toInt(), newIndex);
    }

    // Covers what a cell shows for a stored value. Numbers are shown whole if they are whole and
    // otherwise with two decimals, so "2.5" becomes "2.50"; a text that is no number shows as "0".
    void initialValuesShowAndCommit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole number") << 1 << "3" << "3";
        QTest::newRow("fraction") << 1 << "3.14159" << "3.14";
        QTest::newRow("half") << 1 << "2.5" << "2.50";
        QTest::newRow("not a number") << 1 << "abc" << "0";
        QTest::newRow("true") << 2 << "true" << "true";
        QTest::newRow("text") << 0 << "hello" << "hello";
    }

    void initialValuesShowAndCommit()
    {
        QFETCH(int, type);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "v", type, stored);
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        QCOMPARE(table.cellText(0, 2), shown);
        // Opening the editor shows the value and commits nothing.
        QSignalSpy spy(&table, &VariablesTable::signalModifyVariable);
        table.editCell(0, 2);
        QCOMPARE(spy.count(), 0);
    }

    void numberSpinStoresTwoDecimals()
    {
        auto model = skinEditorTestModel();
        auto variable = logicTablesVariable(model, "v", 1, "5");
        BcSkinController controller(model);
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        logicTablesWireVariables(&table, &controller, model);
        table.editCell(0, 2);
        QVERIFY(table.numberEditor()->isVisibleTo(&table));
        // Checked between opening and editing, so that the change below is known to come from
        // setValue and not from the editor being filled.
        QCOMPARE(model->variables.first()->initValue, QStringLiteral("5"));
        // Setting the value commits at once, with no Return key. 3.14159 is rounded to two
        // decimals, so "3.14" is stored and not merely displayed.
        table.numberEditor()->setValue(3.14159);
        QCOMPARE(model->variables.first()->initValue, QStringLiteral("3.14"));
        QCOMPARE(table.cellText(0, 2), QStringLiteral("3.14"));
    }

    // A value of the old type has no meaning in the new one, so each type starts from its own
    // default: "0" for a number, "false" for true/false and an empty text.
    void typeChangeResetsTheValue_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("value");
        QTest::newRow("text to number") << 0 << 1 << "0";
        QTest::newRow("text to true/false") << 0 << 2 << "false";
        QTest::newRow("number to text") << 1 << 0 << "";
    }

    void typeChangeResetsTheValue()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, value);
        auto model = skinEditorTestModel();
        auto variable = logicTablesVariable(model, "v", from, "word");
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        // With only a spy connected the model is not touched, which lets the test look at the two
        // variables carried by the signal: the one to be replaced and its edited copy.
        QSignalSpy spy(&table, &VariablesTable::signalModifyVariable);
        table.editCell(0, 1);
        QCOMPARE(spy.count(), 0);
        table.typeEditor()->setCurrentIndex(table.typeEditor()->findData(to));
        QCOMPARE(spy.count(), 1);
        const auto original = spy.at(0).at(0).value<SkinVariableSPtr>();
        const auto changed = spy.at(0).at(1).value<SkinVariableSPtr>();
        QCOMPARE(original, variable);
        // The edit has to arrive as a second object. Had the table changed the original in place,
        // the controller would be given the same values twice and would have no old state to
        // return to on undo.
        QVERIFY(changed != variable);
        QCOMPARE(changed->type, to);
        QCOMPARE(changed->initValue, value);
        QCOMPARE(changed->name, QStringLiteral("v"));
        QCOMPARE(variable->initValue, QStringLiteral("word")); // the table changed only the copy
    }

    // Type 3 is not among the types that can be picked. The editor must show no entry then;
    // falling back to the first one would display a wrong type and could commit it on opening.
    void hotspotTypeEditorShowsNoEntry()
    {
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "h", 3, "");
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        QSignalSpy spy(&table, &VariablesTable::signalModifyVariable);
        table.editCell(0, 1);
        QCOMPARE(table.typeEditor()->currentIndex(), -1);
        QCOMPARE(spy.count(), 0);
    }

    void exposeAndSourceFollowTheVariable()
    {
        LogicTablesDialogs dialogs;
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "skin");
        auto user = logicTablesVariable(model, "user");
        user->propertyType = 0;
        BcSkinController controller(model);
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        logicTablesWireVariables(&table, &controller, model);

        // For the box column, cellInt gives 0 for an unticked box and -1 where there is no box.
        // The user data variable has none, so the click on its cell below must change nothing.
        QCOMPARE(table.cellInt(0, 3), 0);
        QCOMPARE(table.cellInt(1, 3), -1);
        table.editCell(0, 3);
        QCOMPARE(model->variables.at(0)->expose, true);
        table.editCell(1, 3); // no box, no change
        QCOMPARE(model->variables.at(1)->expose, false);
        // Two cells were clicked but only one edit counts: the click without a box must not leave
        // an empty undo step.
        QCOMPARE(controller.undoStack()->count(), 1);

        int alignment = 0;
        QString tip;
        QVERIFY(table.cellIcon(1, 5, &alignment, &tip));
        QCOMPARE(tip, QStringLiteral("User Data"));

        // The chooser opens on "Skin"; choosing "Hotspots" makes it a hotspot variable.
        QString openedOn;
        // The chooser is a QInputDialog, answered by the text of its entry. The entry is
        // "Hotspots", while the tool tip of the resulting icon is the singular "Hotspot".
        dialogs.answer = [&](QDialog *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            if (!input)
                return int(QDialog::Rejected);
            openedOn = input->textValue();
            input->setTextValue(QStringLiteral("Hotspots"));
            return int(QDialog::Accepted);
        };
        table.cellIconClicked(0, 5);
        QCOMPARE(openedOn, QStringLiteral("Skin"));
        QCOMPARE(model->variables.at(0)->propertyType, 1);
        // Changing the source must keep the other fields: the variable was exposed above and stays
        // so.
        QCOMPARE(model->variables.at(0)->expose, true);
        tip.clear();
        QVERIFY(table.cellIcon(0, 5, &alignment, &tip));
        QCOMPARE(tip, QStringLiteral("Hotspot"));
    }

    // Three states need three different icons: no block, a block, and a block in additive mode.
    // The logic block is changed directly, with no update in between, so the table has to look at
    // the variable on each call.
    void logicIconFollowsTheBlock()
    {
        auto model = skinEditorTestModel();
        auto variable = logicTablesVariable(model, "v");
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        int alignment = 0;
        QString tip;
        const QPixmap *none = table.cellIcon(0, 2, &alignment, &tip);
        QVERIFY(none && !none->isNull());
        QCOMPARE(tip, QStringLiteral("Edit Logic Block"));
        variable->logicBlock = std::make_shared<SkinElementLogicBlock>(variable.get());
        const QPixmap *active = table.cellIcon(0, 2, &alignment, &tip);
        variable->logicBlock->additiveMode = true;
        const QPixmap *additive = table.cellIcon(0, 2, &alignment, &tip);
        // Compares addresses, not pixels. This works as long as the table returns a pointer to a
        // separate, lasting pixmap for each state.
        QVERIFY(none != active && active != additive && none != additive);
    }

    // The model has two variables, so row -1 is the header, 0 and 1 are data rows and 2 is the add
    // line. Empty strings in the lists are separators, whose text is empty.
    void contextMenuEntries_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("entries");
        const QStringList full = {"Copy", "Cut", "", "Insert Variable Above", "Delete All Variables", "",
                                  "Find Usage", "Rename"};
        QTest::newRow("header row") << -1 << "<variables/>" << QStringList();
        // Paste depends on the kind of XML on the clipboard: a variables element offers it, a
        // modifiers element does not. Without it the add line has nothing to offer.
        QTest::newRow("add line with variables copied") << 2 << "<variables/>" << QStringList({"Paste"});
        QTest::newRow("add line with other text") << 2 << "<modifiers/>" << QStringList();
        QTest::newRow("data row") << 0 << "not xml" << full;
        QTest::newRow("data row with variables copied")
            << 1 << "<variables/>"
            << QStringList({"Copy", "Cut", "Paste", "", "Insert Variable Above", "Delete All Variables", "",
                            "Find Usage", "Rename"});
    }

    void contextMenuEntries()
    {
        QFETCH(int, row);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, entries);
        QApplication::clipboard()->setText(clipboard);
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "a");
        logicTablesVariable(model, "b");
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        // The caller owns the returned menu. It may be null, and the list of texts then stays
        // empty, which is what the header row expects.
        std::unique_ptr<QMenu> menu(table.createContextMenu(row));
        QStringList texts;
        if (menu) {
            for (QAction *action : menu->actions())
                texts << action->text();
        }
        QCOMPARE(texts, entries);
        // Only the last data set uses row 1. Its final entry is Rename, which goes out through
        // signalFindVariable with true as the second argument.
        if (row == 1) {
            QSignalSpy find(&table, &VariablesTable::signalFindVariable);
            menu->actions().constLast()->trigger();
            QCOMPARE(find.count(), 1);
            QCOMPARE(find.at(0).at(0).value<SkinVariableSPtr>(), model->variables.at(1));
            QCOMPARE(find.at(0).at(1).toBool(), true);
        }
    }

    void selectVariableAndSelection()
    {
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "a");
        auto b = logicTablesVariable(model, "b");
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        QSignalSpy spy(&table, &BcEditTable::selectionChanged);
        table.selectVariable(b);
        QCOMPARE(table.selectedVariables(), QList<SkinVariableSPtr>({b}));
        // A variable that is not in the model matches no row. The call must then clear the
        // selection instead of keeping "b", and it reports that as a change, which makes the
        // second signal.
        table.selectVariable(std::make_shared<SkinVariable>());
        QVERIFY(table.selectedVariables().isEmpty());
        QCOMPARE(spy.count(), 2);
    }

    // The tables edit copies of variables, so a field missing from the copy would be lost on every
    // edit. Each field is set to a value of its own here; extend the list when SkinVariable gains
    // a field.
    void variableCopyKeepsEveryField()
    {
        SkinVariable variable;
        variable.name = QStringLiteral("n");
        variable.type = 2;
        variable.initValue = QStringLiteral("true");
        variable.description = QStringLiteral("d");
        variable.propertyType = 1;
        variable.expose = true;
        variable.logicBlock = std::make_shared<SkinElementLogicBlock>(&variable);
        const SkinVariable copy(variable);
        QCOMPARE(copy.name, variable.name);
        QCOMPARE(copy.type, variable.type);
        QCOMPARE(copy.initValue, variable.initValue);
        QCOMPARE(copy.description, variable.description);
        QCOMPARE(copy.propertyType, variable.propertyType);
        QCOMPARE(copy.expose, variable.expose);
        QCOMPARE(copy.logicBlock, variable.logicBlock); // shared, not copied
    }

    // ---- Modifiers ----

    void modifierFromTheAddLine()
    {
        LogicTablesDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        BcSkinController controller(model);
        QWidget host;
        LogicTablesModifiersProbe table(model, &host);
        logicTablesWireModifiers(&table, &controller, model);
        table.setElement(element);
        dialogs.answer = logicTablesModifierAnswer(1, 1, 0.5, 90);
        // The element has no modifiers yet, so row 0 is the add line. After the first one is
        // created the add line is row 1, the row used further down.
        table.editRowLikeTheBase(0);
        QCOMPARE(element->modifiers.size(), 1);
        QCOMPARE(table.cellText(0, 0), QStringLiteral("Rotate"));
        QCOMPARE(table.cellText(0, 1), QStringLiteral("Pan"));
        QCOMPARE(table.cellText(0, 2), QStringLiteral("0.50"));
        QCOMPARE(table.cellText(0, 3), QStringLiteral("90.00"));

        // None on the add line creates nothing.
        dialogs.answer = logicTablesModifierAnswer(0, 1, 1, 0);
        table.editRowLikeTheBase(1);
        QCOMPARE(element->modifiers.size(), 1);
    }

    // The element starts with two modifiers: target 1 from source 1, and target 2 from source 4.
    // The value 0 stands for None in both boxes, and either one being None is enough to delete the
    // row.
    void modifierEditorCommits_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("countAfter");
        QTest::newRow("target None deletes the first") << 0 << 0 << 1 << 1;
        QTest::newRow("target None deletes the last") << 1 << 0 << 4 << 1;
        QTest::newRow("source None deletes") << 1 << 5 << 0 << 1;
        QTest::newRow("a change replaces") << 0 << 6 << 9 << 2;
    }

    void modifierEditorCommits()
    {
        QFETCH(int, row);
        QFETCH(int, target);
        QFETCH(int, source);
        QFETCH(int, countAfter);
        LogicTablesDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        auto first = logicTablesModifier(element, 1, 1);
        auto second = logicTablesModifier(element, 2, 4);
        BcSkinController controller(model);
        QWidget host;
        LogicTablesModifiersProbe table(model, &host);
        logicTablesWireModifiers(&table, &controller, model);
        table.setElement(element);
        dialogs.answer = logicTablesModifierAnswer(target, source, 2, 3);
        table.editRowLikeTheBase(row);
        QCOMPARE(element->modifiers.size(), countAfter);
        if (countAfter == 2) {
            QCOMPARE(element->modifiers.at(row)->type, target);
            QCOMPARE(element->modifiers.at(row)->source, source);
            // The only replacing case edits row 0, so first is the modifier that was there. The
            // edit must put a new object in its place and not write into the old one, which undo
            // still needs.
            QVERIFY(element->modifiers.at(row) != first);
        } else {
            // The count alone would also be right if the wrong row had been deleted, so the
            // removed object itself is checked.
            QVERIFY(!element->modifiers.contains(row == 0 ? first : second));
        }
    }

    // Here the editor is opened and accepted without touching a field. Whatever it failed to show
    // would be lost on OK, so source 7 has to be displayed and handed back unchanged.
    void modifierWithAnUnofferedSourceSurvivesOk()
    {
        LogicTablesDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        logicTablesModifier(element, 2, 7, 1.2345f, -12.5f);
        BcSkinController controller(model);
        QWidget host;
        LogicTablesModifiersProbe table(model, &host);
        logicTablesWireModifiers(&table, &controller, model);
        table.setElement(element);
        QCOMPARE(table.cellText(0, 1), QStringLiteral("tan(FoV)"));
        // The table rounds for display only: 1.2345 is shown as 1.23, while the editor works from
        // the stored value and so returns 1.235 instead of 1.23.
        QCOMPARE(table.cellText(0, 2), QStringLiteral("1.23"));
        QCOMPARE(table.cellText(0, 3), QStringLiteral("-12.50"));
        QString shownSource;
        dialogs.answer = [&](QDialog *dialog) {
            auto *editor = qobject_cast<ModifierEditor *>(dialog);
            shownSource = editor->sourceCombo()->currentText();
            editor->accept();
            return editor->result();
        };
        table.editRowLikeTheBase(0);
        QCOMPARE(shownSource, QStringLiteral("tan(FoV)"));
        QCOMPARE(element->modifiers.size(), 1);
        QCOMPARE(element->modifiers.first()->source, 7);
        // The editor keeps three decimals of the factor, one of the offset.
        QCOMPARE(element->modifiers.first()->factor, 1.235f);
        QCOMPARE(element->modifiers.first()->offset, -12.5f);
    }

    void modifierInsertAboveIsOneUndoStep()
    {
        LogicTablesDialogs dialogs;
        auto model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        for (int type : {1, 2, 3})
            logicTablesModifier(element, type, 1);
        BcSkinController controller(model);
        QWidget host;
        LogicTablesModifiersProbe table(model, &host);
        logicTablesWireModifiers(&table, &controller, model);
        // A receiver after the controller, which has moved the new modifier by then.
        SkinElementModifierSPtr handed;
        connect(&table, &ModifiersTable::signalRearrangeModifier, this,
                [&](const SkinElementSPtr &, const SkinElementModifierSPtr &modifier, int) { handed = modifier; });
        table.setElement(element);
        dialogs.answer = logicTablesModifierAnswer(6, 10, 1, 0);
        // Inserting above row 2 puts the new modifier at index 2 and pushes the old third one to
        // index 3. It is created at the end first and then moved, as with variables.
        table.insertRowAbove(2);
        QCOMPARE(element->modifiers.size(), 4);
        QCOMPARE(element->modifiers.at(2)->type, 6);
        QCOMPARE(handed, element->modifiers.at(2));
        QCOMPARE(controller.undoStack()->count(), 1);
        QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Modifier"));
        QCOMPARE(table.actionRow, -1);
        // One undo has to take back both the move and the creation, leaving the original three.
        controller.undoStack()->undo();
        QCOMPARE(element->modifiers.size(), 3);

        // A cancelled editor leaves no empty undo step.
        dialogs.answer = nullptr;
        table.insertRowAbove(0);
        QCOMPARE(element->modifiers.size(), 3);
        // The index is compared because the count would not tell. The undone step is still on the
        // stack and counts as one; an empty macro would replace it, leaving the count at 1 but
        // raising the index to 1.
        QCOMPARE(controller.undoStack()->index(), 0);
        QVERIFY(!controller.undoStack()->canUndo());
    }

    // ---- External and local files ----

    void externalFilesAddEditAndRefuseDuplicates()
    {
        LogicTablesDialogs dialogs;
        initSkinEnumerationTables();
        auto model = skinEditorTestModel();
        BcSkinController controller(model);
        QList<SkinExternalFileSPtr> files;
        auto existing = std::make_shared<SkinExternalFile>();
        existing->fileType = 0;
        existing->url = QStringLiteral("https://example.com/a.js");
        files.append(existing);
        // The table works on a list that the test owns and not on one taken from the model. The
        // list is declared before the table, so the pointer stays valid for the table's whole
        // life.
        LogicTablesExternalProbe table(&files, nullptr);
        connect(&table, &ExternalFilesTable::signalAddExternalFile, &controller, &BcSkinController::slotAddExternalFile);
        connect(&table, &ExternalFilesTable::signalModifyExternalFile, &controller,
                &BcSkinController::slotModifyExternalFile);
        // The controller reports its edits through the model even though the list lies outside it,
        // so changed is also what rebuilds this table.
        connect(model.get(), &SkinModel2::changed, &table, &ExternalFilesTable::slotUpdateEditTable);

        table.addRow(table.rows());
        QCOMPARE(files.size(), 2);
        QCOMPARE(table.cellText(1, 0), QStringLiteral("CSS"));
        QCOMPARE(table.cellText(1, 1), QString());
        QCOMPARE(table.cellText(0, 0), QStringLiteral("JavaScript"));

        table.editCell(1, 1);
        // The existing entry is JavaScript and the new one CSS, yet the address is still refused:
        // duplicates are judged by address alone, whatever the type.
        table.urlEditor()->setText(existing->url);
        QTest::keyClick(table.urlEditor(), Qt::Key_Return);
        QCOMPARE(dialogs.messages, QStringList({"Each external file can only appear once in this table."}));
        QCOMPARE(files.at(1)->url, QString());

        table.editCell(1, 1);
        table.urlEditor()->setText(QStringLiteral("style.css"));
        QTest::keyClick(table.urlEditor(), Qt::Key_Return);
        QCOMPARE(files.at(1)->url, QStringLiteral("style.css"));
        table.editCell(1, 0);
        table.typeEditor()->setCurrentIndex(table.typeEditor()->findData(0));
        QCOMPARE(files.at(1)->fileType, 0);
        // The three steps are the added row, the accepted address and the changed type. The
        // refused duplicate adds none.
        QCOMPARE(controller.undoStack()->count(), 3);
    }

    // The same gap rule as for variables, with three rows: from 0, gap 3 gives 3 - 1 = 2, and gap
    // 4 gives 3, which is held at the last index 2.
    void externalFilesRearrange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("to");
        QTest::newRow("first onto the third") << 0 << 3 << 2;
        QTest::newRow("first below the last") << 0 << 4 << 2;
        QTest::newRow("third to the top") << 2 << 0 << 0;
    }

    void externalFilesRearrange()
    {
        QFETCH(int, from);
        QFETCH(int, gap);
        QFETCH(int, to);
        QList<SkinExternalFileSPtr> files;
        for (int i = 0; i < 3; ++i)
            files.append(std::make_shared<SkinExternalFile>());
        LogicTablesExternalProbe table(&files, nullptr);
        QSignalSpy spy(&table, &ExternalFilesTable::signalRearrangeExternalFile);
        table.moveRow(from, gap, 3);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), from);
        QCOMPARE(spy.at(0).at(1).toInt(), to);
    }

    void externalFilesWithoutAListDoNothing()
    {
        // The first argument is the list. Without one the table must show no rows and ignore row
        // operations instead of reaching through the null pointer.
        LogicTablesExternalProbe table(nullptr, nullptr);
        QSignalSpy spy(&table, &ExternalFilesTable::signalAddExternalFile);
        table.addRow(0);
        table.editCell(0, 1);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(table.rows(), 0);
    }

    // Files that cannot be read are skipped without stopping the rest, and the order of the picked
    // names is kept. The undo text is singular for one file and plural for several, and nothing
    // readable means no step at all.
    void localFilesAddReadableFilesInOneStep_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("three, one unreadable")
            << QStringList({"a.css", "missing.js", "b.js"}) << QStringList({"a.css", "b.js"}) << "Add Local Files";
        QTest::newRow("one") << QStringList({"a.css"}) << QStringList({"a.css"}) << "Add Local File";
        QTest::newRow("none readable") << QStringList({"missing.js"}) << QStringList() << QString();
        // A FIFO would hold the window until something wrote to it.
        QTest::newRow("a FIFO among them") << QStringList({"a.css", "pipe.js", "b.js"})
                                           << QStringList({"a.css", "b.js"}) << "Add Local Files";
    }

    void localFilesAddReadableFilesInOneStep()
    {
        QFETCH(QStringList, picked);
        QFETCH(QStringList, added);
        QFETCH(QString, undoText);
        LogicTablesDialogs dialogs;
        // Each data row gets a fresh directory, so the files and the FIFO can be created again
        // under the same names. The directory is removed when the test function ends.
        QTemporaryDir dir;
        for (const char *name : {"a.css", "b.js"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("bytes of ") + name);
        }
        // The FIFO is made for every data row, although only one picks it. The return value 0 is
        // checked, because a failed mkfifo would turn that case into one more missing file.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.js"))).constData(), 0600), 0);
        auto model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        QList<SkinLocalFileSPtr> files;
        LogicTablesLocalProbe table(&files, nullptr);
        connect(&table, &LocalFilesTable::signalAddLocalFile, controller.get(), &BcSkinController::slotAddLocalFile);
        connect(&table, &LocalFilesTable::signalBeginUndoMacro, controller.get(), &BcSkinController::slotBeginUndoMacro);
        connect(&table, &LocalFilesTable::signalEndUndoMacro, controller.get(), &BcSkinController::slotEndUndoMacro);
        QString title;
        QStringList chosen;
        for (const QString &name : picked)
            chosen << dir.filePath(name);
        // Calls the step that follows the file dialog, so the paths can be given directly. The
        // dialog itself is covered at the end of the test.
        table.addFiles(chosen);

        QStringList names;
        for (const SkinLocalFileSPtr &file : std::as_const(files))
            names << file->fileName;
        QCOMPARE(names, added);
        QCOMPARE(table.rows(), int(added.size()));
        QCOMPARE(controller->undoStack()->count(), undoText.isEmpty() ? 0 : 1);
        if (!undoText.isEmpty()) {
            QCOMPARE(controller->undoStack()->undoText(), undoText);
            // Every case that adds anything starts with a.css, so the first entry must hold that
            // file's bytes. This shows that the content is read when the file is added.
            QCOMPARE(files.first()->data, QByteArray("bytes of a.css"));
        }
        // The add line opens "Choose Files"; cancelling it adds nothing.
        dialogs.answer = [&](QDialog *dialog) {
            title = dialog->windowTitle();
            return int(QDialog::Rejected);
        };
        table.addRow(table.rows());
        QCOMPARE(title, QStringLiteral("Choose Files"));
        QCOMPARE(files.size(), added.size());
    }

    // The first file is renamed from "a.css" while "b.js" also exists. A name must not be empty,
    // contain either kind of slash, be the parent directory, or belong to another file.
    void localFileNamesStayPlainAndUnique_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "c.css" << true;
        QTest::newRow("the same name") << "a.css" << false; // nothing to do, no warning
        QTest::newRow("slash") << "sub/a.css" << false;
        QTest::newRow("backslash") << "sub\\a.css" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("another file's name") << "b.js" << false;
    }

    void localFileNamesStayPlainAndUnique()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        LogicTablesDialogs dialogs;
        QList<SkinLocalFileSPtr> files;
        for (const char *fileName : {"a.css", "b.js"}) {
            auto file = std::make_shared<SkinLocalFile>();
            file->fileName = QString::fromLatin1(fileName);
            file->data = "x";
            files.append(file);
        }
        LogicTablesLocalProbe table(&files, nullptr);
        // Only a spy listens, so the list keeps its old names and every data row checks nothing
        // but what the table would send.
        QSignalSpy spy(&table, &LocalFilesTable::signalModifyLocalFile);
        table.editCell(0, 0);
        table.nameEditor()->setText(name);
        QTest::keyClick(table.nameEditor(), Qt::Key_Return);
        QCOMPARE(spy.count(), accepted ? 1 : 0);
        // Typing the unchanged name is the one refusal without a message: it emits nothing and
        // warns about nothing. Every other refused name brings up exactly one message box.
        QCOMPARE(dialogs.messages.size(), accepted || name == QLatin1String("a.css") ? 0 : 1);
        if (accepted) {
            const auto changed = spy.at(0).at(1).value<SkinLocalFileSPtr>();
            QCOMPARE(changed->fileName, name);
            // The rename is sent as a changed copy, which has to carry the file's bytes along, or
            // the controller would put an empty file in place of the old one.
            QCOMPARE(changed->data, QByteArray("x"));
        }
    }

    // ---- Project properties ----

    void customPropertiesFollowTheSkin()
    {
        auto project = std::make_shared<BcObjectProject>();
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        BcConfigProject *config = project->configuration();
        QVERIFY(config);
        config->addCustomProperty(QStringLiteral("speed"), SkinVariableTypeNumber, QStringLiteral("how fast"),
                                  SkinVariablePropertyUserdata, QStringLiteral("1"));
        config->addCustomProperty(QStringLiteral("label"), SkinVariableTypeText, QStringLiteral("a text"),
                                  SkinVariablePropertyHotspot, QString());
        // A second property with the same name must not give a second row. The first one wins,
        // which is why the row checked below shows Text and "a text".
        config->addCustomProperty(QStringLiteral("label"), SkinVariableTypeNumber, QStringLiteral("second"),
                                  SkinVariablePropertyUserdata, QString());
        auto model = skinEditorTestModel();
        // "speed" hides the property of that name. "Label" does not hide "label", because names
        // are compared with case, so one row remains.
        logicTablesVariable(model, "speed");
        logicTablesVariable(model, "Label"); // another name

        LogicTablesCustomProbe table(model, project, nullptr);
        QSignalSpy visibility(&table, &CustomPropertiesTable::signalChangeVisibility);
        // The constructor does not fill the table; rows appear with the first call of the update
        // slot.
        QCOMPARE(table.shownCount(), 0);
        table.slotUpdateEditTable();
        // The signal goes out only when the table changes between empty and not empty: once here
        // for 0 to 1 row, not on the repeated update, and once more when the last row disappears.
        QCOMPARE(visibility.count(), 1);
        QCOMPARE(table.shownCount(), 1);
        QCOMPARE(table.cellText(0, 0), QStringLiteral("label"));
        QCOMPARE(table.cellText(0, 1), QStringLiteral("Text"));
        QCOMPARE(table.cellText(0, 2), QStringLiteral("a text"));

        table.slotUpdateEditTable(); // still shown: no signal
        QCOMPARE(visibility.count(), 1);
        // Added past the controller, so no changed signal is sent and the update slot has to be
        // called by hand.
        logicTablesVariable(model, "label");
        table.slotUpdateEditTable();
        QCOMPARE(table.shownCount(), 0);
        QCOMPARE(visibility.count(), 2);
    }

    void customPropertiesKeepTheSelectionOrder()
    {
        auto project = std::make_shared<BcObjectProject>();
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        for (const char *name : {"one", "two", "three"})
            project->configuration()->addCustomProperty(QString::fromLatin1(name), SkinVariableTypeNumber,
                                                        QString(), SkinVariablePropertyUserdata, QString());
        auto model = skinEditorTestModel();
        LogicTablesCustomProbe table(model, project, nullptr);
        // Makes the table wide enough for the clicks at x = 60 and keeps the height it has given
        // itself.
        table.resize(400, table.height());
        table.show();
        // Waits until the window is really on screen, because the clicks below use positions
        // inside it.
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.slotUpdateEditTable();
        // The third row is clicked first and the first row is added with Ctrl. The result must
        // list "three" before "one": the order of clicking counts, not the order of the rows.
        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, QPoint(60, table.rowY(2)));
        QTest::mouseClick(&table, Qt::LeftButton, Qt::ControlModifier, QPoint(60, table.rowY(0)));
        const QList<CustomProperty *> selected = table.getSelectedCustomProperties();
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.at(0)->name, QStringLiteral("three"));
        QCOMPARE(selected.at(1)->name, QStringLiteral("one"));
        table.slotUpdateEditTable(); // an update clears the selection
        QVERIFY(table.getSelectedCustomProperties().isEmpty());
        QVERIFY(logicTablesNotBlank(&table));
    }

    // A null project gives no properties to show. The table starts empty and stays empty, so it
    // must not announce a change of visibility either.
    void customPropertiesWithoutAProjectAreEmpty()
    {
        auto model = skinEditorTestModel();
        CustomPropertiesTable table(model, nullptr, nullptr);
        QSignalSpy visibility(&table, &CustomPropertiesTable::signalChangeVisibility);
        table.slotUpdateEditTable();
        QCOMPARE(table.shownCount(), 0);
        QCOMPARE(visibility.count(), 0);
    }

    void tablesPaintTheirRows()
    {
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "speed", 1, "2.5");
        auto element = skinEditorTestElement<SkinElementImage>(model, "img");
        logicTablesModifier(element, 1, 1);
        QWidget host;
        VariablesTable variables(model, &host, nullptr);
        variables.resize(500, variables.height());
        QVERIFY(logicTablesNotBlank(&variables));
        ModifiersTable modifiers(model, &host);
        // Detaches the table from the host, so it is painted as a window of its own.
        modifiers.setParent(nullptr);
        modifiers.setElement(element);
        modifiers.resize(500, modifiers.height());
        QVERIFY(logicTablesNotBlank(&modifiers));
    }

    void modelGoneLeavesTablesQuiet()
    {
        auto model = skinEditorTestModel();
        logicTablesVariable(model, "a");
        QWidget host;
        LogicTablesVariablesProbe table(model, &host, &host);
        // Drops the test's reference to the model while the table is still alive. The expectations
        // below hold only if the table does not keep the model alive itself and checks for it on
        // each call.
        model.reset();
        QSignalSpy create(&table, &VariablesTable::signalCreateVariable);
        table.addRow(1);
        table.insertRowAbove(0);
        QCOMPARE(create.count(), 0);
        QCOMPARE(table.cellText(0, 0), QString());
        // A data row normally has a menu. Without a model none may be created, since its entries
        // would have no variable to act on.
        QVERIFY(!table.createContextMenu(0));
    }
};

// The .moc file is included below because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same translation unit.
TURNSCOPE_TEST(TstLogicTables);
#include "tst_logictables.moc"
