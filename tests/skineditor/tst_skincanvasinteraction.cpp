// Editing a skin on the canvas with the mouse and the keyboard: snapping, moving,
// resizing, drawing new elements, selecting, keys, double clicks, and the breadcrumbs bar
// that shows and leaves the entered containers. Results are read as model state and undo
// texts: every finished edit is one undo step.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "skin/bcskinimage.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/breadcrumbswidget.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/skineditor2.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <cmath>
#include <type_traits>

namespace {

// A canvas over its own skin and controller, without a window. Elements are placed at
// absolute skin positions and have no border, so that their outer box is their size.
struct InteractionScene
{
    // The declaration order matters: the controller is built from the model, and the canvas from
    // both. Destruction runs the other way, so the canvas goes first.
    SkinModel2SPtr model = skinEditorTestModel();
    std::shared_ptr<BcSkinController> controller = std::make_shared<BcSkinController>(model);
    std::unique_ptr<SkinEditor2> canvas = std::make_unique<SkinEditor2>(controller, model);

    // Without a parent the element ends up under the root, above the elements added before it;
    // selection() relies on that stacking order.
    template<class T = SkinElementRectangle>
    std::shared_ptr<T> add(const QString &id, float x, float y, float w, float h,
                           const SkinElementSPtr &parent = nullptr)
    {
        auto e = skinEditorTestElement<T>(model, id, parent);
        e->setAbsoluteX(x);
        e->setAbsoluteY(y);
        e->setWidth(w, true);
        e->setHeight(h, true);
        // Decided at compile time, because setBorderWidth() belongs to the rectangle family and
        // the call would not compile for a type without it. With a border left on, every handle
        // position in these tests would shift outwards.
        if constexpr (std::is_base_of_v<SkinElementAbstractRectangle, T>)
            e->setBorderWidth(0);
        return e;
    }

    // Lists the steps from oldest to newest. A step that was undone stays on the stack, so the
    // texts are read before any undo.
    QStringList undoTexts() const
    {
        QStringList texts;
        for (int i = 0; i < controller->undoStack()->count(); ++i)
            texts.append(controller->undoStack()->text(i));
        return texts;
    }

    // Gives the ids in the order of selection, not of the tree: in the rubber band row with Ctrl,
    // "C" stands before "A".
    QStringList selectedIds() const
    {
        QStringList ids;
        for (const SkinElementSPtr &e : std::as_const(model->selectedElements))
            ids.append(e->id());
        return ids;
    }

    // An empty string stands for no current element, which the rows that clear the selection
    // expect.
    QString currentId() const { return model->currentElement() ? model->currentElement()->id() : QString(); }
};

// QTest's mouse moves carry no modifiers, and Shift, Ctrl and Alt change a drag.
void interactionMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's own mouse events: a move names no changed button but reports the held one, and
    // a release names its button but no longer reports it as held. With NoButton a move becomes a
    // plain hover.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), changed, held, modifiers);
    // sendEvent() returns only after the widget has handled the event, so a test can read the
    // model right after the call.
    QCoreApplication::sendEvent(widget, &event);
}

// Jumps to the target in a single move event. Tests that look at the state in the middle of a drag
// send the three events themselves.
void interactionDrag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    interactionMouse(widget, QEvent::MouseButtonPress, from, modifiers);
    interactionMouse(widget, QEvent::MouseMove, to, modifiers);
    interactionMouse(widget, QEvent::MouseButtonRelease, to, modifiers);
}

// Press and release on the same point with no move between them, which sets a click apart from a
// drag of zero length.
void interactionClick(QWidget *widget, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    interactionMouse(widget, QEvent::MouseButtonPress, pos, modifiers);
    interactionMouse(widget, QEvent::MouseButtonRelease, pos, modifiers);
}

// The bar's visible text, links and separators joined, in layout order.
QString interactionBreadcrumbText(const BreadcrumbsWidget &bar)
{
    QString text;
    for (int i = 0; i < bar.layout()->count(); ++i) {
        // Layout items without a widget, such as spacers, and widgets other than labels are passed
        // over by the cast.
        if (auto *label = qobject_cast<QLabel *>(bar.layout()->itemAt(i)->widget())) {
            QTextDocument document;
            document.setHtml(label->text());
            // Follows QLabel's own rule: text is taken as HTML only if the label is not set to
            // plain text and the text looks like markup. Links then lose their tags, while a plain
            // separator keeps its characters and spaces.
            const bool rich = label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text());
            text += rich ? document.toPlainText() : label->text();
        }
    }
    return text;
}

// Looks for the id between two tags, so it finds labels that hold the id as a link and not plain
// ones. The brackets also make the match exact: "sa" does not find a link named "sand". Returns
// null if there is none.
QLabel *interactionBreadcrumbLabel(const BreadcrumbsWidget &bar, const QString &id)
{
    for (int i = 0; i < bar.layout()->count(); ++i) {
        auto *label = qobject_cast<QLabel *>(bar.layout()->itemAt(i)->widget());
        if (label && label->text().contains(QStringLiteral(">%1<").arg(id)))
            return label;
    }
    return nullptr;
}

// Runs one step of a selection script: "click x y", "ctrl-click x y", "drag x0 y0 x1 y1",
// "ctrl-drag …", "press-then-ctrl x y" (a plain press released with Ctrl), "lock id".
void interactionRunStep(InteractionScene &scene, const QString &step)
{
    // The words after the verb are coordinates in pairs: in "drag 5 5 200 200", at(1) is (5, 5)
    // and at(3) is (200, 200). An unknown verb fails through QFAIL, which leaves only this
    // function, so the calling test still runs its remaining steps.
    const QStringList words = step.split(QLatin1Char(' '));
    const auto at = [&words](int i) { return QPoint(words.at(i).toInt(), words.at(i + 1).toInt()); };
    const QString verb = words.first();
    if (verb == QLatin1String("click"))
        interactionClick(scene.canvas.get(), at(1));
    else if (verb == QLatin1String("ctrl-click"))
        interactionClick(scene.canvas.get(), at(1), Qt::ControlModifier);
    else if (verb == QLatin1String("drag"))
        interactionDrag(scene.canvas.get(), at(1), at(3));
    else if (verb == QLatin1String("ctrl-drag"))
        interactionDrag(scene.canvas.get(), at(1), at(3), Qt::ControlModifier);
    else if (verb == QLatin1String("press-then-ctrl")) {
        // The press without Ctrl already selects the element; only the release carries the key.
        // This shows which of the two events decides about toggling.
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonPress, at(1));
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, at(1), Qt::ControlModifier);
    } else if (verb == QLatin1String("lock"))
        scene.model->rootElement->findElement(words.at(1), false)->guiLock = true;
    else
        QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
}

} // namespace

// A test places elements in a new scene, sends mouse or key events to the canvas, and then reads
// positions, selection and undo texts. Since a drag changes the model live and is turned into one
// undo step on release, the tests look at the element's position and the undo stack separately.
class TstSkinCanvasInteraction : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; the enumeration tables are filled before the first element is
    // made.
    void initTestCase() { initSkinEnumerationTables(); }

    void init() { QSettings().clear(); }

    // With a step of 10 the remainder decides, and it has the sign of the value, as in C++. 7
    // leaves 7, more than half, and goes up to 10; 5 is exactly half and goes down. -13 leaves -3
    // and becomes -10, and -7 leaves -7 and becomes 0, not -10.
    void gridSnap_data()
    {
        QTest::addColumn<bool>("snapOn");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("3 rounds down") << true << false << 3 << 0;
        QTest::newRow("7 rounds up") << true << false << 7 << 10;
        QTest::newRow("a half rounds down") << true << false << 5 << 0;
        QTest::newRow("-7 is cut toward zero") << true << false << -7 << 0;
        QTest::newRow("-13 is cut toward zero") << true << false << -13 << -10;
        // Ctrl inverts the setting instead of just switching the grid off, as this row and the
        // next show together.
        QTest::newRow("Ctrl turns the grid off") << true << true << 7 << 7;
        QTest::newRow("Ctrl turns the grid on") << false << true << 7 << 10;
        QTest::newRow("off") << false << false << 7 << 7;
    }

    void gridSnap()
    {
        QFETCH(bool, snapOn);
        QFETCH(bool, ctrl);
        QFETCH(int, value);
        QFETCH(int, expected);
        InteractionScene scene;
        scene.model->grid = 10;
        scene.canvas->snapToGridOn = snapOn;
        QCOMPARE(scene.canvas->snapToGrid(QPoint(value, value), ctrl), QPoint(expected, expected));
    }

    // "guide" is the number kept for the target in snapGuides: 0 for its left edge, 2 for the last
    // of its three vertical lines, 5 for its bottom edge, and -1 for no entry. The other
    // coordinate of each point, 400, is far from all lines, so only one axis can jump.
    void elementSnap_data()
    {
        QTest::addColumn<QRect>("target");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("expected");
        QTest::addColumn<int>("guide");
        QTest::addColumn<bool>("centreGuide");
        QTest::newRow("left edge within 10 jumps") << QRect(97, 50, 100, 40) << QPoint(104, 400) << QPoint(97, 400) << 0
                                                   << false;
        // The bottom line lies at 97 + 40 = 137, which is 7 from the point; the target's middle
        // line at 117 is 13 away and too far to pull.
        QTest::newRow("bottom edge within 10 jumps")
            << QRect(50, 97, 40, 40) << QPoint(400, 130) << QPoint(400, 137) << 5 << false;
        // Lines 315, 320 and 325 all lie within 10: the last one would win, the centre wins over it.
        QTest::newRow("the skin centre wins over element lines")
            << QRect(315, 50, 10, 10) << QPoint(318, 400) << QPoint(320, 400) << 2 << true;
        // A guide reaches further than a jump: at 15 pixels the line is only shown, and at 25 not
        // even that.
        QTest::newRow("15 away shows a guide without a jump")
            << QRect(200, 50, 40, 40) << QPoint(185, 400) << QPoint(185, 400) << 0 << false;
        QTest::newRow("25 away shows nothing") << QRect(200, 50, 40, 40) << QPoint(175, 400) << QPoint(175, 400) << -1
                                               << false;
    }

    void elementSnap()
    {
        QFETCH(QRect, target);
        QFETCH(QPoint, point);
        QFETCH(QPoint, expected);
        QFETCH(int, guide);
        QFETCH(bool, centreGuide);
        InteractionScene scene;
        auto e = scene.add(QStringLiteral("t"), target.x(), target.y(), target.width(), target.height());
        // Element snapping is off in a new canvas, so the point comes back unchanged until the
        // flag is set.
        QCOMPARE(scene.canvas->snapToElements(point, false), point);
        scene.canvas->snapToElementsOn = true;
        QCOMPARE(scene.canvas->snapToElements(point, false), expected);
        // The default of -1 makes a missing entry comparable with the rows that expect no guide.
        QCOMPARE(scene.canvas->snapGuides.value(e, -1), guide);
        QCOMPARE(scene.canvas->centreGuideVertical, centreGuide);
        // Ctrl turns element snapping off: no jump and no guides.
        QCOMPARE(scene.canvas->snapToElements(point, true), point);
        // The guides of the call before must be dropped too, or lines of a jump that no longer
        // applies would stay on the canvas.
        QVERIFY(scene.canvas->snapGuides.isEmpty());
    }

    // A selected element is never its own target, nor are the elements it carries along.
    void elementSnapSkipsTheSelection()
    {
        InteractionScene scene;
        scene.canvas->snapToElementsOn = true;
        // The same distance as in the first row of elementSnap(): unselected, this element would
        // pull 104 to its left edge at 97.
        auto parent = scene.add(QStringLiteral("p"), 97, 50, 40, 40);
        auto child = scene.add(QStringLiteral("c"), 0, 0, 40, 40, parent);
        scene.model->addToSelection(parent);
        QCOMPARE(scene.canvas->snapToElements(QPoint(104, 400), false), QPoint(104, 400));
        QVERIFY(!scene.canvas->snapGuides.contains(child));
    }

    // The press lies (10, 5) inside the element, and that distance is kept, so it is the element's
    // corner that snaps, not the mouse. In the first row the corner goes to 10 + 23 = 33 and the
    // grid takes it to 30.
    void move_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("guides");
        QTest::addColumn<QPoint>("to");
        // A column is checked against the exact type of its values, so each row wraps its modifier
        // in Qt::KeyboardModifiers instead of passing the bare enum value.
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPointF>("moved");
        // Press at (20, 15) on "r", which stands at (10, 10).
        QTest::newRow("23 px on grid 10 moves 20") << 10 << false << QPoint(43, 15)
                                                   << Qt::KeyboardModifiers() << QPointF(30, 10);
        QTest::newRow("Ctrl leaves the grid") << 10 << false << QPoint(43, 15)
                                              << Qt::KeyboardModifiers(Qt::ControlModifier) << QPointF(33, 10);
        // Both steps are 15 here, and the tie goes to the vertical axis. In the next row 25
        // against 10 keeps the horizontal one, so x becomes 35 and y stays 10.
        QTest::newRow("Shift with equal steps moves vertically")
            << 1 << false << QPoint(35, 30) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(10, 25);
        QTest::newRow("Shift keeps the larger axis")
            << 1 << false << QPoint(45, 25) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(35, 10);
        // "o" stands at (100, 200): the corner at 93 jumps to its edge, where the grid says 90.
        QTest::newRow("element snapping wins over the grid")
            << 10 << true << QPoint(103, 15) << Qt::KeyboardModifiers() << QPointF(100, 10);
    }

    void move()
    {
        QFETCH(int, grid);
        QFETCH(bool, guides);
        QFETCH(QPoint, to);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPointF, moved);
        InteractionScene scene;
        scene.model->grid = grid;
        scene.canvas->snapToGridOn = true;
        scene.canvas->snapToElementsOn = guides;
        auto r = scene.add(QStringLiteral("r"), 10, 10, 50, 20);
        scene.add(QStringLiteral("o"), 100, 200, 50, 50);

        // Ctrl at the press would toggle instead of moving: the modifiers come afterwards.
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonPress, QPoint(20, 15));
        interactionMouse(scene.canvas.get(), QEvent::MouseMove, to, modifiers);
        // The drag shows live, without an undo step.
        QCOMPARE(QPointF(r->absoluteX(), r->absoluteY()), moved);
        // Were each move event to push a step, a single drag would fill the undo history.
        QCOMPARE(scene.controller->undoStack()->count(), 0);
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, to, modifiers);

        // Back at the start before the one call: the move is not applied twice.
        QCOMPARE(scene.undoTexts(), QStringList{QStringLiteral("Move Element \"r\"")});
        // The corner must be the same as during the drag. A command that added its distance to the
        // live position would end at 10 + 20 + 20 = 50 in the first row.
        QCOMPARE(QPointF(r->absoluteX(), r->absoluteY()), moved);
        QVERIFY(scene.canvas->snapGuides.isEmpty());
        scene.controller->undoStack()->undo();
        // One undo has to lead to the place before the press, not to some point along the drag.
        QCOMPARE(QPointF(r->absoluteX(), r->absoluteY()), QPointF(10, 10));
    }

    void moveOfSeveralElementsIsOneStep()
    {
        InteractionScene scene;
        auto a = scene.add(QStringLiteral("a"), 10, 10, 50, 20);
        auto b = scene.add(QStringLiteral("b"), 100, 100, 50, 20);
        auto child = scene.add(QStringLiteral("c"), 105, 105, 10, 10, b);
        // The release needs a current element to finish a move, as
        // moveWithoutCurrentElementCallsNothing() shows.
        scene.model->setCurrentElement(a);
        scene.model->addToSelection(a);
        scene.model->addToSelection(b);
        scene.model->addToSelection(child);
        // The press hits "a", which is already selected, so all three stay selected and move by
        // (30, 20).
        interactionDrag(scene.canvas.get(), QPoint(20, 15), QPoint(50, 35));
        QCOMPARE(scene.undoTexts(), QStringList{QStringLiteral("Move Elements")});
        QCOMPARE(QPointF(a->absoluteX(), a->absoluteY()), QPointF(40, 30));
        QCOMPARE(QPointF(b->absoluteX(), b->absoluteY()), QPointF(130, 120));
        // The child moves with its parent, not twice.
        QCOMPARE(QPointF(child->absoluteX(), child->absoluteY()), QPointF(135, 125));
        scene.controller->undoStack()->undo();
        QCOMPARE(QPointF(child->absoluteX(), child->absoluteY()), QPointF(105, 105));
    }

    void moveWithoutCurrentElementCallsNothing()
    {
        InteractionScene scene;
        auto r = scene.add(QStringLiteral("r"), 10, 10, 50, 20);
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonPress, QPoint(20, 15));
        interactionMouse(scene.canvas.get(), QEvent::MouseMove, QPoint(40, 15));
        // Takes the current element away in the middle of the drag, when the element already shows
        // at x 30. The release then has nothing to name or move, so it makes no undo step and puts
        // the element back to x 10.
        scene.model->setCurrentElement(nullptr);
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, QPoint(40, 15));
        QCOMPARE(scene.controller->undoStack()->count(), 0);
        QCOMPARE(QPointF(r->absoluteX(), r->absoluteY()), QPointF(10, 10));
    }

    // "from" and "to" are the ends of the drag; equal points stand for a click, which gives the
    // tool's own default size.
    void toolClick_data()
    {
        QTest::addColumn<SkinEditor2::ElementTool>("tool");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("created");
        // The start (3, 7) snaps to (0, 10). The size fits a 100 x 20 default whose last pixel
        // (99, 29) snaps to (100, 30): counting both ends gives 101 x 21. On a grid of 1 nothing
        // shifts, and the size stays 100 x 20.
        QTest::newRow("rectangle click on grid 10")
            << SkinEditor2::Rectangle << 10 << QPoint(3, 7) << QPoint(3, 7) << QRect(0, 10, 101, 21);
        QTest::newRow("seek bar click") << SkinEditor2::Seekbar << 1 << QPoint(50, 60) << QPoint(50, 60)
                                        << QRect(50, 60, 250, 15);
        QTest::newRow("video click") << SkinEditor2::Video << 1 << QPoint(50, 60) << QPoint(50, 60)
                                     << QRect(50, 60, 160, 90);
        // From (50, 60) to (53, 63) is 4 x 4 pixels with both ends counted, too small to be meant
        // as a drawn size.
        QTest::newRow("a rectangle under 5 x 5 takes the click size")
            << SkinEditor2::Text << 1 << QPoint(50, 60) << QPoint(53, 63) << QRect(50, 60, 100, 20);
        // The corners are put in order first, so the element starts at the smaller coordinates.
        // Both ends count: 100 to 200 is 101 wide, and 100 to 150 is 51 high.
        QTest::newRow("drawn right to left") << SkinEditor2::Rectangle << 1 << QPoint(200, 150) << QPoint(100, 100)
                                             << QRect(100, 100, 101, 51);
    }

    void toolClick()
    {
        QFETCH(SkinEditor2::ElementTool, tool);
        QFETCH(int, grid);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, created);
        InteractionScene scene;
        scene.model->grid = grid;
        scene.canvas->snapToGridOn = true;
        scene.canvas->setTool(tool);
        // The canvas asks for the Select tool through this signal instead of switching a toolbar
        // itself; window() checks the other end of it.
        QSignalSpy reset(scene.canvas.get(), &SkinEditor2::signalResetTool);
        interactionDrag(scene.canvas.get(), from, to);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(scene.controller->undoStack()->count(), 1);
        // Exactly one child: the drag sends press, move and release, and none of them may create a
        // second element.
        QCOMPARE(scene.model->rootElement->children.size(), 1);
        const SkinElementSPtr e = scene.model->rootElement->children.first();
        QCOMPARE(QRectF(e->absoluteX(), e->absoluteY(), e->width(), e->height()), QRectF(created));
    }

    // Inside an entered container a new element goes into it.
    void toolDrawsIntoTheEnteredContainer()
    {
        InteractionScene scene;
        auto area = scene.add<SkinElementScrollarea>(QStringLiteral("sa"), 100, 100, 300, 200);
        // From here the canvas shows only the container's content, so the click at (20, 20) is a
        // point of that view and not of the whole skin.
        scene.model->setEnteredContainer(area);
        scene.canvas->setTool(SkinEditor2::Rectangle);
        interactionClick(scene.canvas.get(), QPoint(20, 20));
        QCOMPARE(area->children.size(), 1);
    }

    // Each row drags from "press" to "to" with the element selected. Where the press falls decides
    // between moving, resizing and a rubber band, and "result" is the box afterwards.
    void handles_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("ratioLocked");
        QTest::addColumn<QRectF>("result");
        // "r" is (100, 100, 100 x 50): its outer box ends at 200 and 150.
        QTest::newRow("a press inside moves") << QPoint(195, 125) << QPoint(225, 125) << false
                                              << QRectF(130, 100, 100, 50);
        QTest::newRow("the right edge resizes") << QPoint(200, 125) << QPoint(230, 125) << false
                                                << QRectF(100, 100, 130, 50);
        // The handle zone lies outside the box and is 10 wide: 9 pixels past the edge at 200 still
        // grabs it, and the next row, at 10, does not. The size grows by the distance dragged, not
        // by the distance of the mouse from the edge.
        QTest::newRow("just under 10 outside resizes") << QPoint(209, 125) << QPoint(239, 125) << false
                                                       << QRectF(100, 100, 130, 50);
        QTest::newRow("10 outside is a rubber band") << QPoint(210, 125) << QPoint(240, 125) << false
                                                     << QRectF(100, 100, 100, 50);
        // The drag goes by (-20, -10). The opposite corner at (200, 150) stays where it is, so the
        // position falls by that much and the size grows by it.
        QTest::newRow("top left corner") << QPoint(95, 95) << QPoint(75, 85) << false << QRectF(80, 90, 120, 60);
        QTest::newRow("bottom edge") << QPoint(150, 150) << QPoint(150, 170) << false << QRectF(100, 100, 100, 70);
        // 180 pixels to the left would make the width -80; it stops at 10 instead of turning the
        // box over.
        QTest::newRow("never under 10 wide") << QPoint(200, 125) << QPoint(20, 125) << false
                                             << QRectF(100, 100, 10, 50);
        // Dragging the top edge keeps the bottom edge at 150, so at the smallest height of 10 the
        // top stops at 150 - 10 = 140, however far the mouse goes.
        QTest::newRow("never under 10 high from the top") << QPoint(150, 100) << QPoint(150, 300) << false
                                                          << QRectF(100, 140, 100, 10);
        // The ratio of 100 x 50 is 2 to 1. The width becomes 150 and the height follows to 75,
        // although the mouse did not move vertically.
        QTest::newRow("the height follows a locked ratio") << QPoint(200, 150) << QPoint(250, 150) << true
                                                           << QRectF(100, 100, 150, 75);
    }

    void handles()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, to);
        QFETCH(bool, ratioLocked);
        QFETCH(QRectF, result);
        InteractionScene scene;
        scene.model->aspectRatioLocked = ratioLocked;
        auto r = scene.add(QStringLiteral("r"), 100, 100, 100, 50);
        scene.model->setCurrentElement(r);
        // The handles belong to the current element, so it is made current as well as selected
        // before the press.
        scene.model->addToSelection(r);
        interactionDrag(scene.canvas.get(), press, to);
        QCOMPARE(QRectF(r->absoluteX(), r->absoluteY(), r->width(), r->height()), result);
        // One undo step brings the element back whole.
        if (scene.controller->undoStack()->count() > 0) {
            // The rubber band row makes no step, and the box must then simply be unchanged, so the
            // comparison below holds for it too.
            QCOMPARE(scene.controller->undoStack()->count(), 1);
            scene.controller->undoStack()->undo();
        }
        QCOMPARE(QRectF(r->absoluteX(), r->absoluteY(), r->width(), r->height()), QRectF(100, 100, 100, 50));
    }

    void resizeIsOneStepNamedAfterTheElement()
    {
        InteractionScene scene;
        auto r = scene.add(QStringLiteral("r"), 100, 100, 100, 50);
        scene.model->setCurrentElement(r);
        scene.model->addToSelection(r);
        interactionDrag(scene.canvas.get(), QPoint(200, 125), QPoint(240, 125));
        QCOMPARE(scene.undoTexts(), QStringList{QStringLiteral("Resize Element \"r\"")});
        // A press on a handle released without a move is no edit.
        interactionClick(scene.canvas.get(), QPoint(240, 125));
        QCOMPARE(scene.controller->undoStack()->count(), 1);
    }

    // The element's setter keeps a percent width of 5 or less; nothing infinite ever
    // reaches an element, whatever the parent's or the element's size.
    void resizeKeepsLastValidValue()
    {
        InteractionScene scene;
        auto parent = scene.add<SkinElementContainer>(QStringLiteral("p"), 0, 0, 200, 100);
        auto r = scene.add(QStringLiteral("r"), 10, 10, 100, 50, parent);
        // Unit 1 makes the stored width a percentage of the parent: 50 % of 200 is 100 pixels,
        // which puts the right edge at x 110, where the press goes.
        r->wUnit = 1;
        r->m_width = 50;
        scene.model->setCurrentElement(r);
        scene.model->addToSelection(r);
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonPress, QPoint(110, 30));
        interactionMouse(scene.canvas.get(), QEvent::MouseMove, QPoint(70, 30));
        // 40 pixels to the left leave 60, and 60 of the parent's 200 are 30 %.
        QCOMPARE(r->storedWidth(), 30.0f);
        interactionMouse(scene.canvas.get(), QEvent::MouseMove, QPoint(15, 30));
        // At x 15 the mouse leaves 5 pixels, which the smallest size raises to 10, and that is 5 %
        // of 200. The setter refuses it, so the last value it took stays.
        QCOMPARE(r->storedWidth(), 30.0f);
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, QPoint(15, 30));

        // The parent here is 0 wide, so turning pixels into a percentage of it would divide by
        // zero. The element without a height covers the same danger for the locked ratio.
        InteractionScene flat;
        auto empty = flat.add<SkinElementContainer>(QStringLiteral("p"), 0, 0, 0, 0);
        auto inEmpty = flat.add(QStringLiteral("r"), 10, 10, 100, 50, empty);
        inEmpty->wUnit = 1;
        inEmpty->m_width = 50;
        auto noHeight = flat.add(QStringLiteral("n"), 300, 300, 100, 0);
        for (const SkinElementSPtr &e : {SkinElementSPtr(inEmpty), SkinElementSPtr(noHeight)}) {
            // A ratio of a height of 0 would be infinite.
            flat.model->aspectRatioLocked = e == noHeight;
            // Leaves only this round's element selected, so that the drag cannot resize the one
            // from the round before.
            flat.model->clearSelection();
            flat.model->setCurrentElement(e);
            flat.model->addToSelection(e);
            // The lower right corner from the current size: for the percent element the width is
            // 50 % of 0, so the corner lies directly below its left edge.
            const QPoint corner(int(e->absoluteX() + e->width()), int(e->absoluteY() + e->height()));
            interactionMouse(flat.canvas.get(), QEvent::MouseButtonPress, corner);
            interactionMouse(flat.canvas.get(), QEvent::MouseMove, corner + QPoint(30, 30));
            const auto *resizable = static_cast<const SkinElementResizable *>(e.get());
            // Checked during the drag and again after the release, because the live change and the
            // final command each write the size.
            QVERIFY(std::isfinite(resizable->storedWidth()) && std::isfinite(resizable->storedHeight()));
            QVERIFY(std::isfinite(e->absoluteX()) && std::isfinite(e->absoluteY()));
            interactionMouse(flat.canvas.get(), QEvent::MouseButtonRelease, corner + QPoint(30, 30));
            QVERIFY(std::isfinite(resizable->storedWidth()) && std::isfinite(resizable->storedHeight()));
        }
        // Since no percentage can be worked out, the stored value must be the one from before the
        // drag.
        QCOMPARE(inEmpty->storedWidth(), 50.0f);
    }

    // The points next to the element lie 5 pixels outside the box, within the handle zone.
    // Opposite corners share a diagonal, so the two left corners are enough to tell the diagonal
    // cursors apart.
    void hoverCursor_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<Qt::CursorShape>("shape");
        // "r" is (100, 100, 100 x 50) inside the scroll area (0, 0, 180 x 300).
        QTest::newRow("inside") << QPoint(150, 125) << Qt::ArrowCursor;
        QTest::newRow("left edge") << QPoint(95, 125) << Qt::SizeHorCursor;
        QTest::newRow("top left corner") << QPoint(95, 95) << Qt::SizeFDiagCursor;
        QTest::newRow("bottom left corner") << QPoint(95, 155) << Qt::SizeBDiagCursor;
        QTest::newRow("bottom edge") << QPoint(150, 155) << Qt::SizeVerCursor;
        QTest::newRow("away") << QPoint(50, 250) << Qt::ArrowCursor;
        // The element reaches to x 200, but the scroll area cuts it off at 180, so its right edge
        // cannot be seen and must not offer a handle.
        QTest::newRow("right edge outside the scroll area") << QPoint(200, 125) << Qt::ArrowCursor;
    }

    void hoverCursor()
    {
        QFETCH(QPoint, point);
        QFETCH(Qt::CursorShape, shape);
        InteractionScene scene;
        auto area = scene.add<SkinElementScrollarea>(QStringLiteral("sa"), 0, 0, 180, 300);
        auto r = scene.add(QStringLiteral("r"), 100, 100, 100, 50, area);
        // The element is made current but not selected, which is enough for the cursor to follow
        // its handles.
        scene.model->setCurrentElement(r);
        // Starts from a shape that no row expects. A new widget already has the arrow, so without
        // this the arrow rows would pass even if the canvas set nothing.
        scene.canvas->setCursor(Qt::CrossCursor);
        interactionMouse(scene.canvas.get(), QEvent::MouseMove, point, Qt::NoModifier, Qt::NoButton);
        QCOMPARE(scene.canvas->cursor().shape(), shape);
        // What the cursor shows is what a press grabs: outside the scroll area nothing.
        if (point == QPoint(200, 125)) {
            // Selected as in handles(), so that the clipped edge is the one reason why the drag
            // does not resize.
            scene.model->addToSelection(r);
            interactionDrag(scene.canvas.get(), point, point + QPoint(30, 0));
            QCOMPARE(r->width(), 100.0f);
        }
    }

    // "selected" is compared in order of selection, and "current" is the element the editor works
    // on, empty for none. The steps run one after another on the same scene.
    void selection_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("current");
        // "A" (10, 10, 100 x 100) lies under "B" (50, 50, 100 x 100); "C" stands alone at
        // (400, 300); "K" is a container at (400, 10) with "D" inside; "I" is an image whose
        // left half is transparent, over "R" at (200, 300).
        QTest::newRow("click selects the topmost") << QStringList{"click 60 60"} << QStringList{"B"} << "B";
        QTest::newRow("click on nothing clears") << QStringList{"click 60 60", "click 600 450"} << QStringList{}
                                                 << "";
        QTest::newRow("Ctrl-click adds") << QStringList{"click 20 20", "ctrl-click 420 320"}
                                         << QStringList{"A", "C"} << "A";
        // Removing "A" leaves the selection without its current element, so the one remaining,
        // "C", becomes current.
        QTest::newRow("Ctrl-click removes the current and the next one takes over")
            << QStringList{"click 20 20", "ctrl-click 420 320", "ctrl-click 20 20"} << QStringList{"C"} << "C";
        // The press replaces "A" by "C". If the release then toggled "C" because of Ctrl, the
        // element just clicked would vanish from the selection again.
        QTest::newRow("the element the press selected stays")
            << QStringList{"click 20 20", "press-then-ctrl 420 320"} << QStringList{"C"} << "C";
        // The band covers "A" and "B" and ends short of the other elements. "A" comes first in the
        // tree and so becomes current, whichever way the band is drawn.
        QTest::newRow("rubber band") << QStringList{"drag 5 5 200 200"} << QStringList{"A", "B"} << "A";
        QTest::newRow("rubber band backwards") << QStringList{"drag 200 200 5 5"} << QStringList{"A", "B"} << "A";
        // The band only touches a corner of "A"; partly covered is enough. "C" was selected
        // earlier and stays first and current.
        QTest::newRow("rubber band with Ctrl keeps the selection")
            << QStringList{"click 420 320", "ctrl-drag 5 5 30 30"} << QStringList{"C", "A"} << "C";
        QTest::newRow("rubber band leaves locked elements")
            << QStringList{"lock B", "drag 5 5 200 200"} << QStringList{"A"} << "A";
        QTest::newRow("a locked element passes the click below")
            << QStringList{"lock B", "click 60 60"} << QStringList{"A"} << "A";
        // At (140, 140) there is only "B", since "A" ends at 110. A click that finds no element it
        // may select acts like a click on empty canvas.
        QTest::newRow("a locked element with nothing below clears")
            << QStringList{"click 20 20", "lock B", "click 140 140"} << QStringList{} << "";
        // The point lies on "D" inside "K": the lock of a container holds for its content as well.
        QTest::newRow("a child of a locked element clears")
            << QStringList{"click 20 20", "lock K", "click 420 25"} << QStringList{} << "";
        // x 220 is 20 pixels into the image, in its transparent half; the row after it reads 80
        // pixels in, where it is painted.
        QTest::newRow("the transparent half of an image passes below")
            << QStringList{"click 220 350"} << QStringList{"R"} << "R";
        QTest::newRow("the painted half of an image") << QStringList{"click 280 350"} << QStringList{"I"} << "I";
    }

    void selection()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        InteractionScene scene;
        scene.add(QStringLiteral("A"), 10, 10, 100, 100);
        scene.add(QStringLiteral("B"), 50, 50, 100, 100);
        scene.add(QStringLiteral("C"), 400, 300, 50, 50);
        auto k = scene.add<SkinElementContainer>(QStringLiteral("K"), 400, 10, 100, 100);
        scene.add(QStringLiteral("D"), 410, 20, 50, 50, k);
        scene.add(QStringLiteral("R"), 200, 300, 100, 100);
        auto image = scene.add<SkinElementImage>(QStringLiteral("I"), 200, 300, 100, 100);
        // As large as the element, so a pixel of the picture matches a pixel of the canvas and the
        // border between the halves lies at x 250.
        QImage picture(100, 100, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the right half is painted.
        picture.fill(Qt::transparent);
        for (int y = 0; y < 100; ++y)
            for (int x = 50; x < 100; ++x)
                picture.setPixel(x, y, qRgba(0, 0, 255, 255));
        image->images.first()->setImage(picture);

        // Attached after the scene is built, so it counts only what the steps cause.
        QSignalSpy changed(scene.canvas.get(), &SkinEditor2::signalSelectionChanged);
        for (const QString &step : std::as_const(steps))
            interactionRunStep(scene, step);
        QCOMPARE(scene.selectedIds(), selected);
        QCOMPARE(scene.currentId(), current);
        // Selecting is no edit.
        QCOMPARE(scene.controller->undoStack()->count(), 0);
        QVERIFY(changed.count() >= 1);
    }

    // The content of a scroll area is rubber-band selected only while it is entered.
    void rubberBandInScrollArea()
    {
        InteractionScene scene;
        auto area = scene.add<SkinElementScrollarea>(QStringLiteral("sa"), 300, 300, 200, 150);
        scene.add(QStringLiteral("in"), 310, 310, 50, 50, area);
        // The band touches both the scroll area and the element in it; from outside only the area
        // itself may be picked.
        interactionDrag(scene.canvas.get(), QPoint(290, 290), QPoint(330, 330));
        QCOMPARE(scene.selectedIds(), QStringList{QStringLiteral("sa")});
        scene.model->clearSelection();
        scene.model->setEnteredContainer(area);
        // Entered, the canvas starts at the container's content.
        const QPoint offset = scene.canvas->canvasOffset();
        // The points are skin coordinates, and adding the offset turns them into widget ones. The
        // band starts at 305, before the element at 310, on an empty spot, since a press on the
        // element would start a move.
        interactionDrag(scene.canvas.get(), QPoint(305, 305) + offset, QPoint(330, 330) + offset);
        QCOMPARE(scene.selectedIds(), QStringList{QStringLiteral("in")});
    }

    // One pixel for a plain arrow key, ten with Shift.
    void arrowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPointF>("moved");
        QTest::newRow("left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QPointF(99, 100);
        QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPointF(100, 99);
        QTest::newRow("right with Shift") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                          << QPointF(110, 100);
        QTest::newRow("down with Shift") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                         << QPointF(100, 110);
    }

    void arrowKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPointF, moved);
        InteractionScene scene;
        // A grid of 10 with snapping on is what makes the single steps meaningful: snapped, 99
        // would go back to 100.
        scene.model->grid = 10;
        scene.canvas->snapToGridOn = true;
        auto r = scene.add(QStringLiteral("r"), 100, 100, 50, 20);
        scene.model->selectOnly(r);
        QTest::keyClick(scene.canvas.get(), Qt::Key(key), modifiers);
        // Plain pixel steps: the grid does not apply.
        QCOMPARE(QPointF(r->absoluteX(), r->absoluteY()), moved);
        QCOMPARE(scene.undoTexts(), QStringList{QStringLiteral("Move Element \"r\"")});
    }

    void deleteKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }

    void deleteKeys()
    {
        QFETCH(int, key);
        InteractionScene scene;
        auto a = scene.add(QStringLiteral("a"), 10, 10, 50, 20);
        auto b = scene.add(QStringLiteral("b"), 100, 100, 50, 20);
        scene.add(QStringLiteral("c"), 200, 200, 50, 20);
        scene.model->addToSelection(a);
        scene.model->addToSelection(b);
        QTest::keyClick(scene.canvas.get(), Qt::Key(key));
        // Two elements are deleted by one key press, so there is one step with the plural text,
        // and one undo brings both back.
        QCOMPARE(scene.undoTexts(), QStringList{QStringLiteral("Delete Elements")});
        QCOMPARE(scene.model->rootElement->children.size(), 1);
        scene.controller->undoStack()->undo();
        QCOMPARE(scene.model->rootElement->children.size(), 3);
    }

    void tabGoesToTheTree()
    {
        InteractionScene scene;
        QSignalSpy focusTree(scene.canvas.get(), &SkinEditor2::signalFocusTree);
        // The event is built by hand instead of using QTest::keyClick(), because its accepted flag
        // is read afterwards. It is accepted, so Qt does not also use Tab to move the focus.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.canvas.get(), &tab);
        QCOMPARE(focusTree.count(), 1);
        QVERIFY(tab.isAccepted());
        // A new key event counts as accepted, so a cleared flag shows that the canvas passed it on
        // to its parent.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.canvas.get(), &left);
        // Other keys go on to the scroll area, which scrolls while nothing is selected.
        QVERIFY(!left.isAccepted());
    }

    void spacePans()
    {
        InteractionScene scene;
        auto r = scene.add(QStringLiteral("r"), 10, 10, 50, 20);
        QSignalSpy pan(scene.canvas.get(), &SkinEditor2::signalRequestMoveCanvas);
        // Only pressed: the key must stay down over the whole drag, until the release at the end.
        QTest::keyPress(scene.canvas.get(), Qt::Key_Space);
        QCOMPARE(scene.canvas->cursor().shape(), Qt::OpenHandCursor);
        // The press falls on the element on purpose. While Space is held it starts panning and
        // must neither select nor move anything.
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonPress, QPoint(20, 15));
        QCOMPARE(scene.canvas->cursor().shape(), Qt::ClosedHandCursor);
        interactionMouse(scene.canvas.get(), QEvent::MouseMove, QPoint(50, 35));
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, QPoint(50, 35));
        QCOMPARE(pan.count(), 1);
        // The signal carries the opposite of the mouse distance (30, 20): the scroll position goes
        // back as the picture follows the hand.
        QCOMPARE(pan.first().at(0).toInt(), -30);
        QCOMPARE(pan.first().at(1).toInt(), -20);
        // Nothing selected, nothing moved; the open hand stays while Space is down.
        QVERIFY(scene.model->selectedElements.isEmpty());
        QCOMPARE(r->absoluteX(), 10.0f);
        QCOMPARE(scene.canvas->cursor().shape(), Qt::OpenHandCursor);
        QTest::keyRelease(scene.canvas.get(), Qt::Key_Space);
        QCOMPARE(scene.canvas->cursor().shape(), Qt::ArrowCursor);
    }

    void doubleClick()
    {
        InteractionScene scene;
        auto text = scene.add<SkinElementText>(QStringLiteral("t"), 10, 10, 100, 40);
        auto area = scene.add<SkinElementScrollarea>(QStringLiteral("sa"), 300, 300, 200, 150);
        QSignalSpy edit(scene.canvas.get(), &SkinEditor2::signalEditSkinElementText);

        // Qt delivers a double click as press, release, double click, release. The helper sends
        // the first two, and the last release follows separately below.
        interactionClick(scene.canvas.get(), QPoint(20, 20));
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonDblClick, QPoint(20, 20));
        QCOMPARE(edit.count(), 1);
        // With the selection emptied, the check below can only pass if the release itself selects
        // the text again.
        scene.model->clearSelection();
        // After a text the release is a plain click.
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, QPoint(20, 20));
        QCOMPARE(scene.selectedIds(), QStringList{QStringLiteral("t")});

        interactionClick(scene.canvas.get(), QPoint(320, 320));
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonDblClick, QPoint(320, 320));
        // Entering clears the selection, because the scroll area that the first click selected is
        // now the ground of the canvas. Entering a container is no edit and leaves the undo stack
        // empty.
        QCOMPARE(scene.model->enteredContainer(), SkinElementSPtr(area));
        QVERIFY(scene.model->selectedElements.isEmpty());
        // The release that follows does nothing.
        interactionMouse(scene.canvas.get(), QEvent::MouseButtonRelease, QPoint(320, 320));
        QVERIFY(scene.model->selectedElements.isEmpty());
        QCOMPARE(scene.controller->undoStack()->count(), 0);
        // The element is only needed in the scene; the signal count and the selected id stand for
        // it.
        Q_UNUSED(text);
    }

    void modelGoneDoesNothing()
    {
        auto model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        SkinEditor2 canvas(controller, model);
        // The test gives up its own pointers while the canvas lives on, as can happen when a
        // window closes. Dragging, double-clicking, hovering and keys then have to return early,
        // and elementAt() has to give null.
        model.reset();
        controller.reset();
        interactionDrag(&canvas, QPoint(10, 10), QPoint(50, 50));
        interactionMouse(&canvas, QEvent::MouseButtonDblClick, QPoint(20, 20));
        interactionMouse(&canvas, QEvent::MouseMove, QPoint(30, 30), Qt::NoModifier, Qt::NoButton);
        QTest::keyClick(&canvas, Qt::Key_Delete);
        QTest::keyClick(&canvas, Qt::Key_Left);
        QVERIFY(!canvas.elementAt(10, 10, true));
    }

    void breadcrumbs()
    {
        auto model = skinEditorTestModel();
        auto area = skinEditorTestElement<SkinElementScrollarea>(model, QStringLiteral("sa"));
        auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"), area);
        auto cloner = skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("cl"), box);
        BreadcrumbsWidget bar(model);
        // The bar does not connect itself here, so without this line neither the entered container
        // nor a changed id would reach it.
        QObject::connect(model.get(), &SkinModel2::changed, &bar, &BreadcrumbsWidget::updateBreadcrumbs);
        bar.updateBreadcrumbs();
        QVERIFY(bar.isHidden());

        model->setEnteredContainer(cloner);
        // Shown as a window of its own, so that the labels get a real size and can be clicked.
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The container in between cannot be entered: it is left out.
        QCOMPARE(interactionBreadcrumbText(bar), QStringLiteral("Skin > sa > cl"));

        // A real click: the label that delivers the click is still in use while the bar rebuilds.
        QLabel *sa = interactionBreadcrumbLabel(bar, QStringLiteral("sa"));
        QVERIFY(sa);
        // A QPointer turns null once its object is destroyed, which makes it possible to tell a
        // label that was only taken out of the layout from a deleted one.
        const QPointer<QLabel> clicked = sa;
        // Clicks 4 pixels from the left, on the text of the link: a label may be wider than its
        // text, and its middle could miss the link.
        QTest::mouseClick(sa, Qt::LeftButton, Qt::NoModifier, QPoint(4, sa->height() / 2));
        QCOMPARE(model->enteredContainer(), SkinElementSPtr(area));
        QCOMPARE(interactionBreadcrumbText(bar), QStringLiteral("Skin > sa"));
        // Out of the bar, but alive until the event loop takes over again.
        QVERIFY(clicked);
        // Carries out pending deleteLater() calls, which otherwise wait for the event loop.
        // Deleting the label at once would destroy it while its own mouse handler is still
        // running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!clicked);

        // Ids are read anew at every change.
        area->setId(QStringLiteral("pane"));
        // Setting the id alone does not rebuild the bar; the model's changed signal does.
        model->notifyChanged();
        QCOMPARE(interactionBreadcrumbText(bar), QStringLiteral("Skin > pane"));

        QLabel *skin = interactionBreadcrumbLabel(bar, QStringLiteral("Skin"));
        QVERIFY(skin);
        QTest::mouseClick(skin, Qt::LeftButton, Qt::NoModifier, QPoint(4, skin->height() / 2));
        QVERIFY(!model->containerEntered);
        QVERIFY(bar.isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Leaving the last container hides the bar and also removes its labels, so none pile up
        // over many changes.
        QCOMPARE(bar.findChildren<QLabel *>().size(), 0);
    }

    // In the window: a tool draws one element and hands back the Select tool; a double
    // click on a scroll area shows the breadcrumbs.
    void window()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        window.resize(1024, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SkinEditor2 *canvas = window.canvas();
        QAction *rectangleTool = nullptr;
        // Compared with the ampersand that marks the shortcut key, since text() returns it as part
        // of the string.
        for (QAction *a : window.findChildren<QAction *>()) {
            if (a->text() == QLatin1String("&Rectangle"))
                rectangleTool = a;
        }
        QVERIFY(rectangleTool);
        // Checking the action is enough to switch the tool; no click on the toolbar is needed.
        rectangleTool->setChecked(true);
        QCOMPARE(canvas->tool(), SkinEditor2::Rectangle);
        interactionClick(canvas, QPoint(40, 40));
        QCOMPARE(canvas->tool(), SkinEditor2::Select);
        // Read before the scroll area is added below, so the one step is the drawn rectangle.
        QCOMPARE(window.controller()->undoStack()->count(), 1);

        auto area = makeSkinElement<SkinElementScrollarea>(window.model());
        area->setId(QStringLiteral("sa"));
        area->setParent(window.model()->rootElement);
        area->setAbsoluteX(300);
        area->setAbsoluteY(200);
        // The scroll area is put into the model directly, without an undo step, so the window
        // learns of it only through this call.
        window.model()->notifyChanged();
        auto *bar = window.findChild<BreadcrumbsWidget *>();
        QVERIFY(bar && bar->isHidden());
        // A point 20 right and 10 below the area's corner, inside its default size and clear of
        // the rectangle drawn at (40, 40). The three calls make up a whole double click.
        interactionClick(canvas, QPoint(320, 210));
        interactionMouse(canvas, QEvent::MouseButtonDblClick, QPoint(320, 210));
        interactionMouse(canvas, QEvent::MouseButtonRelease, QPoint(320, 210));
        QVERIFY(bar->isVisible());
        QCOMPARE(interactionBreadcrumbText(*bar), QStringLiteral("Skin > sa"));
    }
};

// As in the other test file, the generated moc file has to follow the class, because Q_OBJECT is
// used in a .cpp file.
TURNSCOPE_TEST(TstSkinCanvasInteraction);
#include "tst_skincanvasinteraction.moc"
