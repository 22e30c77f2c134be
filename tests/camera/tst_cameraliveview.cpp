// The live view window and its frame view: the histogram's scale, focus presses on a
// letterboxed frame, arrow keys, and the window's buttons and frames wired to a camera.

#include "testsupport/testsupport.h"

#include "camera/bccameracontrol.h"
#include "camera/bccamerapreview.h"
#include "camera/dlgcameraliveview.h"
#include "common/bcappsettings.h"

#include <QBuffer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

namespace {

// Records the camera calls the window makes.
class LiveViewTestCamera : public BcCameraControl
{
public:
    // Reports the flag that startLiveView() and stopLiveView() flip, so the window sees a camera
    // whose state follows the calls recorded here.
    bool isLiveViewActive() override { return live; }
    void startLiveView() override
    {
        calls.append(QStringLiteral("start"));
        live = true;
    }
    void stopLiveView() override
    {
        calls.append(QStringLiteral("stop"));
        live = false;
    }
    void autoFocus() override { calls.append(QStringLiteral("af")); }
    void focusStep(bool far, int steps) override
    {
        // Direction and step count go into one string, so far = false with 100 steps is logged as
        // "near 100".
        calls.append(QStringLiteral("%1 %2").arg(far ? QStringLiteral("far") : QStringLiteral("near")).arg(steps));
    }
    // Counts the request and reports success but delivers nothing. The frames in
    // windowDrivesTheCamera() come from signals that the test emits itself.
    bool fetchLiveViewFrame() override
    {
        ++fetches;
        return true;
    }
    QString name() override { return QStringLiteral("Test camera"); }
    bool live = false;
    int fetches = 0;
    // Holds start, stop, focus and autofocus calls in order of arrival. Fetches are counted apart
    // from them, as their number depends on timing and would upset an exact comparison of this
    // list.
    QStringList calls;
};

// Searches all descendants of the window and needs the whole text to match. The focus buttons "<",
// "<<" and "<<<" contain one another, so a partial match could return the wrong one.
QPushButton *liveViewButton(QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// The slots up to arrowKeysStepTheGrid() test a BcCameraPreview on its own, while
// windowDrivesTheCamera() tests the whole window against the recording camera. A slot with a _data
// twin runs once for each row.
class TestCameraLiveView : public QObject
{
    Q_OBJECT

private slots:
    // One grey value holds almost every pixel: its bar reaches the full height, the
    // scale being a tenth of the pixels.
    void dominantValueGivesAFullHeightBar()
    {
        // All 307200 pixels share one value, ten times the 30720 that the scale allows for, so the
        // bar has to be cut off at the histogram's height.
        QImage frame(640, 480, QImage::Format_RGB32);
        frame.fill(QColor(200, 200, 200));
        BcCameraPreview preview;
        preview.setFrame(frame);
        const QImage grabbed = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The small histogram: 128 x 64 at the frame's top right, 7 pixels in; value 200
        // is column 100, its bar on rows 0 to 62.
        const int x = 639 - 128 - 7 + 100;
        // The limit of 215 lies above the frame's own grey of 200, so bare frame cannot pass for
        // the bar. The column works out as x = 604.
        for (int y = 7; y <= 7 + 62; ++y)
            QVERIFY2(qGray(grabbed.pixel(x, y)) > 215, qPrintable(QStringLiteral("row %1").arg(y)));
        // Row 70 is the last of the histogram's 64 rows and lies just below the bar. A grey under
        // 130 is darker than both the bar and the frame, so it has to be the histogram's ground.
        QVERIFY(qGray(grabbed.pixel(x, 7 + 63)) < 130);
        // A neighbouring column holds nothing.
        QVERIFY(qGray(grabbed.pixel(x - 2, 40)) < 130);
        QVERIFY(!preview.largeHistogram());
    }

    void focusPressOnALetterboxedFrame_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("requested");
        // The expected point is in frame pixels, not view pixels. The view shows the frame at half
        // size, so a press at (320, 240) gives x = 320 * 2 = 640 and y = (240 - 120) * 2 = 240.
        QTest::addColumn<QPoint>("point");
        // A 1280 x 480 frame in the 640 x 480 view is drawn at (0, 120), 640 x 240.
        QTest::newRow("the frame's centre") << QPoint(320, 240) << true << QPoint(640, 240);
        QTest::newRow("the frame's top left") << QPoint(0, 120) << true << QPoint(0, 0);
        // The drawn frame covers rows 120 to 359, so rows 60 and 400 fall in the bars. The empty
        // point in these two rows is never compared.
        QTest::newRow("the bar above the frame") << QPoint(320, 60) << false << QPoint();
        QTest::newRow("the bar below the frame") << QPoint(320, 400) << false << QPoint();
    }

    void focusPressOnALetterboxedFrame()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, requested);
        QFETCH(QPoint, point);
        QImage frame(1280, 480, QImage::Format_RGB32);
        frame.fill(Qt::darkGray);
        BcCameraPreview preview;
        preview.setFrame(frame);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Paints the view at once, so the rectangle checked next does not depend on a paint event
        // that may still be pending.
        preview.grab();
        QCOMPARE(preview.frameRect(), QRect(0, 120, 640, 240));
        QSignalSpy focus(&preview, &BcCameraPreview::changeFocusPoint);
        QTest::mousePress(&preview, Qt::LeftButton, {}, press);
        QTest::mouseRelease(&preview, Qt::LeftButton, {}, press);
        // Counted after press and release together, so a release that sent a second request would
        // fail here. The check also guards the reading of first(), since a failed comparison
        // leaves the slot.
        QCOMPARE(focus.size(), requested ? 1 : 0);
        if (requested)
            QCOMPARE(QPoint(focus.first().at(0).toInt(), focus.first().at(1).toInt()), point);
        // A right press requests nothing.
        QTest::mousePress(&preview, Qt::RightButton, {}, press);
        QCOMPARE(focus.size(), requested ? 1 : 0);
    }

    void pressOnTheHistogramEnlargesIt()
    {
        QImage frame(640, 480, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        BcCameraPreview preview;
        preview.setFrame(frame);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.grab();
        QSignalSpy focus(&preview, &BcCameraPreview::changeFocusPoint);
        // The small histogram covers x 504 to 631 and y 7 to 70, so this press falls inside it. It
        // also lies on the frame, so the empty focus spy shows that the histogram takes the press
        // for itself.
        QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(600, 30));
        QVERIFY(preview.largeHistogram());
        QCOMPARE(preview.histogramImage().size(), QSize(256, 128));
        QCOMPARE(focus.size(), 0);
    }

    void arrowKeysStepTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("left") << int(Qt::Key_Left) << -1 << 0;
        // Up raises the row and down lowers it, the reverse of screen coordinates, where y grows
        // downwards.
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << 1;
        QTest::newRow("right") << int(Qt::Key_Right) << 1 << 0;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << -1;
    }

    void arrowKeysStepTheGrid()
    {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(int, row);
        BcCameraPreview preview;
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QSignalSpy steps(&preview, &BcCameraPreview::changeColumnRowState);
        QTest::keyClick(&preview, Qt::Key(key));
        QCOMPARE(steps.size(), 1);
        // The signal carries three arguments, and the last one is 0 for an arrow key. No frame has
        // been set, so the keys work on an empty view too.
        QCOMPARE(steps.first(), (QList<QVariant>{column, row, 0}));
    }

    void windowDrivesTheCamera()
    {
        // Declared before the window so that it is destroyed after it; the window holds a pointer
        // to this camera until its own end.
        LiveViewTestCamera camera;
        DlgCameraLiveView window;
        window.setCamera(&camera);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(liveViewButton(window, QStringLiteral("Start Live")), Qt::LeftButton);
        // One, two or three arrows stand for 1, 10 or 100 steps, with near on the left and far on
        // the right.
        for (const char *text : {"<<<", "<<", "<", "AF", ">", ">>", ">>>"})
            QTest::mouseClick(liveViewButton(window, QString::fromLatin1(text)), Qt::LeftButton);
        QTest::mouseClick(liveViewButton(window, QStringLiteral("Stop Live")), Qt::LeftButton);
        QCOMPARE(camera.calls, (QStringList{"start", "near 100", "near 10", "near 1", "af", "far 1", "far 10",
                                            "far 100", "stop"}));

        // A polled camera is asked for frames while its live view runs.
        camera.startLiveView();
        // Two fetches show that the request is repeated and not made once only. The ten seconds
        // are an upper limit; the wait ends as soon as the second fetch is counted.
        QTRY_VERIFY_WITH_TIMEOUT(camera.fetches >= 2, 10000);

        // Frames arrive as JPEG bytes; the focus space follows each frame's size.
        QImage frame(320, 200, QImage::Format_RGB32);
        frame.fill(QColor(30, 160, 90));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG");
        emit camera.newLiveViewImageRaw(jpeg);
        // The signal was emitted on the window's own thread, so the new size must be there when
        // emit returns, without a wait.
        QCOMPARE(window.preview()->frameSize(), QSize(320, 200));
        // Decoded frames come from a worker thread, queued to the window.
        auto decoded = BcImageSPtr::create();
        decoded->fromQImage(QImage(160, 90, QImage::Format_RGB32), 1);
        // The lambda holds its own copy of the shared pointer. After join() the signal has been
        // sent, but its delivery needs this thread's event loop, which the QTRY_COMPARE below
        // runs.
        std::thread([&camera, decoded] { emit camera.newLiveViewBcImage(decoded); }).join();
        QTRY_COMPARE(window.preview()->frameSize(), QSize(160, 90));
        // Returns the view to the green frame, which the pixel check further down relies on.
        emit camera.newLiveViewImageRaw(jpeg);
        QCOMPARE(window.preview()->frameSize(), QSize(320, 200));
        // Escape pressed in the view does not close the window.
        window.preview()->setFocus();
        QTest::keyClick(window.preview(), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        const QImage shot = window.grab().toImage();
        QVERIFY(!shot.isNull());
        const QImage view = window.preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The frame was filled with a green of 160. JPEG is lossy and the view scales the picture,
        // so the check leaves a margin instead of asking for the exact value.
        QCOMPARE(QColor(view.pixel(100, 200)).green() > 120, true);

        // A move alone must store the geometry, without the window being closed. The check waits
        // because the move event and the saving may come later.
        window.move(window.pos() + QPoint(12, 8));
        QTRY_VERIFY(!BcAppSettings::dialogGeometry(QStringLiteral("cameraliveview")).value().isEmpty());
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp file and
// not in a header.
TURNSCOPE_TEST(TestCameraLiveView);
#include "tst_cameraliveview.moc"
