// The capture run's state machine: the calls it makes on the turntable script, the
// states it walks, pausing and stepping, its failures and the quick shoot.
#include "capturerunfixture.h"

#include "camera/bcsonycameracontrol.h"
#include "camera/sonyfakecamera.h"
#include "testsupport/testsupport.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QtTest>

namespace {

// Reads the script's global "calls" array, to which the recording script's functions push one
// string for each call, such as "start 3 1". The order of the list is the order in which the run
// called the table, so comparing the whole list checks both the calls and their sequence.
QStringList sequenceTestCalls(const CaptureRunFixture &f)
{
    return f.host.global(QStringLiteral("calls")).toVariant().toStringList();
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// once when there is no such slot. Each test builds its own fixture, script and camera, so no
// state passes from one test or row to the next.
class TestCaptureSequence : public QObject
{
    Q_OBJECT

private slots:
    void runTrace_data();
    void runTrace();
    void pauseDuringDownloadParksThePause();
    void singleStepStopsAfterTheNextMove();
    void reshootEndsParkedOnFinished();
    void failures_data();
    void failures();
    void cameraLeavingMidRunEndsIt();
    void captureFailingLaterEndsTheRun_data();
    void captureFailingLaterEndsTheRun();
    void aPictureOverTheBoundEndsTheRunAndKeepsTheOthers();
    void failedWriteEndsTheRun();
    void everyUnfinishedEndStopsTheTable_data();
    void everyUnfinishedEndStopsTheTable();
    void quickShoot_data();
    void quickShoot();
    void manualDownloadMovesOnWithoutPictures();
};

// "entries" are the script functions the table offers, "calls" what the run must ask of them and
// "states" the state lines it must log. "finishes" chooses between the checks for a finished and
// for an aborted run.
void TestCaptureSequence::runTrace_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<bool>("finishes");

    // The numbers in brackets count column and row from 1, so the cell file cell_0_0.jpg belongs
    // to "(1/1)". The table also moves after the third and last picture, and that move leads
    // straight to "Finished" without another "Move Pause". Both finishing rows share this list
    // because stepping and positioning differ in the calls and not in the states.
    const QStringList fullRun{QStringLiteral("Start"),
                              QStringLiteral("Capturing Image (1/1)"),
                              QStringLiteral("Download Image (1/1)"),
                              QStringLiteral("Capture Pause"),
                              QStringLiteral("Moving (1/1)"),
                              QStringLiteral("Move Pause"),
                              QStringLiteral("Capturing Image (2/1)"),
                              QStringLiteral("Download Image (2/1)"),
                              QStringLiteral("Capture Pause"),
                              QStringLiteral("Moving (2/1)"),
                              QStringLiteral("Move Pause"),
                              QStringLiteral("Capturing Image (3/1)"),
                              QStringLiteral("Download Image (3/1)"),
                              QStringLiteral("Capture Pause"),
                              QStringLiteral("Moving (3/1)"),
                              QStringLiteral("Finished")};
    // Three pictures give three steps: the one after the last picture completes the turn.
    QTest::newRow("a stepping table steps after every picture, the last step ends the run")
        << QStringList{captureStepEntry}
        << QStringList{QStringLiteral("start 3 1"), QStringLiteral("step"), QStringLiteral("step"),
                       QStringLiteral("step")}
        << fullRun << true;
    // Four moves for three pictures: one to reach the first cell, two between cells and one back
    // to column 0. The first move leaves no "Moving" line, which is why the states still equal
    // those of the stepping table.
    QTest::newRow("a positioning table starts at (0, 0) and its last move goes to the next view state")
        << QStringList{captureMoveEntry}
        << QStringList{QStringLiteral("start 3 1"), QStringLiteral("moveTo 0 0"), QStringLiteral("moveTo 1 0"),
                       QStringLiteral("moveTo 2 0"), QStringLiteral("moveTo 0 0")}
        << fullRun << true;
    // The first picture is taken and downloaded before the run needs the table, so the failure
    // shows in "Moving (1/1)" and not at the start.
    QTest::newRow("a table that can neither step nor move aborts at its first move")
        << QStringList{} << QStringList{QStringLiteral("start 3 1")}
        << QStringList{QStringLiteral("Start"), QStringLiteral("Capturing Image (1/1)"),
                       QStringLiteral("Download Image (1/1)"), QStringLiteral("Capture Pause"),
                       QStringLiteral("Moving (1/1)"), QStringLiteral("Aborted")}
        << false;
}

void TestCaptureSequence::runTrace()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, states);
    QFETCH(bool, finishes);

    // Three columns and one row: the script is told "start 3 1" and the files run from
    // cell_0_0.jpg to cell_2_0.jpg.
    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript(entries)));
    CaptureFakeCamera camera;
    auto sequence = f.makeSequence({&camera});
    // The spies must exist before start(), or the first state line would be missing from the log.
    QSignalSpy log(sequence.get(), &BcTurntableSequence::messageLog);
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy finished(sequence.get(), &BcTurntableSequence::finished);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);

    sequence->start();
    // Waiting for either end lets a run that ends the wrong way fail at the comparisons below,
    // which show its calls and states, instead of running into the time-out.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() + aborted.count() > 0, 20000);
    // Nothing more follows the end.
    QTest::qWait(50);

    QCOMPARE(sequenceTestCalls(f), calls);
    QCOMPARE(CaptureRunFixture::stateLines(log), states);
    QCOMPARE(finished.count(), finishes ? 1 : 0);
    QCOMPARE(aborted.count(), finishes ? 0 : 1);
    // A finished run must have filled the three cells in order. An aborted one must have given its
    // reason once.
    if (finishes) {
        QCOMPARE(sequence->state(), BcTurntableSequence::Finished);
        QCOMPARE(f.cellFiles(), (QStringList{f.captureFolder() + QStringLiteral("/cell_0_0.jpg"),
                                             f.captureFolder() + QStringLiteral("/cell_1_0.jpg"),
                                             f.captureFolder() + QStringLiteral("/cell_2_0.jpg")}));
    } else {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Could not move table"));
    }
}

// A pause asked for during a download must not lose the picture: the run first stores it and then
// parks in front of the next state.
void TestCaptureSequence::pauseDuringDownloadParksThePause()
{
    CaptureRunFixture f(2, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    CaptureFakeCamera camera;
    // With delivery held back the run stays in DownloadImage until deliver() is called, which
    // gives the test a fixed point at which to pause.
    camera.deliverOnCapture = false;
    auto sequence = f.makeSequence({&camera});
    QSignalSpy finished(sequence.get(), &BcTurntableSequence::finished);

    sequence->start();
    QTRY_COMPARE(sequence->state(), BcTurntableSequence::DownloadImage);
    sequence->pause();
    sequence->pause();
    // Nothing changes until the picture is in.
    QTest::qWait(20);
    QCOMPARE(sequence->state(), BcTurntableSequence::DownloadImage);
    camera.deliver();
    // While paused, state() reads Paused and parkedState() holds the state the run was about to
    // enter. Here that is CapturePause, the one that follows DownloadImage.
    QTRY_COMPARE(sequence->state(), BcTurntableSequence::Paused);
    QCOMPARE(sequence->parkedState(), BcTurntableSequence::CapturePause);
    QVERIFY(!f.cellFiles().at(0).isEmpty());

    // Two pauses, one resume: the run goes on.
    sequence->resume();
    // The resumed run goes through the parked pause and the move by itself and stops at the second
    // download, since that picture is held back too. The capture count of 2 tells this download
    // from the first.
    QTRY_COMPARE(sequence->state(), BcTurntableSequence::DownloadImage);
    QCOMPARE(camera.captures, 2);
    camera.deliver();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(sequence->state(), BcTurntableSequence::Finished);

    // Resuming with nothing parked only clears the flag.
    sequence->pause();
    sequence->resume();
    QVERIFY(!sequence->isPaused);
    QCOMPARE(sequence->state(), BcTurntableSequence::Finished);
}

// A single step runs from the parked state to the pause after the next move, so each one covers
// one picture and one table step.
void TestCaptureSequence::singleStepStopsAfterTheNextMove()
{
    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    CaptureFakeCamera camera;
    auto sequence = f.makeSequence({&camera});

    // Pausing before start() parks the run on Start at once, so the two checks after start() need
    // no waiting.
    sequence->pause();
    sequence->start();
    QCOMPARE(sequence->state(), BcTurntableSequence::Paused);
    QCOMPARE(sequence->parkedState(), BcTurntableSequence::Start);

    sequence->singleStep();
    QTRY_COMPARE(sequence->parkedState(), BcTurntableSequence::MovePause);
    QCOMPARE(sequence->state(), BcTurntableSequence::Paused);
    // The first step includes the call that starts the table, so two calls are recorded after one
    // step and three after two.
    QCOMPARE(sequenceTestCalls(f), (QStringList{QStringLiteral("start 3 1"), QStringLiteral("step")}));
    QCOMPARE(camera.captures, 1);
    QCOMPARE(sequence->tablePosition.column, 1);

    sequence->singleStep();
    // parkedState() is already MovePause from the first step. Waiting for the third call first
    // keeps the next check from passing before the second step has done anything.
    QTRY_COMPARE(sequenceTestCalls(f).count(), 3);
    QTRY_COMPARE(sequence->parkedState(), BcTurntableSequence::MovePause);
    QCOMPARE(camera.captures, 2);
    QCOMPARE(sequence->tablePosition.column, 2);
}

// A reshoot takes a single cell again: it moves the table there, stores the picture and parks on
// Finished instead of ending, so finished() comes only after resume().
void TestCaptureSequence::reshootEndsParkedOnFinished()
{
    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureMoveEntry})));
    CaptureFakeCamera camera;
    auto sequence = f.makeSequence({&camera});
    QSignalSpy finished(sequence.get(), &BcTurntableSequence::finished);
    QSignalSpy cells(sequence.get(), &BcTurntableSequence::currentImageChanged);

    sequence->reshoot(1, 0, 0);
    QTRY_COMPARE(sequence->state(), BcTurntableSequence::Paused);
    QCOMPARE(sequence->parkedState(), BcTurntableSequence::Finished);
    // The run goes straight to column 1. The script gets no "start" call and no move to another
    // cell.
    QCOMPARE(sequenceTestCalls(f), (QStringList{QStringLiteral("moveTo 1 0")}));
    QCOMPARE(f.cellFiles(), (QStringList{QString(), f.captureFolder() + QStringLiteral("/cell_1_0.jpg"), QString()}));
    // The last cell reported is column 3, one past the columns 0 to 2 of this run.
    QCOMPARE(cells.last(), (QList<QVariant>{3, 0, 0}));
    QCOMPARE(finished.count(), 0);

    sequence->resume();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(sequence->state(), BcTurntableSequence::Finished);
}

// A cameraCount of 0 stands for a missing camera, and a failingCamera of -1 means that none fails.
// A triggerMode of 1 triggers through the turntable, 0 through the camera. "error" is the full
// text of the one error line expected.
void TestCaptureSequence::failures_data()
{
    QTest::addColumn<int>("cameraCount");
    QTest::addColumn<int>("failingCamera");
    QTest::addColumn<int>("triggerMode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("error");

    QTest::newRow("a missing camera") << 0 << -1 << 0 << QStringList{captureStepEntry} << QStringLiteral("No camera");
    // Camera 0 refuses while camera 1 works. The test then checks that the second was still
    // triggered once.
    QTest::newRow("the first of two cameras fails, the second is still released")
        << 2 << 0 << 0 << QStringList{captureStepEntry} << QStringLiteral("Error triggering camera");
    QTest::newRow("turntable trigger on a script that cannot trigger")
        << 1 << -1 << 1 << QStringList{captureStepEntry}
        << QStringLiteral("Unable to trigger the camera from the turntable");
    QTest::newRow("turntable trigger refused")
        << 1 << -1 << 1 << QStringList{captureStepEntry, QStringLiteral("function exTriggerCamera() { return false; }")}
        << QStringLiteral("Error while triggering camera from the turntable");
    // This script can only position. The move to the first cell comes before the first picture, so
    // its refusal ends the run with no cell filled.
    QTest::newRow("the start move is refused")
        << 1 << -1 << 0 << QStringList{QStringLiteral("function exMoveTo(c, r) { return false; }")}
        << QStringLiteral("Could not move table");
}

void TestCaptureSequence::failures()
{
    QFETCH(int, cameraCount);
    QFETCH(int, failingCamera);
    QFETCH(int, triggerMode);
    QFETCH(QStringList, entries);
    QFETCH(QString, error);

    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript(entries)));
    CaptureFakeCamera first;
    CaptureFakeCamera second;
    // The missing camera is a list holding one null pointer, not an empty list. The lines below
    // replace it when the row asks for cameras.
    QList<BcCameraControl *> cameras{nullptr};
    if (cameraCount >= 1)
        cameras = {&first};
    if (cameraCount == 2)
        cameras << &second;
    // A result other than 0 makes the capture call itself fail, unlike laterFailure, which lets
    // the call succeed and reports the loss afterwards.
    if (failingCamera == 0)
        first.result = 1;
    auto sequence = f.makeSequence(cameras);
    sequence->triggerMode = triggerMode;
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);
    QSignalSpy states(sequence.get(), &BcTurntableSequence::stateChanged);

    sequence->start();
    QTRY_COMPARE(aborted.count(), 1);
    // One failure gives one error line, even when a second camera was triggered after it.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), error);
    QCOMPARE(sequence->state(), BcTurntableSequence::Aborted);
    if (cameraCount == 2)
        QCOMPARE(second.captures, 1);
    // The second camera may still hand over its picture after the abort. The short wait gives it
    // time to arrive, and the cells must stay empty all the same.
    QTest::qWait(20);
    QVERIFY(f.cellFiles().join(QString()).isEmpty());

    // Aborting again reports again and changes nothing.
    const int stateChanges = states.count();
    sequence->abort();
    QCOMPARE(aborted.count(), 2);
    QCOMPARE(states.count(), stateChanges);
}

// The camera is held by a unique_ptr so that the test can destroy it while the sequence still
// refers to it.
void TestCaptureSequence::cameraLeavingMidRunEndsIt()
{
    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    auto camera = std::make_unique<CaptureFakeCamera>();
    camera->deliverOnCapture = false;
    auto sequence = f.makeSequence({camera.get()});
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);

    sequence->start();
    QTRY_COMPARE(sequence->state(), BcTurntableSequence::DownloadImage);
    // The picture is on its way when the camera leaves the system.
    camera->deliver();
    // The sequence must notice the destruction: firstCamera() turns null at once. The picture
    // delivered just before is still stored, and the run ends with "No camera" when it needs the
    // camera for the second cell.
    camera.reset();
    QCOMPARE(sequence->firstCamera(), nullptr);
    QTRY_COMPARE(aborted.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("No camera"));
    QCOMPARE(sequence->state(), BcTurntableSequence::Aborted);
    QCOMPARE(f.cellFiles(), (QStringList{f.captureFolder() + QStringLiteral("/cell_0_0.jpg"), QString(), QString()}));
}

// "camera" chooses the rig the test builds, and "failure" is the exact text its captureFailed
// signal must carry. The run puts its own words in front of that text in the error line.
void TestCaptureSequence::captureFailingLaterEndsTheRun_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("failure");
    QTest::newRow("a camera that takes the capture on and reports it lost")
        << QStringLiteral("fake") << QStringLiteral("Capture failed: the picture was lost.");
    QTest::newRow("a network camera refusing actTakePicture gives its reason")
        << QStringLiteral("refusing")
        << QStringLiteral("Capture failed: The camera refused actTakePicture: Not Available Now (40400)");
    QTest::newRow("a network camera that is gone gives the network's reason")
        << QStringLiteral("gone") << QStringLiteral("Capture failed: Connection refused");
    QTest::newRow("a network camera whose picture cannot be fetched")
        << QStringLiteral("no picture") << QStringLiteral("Capture failed: the picture could not be downloaded from the camera.");
}

// In these rows the trigger succeeds and the failure arrives while the run waits for the picture.
// The run has to end by itself then, since no picture will come to move it on.
void TestCaptureSequence::captureFailingLaterEndsTheRun()
{
    QFETCH(QString, camera);
    QFETCH(QString, failure);

    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    CaptureFakeCamera fake;
    fake.laterFailure = failure;
    // The order of these declarations matters: locals are destroyed in reverse, so the sequence
    // goes first, then the camera control, and the network manager and fake camera it talks to go
    // last.
    SonyFakeCamera network;
    QNetworkAccessManager manager;
    std::unique_ptr<BcSonyCameraControl> sony;
    BcCameraControl *rig = &fake;
    if (camera != QLatin1String("fake")) {
        // The control learns about the camera from this description, so the file must be in place
        // before the control is made.
        network.files.insert("/desc.xml", network.description());
        sony = std::make_unique<BcSonyCameraControl>(QUrl(network.base() + QStringLiteral("/desc.xml")), &manager);
        QSignalSpy read(sony.get(), &BcSonyCameraControl::descriptionRead);
        // The description has to be read before the camera is made to refuse or disappear.
        // Otherwise the row would test a failed connection and not a failed capture.
        QVERIFY(read.wait(10000));
        if (camera == QLatin1String("refusing"))
            network.answers.insert(QStringLiteral("actTakePicture"),
                                   SonyFakeCamera::error(40400, QStringLiteral("Not Available Now")));
        if (camera == QLatin1String("no picture")) {
            // A picture on the camera's host that is not there.
            QJsonArray postview;
            // The answer is a list inside a list: the outer array is the result and its first
            // element holds the picture addresses. This one is well formed, so only the fetch of
            // the picture can fail.
            postview.append(QJsonArray{network.base() + QStringLiteral("/gone.jpg")});
            network.answers.insert(QStringLiteral("actTakePicture"), SonyFakeCamera::result(postview));
        }
        if (camera == QLatin1String("gone"))
            network.stop();
        rig = sony.get();
    }
    auto sequence = f.makeSequence({rig});
    QSignalSpy log(sequence.get(), &BcTurntableSequence::messageLog);
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);
    // The signal belongs to the base class, so one spy serves the fake and the network camera
    // alike.
    QSignalSpy failed(rig, &BcCameraControl::captureFailed);

    sequence->start();
    // Within the camera's own time-out, without anyone pressing Abort.
    QTRY_COMPARE_WITH_TIMEOUT(aborted.count(), 1, BcSonyCameraControl::requestTimeoutMs * 2);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), failure);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Error triggering camera: ") + failure);
    QCOMPARE(sequence->state(), BcTurntableSequence::Aborted);
    // mid(2) drops "Start" and "Capturing Image (1/1)". What is left shows that the run had
    // reached the download before it aborted.
    QCOMPARE(CaptureRunFixture::stateLines(log).mid(2),
             (QStringList{QStringLiteral("Download Image (1/1)"), QStringLiteral("Aborted")}));
    // Only the start call was made: the table must not step on after a lost picture.
    QCOMPARE(sequenceTestCalls(f), QStringList{QStringLiteral("start 3 1")});
    QVERIFY(f.cellFiles().join(QString()).isEmpty());
}

// The second of three pictures is too large. The run ends there, so there are two captures and not
// three, and the first cell keeps its file.
void TestCaptureSequence::aPictureOverTheBoundEndsTheRunAndKeepsTheOthers()
{
    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    CaptureFakeCamera camera;
    camera.oversizedAt = 2;
    auto sequence = f.makeSequence({&camera});
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);
    sequence->start();
    QTRY_COMPARE_WITH_TIMEOUT(aborted.count(), 1, 20000);
    QCOMPARE(camera.captures, 2);
    QCOMPARE(errors.count(), 1);
    // The reason is taken from the camera class, so this check follows a change of its wording.
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Error triggering camera: ") + BcCameraControl::pictureTooLargeText());
    const QStringList cells = f.cellFiles();
    QVERIFY2(!cells.value(0).isEmpty(), qPrintable(cells.join(QLatin1Char(','))));
    QCOMPARE(cells.value(1), QString());
    QCOMPARE(cells.value(2), QString());
}

// A picture that cannot be stored ends the run before the table moves. The picture is still
// reported once, but without a cell.
void TestCaptureSequence::failedWriteEndsTheRun()
{
    CaptureRunFixture f(3, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    CaptureFakeCamera camera;
    auto sequence = f.makeSequence({&camera});
    // A folder that is not there takes no file.
    sequence->captureFolder = f.dir.filePath(QStringLiteral("missing"));
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);
    QSignalSpy taken(sequence.get(), &BcTurntableSequence::signalNewImage);

    sequence->start();
    QTRY_COMPARE(aborted.count(), 1);
    QTest::qWait(20);
    const QString path = f.dir.filePath(QStringLiteral("missing/cell_0_0.jpg"));
    QCOMPARE(errors.count(), 1);
    const QString line = errors.at(0).at(0).toString();
    // Only the start of the line is compared, up to the quoted path. What follows the path is left
    // open.
    QVERIFY2(line.startsWith(QStringLiteral("Error writing '%1'").arg(path)), qPrintable(line));
    QCOMPARE(sequence->state(), BcTurntableSequence::Aborted);
    QCOMPARE(camera.captures, 1);
    QCOMPARE(sequenceTestCalls(f), QStringList{QStringLiteral("start 3 1")});
    QVERIFY(f.cellFiles().join(QString()).isEmpty());
    QCOMPARE(taken.count(), 1);
    // mid(2) skips the first two arguments of the signal. The other three give the cell, and -1 in
    // all of them means that the picture went into none.
    QCOMPARE(taken.at(0).mid(2), (QList<QVariant>{-1, -1, -1}));
    QVERIFY(!QFileInfo::exists(path));
}

// "stops" is the number of times the script's exAbort must be called: once when a run ends early,
// and not at all when it finished, even if abort() follows.
void TestCaptureSequence::everyUnfinishedEndStopsTheTable_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("stops");
    QTest::newRow("a finished run leaves the table alone") << "finished" << 0;
    QTest::newRow("a camera refusing the shutter") << "refused" << 1;
    QTest::newRow("a camera losing the picture later") << "lost" << 1;
    QTest::newRow("a picture that cannot be written") << "unwritable" << 1;
    QTest::newRow("a table that fails its move") << "move" << 1;
    QTest::newRow("the run's window going mid-run") << "deleted" << 1;
    QTest::newRow("an abort after the end") << "late abort" << 0;
}

void TestCaptureSequence::everyUnfinishedEndStopsTheTable()
{
    QFETCH(QString, ending);
    QFETCH(int, stops);
    CaptureRunFixture f(3, 1, 1);
    // The failing step still records its call and then returns false, so only the "move" row ends
    // at the table.
    const QString step = ending == QLatin1String("move")
        ? QStringLiteral("function exStep() { calls.push('step'); return false; }")
        : captureStepEntry;
    QVERIFY(f.host.load(captureRecordingScript({step, QStringLiteral("function exAbort() { calls.push('abort'); return true; }")})));
    CaptureFakeCamera camera;
    if (ending == QLatin1String("refused"))
        camera.result = 1;
    if (ending == QLatin1String("lost"))
        camera.laterFailure = QStringLiteral("Capture failed: the picture was lost.");
    // Holding the picture back keeps the run in DownloadImage, so it is certainly unfinished when
    // the sequence is deleted.
    if (ending == QLatin1String("deleted"))
        camera.deliverOnCapture = false;
    auto sequence = f.makeSequence({&camera});
    if (ending == QLatin1String("unwritable"))
        sequence->captureFolder = f.dir.filePath(QStringLiteral("missing"));
    QSignalSpy finished(sequence.get(), &BcTurntableSequence::finished);
    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);

    sequence->start();
    if (ending == QLatin1String("deleted")) {
        QTRY_COMPARE(sequence->state(), BcTurntableSequence::DownloadImage);
        // Deleting the sequence must stop the table by itself, as no one is left to call abort().
        // The script host belongs to the fixture and lives on, so its calls can still be read
        // below.
        sequence.reset();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() + aborted.count() > 0, 20000);
        if (ending == QLatin1String("late abort")) {
            // The run must have finished before abort() is called, or the row would test an
            // ordinary abort.
            QCOMPARE(finished.count(), 1);
            sequence->abort();
        }
    }
    QCOMPARE(sequenceTestCalls(f).count(QStringLiteral("abort")), stops);
}

// The block has four cells. "filled" is the smaller of 4 and the number of pictures, and
// "idlePasses" is how long the shoot goes on waiting when no picture comes.
void TestCaptureSequence::quickShoot_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("idlePasses");
    QTest::addColumn<int>("filled");

    // The wait is left at its full length: only a full block ends it early.
    QTest::newRow("pictures filling the block end it at once") << 4 << 3000 << 4;
    QTest::newRow("pictures that stop end it after the wait") << 2 << 30 << 2;
    QTest::newRow("more pictures than cells are not taken") << 6 << 3000 << 4;
}

void TestCaptureSequence::quickShoot()
{
    QFETCH(int, pictures);
    QFETCH(int, idlePasses);
    QFETCH(int, filled);

    CaptureRunFixture f(4, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript(
        {QStringLiteral("function exQuickShoot(c, r) { calls.push('quick ' + c + ' ' + r); return true; }")})));
    CaptureFakeCamera camera;
    auto sequence = f.makeSequence({&camera});
    sequence->quickShootIdlePasses = idlePasses;
    QSignalSpy finished(sequence.get(), &BcTurntableSequence::finished);
    QSignalSpy taken(sequence.get(), &BcTurntableSequence::signalNewImage);
    QSignalSpy table(f.host.host.get(), &BcTurntableControl::currentTableChanged);
    // quickShoot() returns only when the shoot is over, so the pictures have to come from timers
    // that fire while it processes events. They arrive 20 ms apart: six pictures come at 20 to 120
    // ms. The camera as context object cancels timers still open when it is destroyed.
    for (int i = 0; i < pictures; ++i)
        QTimer::singleShot(20 * (i + 1), &camera, [&camera] { camera.deliver(); });

    QElapsedTimer clock;
    clock.start();
    sequence->quickShoot();
    // This catches a full block that still sits out its 3000 idle passes. The limit has to stay
    // below the length of that wait for the check to mean anything.
    QVERIFY2(clock.elapsed() < 25000, "the quick shoot waited for pictures of a full block");
    QCOMPARE(sequenceTestCalls(f), (QStringList{QStringLiteral("quick 4 1")}));
    QCOMPARE(camera.queueClears, 1);
    QCOMPARE(table.count(), 1);
    // Column 4 is one past the last cell, as the four cells are columns 0 to 3.
    QCOMPARE(table.at(0), (QList<QVariant>{4, 0, 0}));
    QCOMPARE(sequence->state(), BcTurntableSequence::Finished);
    // The state is already Finished when quickShoot() returns, but the signal and the reports of
    // late pictures may still need the event loop.
    QTRY_COMPARE(finished.count(), 1);
    QTRY_COMPARE(taken.count(), pictures);

    int stored = 0;
    for (const QString &name : f.cellFiles())
        stored += name.isEmpty() ? 0 : 1;
    QCOMPARE(stored, filled);
    // Intake processes events while it stores, so the reports may come out of order.
    int refused = 0;
    for (const QList<QVariant> &report : std::as_const(taken))
        refused += report.mid(2) == QList<QVariant>{-1, -1, -1} ? 1 : 0;
    // Every picture is reported, also one without a cell. Six pictures for four cells leave two
    // reports with -1 in the last three arguments, and the other rows leave none.
    QCOMPARE(refused, pictures - filled);
}

// With manual trigger and manual download the run needs neither a camera nor a picture. It asks
// for the trigger at each cell and goes on.
void TestCaptureSequence::manualDownloadMovesOnWithoutPictures()
{
    CaptureRunFixture f(2, 1, 1);
    QVERIFY(f.host.load(captureRecordingScript({captureStepEntry})));
    auto sequence = f.makeSequence({}, true);
    sequence->triggerMode = BcTurntableSequence::TriggerManual;
    sequence->downloadMode = BcTurntableSequence::DownloadManual;
    QSignalSpy log(sequence.get(), &BcTurntableSequence::messageLog);
    QSignalSpy finished(sequence.get(), &BcTurntableSequence::finished);

    sequence->start();
    QTRY_COMPARE(finished.count(), 1);
    // The request appears twice, once for each of the two columns.
    QCOMPARE(log.count(QList<QVariant>{QStringLiteral("Please trigger the camera.")}), 2);
    // After the last column the position returns to column 0 and its state counts on to 1, so a
    // following run would start on the next view state.
    QCOMPARE(sequence->position.column, 0);
    QCOMPARE(sequence->position.state, 1);
}

TURNSCOPE_TEST(TestCaptureSequence);
#include "tst_capturesequence.moc"
