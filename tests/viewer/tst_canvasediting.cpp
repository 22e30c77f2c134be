// Mouse editing on the image canvas: crop frame drags, offsets, mask polygons and point
// hotspots, each gesture one undo step (or none when nothing changed), and an undo round
// trip over a mix of gestures.
#include "common/bcdialogrunner.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectprojectcontroller.h"

#include "testsupport/testsupport.h"
#include "viewer/editfixture.h"
#include "viewer/viewerfixture.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace EditFixture;

// Drives the image canvas with synthetic mouse and key events and checks the signals it emits, the
// undo stack, the stored elements and the document text. Each test opens its project through
// makeViewer() first, because canvas(), at(), setCrop() and addMask() all reach through m_session.
// Set-up comes next, then the gesture, whose positions are source pixels turned into canvas
// positions by at(). Qt Test runs init() and cleanup() around each data row, so rows share no
// project or undo history. Counts are therefore either absolute or relative to a value read just
// before the gesture.
class TestCanvasEditing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cropDrag_data();
    void cropDrag();
    void clickOutsideTheFrameIsAClick();
    void offsetDragIsOneStep();
    void toolChangeEndsTheGesture();
    void reusedPointHotspotMovesWithOneSignal();
    void customImageResize_data();
    void customImageResize();
    void drawnMaskClosesOnItsFirstVertex();
    void twoVerticesVanish();
    void maskDrawingOutlivesAMaskUndo();
    void rightClickOnAVertex_data();
    void rightClickOnAVertex();
    void vertexClickWithoutMoveRecordsNothing();
    void edgePressOutsidePolygonModesOnlySelects();
    void doubleClickPlacesThePointHotspot();
    void doubleClickWithoutHotspotWarns();
    void interruptedHotspotDrawing_data();
    void interruptedHotspotDrawing();
    void undoWhileDrawing_data();
    void undoWhileDrawing();
    void undoRoundTrip();

private:
    BcObjectViewer *makeViewer();
    // Looked up through the session on every call, so it is valid only between a successful
    // makeViewer() and the close in cleanup().
    BcObjectImageWidget *canvas() const { return m_session.viewer->imageView()->canvas(); }
    // Canvas position of a source pixel at zoom 1 without scrolling.
    QPoint at(int x, int y) const { return QPoint(x, y) + QPoint(canvas()->margin(), canvas()->margin()); }
    void setCrop(const QRect &frame);
    BcObjectElementSPtr addMask(const QPolygon &polygon);
    QString document();

    // Owns the directory that makeViewer() writes the project into, and the fake dialog runner
    // whose run count shows whether a message was raised.
    std::unique_ptr<EditFixture::Scratch> m_scratch;
    EditFixture::Session m_session;
};

// Settings are cleared before the scratch and the viewer exist, so nothing stored by an earlier
// test can influence how this one starts.
void TestCanvasEditing::init()
{
    QSettings().clear();
    m_scratch = std::make_unique<EditFixture::Scratch>();
}

void TestCanvasEditing::cleanup()
{
    // The session goes first, since its project was opened from the scratch directory that the
    // next line gives up.
    m_session.close();
    m_scratch.reset();
}

// Writes a project with two columns of 600 x 400 images and opens it in a 1100 x 900 window at
// zoom 1, the scale at() relies on. The second column gives tests another image to switch to. The
// result may be null; callers wrap the call in QVERIFY, because a QVERIFY in here would leave only
// this helper and let the test run on.
BcObjectViewer *TestCanvasEditing::makeViewer()
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.sample = false;
    grid.size = QSize(600, 400);
    BcObjectViewer *viewer = m_session.open(ViewerFixture::writeProject(m_scratch->dir.path(), grid), QSize(1100, 900));
    if (viewer)
        viewer->zoom100();
    return viewer;
}

// Writes the frame straight into the configuration rather than through a canvas gesture. The
// viewer is then told to refresh with undoRedo(), the last step, so that it sees the complete
// frame and not a half-written one.
void TestCanvasEditing::setCrop(const QRect &frame)
{
    TscConfigObjectCrop *crop = m_session.project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setXpos(frame.x());
    crop->setYpos(frame.y());
    crop->setWidth(frame.width());
    crop->setHeight(frame.height());
    // Every crop field is stored, as a crop edit stores them.
    crop->setOrientation(0);
    crop->setBgColor(Qt::white);
    crop->setBgTransparent(false);
    m_session.viewer->undoRedo();
}

// Adds a mask through the controller and makes it the active element. The creation lands on the
// undo stack, so a test that counts steps reads its starting count after this call.
BcObjectElementSPtr TestCanvasEditing::addMask(const QPolygon &polygon)
{
    auto mask = std::make_shared<BcObjectElementMaskPoly>();
    mask->id = QStringLiteral("{mask}");
    mask->polygon = polygon;
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), mask, false);
    // The canvas masks are refreshed once when the element exists and again after it becomes
    // active, so the later clicks meet the mask in its active state.
    m_session.viewer->updateMaskPolys();
    m_session.project->setActiveObjectElement(mask);
    m_session.viewer->updateMaskPolys();
    return mask;
}

// Text used to compare project states before and after undo. The pattern also takes the white
// space in front of the tag, so a document that has the tag and one that lacks it do not differ by
// an empty line.
QString TestCanvasEditing::document()
{
    // The time of the last change to the processing settings is bookkeeping for the
    // thumbnails, and undo does not turn it back.
    return m_session.project->documentText().remove(QRegularExpression(QStringLiteral("\\s*<lastmodified>[^<]*</lastmodified>")));
}

void TestCanvasEditing::cropDrag_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QRect>("expected");
    const QRect frame(50, 50, 300, 200);
    // QRect counts its right and bottom edges inclusively: 50 + 300 - 1 = 349 and 50 + 200 - 1 =
    // 249.
    const QPoint bottomRight(349, 249);
    // The left edge moves from 100 to 80 while the right side stays, so the width goes from 8 to
    // 28. If such a narrow frame were taken by its inside instead, the result would be a moved
    // frame still 8 wide.
    QTest::newRow("a frame under 10 pixels wide is grabbed by its corner")
        << QRect(100, 100, 8, 40) << QPoint(100, 100) << int(Qt::NoModifier) << QPoint(-20, 0)
        << QRect(80, 100, 28, 40);
    // The pointer goes 50 down and not sideways, so the height becomes 250 and the width is cut
    // from 300 to match it. The top left corner stays at (50, 50).
    QTest::newRow("Alt squares the frame from the bottom right corner")
        << frame << bottomRight << int(Qt::AltModifier) << QPoint(0, 50) << QRect(50, 50, 250, 250);
    // The width grows by 30 to 330, and the height follows the 300:200 ratio: 330 * 200 / 300 =
    // 220.
    QTest::newRow("Shift keeps the aspect") << frame << bottomRight << int(Qt::ShiftModifier) << QPoint(30, 0)
                                            << QRect(50, 50, 330, 220);
    // Dragging the left edge 290 to the right would leave a width of 300 - 290 = 10. An expected
    // frame equal to the starting one tells cropDrag() that no change signal may come.
    QTest::newRow("a frame of 20 pixels or less is refused")
        << frame << QPoint(50, 50) << int(Qt::NoModifier) << QPoint(290, 0) << frame;
    // The distances tie at 30 and 30, and only y changes, from 50 to 80. This row pins down which
    // axis wins a tie.
    QTest::newRow("Shift inside with equal distances moves vertically")
        << frame << QPoint(200, 150) << int(Qt::ShiftModifier) << QPoint(30, 30) << QRect(50, 80, 300, 200);
    // x becomes 50 - 100 = -50 with the size untouched: a move is not clamped to the image, and
    // the negative value has to survive in the signal.
    QTest::newRow("the moved frame may leave the image")
        << frame << QPoint(200, 150) << int(Qt::NoModifier) << QPoint(-100, 0) << QRect(-50, 50, 300, 200);
}

void TestCanvasEditing::cropDrag()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, press);
    QFETCH(int, modifiers);
    QFETCH(QPoint, move);
    QFETCH(QRect, expected);
    QVERIFY(makeViewer());
    setCrop(frame);
    m_session.viewer->toolButton(CropTool)->click();
    QSignalSpy changed(canvas(), &BcObjectImageWidget::signalCropChanged);
    QSignalSpy clicked(canvas(), &BcObjectImageWidget::signalObjectClicked);
    drag(canvas(), at(press.x(), press.y()), {at(press.x() + move.x(), press.y() + move.y())},
         Qt::KeyboardModifiers(modifiers));
    // Holds for the refused row too: a drag that changes nothing must still not turn into a click
    // on the object.
    QCOMPARE(clicked.count(), 0);
    if (expected == frame) {
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    const QList<QVariant> arguments = changed.takeFirst();
    // The first four arguments are x, y, width and height, and the fifth names the source of the
    // change, which has to be the mouse here.
    QCOMPARE(QRect(arguments.at(0).toInt(), arguments.at(1).toInt(), arguments.at(2).toInt(), arguments.at(3).toInt()),
             expected);
    QCOMPARE(arguments.at(4).value<CropProperty>(), CropMouse);
}

void TestCanvasEditing::clickOutsideTheFrameIsAClick()
{
    QVERIFY(makeViewer());
    setCrop(QRect(50, 50, 300, 200));
    m_session.viewer->toolButton(CropTool)->click();
    QSignalSpy changed(canvas(), &BcObjectImageWidget::signalCropChanged);
    QSignalSpy clicked(canvas(), &BcObjectImageWidget::signalObjectClicked);
    // The frame ends at (349, 249), so this point lies outside it but still inside the 600 x 400
    // image.
    click(canvas(), at(500, 350));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(changed.count(), 0);
}

void TestCanvasEditing::offsetDragIsOneStep()
{
    QVERIFY(makeViewer());
    m_session.project->configuration()->imageprocessing->transform->setEnable(true);
    // Column 1 with row 0 gives the two indices different values, so the check below would notice
    // if they were swapped.
    m_session.viewer->setCurrentView(1, 0, 0);
    m_session.viewer->toolButton(TransformationTool)->click();
    m_session.viewer->toggleIndividualTransformMode(true);
    QSignalSpy modified(canvas(), &BcObjectImageWidget::signalModifyIndividualTransform);
    QSignalSpy moving(canvas(), &BcObjectImageWidget::signalIndOffChanged);
    // Two moves give two live signals but a single edit. The edit carries the whole distance from
    // the press: (310 - 300, 196 - 200) = (10, -4).
    drag(canvas(), at(300, 200), {at(305, 200), at(310, 196)});
    QCOMPARE(moving.count(), 2);
    QCOMPARE(modified.count(), 1);
    // Taking the entry out empties the spy, which is why the later click is checked against a
    // count of 0.
    const QList<QVariant> arguments = modified.takeFirst();
    QCOMPARE(arguments.at(0).toString(), QStringLiteral("Modify Individual Offset"));
    QCOMPARE(QPoint(arguments.at(1).toInt(), arguments.at(2).toInt()), QPoint(10, -4));
    // Column first, then row, as the controller takes them.
    QCOMPARE(arguments.at(3).toInt(), 1);
    QCOMPARE(arguments.at(4).toInt(), 0);
    QCOMPARE(arguments.at(6).toBool(), false);
    // A click without a move records nothing.
    QSignalSpy clicked(canvas(), &BcObjectImageWidget::signalObjectClicked);
    click(canvas(), at(300, 200));
    // In this mode a click without movement is swallowed altogether: it gives neither an offset
    // edit nor an object click.
    QCOMPARE(modified.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

void TestCanvasEditing::toolChangeEndsTheGesture()
{
    QVERIFY(makeViewer());
    setCrop(QRect(50, 50, 300, 200));
    m_session.viewer->toolButton(CropTool)->click();
    const int before = m_session.controller->undoStack()->count();
    // Single events are sent here because the button has to be still down when the tool changes.
    // The corner has moved by (-20, -20), so 300 x 200 becomes 280 x 180.
    mouse(canvas(), QEvent::MouseButtonPress, at(349, 249), Qt::LeftButton);
    mouse(canvas(), QEvent::MouseMove, at(329, 229), Qt::LeftButton);
    m_session.viewer->toolButton(LevelsTool)->click();
    // The change of tool commits the frame reached so far, as one step; the drag is neither lost
    // nor left open.
    QCOMPARE(m_session.controller->undoStack()->count(), before + 1);
    const TscConfigObjectCrop *crop = m_session.project->configuration()->imageprocessing->crop;
    QCOMPARE(QRect(crop->xpos(), crop->ypos(), crop->width(), crop->height()), QRect(50, 50, 280, 180));
    // The late release belongs to no gesture any more.
    mouse(canvas(), QEvent::MouseButtonRelease, at(329, 229), Qt::LeftButton);
    QCOMPARE(m_session.controller->undoStack()->count(), before + 1);
}

void TestCanvasEditing::reusedPointHotspotMovesWithOneSignal()
{
    QVERIFY(makeViewer());
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    hotspot->reuseColumn = true;
    // The positions of columns 0 and 1 lie only 4 pixels apart, and the hotspot is marked for
    // reuse. Moving it must still give one signal for the whole drag, not one for each position or
    // mouse move.
    hotspot->addPosition(0, 0, 0, 100, 100);
    hotspot->addPosition(1, 0, 0, 104, 100);
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    m_session.viewer->toolButton(PointHotspotsTool)->click();
    QSignalSpy modified(canvas(), &BcObjectImageWidget::signalModifyObjectElement);
    drag(canvas(), at(100, 100), {at(120, 110), at(140, 120)});
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).toString(), QStringLiteral("Move Point Hotspot"));
    QCOMPARE(modified.at(0).at(3).value<ObjectElementProperty>(), ElementPositions);
    // The position follows the full drag of (40, 20), from (100, 100) to (140, 120).
    QCOMPARE(QPoint(hotspot->positions[0]->x, hotspot->positions[0]->y), QPoint(140, 120));
    // Argument 1 is the element as it was before the drag. It must be a separate copy, for undo
    // would otherwise restore values that the drag had already overwritten.
    const auto *before = static_cast<const BcObjectElementPointHotspot *>(
        modified.at(0).at(1).value<BcObjectElementSPtr>().get());
    QCOMPARE(QPoint(before->positions[1]->x, before->positions[1]->y), QPoint(104, 100));
}

void TestCanvasEditing::customImageResize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resized");
    // In proportion, a width of 103 calls for a height of 50 * 103 / 100 = 51.5, and the stored
    // height is 51.
    QTest::newRow("a wide image grows in both sides") << QSize(100, 50) << QSize(103, 51);
    // In proportion, a height of 106 calls for a width of 10.6, and the stored width stays 10. A
    // check for changes that looked at the width alone would miss this resize.
    QTest::newRow("a narrow image that grows only in height") << QSize(10, 100) << QSize(10, 106);
}

void TestCanvasEditing::customImageResize()
{
    QFETCH(QSize, size);
    QFETCH(QSize, resized);
    QVERIFY(makeViewer());
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    hotspot->customImagePath = QStringLiteral("marker.png");
    hotspot->customImageWidth = size.width();
    hotspot->customImageHeight = size.height();
    hotspot->addPosition(0, 0, 0, 200, 200);
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    m_session.project->setActiveObjectElement(hotspot);
    // With the creation dropped from the history, the resize is entry 0, and undoing it leads back
    // to a document that still contains the hotspot.
    m_session.controller->undoStack()->clear();
    const QString start = document();
    // Up from the top-left corner enlarges.
    const QPoint corner(200 - size.width() / 2, 200 - size.height() / 2);
    drag(canvas(), at(corner.x(), corner.y()), {at(corner.x(), corner.y() - 3)});
    QCOMPARE(QSize(hotspot->customImageWidth, hotspot->customImageHeight), resized);
    QCOMPARE(m_session.controller->undoStack()->count(), 1);
    QCOMPARE(m_session.controller->undoStack()->text(0), QStringLiteral("Resize Point Hotspot"));
    m_session.controller->undoStack()->undo();
    QCOMPARE(document(), start);
}

void TestCanvasEditing::drawnMaskClosesOnItsFirstVertex()
{
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(MasksTool)->click();
    // The double click starts the drawing and sets the first vertex; each single click after it
    // adds one.
    doubleClick(canvas(), at(100, 100));
    click(canvas(), at(200, 100));
    click(canvas(), at(150, 200));
    QVERIFY(canvas()->drawingPolygon());
    // Two pixels right and one down from the first vertex is near enough to close the polygon. The
    // click adds no vertex of its own, so the stored polygon has three points and not four.
    click(canvas(), at(102, 101));
    QVERIFY(!canvas()->drawingPolygon());
    QCOMPARE(m_session.controller->undoStack()->text(m_session.controller->undoStack()->count() - 1),
             QStringLiteral("Create Mask Polygon"));
    QCOMPARE(m_session.project->elements.size(), 1);
    const auto *mask = static_cast<const BcObjectElementMaskPoly *>(m_session.project->elements.first().get());
    QCOMPARE(mask->polygon, QPolygon({QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)}));
    // A finished mask also becomes the active element.
    QCOMPARE(m_session.project->activeElement, m_session.project->elements.first());
}

void TestCanvasEditing::twoVerticesVanish()
{
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(MasksTool)->click();
    doubleClick(canvas(), at(100, 100));
    click(canvas(), at(200, 100));
    // Closing after two vertices ends the drawing without an element, an undo step or a leftover
    // mask on the canvas.
    click(canvas(), at(100, 100));
    QVERIFY(!canvas()->drawingPolygon());
    QCOMPARE(m_session.controller->undoStack()->count(), 0);
    QVERIFY(m_session.project->elements.isEmpty());
    QVERIFY(canvas()->masks().isEmpty());
}

void TestCanvasEditing::maskDrawingOutlivesAMaskUndo()
{
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(MasksTool)->click();
    const QPolygon square({QPoint(50, 50), QPoint(300, 50), QPoint(300, 300), QPoint(50, 300)});
    const BcObjectElementSPtr outer = addMask(square);
    auto other = std::make_shared<BcObjectElementMaskPoly>();
    other->id = QStringLiteral("{other}");
    other->polygon = QPolygon({QPoint(400, 50), QPoint(500, 50), QPoint(450, 150)});
    // Created last, so this is the step that the undo in mid-drawing takes back. The outer mask is
    // then made active again, as the one the new drawing lies inside.
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), other, false);
    m_session.project->setActiveObjectElement(outer);

    // A new mask drawn inside the active one, and an undo of a mask edit on the way.
    doubleClick(canvas(), at(100, 100));
    click(canvas(), at(200, 100));
    // The drawing has recorded nothing yet, so the top of the stack is still the creation of the
    // other mask. The canvas masks change under the unfinished polygon, which must keep its
    // vertices.
    m_session.controller->undoStack()->undo();
    QVERIFY(canvas()->drawingPolygon());
    click(canvas(), at(150, 200));
    click(canvas(), at(101, 101));
    // An unchanged square shows that the clicks went to the new drawing and not to the active mask
    // around it.
    QCOMPARE(static_cast<const BcObjectElementMaskPoly *>(outer.get())->polygon, square);
    QVERIFY(!canvas()->drawingPolygon());
    // The outer mask and the drawn one; the other mask went with the undo.
    QCOMPARE(m_session.project->elements.size(), 2);
    const auto *drawn = static_cast<const BcObjectElementMaskPoly *>(m_session.project->elements.last().get());
    QCOMPARE(drawn->polygon, QPolygon({QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)}));
}

void TestCanvasEditing::rightClickOnAVertex_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("verticesLeft");
    // Two points enclose no area, so taking a vertex from a triangle removes the element itself.
    // Zero vertices left stands for that case in the test.
    QTest::newRow("a triangle loses the whole polygon")
        << QPolygon({QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)}) << "Delete Mask Polygon" << 0;
    QTest::newRow("a quadrilateral loses the vertex")
        << QPolygon({QPoint(100, 100), QPoint(200, 100), QPoint(200, 200), QPoint(100, 200)}) << "Modify Mask Polygon"
        << 3;
}

void TestCanvasEditing::rightClickOnAVertex()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QString, text);
    QFETCH(int, verticesLeft);
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(MasksTool)->click();
    const BcObjectElementSPtr mask = addMask(polygon);
    const int before = m_session.controller->undoStack()->count();
    // (200, 100) is a vertex of both polygons in the data.
    click(canvas(), at(200, 100), Qt::RightButton);
    QCOMPARE(m_session.controller->undoStack()->count(), before + 1);
    // Stack indices start at 0, so the count read before the click is the index of the step it
    // added.
    QCOMPARE(m_session.controller->undoStack()->text(before), text);
    if (verticesLeft == 0)
        QVERIFY(!m_session.project->elements.contains(mask));
    else
        QCOMPARE(static_cast<const BcObjectElementMaskPoly *>(mask.get())->polygon.size(), verticesLeft);
}

void TestCanvasEditing::vertexClickWithoutMoveRecordsNothing()
{
    QVERIFY(makeViewer());
    m_session.project->configuration()->imageprocessing->masks->setEnable(true);
    m_session.viewer->toolButton(MasksTool)->click();
    addMask(QPolygon({QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)}));
    const int before = m_session.controller->undoStack()->count();
    QSignalSpy modified(canvas(), &BcObjectImageWidget::signalModifyObjectElement);
    click(canvas(), at(200, 100));
    QCOMPARE(modified.count(), 0);
    // The same vertex with a real move does record a step. This shows that the click above hit the
    // vertex and was ignored only for want of movement.
    drag(canvas(), at(200, 100), {at(220, 90)});
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).toString(), QStringLiteral("Modify Mask Polygon"));
    QCOMPARE(m_session.controller->undoStack()->count(), before + 1);
}

void TestCanvasEditing::edgePressOutsidePolygonModesOnlySelects()
{
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(MasksTool)->click();
    const BcObjectElementSPtr mask = addMask(QPolygon({QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)}));
    m_session.viewer->setCurrentTool(NoTool);
    m_session.project->setActiveObjectElement(mask);
    const int before = m_session.controller->undoStack()->count();
    // (150, 100) is the middle of the edge from (100, 100) to (200, 100). Still having three
    // vertices afterwards means the press inserted none there.
    drag(canvas(), at(150, 100), {at(150, 80)});
    QCOMPARE(static_cast<const BcObjectElementMaskPoly *>(mask.get())->polygon.size(), 3);
    QCOMPARE(m_session.controller->undoStack()->count(), before);
}

void TestCanvasEditing::doubleClickPlacesThePointHotspot()
{
    QVERIFY(makeViewer());
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    m_session.project->setActiveObjectElement(hotspot);
    // Activating a point hotspot selects its tool, so no tool button is pressed in this test.
    QCOMPARE(m_session.viewer->currentTool(), PointHotspotsTool);
    QSignalSpy modified(canvas(), &BcObjectImageWidget::signalModifyObjectElement);
    doubleClick(canvas(), at(120, 80));
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).toString(), QStringLiteral("Place Point Hotspot"));
    QCOMPARE(modified.at(0).at(3).value<ObjectElementProperty>(), ElementPositions);
    // The hotspot started without positions, so the double click has to create one and not move an
    // existing one.
    QCOMPARE(hotspot->positions.size(), size_t(1));
    QCOMPARE(QPoint(hotspot->positions[0]->x, hotspot->positions[0]->y), QPoint(120, 80));
    QCOMPARE(m_scratch->dialogs.fake->runs, 0);
}

void TestCanvasEditing::doubleClickWithoutHotspotWarns()
{
    QVERIFY(makeViewer());
    m_session.viewer->toolButton(PointHotspotsTool)->click();
    const QString before = document();
    doubleClick(canvas(), at(120, 80));
    // With no hotspot active there is nothing to place: the user gets one dialog, and neither the
    // undo stack nor the document changes.
    QCOMPARE(m_scratch->dialogs.fake->runs, 1);
    QCOMPARE(m_session.controller->undoStack()->count(), 0);
    QCOMPARE(document(), before);
}

namespace {

// What ends a hotspot polygon drawing other than its own gestures.
enum Interruption { OtherHotspotPicked, ImageChanged, DeletePressed };

} // namespace

// A drawing that is cut short follows one rule: with three vertices it is kept as a polygon, with
// fewer it is dropped. The last column counts the polygons on the hotspot being drawn, not on the
// other one.
void TestCanvasEditing::interruptedHotspotDrawing_data()
{
    QTest::addColumn<int>("interruption");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("polygonsLeft");
    QTest::newRow("another hotspot picked drops a two-vertex drawing from the drawn hotspot")
        << int(OtherHotspotPicked) << 2 << 0;
    QTest::newRow("another hotspot picked creates a three-vertex drawing on the drawn hotspot")
        << int(OtherHotspotPicked) << 3 << 1;
    QTest::newRow("a change of image drops a two-vertex drawing") << int(ImageChanged) << 2 << 0;
    QTest::newRow("a change of image creates a three-vertex drawing") << int(ImageChanged) << 3 << 1;
    QTest::newRow("delete drops a two-vertex drawing") << int(DeletePressed) << 2 << 0;
    // The finished triangle is created first and then falls to the same key press, so the count is
    // 0 as in the two-vertex row, but by another route.
    QTest::newRow("delete ends a three-vertex drawing, then removes the polygons here")
        << int(DeletePressed) << 3 << 0;
}

void TestCanvasEditing::interruptedHotspotDrawing()
{
    QFETCH(int, interruption);
    QFETCH(int, vertices);
    QFETCH(int, polygonsLeft);
    QVERIFY(makeViewer());
    auto drawn = std::make_shared<BcObjectElementPolyHotspot>();
    drawn->id = QStringLiteral("Poly1");
    auto other = std::make_shared<BcObjectElementPolyHotspot>();
    other->id = QStringLiteral("Poly2");
    const QPolygon kept({QPoint(400, 50), QPoint(500, 50), QPoint(450, 150)});
    // The other hotspot gets a polygon of its own, so a drawing that ended up on the wrong element
    // would show as a change to its entry.
    other->updateCentres(other->addPolygonEntry(0, 0, 0, {kept}));
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), drawn, false);
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), other, false);
    // The history starts after both hotspots exist, so undoing everything at the end leads back to
    // this state and not to an empty project.
    m_session.controller->undoStack()->clear();
    const QString start = document();

    m_session.project->setActiveObjectElement(drawn);
    QCOMPARE(m_session.viewer->currentTool(), PolygonHotspotsTool);
    const QList<QPoint> corners = {QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)};
    doubleClick(canvas(), at(corners[0].x(), corners[0].y()));
    // The double click already set corner 0, so the loop adds vertices - 1 more: one click for two
    // vertices, two for three.
    for (int i = 1; i < vertices; ++i)
        click(canvas(), at(corners[i].x(), corners[i].y()));
    QVERIFY(canvas()->drawingPolygon());
    switch (interruption) {
    case OtherHotspotPicked: m_session.project->setActiveObjectElement(other); break;
    case ImageChanged: m_session.viewer->setCurrentView(1, 0, 0); break;
    default: QTest::keyClick(canvas(), Qt::Key_Delete); break;
    }

    QVERIFY(!canvas()->drawingPolygon());
    QCOMPARE(other->entries.size(), size_t(1));
    QCOMPARE(other->entries[0]->polygons, QList<QPolygon>({kept}));
    int polygons = 0;
    for (const auto &entry : drawn->entries) {
        // Centres and polygons are parallel lists, one centre to each polygon, and ending a
        // drawing early must not let them drift apart.
        QCOMPARE(entry->centres.size(), entry->polygons.size());
        for (const QPolygon &polygon : std::as_const(entry->polygons))
            QVERIFY(polygon.size() > 2);
        polygons += int(entry->polygons.size());
    }
    QCOMPARE(polygons, polygonsLeft);
    // The rows record different numbers of steps, possibly none, so the stack is unwound
    // completely instead of by a fixed count.
    while (m_session.controller->undoStack()->canUndo())
        m_session.controller->undoStack()->undo();
    QCOMPARE(document(), start);
}

void TestCanvasEditing::undoWhileDrawing_data()
{
    QTest::addColumn<bool>("undoHitsTheHotspot");
    QTest::newRow("an undo of the drawn hotspot's last edit ends the drawing") << true;
    QTest::newRow("an undo of another element's edit keeps the drawing") << false;
}

void TestCanvasEditing::undoWhileDrawing()
{
    QFETCH(bool, undoHitsTheHotspot);
    QVERIFY(makeViewer());
    auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
    hotspot->id = QStringLiteral("Poly1");
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    m_session.project->setActiveObjectElement(hotspot);
    const QPolygon first({QPoint(100, 100), QPoint(200, 100), QPoint(150, 200)});
    doubleClick(canvas(), at(100, 100));
    click(canvas(), at(200, 100));
    click(canvas(), at(150, 200));
    click(canvas(), at(100, 100));
    QCOMPARE(hotspot->entries.size(), size_t(1));
    QCOMPARE(hotspot->entries[0]->polygons, QList<QPolygon>({first}));
    if (!undoHitsTheHotspot) {
        // Puts another element's creation on top of the stack, so that the undo during the drawing
        // hits that element. The polygon hotspot is then activated again to receive the second
        // polygon.
        m_session.controller->slotCreateObjectElement(QStringLiteral("add"),
                                                      std::make_shared<BcObjectElementPointHotspot>(), false);
        m_session.project->setActiveObjectElement(hotspot);
    }
    QUndoStack *stack = m_session.controller->undoStack();
    const int commands = stack->count();

    // The undo comes from the window while the second polygon is being drawn.
    doubleClick(canvas(), at(300, 100));
    click(canvas(), at(400, 100));
    QVERIFY(canvas()->drawingPolygon());
    stack->undo();
    click(canvas(), at(350, 200));
    // Renders the canvas so that painting, too, runs on the state left by the undo, when the
    // edited polygon may be gone.
    canvas()->grab();
    if (undoHitsTheHotspot) {
        QVERIFY(!canvas()->drawingPolygon());
        QVERIFY(hotspot->entries.empty());
        // A redo is possible only if the click after the undo recorded nothing, since pushing a
        // command discards the undone ones.
        stack->redo();
        QCOMPARE(hotspot->entries.size(), size_t(1));
        QCOMPARE(hotspot->entries[0]->polygons, QList<QPolygon>({first}));
    } else {
        QVERIFY(canvas()->drawingPolygon());
        click(canvas(), at(300, 100));
        QVERIFY(!canvas()->drawingPolygon());
        // One command was undone and the closed polygon pushed one, which replaced it in the
        // history, so the count is back where it was.
        QCOMPARE(stack->count(), commands);
        QCOMPARE(hotspot->entries.size(), size_t(1));
        QCOMPARE(hotspot->entries[0]->polygons,
                 QList<QPolygon>({first, QPolygon({QPoint(300, 100), QPoint(400, 100), QPoint(350, 200)})}));
        QCOMPARE(hotspot->entries[0]->centres.size(), 2);
    }
}

void TestCanvasEditing::undoRoundTrip()
{
    QVERIFY(makeViewer());
    // Processing switches, crop and hotspot are all set before the stack is cleared and the start
    // text is taken. They belong to the state that undo must return to and not to the history.
    m_session.project->configuration()->imageprocessing->transform->setEnable(true);
    m_session.project->configuration()->imageprocessing->masks->setEnable(true);
    setCrop(QRect(50, 50, 300, 200));
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    m_session.controller->slotCreateObjectElement(QStringLiteral("add"), hotspot, false);
    m_session.controller->undoStack()->clear();
    const QString start = document();

    m_session.viewer->toolButton(CropTool)->click();
    drag(canvas(), at(349, 249), {at(339, 239)});
    m_session.viewer->toolButton(MasksTool)->click();
    doubleClick(canvas(), at(100, 100));
    click(canvas(), at(200, 100));
    click(canvas(), at(150, 200));
    click(canvas(), at(100, 100));
    // Moves a vertex of the mask just drawn, which works because closing the drawing left that
    // mask active.
    drag(canvas(), at(200, 100), {at(210, 110)});
    m_session.project->setActiveObjectElement(hotspot);
    doubleClick(canvas(), at(300, 300));
    m_session.viewer->toolButton(TransformationTool)->click();
    m_session.viewer->toggleIndividualTransformMode(true);
    drag(canvas(), at(300, 200), {at(303, 204)});
    // Five gestures give five steps: crop, new mask, moved vertex, placed hotspot and offset. A
    // wrong count here points to a gesture that was split, merged or lost.
    QCOMPARE(m_session.controller->undoStack()->count(), 5);
    const QString end = document();
    // Guards the round trip: if the gestures had left the document as it was, both comparisons
    // below would pass without proving anything.
    QVERIFY(end != start);

    while (m_session.controller->undoStack()->canUndo())
        m_session.controller->undoStack()->undo();
    QCOMPARE(document(), start);
    while (m_session.controller->undoStack()->canRedo())
        m_session.controller->undoStack()->redo();
    QCOMPARE(document(), end);
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included at
// the end, where the class is already known.
TURNSCOPE_TEST(TestCanvasEditing);
#include "tst_canvasediting.moc"
