// The object viewer in the centre of a project window: it shows the project's images,
// follows the selectors and fits the first real image.
#include "app/dlgobjectmainwindow.h"
#include "common/bcdialogrunner.h"
#include "image/bcimage.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectviewer.h"

#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QComboBox>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Loads generated projects into a real window and judges the viewer by the pixels it paints and by
// its zoom state. Pictures arrive some time after loadProjectFile() returns, so the tests wait for
// up to 10 seconds for a condition instead of checking at once. The generated pictures carry a key
// colour that differs by cell, which tells the tests which cell is on screen.
class TestObjectViewerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTheSelectedCell();
    void missingFirstImageWaitsForTheFirstRealOne();
    void opensAtAUsefulSize();

private:
    // The colour at the key block of the canvas's picture.
    static QRgb keyPixel(BcObjectViewer *viewer);

    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestObjectViewerWindow::init()
{
    QSettings().clear();
    m_dir = new QTemporaryDir;
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
}

void TestObjectViewerWindow::cleanup()
{
    BcDialogRunner::setCurrent(m_previousRunner);
    delete m_dir;
    m_dir = nullptr;
}

QRgb TestObjectViewerWindow::keyPixel(BcObjectViewer *viewer)
{
    BcObjectImageWidget *canvas = viewer->imageView()->canvas();
    const QImage shown = canvas->grab().toImage();
    // The picture starts after the canvas's padding; two pixels further in lies inside the key
    // block, clear of its edge.
    return shown.pixel(canvas->leftPad() + 2, canvas->topPad() + 2);
}

void TestObjectViewerWindow::showsTheSelectedCell()
{
    ViewerFixture::Grid grid;
    grid.columns = 4;
    grid.rows = 2;
    grid.size = QSize(320, 240);
    const QString file = ViewerFixture::writeProject(m_dir->path(), grid);
    DlgObjectMainWindow window(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.loadProjectFile(file, QString()), 0);
    BcObjectViewer *viewer = window.viewer();
    QVERIFY(viewer);
    QCOMPARE(window.centralWidget(), viewer);
    // Waiting for the width of 320 makes sure that the project's own picture is meant, not just
    // any image. Painting can lag behind, so the colour gets its own wait.
    QTRY_VERIFY_WITH_TIMEOUT(viewer->displayedImage() && viewer->displayedImage()->width() == 320, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ViewerFixture::colourClose(keyPixel(viewer), BcSampleObject::keyColor(0, 0)), 10000);

    viewer->columnSelector()->setValue(1);
    QTRY_VERIFY_WITH_TIMEOUT(ViewerFixture::colourClose(keyPixel(viewer), BcSampleObject::keyColor(1, 0)), 10000);
    // The selector must change the project's current cell too, not only the picture.
    QCOMPARE(window.project()->currentColumn, 1);

    // The centre is not blank: it shows more than one colour.
    const QImage centre = viewer->grab().toImage();
    const QRgb first = centre.pixel(centre.width() / 2, centre.height() / 2);
    bool varied = false;
    // Looks at every seventh pixel in both directions and stops at the first that differs from the
    // middle one.
    for (int y = 0; y < centre.height() && !varied; y += 7)
        for (int x = 0; x < centre.width() && !varied; x += 7)
            varied = centre.pixel(x, y) != first;
    QVERIFY(varied);
}

void TestObjectViewerWindow::missingFirstImageWaitsForTheFirstRealOne()
{
    ViewerFixture::Grid grid;
    grid.columns = 3;
    grid.size = QSize(1600, 1200);
    grid.missingFirst = true;
    const QString file = ViewerFixture::writeProject(m_dir->path(), grid);
    DlgObjectMainWindow window(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.loadProjectFile(file, QString()), 0);
    BcObjectViewer *viewer = window.viewer();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->displayedImage(), 10000);
    // Something is displayed in place of the missing image, but it must not use up the fit: the
    // zoom stays at 100% and the request stays pending.
    QCOMPARE(viewer->zoomBox()->currentText(), QStringLiteral("100%"));
    QVERIFY(viewer->fitOnNextImage());

    viewer->changeColumn(1);
    // The first real image, in column 1, carries out the pending fit and clears the flag.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->fitOnNextImage(), 10000);
    const QString fitted = viewer->zoomBox()->currentText();
    QVERIFY2(fitted != QLatin1String("100%"), qPrintable(fitted));
    // Fitting by hand gives the same zoom, so the automatic value was a true fit and not just some
    // number other than 100%.
    viewer->zoomFit();
    QCOMPARE(viewer->zoomBox()->currentText(), fitted);
}

void TestObjectViewerWindow::opensAtAUsefulSize()
{
    DlgObjectMainWindow window(0);
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The window is never shown here, so this is the size its constructor gives it with empty
    // settings.
    QVERIFY(window.width() >= available.width() / 2);
    QVERIFY(window.height() >= available.height() / 2);
}

TURNSCOPE_TEST(TestObjectViewerWindow);
#include "tst_objectviewerwindow.moc"
