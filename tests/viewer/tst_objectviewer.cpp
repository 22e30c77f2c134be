// The object viewer: the zoom box and its fit rule, stepping through the grid, the
// selectors that follow the grid's size, deferred reloads and the dewobble comparisons.
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectviewer.h"

#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Runs BcObjectViewer widgets inside QtTest and checks the zoom box, the selectors, the project's
// current view and the images they lead to. Most tests describe a grid, let makeViewer() write it
// to the temporary directory, load it and show a viewer on it, then drive the viewer by direct
// calls. Loading is deferred, so a test that needs an image calls slotTimer() itself. The two
// tests without a grid build a local viewer on an empty project. QtTest calls init() and cleanup()
// around every data row, so no viewer, project or directory is carried over.
class TestObjectViewer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void zoomFitPicksTheLargestFittingStep_data();
    void zoomFitPicksTheLargestFittingStep();
    void zoomFitWithoutImageDoesNothing();
    void zoomStepsStopAtTheEnds();
    void columnStepsWrapRound_data();
    void columnStepsWrapRound();
    void singleRowIgnoresRowSteps();
    void selectorsShowFromTwoEntries_data();
    void selectorsShowFromTwoEntries();
    void burstOfReloadsLoadsOnce();
    void dewobbleComparesWrappedColumns_data();
    void dewobbleComparesWrappedColumns();
    void dewobbleViewsFollowAChangedAnchor_data();
    void dewobbleViewsFollowAChangedAnchor();

private:
    BcObjectViewer *makeViewer(const ViewerFixture::Grid &grid);

    QTemporaryDir *m_dir = nullptr;
    BcObjectProjectSPtr m_project;
    BcObjectViewer *m_viewer = nullptr;
};

void TestObjectViewer::init()
{
    // Settings outlive a test, so what one test stored would otherwise shape the next viewer.
    QSettings().clear();
    m_dir = new QTemporaryDir;
}

void TestObjectViewer::cleanup()
{
    // The viewer goes before the project it was built on, and the directory goes last because the
    // project was loaded from it. The pointers are reset because a test may fail before
    // makeViewer() or not call it, and the next cleanup() must then find null, not a freed object.
    delete m_viewer;
    m_viewer = nullptr;
    m_project.reset();
    delete m_dir;
    m_dir = nullptr;
}

// Returns null when the project does not load or the window is not exposed in time. In the second
// case m_viewer is already set, so cleanup() still frees it. QVERIFY cannot be used in a function
// that returns a value, which is why callers check the result themselves.
BcObjectViewer *TestObjectViewer::makeViewer(const ViewerFixture::Grid &grid)
{
    m_project = ViewerFixture::loadProject(ViewerFixture::writeProject(m_dir->path(), grid));
    if (!m_project)
        return nullptr;
    m_viewer = new BcObjectViewer(m_project);
    m_viewer->resize(1000, 800);
    m_viewer->show();
    if (!QTest::qWaitForWindowExposed(m_viewer))
        return nullptr;
    // The project was loaded before the viewer existed, so the viewer has to be told about it by
    // hand.
    m_viewer->projectChanged();
    return m_viewer;
}

void TestObjectViewer::zoomFitPicksTheLargestFittingStep_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QString>("expected");
    // At 25% the image is 1000 x 750, exactly as wide as the view, and this row expects that not
    // to count as fitting. 15% gives 600 x 450.
    QTest::newRow("25% would no longer fit the width") << QSize(4000, 3000) << QSize(1000, 800) << "15%";
    // 400% gives 800 x 600, inside the view, and is the last entry of the box.
    QTest::newRow("a small image fits at every step") << QSize(200, 150) << QSize(1000, 800) << "400%";
    // 10% still needs 400 x 300, more than 300 x 250 in both directions, so no percentage is left
    // to choose.
    QTest::newRow("not even 10% fits") << QSize(4000, 3000) << QSize(300, 250) << "Fit";
}

void TestObjectViewer::zoomFitPicksTheLargestFittingStep()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewSize);
    QFETCH(QString, expected);
    ViewerFixture::Grid grid;
    grid.sample = false;
    grid.size = imageSize;
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    // Carries out the pending load. Without an image zoomFit() changes nothing, as the next test
    // shows.
    viewer->slotTimer();
    QVERIFY(viewer->displayedImage());
    // The zoom is set and the view resized before the fit, so the text checked below must come
    // from fitting to viewSize and not from an earlier choice.
    viewer->zoom100();
    viewer->imageView()->resize(viewSize);
    viewer->zoomFit();
    QCOMPARE(viewer->zoomBox()->currentText(), expected);
    // "Fit" has no percentage to compare with, so the zoom factor is checked too.
    if (expected == QLatin1String("Fit"))
        QCOMPARE(viewer->imageView()->zoom(), 1.0f);
}

void TestObjectViewer::zoomFitWithoutImageDoesNothing()
{
    // A project with nothing loaded gives the viewer no image to fit, so both the box and the
    // factor must keep their starting values.
    auto project = std::make_shared<BcObjectProject>();
    BcObjectViewer viewer(project);
    viewer.zoomFit();
    QCOMPARE(viewer.zoomBox()->currentText(), QStringLiteral("100%"));
    QCOMPARE(viewer.imageView()->zoom(), 1.0f);
}

void TestObjectViewer::zoomStepsStopAtTheEnds()
{
    auto project = std::make_shared<BcObjectProject>();
    BcObjectViewer viewer(project);
    QComboBox *box = viewer.zoomBox();
    // Starts on the last entry. zoomIn() must stay there instead of going round to the first, and
    // the zoomOut() after it must move one entry down, which shows that the index was not pushed
    // past the end.
    box->setCurrentIndex(box->count() - 1);
    viewer.zoomIn();
    QCOMPARE(box->currentText(), QStringLiteral("400%"));
    viewer.zoomOut();
    QCOMPARE(box->currentText(), QStringLiteral("300%"));
    QCOMPARE(viewer.imageView()->zoom(), 3.0f);
}

void TestObjectViewer::columnStepsWrapRound_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");
    // With 36 columns the valid range is 0 to 35, so 0 - 1 becomes 35 and, in the next row, 35 + 1
    // becomes 0.
    QTest::newRow("back from the first column reaches the last") << 0 << -1 << 35;
    QTest::newRow("on from the last column reaches the first") << 35 << 1 << 0;
    QTest::newRow("a step in the middle") << 7 << 1 << 8;
}

void TestObjectViewer::columnStepsWrapRound()
{
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(int, expected);
    ViewerFixture::Grid grid;
    grid.columns = 36;
    grid.size = QSize(64, 48);
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    viewer->setCurrentView(start, 0, 0);
    viewer->changeColumn(step);
    // The column is held by the selector, the project and the canvas, and a step has to leave the
    // three in agreement.
    QCOMPARE(viewer->columnSelector()->value(), expected);
    QCOMPARE(m_project->currentColumn, expected);
    QCOMPARE(viewer->imageView()->canvas()->column(), expected);
}

void TestObjectViewer::singleRowIgnoresRowSteps()
{
    ViewerFixture::Grid grid;
    grid.columns = 4;
    grid.size = QSize(64, 48);
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    // The spy is attached after makeViewer(), so signals sent while setting up are not counted.
    // With a single row a step would land on the same row again, and it must not even announce a
    // change of view.
    QSignalSpy views(m_project.get(), &BcObjectProject::currentViewChanged);
    viewer->changeRow(1);
    QVERIFY(views.isEmpty());
    QCOMPARE(m_project->currentRow, 0);
}

void TestObjectViewer::selectorsShowFromTwoEntries_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("states");
    QTest::newRow("one row, three view states") << 1 << 3;
    QTest::newRow("two rows, one view state") << 2 << 1;
}

void TestObjectViewer::selectorsShowFromTwoEntries()
{
    QFETCH(int, rows);
    QFETCH(int, states);
    ViewerFixture::Grid grid;
    grid.columns = 3;
    grid.rows = rows;
    grid.states = states;
    grid.size = QSize(64, 48);
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    // isHidden() tells whether the selector itself was hidden, whatever the state of its parents;
    // isVisible() would also depend on them.
    QCOMPARE(viewer->rowSelector()->isHidden(), rows < 2);
    QCOMPARE(viewer->stateSelector()->isHidden(), states < 2);
    QVERIFY(viewer->animationSelector()->isHidden());
    // Selectors count from 0, so three columns end at 2.
    QCOMPARE(viewer->columnSelector()->maximum(), 2);
    // The maximum is checked just for a selector that is shown.
    if (states >= 2)
        QCOMPARE(viewer->stateSelector()->maximum(), states - 1);
    if (rows >= 2)
        QCOMPARE(viewer->rowSelector()->maximum(), rows - 1);
}

void TestObjectViewer::burstOfReloadsLoadsOnce()
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    // Uses up the load left over from makeViewer() before the spy starts counting.
    viewer->slotTimer();
    QSignalSpy images(m_project.get(), &BcObjectProject::currentImageChanged);
    for (int i = 0; i < 5; ++i)
        viewer->updateViewer(true);
    // Two heartbeats: the first does the one pending load, the second finds nothing.
    viewer->slotTimer();
    viewer->slotTimer();
    // Five requests must collapse into one image change. A count of 5 would mean that each request
    // loaded, and 2 that the request was not cleared after the first heartbeat.
    QCOMPARE(images.count(), 1);
    QCOMPARE(m_project->currentImage, viewer->displayedImage());
}

void TestObjectViewer::dewobbleComparesWrappedColumns_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("anchorColumn");
    QTest::addColumn<int>("backColumn");
    QTest::addColumn<int>("backRow");
    // With 36 columns a half turn is 18 and a quarter turn 9. The major axis compares the anchor
    // with anchor + 18, the minor axis anchor + 9 with anchor + 27.
    QTest::newRow("major axis from the first column") << 1 << 0 << 0 << int(DewobbleMajorAxis) << 0 << 18 << 0;
    QTest::newRow("minor axis from the first column") << 1 << 0 << 0 << int(DewobbleMinorAxis) << 9 << 27 << 0;
    // 20 + 18 is 38, which wraps to column 2.
    QTest::newRow("major axis from a late anchor goes round") << 1 << 0 << 20 << int(DewobbleMajorAxis) << 20 << 2
                                                             << 0;
    // The row offset keeps the column and compares with the row before; before row 0 comes row 2,
    // the last of three.
    QTest::newRow("row offset on the first row compares the last") << 3 << 0 << 0 << int(DewobbleRowOffset) << 0
                                                                   << 0 << 2;
}

void TestObjectViewer::dewobbleComparesWrappedColumns()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, anchor);
    QFETCH(int, axis);
    QFETCH(int, anchorColumn);
    QFETCH(int, backColumn);
    QFETCH(int, backRow);
    ViewerFixture::Grid grid;
    grid.columns = 36;
    grid.rows = rows;
    grid.size = QSize(32, 24);
    grid.sample = false;
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    TscConfigObjectTransform *transform = m_project->configuration()->imageprocessing->transform;
    TscConfigObjectTransformDewobble *dewobble = transform->addDewobbleTransform(row, 0);
    dewobble->setAnchorImage(anchor);
    // The offset of the compared image is found in the wrapped column.
    TscConfigObjectTransformIndividual *offset = transform->addIndividualTransform(backRow, backColumn, 0);
    // Two different values with opposite signs, so swapped axes or a lost sign would show.
    offset->setOffX(7);
    offset->setOffY(-3);
    viewer->setCurrentView(0, row, 0);
    viewer->imageView()->setDewobbleMode(true, axis);
    BcObjectImageWidget *canvas = viewer->imageView()->canvas();
    QCOMPARE(canvas->anchorColumn(), anchorColumn);
    QCOMPARE(canvas->backColumn(), backColumn);
    QCOMPARE(canvas->backRow(), backRow);
    // Both start at 0, so a call that leaves them untouched fails the comparison.
    int x = 0;
    int y = 0;
    canvas->backImageOffset(x, y);
    QCOMPARE(QPoint(x, y), QPoint(7, -3));
}

void TestObjectViewer::dewobbleViewsFollowAChangedAnchor_data()
{
    QTest::addColumn<bool>("major");
    QTest::addColumn<int>("shownColumn");
    QTest::addColumn<int>("helperColumn");
    // The expected columns belong to anchor 6, set later in the test: 6 and 6 + 18 = 24, then for
    // the minor axis 6 + 9 = 15 and 6 + 27 = 33.
    QTest::newRow("major axis shows the anchor and its opposite") << true << 6 << 24;
    QTest::newRow("minor axis shows the quarter turns") << false << 15 << 33;
}

void TestObjectViewer::dewobbleViewsFollowAChangedAnchor()
{
    QFETCH(bool, major);
    QFETCH(int, shownColumn);
    QFETCH(int, helperColumn);
    ViewerFixture::Grid grid;
    grid.columns = 36;
    grid.size = QSize(64, 48);
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    TscConfigObjectTransform *transform = m_project->configuration()->imageprocessing->transform;
    TscConfigObjectTransformDewobble *dewobble = transform->addDewobbleTransform(0, 0);
    // The first anchor leads to other columns, 5 and 23 or 14 and 32, so images that were not
    // renewed show the wrong colours.
    dewobble->setAnchorImage(5);
    if (major)
        viewer->toggleDewobbleMajorMode(true);
    else
        viewer->toggleDewobbleMinorMode(true);
    viewer->slotTimer();

    // The anchor changes as the Properties pane changes it: the project reports new
    // transformations, and the mode button is not pressed again.
    dewobble->setAnchorImage(6);
    viewer->updateTransformations();
    viewer->slotTimer();
    // Reads the pixel whose colour tells which column of the sample object an image came from. A
    // missing image gives 0 instead of a crash, and the comparison below then reports it.
    auto keyOf = [](const BcImageSPtr &image) {
        return image ? image->toQImage().pixel(2, 2) : QRgb(0);
    };
    QVERIFY2(ViewerFixture::colourClose(keyOf(viewer->displayedImage()), BcSampleObject::keyColor(shownColumn, 0)),
             "the shown image follows the anchor");
    QVERIFY2(ViewerFixture::colourClose(keyOf(viewer->helperImage()), BcSampleObject::keyColor(helperColumn, 0)),
             "the compared image follows the anchor");
}

TURNSCOPE_TEST(TestObjectViewer);
#include "tst_objectviewer.moc"
