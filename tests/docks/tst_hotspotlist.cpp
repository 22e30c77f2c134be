// The hotspot list dock: its rows, creating and deleting hotspots, the link between
// selection and active element, and the tool-tip frame.
#include "dockstesthelpers.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "docks/dockwidgethotspotlist.h"
#include "docks/hotspotstable.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "testsupport/testsupport.h"
#include "../common/widgettestsupport.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// A point hotspot whose information frame has a known size.
class FramedHotspot : public BcObjectElementPointHotspot
{
public:
    // Returns a new frame without a parent. The fixed 300 by 200 size makes the overrun at the
    // screen edge predictable in the tool-tip test.
    QFrame *createInfoFrame(BcObjectProjectSPtr) const override
    {
        auto *frame = new QFrame;
        frame->setFixedSize(300, 200);
        return frame;
    }
};

// Appends straight to the project's list, which records no undo step and announces nothing; a dock
// that already exists has to be refreshed by hand afterwards.
template <typename Element>
std::shared_ptr<Element> addElement(const BcObjectProjectSPtr &project, const QString &id)
{
    auto element = std::make_shared<Element>();
    // Decided at compile time, so the assignment is built just for hotspot types; for a mask the
    // id argument is ignored.
    if constexpr (std::is_base_of_v<BcObjectElementHotspot, Element>)
        element->id = id;
    project->elements.append(element);
    return element;
}

// Two masks between three hotspots.
struct HotspotList
{
    // The elements go in before the dock is created, so its table starts with them and needs no
    // refresh. The connections come last because they need both objects.
    HotspotList()
        : controller(DocksTest::controllerWithGrid(2, 1, 1, QStringLiteral("ab")))
    {
        const BcObjectProjectSPtr project = controller->project();
        addElement<BcObjectElementPointHotspot>(project, QStringLiteral("Point01"));
        addElement<BcObjectElementMaskPoly>(project, QString());
        addElement<BcObjectElementPolyHotspot>(project, QStringLiteral("Poly01"));
        addElement<BcObjectElementMaskPoly>(project, QString());
        addElement<BcObjectElementPointHotspot>(project, QStringLiteral("Point02"));
        dock = std::make_unique<DockWidgetHotspotList>(controller);
        // As the window connects them.
        QObject::connect(project.get(), &BcObjectProject::activeObjectElementChanged, dock.get(),
                         &DockWidgetHotspotList::activeHotspotChanged);
        QObject::connect(project.get(), &BcObjectProject::activeObjectElementEdited, dock.get(),
                         &DockWidgetHotspotList::updateHotspotsTable);
        QObject::connect(project.get(), &BcObjectProject::objectProjectChanged, dock.get(),
                         &DockWidgetHotspotList::updateHotspotsTable);
        // The fixed width matters to rowPoint, whose x of 250 has to fall in the title column.
        dock->resize(400, 400);
        dock->show();
    }

    HotspotsTable *table() const { return dock->table(); }
    // A point in the title column, away from the column borders.
    QPoint rowPoint(int row) const { return QPoint(250, (row + 1) * table()->rowHeightPixels() + 12); }
    // Lists the project's elements, not the table's rows. Masks keep their places as "mask", so a
    // comparison also shows that a deletion left them and the order alone.
    QStringList ids() const
    {
        QStringList list;
        // The cast is valid only after isHotspot() has returned true, hence the test in the same
        // expression.
        for (const BcObjectElementSPtr &element : std::as_const(controller->project()->elements))
            list << (element->isHotspot() ? static_cast<BcObjectElementHotspot *>(element.get())->id
                                          : QStringLiteral("mask"));
        return list;
    }

    // Declared before the dock so that it is created first and destroyed last; the dock is built
    // from it.
    BcObjectProjectControllerSPtr controller;
    std::unique_ptr<DockWidgetHotspotList> dock;
};

} // namespace

class TestHotspotList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }

    // Masks are not listed; the menu deletes only the row's hotspot.
    void rowsAndMenuDelete()
    {
        HotspotList list;
        // Painting and mouse input need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(list.dock.get()));
        QCOMPARE(list.table()->hotspots().size(), 3);
        // Table rows and project positions differ: row 1 is element 2, because the mask at element
        // 1 is skipped.
        QCOMPARE(list.table()->hotspots().at(1)->id, QStringLiteral("Poly01"));
        QVERIFY(WidgetTestSupport::isNotBlank(list.dock->grab().toImage()));

        // Has to be armed before the menu opens, since showContextMenu has already carried out the
        // choice when it returns.
        DocksTest::chooseFromNextMenu(QStringLiteral("Delete"));
        list.table()->showContextMenu(list.rowPoint(1));
        // Row 1 was Poly01, so the two masks around it become neighbours.
        QCOMPARE(list.ids(), (QStringList{QStringLiteral("Point01"), QStringLiteral("mask"), QStringLiteral("mask"),
                                          QStringLiteral("Point02")}));
        QCOMPARE(DocksTest::undoTexts(*list.controller), QStringList{QStringLiteral("Delete Hotspot")});
        list.dock->updateHotspotsTable();
        QCOMPARE(list.table()->hotspots().size(), 2);
    }

    // Several selected rows go in one step.
    void menuDeletesSelection()
    {
        HotspotList list;
        QVERIFY(QTest::qWaitForWindowExposed(list.dock.get()));
        QTest::mouseClick(list.table(), Qt::LeftButton, Qt::NoModifier, list.rowPoint(0));
        // Row 1 stays out of the selection, so the deletion has to cope with rows that are not
        // adjacent.
        QTest::mouseClick(list.table(), Qt::LeftButton, Qt::ControlModifier, list.rowPoint(2));
        // Ctrl-clicking a second row keeps the first row's hotspot active.
        QCOMPARE(static_cast<BcObjectElementHotspot *>(list.controller->project()->activeElement.get())->id,
                 QStringLiteral("Point01"));
        QCOMPARE(list.table()->selection(), (QList<int>{0, 2}));
        DocksTest::chooseFromNextMenu(QStringLiteral("Delete"));
        // The menu opens on a row that is part of the selection, and both selected hotspots go,
        // not just the one under the pointer.
        list.table()->showContextMenu(list.rowPoint(2));
        QCOMPARE(list.ids(), (QStringList{QStringLiteral("mask"), QStringLiteral("Poly01"), QStringLiteral("mask")}));
        // One entry for two hotspots, with the plural text, so a single undo covers both.
        QCOMPARE(DocksTest::undoTexts(*list.controller), QStringList{QStringLiteral("Delete Hotspots")});
    }

    void deleteButtonNamesTheKind()
    {
        HotspotList list;
        QVERIFY(QTest::qWaitForWindowExposed(list.dock.get()));
        // Six pixels in from the right edge, at the height of row 1, lies the delete button of
        // Poly01.
        const QPoint button(list.table()->width() - 6, list.rowPoint(1).y());
        QTest::mouseClick(list.table(), Qt::LeftButton, Qt::NoModifier, button);
        // The button's undo text names the kind of hotspot, unlike the menu's "Delete Hotspot".
        QCOMPARE(DocksTest::undoTexts(*list.controller), QStringList{QStringLiteral("Delete Polygon Hotspot")});
        QVERIFY(!list.ids().contains(QStringLiteral("Poly01")));
    }

    // Selecting a row makes its hotspot active, and the other way round; a click
    // below the rows clears both.
    void selectionFollowsActiveElement()
    {
        HotspotList list;
        QVERIFY(QTest::qWaitForWindowExposed(list.dock.get()));
        QTest::mouseClick(list.table(), Qt::LeftButton, Qt::NoModifier, list.rowPoint(2));
        QCOMPARE(list.controller->project()->activeElement, list.table()->hotspots().at(2));
        // The other direction: the project's signal reaches the dock through the connection made
        // in HotspotList, and the table selects row 1 in place of row 2.
        list.controller->project()->setActiveObjectElement(list.table()->hotspots().at(1));
        QCOMPARE(list.table()->selection(), QList<int>{1});
        // Row 5 does not exist. Its point lies at six row heights plus 12, below the three filled
        // rows.
        QTest::mouseClick(list.table(), Qt::LeftButton, Qt::NoModifier, list.rowPoint(5));
        QVERIFY(!list.controller->project()->activeElement);
        QVERIFY(list.table()->selection().isEmpty());
    }

    // Free numbers after Point01 and Point02, each creation its own step and active.
    void createPointHotspots()
    {
        HotspotList list;
        // Each pass depends on the one before: Point03 has to exist for the next free number to be
        // 4.
        for (const QString &id : {QStringLiteral("Point03"), QStringLiteral("Point04")}) {
            list.dock->pointButton()->click();
            const auto *active = static_cast<BcObjectElementHotspot *>(list.controller->project()->activeElement.get());
            // The cast above passes a null pointer through unchanged, so this check has to come
            // before the first use of active.
            QVERIFY(active);
            QCOMPARE(active->id, id);
            QCOMPARE(active->elementType(), int(BcObjectElement::PointHotspot));
        }
        QCOMPARE(DocksTest::undoTexts(*list.controller),
                 (QStringList{QStringLiteral("Create Point Hotspot"), QStringLiteral("Create Point Hotspot")}));
        // Polygons are numbered apart from points: with Point04 and Poly01 present, the next is
        // Poly02.
        list.dock->polygonButton()->click();
        QCOMPARE(static_cast<BcObjectElementHotspot *>(list.controller->project()->activeElement.get())->id,
                 QStringLiteral("Poly02"));
    }

    void noCreateRowForModels()
    {
        HotspotList list;
        list.controller->project()->configuration()->input->setInputType(4);
        // Called by hand after each change of the input type, as the dock is to re-evaluate its
        // create row at this point.
        list.dock->projectInputModified();
        // isHidden() reads the widget's own hidden flag, so the result does not depend on whether
        // its parents are on screen yet.
        QVERIFY(list.dock->pointButton()->isHidden());
        QVERIFY(list.dock->createLabel()->isHidden());
        list.controller->project()->configuration()->input->setInputType(0);
        list.dock->projectInputModified();
        QVERIFY(!list.dock->polygonButton()->isHidden());
    }

    // Near the screen's bottom-right corner the frame is moved to stay fully visible.
    void tooltipFrameStaysOnScreen()
    {
        HotspotList list;
        QVERIFY(QTest::qWaitForWindowExposed(list.dock.get()));
        auto framed = std::make_shared<FramedHotspot>();
        // Prepended, so it becomes row 0, the row whose point the help event uses.
        list.controller->project()->elements.prepend(framed);
        list.dock->updateHotspotsTable();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint pos = list.rowPoint(0);
        // The local position picks the row, the global one says where the pointer is. On a screen
        // of 1920 by 1080 that is (1914, 1074), where a frame 300 wide would reach x = 2213 if it
        // were not moved.
        QHelpEvent help(QEvent::ToolTip, pos, screen.bottomRight() - QPoint(5, 5));
        // Sent directly, so the event is handled before the call returns and no hover delay is
        // involved.
        QApplication::sendEvent(list.table(), &help);
        QFrame *frame = list.table()->tooltipFrame();
        QVERIFY(frame);
        QVERIFY2(screen.contains(frame->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(frame->x())
                                                                    .arg(frame->y())
                                                                    .arg(frame->width())
                                                                    .arg(frame->height())));
        // Hiding the dock has to take the frame with it, or it would stay behind on the screen.
        list.dock->slotVisibilityChanged(false);
        QVERIFY(!list.table()->tooltipFrame());
    }
};

TURNSCOPE_TEST(TestHotspotList);
#include "tst_hotspotlist.moc"
