// How a capture run stores its pictures: camera bytes written into the capture folder,
// files taken from a watched folder, each cell pointed at its file undoably.
#include "capturerunfixture.h"

#include "testsupport/testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A sequence waiting for a picture of its first cell, as after a trigger.
std::unique_ptr<BcTurntableSequence> intakeWaitingSequence(CaptureRunFixture &f, const QList<BcCameraControl *> &cameras)
{
    auto sequence = f.makeSequence(cameras, false);
    // No pause ends here: the test looks at the state the picture left.
    sequence->postTriggerDelay = 600000;
    // Entering this state directly skips the trigger, so the test must supply the picture itself
    // through a camera signal, the watched folder or newImageFile().
    sequence->enterState(BcTurntableSequence::DownloadImage);
    return sequence;
}

// Replaces whatever the path held before, since WriteOnly truncates. The file object closes at the
// end of the function, so the bytes are on disk when the caller goes on. A failed QVERIFY leaves
// only this helper, not the test that called it, though the test is still marked as failed.
void intakeWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own fixture and sequence, so none depends on what another left
// behind.
class TestCaptureIntake : public QObject
{
    Q_OBJECT

private slots:
    void cameraPicture_data();
    void cameraPicture();
    void failedWriteEndsTheRunAndLeavesTheCell();
    void interleavedPictureComesLate();
    void watchedFolderTakesOnlyNewFinishedFiles();
    void watchedFolderNeverOverwrites_data();
    void watchedFolderNeverOverwrites();
    void watchedFolderLinkPointsAtTheFile();
};

// Each row pairs the name the camera reports and two settings with the one file name expected in
// the capture folder. Names that carry a path must still end up directly inside that folder.
void TestCaptureIntake::cameraPicture_data()
{
    QTest::addColumn<QString>("cameraName");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("sequenceInput");
    QTest::addColumn<QString>("stored");

    QTest::newRow("the camera's name") << QStringLiteral("IMG_1.JPG") << false << false << QStringLiteral("IMG_1.JPG");
    QTest::newRow("no name takes the pattern") << QString() << false << false << QStringLiteral("cell_0_0.jpg");
    QTest::newRow("a name leading up is cut to its base name")
        << QStringLiteral("../x.jpg") << false << false << QStringLiteral("x.jpg");
    QTest::newRow("a name with a folder is cut to its base name")
        << QStringLiteral("a/b.jpg") << false << false << QStringLiteral("b.jpg");
    QTest::newRow("an absolute name is cut to its base name")
        << QStringLiteral("/x/c.jpg") << false << false << QStringLiteral("c.jpg");
    // Cutting ".." to a base name leaves nothing usable, so the result is the same as for an empty
    // name.
    QTest::newRow("a name of dots takes the pattern") << QStringLiteral("..") << false << false
                                                      << QStringLiteral("cell_0_0.jpg");
    QTest::newRow("renaming names by the pattern") << QStringLiteral("IMG_1.JPG") << true << false
                                                   << QStringLiteral("cell_0_0.jpg");
    QTest::newRow("an image-sequence input is written over its own file")
        << QStringLiteral("IMG_1.JPG") << false << true << QStringLiteral("seq_00.jpg");
}

// Delivers one picture and checks every trace it leaves: the bytes on disk, the cell's file name,
// the undo stack, the signals and the sequence's next position.
void TestCaptureIntake::cameraPicture()
{
    QFETCH(QString, cameraName);
    QFETCH(bool, rename);
    QFETCH(bool, sequenceInput);
    QFETCH(QString, stored);

    CaptureRunFixture f(2, 1, 1);
    if (sequenceInput) {
        TscConfigObject *config = f.project()->configuration();
        config->input->setInputType(3);
        f.project()->imageAt(0)->fileName = f.captureFolder() + QStringLiteral("/seq_00.jpg");
        // The old content differs from the camera's picture, so the hash check below passes only
        // if the file was really overwritten.
        intakeWrite(f.captureFolder() + QStringLiteral("/seq_00.jpg"), "old");
    }
    CaptureFakeCamera camera;
    auto sequence = intakeWaitingSequence(f, {&camera});
    sequence->renameFiles = rename;
    // The spies must exist before the picture is delivered, because a QSignalSpy records only what
    // is emitted after its construction.
    QSignalSpy taken(sequence.get(), &BcTurntableSequence::signalNewImage);
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);
    QSignalSpy images(f.project().get(), &BcObjectProject::imagesUpdated);

    camera.deliver(cameraName);
    QTRY_COMPARE(taken.count(), 1);

    const QString path = f.captureFolder() + QLatin1Char('/') + stored;
    QCOMPARE(errors.count(), 0);
    QCOMPARE(CaptureRunFixture::fileHash(path),
             QCryptographicHash::hash(CaptureFakeCamera::picture(1), QCryptographicHash::Sha256));
    // Comparing the whole listing, not just one name, also catches a second file left beside the
    // expected one.
    QCOMPARE(QDir(f.captureFolder()).entryList(QDir::Files), QStringList{stored});
    QCOMPARE(f.project()->imageAt(0)->fileName, path);
    // A sequence input keeps the file name its cell already had, so there is no change to undo.
    QCOMPARE(f.stack().count(), sequenceInput ? 0 : 1);
    if (!sequenceInput)
        QCOMPARE(f.stack().text(0), QStringLiteral("Change Image File Name"));
    // The last three arguments locate the cell that was filled, here the first one. A picture that
    // could not be stored gives -1 for all three.
    QCOMPARE(taken.at(0).mid(2), (QList<QVariant>{0, 0, 0}));
    QVERIFY(images.count() >= 1);
    QCOMPARE(sequence->state(), BcTurntableSequence::CapturePause);
    // The run has moved on from column 0 to column 1, and the long delay holds it in the pause
    // while these checks are made.
    QCOMPARE(sequence->position.column, 1);

    // Undone, the cell is empty again; the file stays.
    if (!sequenceInput) {
        f.stack().undo();
        QVERIFY(f.project()->imageAt(0)->fileName.isEmpty());
        f.stack().redo();
        QCOMPARE(f.project()->imageAt(0)->fileName, path);
    }
}

void TestCaptureIntake::failedWriteEndsTheRunAndLeavesTheCell()
{
    CaptureRunFixture f(2, 1, 1);
    CaptureFakeCamera camera;
    auto sequence = intakeWaitingSequence(f, {&camera});
    // A capture "folder" that is a file: nothing can be written into it.
    const QString blocked = f.dir.filePath(QStringLiteral("blocked"));
    // A plain file in the folder's place makes the write fail for any user, whereas removed write
    // permissions would not stop root.
    intakeWrite(blocked, "not a folder");
    sequence->captureFolder = blocked;
    QSignalSpy taken(sequence.get(), &BcTurntableSequence::signalNewImage);
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);

    QSignalSpy aborted(sequence.get(), &BcTurntableSequence::aborted);

    camera.deliver(QStringLiteral("IMG_1.JPG"));
    // This signal comes after a failure too, so its count says only that the picture was dealt
    // with. The arguments and the error log tell the outcome.
    QTRY_COMPARE(taken.count(), 1);
    QCOMPARE(errors.count(), 1);
    // The message names the file and what the system said.
    const QString line = errors.at(0).at(0).toString();
    QVERIFY2(line.startsWith(QStringLiteral("Error writing '%1/IMG_1.JPG': ").arg(blocked)), qPrintable(line));
    // The system's wording varies by platform, so the test asks only that some text follows the
    // prefix.
    QVERIFY2(line.size() > QStringLiteral("Error writing '%1/IMG_1.JPG': ").arg(blocked).size(), qPrintable(line));
    QVERIFY(f.project()->imageAt(0)->fileName.isEmpty());
    QCOMPARE(f.stack().count(), 0);
    // Nothing is stored and the run ends, instead of waiting at Download Image for ever.
    QCOMPARE(taken.at(0).mid(2), (QList<QVariant>{-1, -1, -1}));
    // The position has not advanced: the cell without a picture is still the current one.
    QCOMPARE(sequence->position.column, 0);
    QCOMPARE(sequence->state(), BcTurntableSequence::Aborted);
    QCOMPARE(aborted.count(), 1);
}

// With interleaved download the camera's notice alone lets the run go on, and the bytes follow
// later. They must still reach the first cell, although the sequence has already left Download
// Image.
void TestCaptureIntake::interleavedPictureComesLate()
{
    CaptureRunFixture f(2, 1, 1);
    CaptureFakeCamera camera;
    auto sequence = intakeWaitingSequence(f, {&camera});
    sequence->interleavedDownload = true;
    QSignalSpy states(sequence.get(), &BcTurntableSequence::stateChanged);
    QSignalSpy taken(sequence.get(), &BcTurntableSequence::signalNewImage);

    // The two signals are emitted by hand, so that the state can be checked between the notice and
    // the bytes.
    emit camera.newImageNotify();
    QTRY_COMPARE(sequence->state(), BcTurntableSequence::CapturePause);
    QCOMPARE(states.count(), 1);
    emit camera.newImage(CaptureFakeCamera::picture(1), QStringLiteral("late.jpg"));
    QTRY_COMPARE(taken.count(), 1);
    // Still one state change: the late bytes are stored without moving the run on a second time.
    QCOMPARE(states.count(), 1);
    QCOMPARE(f.project()->imageAt(0)->fileName, f.captureFolder() + QStringLiteral("/late.jpg"));
}

void TestCaptureIntake::watchedFolderTakesOnlyNewFinishedFiles()
{
    CaptureRunFixture f(3, 1, 1);
    const QString old = f.watchedFolder() + QStringLiteral("/old.jpg");
    // This file has to exist before setWatchedFolder() is called, since that is what makes it an
    // old one.
    intakeWrite(old, "present before");
    auto sequence = intakeWaitingSequence(f, {});
    sequence->downloadMode = BcTurntableSequence::DownloadWatchedFolder;
    sequence->folderMode = BcTurntableSequence::FolderCopy;
    sequence->setWatchedFolder(f.watchedFolder());
    QSignalSpy cells(sequence.get(), &BcTurntableSequence::currentImageChanged);

    // Another program writes a picture slowly, over about three seconds; the file that
    // was there changes meanwhile.
    const QString slow = f.watchedFolder() + QStringLiteral("/slow.jpg");
    QProcess writer;
    // Six rounds each append 65536 random bytes to the new file and a line to the old one, then
    // sleep half a second. Random content makes a partial or mixed-up copy show in the hash.
    writer.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("for i in 1 2 3 4 5 6; do head -c 65536 /dev/urandom >> '%1'; "
                                 "echo more >> '%2'; sleep 0.5; done")
                      .arg(slow, old)});
    QVERIFY(writer.waitForStarted());
    // QTRY keeps the event loop running, so the sequence can react to the folder while the writer
    // is still busy. A blocking waitForFinished() would hide a file taken too early.
    QTRY_COMPARE_WITH_TIMEOUT(writer.state(), QProcess::NotRunning, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(cells.count(), 1, 20000);
    // Waits on after the first intake, so that a second one, from the old file or from slow.jpg
    // again, would have time to show.
    QTest::qWait(2500);
    QCOMPARE(cells.count(), 1);

    const QString copy = f.captureFolder() + QStringLiteral("/slow.jpg");
    // The full size is 6 * 65536 = 393216 bytes; a copy made between two rounds would be smaller.
    QCOMPARE(QFileInfo(copy).size(), qint64(6 * 65536));
    QCOMPARE(CaptureRunFixture::fileHash(copy), CaptureRunFixture::fileHash(slow));
    QCOMPARE(f.cellFiles(), (QStringList{copy, QString(), QString()}));
    QVERIFY(!QFileInfo::exists(f.captureFolder() + QStringLiteral("/old.jpg")));
}

// The error texts keep %1 for the source and %2 for the target, which the test fills in with its
// own paths.
void TestCaptureIntake::watchedFolderNeverOverwrites_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("error");
    QTest::newRow("copy") << int(BcTurntableSequence::FolderCopy) << QStringLiteral("Error copying file '%1' to '%2'");
    QTest::newRow("move") << int(BcTurntableSequence::FolderMove) << QStringLiteral("Error moving file '%1' to '%2'");
}

void TestCaptureIntake::watchedFolderNeverOverwrites()
{
    QFETCH(int, folderMode);
    QFETCH(QString, error);

    CaptureRunFixture f(2, 1, 1);
    auto sequence = intakeWaitingSequence(f, {});
    sequence->downloadMode = BcTurntableSequence::DownloadWatchedFolder;
    sequence->folderMode = folderMode;
    const QString source = f.watchedFolder() + QStringLiteral("/pic.jpg");
    const QString target = f.captureFolder() + QStringLiteral("/pic.jpg");
    intakeWrite(source, "new picture");
    intakeWrite(target, "older picture");
    QSignalSpy errors(sequence.get(), &BcTurntableSequence::errorLog);

    // Hands the file over directly instead of watching the folder, so the result can be checked at
    // once without waiting.
    sequence->newImageFile(source);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), error.arg(source, target));
    QVERIFY(f.project()->imageAt(0)->fileName.isEmpty());
    QCOMPARE(f.stack().count(), 0);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("older picture"));
    // Matters most for the move: when the target name is taken, the new picture must remain where
    // it was, or it would be lost.
    QVERIFY(QFileInfo::exists(source));
}

// In link mode the cell takes the path of the watched file itself, and nothing is put into the
// capture folder.
void TestCaptureIntake::watchedFolderLinkPointsAtTheFile()
{
    CaptureRunFixture f(2, 1, 1);
    auto sequence = intakeWaitingSequence(f, {});
    sequence->downloadMode = BcTurntableSequence::DownloadWatchedFolder;
    sequence->folderMode = BcTurntableSequence::FolderLink;
    // Renaming is switched on to show that it has no effect here: the cell still gets pic.jpg
    // under its own name.
    sequence->renameFiles = true;
    const QString source = f.watchedFolder() + QStringLiteral("/pic.jpg");
    intakeWrite(source, "picture");

    sequence->newImageFile(source);
    QCOMPARE(f.project()->imageAt(0)->fileName, source);
    QCOMPARE(f.stack().count(), 1);
    QVERIFY(QDir(f.captureFolder()).entryList(QDir::Files).isEmpty());
    QCOMPARE(sequence->state(), BcTurntableSequence::CapturePause);
}

TURNSCOPE_TEST(TestCaptureIntake);
#include "tst_captureintake.moc"
