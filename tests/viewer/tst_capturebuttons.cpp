// The viewer's take-shot and live-view buttons on the first camera of the project's
// capture sequence.
#include "camera/bccameracontrol.h"
#include "camera/dlgcameraliveview.h"
#include "common/bcappsettings.h"
#include "project/bcobjectproject.h"
#include "viewer/bcobjectviewer.h"

#include "testsupport/testsupport.h"

#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Records the calls the viewer makes, in order.
class FakeCamera : public BcCameraControl
{
public:
    int capture() override
    {
        calls << QStringLiteral("capture");
        return 0;
    }
    // The query is not logged, so the viewer may ask as often as it likes without changing the
    // expected call lists.
    bool isLiveViewActive() override { return liveView; }
    void startLiveView() override
    {
        calls << QStringLiteral("start");
        liveView = true;
    }
    void stopLiveView() override
    {
        calls << QStringLiteral("stop");
        liveView = false;
    }
    bool setShootToRam(bool toRam) override
    {
        // A bool goes into arg() as a number, so the entries read "toRam 0" and "toRam 1".
        calls << QStringLiteral("toRam %1").arg(toRam);
        return BcCameraControl::setShootToRam(toRam);
    }

    QStringList calls;
    bool liveView = false;
};

// The project's capture sequence as the viewer sees it: the rig's cameras.
class ButtonsTestSequence : public BcCaptureSequence
{
public:
    // The cameras are borrowed: the tests keep them on the stack, and they must outlive the use of
    // the sequence.
    explicit ButtonsTestSequence(const QList<BcCameraControl *> &cameras)
        : cameras(cameras)
    {
    }
    // Null stands for a sequence without a camera, which is a different case from a project
    // without a sequence.
    BcCameraControl *firstCamera() const override { return cameras.isEmpty() ? nullptr : cameras.first(); }

    QList<BcCameraControl *> cameras;
};

// Finds the button by its exact tooltip, so a reworded tooltip gives null here and fails the
// caller's QVERIFY.
QToolButton *buttonWithTip(BcObjectViewer &viewer, const QString &tip)
{
    for (QToolButton *button : viewer.findChildren<QToolButton *>()) {
        if (button->toolTip() == tip)
            return button;
    }
    return nullptr;
}

} // namespace

// Puts fake cameras into a project's capture sequence, works the viewer's buttons or slots, and
// compares the calls the fakes logged. The sequences are local objects that the project only
// points to, so the tests take them out again with setCaptureSequence(nullptr) before they end.
class TestCaptureButtons : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the shoot-to-RAM value written by one data row from reaching the next.
    void init() { QSettings().clear(); }
    void takeShotDrivesTheFirstCamera_data();
    void takeShotDrivesTheFirstCamera();
    void takeShotWithoutCameraLogs();
    void liveViewButtonToggles();
    void buttonsFollowTheSequence();
};

void TestCaptureButtons::takeShotDrivesTheFirstCamera_data()
{
    QTest::addColumn<bool>("liveView");
    QTest::addColumn<bool>("shootToRam");
    // The expected log of the first camera, compared entry by entry, so the order counts as well
    // as the calls.
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("live view is stopped before the shot")
        << true << false << QStringList{QStringLiteral("stop"), QStringLiteral("toRam 0"), QStringLiteral("capture")};
    QTest::newRow("without live view the shot goes at once")
        << false << false << QStringList{QStringLiteral("toRam 0"), QStringLiteral("capture")};
    QTest::newRow("the shoot-to-RAM setting reaches the camera")
        << false << true << QStringList{QStringLiteral("toRam 1"), QStringLiteral("capture")};
}

void TestCaptureButtons::takeShotDrivesTheFirstCamera()
{
    QFETCH(bool, liveView);
    QFETCH(bool, shootToRam);
    QFETCH(QStringList, calls);
    // Written before the viewer exists, so it holds whether the viewer reads it on construction or
    // at the click.
    QSettings().setValue(BcAppSettings::captureShootToRam.key(), shootToRam);
    auto project = std::make_shared<BcObjectProject>();
    FakeCamera first;
    // Present only to show that the shot leaves the cameras after the first one alone.
    FakeCamera second;
    // Set directly and not through startLiveView(), which would put a "start" into the log.
    first.liveView = liveView;
    ButtonsTestSequence sequence({&first, &second});
    project->setCaptureSequence(&sequence);
    BcObjectViewer viewer(project);
    viewer.show();
    QToolButton *shot = buttonWithTip(viewer, QStringLiteral("Take a test shot."));
    QVERIFY(shot);
    // Runs the event loop until the button shows up, since the simulated click needs a visible
    // widget.
    QTRY_VERIFY(shot->isVisible());
    QTest::mouseClick(shot, Qt::LeftButton);
    QCOMPARE(first.calls, calls);
    QVERIFY(second.calls.isEmpty());
    // The sequence is destroyed before the project, which was declared earlier, so the project
    // must let go of it here.
    project->setCaptureSequence(nullptr);
}

void TestCaptureButtons::takeShotWithoutCameraLogs()
{
    auto project = std::make_shared<BcObjectProject>();
    BcObjectViewer viewer(project);
    QSignalSpy log(&viewer, &BcObjectViewer::addCaptureLogMsg);

    // Without a capture sequence nothing happens.
    viewer.takeShot();
    QCOMPARE(log.count(), 0);

    // With a sequence present but no camera in it, the same call has to report one message.
    ButtonsTestSequence sequence({});
    project->setCaptureSequence(&sequence);
    viewer.takeShot();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("Trigger: No camera connected!"));
    QCOMPARE(log.at(0).at(1).toBool(), false);
    project->setCaptureSequence(nullptr);
}

void TestCaptureButtons::liveViewButtonToggles()
{
    auto project = std::make_shared<BcObjectProject>();
    FakeCamera camera;
    ButtonsTestSequence sequence({&camera});
    project->setCaptureSequence(&sequence);
    BcObjectViewer viewer(project);
    viewer.showLiveView();
    // Starting live view opens the window that shows the camera's frames.
    QPointer<DlgCameraLiveView> window = viewer.findChild<DlgCameraLiveView *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->camera(), &camera);
    // The first call set the fake's liveView flag, so the same call now has to stop instead of
    // start.
    viewer.showLiveView();
    QCOMPARE(camera.calls, (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
    // The QPointer turns null once the window is destroyed; waiting allows for a deletion that is
    // deferred to the event loop.
    QTRY_VERIFY(!window);
    project->setCaptureSequence(nullptr);
}

void TestCaptureButtons::buttonsFollowTheSequence()
{
    auto project = std::make_shared<BcObjectProject>();
    BcObjectViewer viewer(project);
    viewer.show();
    QToolButton *shot = buttonWithTip(viewer, QStringLiteral("Take a test shot."));
    QToolButton *live = buttonWithTip(viewer, QStringLiteral("Toggle liveview."));
    QVERIFY(shot && live);
    QVERIFY(!shot->isVisible());

    FakeCamera camera;
    // An empty sequence must not bring the buttons up; it takes a camera.
    ButtonsTestSequence empty({});
    project->setCaptureSequence(&empty);
    QVERIFY(!shot->isVisible());
    ButtonsTestSequence withCamera({&camera});
    project->setCaptureSequence(&withCamera);
    // Checked without waiting, so the buttons have to follow within setCaptureSequence() itself.
    // isVisible() can only be true because the viewer was shown above.
    QVERIFY(shot->isVisible());
    QVERIFY(live->isVisible());
    project->setCaptureSequence(nullptr);
    QVERIFY(!shot->isVisible());
}

TURNSCOPE_TEST(TestCaptureButtons);
#include "tst_capturebuttons.moc"
