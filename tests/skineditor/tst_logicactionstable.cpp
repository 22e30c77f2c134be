// The element logic tables: the name lists the action editor offers, the actions table's
// texts, warnings, commits, Insert Above, drops, hover highlight and context menus.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/widgettestsupport.h"
#include "config/bcenumerationtables.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/actionstable.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Opens the row operations the base calls from mouse handling.
class ActionsTableProbe : public ActionsTable
{
public:
    using ActionsTable::ActionsTable;
    using ActionsTable::deleteRow;
    using ActionsTable::insertRowAbove;
    using ActionsTable::moveRow;
    using ActionsTable::dragMoveEvent;
    using ActionsTable::dropEvent;

    // Wraps addRow the way a click on a row does: actionRow names the row while the editor runs
    // and is back at -1 afterwards, which stands for no row being edited.
    void editRowLikeTheBase(int row)
    {
        actionRow = row;
        addRow(row);
        actionRow = -1;
    }
    int rows() const { return rowCount; }
    // Depends on the current layout, because the columns share the width by their texts. Read it
    // after the table has its element and its final size.
    int columnWidth(int column) const { return columns[size_t(column)]->width; }
    // The header takes the first row height, so data row 0 begins one row further down. With a row
    // height of 20 its centre is at y = 30.
    int rowY(int row) const { return (row + 1) * rowHeight + rowHeight / 2; }
    int addButtonX() const { return totalWidth - buttonWidth / 2; }
};

// Appends straight to the element without any signal, so a table that already shows the element
// does not notice. The tests therefore add their actions before calling setElement.
SkinElementActionSPtr actionsTableAction(const SkinElementSPtr &element, int source, int type,
                                         const QString &target = QString())
{
    auto action = std::make_shared<SkinElementAction>(element);
    action->source = source;
    action->type = type;
    action->actionTarget = target;
    element->actions.append(action);
    return action;
}

// Appends in call order, which nameListsOfAMediaSkin relies on to show that variable names are not
// sorted.
SkinVariableSPtr actionsTableVariable(const SkinModel2SPtr &model, const QString &name, int type)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    model->variables.append(variable);
    return variable;
}

// The table applies its signals the way the controller does, so that rows follow.
void actionsTableApplyLikeController(ActionsTable *table)
{
    // The table only announces changes and leaves the element's list alone. Without these handlers
    // a created action would never appear in the list, and a following rearrange would have
    // nothing to move.
    QObject::connect(table, &ActionsTable::signalCreateAction, table,
                     [table](const SkinElementSPtr &e, const SkinElementActionSPtr &a) {
                         e->actions.append(a);
                         table->slotUpdateEditTable();
                     });
    QObject::connect(table, &ActionsTable::signalRearrangeAction, table,
                     [table](const SkinElementSPtr &e, const SkinElementActionSPtr &a, int gap) {
                         // The gap is counted in the list as it was before the removal, so a move
                         // downwards loses one place: from 0 to gap 2 the action ends at index 1.
                         // Moving up needs no correction: from 2 to gap 0 it ends at index 0. The
                         // action has to be in the list already.
                         const int from = int(e->actions.indexOf(a));
                         e->actions.removeAt(from);
                         e->actions.insert(std::clamp(from < gap ? gap - 1 : gap, 0, int(e->actions.size())), a);
                         table->slotUpdateEditTable();
                     });
}

} // namespace

// Each test builds its own model, elements and table, so only the static editor runner and the
// clipboard are shared between tests. The runner takes the place of the editor dialog, which lets
// a test commit or cancel without user input, and signals are recorded to see what the table asks
// for.
class TstLogicActionsTable : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, which compare cell texts with names taken from these tables.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    // The runner is static and the lambdas that tests install capture their local variables by
    // reference. Removing it after every test keeps a later one from calling into variables that
    // no longer exist.
    void cleanup() { ActionsTable::setEditorRunner(nullptr); }

    void nameListsOfAMediaSkin()
    {
        auto model = skinEditorTestModel();
        auto sound = std::make_shared<SkinSound>(model);
        sound->id = QStringLiteral("clip");
        model->sounds.append(sound);
        auto sound2 = std::make_shared<SkinSound>(model);
        sound2->id = QStringLiteral("Beep");
        model->sounds.append(sound2);
        auto file = skinEditorTestElement<SkinElementVideo>(model, "clip"); // shares the sound's id
        auto vimeo = skinEditorTestElement<SkinElementVideo>(model, "vim");
        // This type of video is listed as a video service and not among the plain media, unlike
        // the file video above, which keeps its default type.
        vimeo->videoType = 3;
        auto lottie = skinEditorTestElement<SkinElementLottie>(model, "anim");
        skinEditorTestElement<SkinElementImage>(model, "a");
        skinEditorTestElement<SkinElementImage>(model, "B");
        skinEditorTestElement<SkinElementImage>(model, "a"); // a repeated id is listed once
        actionsTableVariable(model, "zeta", 1);
        actionsTableVariable(model, "alpha", 2);

        // Declared before the table because locals are destroyed in reverse order. The table goes
        // first and leaves its parent, so the host does not try to delete a child that lives on
        // the stack.
        QWidget host;
        ActionsTable table(model, &host);
        table.slotUpdateEditTable();
        // The two relative targets come first, then the ids in case-sensitive order, so "B" stands
        // before "a".
        QCOMPARE(table.targetIds().elementIds, QStringList({"_self", "_parent", "B", "a", "anim", "clip", "vim"}));
        // Videos count as sound targets too. "clip" is the id of both a sound and a video but
        // appears once.
        QCOMPARE(table.targetIds().soundIds, QStringList({"Beep", "clip", "vim"}));
        // The Lottie element follows the sounds and the file video instead of being sorted among
        // them, so "anim" comes after "clip".
        QCOMPARE(table.targetIds().mediaIds, QStringList({"Beep", "clip", "anim"}));
        QCOMPARE(table.targetIds().videoServiceIds, QStringList({"vim"}));
        QCOMPARE(table.targetIds().valueTargetIds, QStringList({"clip", "vim"}));
        // Variables keep the order of the model and are not sorted.
        QCOMPARE(table.targetIds().variableNames, QStringList({"zeta", "alpha"}));
    }

    void valueTargetsOfTheCurrentElement_data()
    {
        QTest::addColumn<bool>("inCloner");
        QTest::addColumn<QStringList>("expected");
        // The text and the cloner around it are both value targets, so _self and _parent are
        // offered along with their ids. For an image in the root neither applies, and only the
        // other text remains.
        QTest::newRow("text in a cloner") << true << QStringList({"_self", "_parent", "c", "t"});
        QTest::newRow("image in the root") << false << QStringList({"t"});
    }

    void valueTargetsOfTheCurrentElement()
    {
        QFETCH(bool, inCloner);
        QFETCH(QStringList, expected);
        auto model = skinEditorTestModel();
        SkinElementSPtr current;
        if (inCloner) {
            auto cloner = skinEditorTestElement<SkinElementCloner>(model, "c");
            current = skinEditorTestElement<SkinElementText>(model, "t", cloner);
        } else {
            skinEditorTestElement<SkinElementText>(model, "t");
            current = skinEditorTestElement<SkinElementImage>(model, "i");
        }
        // The lists follow the model's current element and not an element handed to the table, so
        // it has to be set before the update.
        model->setCurrentElement(current);
        QWidget host;
        ActionsTable table(model, &host);
        table.slotUpdateEditTable();
        QCOMPARE(table.targetIds().valueTargetIds, expected);
    }

    void emptySkinStillOffersSelfAndParent()
    {
        auto model = skinEditorTestModel();
        QWidget host;
        ActionsTable table(model, &host);
        table.slotUpdateEditTable();
        QCOMPARE(table.targetIds().elementIds, QStringList({"_self", "_parent"}));
        QVERIFY(table.targetIds().soundIds.isEmpty() && table.targetIds().mediaIds.isEmpty() && table.targetIds().videoServiceIds.isEmpty());
    }

    void cellTextsAndWarnings()
    {
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        actionsTableVariable(model, "flag", 2);
        // This is row 0. Its target does not exist, and its two filter expressions are what the
        // asterisk after the source name shows.
        auto filtered = actionsTableAction(button, 3, 35, "nowhere");
        filtered->filterExpressions.append(std::make_shared<SkinElementLogicExpression>(&filtered->filterExpressions, button));
        filtered->filterExpressions.append(std::make_shared<SkinElementLogicExpression>(&filtered->filterExpressions, button));
        // Row 1 names two variables: the target "flag" exists, while the watched "missing" does
        // not. Only the source column may therefore show a warning.
        auto watcher = actionsTableAction(button, 19, 62, "flag");
        watcher->actionVariableName = QStringLiteral("missing");
        watcher->actionValue = QStringLiteral("0");
        watcher->actionValue2 = QStringLiteral("true");
        auto timing = actionsTableAction(button, 3, 10);
        timing->actionValue = QStringLiteral("1");
        timing->actionValue2 = QStringLiteral("3");
        // The same type as the row before, but with a timing number that has no name in the table,
        // so the cell has to fall back to the number itself.
        auto rawTiming = actionsTableAction(button, 3, 10);
        rawTiming->actionValue = QStringLiteral("1");
        rawTiming->actionValue2 = QStringLiteral("7");

        QWidget host;
        ActionsTable table(model, &host);
        table.setElement(button);
        // Names are taken from the enumeration tables rather than written out, so the test checks
        // how the cell is put together and not the wording.
        QCOMPARE(table.cellText(0, 0), EnumTable::ActionSource.name(3) + "*");
        QCOMPARE(table.cellText(0, 3), QStringLiteral("nowhere"));
        QCOMPARE(table.cellText(1, 0), EnumTable::ActionSource.name(19) + " / missing");
        QCOMPARE(table.cellText(1, 2), EnumTable::VariableOperation.name(0) + " / " + QObject::tr("true"));
        QCOMPARE(table.cellText(2, 2), "1 / " + EnumTable::AnimationTiming.name(3));
        QCOMPARE(table.cellText(3, 2), QStringLiteral("1 / 7"));

        // cellIcon reports through its result and fills these two on the way. The tip is emptied
        // between the calls so that an earlier text cannot satisfy the next comparison.
        int alignment = 0;
        QString tip;
        QVERIFY(table.cellIcon(1, 0, &alignment, &tip));
        QCOMPARE(tip, QStringLiteral("This action uses an invalid variable."));
        tip.clear();
        QVERIFY(table.cellIcon(0, 3, &alignment, &tip));
        QCOMPARE(tip, QStringLiteral("The target element of this action is invalid."));
        QCOMPARE(alignment, int(Qt::AlignRight));
        tip.clear();
        QVERIFY(!table.cellIcon(1, 3, &alignment, &tip)); // the variable exists

        // A filter condition on a variable that does not exist; an empty name is no finding.
        auto condition = std::make_shared<SkinElementLogicCondition>();
        // A condition with this trigger refers to a variable by name. It is added to the action
        // after the table was filled, and the table is not refreshed, so the warning has to be
        // worked out at the time of the call.
        condition->logicTrigger = 18;
        filtered->filterExpressions.first()->addCondition(condition);
        QVERIFY(!table.cellIcon(0, 0, &alignment, &tip));
        condition->variableName = QStringLiteral("gone");
        QVERIFY(table.cellIcon(0, 0, &alignment, &tip));
        QCOMPARE(tip, QStringLiteral("This action has an action filter with an invalid variable."));

        // Adding the variable makes the warning disappear without an update of the table, since
        // the names are looked up in the model each time.
        actionsTableVariable(model, "missing", 1);
        QVERIFY(!table.cellIcon(1, 0, &alignment, &tip));

        // Gives up the test's hold on the model while the table still exists. The table must then
        // answer with an empty text and no icon instead of reaching into a model that is gone.
        model.reset();
        QCOMPARE(table.cellText(0, 1), QString());
        QVERIFY(!table.cellIcon(0, 3, &alignment, &tip));
    }

    // A long action name gets the room a short source and empty parameters do not need,
    // so that it is not cut while the others stand half empty.
    void columnsShareTheWidthByWhatTheyShow()
    {
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        skinEditorTestElement<SkinElementText>(model, "showTitleText");
        actionsTableAction(button, 1, 27, "showTitleText");
        QWidget host;
        ActionsTableProbe table(model, &host);
        // Fixes the width before the element is set, because the shares depend on the room
        // available.
        table.resize(480, 100);
        table.setElement(button);
        const QString action = table.cellText(0, 1);
        // A precondition of the test: with a short action name an even split would do, and the
        // comparisons below would prove little.
        QVERIFY(table.fontMetrics().horizontalAdvance(action) > 100);
        QVERIFY(table.columnWidth(1) > table.columnWidth(0));
        QVERIFY(table.columnWidth(1) > table.columnWidth(2));
        for (int column = 0; column < 4; ++column) {
            // Each text needs its own width plus 10 pixels of room. This fails if one column is
            // widened at the cost of cutting another.
            QVERIFY2(table.fontMetrics().horizontalAdvance(table.cellText(0, column)) + 10 <= table.columnWidth(column),
                     qPrintable(table.cellText(0, column)));
        }
    }

    // A source or type of 0 means none. Such a commit removes an existing row's action and does
    // nothing on the add row, because there is no action to remove yet.
    void commitMatrix_data()
    {
        QTest::addColumn<bool>("existingRow");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("existing row, set") << true << 3 << 35 << "modify";
        QTest::newRow("existing row, source none") << true << 0 << 35 << "delete";
        QTest::newRow("existing row, type none") << true << 3 << 0 << "delete";
        QTest::newRow("add row, set") << false << 3 << 35 << "create";
        QTest::newRow("add row, source none") << false << 0 << 35 << "";
        QTest::newRow("add row, type none") << false << 3 << 0 << "";
    }

    void commitMatrix()
    {
        QFETCH(bool, existingRow);
        QFETCH(int, source);
        QFETCH(int, type);
        QFETCH(QString, expected);
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        // Two actions make rows 0 and 1, so the add row is row 2. Editing row 1 and not row 0 also
        // shows that the right row number is passed on.
        actionsTableAction(button, 3, 34);
        auto second = actionsTableAction(button, 4, 35);
        QWidget host;
        ActionsTableProbe table(model, &host);
        table.setElement(button);
        SkinElementActionSPtr committed;
        // Commits at once and synchronously, so the signals have been recorded by the time the
        // edit call returns.
        ActionsTable::setEditorRunner([&](ActionsTable *, int, const ActionsTable::CommitFunction &commit) {
            committed = std::make_shared<SkinElementAction>(button);
            committed->source = source;
            committed->type = type;
            commit(committed);
        });
        // Collects the signals in order. Comparing the joined list catches a second or an
        // unexpected signal as well as a missing one.
        QStringList seen;
        connect(&table, &ActionsTable::signalModifyAction, this,
                [&](const SkinElementSPtr &, const SkinElementActionSPtr &a, int row) {
                    seen << "modify";
                    QCOMPARE(a, committed);
                    QCOMPARE(row, 1);
                });
        connect(&table, &ActionsTable::signalCreateAction, this,
                [&](const SkinElementSPtr &, const SkinElementActionSPtr &a) {
                    seen << "create";
                    QCOMPARE(a, committed);
                });
        // The deletion has to carry the action stored in the row and not the edited copy, which
        // was never part of the element.
        connect(&table, &ActionsTable::signalDeleteAction, this,
                [&](const SkinElementSPtr &, const SkinElementActionSPtr &a) {
                    seen << "delete";
                    QCOMPARE(a, second);
                });
        table.editRowLikeTheBase(existingRow ? 1 : 2);
        QCOMPARE(seen.join(','), expected);
    }

    void addButtonOpensTheEditorForANewAction()
    {
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        QWidget host;
        host.resize(400, 200);
        ActionsTableProbe table(model, &host);
        table.setElement(button);
        host.show();
        table.resize(400, table.height());
        // Starts at a value that is neither a row nor the -1 used for no row, so a runner that is
        // not called cannot pass by chance.
        int openedFor = -2;
        ActionsTable::setEditorRunner([&](ActionsTable *, int row, const ActionsTable::CommitFunction &) {
            openedFor = row;
        });
        // The element has no actions, so the add row is row 0, directly below the header, and the
        // click has to land there.
        QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(table.addButtonX(), table.rowY(0)));
        QCOMPARE(openedFor, 0);
    }

    void insertAbove_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("cancelled") << false;
        QTest::newRow("committed") << true;
    }

    // Insert Above has no step of its own: it opens the editor for the add row, lets the new
    // action be appended and then moves it up. The test follows that path through the signals,
    // once with a commit and once without.
    void insertAbove()
    {
        QFETCH(bool, commit);
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        auto first = actionsTableAction(button, 3, 34);
        actionsTableAction(button, 4, 35);
        QWidget host;
        ActionsTableProbe table(model, &host);
        table.setElement(button);
        // Needed for the second half of the operation: the new action must be in the element's
        // list before the table can ask to move it.
        actionsTableApplyLikeController(&table);
        SkinElementActionSPtr made;
        ActionsTable::setEditorRunner([&](ActionsTable *, int row, const ActionsTable::CommitFunction &fn) {
            // The editor opens for the add row, 2, although the new action is meant to go above
            // row 0.
            QCOMPARE(row, 2);
            if (!commit)
                return;
            made = std::make_shared<SkinElementAction>(button);
            // Source and type have to differ from 0, or the commit would count as empty and create
            // nothing.
            made->source = 1;
            made->type = 16;
            fn(made);
        });
        QStringList order;
        connect(&table, &EditTable::signalBeginUndoMacro, this, [&](const QString &text) { order << "begin " + text; });
        connect(&table, &EditTable::signalEndUndoMacro, this, [&] { order << "end"; });
        connect(&table, &ActionsTable::signalCreateAction, this, [&] { order << "create"; });
        connect(&table, &ActionsTable::signalRearrangeAction, this,
                [&](const SkinElementSPtr &, const SkinElementActionSPtr &a, int gap) {
                    order << QStringLiteral("rearrange %1").arg(gap);
                    QCOMPARE(a, made);
                });
        table.insertRowAbove(0);
        if (commit) {
            // Create and rearrange stand between the begin and end of one macro, so a single undo
            // takes both back. Gap 0 is the place above the first row.
            QCOMPARE(order, QStringList({"begin Create Action", "create", "rearrange 0", "end"}));
            QCOMPARE(button->actions.first(), made);
        } else {
            // The macro is opened before the editor, so it must be closed even when nothing was
            // committed, or later steps would be gathered in it as well.
            QCOMPARE(order, QStringList({"begin Create Action", "end"}));
            QCOMPARE(button->actions.first(), first);
        }
        // The row being edited must be cleared on both paths, or the table would still take a row
        // as open.
        QCOMPARE(table.actionRow, -1);
    }

    void deleteAndMoveCarryTheRowsAction()
    {
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        auto first = actionsTableAction(button, 3, 34);
        QWidget host;
        ActionsTableProbe table(model, &host);
        table.setElement(button);
        QSignalSpy deleted(&table, &ActionsTable::signalDeleteAction);
        QSignalSpy moved(&table, &ActionsTable::signalRearrangeAction);
        // Nothing applies the signals in this test, so the action stays in the list and the move
        // that follows still finds row 0.
        table.deleteRow(0);
        table.moveRow(0, 2, 1);
        // There is no action in row 5, so the call has to be ignored; the count of one deletion
        // below confirms it.
        table.deleteRow(5);
        QCOMPARE(deleted.size(), 1);
        // Argument 0 of the signal is the element and argument 1 the action; the rearrange signal
        // adds the gap as argument 2.
        QCOMPARE(deleted.first().at(1).value<SkinElementActionSPtr>(), first);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().at(2).toInt(), 2);
    }

    // What a row accepts depends on its action type: Show Element takes elements and Play Media
    // takes sounds. The crossed rows show that a known format alone is not enough.
    void drops_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("element on Show Element") << 35 << "vistaloom/skinelement" << true;
        QTest::newRow("sound on Show Element") << 35 << "vistaloom/skinsound" << false;
        QTest::newRow("sound on Play Media") << 46 << "vistaloom/skinsound" << true;
        QTest::newRow("element on Play Media") << 46 << "vistaloom/skinelement" << false;
        QTest::newRow("text on Show Element") << 35 << "text/plain" << false;
    }

    void drops()
    {
        QFETCH(int, type);
        QFETCH(QString, mime);
        QFETCH(bool, accepted);
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        auto action = actionsTableAction(button, 3, type, "old");
        // Lets the test see that a drop replaces only the target and carries the other fields
        // over.
        action->actionValue = QStringLiteral("kept");
        QWidget host;
        host.resize(400, 200);
        ActionsTableProbe table(model, &host);
        table.setElement(button);
        host.show();
        QSignalSpy modified(&table, &ActionsTable::signalModifyAction);
        QMimeData data;
        // The byte e9 is an accented e in Latin-1 but not valid on its own in UTF-8, so reading
        // the id as UTF-8 would spoil it.
        data.setData(mime, QByteArray("caf\xe9")); // Latin-1
        const QPoint onRow(60, table.rowY(0));
        // Handed to the table directly: the application routes drag events only
        // while a drag of its own runs.
        QDragMoveEvent move(onRow, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        // Clears the accepted state first, so that it can only have been set by the table.
        move.ignore();
        table.dragMoveEvent(&move);
        QCOMPARE(move.isAccepted(), accepted);
        QDropEvent drop(QPointF(onRow), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        table.dropEvent(&drop);
        // A refused drop must not raise a signal, even though the event is delivered to the table
        // directly and not only after an accepted move.
        QCOMPARE(modified.size(), accepted ? 1 : 0);
        if (accepted) {
            // The signal carries a changed copy. The stored action keeps "old" until the receiver
            // applies the change, which keeps the old state available for undo.
            const auto changed = modified.first().at(1).value<SkinElementActionSPtr>();
            QCOMPARE(changed->actionTarget, QStringLiteral("caf\u00e9"));
            QCOMPARE(changed->actionValue, QStringLiteral("kept"));
            QVERIFY(changed != action);
            QCOMPARE(action->actionTarget, QStringLiteral("old"));
        }
        // The add line and the header take nothing.
        for (const QPoint &p : {QPoint(60, table.rowY(1)), QPoint(60, 5)}) {
            QDropEvent elsewhere(QPointF(p), Qt::LinkAction, &data, Qt::LeftButton, {});
            table.dropEvent(&elsewhere);
        }
        // The count is the same as before the two extra drops, so neither of them changed an
        // action.
        QCOMPARE(modified.size(), accepted ? 1 : 0);
    }

    void hoverHighlightsTheTarget()
    {
        auto model = skinEditorTestModel();
        auto panel = skinEditorTestElement<SkinElementImage>(model, "panel");
        // The button is placed in the panel, so that _parent in the action has an element to
        // resolve to.
        auto button = skinEditorTestElement<SkinElementImage>(model, "button", panel);
        actionsTableAction(button, 3, 35, "_parent");
        QWidget host;
        host.resize(400, 200);
        ActionsTableProbe table(model, &host);
        table.setElement(button);
        host.show();
        // Has to come before the column widths are read, because a new table width shares them out
        // again.
        table.resize(400, table.height());
        // Over the target column, wherever its texts have put it.
        const int targetX = 12 + table.columnWidth(0) + table.columnWidth(1) + table.columnWidth(2) + 10;
        QTest::mouseMove(&table, QPoint(targetX, table.rowY(0)));
        // Waits with a timeout, since the highlight may only follow once the event loop has
        // delivered the mouse move.
        QTRY_COMPARE(model->highlightedElement(), SkinElementSPtr(panel));
        // Stays in the same row but moves to the action column. The highlight belongs to the
        // target cell alone, so it has to go away again.
        QTest::mouseMove(&table, QPoint(12 + table.columnWidth(0) + 10, table.rowY(0)));
        QTRY_VERIFY(!model->highlightedElement());
    }

    void contextMenuByClipboardRoot_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("dataRowMenu");
        QTest::addColumn<QStringList>("addRowMenu");
        // The menu without anything to paste. The empty strings are separators, whose text is
        // empty.
        const QStringList base{"Copy", "Cut", "", "Insert Action Above", "Delete All Actions"};
        // The root element of the clipboard text decides the paste entry. It comes with a
        // separator of its own on a data row and is the only entry on the add row.
        QTest::newRow("actions") << "<actions><action/></actions>"
                                 << QStringList({"Copy", "Cut", "", "Paste", "", "Insert Action Above",
                                                 "Delete All Actions"})
                                 << QStringList({"Paste"});
        QTest::newRow("logic block") << "<logicblock/>"
                                     << QStringList({"Copy", "Cut", "", "Paste Action Filter", "",
                                                     "Insert Action Above", "Delete All Actions"})
                                     << QStringList({"Paste Action Filter"});
        // Valid XML with another root is treated like junk or an empty clipboard: no paste entry
        // on the data row and nothing at all on the add row.
        QTest::newRow("modifiers") << "<modifiers/>" << base << QStringList();
        QTest::newRow("junk") << "not xml <" << base << QStringList();
        QTest::newRow("empty") << "" << base << QStringList();
    }

    void contextMenuByClipboardRoot()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, dataRowMenu);
        QFETCH(QStringList, addRowMenu);
        // The clipboard is shared by the whole application, so each row sets it before the menus
        // are built and does not depend on what an earlier one left.
        QApplication::clipboard()->setText(clipboard);
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        actionsTableAction(button, 3, 35);
        QWidget host;
        ActionsTable table(model, &host);
        table.setElement(button);
        // Reads a missing menu as an empty list, so the add row may return either no menu or one
        // without entries.
        auto texts = [](QMenu *menu) {
            QStringList list;
            if (menu) {
                for (QAction *a : menu->actions())
                    list << a->text();
            }
            return list;
        };
        // The caller owns the returned menu, and the pointer deletes it at the end of the test.
        std::unique_ptr<QMenu> dataMenu(table.createContextMenu(0));
        QCOMPARE(texts(dataMenu.get()), dataRowMenu);
        std::unique_ptr<QMenu> addMenu(table.createContextMenu(1));
        QCOMPARE(texts(addMenu.get()), addRowMenu);
        // Row 1 is the add row of this single action, so 2 lies beyond the table and -1 is no row.
        // Both must give no menu.
        QVERIFY(!table.createContextMenu(2));
        QVERIFY(!table.createContextMenu(-1));
    }

    void contextMenuEntriesRaiseSignals()
    {
        // Without a paste entry the positions used below are fixed: Copy is first, Cut second and
        // Delete All Actions last.
        QApplication::clipboard()->clear();
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        actionsTableAction(button, 3, 35);
        QWidget host;
        ActionsTable table(model, &host);
        table.setElement(button);
        QSignalSpy cutCopy(&table, &EditTable::signalCutCopy);
        QSignalSpy deleteAll(&table, &EditTable::signalDeleteActionsModifiers);
        std::unique_ptr<QMenu> menu(table.createContextMenu(0));
        const QList<QAction *> entries = menu->actions();
        entries.at(0)->trigger();
        entries.at(1)->trigger();
        entries.last()->trigger();
        QCOMPARE(cutCopy.size(), 2);
        // Both entries raise the same signal, and the flag tells them apart: false for Copy, true
        // for Cut.
        QCOMPARE(cutCopy.at(0).at(0).toBool(), false);
        QCOMPARE(cutCopy.at(1).at(0).toBool(), true);
        QCOMPARE(deleteAll.size(), 1);
        QCOMPARE(deleteAll.first().at(0).toBool(), false);
    }

    void paintsRows()
    {
        auto model = skinEditorTestModel();
        auto button = skinEditorTestElement<SkinElementImage>(model, "button");
        // The unknown target makes the row show a warning icon, so painting covers the icon as
        // well as the texts.
        actionsTableAction(button, 3, 35, "nowhere");
        QWidget host;
        host.resize(400, 200);
        ActionsTable table(model, &host);
        table.setElement(button);
        host.show();
        table.resize(400, table.height());
        // Renders the table into an image. The check only asks that something was drawn, so it
        // does not depend on fonts or style.
        const QImage image = table.grab().toImage();
        QVERIFY(WidgetTestSupport::isNotBlank(image));
    }
};

TURNSCOPE_TEST(TstLogicActionsTable);
#include "tst_logicactionstable.moc"
