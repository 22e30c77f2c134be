// The skin search window: its scope list, the empty-list labels, the warnings list, the
// half-second throttle that keeps the last request, and what a click on a row does.
#include "testsupport/testsupport.h"

#include "skindialogtestpixels.h"
#include "skinsearchtestscene.h"

#include "skin/skinenumerationtables.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/searchresultwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace skinsearchscene;

namespace skinsearchdialogtest {

// The ids or names of the rows the dialog shows, in order.
QStringList searchDialogRowNames(DlgSkinSearch &dialog)
{
    // A row with fewer than two labels adds an empty string instead of being skipped, so the list
    // keeps one entry per row and a missing name shows up in the comparison.
    QStringList names;
    for (SearchResultWidget *row : dialog.rows()) {
        const QList<QLabel *> labels = row->findChildren<QLabel *>();
        // The first label is the icon, the second the name.
        names << (labels.size() > 1 ? labels.at(1)->text() : QString());
    }
    return names;
}

// A skin of count rectangles "r0", "r1", … whose notes all hold "pin".
SkinModel2SPtr searchDialogLongSkin(int count)
{
    // The notes hold "pin" and the ids do not, so a search for it in the Notes scope finds exactly
    // count rows, one for each rectangle.
    const SkinModel2SPtr model = skinEditorTestModel();
    for (int i = 0; i < count; ++i)
        skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("r%1").arg(i))->notes = QStringLiteral("pin");
    return model;
}

// The row names expected for searchDialogLongSkin(count) when the whole list is built. The id
// pattern and the starting number must stay in step with that function, since the tests compare
// the two lists entry by entry.
QStringList searchDialogLongNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("r%1").arg(i);
    return names;
}

} // namespace skinsearchdialogtest

using namespace skinsearchdialogtest;

// Each test builds its own skin and dialog, so the tables filled in initTestCase are the one thing
// they share. The first argument of startSearch is the data of a scope entry: 0 Everywhere, 1 IDs,
// 2 Action Targets, 3 Elements, 4 Variables, 5 Values, 6 Tags, 7 Notes. The last argument asks for
// an exact match.
class TstSkinSearchDialog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test function, so the tables are ready when the
    // first skin is built.
    void initTestCase() { initSkinEnumerationTables(); }
    void scopeListOrder();
    void emptyAndShortSearches();
    void throttleKeepsTheLastRequest();
    void startSearchSetsTheControls();
    void warningsMode();
    void rowClickSelectsAndReveals();
    void variableRowSelectsTheVariable();
    void doubleClickCloses();
    void replaceModeShowsCheckBoxes();
    void modelGoneDoesNothing();
    void grabIsNotBlank();
    void longListsFillInAsTheWindowIdles();
    void longListsFillInAsTheyScroll();
    void replaceReachesRowsNotBuiltYet();
};

void TstSkinSearchDialog::scopeListOrder()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    QStringList texts;
    QList<int> data;
    for (int i = 0; i < dialog.scopeList()->count(); ++i) {
        texts << dialog.scopeList()->itemText(i);
        data << dialog.scopeList()->itemData(i).toInt();
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Everywhere"), QStringLiteral("IDs"), QStringLiteral("Elements"),
                                 QStringLiteral("Variables"), QStringLiteral("Action Targets"), QStringLiteral("Values"),
                                 QStringLiteral("Tags"), QStringLiteral("Notes")}));
    // The data is not the position in the list: Elements stands third but carries 3, and Action
    // Targets stands fifth and carries 2. startSearch and currentData work with the data, so a
    // moved entry has to take its number along.
    QCOMPARE(data, (QList<int>{0, 1, 3, 4, 2, 5, 6, 7}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Search Skin"));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TstSkinSearchDialog::emptyAndShortSearches()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.startSearch(0, QStringLiteral("nothing-like-this"), false);
    QVERIFY(dialog.rows().isEmpty());
    QCOMPARE(dialog.emptyListText(), QStringLiteral("No results"));

    // One letter would match nearly everything: no list and no label, unless exact.
    dialog.searchTimer()->stop();
    dialog.startSearch(0, QStringLiteral("k"), false);
    // No rows together with an empty label means the search was refused as too short. No rows with
    // "No results", as above, means it ran and found nothing.
    QVERIFY(dialog.rows().isEmpty());
    QCOMPARE(dialog.emptyListText(), QString());

    // With the timer stopped no throttle period is running, so the next startSearch fills the list
    // at once instead of waiting as the pending request.
    dialog.searchTimer()->stop();
    dialog.startSearch(0, QStringLiteral("x"), true);
    // The marker's active clone and the label's Set Value action hold exactly "x".
    QCOMPARE(searchDialogRowNames(dialog), (QStringList{QStringLiteral("keyLabel"), QStringLiteral("marker")}));
}

void TstSkinSearchDialog::throttleKeepsTheLastRequest()
{
    // The two ids tell the requests apart: a search for "ab" would list both rectangles, and one
    // for "abc" lists just the second.
    const SkinModel2SPtr model = skinEditorTestModel();
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("ab"));
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("abc"));
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.searchTimer()->stop();

    // The timer is idle here, so this request goes to the engine at once and starts the throttle
    // period. It still lists no rows, because a single letter without an exact match is too short.
    dialog.searchField()->setText(QStringLiteral("a"));
    QVERIFY(dialog.searchTimer()->isActive());
    dialog.searchField()->setText(QStringLiteral("ab"));
    dialog.searchField()->setText(QStringLiteral("abc"));
    // Folded into the pending request: the list waits.
    QVERIFY(dialog.rows().isEmpty());
    // The engine still holds the first text. Had "ab" or "abc" been searched already, this would
    // differ and the list above would have rows.
    QCOMPARE(dialog.engine()->searchText, QStringLiteral("a"));

    // The test ends the period by calling the timeout handler itself, which avoids waiting half a
    // second for the real timer.
    dialog.searchTimer()->stop();
    dialog.searchTimerTimeout();
    QCOMPARE(dialog.engine()->searchText, QStringLiteral("abc"));
    QCOMPARE(searchDialogRowNames(dialog), QStringList{QStringLiteral("abc")});

    // Nothing pending any more: the expiry alone searches nothing.
    const QList<SearchResultWidget *> rows = dialog.rows();
    dialog.searchTimer()->stop();
    dialog.searchTimerTimeout();
    // This compares widget pointers, not names, so it asks for the same rows to be still in place
    // and not for a rebuilt list with the same content.
    QCOMPARE(dialog.rows(), rows);
}

void TstSkinSearchDialog::startSearchSetsTheControls()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    // Replace mode and a leftover replacement are set up first so that the checks below can see
    // startSearch clear both.
    dialog.setReplaceMode(true);
    dialog.replaceField()->setText(QStringLiteral("old"));
    dialog.startSearch(4, QStringLiteral("keyVar"), true);
    QCOMPARE(dialog.scopeList()->currentData().toInt(), 4);
    QCOMPARE(dialog.searchField()->text(), QStringLiteral("keyVar"));
    QVERIFY(dialog.exactMatchBox()->isChecked());
    QVERIFY(!dialog.replaceMode());
    QVERIFY(dialog.replaceField()->text().isEmpty());
    // Elements come before variables. The variable "other" is listed although its name does not
    // match, because a condition in its logic block names keyVar.
    QCOMPARE(searchDialogRowNames(dialog),
             (QStringList{QStringLiteral("keyLabel"), QStringLiteral("btn"), QStringLiteral("keyVar"),
                          QStringLiteral("other")}));

    // After the reset the search text is empty, and an empty search lists nothing even in the
    // Everywhere scope.
    dialog.reset();
    QCOMPARE(dialog.scopeList()->currentData().toInt(), 0);
    QVERIFY(dialog.searchField()->text().isEmpty());
    QVERIFY(!dialog.exactMatchBox()->isChecked());
    QVERIFY(dialog.rows().isEmpty());
}

void TstSkinSearchDialog::warningsMode()
{
    const SkinModel2SPtr clean = skinEditorTestModel();
    auto cleanMarker = skinEditorTestElement<SkinElementMarker>(clean, QStringLiteral("m"));
    skinEditorTestElement<SkinElementRectangle>(clean, QStringLiteral("target"));
    // The marker points to an element that exists, so this skin has nothing to warn about.
    cleanMarker->normalCloneId = QStringLiteral("target");
    // The clone id was written straight into the field, so the test has the warnings worked out
    // itself, after the last change and before the dialog reads them.
    clean->updateElementWarnings();
    clean->updateVariableWarnings();
    DlgSkinSearch cleanDialog(clean, nullptr, nullptr);
    cleanDialog.setWarningsMode(true);
    QCOMPARE(cleanDialog.windowTitle(), QStringLiteral("Skin Warings"));
    QVERIFY(cleanDialog.topRow()->isHidden());
    QVERIFY(cleanDialog.rows().isEmpty());
    QCOMPARE(cleanDialog.emptyListText(), QStringLiteral("No warnings"));

    const SkinModel2SPtr faulty = skinEditorTestModel();
    auto marker = skinEditorTestElement<SkinElementMarker>(faulty, QStringLiteral("m"));
    // No element has this id, which gives the marker its warning.
    marker->normalCloneId = QStringLiteral("nowhere");
    auto variable = addVariable(faulty, QStringLiteral("v"), 1, QStringLiteral("0"), QString());
    // The block is given a plain pointer to its variable, while the variable holds the block
    // through a shared pointer, so the two do not keep each other alive.
    variable->logicBlock = std::make_shared<SkinElementLogicBlock>(variable.get());
    // The condition names a variable the skin does not have, which gives "v" its warning.
    addState(variable->logicBlock, QStringLiteral("1"), {makeCondition(18, QStringLiteral("missing"), QString())});
    faulty->updateElementWarnings();
    faulty->updateVariableWarnings();
    DlgSkinSearch dialog(faulty, nullptr, nullptr);
    dialog.setWarningsMode(true);
    QCOMPARE(searchDialogRowNames(dialog), (QStringList{QStringLiteral("m"), QStringLiteral("v")}));
    QCOMPARE(dialog.emptyListText(), QString());
    // The warning text is the last label of a row, after the icon and the name that
    // searchDialogRowNames relies on.
    const QList<QLabel *> lines = dialog.rows().first()->findChildren<QLabel *>();
    QCOMPARE(lines.last()->text(), QStringLiteral("The 'Clone as Normal' element is invalid."));
    QCOMPARE(dialog.rows().last()->findChildren<QLabel *>().last()->text(),
             QStringLiteral("This variable has a logic block with invalid variables."));

    // No search text was ever entered, so leaving warnings mode must empty the list and not leave
    // the two warning rows behind.
    dialog.setWarningsMode(false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Search Skin"));
    QVERIFY(!dialog.topRow()->isHidden());
    QVERIFY(dialog.rows().isEmpty());
}

void TstSkinSearchDialog::rowClickSelectsAndReveals()
{
    const SkinModel2SPtr model = searchScene();
    const SkinElementSPtr btn = model->rootElement->findElement(QStringLiteral("btn"), false);
    const SkinElementSPtr label = model->rootElement->findElement(QStringLiteral("keyLabel"), false);
    // Another element is selected beforehand, so the check after the click shows that the row's
    // element replaces the selection and is not added to it.
    model->addToSelection(label);
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.startSearch(0, QStringLiteral("keyproxy"), false);
    QCOMPARE(dialog.rows().size(), 1);
    QStringList order;
    // Both handlers append to one list, so a single comparison checks that each signal came once
    // and that the tree is asked before the canvas.
    connect(&dialog, &DlgSkinSearch::revealInTreeRequested, this, [&order] { order << QStringLiteral("tree"); });
    connect(&dialog, &DlgSkinSearch::revealInCanvasRequested, this, [&order] { order << QStringLiteral("canvas"); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The click changes the skin's selection, which refreshes the list it came from.
    dialog.searchTimer()->stop();
    // The refresh can replace the row that was clicked, so the checks below ask rows() again and
    // keep no pointer to it.
    QTest::mouseClick(dialog.rows().first(), Qt::LeftButton);
    QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{btn});
    QCOMPARE(model->currentElement(), btn);
    QCOMPARE(order, (QStringList{QStringLiteral("tree"), QStringLiteral("canvas")}));
    // A single click leaves the window open; doubleClickCloses covers the click that closes it.
    QVERIFY(dialog.isVisible());
    QCOMPARE(searchDialogRowNames(dialog), QStringList{QStringLiteral("btn")});
}

void TstSkinSearchDialog::variableRowSelectsTheVariable()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.startSearch(4, QStringLiteral("the key"), false);
    QCOMPARE(searchDialogRowNames(dialog), QStringList{QStringLiteral("other")});
    QList<SkinVariable *> selected;
    // A variable is not part of selectedElements, so its selection is observed through the model's
    // signal.
    connect(model.get(), &SkinModel2::variableSelected, this, [&selected](SkinVariable *v) { selected << v; });
    QTest::mouseClick(dialog.rows().first(), Qt::LeftButton);
    // The row is the first in the list but its variable is the second in the skin, so the click
    // has to go by the row's own variable and not by its position.
    QCOMPARE(selected, QList<SkinVariable *>{model->variables.at(1).get()});
}

void TstSkinSearchDialog::doubleClickCloses()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.startSearch(1, QStringLiteral("keyLabel"), true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseDClick(dialog.rows().first(), Qt::LeftButton);
    // QTRY_VERIFY keeps the event loop running, so the window may also close after the click has
    // returned.
    QTRY_VERIFY(!dialog.isVisible());
}

void TstSkinSearchDialog::replaceModeShowsCheckBoxes()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.startSearch(0, QStringLiteral("key"), false);
    QVERIFY(!dialog.rows().isEmpty());
    // Rows added to a shown list appear once the event loop has run.
    QTRY_VERIFY(dialog.rows().last()->isVisible());
    QVERIFY(!dialog.replaceRow()->isVisible());
    QTest::mouseClick(dialog.replaceModeButton(), Qt::LeftButton);
    QVERIFY(dialog.replaceMode());
    QVERIFY(dialog.replaceRow()->isVisible());
    // These rows were built before replace mode was switched on, so the switch has to reach
    // existing rows. The boxes start checked, so a replace takes in each hit the user has not
    // cleared.
    for (SearchResultWidget *row : dialog.rows()) {
        for (QCheckBox *box : row->checkBoxes()) {
            QVERIFY(box->isVisible());
            QVERIFY(box->isChecked());
        }
    }
    // A cleared box keeps its state while the mode is toggled off and on.
    QCheckBox *box = dialog.rows().first()->checkBoxes().first();
    QTest::mouseClick(box, Qt::LeftButton);
    // The state is stored in the hit behind the box, which is where replacing can find it.
    QVERIFY(!dialog.rows().first()->hitOf(box)->selected);
    dialog.setReplaceMode(false);
    QVERIFY(!box->isVisible());
    dialog.setReplaceMode(true);
    // The same box pointer is used after two mode switches. Toggling must therefore keep the row
    // widgets, because rebuilding them would leave the pointer dangling.
    QVERIFY(!box->isChecked());
}

void TstSkinSearchDialog::modelGoneDoesNothing()
{
    SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    // This gives up the test's own reference. The dialog must not keep the skin alive, and the
    // calls below have to cope with a skin that is gone.
    model.reset();
    dialog.startSearch(0, QStringLiteral("key"), false);
    dialog.setWarningsMode(true);
    QVERIFY(dialog.rows().isEmpty());
    // The title shows that warnings mode was not entered, since entering it changes the title.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Search Skin"));
}

void TstSkinSearchDialog::grabIsNotBlank()
{
    const SkinModel2SPtr model = searchScene();
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.resize(600, 500);
    // The search runs before the window is shown, so the rows already exist when it is first
    // painted.
    dialog.startSearch(0, QStringLiteral("key"), false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(skinDialogShowsSomething(dialog.grab().toImage()));
}

void TstSkinSearchDialog::longListsFillInAsTheWindowIdles()
{
    const SkinModel2SPtr model = searchDialogLongSkin(300);
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.startSearch(7, QStringLiteral("pin"), false);
    // rowCount counts the results, while builtRowCount counts those that already have a widget.
    QCOMPARE(dialog.rowCount(), 300);
    // The first screenful shows at once; the rest follow without a new search.
    QVERIFY(dialog.builtRowCount() < 300);
    QVERIFY(dialog.builtRowCount() > 0);
    // With the throttle timer stopped, its expiry cannot be what adds the remaining rows.
    dialog.searchTimer()->stop();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.builtRowCount(), 300, 10000);
    QCOMPARE(searchDialogRowNames(dialog), searchDialogLongNames(300));
    // One divider between each two rows, the stretch last.
    auto *list = dialog.rows().first()->parentWidget();
    // The search is limited to direct children because QLabel is itself a QFrame, and the labels
    // inside the rows would be counted too. 300 rows have 299 gaps between them.
    QCOMPARE(list->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).size(), 299);
    QLayout *layout = list->layout();
    // Rows that are built later have to be inserted before the stretch, or it would end up in the
    // middle of the list.
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());

    // A new search drops the rows of the old one that were still waiting.
    dialog.startSearch(3, QStringLiteral("r29"), true);
    // The exact match matters here: a partial search for "r29" would also list r290 to r299.
    QCOMPARE(searchDialogRowNames(dialog), QStringList{QStringLiteral("r29")});
}

void TstSkinSearchDialog::longListsFillInAsTheyScroll()
{
    const SkinModel2SPtr model = searchDialogLongSkin(300);
    DlgSkinSearch dialog(model, nullptr, nullptr);
    dialog.resize(600, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.startSearch(7, QStringLiteral("pin"), false);
    // This is read before the event loop runs again, so it counts just the rows that startSearch
    // built itself.
    const int first = dialog.builtRowCount();
    QVERIFY(first < 300);
    auto *area = dialog.findChild<QScrollArea *>();
    QVERIFY(area);
    // The scroll range is known once the new rows have been laid out, which takes a turn of the
    // event loop.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
    // Scrolling to the end asks for the rows coming into view.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The second condition covers a list that finished filling while the test waited for the
    // scroll bar; first cannot be exceeded by scrolling then.
    QVERIFY(dialog.builtRowCount() > first || dialog.builtRowCount() == 300);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.builtRowCount(), 300, 10000);
    QVERIFY(skinDialogShowsSomething(dialog.grab().toImage()));
}

void TstSkinSearchDialog::replaceReachesRowsNotBuiltYet()
{
    const SkinModel2SPtr model = searchDialogLongSkin(300);
    BcSkinController controller(model);
    // Replacing goes through the controller, which the searching tests leave out by passing null.
    DlgSkinSearch dialog(model, nullptr, &controller);
    dialog.startSearch(7, QStringLiteral("pin"), false);
    QVERIFY(dialog.builtRowCount() < 300);
    dialog.setReplaceMode(true);
    dialog.replaceField()->setText(QStringLiteral("nail"));
    dialog.searchTimer()->stop();
    dialog.replace();
    // The loop covers all 300 elements, so it includes those whose hits had no row widget, and
    // thus no check box, when replace() ran.
    for (const SkinElementSPtr &element : std::as_const(model->rootElement->children))
        QCOMPARE(element->notes, QStringLiteral("nail"));
    // The list is refreshed with the same search, and no notes hold "pin" any more.
    QCOMPARE(dialog.rowCount(), 0);
    QCOMPARE(dialog.emptyListText(), QStringLiteral("No results"));
}

TURNSCOPE_TEST(TstSkinSearchDialog);
#include "tst_skinsearchdialog.moc"
