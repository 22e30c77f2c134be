// The image grid: its index rule, resizing and the list edits of the input commands.
#include "projecttesthelpers.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>
#include <QtTest>

using ProjectTest::fillGrid;
using ProjectTest::gridText;

// Drives a BcObjectProject through its grid calls and compares the outcome as text. The helpers
// fillGrid and gridText write and read the cells in list order, one letter for a cell's file name,
// a dot for an empty cell and a bar between rows. Each test slot after the setup builds its own
// project, so the slots do not depend on each other's order. Qt Test runs a slot with a matching
// _data function once for each row of that table.
class TestImageGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void newProjectHasOneEmptyCell();
    void dimensions();
    void indexRule();
    void insertImage_data();
    void insertImage();
    void removeImage();
    void swapImages();
    void currentViewAndSelection();
    void newElementId_data();
    void newElementId();
    void masksForView();
    void activeElementAndOutput();
    void projectName();
};

void TestImageGrid::newProjectHasOneEmptyCell()
{
    BcObjectProject project;
    QCOMPARE(project.imageCount(), 1);
    QVERIFY(project.isEmpty());
    QVERIFY(project.image(0, 0, 0, 0));
    QCOMPARE(project.image(0, 0, 0, 0)->column(), 0);
    // The name is written straight into the live cell, with no call on the project. So isEmpty()
    // has to look at the cells themselves and cannot rely on a flag set by an edit method.
    project.image(0, 0, 0, 0)->fileName = QStringLiteral("a.jpg");
    QVERIFY(!project.isEmpty());
}

void TestImageGrid::dimensions()
{
    BcObjectProject project;
    QSignalSpy changed(&project, &BcObjectProject::dimensionsChanged);
    // Sizes below 1 are raised to 1, so (0, -3, 2, 0) becomes 1 x 1 x 2 x 1, which is two cells.
    // The call announces itself once, however many sizes it was given.
    project.setDimensions(0, -3, 2, 0);
    QCOMPARE(project.columnCount(), 1);
    QCOMPARE(project.rowCount(), 1);
    QCOMPARE(project.stateCount(), 2);
    QCOMPARE(project.animationCount(), 1);
    QCOMPARE(project.imageCount(), 2);
    QCOMPARE(changed.count(), 1);

    fillGrid(project, 12, 1, 1, QStringLiteral("ABCDEFGHIJKL"));
    // Holding the pointer keeps the ninth cell, I, alive after the grid has let go of it. A new
    // cell therefore cannot get the same address, which makes the later pointer comparison
    // meaningful.
    const BcObjectImageSPtr dropped = project.imageAt(8);
    project.setDimensions(8, 1, 1, 1);
    QCOMPARE(gridText(project), QStringLiteral("ABCDEFGH"));
    // Growing back to 12 appends fresh empty cells. The four that were cut off at 8 do not return,
    // and the snapshot has to follow the new length.
    project.setDimensions(12, 1, 1, 1);
    QCOMPARE(gridText(project), QStringLiteral("ABCDEFGH...."));
    QVERIFY(project.imageAt(8) != dropped);
    QCOMPARE(project.currentImageSnapshot().size(), 12);

    // The grid is never re-laid out: 2 rows of 3 widened to 4 columns move cells.
    fillGrid(project, 3, 2, 1, QStringLiteral("ABC|DEF"));
    // Cells keep their place in the list, not their coordinates. D has index 3 and moves from
    // column 0 of row 1 to column 3 of row 0; E has index 4 and moves to column 0 of row 1. Two
    // empty cells fill the list up to 8.
    project.setDimensions(4, 2, 1, 1);
    QCOMPARE(gridText(project), QStringLiteral("ABCD|EF.."));
}

void TestImageGrid::indexRule()
{
    BcObjectProject project;
    project.setDimensions(3, 2, 2, 2);
    QCOMPARE(project.imageCount(), 24);
    const BcObjectImageSPtr cell = project.image(2, 1, 1, 1);
    // The column runs fastest, then row, state and animation. Here the sum is 2 + 3 * (1 + 2 * 3)
    // = 23, the last of the 24 cells.
    QCOMPARE(project.indexOfImage(cell), 2 + 3 * (1 + 2 * (1 + 2 * 1)));
    QCOMPARE(cell->column(), 2);
    QCOMPARE(cell->row(), 1);
    QCOMPARE(cell->state(), 1);
    QCOMPARE(project.rowOfImage(cell), 1);
    // Each coordinate has its own range check. By the index rule alone, column 3 of a three-column
    // grid would give index 3, which is a valid cell, namely column 0 of row 1.
    QVERIFY(!project.image(3, 0, 0, 0));
    QVERIFY(!project.image(0, 0, 0, 2));
    QVERIFY(!project.image(-1, 0, 0, 0));
    QVERIFY(!project.imageAt(-1));
    QVERIFY(!project.imageAt(24));
    QCOMPARE(project.indexOfImage(BcObjectImageSPtr()), -1);
}

void TestImageGrid::insertImage_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("index");
    // Tells whether a cell pushed out of a full row may move on into the next row of the same
    // state.
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");

    QTest::newRow("file into an empty cell replaces it, no shift")
        << 4 << 1 << "A.CD" << 1 << true << true << "AXCD";
    // X lands at index 2 and moves C to the right, which pushes D out. D enters the next row at
    // its first cell and pushes H out in turn; there is no further row, so H is lost.
    QTest::newRow("full row with overflow pushes the last cell into the next row")
        << 4 << 2 << "ABCD|EFGH" << 2 << true << true << "ABXC|DEFG";
    QTest::newRow("full row without overflow drops the last cell")
        << 4 << 2 << "ABCD|EFGH" << 2 << false << true << "ABXC|EFGH";
    // The empty first cell takes D without any shift, so F, G and H stay where they are.
    QTest::newRow("pushed cell fills an empty first cell of the next row")
        << 4 << 2 << "ABCD|.FGH" << 2 << true << true << "ABXC|DFGH";
    // The shift to the right uses up the empty cell at the end of the row. Nothing is left to
    // push, and the second row stays as it was even with overflow allowed.
    QTest::newRow("an empty last cell is dropped, not pushed")
        << 4 << 2 << "ABC.|EFGH" << 0 << true << true << "XABC|EFGH";
    QTest::newRow("the last row of a state does not overflow")
        << 2 << 2 << "AB|CD" << 2 << true << true << "AB|XC";
    // Each row hands its last cell to the row below: B goes to the second row, D to the third, and
    // F falls off the end.
    QTest::newRow("cascade over three rows")
        << 2 << 3 << "AB|CD|EF" << 0 << true << true << "XA|BC|DE";
    // An index outside the grid is no error as long as there is room: -1 leads to the gap at index
    // 2. The next row has no gap, so the call returns false and leaves the grid alone.
    QTest::newRow("index outside takes the first empty cell")
        << 4 << 1 << "AB.D" << -1 << true << true << "ABXD";
    QTest::newRow("index outside without an empty cell fails")
        << 4 << 1 << "ABCD" << 9 << true << false << "ABCD";
}

void TestImageGrid::insertImage()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, before);
    QFETCH(int, index);
    QFETCH(bool, overflow);
    QFETCH(bool, result);
    QFETCH(QString, after);

    BcObjectProject project;
    fillGrid(project, columns, rows, 1, before);
    auto cell = std::make_shared<BcObjectImage>();
    cell->fileName = QStringLiteral("X");
    // The scheduler's copy, taken before the edit, must be renewed by it.
    QCOMPARE(project.currentImageSnapshot().size(), project.images.size());
    QCOMPARE(project.insertImage(cell, index, overflow), result);
    QCOMPARE(gridText(project), after);
    // The cell gets its link to the project only when it really went in. Comparing with the
    // expected result covers both the success and the refusal.
    QCOMPARE(cell->project.data() == &project, result);
    // The lists hold shared pointers, so they are equal only if both contain the same cell objects
    // in the same order.
    QCOMPARE(project.currentImageSnapshot(), project.images);
    QVERIFY(!project.insertImage(BcObjectImageSPtr(), 0, true));
}

void TestImageGrid::removeImage()
{
    BcObjectProject project;
    fillGrid(project, 4, 2, 1, QStringLiteral("ABCD|EFGH"));
    // The test needs its own pointer, because it asks the cell for its position after the grid has
    // dropped it.
    const BcObjectImageSPtr removed = project.image(1, 0, 0, 0);
    project.removeImage(removed);
    // The gap closes from the right within the row, and an empty cell is added at the row's end.
    // The second row does not move up, so the grid keeps its size.
    QCOMPARE(gridText(project), QStringLiteral("ACD.|EFGH"));
    QCOMPARE(removed->column(), -1);
    QCOMPARE(removed->row(), -1);
    QCOMPARE(removed->state(), -1);
    // The cell added at the end must be linked to the project like the others.
    QCOMPARE(project.image(3, 0, 0, 0)->project.data(), &project);
    // A cell that is not in the grid changes nothing.
    project.removeImage(removed);
    QCOMPARE(gridText(project), QStringLiteral("ACD.|EFGH"));
}

void TestImageGrid::swapImages()
{
    BcObjectProject project;
    fillGrid(project, 2, 2, 1, QStringLiteral("AB|CD"));
    project.swapImages(project.imageAt(0), project.imageAt(3));
    QCOMPARE(gridText(project), QStringLiteral("DB|CA"));
    // The second partner is not in the grid, so there is no place to swap with and both sides stay
    // untouched.
    project.swapImages(project.imageAt(0), std::make_shared<BcObjectImage>());
    QCOMPARE(gridText(project), QStringLiteral("DB|CA"));
}

void TestImageGrid::currentViewAndSelection()
{
    BcObjectProject project;
    project.setDimensions(3, 2, 1, 1);
    QSignalSpy viewChanged(&project, &BcObjectProject::currentViewChanged);
    // Selecting the first cell beforehand shows that setCurrentView() replaces the selection
    // instead of adding to it.
    project.imageAt(0)->selected = true;
    project.setCurrentView(2, 1, 0);
    QCOMPARE(viewChanged.count(), 1);
    QCOMPARE(project.selectedImages(), BcObjectImages{project.image(2, 1, 0, 0)});
    QVERIFY(project.isCurrentImage(project.image(2, 1, 0, 0)));
    QVERIFY(!project.isCurrentImage(project.image(0, 0, 0, 0)));
    // Column 5 does not exist in a grid of three columns. The old selection is still cleared, and
    // no other cell steps in as the current one.
    project.setCurrentView(5, 0, 0);
    QVERIFY(project.selectedImages().isEmpty());
    QVERIFY(!project.isCurrentImage(project.image(0, 0, 0, 0)));
    project.setAllImagesSelected(true);
    QCOMPARE(project.selectedImages().size(), 6);
}

void TestImageGrid::newElementId_data()
{
    QTest::addColumn<QStringList>("hotspots"); // "P:" point, "Y:" polygon, "M:" mask
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first point hotspot") << QStringList() << 1 << "Point01";
    // Only the complete id counts as taken. Poly02 uses the number 2 but has another prefix, so
    // Point02 is free.
    QTest::newRow("gap after Point01 with a polygon") << QStringList{"P:Point01", "Y:Poly02"} << 1 << "Point02";
    QTest::newRow("next after two") << QStringList{"P:Point01", "P:Point02"} << 1 << "Point03";
    QTest::newRow("a mask named Point01 does not block") << QStringList{"M:Point01"} << 1 << "Point01";
    // Point and polygon hotspots are searched together: a point hotspot that bears the id Poly01
    // forces the next polygon to Poly02. Masks are searched apart from them.
    QTest::newRow("polygon ids share the hotspot family") << QStringList{"P:Poly01"} << 2 << "Poly02";
    QTest::newRow("mask ids") << QStringList{"M:Mask01", "P:Mask02"} << 3 << "Mask02";
    QTest::newRow("ids compare case-sensitively") << QStringList{"P:point01"} << 1 << "Point01";
    QTest::newRow("unknown type") << QStringList() << 7 << "";
}

void TestImageGrid::newElementId()
{
    QFETCH(QStringList, hotspots);
    QFETCH(int, type);
    QFETCH(QString, expected);
    BcObjectProject project;
    for (const QString &entry : hotspots) {
        const QString id = entry.mid(2);
        if (entry.startsWith(QLatin1String("M:"))) {
            auto mask = std::make_shared<BcObjectElementMaskPoly>();
            mask->id = id;
            project.elements.append(mask);
        } else if (entry.startsWith(QLatin1String("P:"))) {
            auto point = std::make_shared<BcObjectElementPointHotspot>();
            point->id = id;
            project.elements.append(point);
        } else {
            auto poly = std::make_shared<BcObjectElementPolyHotspot>();
            poly->id = id;
            project.elements.append(poly);
        }
    }
    QCOMPARE(project.newElementId(type), expected);

    // These ids come on top of the row's own elements, so some may occur twice, which does no harm
    // to the search. With Point01 to Point99 taken, the number grows to three digits.
    for (int i = 1; i <= 99; ++i) {
        auto point = std::make_shared<BcObjectElementPointHotspot>();
        point->id = QStringLiteral("Point%1").arg(i, 2, 10, QLatin1Char('0'));
        project.elements.append(point);
    }
    QCOMPARE(project.newElementId(1), QStringLiteral("Point100"));
}

void TestImageGrid::masksForView()
{
    BcObjectProject project;
    auto exact = std::make_shared<BcObjectElementMaskPoly>();
    exact->column = 1;
    auto everyColumn = std::make_shared<BcObjectElementMaskPoly>();
    // The column 5 matches none of the views asked for below. The element is found only because
    // reuseColumn makes its column irrelevant.
    everyColumn->column = 5;
    everyColumn->reuseColumn = true;
    auto otherRow = std::make_shared<BcObjectElementMaskPoly>();
    otherRow->column = 1;
    otherRow->row = 1;
    project.elements = {std::make_shared<BcObjectElementPointHotspot>(), exact, everyColumn, otherRow};
    // The list starts with an old entry to show that masksForView() replaces the contents. If it
    // appended, the first mask would appear twice.
    BcObjectElements masks{exact};
    project.masksForView(masks, 1, 0, 0);
    QCOMPARE(masks, (BcObjectElements{exact, everyColumn}));
    project.masksForView(masks, 2, 0, 0);
    QCOMPARE(masks, BcObjectElements{everyColumn});
}

void TestImageGrid::activeElementAndOutput()
{
    BcObjectProject project;
    QSignalSpy elementChanged(&project, &BcObjectProject::activeObjectElementChanged);
    QSignalSpy outputChanged(&project, &BcObjectProject::activeOutputChanged);
    auto element = std::make_shared<BcObjectElementPointHotspot>();
    project.setActiveObjectElement(element);
    // Setting the element that is already active sends no second signal.
    project.setActiveObjectElement(element);
    QCOMPARE(elementChanged.count(), 1);
    // Both calls pass a null output and differ only in the flag, and each of them sends the
    // signal.
    project.setActiveOutput(QPointer<TscConfigObjectOutputItem>(), true);
    project.setActiveOutput(QPointer<TscConfigObjectOutputItem>(), false);
    QCOMPARE(outputChanged.count(), 2);
    QCOMPARE(project.activeElement, BcObjectElementSPtr(element));
}

void TestImageGrid::projectName()
{
    QTemporaryDir dir;
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    QCOMPARE(project->projectName(false), QString());
    // The folder x has one character and is too short to serve as a name, so the cell's file name
    // is used, cut at its first dot: shot.one.jpg gives shot.
    project->imageAt(0)->fileName = QStringLiteral("/x/shot.one.jpg");
    // Untitled: the base folder's name when it is longer than three characters, else
    // the first cell's name without any suffix.
    QCOMPARE(project->projectName(false), QStringLiteral("shot"));
    project->imageAt(0)->fileName = dir.path() + QStringLiteral("/shot.one.jpg");
    QCOMPARE(project->projectName(false), QFileInfo(dir.path()).fileName());
    // Once the project has a file name, it takes precedence over folder and cells. It is cut at
    // the first dot too, and the argument true keeps the folder in front.
    project->setFileName(QStringLiteral("/work/My.Object.tscr"));
    QCOMPARE(project->projectName(false), QStringLiteral("My"));
    QCOMPARE(project->projectName(true), QStringLiteral("/work/My"));
    project->setFileName(QStringLiteral("Bare.tscr"));
    QCOMPARE(project->projectName(true), QStringLiteral("Bare"));

    BcObjectProject withoutConfiguration;
    withoutConfiguration.setFileName(QStringLiteral("/work/My.tscr"));
    QCOMPARE(withoutConfiguration.projectName(false), QString());
}

TURNSCOPE_TEST(TestImageGrid);
#include "tst_imagegrid.moc"
