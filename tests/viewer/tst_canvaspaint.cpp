// What the image canvas paints over a plain white image: hotspot polygons, the crop
// veil, the ghosts of a point hotspot's neighbouring positions and the veil of the
// dewobble mode without an axis; and what the eyedropper samples at the image's edge.
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "viewer/bcobjectimageviewer.h"

#include "testsupport/testsupport.h"
#include "viewer/editfixture.h"
#include "viewer/viewerfixture.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Paints the image canvas offscreen into a QImage and compares single pixels with the colour
// expected there, within a small tolerance. A test calls makeView first, which fills m_project and
// m_view, then changes the project or the view, and only then grabs the canvas through painted().
// Probes are given in image pixels and turned into canvas positions by at(). The eyedropper test
// swaps the white image for a striped one and reads the sampled signal instead of the painted
// pixels.
class TestCanvasPaint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void notBlank();
    void hotspotPolygonsAreFilledHalfTransparent();
    void cropVeilsTheSurroundings();
    void ghostsMarkTheNeighbouringColumns();
    void dewobbleWithoutAxisIsVeiled();
    void eyedropperAtTheFirstColumnAveragesTwoColumns();

private:
    // An image view on the project showing a white image of the size, at zoom 1.
    BcObjectImageViewer *makeView(const QSize &imageSize, int columns = 1);
    // grab() renders the widget at once, so no paint event has to be waited for.
    QImage painted() const { return m_view->canvas()->grab().toImage(); }
    // Adding the margin is enough only at zoom 1 with the image unscrolled, as makeView leaves it.
    QPoint at(int x, int y) const { return QPoint(x, y) + QPoint(m_view->canvas()->margin(), m_view->canvas()->margin()); }

    QTemporaryDir *m_dir = nullptr;
    BcObjectProjectSPtr m_project;
    BcObjectImageViewer *m_view = nullptr;
};

void TestCanvasPaint::init()
{
    QSettings().clear();
    m_dir = new QTemporaryDir;
}

void TestCanvasPaint::cleanup()
{
    // The view works on the project, so it goes first. QTest runs all test functions on the same
    // object, so the pointers are reset to keep a later cleanup from deleting them twice.
    delete m_view;
    m_view = nullptr;
    m_project.reset();
    delete m_dir;
    m_dir = nullptr;
}

BcObjectImageViewer *TestCanvasPaint::makeView(const QSize &imageSize, int columns)
{
    ViewerFixture::Grid grid;
    grid.sample = false;
    grid.columns = columns;
    grid.size = imageSize;
    m_project = ViewerFixture::loadProject(ViewerFixture::writeProject(m_dir->path(), grid));
    // QVERIFY returns without a value and cannot be used in a function with a result, so a failure
    // goes back as null and the callers verify it.
    if (!m_project)
        return nullptr;
    m_view = new BcObjectImageViewer(m_project);
    // The extra 80 pixels each way leave room for the margins around the image at zoom 1.
    m_view->resize(imageSize + QSize(80, 80));
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view))
        return nullptr;
    m_view->setImage(BcImageSPtr(new BcImage(imageSize.width(), imageSize.height(), 1, BcRgbaF(1, 1, 1, 1))));
    return m_view;
}

void TestCanvasPaint::notBlank()
{
    QVERIFY(makeView(QSize(200, 150)));
    const QImage image = painted();
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(100, 75)), Qt::white, 2));
    // The second point is a raw canvas position without the margin added. That it differs from the
    // image shows the grab is not one even colour.
    QVERIFY(image.pixel(at(100, 75)) != image.pixel(QPoint(2, 2)));
}

void TestCanvasPaint::hotspotPolygonsAreFilledHalfTransparent()
{
    QVERIFY(makeView(QSize(300, 200)));
    const auto addSquare = [this](int left) {
        auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
        hotspot->updateCentres(hotspot->addPolygonEntry(
            0, 0, 0, {QPolygon({QPoint(left, 50), QPoint(left + 80, 50), QPoint(left + 80, 130), QPoint(left, 130)})}));
        m_project->elements.append(hotspot);
        return hotspot;
    };
    // The squares cover x 20 to 100 and 160 to 240, both y 50 to 130. The probes at x 40 and 180
    // lie inside them but off their centres, and x 140 lies in the gap.
    const auto active = addSquare(20);
    addSquare(160);
    m_project->activeElement = active;
    m_view->setViewerMode(ViewerPolygonHotspots);
    const QImage image = painted();
    // Half of the colour over white.
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(40, 110)), QColor(248, 151, 151), 4));
    // The inactive polygon has its own colour: 162 is (69 + 255) / 2, so the fill is (69, 111,
    // 173), while the active one above comes from (241, 47, 47).
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(180, 110)), QColor(162, 183, 214), 4));
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(140, 110)), Qt::white, 2));
}

void TestCanvasPaint::cropVeilsTheSurroundings()
{
    QVERIFY(makeView(QSize(300, 200)));
    TscConfigObjectCrop *crop = m_project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setXpos(50);
    crop->setYpos(40);
    crop->setWidth(200);
    crop->setHeight(120);
    // The crop was written straight into the configuration, so the view is told to take it up
    // before the grab. It spans x 50 to 250 and y 40 to 160.
    m_view->setCropRectangle();
    m_view->setViewerMode(ViewerCrop);
    const QImage image = painted();
    // 191 is three quarters of 255, white under a black veil of one quarter opacity.
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(20, 20)), QColor(191, 191, 191), 4));
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(280, 180)), QColor(191, 191, 191), 4));
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(120, 70)), Qt::white, 2));
}

void TestCanvasPaint::ghostsMarkTheNeighbouringColumns()
{
    QVERIFY(makeView(QSize(800, 100), 36));
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    // Columns form a ring of 36. Seen from column 0, 33 to 35 are three to one steps back, and 4
    // and 32 are both four steps away.
    const QList<int> columns = {1, 2, 3, 4, 32, 33, 34, 35};
    // The positions lie 90 pixels apart, from x 40 to 670, so the 19 pixel search windows below
    // cannot overlap.
    for (int i = 0; i < columns.size(); ++i)
        hotspot->addPosition(columns.at(i), 0, 0, 40 + 90 * i, 50);
    m_project->elements.append(hotspot);
    m_project->activeElement = hotspot;
    m_view->setPointHsHints(true, false);
    m_view->setViewerMode(ViewerPointHotspots);
    const QImage image = painted();
    for (int i = 0; i < columns.size(); ++i) {
        bool marked = false;
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx)
                marked = marked || !ViewerFixture::colourClose(image.pixel(at(40 + 90 * i + dx, 50 + dy)), Qt::white, 3);
        }
        // Ghosts reach three columns either way, across the wrap from 0 to 35; the fourth
        // neighbour must stay unmarked.
        const bool hint = columns.at(i) != 4 && columns.at(i) != 32;
        QVERIFY2(marked == hint, qPrintable(QStringLiteral("column %1").arg(columns.at(i))));
    }
}

void TestCanvasPaint::dewobbleWithoutAxisIsVeiled()
{
    QVERIFY(makeView(QSize(200, 150)));
    m_view->setDewobbleMode(true, DewobbleNone);
    m_view->canvas()->update();
    const QImage image = painted();
    // Qt's grey (160) at half opacity over white.
    QVERIFY(ViewerFixture::colourClose(image.pixel(at(100, 75)), QColor(207, 207, 207), 3));
}

void TestCanvasPaint::eyedropperAtTheFirstColumnAveragesTwoColumns()
{
    QVERIFY(makeView(QSize(40, 30)));
    QImage stripes(40, 30, QImage::Format_RGB32);
    stripes.fill(Qt::white);
    for (int y = 0; y < 30; ++y)
        stripes.setPixel(0, y, qRgb(0, 0, 0));
    m_view->setImage(BcImageSPtr(new BcImage(stripes)));
    BcObjectImageWidget *canvas = m_view->canvas();
    canvas->setEyedropperMode(true);
    QSignalSpy sampled(canvas, &BcObjectImageWidget::signalColorSampled);
    // Column 0 has no left neighbour, so the window holds columns 0 and 1 over three rows: three
    // black and three white pixels, a mean of 0.5. Row 15 keeps it clear of the top and bottom
    // edges.
    EditFixture::click(canvas, at(0, 15));
    QCOMPARE(sampled.count(), 1);
    const QColor original = sampled.at(0).at(0).value<QColor>();
    const QColor processed = sampled.at(0).at(1).value<QColor>();
    // Half black, half white: a 2 x 3 window; a 3 x 3 one would give two thirds.
    QVERIFY2(std::abs(original.redF() - 0.5) < 0.02, qPrintable(QString::number(original.redF())));
    QVERIFY2(std::abs(processed.redF() - 0.5) < 0.02, qPrintable(QString::number(processed.redF())));
}

TURNSCOPE_TEST(TestCanvasPaint);
#include "tst_canvaspaint.moc"
