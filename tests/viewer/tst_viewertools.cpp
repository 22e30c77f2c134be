// The viewer as an editor: choosing tools, the enable switches as undoable edits, the
// crop and dewobble warnings with auto crop, and the helper images of the
// transformation sub-modes.
#include "common/bcswitchwidget.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"

#include "testsupport/testsupport.h"
#include "viewer/editfixture.h"
#include "viewer/viewerfixture.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Drives the viewer through its own buttons, switches and slots, then checks what reaches the
// project, the undo stack and the image view. Each test writes a small project into a fresh folder
// and opens it through m_session, which supplies the viewer, the project and the controller; one
// test builds its viewer without a session. Signal spies are set up right before the action they
// watch, so their counts cover that action alone. Visibility is asked relative to the viewer,
// which works whether or not a window is on screen.
class TestViewerTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolSetsModeAndDock_data();
    void toolSetsModeAndDock();
    void clickingTheCheckedToolLeavesNone();
    void switchingToolsLeavesNoElementActive();
    void elementChoosesItsTool();
    void enableSwitchSendsItsStep_data();
    void enableSwitchSendsItsStep();
    void cropSwitchedOnWithoutWidthTakesTheWholeImage();
    void cropSwitchedOnWithoutImagesIsSquare();
    void offsetNarrowsTheCropAndAutoCropClearsIt();
    void dewobbleAxesOfNearlyEqualLengthWarn_data();
    void dewobbleAxesOfNearlyEqualLengthWarn();
    void helperCells_data();
    void helperCells();

private:
    // The tests do not delete the viewer they get, because cleanup() closes the session it came
    // from.
    BcObjectViewer *makeViewer(const ViewerFixture::Grid &grid);

    // A pointer, so that init() can make a new, empty folder for each test and each data row.
    QTemporaryDir *m_dir = nullptr;
    EditFixture::Session m_session;
};

void TestViewerTools::init()
{
    // Stored settings outlive a test, so without this one test's choices could become the next
    // one's starting state.
    QSettings().clear();
    m_dir = new QTemporaryDir;
}

void TestViewerTools::cleanup()
{
    // The session is closed first, while the project's files still exist.
    m_session.close();
    delete m_dir;
    m_dir = nullptr;
}

BcObjectViewer *TestViewerTools::makeViewer(const ViewerFixture::Grid &grid)
{
    return m_session.open(ViewerFixture::writeProject(m_dir->path(), grid), QSize(1000, 800));
}

void TestViewerTools::toolSetsModeAndDock_data()
{
    // Tool, mode and type are enum values carried as plain ints. The dock column names the one
    // signal that has to be sent, "properties" or "hotspots".
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dewobbleType");
    QTest::addColumn<QString>("dock");
    QTest::newRow("crop edits the frame") << int(CropTool) << int(ViewerCrop) << 0 << "properties";
    QTest::newRow("levels only shows") << int(LevelsTool) << int(ViewerNormal) << 0 << "properties";
    QTest::newRow("masks edit polygons") << int(MasksTool) << int(ViewerMaskPolygons) << 0 << "properties";
    // The view enters the dewobble mode at once, but with no axis type until a sub-mode is
    // switched on.
    QTest::newRow("transformation waits for an axis") << int(TransformationTool) << int(ViewerDewobble)
                                                      << int(DewobbleNone) << "properties";
    QTest::newRow("point hotspots open the list") << int(PointHotspotsTool) << int(ViewerPointHotspots) << 0
                                                  << "hotspots";
    QTest::newRow("polygon hotspots open the list") << int(PolygonHotspotsTool) << int(ViewerPolygonHotspots) << 0
                                                    << "hotspots";
}

void TestViewerTools::toolSetsModeAndDock()
{
    QFETCH(int, tool);
    QFETCH(int, mode);
    QFETCH(int, dewobbleType);
    QFETCH(QString, dock);
    BcObjectViewer *viewer = makeViewer(ViewerFixture::Grid());
    QVERIFY(viewer);
    QSignalSpy properties(viewer, &BcObjectViewer::signalOpenProperties);
    QSignalSpy hotspots(viewer, &BcObjectViewer::signalOpenHotspotList);
    QSignalSpy turnOff(viewer, &BcObjectViewer::signalTurnOffTransformModes);
    QSignalSpy changed(viewer, &BcObjectViewer::viewerToolChanged);
    // Starts from no tool, so the single change counted below is the step from none to this tool.
    viewer->toolButton(ObjectViewerTool(tool))->click();
    QCOMPARE(viewer->currentTool(), ObjectViewerTool(tool));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(viewer->imageView()->viewerMode(), mode);
    QCOMPARE(viewer->imageView()->dewobbleType(), dewobbleType);
    // Both docks are checked in each row, so a tool that opens the right one and the other as well
    // still fails.
    QCOMPARE(properties.count(), dock == QLatin1String("properties") ? 1 : 0);
    QCOMPARE(hotspots.count(), dock == QLatin1String("hotspots") ? 1 : 0);
    // Choosing a tool other than the transformation tool ends its sub-modes. Choosing the
    // transformation tool itself must not, or it would switch off what it is there to offer.
    QCOMPARE(turnOff.count(), tool == TransformationTool ? 0 : 1);
    QCOMPARE(viewer->helperAlphaSlider()->isVisibleTo(viewer), tool == TransformationTool);
    QVERIFY(viewer->toolButton(ObjectViewerTool(tool))->isChecked());
}

void TestViewerTools::clickingTheCheckedToolLeavesNone()
{
    BcObjectViewer *viewer = makeViewer(ViewerFixture::Grid());
    QVERIFY(viewer);
    viewer->toolButton(TransformationTool)->click();
    // The spies come after the first click, which opens the properties dock itself. Only the
    // second click, the one that unchecks the tool, is counted.
    QSignalSpy properties(viewer, &BcObjectViewer::signalOpenProperties);
    QSignalSpy turnOff(viewer, &BcObjectViewer::signalTurnOffTransformModes);
    viewer->toolButton(TransformationTool)->click();
    QCOMPARE(viewer->currentTool(), NoTool);
    QCOMPARE(viewer->imageView()->viewerMode(), int(ViewerNormal));
    QCOMPARE(properties.count(), 0);
    QCOMPARE(turnOff.count(), 1);
    QVERIFY(!viewer->helperAlphaSlider()->isVisibleTo(viewer));
    // Runs through the tools by number, so the enum values from CropTool to PolygonHotspotsTool
    // have to stay contiguous.
    for (int tool = CropTool; tool <= PolygonHotspotsTool; ++tool)
        QVERIFY(!viewer->toolButton(ObjectViewerTool(tool))->isChecked());
}

void TestViewerTools::switchingToolsLeavesNoElementActive()
{
    BcObjectViewer *viewer = makeViewer(ViewerFixture::Grid());
    QVERIFY(viewer);
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    m_session.project->elements.append(hotspot);
    // Making the element active chooses the tool without a click, and this gives the test its
    // starting point.
    m_session.project->setActiveObjectElement(hotspot);
    QCOMPARE(viewer->currentTool(), PointHotspotsTool);
    // Even a tool that could keep it: the previous tool's unchecking clears it first.
    viewer->toolButton(MasksTool)->click();
    QVERIFY(!m_session.project->activeElement);
    QCOMPARE(viewer->currentTool(), MasksTool);
}

void TestViewerTools::elementChoosesItsTool()
{
    BcObjectViewer *viewer = makeViewer(ViewerFixture::Grid());
    QVERIFY(viewer);
    viewer->toolButton(CropTool)->click();
    QSignalSpy hotspots(viewer, &BcObjectViewer::signalOpenHotspotList);
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    m_session.project->elements.append(hotspot);
    m_session.project->setActiveObjectElement(hotspot);
    QCOMPARE(viewer->currentTool(), PointHotspotsTool);
    QCOMPARE(hotspots.count(), 1);
    // The crop tool is unchecked on the way to the hotspot tool, yet the element that caused the
    // change has to stay active. This is the opposite of a click on a tool, which clears it.
    QCOMPARE(m_session.project->activeElement, BcObjectElementSPtr(hotspot));
}

void TestViewerTools::enableSwitchSendsItsStep_data()
{
    // The number serves both as the index of the switch in the viewer and as the ProcessingStep
    // value, so the two orders have to agree.
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("text");
    QTest::newRow("crop on") << 0 << true << "Enable Crop";
    // The text is compared letter by letter, so the spelling in the program and in this row have
    // to change together.
    QTest::newRow("levels off keeps its spelling") << 1 << false << "Disabel Levels";
    QTest::newRow("sharpen on") << 2 << true << "Enable Sharpen";
    QTest::newRow("masks off") << 3 << false << "Disable Masks";
    QTest::newRow("transformations on") << 4 << true << "Enable Transformations";
}

void TestViewerTools::enableSwitchSendsItsStep()
{
    QFETCH(int, step);
    QFETCH(bool, on);
    QFETCH(QString, text);
    BcObjectViewer *viewer = makeViewer(ViewerFixture::Grid());
    QVERIFY(viewer);
    BcSwitchWidget *enableSwitch = viewer->enableSwitch(step);
    // The fixture's project starts with its steps off, so the "off" rows need one click to prepare
    // and a second one to test.
    if (!on) {
        // Switched on first, through the switch itself, so that it can be switched off.
        QTest::mouseClick(enableSwitch, Qt::LeftButton);
        QVERIFY(processingStepEnabled(*m_session.project, ProcessingStep(step)));
    }
    // Taken after the preparing click. It is also the index of the next command: with one command
    // on the stack, the new one is text(1).
    const int before = m_session.controller->undoStack()->count();
    QTest::mouseClick(enableSwitch, Qt::LeftButton);
    QCOMPARE(processingStepEnabled(*m_session.project, ProcessingStep(step)), on);
    QCOMPARE(m_session.controller->undoStack()->count(), before + 1);
    QCOMPARE(m_session.controller->undoStack()->text(before), text);
    m_session.controller->undoStack()->undo();
    QCOMPARE(processingStepEnabled(*m_session.project, ProcessingStep(step)), !on);
    // Undo changes the project, and the switch has to follow it back without being clicked.
    QCOMPARE(enableSwitch->isChecked(), !on);
}

void TestViewerTools::cropSwitchedOnWithoutWidthTakesTheWholeImage()
{
    ViewerFixture::Grid grid;
    grid.sample = false;
    // The project's crop element is empty, so the crop has no width, and the size has to come from
    // the image: 160 by 120 from the corner (0, 0).
    grid.size = QSize(160, 120);
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    QSignalSpy crops(viewer, &BcObjectViewer::signalModifyCropObject);
    QTest::mouseClick(viewer->enableSwitch(0), Qt::LeftButton);
    // The session's controller receives this signal and changes the project, so the crop can be
    // read back from the configuration right away.
    QCOMPARE(crops.count(), 1);
    TscConfigObjectCrop *crop = m_session.project->configuration()->imageprocessing->crop;
    QCOMPARE(QRect(crop->xpos(), crop->ypos(), crop->width(), crop->height()), QRect(0, 0, 160, 120));
    QCOMPARE(crops.at(0).at(2).value<CropProperty>(), CropEnable);
}

void TestViewerTools::cropSwitchedOnWithoutImagesIsSquare()
{
    const QString fileName = ViewerFixture::writeProject(m_dir->path(), ViewerFixture::Grid());
    // The pictures go after the project file is written and before it is loaded. The project still
    // lists its cell, but there is no image to take a size from.
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("images"))).removeRecursively());
    auto project = ViewerFixture::loadProject(fileName);
    QVERIFY(project);
    // No session and no controller here, so nothing carries the edit into the project. The test
    // reads the proposed crop from the signal instead.
    BcObjectViewer viewer(project);
    QSignalSpy crops(&viewer, &BcObjectViewer::signalModifyCropObject);
    QTest::mouseClick(viewer.enableSwitch(0), Qt::LeftButton);
    QCOMPARE(crops.count(), 1);
    // The signal passes a bare pointer, and nobody else receives it in this test, so the test
    // takes ownership and deletes the object.
    const std::unique_ptr<BcObjectCrop> crop(crops.at(0).at(1).value<BcObjectCrop *>());
    QVERIFY(crop->enabled);
    // With no image to measure, the crop falls back to a square of 256 by 256.
    QCOMPARE(QSize(crop->width, crop->height), QSize(256, 256));
}

void TestViewerTools::offsetNarrowsTheCropAndAutoCropClearsIt()
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.sample = false;
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    TscConfigObjectTransform *transform = m_session.project->configuration()->imageprocessing->transform;
    // The transformation step is off in a fresh project and is switched on before the offset is
    // set.
    transform->setEnable(true);
    m_session.controller->slotModifyIndividualTransform(QStringLiteral("offset"), 5, 0, 1, 0, 0, false);
    QVERIFY(viewer->cropWarningShown());
    QVERIFY(viewer->cropWarningLabel()->isVisibleTo(viewer));
    // The images are 160 wide and the offset is 5, which leaves 160 - 5 = 155 columns covered. The
    // height stays 120.
    QCOMPARE(viewer->clampedCropRect(QRect(0, 0, 160, 120)), QRect(0, 0, 155, 120));
    // Sends what a click on the link in the warning text would send, so the link's target has to
    // stay "autocrop".
    emit viewer->cropWarningLabel()->linkActivated(QStringLiteral("autocrop"));
    QCOMPARE(m_session.controller->undoStack()->text(m_session.controller->undoStack()->count() - 1), QStringLiteral("Auto Crop"));
    const TscConfigObjectCrop *crop = m_session.project->configuration()->imageprocessing->crop;
    // The crop was off until now, so auto crop has to switch it on as well as give it its size.
    QVERIFY(crop->enable());
    QCOMPARE(QRect(crop->xpos(), crop->ypos(), crop->width(), crop->height()), QRect(0, 0, 155, 120));
    QVERIFY(!viewer->cropWarningShown());
    // The bar is shared with the dewobble warning. It hides here because neither warning is left.
    QVERIFY(!viewer->warningBar()->isVisibleTo(viewer));

    // Once the crop fits, auto crop finds nothing to change and records nothing.
    const int steps = m_session.controller->undoStack()->count();
    viewer->autoCrop();
    QCOMPARE(m_session.controller->undoStack()->count(), steps);
    QVERIFY(!viewer->cropWarningShown());
}

// The lengths are compared as a ratio in either order: 10 to 9 is about 1.1 and warns, while 19 to
// 10 is 1.9 and does not. The rows leave open where between these the limit lies. A minor axis of
// 0 has no ratio and stays silent.
void TestViewerTools::dewobbleAxesOfNearlyEqualLengthWarn_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("warns");
    QTest::newRow("10 to 9") << 10 << 9 << true;
    QTest::newRow("9 to 10") << 9 << 10 << true;
    QTest::newRow("19 to 10") << 19 << 10 << false;
    QTest::newRow("minor 0 never") << 10 << 0 << false;
}

void TestViewerTools::dewobbleAxesOfNearlyEqualLengthWarn()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, warns);
    BcObjectViewer *viewer = makeViewer(ViewerFixture::Grid());
    QVERIFY(viewer);
    // Creates the entry that checkDewobbleWarning(0, 0) looks at below, so both calls have to use
    // the same pair of numbers.
    TscConfigObjectTransformDewobble *dewobble =
        m_session.project->configuration()->imageprocessing->transform->addDewobbleTransform(0, 0);
    dewobble->setMajorOffX(major);
    dewobble->setMinorOffX(minor);
    viewer->checkDewobbleWarning(0, 0);
    QCOMPARE(viewer->dewobbleWarningShown(), warns);
    QCOMPARE(viewer->warningBar()->isVisibleTo(viewer), warns);
    // Shows that the bar is up for the dewobble warning alone.
    QVERIFY(!viewer->cropWarningShown());
}

// The grid has 36 columns for a full turn, so a quarter is 9 columns and a half is 18. From the
// anchor in column 5, the major axis pairs 5 with 5 + 18 = 23, and the minor axis pairs 5 + 9 = 14
// with 5 + 27 = 32. Offsets pair a column with the one before it, and a row offset pairs a row
// with the one before it; both wrap around, so column 0 goes with 35 and row 0 of three with row
// 2.
void TestViewerTools::helperCells_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("behind");
    // A column chosen after the sub-mode was switched on; -1 for none.
    QTest::addColumn<int>("chosenColumn");
    QTest::newRow("major axis: the anchor, and opposite it") << 1 << 0 << 0 << "major" << "r0_c05" << "r0_c23" << -1;
    QTest::newRow("minor axis: a quarter and three quarters on")
        << 1 << 0 << 0 << "minor" << "r0_c14" << "r0_c32" << -1;
    QTest::newRow("offsets on the first column: the last column")
        << 1 << 0 << 0 << "offset" << "r0_c00" << "r0_c35" << -1;
    QTest::newRow("row offset on the first row: the last row") << 3 << 7 << 0 << "row" << "r0_c07" << "r2_c07" << -1;
    // Choosing another cell makes its helper images too: neither the last cell's overlay
    // nor a plain image stands in for them.
    QTest::newRow("offsets follow a chosen column") << 1 << 7 << 0 << "offset" << "r0_c08" << "r0_c07" << 8;
    // The column follows the selector in both images, while the rows stay 0 and 2.
    QTest::newRow("row offset follows a chosen column") << 3 << 7 << 0 << "row" << "r0_c08" << "r2_c08" << 8;
}

void TestViewerTools::helperCells()
{
    QFETCH(int, rows);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, mode);
    QFETCH(QString, shown);
    QFETCH(QString, behind);
    QFETCH(int, chosenColumn);
    ViewerFixture::Grid grid;
    grid.columns = 36;
    grid.rows = rows;
    // Up to 3 rows of 36 columns make 108 files, so the pictures are kept small.
    grid.size = QSize(32, 24);
    grid.sample = false;
    BcObjectViewer *viewer = makeViewer(grid);
    QVERIFY(viewer);
    // The anchor is set before the sub-mode is switched on, because the axis modes work out their
    // two columns from it.
    m_session.project->configuration()->imageprocessing->transform->addDewobbleTransform(row, 0)->setAnchorImage(5);
    viewer->setCurrentView(column, row, 0);
    // Runs the timer's work by hand, so the chosen cell is in place before the tool changes and
    // the test does not depend on timing.
    viewer->slotTimer();
    viewer->toolButton(TransformationTool)->click();
    if (mode == QLatin1String("major"))
        viewer->toggleDewobbleMajorMode(true);
    else if (mode == QLatin1String("minor"))
        viewer->toggleDewobbleMinorMode(true);
    else if (mode == QLatin1String("offset"))
        viewer->toggleIndividualTransformMode(true);
    else
        viewer->toggleRowOffsetMode(true);
    // The helper images are made in this step, so it has to follow the change of sub-mode, and
    // again the change of column below.
    viewer->slotTimer();
    if (chosenColumn >= 0) {
        viewer->columnSelector()->setValue(chosenColumn);
        viewer->slotTimer();
    }
    const auto cellOf = [](const BcImageSPtr &image) {
        // Turns "s0_r0_c05.jpg" into "r0_c05". The three characters cut off are the state prefix,
        // which fits states of one digit. A missing image gives an empty name, which matches no
        // row.
        return image ? QFileInfo(image->fileName).completeBaseName().mid(3) : QString();
    };
    QCOMPARE(cellOf(viewer->displayedImage()), shown);
    QCOMPARE(cellOf(viewer->helperImage()), behind);
    // The view has to draw the very image the viewer reports, not another copy of the same cell.
    QCOMPARE(viewer->imageView()->backImage(), viewer->helperImage());
    // The axis modes fix their columns from the anchor, so the selector is locked. The offset
    // modes work on the chosen column and leave it free.
    QCOMPARE(viewer->columnSelector()->isEnabled(), mode != QLatin1String("major") && mode != QLatin1String("minor"));
}

TURNSCOPE_TEST(TestViewerTools);
#include "tst_viewertools.moc"
