// The image view: scroll bars, the rendered visible part, ruler limits and display modes.
#include "image/bcimage.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/rulerwidget.h"

#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Checks what the image view makes of an image, a zoom factor and the scroll bar positions: the
// rendered visible part, the bars' visibility, and the limits it signals to the rulers. makeView
// opens a view whose canvas size is known, and the tests choose image sizes and zooms so that the
// image clearly fits that canvas or clearly exceeds it. Signal spies are attached just before the
// step under test, so they count only what that step emits. The view works on the project loaded
// in init() and is deleted before it.
class TestImageView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void zoomingOutRendersFromTheScaledCopy();
    void fullyVisibleImageCentresTheRulers();
    void rulerSpanFollowsTheZoom();
    void highlightsShowTheClipMask();
    void appearingBarShrinksTheViewportOnce();
    void zoomingOutKeepsTheScrolledViewOnTheImage();
    void marginClicksClampToTheImage_data();
    void marginClicksClampToTheImage();
    void noImageLeavesEverythingAlone();

private:
    // An image view of the canvas size given, shown offscreen.
    BcObjectImageViewer *makeView(const QSize &canvasSize);
    static BcImageSPtr plainImage(int width, int height, const QColor &colour);

    QTemporaryDir *m_dir = nullptr;
    BcObjectProjectSPtr m_project;
    BcObjectImageViewer *m_view = nullptr;
};

void TestImageView::init()
{
    m_dir = new QTemporaryDir;
    ViewerFixture::Grid grid;
    grid.sample = false;
    m_project = ViewerFixture::loadProject(ViewerFixture::writeProject(m_dir->path(), grid));
    // When init() fails, QTest does not run the test function, so the tests can rely on m_project.
    QVERIFY(m_project);
}

void TestImageView::cleanup()
{
    delete m_view;
    m_view = nullptr;
    m_project.reset();
    delete m_dir;
    m_dir = nullptr;
}

BcObjectImageViewer *TestImageView::makeView(const QSize &canvasSize)
{
    m_view = new BcObjectImageViewer(m_project);
    // The frame around the canvas is one pixel wide.
    m_view->resize(canvasSize + QSize(2, 2));
    m_view->show();
    // Canvas and bar sizes are only settled once the window is laid out and exposed, so the image
    // is set after this.
    if (!QTest::qWaitForWindowExposed(m_view))
        return nullptr;
    return m_view;
}

BcImageSPtr TestImageView::plainImage(int width, int height, const QColor &colour)
{
    return BcImageSPtr(new BcImage(width, height, 1, BcRgbaF(colour.redF(), colour.greenF(), colour.blueF(), 1.0f)));
}

void TestImageView::zoomingOutRendersFromTheScaledCopy()
{
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    view->setImage(plainImage(4000, 3000, Qt::gray));
    // The scaled copy covers the whole image, 4000 x 3000 at 0.5 giving 2000 x 1500, while the
    // visible image is only the part cut out for the 800 x 600 canvas.
    view->setZoom(0.5f);
    QCOMPARE(QSize(view->scaledImage()->width(), view->scaledImage()->height()), QSize(2000, 1500));
    QVERIFY(view->visibleImage());
    QVERIFY(view->visibleImage()->width() <= view->canvas()->width());
    QVERIFY(view->visibleImage()->height() <= view->canvas()->height());
    // Scrolled to the far corner, the rendered part still fits the canvas.
    view->horizontalBar()->setValue(view->horizontalBar()->maximum());
    view->verticalBar()->setValue(view->verticalBar()->maximum());
    QVERIFY(view->visibleImage()->width() <= view->canvas()->width());
    QVERIFY(view->visibleImage()->height() <= view->canvas()->height());
}

void TestImageView::fullyVisibleImageCentresTheRulers()
{
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    // Attached before setImage(), as that is the call expected to send the limits.
    QSignalSpy limits(view, &BcObjectImageViewer::signalRulerLimitsHor);
    view->setImage(plainImage(400, 300, Qt::gray));
    // isHidden() tells whether the bar itself was hidden, whatever the state of its parents.
    QVERIFY(view->horizontalBar()->isHidden());
    QVERIFY(!limits.isEmpty());
    const QList<QVariant> last = limits.last();
    // An image that fits has the ruler's zero at its middle, so 400 pixels run from -200 to 200.
    QCOMPARE(last.at(0).toInt(), -200);
    QCOMPARE(last.at(1).toInt(), 200);
    QCOMPARE(last.at(2).toInt(), 20);
}

void TestImageView::rulerSpanFollowsTheZoom()
{
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    RulerWidget ruler(m_project, Qt::Horizontal, nullptr);
    // slotSetLimits is overloaded, so qOverload has to pick the version with three ints. Both
    // connections come before setImage() so that the ruler misses no update.
    connect(view, &BcObjectImageViewer::signalRulerLimitsHor, &ruler,
            qOverload<int, int, int>(&RulerWidget::slotSetLimits));
    connect(view, &BcObjectImageViewer::signalRulerZoom, &ruler, &RulerWidget::slotSetZoom);
    view->setImage(plainImage(4000, 3000, Qt::gray));
    view->setZoom(2.0f);
    QVERIFY(!view->horizontalBar()->isHidden());
    const int visibleWidth = view->visibleImage()->width();
    // The visible part is measured in screen pixels and the ruler's limits in image pixels. At
    // zoom 2, a part 780 pixels wide would cover 390 image pixels.
    QCOMPARE(ruler.high() - ruler.low(), roundToInt(float(visibleWidth) / 2.0f));
    // The span goes back to screen pixels: 390 image pixels times 2 are 780 again.
    QCOMPARE(ruler.span(), int(float(ruler.high() - ruler.low()) * 2.0f));
}

void TestImageView::highlightsShowTheClipMask()
{
    BcObjectImageViewer *view = makeView(QSize(400, 300));
    QVERIFY(view);
    view->setImage(plainImage(200, 100, QColor(90, 90, 90)));
    const QRgb normal = view->visibleImage()->toQImage().pixel(10, 10);
    QVERIFY(ViewerFixture::colourClose(normal, QColor(90, 90, 90), 4));
    view->setDisplayMode(DisplayHighlights);
    // Nothing is clipped in a dark grey picture: its clip mask is black.
    QVERIFY(ViewerFixture::colourClose(view->visibleImage()->toQImage().pixel(10, 10), Qt::black, 4));
    view->setDisplayMode(DisplayNormal);
    // Compared exactly, without a tolerance: going back to normal must give the very pixel
    // rendered before.
    QCOMPARE(view->visibleImage()->toQImage().pixel(10, 10), normal);
}

void TestImageView::appearingBarShrinksTheViewportOnce()
{
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    view->setImage(plainImage(1000, 200, Qt::gray));
    // At 0.5 the image is 500 x 100 and needs no bar. At 2.0 it is 2000 x 400, too wide for the
    // canvas but still low enough, so only the horizontal bar appears.
    view->setZoom(0.5f);
    QVERIFY(view->horizontalBar()->isHidden());
    // Taken while no bar is shown, as the full height from which the bar's height must come off
    // exactly once.
    const int canvasHeight = view->canvas()->height();
    // Attached after the first zoom, so the count below belongs to the second one alone.
    QSignalSpy passes(view, &BcObjectImageViewer::signalRulerLimitsHor);
    view->setZoom(2.0f);
    QVERIFY(!view->horizontalBar()->isHidden());
    QVERIFY(view->verticalBar()->isHidden());
    QCOMPARE(view->viewportHeight(), canvasHeight - view->horizontalBar()->sizeHint().height());
    // The bar values the view set itself did not come back as a scroll.
    QCOMPARE(passes.count(), 1);
}

void TestImageView::zoomingOutKeepsTheScrolledViewOnTheImage()
{
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    view->setImage(plainImage(600, 400, Qt::gray));
    // The image measures 2400 x 1600 at zoom 4 and 1200 x 800 at zoom 2. Both exceed the canvas,
    // so the two bars stay, with shorter ranges.
    view->setZoom(4.0f);
    view->horizontalBar()->setValue(view->horizontalBar()->maximum());
    view->verticalBar()->setValue(view->verticalBar()->maximum());
    QSignalSpy horizontal(view, &BcObjectImageViewer::signalRulerLimitsHor);
    QSignalSpy vertical(view, &BcObjectImageViewer::signalRulerLimitsVert);
    // The bars' ranges shrink below the old positions, and they stop at their ends.
    view->setZoom(2.0f);
    QVERIFY(!view->horizontalBar()->isHidden());
    QVERIFY(!view->verticalBar()->isHidden());
    QCOMPARE(view->horizontalBar()->value(), view->horizontalBar()->maximum());
    QCOMPARE(view->verticalBar()->value(), view->verticalBar()->maximum());
    QVERIFY(!horizontal.isEmpty());
    QVERIFY(!vertical.isEmpty());
    // Copied now, because moving the bars below adds further signals to the spies.
    const QList<QVariant> zoomedHorizontal = horizontal.last();
    const QList<QVariant> zoomedVertical = vertical.last();
    const QSize zoomedPart(view->visibleImage()->width(), view->visibleImage()->height());
    // The view shows what the bars, moved there by hand, show.
    for (QScrollBar *bar : {view->horizontalBar(), view->verticalBar()}) {
        // A bar that is set to the value it already has emits nothing. Stepping one back first
        // makes the return to the maximum a real scroll that renders the view again.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
    }
    // A view left at the old, larger offsets after the zoom would differ here from the one reached
    // by scrolling.
    QCOMPARE(zoomedHorizontal, horizontal.last());
    QCOMPARE(zoomedVertical, vertical.last());
    QCOMPARE(zoomedPart, QSize(view->visibleImage()->width(), view->visibleImage()->height()));
}

void TestImageView::marginClicksClampToTheImage_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("the top-left margin gives the image origin") << QPoint(2, 3) << QPoint(0, 0);
    // The clamp goes to the image's size, 400 x 300, one past the last pixel index of 399 and 299.
    QTest::newRow("beyond the bottom-right gives the image edge") << QPoint(790, 590) << QPoint(400, 300);
    // The margin is 20 on both axes: 120 - 20 = 100 and 70 - 20 = 50. By the same sum (2, 3) turns
    // negative and is clamped to 0.
    QTest::newRow("inside the image maps by the margin") << QPoint(120, 70) << QPoint(100, 50);
}

void TestImageView::marginClicksClampToTheImage()
{
    QFETCH(QPoint, position);
    QFETCH(QPoint, expected);
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    view->setImage(plainImage(400, 300, Qt::gray));
    view->setViewerMode(ViewerCrop);
    // No row expects -1, so outputs that were left unwritten fail the comparison.
    int x = -1;
    int y = -1;
    view->canvas()->widgetToImage(x, y, position, true);
    QCOMPARE(QPoint(x, y), expected);
}

void TestImageView::noImageLeavesEverythingAlone()
{
    BcObjectImageViewer *view = makeView(QSize(800, 600));
    QVERIFY(view);
    QSignalSpy limits(view, &BcObjectImageViewer::signalRulerLimitsHor);
    view->setZoom(0.25f);
    // Without an image, neither the zoom nor a direct update may reach the rulers, create a
    // visible part or show a bar.
    view->updateVisibleImage(true);
    QVERIFY(limits.isEmpty());
    QVERIFY(!view->visibleImage());
    QVERIFY(view->horizontalBar()->isHidden());
}

TURNSCOPE_TEST(TestImageView);
#include "tst_imageview.moc"
