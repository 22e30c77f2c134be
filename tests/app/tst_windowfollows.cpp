// The project window follows what the user does in its centre: a chosen tool brings up
// the dock it edits in, the light table keeps the current cell in view, and the centre
// shows what a rearranged light table put into the current cell.
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "docks/dockwidgetlighttable.h"
#include "docks/dockwidgetoverview.h"
#include "docks/imagesthumbnailscrollarea.h"
#include "docks/imagesthumbnailview.h"
#include "image/bcimage.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcunreadablephotos.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectimagewidget.h"
#include "viewer/bcobjectviewer.h"
#include "viewer/rulerwidget.h"

#include "image/brokenphotos.h"
#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QMessageBox>
#include <QtTest>

class TestWindowFollows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolChoiceRaisesItsDock_data();
    void toolChoiceRaisesItsDock();
    void lightTableScrollsToTheCurrentCell();
    void centreShowsTheRearrangedCell_data();
    void centreShowsTheRearrangedCell();
    void newProjectLeavesNoToolChosen();
    void rulersOfANewProjectWithImages();
    void overviewCountsThePixelsInFront_data();
    void overviewCountsThePixelsInFront();
    void unreadablePhotosAreSaidAtTheDrop();
    void everyBrokenPhotoIsNamedWhenAddedAndWhenOpened();
    void photosAddedTogetherAreNamedInOneBox();
    void aReplacedProjectsPhotosAreNotNamedOverTheNext_data();
    void aReplacedProjectsPhotosAreNotNamedOverTheNext();

private:
    // A shown window with the project of grid (written into folder, else the test's
    // folder) loaded and its first image displayed.
    DlgObjectMainWindow *openWindow(const ViewerFixture::Grid &grid, const QString &folder = QString());
    // The colour at the key block of the centre's picture.
    static QRgb centreKeyPixel(BcObjectViewer *viewer);
    // Whether the light table shows the whole thumbnail of the current cell.
    static bool currentCellInView(DockWidgetLightTable *lightTable);

    QTemporaryDir *m_dir = nullptr;
    DlgObjectMainWindow *m_window = nullptr;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestWindowFollows::init()
{
    QSettings().clear();
    m_dir = new QTemporaryDir;
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
}

void TestWindowFollows::cleanup()
{
    delete m_window;
    m_window = nullptr;
    BcDialogRunner::setCurrent(m_previousRunner);
    delete m_dir;
    m_dir = nullptr;
}

DlgObjectMainWindow *TestWindowFollows::openWindow(const ViewerFixture::Grid &grid, const QString &folder)
{
    const QString file = ViewerFixture::writeProject(folder.isEmpty() ? m_dir->path() : folder, grid);
    m_window = new DlgObjectMainWindow(0);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window) || m_window->loadProjectFile(file, QString()) != 0)
        return nullptr;
    BcObjectViewer *viewer = m_window->viewer();
    if (!QTest::qWaitFor([viewer] { return viewer->displayedImage() != nullptr; }, 10000))
        return nullptr;
    return m_window;
}

QRgb TestWindowFollows::centreKeyPixel(BcObjectViewer *viewer)
{
    BcObjectImageWidget *canvas = viewer->imageView()->canvas();
    const QImage shown = canvas->grab().toImage();
    return shown.pixel(canvas->leftPad() + 2, canvas->topPad() + 2);
}

bool TestWindowFollows::currentCellInView(DockWidgetLightTable *lightTable)
{
    ImagesThumbnailView *grid = lightTable->view();
    QWidget *viewport = lightTable->scrollArea()->viewport();
    const QRect cell = grid->currentCellRect();
    return viewport->rect().contains(QRect(grid->mapTo(viewport, cell.topLeft()), cell.size()));
}

void TestWindowFollows::toolChoiceRaisesItsDock_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("dock");
    QTest::addColumn<QString>("inFront");
    QTest::addColumn<bool>("closed");
    const QString properties = QStringLiteral("properties");
    const QString overview = QStringLiteral("overview");
    const QString hotspots = QStringLiteral("hotspotlist");
    const QString output = QStringLiteral("output");
    QTest::newRow("crop raises Properties from behind Overview") << int(CropTool) << properties << overview << false;
    QTest::newRow("levels opens a closed Properties") << int(LevelsTool) << properties << overview << true;
    QTest::newRow("sharpen raises Properties") << int(SharpenTool) << properties << overview << false;
    QTest::newRow("masks open a closed Properties") << int(MasksTool) << properties << overview << true;
    QTest::newRow("transformation raises Properties") << int(TransformationTool) << properties << overview << false;
    QTest::newRow("point hotspots raise Hotspot List from behind Output")
        << int(PointHotspotsTool) << hotspots << output << false;
    QTest::newRow("polygon hotspots open a closed Hotspot List")
        << int(PolygonHotspotsTool) << hotspots << output << true;
}

void TestWindowFollows::toolChoiceRaisesItsDock()
{
    QFETCH(int, tool);
    QFETCH(QString, dock);
    QFETCH(QString, inFront);
    QFETCH(bool, closed);
    ViewerFixture::Grid grid;
    grid.columns = 4;
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    QDockWidget *edited = window->dockWidget(dock);
    QVERIFY(edited);
    window->dockWidget(inFront)->raise();
    if (closed)
        edited->close();
    // A dock behind another tab counts as visible but shows nothing.
    QTRY_VERIFY(edited->visibleRegion().isEmpty());

    QTest::mouseClick(window->viewer()->toolButton(ObjectViewerTool(tool)), Qt::LeftButton);
    QCOMPARE(window->viewer()->currentTool(), ObjectViewerTool(tool));
    QTRY_VERIFY(!edited->visibleRegion().isEmpty());
    QVERIFY(edited->isVisible() && !edited->isFloating());
    QVERIFY(window->dockWidget(inFront)->visibleRegion().isEmpty());
}

void TestWindowFollows::lightTableScrollsToTheCurrentCell()
{
    ViewerFixture::Grid grid;
    grid.columns = 36;
    grid.rows = 8;
    grid.size = QSize(64, 48);
    // Small thumbnails: a whole one fits the dock's default height, not the whole grid.
    QSettings().setValue(BcAppSettings::lightTableCellSize.key(), ImagesThumbnailView::minimumThumbnailSize);
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    auto *lightTable = qobject_cast<DockWidgetLightTable *>(window->dockWidget(QStringLiteral("lighttable")));
    QVERIFY(lightTable);
    QTRY_VERIFY(lightTable->scrollArea()->horizontalScrollBar()->maximum() > 0);
    QVERIFY(lightTable->scrollArea()->verticalScrollBar()->maximum() > 0);
    QVERIFY(currentCellInView(lightTable));

    BcObjectViewer *viewer = window->viewer();
    // One step back from the first column reaches the last, at the far end of the grid.
    viewer->changeColumn(-1);
    QCOMPARE(window->project()->currentColumn, 35);
    QTRY_VERIFY(currentCellInView(lightTable));
    QVERIFY(lightTable->scrollArea()->horizontalScrollBar()->value() > 0);

    viewer->changeRow(-1);
    QCOMPARE(window->project()->currentRow, grid.rows - 1);
    QTRY_VERIFY(currentCellInView(lightTable));

    viewer->changeColumn(1);
    viewer->changeRow(1);
    QCOMPARE(window->project()->currentColumn, 0);
    QTRY_VERIFY(currentCellInView(lightTable));
    QCOMPARE(lightTable->scrollArea()->horizontalScrollBar()->value(), 0);
}

void TestWindowFollows::centreShowsTheRearrangedCell_data()
{
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("arrivingColumn");
    QTest::newRow("a swap with the second image") << true << 1;
    QTest::newRow("the third image moved to the front") << false << 2;
}

void TestWindowFollows::centreShowsTheRearrangedCell()
{
    QFETCH(bool, swap);
    QFETCH(int, arrivingColumn);
    ViewerFixture::Grid grid;
    grid.columns = 4;
    grid.size = QSize(320, 240);
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    BcObjectViewer *viewer = window->viewer();
    QTRY_VERIFY_WITH_TIMEOUT(ViewerFixture::colourClose(centreKeyPixel(viewer), BcSampleObject::keyColor(0, 0)),
                             10000);

    // The light table hands its rearrangements to the controller this way.
    const BcObjectProjectSPtr project = window->project();
    const BcObjectImageSPtr arriving = project->image(arrivingColumn, 0, 0, 0);
    if (swap)
        window->projectController()->slotSwapInputImages(QStringLiteral("Swap"), project->image(0, 0, 0, 0), arriving);
    else
        window->projectController()->slotMoveInputImages(QStringLiteral("Move"), BcObjectImages{arriving}, 0);
    QCOMPARE(project->image(0, 0, 0, 0), arriving);
    QCOMPARE(project->currentColumn, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        ViewerFixture::colourClose(centreKeyPixel(viewer), BcSampleObject::keyColor(arrivingColumn, 0)), 10000);

    window->projectController()->undoStack()->undo();
    QTRY_VERIFY_WITH_TIMEOUT(ViewerFixture::colourClose(centreKeyPixel(viewer), BcSampleObject::keyColor(0, 0)),
                             10000);
}

void TestWindowFollows::newProjectLeavesNoToolChosen()
{
    ViewerFixture::Grid grid;
    grid.columns = 4;
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    BcObjectViewer *viewer = window->viewer();
    QTest::mouseClick(viewer->toolButton(CropTool), Qt::LeftButton);
    QVERIFY(viewer->toolButton(CropTool)->isChecked());

    window->newFile();
    QCOMPARE(viewer->currentTool(), NoTool);
    for (int tool = CropTool; tool <= PolygonHotspotsTool; ++tool)
        QVERIFY2(!viewer->toolButton(ObjectViewerTool(tool))->isChecked(), qPrintable(QString::number(tool)));
}

// Images added to a new project, made after another project with larger images, are
// measured from their own centre.
void TestWindowFollows::rulersOfANewProjectWithImages()
{
    ViewerFixture::Grid grid;
    grid.columns = 3;
    grid.size = QSize(320, 240);
    ViewerFixture::writeProject(m_dir->path(), grid);
    QTemporaryDir earlierFolder;
    ViewerFixture::Grid large;
    large.columns = 2;
    large.size = QSize(800, 600);
    DlgObjectMainWindow *window = openWindow(large, earlierFolder.path());
    QVERIFY(window);
    window->newFile();
    QStringList files;
    for (const QString &name : QDir(m_dir->filePath(QStringLiteral("images"))).entryList(QDir::Files, QDir::Name))
        files << m_dir->filePath(QStringLiteral("images/") + name);
    window->loadDroppedImages(files, -1);
    BcObjectViewer *viewer = window->viewer();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->displayedImage() && viewer->displayedImage()->width() == 320, 10000);
    QTRY_COMPARE(viewer->horizontalRuler()->low(), -160);
    QCOMPARE(viewer->horizontalRuler()->high(), 160);
    QCOMPARE(viewer->verticalRuler()->low(), -120);
    QCOMPARE(viewer->verticalRuler()->high(), 120);
}

void TestWindowFollows::overviewCountsThePixelsInFront_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("a project opened") << false;
    QTest::newRow("photos dropped") << true;
}

// The overview in front counts the pixels of the photos as their sizes become known,
// without being switched away from and back.
void TestWindowFollows::overviewCountsThePixelsInFront()
{
    QFETCH(bool, dropped);
    ViewerFixture::Grid grid;
    grid.columns = 3;
    grid.size = QSize(320, 240);
    const QString file = ViewerFixture::writeProject(m_dir->path(), grid);
    m_window = new DlgObjectMainWindow(0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->openOverview();
    auto *overview = qobject_cast<DockWidgetOverview *>(m_window->dockWidget(QStringLiteral("overview")));
    QVERIFY(overview);
    overview->raise();
    QTRY_VERIFY(overview->isVisible());
    if (dropped) {
        QStringList photos;
        for (const QFileInfo &photo : QDir(m_dir->filePath(QStringLiteral("images"))).entryInfoList(QDir::Files, QDir::Name))
            photos << photo.absoluteFilePath();
        QCOMPARE(photos.size(), 3);
        m_window->loadDroppedImages(photos, -1);
    } else {
        QCOMPARE(m_window->loadProjectFile(file, QString()), 0);
    }
    QVERIFY(overview->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(overview->pixelsLabel()->text(), DockWidgetOverview::pixelsText(3 * 320 * 240), 20000);
}

// Photos that cannot be read are said at the drop, each with its reader's reason; a good
// photo dropped with them is not named.
void TestWindowFollows::unreadablePhotosAreSaidAtTheDrop()
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.size = QSize(320, 240);
    ViewerFixture::writeProject(m_dir->path(), grid);
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    window->newFile();
    QTemporaryDir drops;
    const QString zero = drops.filePath(QStringLiteral("zero.jpg"));
    const QString fake = drops.filePath(QStringLiteral("fake.jpg"));
    QFile(zero).open(QIODevice::WriteOnly);
    {
        QFile text(fake);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a photo at all\n");
    }
    const QString good = QDir(m_dir->filePath(QStringLiteral("images")))
                             .entryInfoList(QDir::Files, QDir::Name).value(0).absoluteFilePath();
    QVERIFY(!good.isEmpty());
    QStringList said;
    m_runner->respond = [&said](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            said << box->text();
        return int(QMessageBox::Ok);
    };
    window->loadDroppedImages({zero, good, fake}, -1);
    QTRY_COMPARE_WITH_TIMEOUT(said.size(), 1, 20000);
    const QStringList lines = said.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1), QDir::toNativeSeparators(zero) + QStringLiteral(": The file is empty."));
    QVERIFY2(lines.at(2).startsWith(QDir::toNativeSeparators(fake) + QStringLiteral(": ")) && lines.at(2).size() > fake.size() + 4,
             qPrintable(lines.at(2)));
    QVERIFY(!said.first().contains(QFileInfo(good).fileName()));
    QCOMPARE(window->project()->images.size() >= 3, true);
}

// Of photos broken in every way, each is named once with its reason when added: what
// their start tells at the drop, the ones cut short or with damaged data once their
// thumbnails are made. Opening a project that holds them names them again; a sound
// photo is never named.
void TestWindowFollows::everyBrokenPhotoIsNamedWhenAddedAndWhenOpened()
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.size = QSize(320, 240);
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    window->newFile();
    QTemporaryDir drops;
    QStringList files;
    QStringList broken;
    for (const BrokenPhotos::Case &c : BrokenPhotos::cases()) {
        const QString path = drops.filePath(QString(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('.') + c.suffix);
        QVERIFY(BrokenPhotos::write(path, BrokenPhotos::bytes(c.suffix, c.kind)));
        files << path;
        if (c.kind != BrokenPhotos::Sound)
            broken << path;
    }
    QString said;
    m_runner->respond = [&said](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            said += box->text() + QLatin1Char('\n');
        return int(QMessageBox::Ok);
    };
    const auto namedOnce = [&said](const QString &path) {
        return said.count(QDir::toNativeSeparators(path) + QStringLiteral(": ")) == 1;
    };
    const auto allNamed = [&] { return std::all_of(broken.cbegin(), broken.cend(), namedOnce); };

    window->loadDroppedImages(files, -1);
    QTRY_VERIFY2_WITH_TIMEOUT(allNamed(), qPrintable(said), 20000);
    for (const QString &path : std::as_const(files))
        QCOMPARE(said.contains(QFileInfo(path).fileName()), broken.contains(path));
    // The thumbnails are made again and again; each photo is still named once.
    window->project()->updateThumbnails();
    QTest::qWait(1000);
    QVERIFY2(allNamed(), qPrintable(said));

    const QString saved = drops.filePath(QStringLiteral("broken.tscr"));
    QCOMPARE(window->project()->save(saved), 0);
    said.clear();
    QCOMPARE(window->loadProjectFile(saved, QString()), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(allNamed(), qPrintable(said), 20000);
    for (const QString &path : std::as_const(files))
        QCOMPARE(said.contains(QFileInfo(path).fileName()), broken.contains(path));
}

// Photos added together are named in one box, what their start tells and what only the
// full read of their thumbnails finds (a PNG whose data fails its checksum, a JPEG cut in
// half) alike; the box comes once every one of them has been read.
void TestWindowFollows::photosAddedTogetherAreNamedInOneBox()
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.size = QSize(320, 240);
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    window->newFile();
    QTemporaryDir drops;
    QStringList files;
    QStringList broken;
    for (const BrokenPhotos::Case &c : BrokenPhotos::cases()) {
        const QString path = drops.filePath(QString(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('.') + c.suffix);
        QVERIFY(BrokenPhotos::write(path, BrokenPhotos::bytes(c.suffix, c.kind)));
        files << path;
        if (c.kind != BrokenPhotos::Sound)
            broken << path;
    }
    QStringList boxes;
    int found = 0;
    const QMetaObject::Connection counting = connect(BcUnreadablePhotos::instance(), &BcUnreadablePhotos::found, this,
                                                     [&found] { ++found; });
    int foundAtTheBox = -1;
    m_runner->respond = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            boxes << box->text();
            foundAtTheBox = found;
        }
        return int(QMessageBox::Ok);
    };
    window->loadDroppedImages(files, -1);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 20000);
    disconnect(counting);
    QCOMPARE(boxes.size(), 1);
    for (const QString &path : std::as_const(files))
        QVERIFY2(boxes.first().contains(QDir::toNativeSeparators(path) + QStringLiteral(": ")) == broken.contains(path),
                 qPrintable(path + QLatin1Char('\n') + boxes.first()));
    // Every photo the full read found broken had been found when the box came.
    QVERIFY(foundAtTheBox > 0);
    QCOMPARE(foundAtTheBox, found);
}

void TestWindowFollows::aReplacedProjectsPhotosAreNotNamedOverTheNext_data()
{
    QTest::addColumn<bool>("another");
    QTest::newRow("another project opened") << true;
    QTest::newRow("a new project") << false;
}

// Found reading the change: the names of a project's broken photos wait while a dialog is
// up (the Open dialog), and were named once it closed, over the project opened meanwhile.
// Whatever replaces the project, the photos of the one replaced are not named.
void TestWindowFollows::aReplacedProjectsPhotosAreNotNamedOverTheNext()
{
    QFETCH(bool, another);
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.size = QSize(320, 240);
    DlgObjectMainWindow *window = openWindow(grid);
    QVERIFY(window);
    const QString clean = window->project()->fileName();
    QTemporaryDir drops;
    QStringList broken;
    QString said;
    m_runner->respond = [&said](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            said += box->text() + QLatin1Char('\n');
        return int(QMessageBox::Ok);
    };
    window->newFile();
    QStringList files;
    for (const BrokenPhotos::Case &c : BrokenPhotos::cases()) {
        if (c.kind == BrokenPhotos::Sound)
            continue;
        const QString path = drops.filePath(QString(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('.') + c.suffix);
        QVERIFY(BrokenPhotos::write(path, BrokenPhotos::bytes(c.suffix, c.kind)));
        files << path;
    }
    window->loadDroppedImages(files, -1);
    const QString saved = drops.filePath(QStringLiteral("broken.tscr"));
    QCOMPARE(window->project()->save(saved), 0);
    said.clear();

    // A dialog is up while the broken project opens and its photos are found.
    QDialog dialog(window);
    dialog.setModal(true);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    int reported = 0;
    const QMetaObject::Connection counting = connect(BcUnreadablePhotos::instance(), &BcUnreadablePhotos::found, this,
                                                     [&reported] { ++reported; });
    QCOMPARE(window->loadProjectFile(saved, QString()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reported >= files.size(), 20000);
    disconnect(counting);
    if (another)
        QCOMPARE(window->loadProjectFile(clean, QString()), 0);
    else
        window->newFile();
    dialog.close();
    QTest::qWait(1500);
    for (const QString &path : std::as_const(files))
        QVERIFY2(!said.contains(QFileInfo(path).fileName()), qPrintable(said));
}

TURNSCOPE_TEST(TestWindowFollows);
#include "tst_windowfollows.moc"
