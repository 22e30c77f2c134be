// The skin editor window's element commands and menus: hide and lock following the
// current element, the arrange commands by their action, revealing the current element in
// the canvas and the tree, the searches, and the canvas's and the tree's context menus.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/bcpreferencesservices.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skinproperties.h"
#include "skineditor/skintree.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QUndoStack>
#include <QtTest>

namespace elementmenustest {

// Searches the window's whole object tree for the first action with exactly this text. It returns
// null if there is none, and the callers use the result unchecked, so the text has to match the
// command's letter for letter, dots included.
QAction *elementMenusAction(const DialogSkin2 &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A sub-menu of the window's Edit menu by the start of its title.
QMenu *elementMenusEditSubMenu(const DialogSkin2 &window, const QString &prefix)
{
    // Edit is taken by its position, second in the menu bar. A menu put in front of it would send
    // the arrange tests into the wrong menu.
    QMenu *edit = window.menuBar()->actions().at(1)->menu();
    for (QAction *action : edit->actions()) {
        // Plain entries and separators have no menu and are passed over, so a command whose text
        // happens to start like the prefix is not picked.
        if (action->menu() && action->text().startsWith(prefix))
            return action->menu();
    }
    return nullptr;
}

// Looks at the menu's direct entries only. That matters for texts such as "Right Edges", which
// occur under both Align and Distribute: a search through the whole window could return either of
// them.
QAction *elementMenusEntry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Writes a separator as "-", so that a single list comparison checks the entries, their order and
// their grouping.
QStringList elementMenusTexts(const QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The coordinates are absolute in the skin even when a parent is given: a child at 2100, 1550 in
// an area at 100, 50 lies 2000, 1500 from the area's corner.
std::shared_ptr<SkinElementRectangle> elementMenusRect(const SkinModel2SPtr &model, const QString &id, float x,
                                                       float y, float w, float h,
                                                       const SkinElementSPtr &parent = nullptr)
{
    return skinEditorTestPlaced<SkinElementRectangle>(model, id, x, y, w, h, parent);
}

} // namespace elementmenustest

using namespace elementmenustest;

// Each test builds its own window and changes the selection straight on the model. Tests that
// trigger a command call slotSelectionChanged() first, so that the window's actions have followed
// the new selection.
class TstElementMenus : public QObject
{
    Q_OBJECT

private:
    // The preferences services are given the address of this object, so it has to outlive the
    // windows. As a member it lives as long as the test object does.
    BcGlobalShortcuts m_shortcuts;

private slots:
    // Qt Test runs this once ahead of the other slots, so the enumeration tables and shortcuts are
    // in place before the first window is built.
    void initTestCase()
    {
        initSkinEnumerationTables();
        m_shortcuts.registerSkinEditorShortcuts();
        BcPreferencesServices::current().shortcuts = &m_shortcuts;
    }

    void cleanupTestCase()
    {
        // Takes the address back before m_shortcuts is destroyed with the test object; the
        // services would otherwise keep a dangling pointer.
        BcPreferencesServices::current().shortcuts = nullptr;
    }

    // Runs before each test function and again before each data row, so a setting written by one
    // window does not reach the next.
    void init()
    {
        QSettings().clear();
        BcAppSettings::autoBackupInterval.setValue(0);
    }

    // The new state is the opposite of the current element's and goes to the whole selection; the
    // elements are not flipped one by one. Here "shown" is current and visible and "hidden" is not
    // visible. The first trigger hides both, where flipping each would have made "hidden" visible,
    // and the second shows both.
    void hideAndLockFollowTheCurrentElement()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        auto shown = elementMenusRect(model, QStringLiteral("shown"), 0, 0, 10, 10);
        auto hidden = elementMenusRect(model, QStringLiteral("hidden"), 20, 0, 10, 10);
        hidden->guiVisible = false;
        model->selectOnly(shown);
        model->addToSelection(hidden);
        window.slotSelectionChanged();
        QAction *hide = elementMenusAction(window, QStringLiteral("Hide in Canvas"));
        hide->trigger();
        QVERIFY(!shown->guiVisible && !hidden->guiVisible);
        hide->trigger();
        QVERIFY(shown->guiVisible && hidden->guiVisible);
        // The command keeps its text in both states; it does not turn into a "Show" command.
        QCOMPARE(hide->text(), QStringLiteral("Hide in Canvas"));
        QAction *lock = elementMenusAction(window, QStringLiteral("Lock in Canvas"));
        // Now the element that is not current starts out locked. The current one is unlocked, so
        // the first trigger locks both.
        hidden->guiLock = true;
        lock->trigger();
        QVERIFY(shown->guiLock && hidden->guiLock);
        lock->trigger();
        QVERIFY(!shown->guiLock && !hidden->guiLock);
        // Four triggers have left the undo stack empty: hiding and locking are not undoable steps.
        QCOMPARE(window.controller()->undoStack()->count(), 0);
    }

    // Aligning needs two selected elements and distributing needs three. The title of the centre
    // sub-menu changes from singular to plural at two.
    void canvasMenu_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("centerTitle");
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("distribute");
        QTest::newRow("one element") << 1 << "Center Element in Canvas" << false << false;
        QTest::newRow("two elements") << 2 << "Center Elements in Canvas" << true << false;
        QTest::newRow("three elements") << 3 << "Center Elements in Canvas" << true << true;
    }

    void canvasMenu()
    {
        QFETCH(int, selected);
        QFETCH(QString, centerTitle);
        QFETCH(bool, align);
        QFETCH(bool, distribute);
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        // With nothing selected there is no menu at all, and the caller gets null instead of an
        // empty menu.
        QVERIFY(!window.createCanvasContextMenu());
        for (int i = 0; i < selected; ++i)
            model->addToSelection(elementMenusRect(model, QStringLiteral("r%1").arg(i), float(i * 20), 0, 10, 10));
        // The caller owns the menu. It is declared after the window and so destroyed before it,
        // while the window's actions that it shows still exist.
        std::unique_ptr<QMenu> menu(window.createCanvasContextMenu());
        QVERIFY(menu);
        // The sub-menus stay in the list even when the selection is too small for them; they are
        // disabled, not left out. The expected texts therefore differ between the rows in
        // centerTitle alone.
        QCOMPARE(elementMenusTexts(menu.get()),
                 (QStringList{"Cut", "Copy", "-", "Lock in Canvas", "Hide in Canvas", "-", "Reveal in Tree",
                              "Reveal in Canvas", "-", "Align Elements", "Distribute Elements", centerTitle,
                              "Match Size of Elements", "-", "Create Component from Selection"}));
        QMenu *alignMenu = elementMenusEntry(menu.get(), QStringLiteral("Align Elements"))->menu();
        QCOMPARE(elementMenusTexts(alignMenu), (QStringList{"Top Edges", "Vertical Centers", "Bottom Edges", "-",
                                                            "Left Edges", "Horizontal Centers", "Right Edges"}));
        QCOMPARE(alignMenu->isEnabled(), align);
        QCOMPARE(elementMenusEntry(menu.get(), QStringLiteral("Distribute Elements"))->menu()->isEnabled(),
                 distribute);
        // Matching sizes needs two elements as aligning does, hence the same column.
        QCOMPARE(elementMenusEntry(menu.get(), QStringLiteral("Match Size of Elements"))->menu()->isEnabled(), align);
        // The entries are the window's own commands.
        QCOMPARE(menu->actions().first(), elementMenusAction(window, QStringLiteral("Cut")));
        // With this policy Qt emits customContextMenuRequested for a right click, which is the
        // hook a window needs to show a menu of its own.
        QCOMPARE(window.canvas()->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void arrangeBySendingAction_data()
    {
        QTest::addColumn<QString>("subMenu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QRect>("moved");
        // The current element is (10, 20, 100, 50); the other one (200, 300, 30, 40).
        QTest::newRow("align left edges") << "Align" << "Left Edges" << QRect(10, 300, 30, 40);
        // The current element's centre is at 20 + 50 / 2 = 45. The other one is 40 high, so its
        // top goes to 45 - 20 = 25 and x stays 200.
        QTest::newRow("align vertical centers") << "Align" << "Vertical Centers" << QRect(200, 25, 30, 40);
        // The current element ends at 20 + 50 = 70; less the other's height of 40 this puts its
        // top at 30.
        QTest::newRow("align bottom edges") << "Align" << "Bottom Edges" << QRect(200, 30, 30, 40);
        // Matching copies the size from the current element and leaves the position of the other
        // one alone.
        QTest::newRow("match width") << "Match" << "Width" << QRect(200, 300, 100, 40);
        QTest::newRow("match both") << "Match" << "Both" << QRect(200, 300, 100, 50);
    }

    // Triggers the entry of the Edit menu instead of calling a slot, so the test also covers how
    // the window tells from the action which edge or size is meant. The element selected first
    // stays current and is the reference; the one added later moves.
    void arrangeBySendingAction()
    {
        QFETCH(QString, subMenu);
        QFETCH(QString, entry);
        QFETCH(QRect, moved);
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        auto current = elementMenusRect(model, QStringLiteral("current"), 10, 20, 100, 50);
        auto other = elementMenusRect(model, QStringLiteral("other"), 200, 300, 30, 40);
        model->selectOnly(current);
        model->addToSelection(other);
        window.slotSelectionChanged();
        elementMenusEntry(elementMenusEditSubMenu(window, subMenu), entry)->trigger();
        QCOMPARE(QRect(int(other->absoluteX()), int(other->absoluteY()), int(other->width()), int(other->height())),
                 moved);
        // The whole command is one undo step.
        QCOMPARE(window.controller()->undoStack()->count(), 1);
    }

    void alignValueOfAction_data()
    {
        QTest::addColumn<QString>("subMenu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("value");
        // The element is (10, 20, 101, 51): the centres are cut to whole pixels.
        QTest::newRow("left edges") << "Align" << "Left Edges" << 10;
        // 10 + 101 / 2 is 60.5, cut to 60. The vertical centre below is 20 + 51 / 2 = 45.5, cut to
        // 45.
        QTest::newRow("horizontal centers") << "Align" << "Horizontal Centers" << 60;
        QTest::newRow("right edges") << "Distribute" << "Right Edges" << 111;
        QTest::newRow("top edges") << "Distribute" << "Top Edges" << 20;
        QTest::newRow("vertical centers") << "Align" << "Vertical Centers" << 45;
        QTest::newRow("bottom edges") << "Align" << "Bottom Edges" << 71;
        // An action that neither aligns nor distributes gives 0, the same number an element at the
        // skin's edge would give.
        QTest::newRow("another action") << "Match" << "Width" << 0;
    }

    // Some rows take their action from Align and others from Distribute: both sets of actions lead
    // to the same edge values. The element is passed in directly and need not be selected.
    void alignValueOfAction()
    {
        QFETCH(QString, subMenu);
        QFETCH(QString, entry);
        QFETCH(int, value);
        DialogSkin2 window(nullptr, nullptr, false, false);
        auto e = elementMenusRect(window.model(), QStringLiteral("e"), 10, 20, 101, 51);
        QAction *action = elementMenusEntry(elementMenusEditSubMenu(window, subMenu), entry);
        QCOMPARE(window.getAlignAndDistributeValueForAction(action, e), value);
    }

    // While a container is entered, the canvas starts at the container's corner. Revealing has to
    // subtract that corner before it applies the zoom, or it would scroll to the wrong place.
    void revealInCanvasInsideAnEnteredContainer()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        // The skin is far smaller than the area in it, so the canvas can reach the width awaited
        // below only by taking its size from the entered container.
        model->setSize(800, 600);
        auto area = makeSkinElement<SkinElementScrollarea>(model);
        area->setId(QStringLiteral("area"));
        area->setParent(model->rootElement);
        area->setAbsoluteX(100);
        area->setAbsoluteY(50);
        area->setWidth(3000, true);
        area->setHeight(2000, true);
        auto child = elementMenusRect(model, QStringLiteral("child"), 2100, 1550, 40, 40, area);
        window.resize(1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.zoomBox()->setCurrentIndex(window.zoomBox()->findData(2.0));
        model->setEnteredContainer(area);
        model->selectOnly(child);
        window.slotSelectionChanged();
        // A QScrollArea puts its widget into a viewport, so the scroll area is the canvas's
        // grandparent.
        auto *scrollArea = qobject_cast<QScrollArea *>(window.canvas()->parentWidget()->parentWidget());
        QVERIFY(scrollArea);
        // The canvas should become 3000 * 2 = 6000 pixels wide. The test waits for it because the
        // scroll bars have no range for the target position before the canvas has grown.
        QTRY_VERIFY_WITH_TIMEOUT(window.canvas()->width() >= 6000, 5000);
        scrollArea->horizontalScrollBar()->setValue(0);
        scrollArea->verticalScrollBar()->setValue(0);
        // The child's corner on the canvas: (2100 - 100, 1550 - 50) at zoom 2.
        const QPoint corner(4000, 3000);
        const auto inView = [&] {
            const QPoint p = window.canvas()->mapTo(scrollArea->viewport(), corner);
            return scrollArea->viewport()->rect().contains(p);
        };
        // Makes sure that the corner starts out of view; otherwise the check after the trigger
        // could pass without any scrolling.
        QVERIFY(!inView());
        elementMenusAction(window, QStringLiteral("Reveal in Canvas"))->trigger();
        QVERIFY(inView());
        // With its margin of 200 pixels on the far side as well.
        const QPoint p = window.canvas()->mapTo(scrollArea->viewport(), corner);
        // The canvas measures 6000 by 4000 and the corner lies at 4000, 3000, so there is enough
        // canvas behind it to scroll the margin into view.
        QVERIFY(p.x() <= scrollArea->viewport()->width() - 200);
        QVERIFY(p.y() <= scrollArea->viewport()->height() - 200);
    }

    void revealInTreeOpensAndScrolls()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        // The container is the first child: its row comes last, below 40 others.
        auto box = makeSkinElement<SkinElementContainer>(model);
        box->setId(QStringLiteral("box"));
        box->setParent(model->rootElement);
        auto inner = elementMenusRect(model, QStringLiteral("inner"), 0, 0, 10, 10, box);
        for (int i = 0; i < 40; ++i)
            elementMenusRect(model, QStringLiteral("r%1").arg(i), 0, 0, 10, 10);
        // Closing the container takes away the row of its child, and rowCenterY() answers -1 for
        // an element without a row.
        box->guiTreeOpen = false;
        window.resize(1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        model->selectOnly(inner);
        window.slotSelectionChanged();
        QCOMPARE(window.tree()->rowCenterY(inner), -1);
        elementMenusAction(window, QStringLiteral("Reveal in Tree"))->trigger();
        QVERIFY(box->guiTreeOpen);
        auto *treeArea = qobject_cast<QScrollArea *>(window.tree()->parentWidget()->parentWidget());
        QVERIFY(treeArea);
        const int center = window.tree()->rowCenterY(inner);
        // The row lies deeper than the viewport is high, so it can be in view only if the tree was
        // scrolled as well as opened.
        QVERIFY(center > treeArea->viewport()->height());
        const QPoint p = window.tree()->mapTo(treeArea->viewport(), QPoint(1, center));
        QVERIFY(treeArea->viewport()->rect().contains(p));
    }

    // The window makes one search dialog at the first search and uses it again for the later ones.
    // Hiding it before each step makes the visibility checks prove that the step itself brought it
    // back.
    void searchesOfTheWindow()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        // Nothing to bring forward before the first search.
        window.openSearchDialog();
        QVERIFY(!window.findChild<DlgSkinSearch *>());
        auto first = elementMenusRect(model, QStringLiteral("first"), 0, 0, 10, 10);
        auto second = elementMenusRect(model, QStringLiteral("second"), 0, 0, 10, 10);
        // Two elements are selected, but the rename search is filled with the id of the current
        // one, "first".
        model->selectOnly(first);
        model->addToSelection(second);
        window.slotSelectionChanged();
        elementMenusAction(window, QStringLiteral("Rename Element..."))->trigger();
        auto *dialog = window.findChild<DlgSkinSearch *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->searchField()->text(), QStringLiteral("first"));
        QCOMPARE(dialog->scopeList()->currentData().toInt(), 3);
        QVERIFY(dialog->replaceMode());
        dialog->hide();
        window.findVariableUsage(QStringLiteral("counter"), false);
        // Still a single dialog, so the pointer fetched above remains the one the window uses.
        QCOMPARE(window.findChildren<DlgSkinSearch *>().size(), 1);
        QCOMPARE(dialog->searchField()->text(), QStringLiteral("counter"));
        QCOMPARE(dialog->scopeList()->currentData().toInt(), 4);
        QVERIFY(dialog->isVisible());
        dialog->hide();
        window.openSearchDialog();
        QVERIFY(dialog->isVisible());
        // The variables table's "Rename" searches the variable's usage, ready to replace.
        dialog->hide();
        // Replace mode is still on from the rename above. It is switched off here so that the
        // check below shows the signal turning it on.
        dialog->setReplaceMode(false);
        // The variable is not added to the model; its name alone is enough for the search.
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("speed");
        QVERIFY(window.properties()->variablesTable());
        emit window.properties()->variablesTable()->signalFindVariable(variable, true);
        QCOMPARE(dialog->searchField()->text(), QStringLiteral("speed"));
        QCOMPARE(dialog->scopeList()->currentData().toInt(), 4);
        QVERIFY(dialog->replaceMode());
        QVERIFY(dialog->isVisible());
    }

    void treeMenuOffersTheWindowsCommands()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        auto e = elementMenusRect(model, QStringLiteral("e"), 0, 0, 10, 10);
        // The clipboard belongs to the system and may hold something from another test or program,
        // so it is emptied to give the menu the same starting point in each run.
        QApplication::clipboard()->clear();
        // Brings the rows up to date with the new element, because rowCenterY() gives the click
        // position used in the next step.
        window.tree()->slotUpdateTree();
        std::unique_ptr<QMenu> menu(window.tree()->createContextMenu(QPoint(100, window.tree()->rowCenterY(e))));
        QVERIFY(menu);
        // The right click selected the element, and the window's commands followed.
        QCOMPARE(model->currentElement(), SkinElementSPtr(e));
        QVERIFY(elementMenusAction(window, QStringLiteral("Copy"))->isEnabled());
        QCOMPARE(elementMenusTexts(menu.get()),
                 (QStringList{"Copy", "Cut", "-", "Hide in Canvas", "Lock in Canvas", "-", "Reveal in Canvas",
                              "Find Element Usage...", "Rename Element...", "Assign Color", "-",
                              "Create Component from Selection"}));
        // The entry is the same action object as the window's, not a copy, so its enabled state
        // and what it triggers cannot differ from the window's.
        QCOMPARE(menu->actions().first(), elementMenusAction(window, QStringLiteral("Copy")));
    }
};

TURNSCOPE_TEST(TstElementMenus);
#include "tst_elementmenus.moc"
