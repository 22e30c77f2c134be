// Keyboard editing on the canvas and the polygon clipboard of the viewer: key steps as
// mergeable edits, deletion on the current image, the clipboard text, and the context
// menu's copy and paste entries.
#include "common/bcdialogrunner.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectprojectcontroller.h"

#include "testsupport/testsupport.h"
#include "viewer/editfixture.h"
#include "viewer/viewerfixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

using namespace EditFixture;

namespace {

// What pasteIsOffered() prepares before it looks for the paste entry. The data rows store it as
// int, so the enum needs no registration as a metatype.
enum Target { NoElement, PolygonHotspot, MaskMode };

// The entry of that text anywhere in the menu or its submenus.
QAction *findAction(QMenu *menu, const QString &text)
{
    // Searches depth first: an action's own text is tested before its submenu is entered, and the
    // first match wins. The action belongs to the menu, so it must not be used after the menu is
    // gone.
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *inner = findAction(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// The same two polygons that addPolygonHotspot() creates. The copy test compares it character by
// character, so the indentation, the attribute order and the final line break all count.
const QString twoPolygonsText = QStringLiteral("<polygons>\n"
                                               "  <polygon>\n"
                                               "    <point x=\"1\" y=\"2\"/>\n"
                                               "    <point x=\"30\" y=\"4\"/>\n"
                                               "    <point x=\"5\" y=\"60\"/>\n"
                                               "  </polygon>\n"
                                               "  <polygon>\n"
                                               "    <point x=\"-10\" y=\"20\"/>\n"
                                               "    <point x=\"30\" y=\"40\"/>\n"
                                               "    <point x=\"50\" y=\"-60\"/>\n"
                                               "  </polygon>\n"
                                               "</polygons>\n");

} // namespace

// Opens a viewer on a small project through EditFixture::Session, sends keys or menu actions to
// it, and checks the signals, the undo stack, the clipboard and the project's elements that
// result. makeViewer has to come first in a test, since canvas() and stack() reach through the
// session it opens. Helpers that prepare elements clear the undo stack afterwards, so that the
// tests count only their own steps.
class TestKeyboardEditing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shiftLeftMovesTheCropPastTheEdge();
    void arrowStepsMergeIntoOneUndoStep();
    void deleteRemovesThePointHotspotPositionHere();
    void escapeDiscardsATwoVertexDrawing();
    void copyWritesThePolygonsText();
    void pasteIsOffered_data();
    void pasteIsOffered();
    void copyToOtherCells_data();
    void copyToOtherCells();
    void rightClickThatEndedAnEditShowsNoMenu();

private:
    BcObjectViewer *makeViewer(int columns = 2);
    BcObjectImageWidget *canvas() const { return m_session.viewer->imageView()->canvas(); }
    QUndoStack *stack() const { return m_session.controller->undoStack(); }
    std::shared_ptr<BcObjectElementPolyHotspot> addPolygonHotspot(int column);

    // Holds the directory the project is written to. It is declared before the session, so the
    // session is also destroyed first when the test object goes.
    std::unique_ptr<EditFixture::Scratch> m_scratch;
    EditFixture::Session m_session;
};

void TestKeyboardEditing::init()
{
    QSettings().clear();
    // The clipboard outlives a single test, so polygons copied by one would otherwise be offered
    // for pasting in the next.
    QGuiApplication::clipboard()->clear();
    m_scratch = std::make_unique<EditFixture::Scratch>();
}

void TestKeyboardEditing::cleanup()
{
    // The session has the project open from the scratch directory, so it is closed before that
    // directory is released.
    m_session.close();
    m_scratch.reset();
}

BcObjectViewer *TestKeyboardEditing::makeViewer(int columns)
{
    ViewerFixture::Grid grid;
    grid.columns = columns;
    grid.sample = false;
    grid.size = QSize(300, 200);
    BcObjectViewer *viewer = m_session.open(ViewerFixture::writeProject(m_scratch->dir.path(), grid), QSize(800, 600));
    // At 100 % an image pixel is a canvas pixel, so the mouse tests only have to add the margin to
    // reach an image position.
    if (viewer)
        viewer->zoom100();
    return viewer;
}

std::shared_ptr<BcObjectElementPolyHotspot> TestKeyboardEditing::addPolygonHotspot(int column)
{
    auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
    // Some coordinates are negative: points outside the image are allowed, and the copied text has
    // to keep their sign.
    hotspot->addPolygonEntry(column, 0, 0,
                             {QPolygon({QPoint(1, 2), QPoint(30, 4), QPoint(5, 60)}),
                              QPolygon({QPoint(-10, 20), QPoint(30, 40), QPoint(50, -60)})});
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    m_session.project->setActiveObjectElement(hotspot);
    // Creating the hotspot leaves an undo step of its own, which must not be counted by the test.
    stack()->clear();
    return hotspot;
}

void TestKeyboardEditing::shiftLeftMovesTheCropPastTheEdge()
{
    QVERIFY(makeViewer());
    TscConfigObjectCrop *crop = m_session.project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setXpos(0);
    crop->setYpos(5);
    crop->setWidth(200);
    crop->setHeight(100);
    // The crop was written straight into the configuration, past the undo stack, so the viewer is
    // told to reread its state before the tool is chosen.
    m_session.viewer->undoRedo();
    m_session.viewer->toolButton(CropTool)->click();
    QSignalSpy modified(m_session.viewer.get(), &BcObjectViewer::signalModifyCrop);
    QTest::keyClick(canvas(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(modified.count(), 1);
    // Arguments 1 and 2 are the position. Shift makes the step 10 pixels, and x goes from 0 to -10
    // instead of stopping at the image's edge; the width stays at 200.
    QCOMPARE(modified.first().at(1).toInt(), -10);
    QCOMPARE(modified.first().at(2).toInt(), 5);
    QCOMPARE(modified.first().at(3).toInt(), 200);
    QCOMPARE(modified.first().at(5).value<CropProperty>(), CropKeyboard);

    // The viewer's row step is a nudge here: up by one.
    modified.clear();
    m_session.viewer->changeRow(1);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().at(2).toInt(), 4);
}

void TestKeyboardEditing::arrowStepsMergeIntoOneUndoStep()
{
    QVERIFY(makeViewer());
    // Enabled before the tool is chosen, so the viewer already finds the transformation switched
    // on.
    m_session.project->configuration()->imageprocessing->transform->setEnable(true);
    m_session.viewer->setCurrentView(1, 0, 0);
    m_session.viewer->toolButton(TransformationTool)->click();
    m_session.viewer->toggleIndividualTransformMode(true);
    QSignalSpy modified(canvas(), &BcObjectImageWidget::signalModifyIndividualTransform);
    // Three steps right give x 3, Shift and Up gives y -10, and the column step below adds one
    // more to x, which makes (4, -10).
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Up, Qt::ShiftModifier);
    // The viewer's column step moves the offset instead of the column.
    m_session.viewer->changeColumn(1);
    // The selector still shows column 1, so the step was spent on the offset and not on changing
    // the view.
    QCOMPARE(m_session.viewer->columnSelector()->value(), 1);
    QCOMPARE(modified.count(), 5);
    for (const QList<QVariant> &arguments : std::as_const(modified))
        QCOMPARE(arguments.at(6).toBool(), true);
    // Five signals, one undo step: consecutive key steps on the same image have to merge,
    // mouse-free column step included.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Modify Individual Offset"));
    // The column is the second argument here, while setCurrentView() takes it first; both calls
    // mean column 1.
    const TscConfigObjectTransformIndividual *node =
        m_session.project->configuration()->imageprocessing->transform->individualTransform(0, 1, 0);
    QVERIFY(node);
    QCOMPARE(QPoint(node->offX(), node->offY()), QPoint(4, -10));
    stack()->undo();
    // Looked up again because undo may have removed or replaced the node. A missing node and a
    // zero offset both count as undone.
    node = m_session.project->configuration()->imageprocessing->transform->individualTransform(0, 1, 0);
    QVERIFY(!node || QPoint(node->offX(), node->offY()) == QPoint());
}

void TestKeyboardEditing::deleteRemovesThePointHotspotPositionHere()
{
    QVERIFY(makeViewer());
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    // One position on the image shown and one on column 1, to tell deleting the position from
    // deleting the whole hotspot.
    hotspot->addPosition(0, 0, 0, 100, 100);
    hotspot->addPosition(1, 0, 0, 120, 90);
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    stack()->clear();
    m_session.viewer->toolButton(CropTool)->click();
    m_session.project->setActiveObjectElement(hotspot);
    QTest::keyClick(canvas(), Qt::Key_Delete);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Remove Point Hotspot"));
    // -1 means the hotspot has no position on that image; the one remaining position is that of
    // column 1.
    QCOMPARE(hotspot->positionIndexAt(0, 0, 0), -1);
    QCOMPARE(int(hotspot->positions.size()), 1);
    // Nothing is left here: a second press records nothing.
    QTest::keyClick(canvas(), Qt::Key_Backspace);
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    // Read from the project's list and not through the old pointer, so the check holds whether or
    // not undo put the same object back. Index 0 shows the position has returned to its former
    // place.
    const auto *restored = static_cast<const BcObjectElementPointHotspot *>(m_session.project->elements.first().get());
    QCOMPARE(restored->positionIndexAt(0, 0, 0), 0);
}

void TestKeyboardEditing::escapeDiscardsATwoVertexDrawing()
{
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(MasksTool)->click();
    const QPoint margin(canvas()->margin(), canvas()->margin());
    // The double click starts the drawing with its first vertex and the click adds the second. Two
    // vertices enclose no area, so nothing here is worth keeping.
    doubleClick(canvas(), QPoint(50, 50) + margin);
    click(canvas(), QPoint(150, 50) + margin);
    QVERIFY(canvas()->drawingPolygon());
    QTest::keyClick(canvas(), Qt::Key_Escape);
    QVERIFY(!canvas()->drawingPolygon());
    // The drawing lives in the canvas until it is finished, so dropping it must leave no undo
    // step, no element and no mask.
    QCOMPARE(stack()->count(), 0);
    QVERIFY(m_session.project->elements.isEmpty());
    QVERIFY(canvas()->masks().isEmpty());
}

void TestKeyboardEditing::copyWritesThePolygonsText()
{
    QVERIFY(makeViewer());
    addPolygonHotspot(0);
    QTest::keyClick(canvas(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), twoPolygonsText);

    // Not on the current image: the key copies nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // The hotspot has polygons on column 0 only. On column 1 it is still the active element but
    // has nothing to copy, and the clipboard must not be overwritten.
    m_session.viewer->setCurrentView(1, 0, 0);
    QTest::keyClick(canvas(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestKeyboardEditing::pasteIsOffered_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("offered");
    QTest::newRow("polygons text with a polygon hotspot active") << twoPolygonsText << int(PolygonHotspot) << true;
    QTest::newRow("polygons text in the mask mode") << twoPolygonsText << int(MaskMode) << true;
    QTest::newRow("polygons text with nothing to paste into") << twoPolygonsText << int(NoElement) << false;
    // The element is never closed, so the text has the right root name but does not parse.
    QTest::newRow("text that is no XML") << QStringLiteral("<polygons>") << int(PolygonHotspot) << false;
    // This one is well formed, but its root is a single polygon and not the polygons element.
    QTest::newRow("XML of another root") << QStringLiteral("<polygon><point x=\"1\" y=\"1\"/></polygon>")
                                         << int(PolygonHotspot) << false;
    QTest::newRow("an empty clipboard") << QString() << int(MaskMode) << false;
}

void TestKeyboardEditing::pasteIsOffered()
{
    QFETCH(QString, clipboard);
    QFETCH(int, target);
    QFETCH(bool, offered);
    QVERIFY(makeViewer());
    // The polygons go to column 1 while the view stays on column 0: an active hotspot is enough to
    // paste into, even without polygons on the current image.
    if (target == PolygonHotspot)
        addPolygonHotspot(1);
    else if (target == MaskMode)
        m_session.viewer->toolButton(MasksTool)->click();
    // Set before the menu is created, as the paste entry is there or missing from the moment the
    // menu is built.
    QGuiApplication::clipboard()->setText(clipboard);
    const std::unique_ptr<QMenu> menu = m_session.viewer->createContextMenu();
    QAction *paste = findAction(menu.get(), QStringLiteral("Paste Polygon"));
    QCOMPARE(paste != nullptr, offered);

    QSignalSpy pasted(m_session.viewer.get(), &BcObjectViewer::signalPastePolygons);
    // The key has to follow the same condition as the menu entry, so it emits once where the entry
    // is offered and not at all otherwise.
    QTest::keyClick(canvas(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.count(), offered ? 1 : 0);
    if (paste) {
        paste->trigger();
        // One signal from the key and one from the menu entry.
        QCOMPARE(pasted.count(), 2);
    }
}

void TestKeyboardEditing::copyToOtherCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("target");
    // With three columns the neighbours wrap round: 2 + 1 becomes 0, and 0 - 1 becomes 2. A target
    // of -1 stands for all columns.
    QTest::newRow("next column on the last column is column 0") << 2 << "Next Column" << 0;
    QTest::newRow("previous column on column 0 is the last one") << 0 << "Previous Column" << 2;
    QTest::newRow("all columns") << 1 << "All Columns" << -1;
}

void TestKeyboardEditing::copyToOtherCells()
{
    QFETCH(int, column);
    QFETCH(QString, entry);
    QFETCH(int, target);
    QVERIFY(makeViewer(3));
    // Wires the viewer's clipboard signals to the controller, so that triggering the entry also
    // changes the project and the undo stack checked below.
    connectGuidesAndClipboard(m_session.viewer.get(), m_session.controller.get());
    // View and hotspot are put on the same column before the menu is built, since the copy entries
    // are about the polygons on the current image.
    m_session.viewer->setCurrentView(column, 0, 0);
    const auto hotspot = addPolygonHotspot(column);
    const std::unique_ptr<QMenu> menu = m_session.viewer->createContextMenu();
    QVERIFY(findAction(menu.get(), QStringLiteral("Copy Polygon to Clipboard")));
    QVERIFY(findAction(menu.get(), QStringLiteral("Copy Polygon to Column(s)")));
    // One row and one view state: no submenus for them.
    QVERIFY(!findAction(menu.get(), QStringLiteral("Copy Polygon to Row(s)")));
    QVERIFY(!findAction(menu.get(), QStringLiteral("Copy Polygon to State(s)")));
    QAction *action = findAction(menu.get(), entry);
    QVERIFY(action);
    QSignalSpy copied(m_session.viewer.get(), &BcObjectViewer::signalCopyPolyHsItemToImage);
    action->trigger();
    QCOMPARE(copied.count(), 1);
    // Argument 2 is the target column; the two after it stay 0, as the grid has one row and one
    // state.
    QCOMPARE(copied.first().at(2).toInt(), target);
    QCOMPARE(copied.first().at(3).toInt(), 0);
    QCOMPARE(copied.first().at(4).toInt(), 0);
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Copy Polygon"));
    // Taken from the project and not from the local hotspot, so the check sees the element as it
    // stands after the copy.
    const auto *live = static_cast<const BcObjectElementPolyHotspot *>(m_session.project->elements.first().get());
    for (int c = 0; c < 3; ++c) {
        // From column 2 to target 0, for example, columns 0 and 2 hold polygons and column 1 must
        // have no entry.
        const bool expected = c == column || c == target || target == -1;
        const auto *stored = live->polygonEntryAt(c, 0, 0);
        QCOMPARE(stored != nullptr, expected);
        // The current column gets no duplicate polygons.
        if (stored)
            QCOMPARE(stored->polygons.size(), 2);
    }
    Q_UNUSED(hotspot);
}

void TestKeyboardEditing::rightClickThatEndedAnEditShowsNoMenu()
{
    QVERIFY(makeViewer());
    bool shown = false;
    // An open menu runs its own event loop. This callback is queued before the menu is requested,
    // fires inside that loop and closes the popup, without which the test would hang there.
    const auto closeMenu = [&shown]() {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            shown = true;
            popup->close();
        }
    };
    // Sets the flag that an edit ended by a right click leaves behind, so that the next menu
    // request is swallowed.
    m_session.viewer->slotDontShowContextMenu();
    QTimer::singleShot(0, closeMenu);
    m_session.viewer->showContextMenu(QPoint(10, 10));
    QVERIFY(!shown);
    // With no menu opened, the first timer is still waiting. It is run off here, so that only the
    // second one can act on the next menu.
    QCoreApplication::processEvents();
    // The flag is spent: the next request shows the menu.
    QTimer::singleShot(0, closeMenu);
    m_session.viewer->showContextMenu(QPoint(10, 10));
    QVERIFY(shown);
}

TURNSCOPE_TEST(TestKeyboardEditing);
#include "tst_keyboardediting.moc"
