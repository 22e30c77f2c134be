// The capture dock: which controls a set-up enables, how a run is prepared from the
// capture settings, the turntable view, pictures for the viewer, and one whole run from
// the Start button.
#include "capturerunfixture.h"
#include "socatpair.h"
#include "../camera/sonyfakecamera.h"

#include "camera/bccameralist.h"
#include "camera/bccameraproperty.h"
#include "camera/bcsonycameracontrol.h"
#include "capture/bcturntableview2.h"
#include "capture/dockwidgetcameracontrol.h"
#include "capture/dockwidgetcapture.h"
#include "capture/dockwidgetturntablecontrol.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "image/bcimage.h"

#include "testsupport/testsupport.h"

#include "capture/bcserialscriptport.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// What the viewer offers the dock: a slot taking the picture to show.
class DockTestViewer : public QWidget
{
    Q_OBJECT

public slots:
    // Holding the shared pointers keeps each picture alive after the dock has moved on, so a test
    // can check the size and count later.
    void setImage(BcImageSPtr image) { images << image; }

public:
    QList<BcImageSPtr> images;
};

// An ISO setting of three values the camera lets the user change.
class DockTestIsoProperty : public BcCameraProperty
{
public:
    DockTestIsoProperty()
    {
        values = {100, 200, 400};
        readOnly = false;
    }
    QVariant value() override { return current; }
    // The choice is kept apart from current, so a test sees what the panel asked for while the
    // reading stays at 200. Index 2 gives 400; an index outside the list gives an invalid value.
    void changeIndex(int index) override { chosen = values.value(index); }

    QVariant current = 200;
    QVariant chosen;
};

class DockTestIsoCamera : public CaptureFakeCamera
{
public:
    using CaptureFakeCamera::CaptureFakeCamera;
    // The property is a member of the camera, so the pointer is good for as long as the camera
    // lives and must not be deleted by the receiver.
    BcCameraProperty *iso() override { return &isoSetting; }

    DockTestIsoProperty isoSetting;
};

// The capture dock over a project, with a turntable script folder of its own, no camera
// scans and a fake in place of the message boxes.
struct CaptureDockFixture : CaptureRunFixture
{
    // Everything the dock could look at is in place before it is constructed at the end: empty
    // scan drivers, the script folder, table.qs when a script is given, and the dialog runner. A
    // test that needs particular capture settings writes them before it creates the fixture, for
    // the same reason.
    explicit CaptureDockFixture(int columns = 3, int rows = 1, int states = 1, const QString &script = QString())
        : CaptureRunFixture(columns, rows, states)
    {
        // Empties the driver of all four scan kinds, so a camera really attached to the machine or
        // its network can't turn up in the list and change the counts.
        for (int scan = 0; scan < 4; ++scan)
            BcCameraList::instance()->setDriver(BcCameraList::Scan(scan), {});
        QDir(dir.path()).mkpath(QStringLiteral("scripts"));
        BcAppSettings::turntableFolder.setValue(dir.filePath(QStringLiteral("scripts")));
        if (!script.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("scripts/table.qs")));
            if (file.open(QIODevice::WriteOnly))
                file.write(script.toUtf8());
        }
        // The runner in force before is kept, since it is global and the destructor has to put it
        // back for the next test.
        previousRunner = BcDialogRunner::setCurrent(runner);
        dock = std::make_unique<DockWidgetCapture>(controller, nullptr);
    }
    ~CaptureDockFixture()
    {
        // The dock goes first, while the fake runner and the listed cameras are still in place, so
        // nothing it does on closing can open a real message box.
        dock.reset();
        BcDialogRunner::setCurrent(previousRunner);
        // A test that takes a camera out of the global list itself must also take it off listed,
        // or it would be removed a second time here.
        for (BcCameraControl *camera : std::as_const(listed))
            BcCameraList::instance()->removeCamera(camera);
        // Removing a group name drops all the settings below it, so the next test starts from the
        // defaults. This is why tests can change capture settings without putting them back.
        QSettings().remove(QStringLiteral("capture"));
        QSettings().remove(QStringLiteral("turntable"));
    }

    // Finds a widget by its object name and gives null when neither name nor type fits, so the
    // names used in the tests have to follow those set in the dock.
    template <typename W>
    W *child(const QString &name) const
    {
        return dock->findChild<W *>(name);
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(QLatin1String(name)); }
    QToolButton *tableButton() const { return child<QToolButton>(QStringLiteral("turntableConnectButton")); }

    CaptureFakeCamera *addCamera(const QString &name = QStringLiteral("Fake Camera"))
    {
        auto *camera = new CaptureFakeCamera(name);
        listed << camera;
        BcCameraList::instance()->addCamera(camera);
        return camera;
    }
    // The button is a toggle: the first call connects the camera selected in row 0 and a second
    // one disconnects it again.
    void connectCamera() { child<QToolButton>(QStringLiteral("cameraConnectButton0"))->click(); }
    // Also a toggle. The first click loads the script and tries to connect; the next one unloads
    // it, whether or not the table was connected.
    void connectTable() { tableButton()->click(); }
    // The texts of the message boxes shown, each "title: text".
    QStringList boxes;

    std::shared_ptr<BcFakeDialogRunner> runner = std::make_shared<BcFakeDialogRunner>();
    std::shared_ptr<BcDialogRunner> previousRunner;
    QList<BcCameraControl *> listed;
    std::unique_ptr<DockWidgetCapture> dock;
};

// Builds a script from entry points, and what it leaves out matters as much as what it puts in:
// without exQuickShoot the dock hides the quick shoot button, and without exMultirow the table
// counts as single-row. With all three arguments true, five parts go in.
QString dockTestScript(bool connected, bool quickShoot, bool multirow)
{
    QStringList parts{captureStepEntry,
                      QStringLiteral("function exIsConnected() { return %1; }").arg(connected ? "true" : "false")};
    if (quickShoot)
        parts << QStringLiteral("function exQuickShoot(c, r) { return true; }");
    // A table that claims several rows has to be sent to a place by column and row, so the move
    // entry comes along with exMultirow.
    if (multirow)
        parts << QStringLiteral("function exMultirow() { return true; }") << captureMoveEntry;
    return captureRecordingScript(parts);
}

// Camera release and camera download without pauses, so a run goes as fast as the
// fakes answer.
void dockQuickCameraRun(bool renameFiles = false)
{
    // Mode 0 for both trigger and download is the pair that needs a connected camera, as the rows
    // of enabling_data show. Called before the fixture is made, so the dock starts out with these
    // values.
    BcAppSettings::captureTriggerMode.setValue(0);
    BcAppSettings::captureDownloadMode.setValue(0);
    BcAppSettings::capturePreTriggerDelay.setValue(0.0);
    BcAppSettings::capturePostTriggerDelay.setValue(0.0);
    BcAppSettings::captureRenameFiles.setValue(renameFiles);
}

// A script for the FakeTable at the other end of a serial line: it connects by asking
// where the table stands and counts as connected while its port is open; the entry
// points given follow. "ask" sends a command and waits for its reply line.
QString dockSerialScript(const QString &portName, int replyTimeoutMs, const QString &entries)
{
    // The doubled backslash leaves a \r escape for the script engine to read. In exConnect, ask
    // sends "POS?" and a carriage return, the table replies "POS 0" and the comparison holds; it
    // would fail on a table that had already moved, so each test needs a new FakeTable. The
    // entries are appended after the arguments are filled in, so a percent sign in them is left
    // alone.
    return QStringLiteral("var calls = [];\n"
                          "var port = createSerialPort('%1', 9600, '8n1');\n"
                          "function ask(text) { port.sendString(text + '\\r');"
                          " return String(port.readLine(%2, '\\r', false)); }\n"
                          "function exConnect() { return port.open() && ask('POS?') === 'POS 0'; }\n"
                          "function exIsConnected() { return port.isOpen; }\n"
                          "function exStart(c, r) { calls.push('start ' + c + ' ' + r); return true; }\n")
               .arg(portName)
               .arg(replyTimeoutMs)
        + entries;
}

// A serial line with the FakeTable at its far end.
struct DockSerialLine {
    bool start()
    {
        if (!pair.start())
            return false;
        // The table takes the second end and leaves the first for the script. Its 5 ms delay makes
        // the script's blocking read really wait, yet stays far below the reply time-outs of 500
        // and 2000 ms used by the tests.
        table = std::make_unique<FakeTable>(pair.second(), 5);
        return table->isOpen();
    }

    // Declared before the table so that it is destroyed after it: the table closes its port on its
    // own thread while socat still runs.
    SocatPair pair;
    std::unique_ptr<FakeTable> table;
};

// Records the message boxes into the fixture and answers with the given button.
void answerBoxes(CaptureDockFixture &f, QMessageBox::StandardButton answer)
{
    // The handler refers to the fixture, so it must not outlive it; the fixture's destructor puts
    // the former runner back. A box with no title is recorded as ": text". A dialog that isn't a
    // message box is neither recorded nor clicked, and the result is Rejected in every case.
    f.runner->respond = [&f, answer](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            f.boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            if (QAbstractButton *button = box->button(answer))
                button->click();
        }
        return int(QDialog::Rejected);
    };
}

// Grabbing renders the widget even when it has never been shown. The coordinates count pixels of
// the grabbed image, which match the widget's own at a device pixel ratio of 1.
QColor dockPixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

} // namespace

// Each test function builds its own fixture on the stack, so the dock, the project and the
// settings start afresh for each data row. Functions ending in _data fill the table for the test
// of the same name, which QtTest then runs once per row. A failed check returns from the function
// at once, so clean-up that matters sits in destructors and scope guards, not at the end of a
// test.
class TestCaptureDock : public QObject
{
    Q_OBJECT

private slots:
    void enabling_data();
    void enabling();
    void preparingRefuses_data();
    void preparingRefuses();
    void preparingPlacesTheBlock_data();
    void preparingPlacesTheBlock();
    void captureFolderFallsBack();
    void viewPaintsProgress();
    void picturesReachTheViewerTurned();
    void cameraLeavingClearsItsRow();
    void cameraControlShowsPlaceholders();
    void networkCameraPanelShowsNotAvailable();
    void turntableControlBoxesStayEmpty();
    void reconnectingATableAsksForAFreshPanel();
    void runFromStart();
    void runOverASerialLine();
    void unpluggedTableIsLetGo_data();
    void unpluggedTableIsLetGo();
    void aTableLineInUseIsSaidSo_data();
    void aTableLineInUseIsSaidSo();
    void aNetworkCameraThatGoesAwayIsShownDisconnected();
    void abortButtonStopsTheTableOnce_data();
    void abortButtonStopsTheTableOnce();
    void logLinesCameraNamesAndFocus();
};

void TestCaptureDock::enabling_data()
{
    // The first five columns describe the set-up and the last three what the dock must show for
    // it. The column enabled is expected of both the start and the quick shoot button.
    QTest::addColumn<int>("triggerMode");
    QTest::addColumn<int>("downloadMode");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("host"); // 0 none, 1 loaded, 2 connected
    QTest::addColumn<bool>("quickShoot");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("quickShown");
    QTest::addColumn<QString>("tableTip");

    QTest::newRow("camera and connected table") << 0 << 0 << true << 2 << true << true << true
                                                << QStringLiteral("Disconnect Turntable");
    QTest::newRow("camera mode without a camera") << 0 << 0 << false << 2 << true << false << true
                                                  << QStringLiteral("Disconnect Turntable");
    // Trigger mode 2 asks for no camera, but download mode 0 does, so one of the two modes is
    // enough to block the start.
    QTest::newRow("camera download alone needs the camera") << 2 << 0 << false << 2 << true << false << true
                                                            << QStringLiteral("Disconnect Turntable");
    QTest::newRow("table loaded but not connected") << 0 << 0 << true << 1 << true << false << true
                                                    << QStringLiteral("Unload Turntable");
    // The script on disk does offer quick shoot, but it is not loaded in this row, so the button
    // must stay hidden.
    QTest::newRow("no table") << 0 << 0 << true << 0 << true << false << false
                              << QStringLiteral("Connect Turntable");
    QTest::newRow("turntable trigger and watched folder need no camera")
        << 1 << 1 << false << 2 << true << true << true << QStringLiteral("Disconnect Turntable");
    // Enabled and shown are separate: the hidden quick shoot button still has to be enabled here,
    // since it follows the same condition as the start button.
    QTest::newRow("a script without quick shoot hides its button")
        << 2 << 2 << false << 2 << false << true << false << QStringLiteral("Disconnect Turntable");
}

void TestCaptureDock::enabling()
{
    QFETCH(int, triggerMode);
    QFETCH(int, downloadMode);
    QFETCH(bool, camera);
    QFETCH(int, host);
    QFETCH(bool, quickShoot);
    QFETCH(bool, enabled);
    QFETCH(bool, quickShown);
    QFETCH(QString, tableTip);

    BcAppSettings::captureTriggerMode.setValue(triggerMode);
    BcAppSettings::captureDownloadMode.setValue(downloadMode);
    // States 1 and 2 load the same script but for the answer of exIsConnected: false leaves the
    // table loaded without a connection, and the tool tip then offers to unload instead of to
    // disconnect.
    CaptureDockFixture f(3, 1, 1, dockTestScript(host == 2, quickShoot, false));
    if (camera) {
        f.addCamera();
        f.connectCamera();
    }
    if (host > 0)
        f.connectTable();
    f.dock->updateButtons();

    QCOMPARE(f.button("startButton")->isEnabled(), enabled);
    QCOMPARE(f.button("quickShootButton")->isEnabled(), enabled);
    // Asks for isHidden and not isVisible, because the dock itself is never shown in this test and
    // isVisible would be false for each of its children.
    QCOMPARE(!f.button("quickShootButton")->isHidden(), quickShown);
    QCOMPARE(f.tableButton()->toolTip(), tableTip);
    // Every control shows its picture.
    for (const char *name : {"startButton", "quickShootButton", "pauseButton", "singleStepButton", "abortButton"})
        QVERIFY2(!f.button(name)->icon().pixmap(34, 34).isNull(), name);
    QVERIFY(!f.tableButton()->icon().pixmap(26, 26).isNull());
    QCOMPARE(f.child<QComboBox>(QStringLiteral("scriptBox"))->isEnabled(), host == 0);
    QCOMPARE(f.child<QToolButton>(QStringLiteral("cameraConnectButton0"))->toolTip(),
             camera ? QStringLiteral("Disconnect Camera") : QStringLiteral("Connect Camera"));

    // The table button unloads a loaded script.
    if (host > 0) {
        // A second click must work from both states, connected and merely loaded. Afterwards there
        // is no control object, and the start button is off even where the camera is still
        // connected.
        f.connectTable();
        QCOMPARE(f.dock->turntableControl(), nullptr);
        QCOMPARE(f.tableButton()->toolTip(), QStringLiteral("Connect Turntable"));
        QVERIFY(!f.button("startButton")->isEnabled());
    }
}

void TestCaptureDock::preparingRefuses_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("existingFile");
    QTest::addColumn<QString>("box");

    // This box has no title, so its recorded text begins with the colon.
    QTest::newRow("camera mode without a camera") << false << true << false << QStringLiteral(": No camera connected!");
    QTest::newRow("no turntable script") << true << false << false << QStringLiteral("Warning: No turntable connected!");
    QTest::newRow("files the pattern would overwrite, answered No")
        << true << true << true
        << QStringLiteral("Warning: There are images in the project directory matching the capture pattern, that "
                          "will get overwritten.\nDo you want to continue?");
}

void TestCaptureDock::preparingRefuses()
{
    QFETCH(bool, camera);
    QFETCH(bool, table);
    QFETCH(bool, existingFile);
    QFETCH(QString, box);

    CaptureDockFixture f(3, 1, 1, dockTestScript(true, false, false));
    // Base path and capture folder are made the same, so the file created below lies where the run
    // would write its pictures.
    f.project()->configuration()->setBasePath(f.captureFolder());
    BcAppSettings::captureRenameFiles.setValue(true);
    // The pattern is a script expression worked out per cell. Three columns give shot0.jpg,
    // shot1.jpg and shot2.jpg, so the existing shot1.jpg clashes with the middle picture, not the
    // first: the check has to look at the whole run.
    BcAppSettings::captureRenamePattern.setValue(QStringLiteral("'shot' + column + '.jpg'"));
    // Opening for writing creates an empty file, and the temporary object closes it again at the
    // end of the statement.
    if (existingFile)
        QFile(f.captureFolder() + QStringLiteral("/shot1.jpg")).open(QIODevice::WriteOnly);
    // The answer has to be set up before doSequence, because the box is opened and answered inside
    // that call.
    answerBoxes(f, QMessageBox::No);
    CaptureFakeCamera *fake = camera ? f.addCamera() : nullptr;
    if (fake)
        f.connectCamera();
    if (table)
        f.connectTable();

    // Called directly, since the start button is disabled when the camera or the table is missing
    // and a click would never reach the checks under test.
    f.dock->doSequence();
    QCOMPARE(f.boxes, QStringList{box});
    // A refusal may leave no sequence at all or one that was never started; both are accepted, as
    // long as no run state was entered.
    QVERIFY(!f.dock->sequence() || f.dock->sequence()->state() == BcTurntableSequence::Unknown);
    if (fake)
        QCOMPARE(fake->captures, 0);
}

// Grid and offset are both in the order column, row, state: the grid is the size of the block one
// run captures, the offset is where that block starts in the project.
void TestCaptureDock::preparingPlacesTheBlock_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("states");
    QTest::addColumn<bool>("multirow");
    QTest::addColumn<bool>("groupShown");
    QTest::addColumn<QList<int>>("grid");
    QTest::addColumn<QList<int>>("offset");

    // The test sets both spin boxes to 2 in this row as well, and the offset must still be zero,
    // because there is no second row or state to choose.
    QTest::newRow("one row and one state: no choice, no offset")
        << 1 << 1 << false << false << QList<int>{4, 1, 1} << QList<int>{0, 0, 0};
    // The spin boxes count from 1 and the offset from 0, so the choice of 2 and 2 becomes row 1
    // and state 1, and the block is one row high.
    QTest::newRow("a single-row table captures the chosen row and state")
        << 3 << 2 << false << true << QList<int>{4, 1, 1} << QList<int>{0, 1, 1};
    // The table can reach all three rows, so the row choice is ignored and the offset row stays 0.
    // The state still comes from its spin box, as a run covers one state.
    QTest::newRow("a multirow table captures every row from the first")
        << 3 << 2 << true << true << QList<int>{4, 3, 1} << QList<int>{0, 0, 1};
}

void TestCaptureDock::preparingPlacesTheBlock()
{
    QFETCH(int, rows);
    QFETCH(int, states);
    QFETCH(bool, multirow);
    QFETCH(bool, groupShown);
    QFETCH(QList<int>, grid);
    QFETCH(QList<int>, offset);

    // With mode 2 for both trigger and download no camera is needed, so the test can leave it out.
    BcAppSettings::captureTriggerMode.setValue(2);
    BcAppSettings::captureDownloadMode.setValue(2);
    CaptureDockFixture f(4, rows, states, dockTestScript(true, false, multirow));
    f.connectTable();
    QCOMPARE(!f.child<QGroupBox>(QStringLiteral("rowStateGroup"))->isHidden(), groupShown);
    f.child<QSpinBox>(QStringLiteral("rowSpinBox"))->setValue(2);
    f.child<QSpinBox>(QStringLiteral("stateSpinBox"))->setValue(2);

    f.dock->doSequence();
    BcTurntableSequence *sequence = f.dock->sequence();
    QVERIFY(sequence);
    QCOMPARE((QList<int>{sequence->position.columns, sequence->position.rows, sequence->position.states}), grid);
    QCOMPARE((QList<int>{sequence->offset.column, sequence->offset.row, sequence->offset.state}), offset);
    // Ends the run that doSequence began; the test looks at how it was prepared and has no use for
    // pictures.
    sequence->abort();
}

// No base path is set for the project, so the dock has to find a folder elsewhere: first the last
// image folder, then the user's pictures folder.
void TestCaptureDock::captureFolderFallsBack()
{
    BcAppSettings::captureTriggerMode.setValue(2);
    BcAppSettings::captureDownloadMode.setValue(2);
    CaptureDockFixture f(2, 1, 1, dockTestScript(true, false, false));
    f.connectTable();

    const QString last = f.dir.filePath(QStringLiteral("last"));
    BcAppSettings::captureLastImageFolder.setValue(last);
    f.dock->doSequence();
    QVERIFY(f.dock->sequence());
    QCOMPARE(f.dock->sequence()->captureFolder, last);
    // The test never creates this folder, so its existence shows that preparing the run made it.
    QVERIFY(QFileInfo(last).isDir());
    // The first run must be over before doSequence is called again, or the second call would meet
    // a run still going on.
    f.dock->sequence()->abort();

    BcAppSettings::captureLastImageFolder.setValue(QString());
    f.dock->doSequence();
    // With no last folder either, the standard pictures folder is the final choice. The next check
    // makes sure it lies in the home directory.
    QCOMPARE(f.dock->sequence()->captureFolder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    QVERIFY(f.dock->sequence()->captureFolder.startsWith(QDir::homePath()));
    f.dock->sequence()->abort();
}

void TestCaptureDock::viewPaintsProgress()
{
    // Switches the dark theme off before the view exists, because the colours below are compared
    // exactly and must not depend on the settings of whoever runs the test.
    QSettings().setValue(BcAppSettings::darkTheme.key(), false);
    CaptureRunFixture f(8, 1, 1);
    BcTurnTableView2 view(f.project());
    // The pixel positions below rest on this size. The centre is (100, 100) and the outer ring is
    // probed at radius 90, so the first of eight cells is at (100, 10). The second is 45 degrees
    // on: 90 times the sine is 63.6, rounded to 64, which gives (164, 36).
    QCOMPARE(view.size(), QSize(200, 200));
    // Without a capture the first cell, at the top of the outer ring, is the current one.
    QCOMPARE(dockPixel(&view, 100, 10), QColor(235, 89, 0));
    // Its neighbour to the right is still to come.
    QCOMPARE(dockPixel(&view, 100 + int(std::lround(std::sin(M_PI / 4) * 90)),
                       100 - int(std::lround(std::cos(M_PI / 4) * 90))),
             QColor(128, 128, 128));
    QCOMPARE(view.progressText(), QStringLiteral("0.0 %"));
    // One row: one ring, nothing on the ring a second row would have.
    QCOMPARE(dockPixel(&view, 100, 100 - 67), dockPixel(&view, 2, 2));

    BcTurntableSequence sequence(f.controller, {}, nullptr);
    f.project()->setCaptureSequence(&sequence);
    // The sequence is put into its states by hand and no run takes place, so neither a table nor a
    // camera is involved.
    sequence.enterState(BcTurntableSequence::Aborted);
    // Column 2, row 0, state 1, while the view shows state 0. Going by the column alone, cells
    // from 2 onwards would still count as open.
    sequence.position.setPosition(2, 0, 1);
    view.update();
    // A run in a later view state has done every cell of the first.
    QCOMPARE(dockPixel(&view, 100, 10), QColor(0, 255, 0));
    // This point is at the far left, three quarters of the way round, so it belongs to column 6 of
    // 8. It lies beyond the current column 2 and is green only because the whole first state is
    // done.
    QCOMPARE(dockPixel(&view, 10, 100), QColor(0, 255, 0));
    sequence.enterState(BcTurntableSequence::Finished);
    QCOMPARE(view.progressText(), QStringLiteral("100.0 %"));
    // The project outlives the local sequence, which is destroyed before the fixture, so the
    // pointer has to be taken back first.
    f.project()->setCaptureSequence(nullptr);
}

void TestCaptureDock::picturesReachTheViewerTurned()
{
    CaptureDockFixture f;
    f.project()->configuration()->imageprocessing->crop->setOrientation(90);
    // Made on the heap without a parent, so that the test can delete it halfway through.
    auto *viewer = new DockTestViewer;
    f.dock->viewer = viewer;
    // Width and height differ, so a turn by 90 degrees shows in the size: 40 by 20 becomes 20 by
    // 40. A square picture would prove nothing.
    QImage frame(40, 20, QImage::Format_RGB32);
    frame.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "PNG");

    f.dock->newLiveViewImageRaw(bytes);
    QCOMPARE(viewer->images.count(), 1);
    QCOMPARE(viewer->images.at(0)->size(), QSize(20, 40));
    f.dock->newImage(bytes, QStringLiteral("IMG.PNG"));
    QCOMPARE(viewer->images.count(), 2);

    // The viewer may be closed while pictures still come in. Both calls below must then get by
    // without one, and the dock's pointer must have become null by itself.
    delete viewer;
    f.dock->newLiveViewImageRaw(bytes);
    f.dock->newImage(bytes, QStringLiteral("IMG.PNG"));
    QVERIFY(f.dock->viewer.isNull());
}

void TestCaptureDock::cameraLeavingClearsItsRow()
{
    dockQuickCameraRun();
    CaptureDockFixture f(3, 1, 1, dockTestScript(true, false, false));
    f.project()->configuration()->setBasePath(f.captureFolder());
    CaptureFakeCamera *camera = f.addCamera();
    // The camera takes the picture but sends no file, which keeps the run waiting in
    // DownloadImage, so the camera can be removed at a known point.
    camera->deliverOnCapture = false;
    f.connectCamera();
    f.connectTable();
    QSignalSpy log(f.dock.get(), &DockWidgetCapture::addLogMsg);
    QSignalSpy panelRemoved(f.dock.get(), &DockWidgetCapture::removeCameraControlPanel);

    f.button("startButton")->click();
    BcTurntableSequence *run = f.dock->sequence();
    QVERIFY(run);
    QTRY_COMPARE(run->state(), BcTurntableSequence::DownloadImage);
    // Taken off the fixture's list because the next line removes the camera already, and the
    // destructor would otherwise do so again.
    f.listed.removeOne(camera);
    BcCameraList::instance()->removeCamera(camera);
    // A file that arrives after the camera has left the list must do no harm to the dock or the
    // waiting run.
    camera->deliver(QStringLiteral("late.jpg"));
    QTRY_COMPARE(f.child<QToolButton>(QStringLiteral("cameraConnectButton0"))->toolTip(),
                 QStringLiteral("Connect Camera"));
    QCOMPARE(panelRemoved.count(), 1);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(panelRemoved.at(0).at(0).value<BcCameraControl *>(), static_cast<BcCameraControl *>(camera));
    QVERIFY(!f.child<QToolButton>(QStringLiteral("cameraPanelButton0"))->isEnabled());
    f.dock->updateCameraList();
    QCOMPARE(f.child<QComboBox>(QStringLiteral("cameraBox0"))->count(), 0);
    // The run goes on to its next picture, finds no camera and ends.
    QTRY_COMPARE(run->state(), BcTurntableSequence::Aborted);
    QVERIFY(log.contains(QList<QVariant>{QStringLiteral("No camera"), true}));
    // The state changes first and the buttons follow through the event loop, so the check has to
    // wait.
    QTRY_VERIFY(!f.button("pauseButton")->isEnabled());
}

void TestCaptureDock::cameraControlShowsPlaceholders()
{
    CaptureRunFixture f;
    // A camera that offers an ISO setting but no white balance.
    DockTestIsoCamera camera(QStringLiteral("First"));
    CaptureFakeCamera other(QStringLiteral("Second"));
    // Two panels over one controller must each name their own camera in the title, so that the
    // user can tell them apart.
    DockWidgetCameraControl dock(f.controller, &camera, nullptr);
    DockWidgetCameraControl second(f.controller, &other, nullptr);
    QCOMPARE(dock.windowTitle(), QStringLiteral("First - Camera Control"));
    QCOMPARE(second.windowTitle(), QStringLiteral("Second - Camera Control"));
    QCOMPARE(dock.size(), QSize(750, 250));
    // The panel puts a label in the field where the camera has no such property; this test camera
    // overrides iso but not its white balance.
    QLabel *placeholder = dock.findChild<QWidget *>(QStringLiteral("whiteBalance"))->findChild<QLabel *>();
    QVERIFY(placeholder);
    QCOMPARE(placeholder->text(), QStringLiteral("n/a"));
    // The ISO setting is offered for change, and a choice reaches the camera.
    auto *iso = dock.findChild<QWidget *>(QStringLiteral("iso"))->findChild<QComboBox *>();
    QVERIFY(iso);
    QCOMPARE(iso->count(), 3);
    QCOMPARE(iso->currentText(), QStringLiteral("200"));
    // Index 2 travels through the combo box to changeIndex of the property, which looks up 400 in
    // its list of 100, 200 and 400.
    iso->setCurrentIndex(2);
    QCOMPARE(camera.isoSetting.chosen, QVariant(400));
}

void TestCaptureDock::networkCameraPanelShowsNotAvailable()
{
    // A network camera makes its white balance and image format before the camera
    // names them; one that never does shows "n/a", not an empty field.
    CaptureRunFixture f;
    BcSonyCameraControl camera(QUrl(QStringLiteral("http://127.0.0.1:1/desc.xml")), nullptr);
    DockWidgetCameraControl dock(f.controller, &camera, nullptr);
    // The labels are checked with isVisible below, and that is true only once the window holding
    // them has been shown.
    dock.show();
    for (const char *name : {"whiteBalance", "imageFormat"}) {
        auto *field = dock.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(field, name);
        QLabel *label = field->findChild<QLabel *>();
        QVERIFY2(label && label->isVisible(), name);
        QCOMPARE(label->text(), QStringLiteral("n/a"));
    }
    // The panel is drawn: its labels put more than a background colour on it.
    const QImage shot = dock.grab().toImage();
    QVERIFY(!shot.isNull());
    QSet<QRgb> colours;
    // Steps of 2 in both directions look at about a quarter of the pixels, enough to catch text
    // and frames while keeping the loop short.
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
}

void TestCaptureDock::turntableControlBoxesStayEmpty()
{
    CaptureRunFixture f;
    BcTurntableControl table;
    // The panel is created before the script is loaded, so that its two boxes are there as the
    // script's panel areas.
    DockWidgetTurntableControl dock(f.controller, &table, nullptr);
    QVERIFY(table.loadScript(f.host.write(captureRecordingScript({captureStepEntry}))));
    QCOMPARE(dock.size(), QSize(600, 400));
    QCOMPARE(dock.setupBox()->title(), QStringLiteral("Table Setup"));
    QCOMPARE(dock.controlBox()->title(), QStringLiteral("Table Control"));
    // The script adds no controls of its own, so both boxes must have a layout with nothing in it.
    QCOMPARE(dock.setupBox()->layout()->count(), 0);
    QCOMPARE(dock.controlBox()->layout()->count(), 0);
}

void TestCaptureDock::reconnectingATableAsksForAFreshPanel()
{
    CaptureDockFixture f(3, 1, 1, dockTestScript(true, false, false));
    QSignalSpy toggled(f.dock.get(), &DockWidgetCapture::toggleTurntableControlPanel);
    QSignalSpy removed(f.dock.get(), &DockWidgetCapture::removeTurntableControlPanel);
    // The panel is asked for before the script loads, so its boxes exist for the script.
    connect(f.dock.get(), &DockWidgetCapture::toggleTurntableControlPanel, this,
            [](BcTurntableControl *table) { QVERIFY(!table->engine()); });

    // The slot above runs inside this click and sees the new control while it still has no engine.
    // A failed check in there ends only the slot, but the test is still marked as failed.
    f.connectTable();
    BcTurntableControl *first = f.dock->turntableControl();
    QVERIFY(first && first->engine());
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).value<BcTurntableControl *>(), first);
    QVERIFY(f.child<QToolButton>(QStringLiteral("turntablePanelButton"))->isEnabled());

    f.connectTable();
    QCOMPARE(removed.count(), 1);
    // After the unload the old pointer is used for comparison alone; it must not be followed, as
    // the dock has let go of that control.
    QCOMPARE(removed.at(0).at(0).value<BcTurntableControl *>(), first);
    QVERIFY(!f.child<QToolButton>(QStringLiteral("turntablePanelButton"))->isEnabled());

    f.connectTable();
    QCOMPARE(toggled.count(), 2);
    QVERIFY(f.dock->turntableControl());
    // Compared with the current control and not with first, because the new object may or may not
    // sit at the old address.
    QCOMPARE(toggled.at(1).at(0).value<BcTurntableControl *>(), f.dock->turntableControl());
    // The script that was loaded is remembered by its full path, so the choice can be offered
    // again later.
    QCOMPARE(BcAppSettings::turntableCurrentScript.value(), f.dir.filePath(QStringLiteral("scripts/table.qs")));
}

void TestCaptureDock::runFromStart()
{
    dockQuickCameraRun(true);
    // Column 2 in row 1 becomes obj_2_1.jpg. With both numbers in the name, the six cells of the
    // run get six different files.
    BcAppSettings::captureRenamePattern.setValue(QStringLiteral("'obj_' + column + '_' + row + '.jpg'"));
    CaptureDockFixture f(3, 2, 1, dockTestScript(true, false, true));
    f.project()->configuration()->setBasePath(f.captureFolder());
    f.addCamera();
    f.connectCamera();
    f.connectTable();
    QSignalSpy finished(f.dock.get(), &DockWidgetCapture::addLogMsg);

    QVERIFY(f.button("startButton")->isEnabled());
    f.button("startButton")->click();
    // Start locks itself and frees the pause button within the click, before the first picture, so
    // a second click can't begin another run.
    QVERIFY(!f.button("startButton")->isEnabled());
    QVERIFY(f.button("pauseButton")->isEnabled());
    BcTurntableSequence *run = f.dock->sequence();
    QVERIFY(run);
    QTRY_COMPARE_WITH_TIMEOUT(run->state(), BcTurntableSequence::Finished, 20000);

    QStringList expected;
    // Rows are the outer loop: the list holds the three columns of row 0 and then those of row 1,
    // the order in which the cells have to be filled.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            expected << f.captureFolder() + QStringLiteral("/obj_%1_%2.jpg").arg(column).arg(row);
    }
    QCOMPARE(f.cellFiles(), expected);
    for (const QString &file : expected)
        QVERIFY(QFileInfo(file).isFile());
    // A stepping script turns the table step by step.
    QCOMPARE(f.dock->turntableControl()->engine()->globalObject().property(QStringLiteral("calls")).toVariant().toStringList(),
             (QStringList{QStringLiteral("start 3 2"), QStringLiteral("step"), QStringLiteral("step"),
                          QStringLiteral("step"), QStringLiteral("step"), QStringLiteral("step"),
                          QStringLiteral("step")}));
    QCOMPARE(f.child<QLabel>(QStringLiteral("statusLabel"))->text(), QStringLiteral("Finished"));
    QCOMPARE(f.dock->turntableView()->progressText(), QStringLiteral("100.0 %"));
    // The buttons may change a little after the state turns to Finished, so this check waits; the
    // one after it can then be made at once.
    QTRY_VERIFY(f.button("startButton")->isEnabled());
    QVERIFY(!f.button("pauseButton")->isEnabled());
    // One entry for each captured cell: 3 columns times 2 rows.
    QCOMPARE(f.stack().count(), 6);
}

void TestCaptureDock::runOverASerialLine()
{
    // The test needs socat to make the serial line and is skipped where it isn't installed, so a
    // missing program doesn't count as a failure.
    if (!SocatPair::available())
        QSKIP("socat is not installed");
    DockSerialLine line;
    QVERIFY(line.start());
    dockQuickCameraRun();
    // A table that can tilt: it is sent to each column and row, and says where it stands.
    const QString script = dockSerialScript(line.pair.first(), 2000,
                                            QStringLiteral("function exMultirow() { return true; }\n"
                                                           "function exMoveTo(c, r) {\n"
                                                           "  var ok = ask('MOVE ' + (c * 10 + r)) === 'OK';\n"
                                                           "  calls.push(ask('POS?'));\n"
                                                           "  return ok;\n"
                                                           "}\n"));
    CaptureDockFixture f(3, 2, 1, script);
    f.project()->configuration()->setBasePath(f.captureFolder());
    CaptureFakeCamera *camera = f.addCamera();
    // Renaming is off in this run, so the files keep the names the camera gives them, and the six
    // names in order show which picture went into which cell.
    camera->fileNames = {QStringLiteral("A.JPG"), QStringLiteral("B.JPG"), QStringLiteral("C.JPG"),
                         QStringLiteral("D.JPG"), QStringLiteral("E.JPG"), QStringLiteral("F.JPG")};
    f.connectCamera();
    f.connectTable();
    QVERIFY(f.dock->turntableControl()->isConnected());

    f.button("startButton")->click();
    BcTurntableSequence *run = f.dock->sequence();
    QVERIFY(run);
    // The limit is longer than in the run without a serial line, because each move now waits for
    // two replies from the table.
    QTRY_COMPARE_WITH_TIMEOUT(run->state(), BcTurntableSequence::Finished, 30000);

    QStringList expected;
    for (const QString &name : std::as_const(camera->fileNames))
        expected << f.captureFolder() + QLatin1Char('/') + name;
    QCOMPARE(f.cellFiles(), expected);
    // The move command packs the place into one number, ten times the column plus the row: column
    // 2 in row 1 is sent as MOVE 21 and read back as "POS 21". The last "POS 0" comes from the
    // return to the start after the sixth picture.
    QCOMPARE(f.dock->turntableControl()->engine()->globalObject().property(QStringLiteral("calls")).toVariant().toStringList(),
             (QStringList{QStringLiteral("start 3 2"), QStringLiteral("POS 0"), QStringLiteral("POS 10"),
                          QStringLiteral("POS 20"), QStringLiteral("POS 1"), QStringLiteral("POS 11"),
                          QStringLiteral("POS 21"), QStringLiteral("POS 0")}));
    QCOMPARE(f.child<QLabel>(QStringLiteral("statusLabel"))->text(), QStringLiteral("Finished"));
    QCOMPARE(f.dock->turntableView()->progressText(), QStringLiteral("100.0 %"));
    // Unloads the script, and so lets go of its port, while the other end of the line still
    // exists.
    f.connectTable();
}

void TestCaptureDock::aTableLineInUseIsSaidSo_data()
{
    QTest::addColumn<bool>("lockOfTheLink");
    QTest::newRow("held for its exclusive use") << false;
    QTest::newRow("a lock named after the link the port is given as") << true;
}

// Another program holds the table's line: the turntable button and the log say the
// port is in use, and by which process when its lock tells, not only the script's own
// "cannot open".
void TestCaptureDock::aTableLineInUseIsSaidSo()
{
    QFETCH(bool, lockOfTheLink);
    if (!SocatPair::available())
        QSKIP("socat is not installed");
    DockSerialLine line;
    QVERIFY(line.start());
    // Only the object is made here; it is opened in the else branch below. In the lock case it
    // stays closed, so the lock file alone stands in the way of the script.
    QSerialPort exclusive(line.pair.first());
    QTemporaryDir links;
    QString portPath = line.pair.first();
    QProcess holder;
    PortLock lock;
    QString inUse = QStringLiteral("The port %1 is in use by another program.").arg(portPath);
    if (lockOfTheLink) {
        // The link lies outside /dev, so the lock is named after its whole path with slashes
        // turned into underscores: /tmp/x/run/ttyTable gives LCK.._tmp_x_run_ttyTable.
        portPath = links.filePath(QStringLiteral("run/ttyTable"));
        QVERIFY(QDir(links.path()).mkpath(QStringLiteral("run")));
        QVERIFY(QFile::link(line.pair.first(), portPath));
        // The lock has to name a process that is really running, as a lock left by a dead process
        // would not show that the port is in use.
        holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(holder.waitForStarted(10000));
        // The process number is padded on the left to ten characters and ends with a newline, the
        // usual text form of such locks: 4321 is written after six spaces.
        if (!lock.write(portPath, QByteArray::number(holder.processId()).rightJustified(10, ' ') + '\n'))
            QSKIP("no lock folder this user may write");
        inUse = QStringLiteral("The port %1 is in use by another program (process %2).").arg(portPath).arg(holder.processId());
    } else {
        QVERIFY(exclusive.open(QIODevice::ReadWrite));
    }
    // Stops the sleeping process however the test ends, since a failed check below returns early.
    // In the other case no process was started and the guard has nothing to do.
    const auto stopHolder = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished(5000);
    });
    CaptureDockFixture f(3, 1, 1, dockSerialScript(portPath, 500, QString()));
    QSignalSpy log(f.dock.get(), &DockWidgetCapture::addLogMsg);
    f.connectTable();
    QVERIFY(!f.dock->turntableControl()->isConnected());
    // The script itself did load, so the button offers to unload it, and the reason stands on a
    // second line. In the link case the text must name the path as the script gave it, not the
    // target of the link.
    QCOMPARE(f.tableButton()->toolTip(), QStringLiteral("Unload Turntable\n") + inUse);
    QStringList errors;
    // The second argument of addLogMsg marks an error, so ordinary lines are passed over.
    for (const QList<QVariant> &entry : std::as_const(log)) {
        if (entry.at(1).toBool())
            errors << entry.at(0).toString();
    }
    QVERIFY2(errors.contains(inUse), qPrintable(errors.join(QLatin1Char('\n'))));
}

// A network camera that stops answering is not shown as connected: its button says why,
// and says connected again once the camera answers.
void TestCaptureDock::aNetworkCameraThatGoesAwayIsShownDisconnected()
{
    SonyFakeCamera fake;
    fake.files.insert("/desc.xml", fake.description());
    QNetworkAccessManager manager;
    CaptureDockFixture f;
    auto *camera = new BcSonyCameraControl(QUrl(fake.base() + QStringLiteral("/desc.xml")), &manager);
    QSignalSpy described(camera, &BcSonyCameraControl::descriptionRead);
    // The camera reads its description over the network, so it is added to the list only after
    // that has arrived.
    QVERIFY(described.wait(10000));
    f.listed << camera;
    BcCameraList::instance()->addCamera(camera);
    f.connectCamera();
    // Waits until the fake camera holds an event request, so that stopping it cuts off a camera
    // with a request still open.
    QTRY_COMPARE_WITH_TIMEOUT(fake.heldEvents.size(), 1, 10000);
    auto *button = f.child<QToolButton>(QStringLiteral("cameraConnectButton0"));
    QCOMPARE(button->toolTip(), QStringLiteral("Disconnect Camera"));

    // The port is kept so that the fake camera can come back at the same address, which is the one
    // the control goes on trying.
    const quint16 port = fake.port();
    fake.stop();
    QTRY_VERIFY_WITH_TIMEOUT(button->toolTip().startsWith(QStringLiteral("Disconnect Camera\nThe camera does not answer: ")), 20000);
    // Either wording is accepted: the failure may be met on the open connection or on a new
    // attempt to connect.
    QVERIFY2(button->toolTip().contains(QLatin1String("refused")) || button->toolTip().contains(QLatin1String("closed")),
             qPrintable(button->toolTip()));

    fake.start(port);
    fake.pushEvent({});
    QTRY_COMPARE_WITH_TIMEOUT(button->toolTip(), QStringLiteral("Disconnect Camera"), 30000);
    f.connectCamera();
    QCOMPARE(button->toolTip(), QStringLiteral("Connect Camera"));
}

void TestCaptureDock::unpluggedTableIsLetGo_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("unplugged while idle") << false;
    QTest::newRow("unplugged after the first picture") << true;
}

void TestCaptureDock::unpluggedTableIsLetGo()
{
    QFETCH(bool, running);
    dockQuickCameraRun();
    if (!SocatPair::available())
        QSKIP("socat is not installed");
    DockSerialLine line;
    QVERIFY(line.start());
    // The abort entry notes its call before it writes to the port, so the call is counted even
    // though the line is gone by then.
    const QString script = dockSerialScript(
        line.pair.first(), 500,
        QStringLiteral("function exMoveTo(c, r) { return ask('MOVE ' + c) === 'OK'; }\n"
                       "function exAbort() { calls.push('abort'); port.sendString('STOP\\r'); return true; }\n"));
    CaptureDockFixture f(3, 1, 1, script);
    f.project()->configuration()->setBasePath(f.captureFolder());
    CaptureFakeCamera *camera = f.addCamera();
    camera->fileNames = {QStringLiteral("A.JPG"), QStringLiteral("B.JPG"), QStringLiteral("C.JPG")};
    f.connectCamera();
    f.connectTable();
    BcTurntableControl *host = f.dock->turntableControl();
    QVERIFY(host->isConnected());
    QCOMPARE(f.tableButton()->toolTip(), QStringLiteral("Disconnect Turntable"));
    QSignalSpy log(f.dock.get(), &DockWidgetCapture::addLogMsg);
    // Ending socat takes away both pseudo-terminals at once, which looks to the script's port like
    // a pulled plug.
    const auto unplug = [&line] {
        line.pair.process.kill();
        line.pair.process.waitForFinished(10000);
    };

    BcTurntableSequence *run = nullptr;
    if (running) {
        f.button("startButton")->click();
        run = f.dock->sequence();
        QVERIFY(run);
        // Fires for the first picture alone, so the line is lost after column 0 is captured and
        // before the table is sent to the next column, and that move has to fail.
        connect(run, &BcTurntableSequence::signalNewImage, run, unplug, Qt::SingleShotConnection);
        QTRY_COMPARE_WITH_TIMEOUT(run->state(), BcTurntableSequence::Aborted, 20000);
    } else {
        unplug();
    }

    // Shown as disconnected, with the reason.
    QTRY_VERIFY_WITH_TIMEOUT(f.tableButton()->toolTip().startsWith(QStringLiteral("Unload Turntable\n")), 20000);
    QVERIFY(f.tableButton()->toolTip().contains(QStringLiteral("is gone")));
    QVERIFY(!host->lostReason().isEmpty());
    QVERIFY(!host->isConnected());
    QVERIFY(!f.button("startButton")->isEnabled());
    QStringList errors;
    for (const QList<QVariant> &line : std::as_const(log)) {
        if (line.at(1).toBool())
            errors << line.at(0).toString();
    }
    // The user must find in the log the same reason the control reports.
    QVERIFY2(errors.contains(host->lostReason()), qPrintable(errors.join(QLatin1Char('\n'))));
    const QStringList calls = host->engine()->globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
    if (running) {
        QVERIFY(errors.contains(QStringLiteral("Could not move table")));
        QCOMPARE(f.cellFiles().first(), f.captureFolder() + QStringLiteral("/A.JPG"));
        // The run's end stopped the table once, though its line was gone.
        QCOMPARE(calls, (QStringList{QStringLiteral("start 3 1"), QStringLiteral("abort")}));
    } else {
        // Nothing was started, so losing the line must not call exAbort either. Connecting leaves
        // no trace in the list, as only start and abort write to it here.
        QVERIFY(calls.isEmpty());
    }

    // Nothing keeps waking the window for the gone line.
    auto *port = qobject_cast<BcSerialScriptPort *>(
        host->engine()->globalObject().property(QStringLiteral("port")).toQObject());
    QVERIFY(port);
    // Closing is waited for before the counting begins, so errors from the loss itself don't get
    // into the figures.
    QTRY_VERIFY_WITH_TIMEOUT(!port->device()->isOpen(), 10000);
    QSignalSpy portErrors(port->device(), &QSerialPort::errorOccurred);
    int wakeups = 0;
    const QMetaObject::Connection counting = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                                     [&wakeups] { ++wakeups; });
    QTest::qWait(250);
    disconnect(counting);
    QCOMPARE(portErrors.count(), 0);
    // A notifier left on the dead line would wake the event loop without pause. The limit of 1000
    // in 250 ms leaves ample room for timers and repainting.
    QVERIFY2(wakeups < 1000, qPrintable(QString::number(wakeups)));
}

void TestCaptureDock::abortButtonStopsTheTableOnce_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("during a run") << true;
    QTest::newRow("without a run") << false;
}

void TestCaptureDock::abortButtonStopsTheTableOnce()
{
    QFETCH(bool, running);
    dockQuickCameraRun();
    const QString script = captureRecordingScript(
        {captureStepEntry, QStringLiteral("function exIsConnected() { return true; }"),
         QStringLiteral("function exAbort() { calls.push('abort'); return true; }")});
    CaptureDockFixture f(3, 1, 1, script);
    f.project()->configuration()->setBasePath(f.captureFolder());
    CaptureFakeCamera *camera = f.addCamera();
    // Without a delivered file the run stays in DownloadImage, so the abort is sure to hit a run
    // that is still going.
    camera->deliverOnCapture = false;
    f.connectCamera();
    f.connectTable();
    if (running) {
        f.button("startButton")->click();
        QVERIFY(f.dock->sequence());
        QTRY_COMPARE(f.dock->sequence()->state(), BcTurntableSequence::DownloadImage);
    }
    // The state is checked directly after the click, so the abort has to be done by the time the
    // click returns.
    f.button("abortButton")->click();
    if (running)
        QCOMPARE(f.dock->sequence()->state(), BcTurntableSequence::Aborted);
    const QStringList calls =
        f.dock->turntableControl()->engine()->globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
    // The button and the end of the run could each tell the table to stop. One call is right in
    // both rows: two would repeat the command, and none would leave an idle table without a way to
    // be stopped.
    QCOMPARE(calls.count(QStringLiteral("abort")), 1);
}

void TestCaptureDock::logLinesCameraNamesAndFocus()
{
    CaptureDockFixture f;
    f.addCamera(QStringLiteral("Body One"));
    f.addCamera(QStringLiteral("Body Two"));
    auto *box = f.child<QComboBox>(QStringLiteral("cameraBox0"));
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral("Body Two (Test)"));

    QSignalSpy log(f.dock.get(), &DockWidgetCapture::addLogMsg);
    f.dock->emitAddLogMsg(QStringLiteral("said"));
    f.dock->emitAddErrorLogMsg(QStringLiteral("failed"));
    f.dock->emitAddDebugLogMsg(QStringLiteral("hidden detail"));
    BcAppSettings::captureShowDebugLog.setValue(true);
    f.dock->emitAddDebugLogMsg(QStringLiteral("shown detail"));
    // Of the four calls the first debug line is dropped, because the setting was still off. It is
    // looked up at each call, so switching it on takes effect without a new dock.
    QCOMPARE(log.count(), 3);
    QCOMPARE(log.at(0), (QList<QVariant>{QStringLiteral("said"), false}));
    QCOMPARE(log.at(1), (QList<QVariant>{QStringLiteral("failed"), true}));
    QCOMPARE(log.at(2), (QList<QVariant>{QStringLiteral("shown detail"), false}));

    // A click into the dock tells the project that capture is what the user works on.
    QSignalSpy active(f.project().get(), &BcObjectProject::captureActive);
    f.dock->show();
    // The click is sent to a real window, so the test first waits until the dock is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(f.dock.get()));
    QTest::mouseClick(f.child<QLabel>(QStringLiteral("statusLabel")), Qt::LeftButton);
    // The press passes the content and the dock, each of which listens.
    QVERIFY(active.count() >= 1);
    for (const QList<QVariant> &call : std::as_const(active))
        QCOMPARE(call.at(0).toBool(), true);
}

TURNSCOPE_TEST(TestCaptureDock);
#include "tst_capturedock.moc"
