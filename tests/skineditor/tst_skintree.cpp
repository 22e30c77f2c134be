// The element tree: its rows and content height, clicks on the toggle column, selection
// with Ctrl and Shift, row drags with their drop positions, keys, renaming in place, its
// context menus and that it paints something.
#include "testsupport/testsupport.h"

#include "skindialogtestpixels.h"
#include "skineditortestscene.h"

#include "common/bcdialogrunner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementaction.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skintree.h"
#include "skineditor/treescrollarea.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QToolTip>
#include <QUndoStack>
#include <QtTest>

namespace skintreetest {

// A skin whose rows read, top to bottom: C (a container holding c1 and c2), c2, c1, B, A.
// Each row is 36 pixels high in the normal mode, so the rows span y 0 to 179 and the end
// band 180 to 184.
struct SkinTreeScene
{
    // Members are built in this order: the model comes first because everything below takes it, c
    // comes before the two elements that name it as parent, and the tree comes last so that it is
    // destroyed before the controller and model it works on.
    SkinModel2SPtr model = skinEditorTestModel();
    std::shared_ptr<BcSkinController> controller = std::make_shared<BcSkinController>(model);
    SkinElementSPtr a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("A"));
    SkinElementSPtr b = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("B"));
    SkinElementSPtr c = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("C"));
    // Creation order is child order, and the tree lists children in reverse, so c2, created after
    // c1, gets the row above it.
    SkinElementSPtr c1 = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("c1"), c);
    SkinElementSPtr c2 = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("c2"), c);
    SkinTree tree{controller, model};

    SkinTreeScene()
    {
        // Changes the model announces reach the tree through this connection. A test that writes a
        // plain field such as guiTreeOpen, or appends to model->sounds, goes past the signal and
        // has to call slotUpdateTree() itself.
        QObject::connect(model.get(), &SkinModel2::changed, &tree, &SkinTree::slotUpdateTree);
        // The height of 10 is only a start value: slotUpdateTree() makes the widget as tall as its
        // content, here 185. The width stays and matters to tests that aim at the row's right end.
        tree.resize(320, 10);
        // Far more than the 185 pixels of content, so a drag in an ordinary test stays well away
        // from the viewport's bottom edge. autoScrollNearTheEdges() sets a small viewport instead.
        tree.setViewportHeight(1000);
        tree.slotUpdateTree();
        // Shown, so that mouse moves reach it as they reach a real window.
        tree.show();
        tree.activateWindow();
    }

    // Compares the current ids, so after a rename an element is found under its new name only;
    // renameInPlace() therefore asks for "Alpha", not "A". An unknown id gives null.
    SkinElementSPtr byId(const QString &id) const
    {
        for (const SkinElementSPtr &e : {a, b, c, c1, c2}) {
            if (e->id() == id)
                return e;
        }
        return nullptr;
    }

    // The y in the middle of the element's row.
    int rowY(const QString &id) const { return tree.rowCenterY(byId(id)); }

    // The ids come in the order of the selection list, which need not be the row order: a click on
    // B followed by a Ctrl-click on A reads "B,A".
    QString selectedIds() const
    {
        QStringList ids;
        for (const SkinElementSPtr &e : model->selectedElements)
            ids << e->id();
        return ids.join(QLatin1Char(','));
    }

    QUndoStack *stack() const { return controller->undoStack(); }
};

// Lists the children in model order, which is the reverse of the rows: the untouched scene gives
// "A,B,C" for the root while the tree shows C at the top and A at the bottom.
QString skinTreeChildIds(const SkinElementSPtr &parent)
{
    QStringList ids;
    for (const SkinElementSPtr &child : parent->children)
        ids << child->id();
    return ids.join(QLatin1Char(','));
}

// Separators become "-", so a comparison with a whole list also pins where they stand.
QStringList skinTreeMenuTexts(const QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Answers every box with its default and remembers the texts.
struct SkinTreeBoxes
{
    QStringList texts;

    // The runner's callback keeps a pointer to this object, so the object must stay in place for
    // as long as a dialog can open. renameInPlace() declares it before the scene, so it outlives
    // the tree.
    void install()
    {
        auto runner = std::make_shared<BcFakeDialogRunner>();
        runner->respond = [this](QDialog *dialog) {
            // A dialog of another kind is accepted as well, but leaves no text behind.
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                texts << box->windowTitle() + QLatin1String(": ") + box->text();
            return int(QDialog::Accepted);
        };
        BcDialogRunner::setCurrent(runner);
    }
};

} // namespace skintreetest

using namespace skintreetest;

// Each test builds its own model and tree, so no state passes from one to the next except what
// belongs to the whole process, such as the clipboard and the dialog runner. Positions are written
// as sums of row heights (36 per row, 5 for the end band), so a change to either measure in the
// tree means changing the numbers here too.
class TstSkinTree : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the tables are set up before any
    // element exists.
    void initTestCase()
    {
        initSkinEnumerationTables();
    }

    // Runs after each test function and each data row, also after a failed one. The dialog runner
    // must be replaced here because a fake one installed by SkinTreeBoxes still points to a local
    // object that is gone by now; the clipboard is emptied because the context menus read it.
    void cleanup()
    {
        BcDialogRunner::setCurrent(std::make_shared<BcModalDialogRunner>());
        QApplication::clipboard()->clear();
    }

    void contentHeight_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("sounds");
        QTest::addColumn<int>("height");
        // -1 stands for a skin without sounds, where there is no header row to look for.
        QTest::addColumn<int>("soundHeaderY");
        QTest::newRow("an empty skin is one pixel high") << 0 << 0 << 1 << -1;
        QTest::newRow("sounds alone: the header at the top, no band") << 0 << 2 << 3 * 36 << 0;
        QTest::newRow("elements alone end with the band") << 2 << 0 << 2 * 36 + 5 << -1;
        // Two element rows take 72 pixels and the band 5, so the header starts at 77; the header
        // and one sound add 72 more, which makes 149 in all.
        QTest::newRow("sounds follow the band") << 2 << 1 << 4 * 36 + 5 << 2 * 36 + 5;
    }

    void contentHeight()
    {
        QFETCH(int, elements);
        QFETCH(int, sounds);
        QFETCH(int, height);
        QFETCH(int, soundHeaderY);
        const SkinModel2SPtr model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        for (int i = 0; i < elements; ++i)
            skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("e%1").arg(i));
        // The sounds go straight into the list, without a signal, which is enough because
        // slotUpdateTree() runs after the loop.
        for (int i = 0; i < sounds; ++i) {
            auto sound = std::make_shared<SkinSound>(model);
            sound->id = QStringLiteral("s%1").arg(i);
            model->sounds.append(sound);
        }
        SkinTree tree(controller, model);
        tree.resize(300, 10);
        tree.slotUpdateTree();
        QCOMPARE(tree.contentHeight(), height);
        // The widget was resized to a height of 10 above, so this shows that the update itself set
        // the height to that of the content.
        QCOMPARE(tree.height(), height);
        if (soundHeaderY >= 0) {
            // The header row holds no sound; the first sound follows it.
            QVERIFY(!tree.soundAt(soundHeaderY + 1));
            // One pixel into the row after the header. With sounds alone the header covers y 0 to
            // 35, so this asks at y 37.
            QCOMPARE(tree.soundAt(soundHeaderY + 36 + 1), model->sounds.first().get());
            // A click on the header's triangle folds the sounds away.
            QTest::mouseClick(&tree, Qt::LeftButton, Qt::NoModifier, QPoint(30, soundHeaderY + 10));
            // Only the sound rows go and the header stays, so it can be clicked again: two sounds
            // alone shrink from 108 to 36 pixels, the mixed skin from 149 to 113.
            QCOMPARE(tree.contentHeight(), height - sounds * 36);
        }
    }

    void rowsFollowTheStackingOrder()
    {
        SkinTreeScene scene;
        // The probes fall in different rows: 0 is the first pixel of row 0, 40 lies in row 1 (36
        // to 71), 100 in row 2 (72 to 107) and 179 is the last pixel of row 4. 181 is already in
        // the band, which belongs to no element.
        QCOMPARE(scene.tree.elementAt(0, 0), scene.c);
        QCOMPARE(scene.tree.elementAt(0, 40), scene.c2);
        QCOMPARE(scene.tree.elementAt(0, 100), scene.c1);
        QCOMPARE(scene.tree.elementAt(0, 179), scene.a);
        QVERIFY(!scene.tree.elementAt(0, 181));
        // B is the fourth row, so three rows lie above it: 108 + 18 = 126.
        QCOMPARE(scene.tree.rowCenterY(scene.b), 3 * 36 + 18);
        // A collapsed container hides its rows; its content has none.
        scene.c->guiTreeOpen = false;
        // The line above wrote the field directly, so the tree has to be told to lay out its rows
        // again.
        scene.tree.slotUpdateTree();
        // -1 is the answer for an element without a row. A mouse position built from it would miss
        // the tree, so rowY() is only useful for rows that are shown.
        QCOMPARE(scene.tree.rowCenterY(scene.c1), -1);
        // With c2 and c1 gone, B moves up from the fourth row to the second, which covers y 36 to
        // 71.
        QCOMPARE(scene.tree.elementAt(0, 40), scene.b);
        QCOMPARE(scene.tree.contentHeight(), 3 * 36 + 5);
        // An entered container shows only its content, at the first level.
        scene.c->guiTreeOpen = true;
        // Unlike the field write above, this needs no slotUpdateTree() afterwards for the answers
        // below to be right.
        scene.model->setEnteredContainer(scene.c);
        QCOMPARE(scene.tree.elementAt(0, 0), scene.c2);
        QCOMPARE(scene.tree.rowCenterY(scene.a), -1);
        QCOMPARE(scene.tree.contentHeight(), 2 * 36 + 5);
    }

    // Unit 0 prints whole pixels and unit 1 a percentage with two decimals, chosen for x and y
    // separately, as the mixed row shows. The arrow in front depends on the anchor.
    void positionText_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("xUnit");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("yUnit");
        QTest::addColumn<QString>("text");
        QTest::newRow("pixels, top left") << 0 << 12.4 << 0 << -3.0 << 0 << QStringLiteral("  \u2B68") + "12,-3";
        // The value passes through a float, and the float nearest to 12.345 lies slightly above
        // it, at about 12.3450003, so two decimals give 12.35.
        QTest::newRow("percent, centre") << 4 << 50.0 << 1 << 12.345 << 1 << QStringLiteral("  \u2B25") + "50.00%,12.35%";
        QTest::newRow("mixed, bottom right") << 8 << 1000.0 << 0 << 5.5 << 1 << QStringLiteral("  \u2B66") + "1000,5.50%";
    }

    void positionText()
    {
        QFETCH(int, anchor);
        QFETCH(double, x);
        QFETCH(int, xUnit);
        QFETCH(double, y);
        QFETCH(int, yUnit);
        QFETCH(QString, text);
        const SkinModel2SPtr model = skinEditorTestModel();
        auto e = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("e"));
        e->anchor = anchor;
        e->setXUnit(xUnit);
        e->setYUnit(yUnit);
        // The table holds doubles, but the element takes floats, so the text is made from the
        // float's value.
        e->setXValue(float(x));
        e->setYValue(float(y));
        QCOMPARE(SkinTree::elementPositionText(e), text);
    }

    void soundLevelText_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<QString>("text");
        // 0.8f turned into a double is about 0.800000012. Text made from that double with many
        // digits would show the tail, so the level has to be written with the float's own
        // precision.
        QTest::newRow("a fraction reads as typed, not as its nearest double") << 0.8f << " (Level: 0.8)";
        QTest::newRow("a whole level has no decimals") << 1.0f << " (Level: 1)";
        QTest::newRow("quarter") << 0.25f << " (Level: 0.25)";
    }

    void soundLevelText()
    {
        QFETCH(float, level);
        QFETCH(QString, text);
        // The default locale is set for the whole process, so the expected decimal point does not
        // depend on the language of the machine.
        QLocale::setDefault(QLocale::c());
        const SkinModel2SPtr model = skinEditorTestModel();
        SkinSound sound(model);
        sound.level = level;
        QCOMPARE(SkinTree::soundLevelText(sound), text);
    }

    // B's row covers y 108 to 143 and A's 144 to 179. The same target B gives "into" at y 126 and
    // "above" at y 109, so the distance to the row boundary decides.
    void dropPositions_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<int>("dropY");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("markY");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("children");
        QTest::newRow("middle of a row: a thin frame, into it")
            << "A" << 3 * 36 + 18 << int(SkinTree::DropInto) << "B" << 3 * 36 << "B" << "A";
        QTest::newRow("near a row boundary: a thick line above the lower row")
            << "A" << 3 * 36 + 1 << int(SkinTree::DropAbove) << "B" << 3 * 36 << "root" << "B,A,C";
        QTest::newRow("below the last row: the band, at the end")
            << "B" << 5 * 36 + 2 << int(SkinTree::DropAtEnd) << "A" << 5 * 36 + 2 << "root" << "B,A,C";
        QTest::newRow("the last pixels of the last row: a thick line below it, into its parent")
            << "c2" << 5 * 36 - 2 << int(SkinTree::DropBelow) << "A" << 5 * 36 - 3 << "root" << "c2,A,B,C";
    }

    void dropPositions()
    {
        QFETCH(QString, dragged);
        QFETCH(int, dropY);
        QFETCH(int, position);
        QFETCH(QString, target);
        QFETCH(int, markY);
        QFETCH(QString, parent);
        QFETCH(QString, children);
        SkinTreeScene scene;
        // The whole model as XML, kept to show at the end that undoing restores it completely and
        // not just the parent.
        const QByteArray before = scene.model->toXml(nullptr);
        // x 150 lies right of the toggle column, where a press selects the row and can start a
        // drag. In the toggle column the same press would switch visibility or fold.
        QTest::mousePress(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(150, scene.rowY(dragged)));
        QTest::mouseMove(&scene.tree, QPoint(150, dropY));
        QVERIFY(scene.tree.isDragging());
        QCOMPARE(scene.tree.dropPosition(), position);
        // The drop position alone is not enough to place the element, so both are checked while
        // the button is still down; the release then acts on them.
        QCOMPARE(scene.tree.dropTarget(), scene.byId(target));
        // Nothing was selected before, so the press itself has selected the dragged row.
        QCOMPARE(scene.selectedIds(), dragged);
        // The drop mark is painted in black across the row.
        const QImage shot = scene.tree.grab().toImage();
        // Sampled in the middle of the width, x 160, so that a mark drawn only at one end of the
        // row would not pass.
        QCOMPARE(QColor(shot.pixel(scene.tree.width() / 2, markY)), QColor(Qt::black));
        QTest::mouseRelease(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(150, dropY));
        QVERIFY(!scene.tree.isDragging());
        const SkinElementSPtr newParent = parent == QLatin1String("root") ? scene.model->rootElement : scene.byId(parent);
        QCOMPARE(scene.byId(dragged)->parent(), newParent);
        QCOMPARE(skinTreeChildIds(newParent), children);
        QCOMPARE(scene.stack()->undoText(), QStringLiteral("Rearrange Element \"%1\"").arg(dragged));
        // Undoes until the stack is empty, so the test does not depend on how many steps a drop
        // puts there.
        while (scene.stack()->canUndo())
            scene.stack()->undo();
        QCOMPARE(scene.model->toXml(nullptr), before);
    }

    void refusedDrops_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("dropOn");
        QTest::newRow("onto a selected row") << QStringList{"A", "B"} << "A" << "B";
        // Dropping C on its own child c1 would make C a descendant of itself and cut both off from
        // the root.
        QTest::newRow("inside a selected element") << QStringList{"C"} << "C" << "c1";
    }

    void refusedDrops()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, dragged);
        QFETCH(QString, dropOn);
        SkinTreeScene scene;
        // The first id becomes the current element before the selection is filled, which gives the
        // state a user reaches by clicking one row and adding others.
        scene.model->setCurrentElement(scene.byId(selection.first()));
        for (const QString &id : selection)
            scene.model->addToSelection(scene.byId(id));
        const QByteArray before = scene.model->toXml(nullptr);
        QTest::mousePress(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(150, scene.rowY(dragged)));
        QTest::mouseMove(&scene.tree, QPoint(150, scene.rowY(dropOn)));
        // The target is reported even though the drop will be refused: the refusal happens on
        // release, which leaves no undo step and an unchanged model.
        QCOMPARE(scene.tree.dropTarget(), scene.byId(dropOn));
        QTest::mouseRelease(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(150, scene.rowY(dropOn)));
        QCOMPARE(scene.stack()->count(), 0);
        QCOMPARE(scene.model->toXml(nullptr), before);
        // The target is cleared after a refused drop too, so no mark stays behind.
        QVERIFY(!scene.tree.dropTarget());
    }

    void toggleColumn()
    {
        SkinTreeScene scene;
        // B starts locked, so one click has to treat the two selected elements differently.
        scene.b->guiLock = true;
        scene.model->setCurrentElement(scene.a);
        scene.model->addToSelection(scene.a);
        scene.model->addToSelection(scene.b);
        // Created after the setup, so it counts only what the clicks cause.
        QSignalSpy stateSpy(scene.model.get(), &SkinModel2::activeElementStateChanged);
        // The eye of a selected element: every selected one takes the opposite of its state,
        // and the locked one is opened instead.
        QTest::mouseClick(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(10, scene.rowY("A")));
        QVERIFY(!scene.a->guiVisible);
        QVERIFY(scene.b->guiVisible);
        QVERIFY(!scene.b->guiLock);
        // Two elements changed, but the click reports them with a single signal.
        QCOMPARE(stateSpy.count(), 1);
        // With Alt the column locks, following the clicked element.
        QTest::mouseClick(&scene.tree, Qt::LeftButton, Qt::AltModifier, QPoint(10, scene.rowY("B")));
        // B was unlocked by the click before, so following B means locking, and A, which was never
        // locked, is locked along with it.
        QVERIFY(scene.a->guiLock && scene.b->guiLock);
        // An unselected element toggles alone; the selection stays.
        QTest::mouseClick(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(10, scene.rowY("c1")));
        QVERIFY(!scene.c1->guiVisible);
        QVERIFY(!scene.a->guiVisible);
        // c1 toggled without being selected: a click in this column never replaces the selection,
        // unlike one further right.
        QCOMPARE(scene.selectedIds(), QStringLiteral("A,B"));
        // The expander folds the container; none of this is an undo step.
        QTest::mouseClick(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(30, scene.rowY("C")));
        // x 30 hits the expander of a top-level row, while x 10 hits the eye. Deeper rows are
        // indented, so the same x would not do for them.
        QVERIFY(!scene.c->guiTreeOpen);
        // The rows of c1 and c2 are gone: 3 x 36 + 5 = 113 instead of 185.
        QCOMPARE(scene.tree.contentHeight(), 3 * 36 + 5);
        // This covers all the clicks of the test: visibility, lock and folding change how the
        // editor shows the skin and leave the undo stack alone.
        QCOMPARE(scene.stack()->count(), 0);
    }

    void clickSelection_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("current");
        // "^X" is a Ctrl-click on X, "+X" a Shift-click.
        QTest::newRow("a plain click selects alone") << QStringList{"B", "A"} << "A" << "A";
        QTest::newRow("Ctrl adds") << QStringList{"B", "^A"} << "B,A" << "B";
        // After B and Ctrl+A the selection is "B,A" with B current. Ctrl+B removes the current
        // element itself, so the current role has to move on to A.
        QTest::newRow("Ctrl removes; the first one left becomes current")
            << QStringList{"B", "^A", "^B"} << "A" << "A";
        QTest::newRow("Shift takes the rows between the anchor and the click")
            << QStringList{"c2", "+B"} << "c2,c1,B" << "c2";
        // The clicked row C comes first in the list, but the current element stays the anchor B,
        // so the current element is not always the first selected one.
        QTest::newRow("Shift upwards lists the rows in row order") << QStringList{"B", "+C"} << "C,c2,c1,B" << "B";
        QTest::newRow("Shift after Ctrl-removing the current ranges from the new first")
            << QStringList{"c2", "^A", "^c2", "+c1"} << "c1,B,A" << "A";
        // The second Shift-click replaces the first range instead of adding to it: C to B is
        // dropped and only B to A remains.
        QTest::newRow("consecutive Shift-clicks keep the anchor") << QStringList{"B", "+C", "+A"} << "B,A" << "B";
        QTest::newRow("Shift without a current element starts at the click") << QStringList{"+B"} << "B" << "B";
    }

    void clickSelection()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, selected);
        QFETCH(QString, current);
        SkinTreeScene scene;
        QSignalSpy selectionSpy(&scene.tree, &SkinTree::signalSelectionChanged);
        for (const QString &click : clicks) {
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            QString id = click;
            if (click.startsWith(QLatin1Char('^')))
                modifiers = Qt::ControlModifier;
            else if (click.startsWith(QLatin1Char('+')))
                modifiers = Qt::ShiftModifier;
            // Cuts off the marker, so the rest is the plain id that rowY() can look up.
            if (modifiers != Qt::NoModifier)
                id = click.mid(1);
            QTest::mouseClick(&scene.tree, Qt::LeftButton, modifiers, QPoint(150, scene.rowY(id)));
        }
        QCOMPARE(scene.selectedIds(), selected);
        QCOMPARE(scene.model->currentElement(), scene.byId(current));
        // Each click announces the selection once, also when it changes several rows at once.
        QCOMPARE(selectionSpy.count(), clicks.size());
    }

    void arrowKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Down on the last row wraps to the first") << "A" << int(Qt::Key_Down) << "C";
        QTest::newRow("Down into an expanded container") << "C" << int(Qt::Key_Down) << "c2";
        QTest::newRow("Down out of a container") << "c1" << int(Qt::Key_Down) << "B";
        // In this scene A is also the very last row, as no container at the end could hide a
        // difference.
        QTest::newRow("Up on the first row goes to the last top-level row") << "C" << int(Qt::Key_Up) << "A";
        // C is expanded, so the row right above B is the container's lowest child c1 and not C
        // itself.
        QTest::newRow("Up into the last row of a container") << "B" << int(Qt::Key_Up) << "c1";
        QTest::newRow("Up from a first row to its container") << "c2" << int(Qt::Key_Up) << "C";
    }

    void arrowKeys()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        SkinTreeScene scene;
        scene.model->selectOnly(scene.byId(from));
        QTest::keyClick(&scene.tree, Qt::Key(key));
        QCOMPARE(scene.selectedIds(), to);
        QCOMPARE(scene.model->currentElement(), scene.byId(to));
    }

    void keysOutsideTheDisplayedRows()
    {
        SkinTreeScene scene;
        // Inside the entered container only c2 and c1 have rows. B is selected but not shown, so
        // the arrow keys have no row to start from and must leave the selection alone.
        scene.model->setEnteredContainer(scene.c);
        scene.model->selectOnly(scene.b);
        QTest::keyClick(&scene.tree, Qt::Key_Down);
        QTest::keyClick(&scene.tree, Qt::Key_Up);
        QCOMPARE(scene.selectedIds(), QStringLiteral("B"));
        // Space and the side arrows fold and unfold the current element.
        scene.model->setEnteredContainer(nullptr);
        scene.model->selectOnly(scene.c);
        QTest::keyClick(&scene.tree, Qt::Key_Left);
        QVERIFY(!scene.c->guiTreeOpen);
        QTest::keyClick(&scene.tree, Qt::Key_Right);
        QVERIFY(scene.c->guiTreeOpen);
        QTest::keyClick(&scene.tree, Qt::Key_Space);
        QVERIFY(!scene.c->guiTreeOpen);
        QSignalSpy focusSpy(&scene.tree, &SkinTree::signalFocusCanvas);
        QTest::keyClick(&scene.tree, Qt::Key_Tab);
        // Qt would normally use Tab to move the focus to the next widget; the tree catches it and
        // emits its own signal instead.
        QCOMPARE(focusSpy.count(), 1);
        // Delete removes the selection as one step.
        QTest::keyClick(&scene.tree, Qt::Key_Delete);
        // The scene still holds C through its shared pointer, so C can be examined after it has
        // left the tree.
        QVERIFY(!scene.c->parent());
        // One step also shows that the folding above added none.
        QCOMPARE(scene.stack()->count(), 1);
    }

    void renameInPlace_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("50 characters are accepted") << 50 << true;
        QTest::newRow("51 characters are refused") << 51 << false;
    }

    void renameInPlace()
    {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        // Must come before the scene and be installed before the edit, because the refused name
        // opens a message box that would otherwise wait for a user.
        SkinTreeBoxes boxes;
        boxes.install();
        SkinTreeScene scene;
        // Setting the id directly puts nothing on the undo stack, so the count below belongs to
        // the editor alone.
        scene.a->setId(QStringLiteral("Alpha"));
        scene.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.tree));
        // The id starts right of the thumbnail: 30 + 1 x 20 + 26.
        QTest::mouseDClick(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(80, scene.rowY("Alpha")));
        QLineEdit *editor = scene.tree.idEditor();
        // isVisible() is true only when the parents are visible too, which is why the tree is
        // shown first.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Alpha"));
        QCOMPARE(editor->height(), 20);
        const QString id(length, QLatin1Char('x'));
        editor->setText(id);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return closes the editor in both cases; after a refusal the old id stays and the user
        // would have to start again.
        QVERIFY(!editor->isVisible());
        // The limit is inclusive: 50 characters replace "Alpha" and add one undo step, 51 leave
        // the id and the stack as they were.
        QCOMPARE(scene.a->id(), accepted ? id : QStringLiteral("Alpha"));
        QCOMPARE(scene.stack()->count(), accepted ? 1 : 0);
        QCOMPARE(boxes.texts,
                 accepted ? QStringList()
                          : QStringList{"Warning: The Element ID cannot contain line breaks, and can only be 50 "
                                        "characters long."});
    }

    void renameSoundAndEnterContainer()
    {
        SkinTreeScene scene;
        auto sound = std::make_shared<SkinSound>(scene.model);
        sound->id = QStringLiteral("Click");
        sound->level = 0.5f;
        // Level and data are filled so that a rename which rebuilt the sound and lost its content
        // would be noticed.
        sound->data = QByteArray("bytes");
        scene.model->sounds.append(sound);
        scene.tree.slotUpdateTree();
        scene.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.tree));
        // The first sound row follows the band and the header: 5 x 36 + 5 + 36.
        const int soundY = 5 * 36 + 5 + 36 + 18;
        // 30 + 61 + 3 = 94 lies just inside the sound's name. The vertical position 239 is the
        // middle of the row that starts at 221.
        QTest::mouseDClick(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(30 + 61 + 3, soundY));
        QVERIFY(scene.tree.idEditor()->isVisible());
        scene.tree.idEditor()->setText(QStringLiteral("Clack"));
        QTest::keyClick(scene.tree.idEditor(), Qt::Key_Return);
        // Read through the pointer taken before the edit, so the rename has to change this very
        // object.
        QCOMPARE(sound->id, QStringLiteral("Clack"));
        QCOMPARE(sound->data, QByteArray("bytes"));
        QCOMPARE(scene.stack()->count(), 1);
        QCOMPARE(scene.stack()->undoText(), QStringLiteral("Modify Sound"));
        // A double click on a scroll area outside its id enters it.
        auto area = skinEditorTestElement<SkinElementScrollarea>(scene.model, QStringLiteral("Area"));
        scene.tree.slotUpdateTree();
        // x 300 is far right of the short name in a tree 320 wide. On the name itself a double
        // click opens the id editor instead.
        QTest::mouseDClick(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(300, scene.tree.rowCenterY(area)));
        // The conversion gives both sides the same type, which QCOMPARE needs.
        QCOMPARE(scene.model->enteredContainer(), SkinElementSPtr(area));
    }

    void elementMenu()
    {
        SkinTreeScene scene;
        scene.model->selectOnly(scene.a);
        scene.model->addToSelection(scene.b);
        // Only B has an action, while the menu is opened on A, so "Delete All Actions" can come
        // only from a look at the whole selection.
        scene.b->actions.append(std::make_shared<SkinElementAction>(scene.b));
        // The comment counts as a child next to the action, hence the plural "Paste Actions"
        // below.
        QApplication::clipboard()->setText(
            QStringLiteral("<actions><!-- copied --><action type=\"1\"/></actions>"));
        // A selected row keeps the selection; an action of any selected element offers the delete.
        std::unique_ptr<QMenu> menu(scene.tree.createContextMenu(QPoint(150, scene.rowY("A"))));
        QVERIFY(menu);
        QCOMPARE(scene.selectedIds(), QStringLiteral("A,B"));
        QStringList texts = skinTreeMenuTexts(menu.get());
        QVERIFY(texts.contains(QStringLiteral("Assign Color")));
        QVERIFY(texts.contains(QStringLiteral("Paste Actions")));
        QVERIFY(texts.contains(QStringLiteral("Delete All Actions")));
        QVERIFY(!texts.contains(QStringLiteral("Delete All Modifiers")));
        QVERIFY(!texts.contains(QStringLiteral("Expand Element")));
        // An unselected plain container is selected alone and has no "Expand Element".
        QApplication::clipboard()->setText(QStringLiteral("no xml"));
        QSignalSpy selectionSpy(&scene.tree, &SkinTree::signalSelectionChanged);
        menu.reset(scene.tree.createContextMenu(QPoint(150, scene.rowY("C"))));
        QCOMPARE(scene.selectedIds(), QStringLiteral("C"));
        // The right click replaced the selection "A,B" by C, with one signal.
        QCOMPARE(selectionSpy.count(), 1);
        texts = skinTreeMenuTexts(menu.get());
        QVERIFY(!texts.contains(QStringLiteral("Expand Element")));
        // The texts are joined so that one search rules out each kind of paste entry, whatever
        // word follows.
        QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("Paste")));
        // A scroll area offers to enter it.
        auto area = skinEditorTestElement<SkinElementScrollarea>(scene.model, QStringLiteral("Area"));
        scene.tree.slotUpdateTree();
        menu.reset(scene.tree.createContextMenu(QPoint(150, scene.tree.rowCenterY(area))));
        QAction *expand = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("Expand Element"))
                expand = action;
        }
        QVERIFY(expand);
        expand->trigger();
        QCOMPARE(scene.model->enteredContainer(), SkinElementSPtr(area));
    }

    void colourTag()
    {
        SkinTreeScene scene;
        scene.model->selectOnly(scene.a);
        scene.model->addToSelection(scene.b);
        std::unique_ptr<QMenu> menu(scene.tree.createContextMenu(QPoint(150, scene.rowY("A"))));
        QMenu *colors = nullptr;
        // The colour menu is recognised by being a submenu. If this context menu got a second one,
        // the loop would take the last and the search for "orange" could fail.
        for (QAction *action : menu->actions()) {
            if (action->menu())
                colors = action->menu();
        }
        QVERIFY(colors);
        // The tag takes the tag colour's own shade, on every selected element, as one step.
        QAction *orange = nullptr;
        QAction *none = nullptr;
        for (QAction *action : colors->actions()) {
            // The entries are found by their data, so their visible text can change without
            // breaking the test.
            if (action->data().toString() == QLatin1String("orange"))
                orange = action;
            if (action->data().toString() == QLatin1String("nocolor"))
                none = action;
        }
        QVERIFY(orange && none);
        orange->trigger();
        QCOMPARE(scene.a->highlightColor, QColor(QStringLiteral("#ffc427")));
        QCOMPARE(scene.b->highlightColor, QColor(QStringLiteral("#ffc427")));
        QCOMPARE(scene.stack()->count(), 1);
        // The tag paints a frame around the toggle icon.
        const QImage shot = scene.tree.grab().toImage();
        // x 1 is at the tree's left edge, within the frame around the toggle icon of A's row.
        QCOMPARE(QColor(shot.pixel(1, scene.rowY("A"))), QColor(QStringLiteral("#ffc427")));
        none->trigger();
        QVERIFY(!scene.a->highlightColor.isValid());
    }

    void soundMenuAndScrollAreaMenu()
    {
        SkinTreeScene scene;
        auto sound = std::make_shared<SkinSound>(scene.model);
        sound->id = QStringLiteral("Click");
        scene.model->sounds.append(sound);
        scene.tree.slotUpdateTree();
        // Three parts lie above the first sound: five rows (180), the band (5) and the header
        // (36). Half a row more gives 239.
        const int soundY = 5 * 36 + 5 + 36 + 18;
        // No menu on the header or left of the sound's icon column.
        QVERIFY(!scene.tree.createContextMenu(QPoint(150, 5 * 36 + 5 + 18)));
        QVERIFY(!scene.tree.createContextMenu(QPoint(10, soundY)));
        std::unique_ptr<QMenu> menu(scene.tree.createContextMenu(QPoint(150, soundY)));
        QVERIFY(menu);
        // Opening the menu marks the sound it will act on.
        QCOMPARE(scene.tree.highlightedSound(), sound.get());
        QCOMPARE(skinTreeMenuTexts(menu.get()), QStringList{"Delete"});
        menu->actions().first()->trigger();
        QVERIFY(scene.model->sounds.isEmpty());
        // The sound is gone from the model but kept alive by the local pointer, and the removal is
        // a step that can be undone.
        QCOMPARE(scene.stack()->undoText(), QStringLiteral("Delete Sound"));

        // The scroll area's menu appears only below the tree's content.
        TreeScrollArea area(scene.controller);
        // setWidget() below makes the scroll area the owner of this tree, so it must not be
        // deleted here. It shares the model and controller with the scene's own tree.
        auto *areaTree = new SkinTree(scene.controller, scene.model);
        area.resize(320, 600);
        area.skinTree = areaTree;
        area.setWidget(areaTree);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The width follows the viewport while the height follows the content; the sound was
        // deleted above, so only the five rows and the band count.
        QCOMPARE(areaTree->width(), area.viewport()->width());
        QCOMPARE(areaTree->height(), 5 * 36 + 5);
        QVERIFY(!area.createContextMenu(QPoint(10, 20)));
        QApplication::clipboard()->setText(QStringLiteral("<skin><element/></skin>"));
        // Ten pixels below the content: the tree ends at 185 and the area is 600 high, so y 195 is
        // free space.
        menu.reset(area.createContextMenu(QPoint(10, areaTree->contentHeight() + 10)));
        QVERIFY(menu);
        QCOMPARE(skinTreeMenuTexts(menu.get()), (QStringList{"Add sound", "-", "Paste Element"}));
        QApplication::clipboard()->setText(QStringLiteral("<actions><action/></actions>"));
        menu.reset(area.createContextMenu(QPoint(10, areaTree->contentHeight() + 10)));
        // Actions need an element to go to, and there is none below the content, so neither a
        // paste entry nor its separator appears.
        QCOMPARE(skinTreeMenuTexts(menu.get()), QStringList{"Add sound"});
        // The menu belongs to the area, which goes first.
        menu.reset();
    }

    // The root tag picks the noun and the number of its children picks singular or plural; the tag
    // names of the children do not matter, as the "elements" row shows.
    void pasteEntries_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("entry");
        QTest::newRow("one action") << "<actions><action/></actions>" << "Paste Action";
        QTest::newRow("a comment counts as a child") << "<actions><!-- c --><action/></actions>" << "Paste Actions";
        QTest::newRow("one modifier") << "<modifiers><modifier/></modifiers>" << "Paste Modifier";
        QTest::newRow("elements") << "<skin><a/><b/></skin>" << "Paste Elements";
        QTest::newRow("another root") << "<variables><v/></variables>" << "";
        QTest::newRow("not XML") << "just text" << "";
        QTest::newRow("empty") << "" << "";
    }

    void pasteEntries()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, entry);
        // The text is passed in directly, so this test does not touch the real clipboard.
        QCOMPARE(SkinTree::pasteEntryText(clipboard, false), entry);
    }

    void paintsRowsAndCompactMode()
    {
        SkinTreeScene scene;
        scene.model->selectOnly(scene.b);
        const QImage shot = scene.tree.grab().toImage();
        QVERIFY(skinDialogShowsSomething(shot));
        // The current row is filled with the highlight colour right of the toggle column.
        QCOMPARE(QColor(shot.pixel(200, scene.rowY("B") - 10)), scene.tree.palette().color(QPalette::Highlight));
        scene.tree.setCompactMode(true);
        QCOMPARE(scene.tree.rowHeight(), 24);
        QCOMPARE(scene.tree.thumbnailSize(), 20);
        // Compact rows are 24 high: 72 + 12 = 84. The band keeps its 5 pixels, so the content is
        // 125 high.
        QCOMPARE(scene.tree.rowCenterY(scene.b), 3 * 24 + 12);
        QCOMPARE(scene.tree.contentHeight(), 5 * 24 + 5);
        QVERIFY(skinDialogShowsSomething(scene.tree.grab().toImage()));
    }

    void nestedNamesKeepRoomInANarrowTree_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("the tree's least width") << 180;
        QTest::newRow("a tree of 1024 x 700") << 210;
    }

    // In a narrow tree the deepest row shown still shows the start of its name: the
    // levels come closer together before the name is cut to nothing.
    void nestedNamesKeepRoomInANarrowTree()
    {
        QFETCH(int, width);
        SkinModel2SPtr model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        SkinElementSPtr parent;
        // Each container becomes the parent of the next, so the rectangle added after the loop
        // sits on the fifth level.
        for (int level = 1; level <= 4; ++level) {
            parent = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("Container %1").arg(level),
                                                                 parent);
            // One closed container would hide all below it, and rowCenterY() would then answer -1
            // for the deepest element.
            parent->guiTreeOpen = true;
        }
        const SkinElementSPtr deepest =
            skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("button_close"), parent);
        SkinTree tree(controller, model);
        tree.resize(width, 10);
        tree.setViewportHeight(1000);
        tree.slotUpdateTree();
        const int y = tree.rowCenterY(deepest);
        const QImage named = tree.grab().toImage();
        // The tree is painted once with and once without the name, at the same size. The pixels
        // that differ are the name, so no knowledge of the indentation is needed.
        deepest->setId(QString());
        const QImage unnamed = tree.grab().toImage();
        // The columns where the name is drawn.
        int left = width;
        int right = -1;
        for (int x = 0; x < width; ++x) {
            // 17 lines around the middle of the row, well inside its 36 pixels, so neighbouring
            // rows play no part.
            for (int dy = -8; dy <= 8; ++dy) {
                if (named.pixel(x, y + dy) != unnamed.pixel(x, y + dy)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // Both ends count: columns 100 to 149 make 50.
        const int shown = right - left + 1;
        // Measured with the tree's own font, so the demand fits whatever font the platform
        // supplies. It is the first seven characters of "button_close".
        const int wanted = tree.fontMetrics().horizontalAdvance(QStringLiteral("button_"));
        QVERIFY2(shown >= wanted, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(wanted)));
    }

    void autoScrollNearTheEdges()
    {
        SkinTreeScene scene;
        // Scroll position and viewport height together make y 100 to 159 the visible part, which
        // holds the middle of B's row at 126.
        scene.tree.setScrollPosition(100);
        scene.tree.setViewportHeight(60);
        QSignalSpy scrollSpy(&scene.tree, &SkinTree::signalScrollToYPos);
        QTest::mousePress(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(150, scene.rowY("B")));
        // Within 50 pixels of the viewport's top edge: the timer scrolls up in steps of 50.
        QTest::mouseMove(&scene.tree, QPoint(150, 120));
        QVERIFY(scene.tree.autoScrollTimer()->isActive());
        QCOMPARE(scene.tree.autoScrollTimer()->interval(), 200);
        // Drops signals from before, so that wait() needs a fresh tick of the timer.
        scrollSpy.clear();
        QVERIFY(scrollSpy.wait(5000));
        // 120 is 20 pixels below the top edge, and one step up from 100 gives 50.
        QCOMPARE(scrollSpy.last().at(0).toInt(), 50);
        // Below the viewport's bottom edge it scrolls down past it.
        QTest::mouseMove(&scene.tree, QPoint(150, 175));
        scrollSpy.clear();
        QVERIFY(scrollSpy.wait(5000));
        // The step is added to the bottom edge, 100 + 60 = 160. The 100 still holds after the
        // first scroll signal because nothing in this test answers it with setScrollPosition().
        QCOMPARE(scrollSpy.last().at(0).toInt(), 100 + 60 + 50);
        QTest::mouseRelease(&scene.tree, Qt::LeftButton, Qt::NoModifier, QPoint(150, 175));
        // The release has to stop the timer, or the view would go on scrolling without a drag.
        QVERIFY(!scene.tree.autoScrollTimer()->isActive());
    }

    void toolTips()
    {
        SkinTreeScene scene;
        scene.b->notes = QStringLiteral("Only shown on phones");
        scene.model->addElementWarning(scene.b, SkinElementWarning::IdNotUnique, SkinModel2::NoLogicProperty);
        scene.tree.slotUpdateTree();
        // Sends the help event by hand instead of waiting for the mouse to rest. sendEvent()
        // returns after the tree has handled it, so the tip's text can be read at once.
        const auto tipAt = [&](int x) {
            QToolTip::hideText();
            const QPoint pos(x, scene.rowY("B"));
            QHelpEvent help(QEvent::ToolTip, pos, scene.tree.mapToGlobal(pos));
            QApplication::sendEvent(&scene.tree, &help);
            return QToolTip::text();
        };
        // Over the warning icon at the row's right end: the warnings; elsewhere the whole id
        // above the notes.
        QCOMPARE(tipAt(scene.tree.width() - 12), QStringLiteral("The ID of this element is not unique."));
        QCOMPARE(tipAt(100), QStringLiteral("B\nOnly shown on phones"));
    }

    void revealExpandsAncestors()
    {
        SkinTreeScene scene;
        // With C closed, c1 has no row, so revealElement() must open C before it can work out
        // where to scroll.
        scene.c->guiTreeOpen = false;
        scene.model->selectOnly(scene.c1);
        QSignalSpy scrollSpy(&scene.tree, &SkinTree::signalScrollToYPos);
        scene.tree.revealElement(scene.c1);
        QVERIFY(scene.c->guiTreeOpen);
        QVERIFY(scrollSpy.count() >= 2);
        // c1 is the third row, so its top is at 72 and its bottom at 108. The last two signals ask
        // for both edges, top first, which brings the whole row into view; earlier signals are
        // left open.
        QCOMPARE(scrollSpy.at(scrollSpy.count() - 2).at(0).toInt(), 2 * 36);
        QCOMPARE(scrollSpy.last().at(0).toInt(), 3 * 36);
    }
};

TURNSCOPE_TEST(TstSkinTree);
#include "tst_skintree.moc"
