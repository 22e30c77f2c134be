// Whole-file writes: a write that cannot be completed, for whatever reason, fails loudly
// and leaves the earlier file exactly as it was.
#include "common/boundary/bcsavefile.h"

#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcfiledigest.h"

#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::FileSizeLimit;

} // namespace

// Runs the whole-file writers, the file batch and the digests against real files in temporary
// folders, and judges them by what the disk holds afterwards. A slot whose name ends in _data
// supplies the rows for the slot of the same name, which Qt Test then calls once per row. The
// class has no fields, so a slot sets up its own files and can run alone. The usual path is to
// plant old files, make the write succeed or fail, then compare bytes, times and the folder
// listing. Listings ask for hidden files too, so that a forgotten temporary file with a leading
// dot shows up.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void writerFailureKeepsTheOldFile();
    void successReplacesTheFile();
    void sameBytesLeaveTheFileAlone_data();
    void sameBytesLeaveTheFileAlone();
    void batchPlacesFilesOnlyWhenCommitted_data();
    void batchPlacesFilesOnlyWhenCommitted();
    void batchNamesWhatCouldNotBePlaced();
    void batchWrittenFromManyThreads();
    void anInterruptedCommitIsCompletedNotMixed();
    void aJournalThatDoesNotHoldPlacesNothing_data();
    void aJournalThatDoesNotHoldPlacesNothing();
    void aJournalHalfWrittenIsRemoved();
    void aBatchClearsWhatAKilledBatchLeft_data();
    void aBatchClearsWhatAKilledBatchLeft();
    void theDigestIsOfTheBytesTheFileHolds_data();
    void theDigestIsOfTheBytesTheFileHolds();
    void theKeyedDigestIsTheStandardOne();
};

void TestSaveFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("directoryInPlace");
    // A small file sits in the write buffer until the last flush: that flush is where a
    // full disk shows.
    QTest::newRow("a small file that only the final flush cannot write") << 3000 << false;
    // Both sizes pass the 1500-byte limit the test sets, but 400000 bytes pass it long before the
    // writer is done.
    QTest::newRow("a large file that fails while it is written") << 400000 << false;
    // Here no size limit applies and 100 bytes would fit anyway, so only the folder can make the
    // write fail.
    QTest::newRow("a folder in the file's place") << 100 << true;
}

// The disk that runs full is imitated by a limit on file size: the old file's 1000 bytes fit under
// 1500, the new 3000 or 400000 do not. In the folder row the limit is infinite and the path itself
// is taken.
void TestSaveFile::failedWriteKeepsTheOldFile()
{
    QFETCH(int, size);
    QFETCH(bool, directoryInPlace);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.tscr"));
    // Old and new files use different letters, so a file partly overwritten could not pass for the
    // old one.
    const QByteArray old(1000, 'o');
    if (directoryInPlace) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }

    QString error;
    // Starts as true so that only a false returned by the write can satisfy the check after the
    // block. The limit lives in that block alone, and the checks run once it has been destroyed.
    bool written = true;
    {
        // Room for the old file, not for the new one.
        FileSizeLimit limit(directoryInPlace ? RLIM_INFINITY : 1500);
        // Without a working limit the write would simply succeed, and the test would report a
        // fault that is not there.
        if (!limit.isActive())
            QSKIP("file size limits cannot be set here");
        // Has to come before the write, since Qt Test matches messages as they arrive. It is also
        // a check: an expected message that never comes fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot (write|replace)")));
        written = writeFileWhole(path, QByteArray(size, 'n'), &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    // The listing below counts files only, so the folder row expects an empty list although the
    // folder is still there.
    if (directoryInPlace)
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(TestSupport::fileBytes(path), old);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), directoryInPlace ? QStringList() : QStringList{"project.tscr"});
}

// A writer reports failure by returning false. Here it has already put four bytes on the device,
// so the old content survives only if those bytes went somewhere other than the file itself.
void TestSaveFile::writerFailureKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skin.bcsk"));
    QVERIFY(writeFileWhole(path, "old"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    // The result of device->write() is ignored on purpose of the case: the callback's false alone
    // must stop the replacement.
    QVERIFY(!writeFileSafely(path, [](QIODevice *device) {
        device->write("half");
        return false;
    }));
    QCOMPARE(TestSupport::fileBytes(path), QByteArray("old"));
}

void TestSaveFile::successReplacesTheFile()
{
    QTemporaryDir dir;
    // The folder "sub" is not created by the test, so the first write has to make it.
    const QString path = dir.filePath(QStringLiteral("sub/page.html"));
    QVERIFY(writeFileWhole(path, "first"));
    QVERIFY(writeFileWhole(path, "second"));
    QCOMPARE(TestSupport::fileBytes(path), QByteArray("second"));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestSaveFile::sameBytesLeaveTheFileAlone_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<bool>("kept");
    const QByteArray large(300000, 'x');
    QByteArray largeChangedAtTheEnd = large;
    // Changes only the byte at index 299999, so a comparison that stops before the last block
    // would take the two for equal.
    largeChangedAtTheEnd[large.size() - 1] = 'y';
    QTest::newRow("the same bytes keep the file and its time") << QByteArray("<vrobject/>") << QByteArray("<vrobject/>") << true;
    QTest::newRow("the same large file (many blocks) is kept") << large << large << true;
    QTest::newRow("an empty file written empty is kept") << QByteArray() << QByteArray() << true;
    QTest::newRow("other bytes of the same size replace it") << QByteArray("abc") << QByteArray("abd") << false;
    QTest::newRow("a change in the last block replaces it") << large << largeChangedAtTheEnd << false;
    // The old bytes are a prefix of the new ones: comparing only the first three would find no
    // difference.
    QTest::newRow("a longer file replaces it") << QByteArray("abc") << QByteArray("abcd") << false;
}

// Whether a file was replaced cannot be told from its bytes when they are equal, so the test sets
// its time back an hour. A file left alone still has that time, a replaced one has a new time.
void TestSaveFile::sameBytesLeaveTheFileAlone()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, next);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("object.xml"));
    QVERIFY(writeFileWhole(path, old));
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(path);
        // ReadWrite opens the file without emptying it, which WriteOnly would do, and
        // setFileTime() needs an open file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    QVERIFY(writeFileWhole(path, next));
    QCOMPARE(TestSupport::fileBytes(path), next);
    // Checks both directions: with kept false the time must have changed. The comparison is exact,
    // so the file system has to store the milliseconds that currentDateTime() carries.
    QCOMPARE(QFileInfo(path).lastModified() == earlier, kept);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"object.xml"});
}

void TestSaveFile::batchPlacesFilesOnlyWhenCommitted_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("syncedEarly");
    // Three ends for two values of syncedEarly make six rows.
    for (const bool syncedEarly : {false, true}) {
        // A batch brought to the disk before its end (a worker with time to spare) places
        // nothing by it: its end decides as it would have.
        const char *early = syncedEarly ? ", synced early" : "";
        QTest::addRow("a committed batch replaces every file%s", early) << QStringLiteral("commit") << syncedEarly;
        QTest::addRow("a discarded batch leaves every file as it was%s", early) << QStringLiteral("discard") << syncedEarly;
        // "drop" matches neither branch in the test, so that batch is ended by its destructor
        // alone.
        QTest::addRow("a batch that goes uncommitted leaves every file as it was%s", early)
            << QStringLiteral("drop") << syncedEarly;
    }
}

// Stages three files, one for each thing a batch can meet: a file with other bytes, a file with
// the same bytes and a name not yet taken. The disk is checked once before the end and again after
// the batch is gone.
void TestSaveFile::batchPlacesFilesOnlyWhenCommitted()
{
    QFETCH(QString, end);
    QFETCH(bool, syncedEarly);
    QTemporaryDir dir;
    const QString changed = dir.filePath(QStringLiteral("tiles/c0_l0_0_0.jpg"));
    const QString same = dir.filePath(QStringLiteral("tiles/c0_l0_0_1.jpg"));
    const QString fresh = dir.filePath(QStringLiteral("tiles/c0_l1_0_0.jpg"));
    QVERIFY(writeFileWhole(changed, "old"));
    QVERIFY(writeFileWhole(same, "kept"));
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(same);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    const QDir tiles(dir.filePath(QStringLiteral("tiles")));
    // Taken before the batch exists, this list holds the two planted names and serves as the
    // expected listing for the ends that place nothing.
    const QStringList before = tiles.entryList(QDir::Files | QDir::Hidden);
    {
        // The inner block destroys the batch before the final checks. For the "drop" row that
        // destruction is the only thing that can remove the staged files.
        BcFileBatch batch;
        // Builds a writer that carries its own copy of the text and reports success only if the
        // device took all of it.
        const auto bytes = [](const QByteArray &text) {
            return [text](QIODevice *device) { return device->write(text) == text.size(); };
        };
        QVERIFY(batch.write(changed, bytes("new")));
        QVERIFY(batch.write(same, bytes("kept")));
        QVERIFY(batch.write(fresh, bytes("fresh")));
        if (syncedEarly)
            QVERIFY(batch.syncWritten());
        // Nothing is in place before the commit.
        QCOMPARE(TestSupport::fileBytes(changed), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(fresh));
        QVERIFY(!batch.isEmpty());
        if (end == QLatin1String("commit")) {
            QString error;
            QString failed;
            QVERIFY2(batch.commit(&error, &failed), qPrintable(error));
            QVERIFY(failed.isEmpty());
            // A successful commit empties the batch just as discard() does.
            QVERIFY(batch.isEmpty());
        } else if (end == QLatin1String("discard")) {
            batch.discard();
            QVERIFY(batch.isEmpty());
        }
    }
    const bool committed = end == QLatin1String("commit");
    QCOMPARE(TestSupport::fileBytes(changed), committed ? QByteArray("new") : QByteArray("old"));
    QCOMPARE(QFileInfo::exists(fresh), committed);
    if (committed)
        QCOMPARE(TestSupport::fileBytes(fresh), QByteArray("fresh"));
    QCOMPARE(TestSupport::fileBytes(same), QByteArray("kept"));
    // Holds for a committed batch as well: the staged bytes equal those in place, so the file
    // keeps its old time.
    QCOMPARE(QFileInfo(same).lastModified(), earlier);
    // No temporary file is left behind, whatever the end.
    QStringList after = before;
    if (committed)
        after << QStringLiteral("c0_l1_0_0.jpg");
    // entryList() returns names in order, so the expected list is sorted after the new name is
    // appended.
    after.sort();
    QCOMPARE(tiles.entryList(QDir::Files | QDir::Hidden), after);
}

// The blocked path is staged between two good ones, so c.jpg arrives only if the commit carries on
// after failing at b.jpg.
void TestSaveFile::batchNamesWhatCouldNotBePlaced()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.jpg"));
    const QString blocked = dir.filePath(QStringLiteral("b.jpg"));
    const QString last = dir.filePath(QStringLiteral("c.jpg"));
    // A folder where a file should go: nothing can replace it.
    QVERIFY(QDir().mkpath(blocked));
    BcFileBatch batch;
    for (const QString &path : {first, blocked, last})
        QVERIFY(batch.write(path, [](QIODevice *device) { return device->write("tile") == 4; }));
    // A writer that fails is named at once and leaves nothing behind.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    QString error;
    // This failure must not spoil the batch: d.jpg drops out, while the three files staged earlier
    // still go to the commit.
    QVERIFY(!batch.write(dir.filePath(QStringLiteral("d.jpg")), [](QIODevice *device) {
        device->write("half");
        return false;
    }, &error));
    QVERIFY2(error.contains(QStringLiteral("d.jpg")), qPrintable(error));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot replace")));
    QString failed;
    // A false result does not mean that nothing was placed: a.jpg and c.jpg are in place although
    // the commit failed. The caller learns from the second argument which path was not.
    QVERIFY(!batch.commit(&error, &failed));
    QCOMPARE(failed, blocked);
    QVERIFY2(error.contains(blocked), qPrintable(error));
    // The others are in place; the folder is untouched and nothing is left beside them.
    QCOMPARE(TestSupport::fileBytes(first), QByteArray("tile"));
    QCOMPARE(TestSupport::fileBytes(last), QByteArray("tile"));
    QVERIFY(QFileInfo(blocked).isDir());
    // b.jpg is missing from this list because it is a folder. That d.jpg is missing shows that its
    // failed write left nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jpg", "c.jpg"}));
}

// Many threads write into one batch, then a single thread commits it. File 7.jpg must hold "7", so
// bytes that ended up under another file's name would be noticed.
void TestSaveFile::batchWrittenFromManyThreads()
{
    QTemporaryDir dir;
    BcFileBatch batch;
    constexpr int files = 64;
    QList<int> numbers;
    for (int i = 0; i < files; ++i)
        numbers << i;
    // Counted atomically because the callbacks run at the same time. The check waits until they
    // are done, as a QVERIFY inside the lambda would only leave the lambda and not the test.
    std::atomic<int> written{0};
    // blockingMap() returns after the last call has finished, so no write is still running when
    // the commit starts.
    QtConcurrent::blockingMap(numbers, [&](int i) {
        const QByteArray text = QByteArray::number(i);
        if (batch.write(dir.filePath(QStringLiteral("%1.jpg").arg(i)), [&text](QIODevice *device) {
                return device->write(text) == text.size();
            }))
            ++written;
    });
    QCOMPARE(written.load(), files);
    QVERIFY(batch.commit());
    for (int i = 0; i < files; ++i)
        QCOMPARE(TestSupport::fileBytes(dir.filePath(QStringLiteral("%1.jpg").arg(i))), QByteArray::number(i));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), files);
}

// The interrupted state is made from a full commit: the journal is kept, then b.jpg is moved back
// to its temporary name and its old bytes are restored. That leaves a.jpg new and b.jpg old, the
// mixture that completeInterrupted() has to resolve.
void TestSaveFile::anInterruptedCommitIsCompletedNotMixed()
{
    // A batch whose commit stopped after its journal was written: some files under their
    // temporary names still, others placed. The next writer completes it.
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.path() + QStringLiteral("/tiles")));
    QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/tiles/a.jpg"), "old a"));
    QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/tiles/b.jpg"), "old b"));
    QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/mine.txt"), "the user's"));
    const BcBeneathFolder root(tmp.path());
    {
        BcFileBatch batch;
        // Keeps the journal on the disk after a commit that went through; the recovery below
        // starts from it.
        batch.keepJournals();
        for (const char *name : {"tiles/a.jpg", "tiles/b.jpg"}) {
            // The name is part of the content, for example "new tiles/a.jpg", so two files swapped
            // by the recovery would show.
            const QByteArray bytes = QByteArray("new ") + name;
            QVERIFY(batch.write(BcBeneathPlace{tmp.path(), QString::fromLatin1(name), root},
                                [bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }));
        }
        // Asked for before the commit, while the file still waits under its temporary name; the
        // rename below needs that name.
        const BcBeneathPlace waiting = batch.pendingPlace(tmp.path() + QStringLiteral("/tiles/b.jpg"));
        QVERIFY(!waiting.relative.isEmpty());
        QVERIFY(batch.commit());
        // As if the kill came between the two renames: b back under its temporary name.
        QVERIFY(QFile::rename(tmp.path() + QStringLiteral("/tiles/b.jpg"), waiting.path()));
        // The rename took the new file away from tiles/b.jpg, so the old one is put back as it
        // would have been before the second rename.
        QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/tiles/b.jpg"), "old b"));
    }
    QVERIFY(QFileInfo::exists(tmp.path() + QLatin1Char('/') + BcFileBatch::journalName()));
    QHash<QString, QByteArray> digests;
    // The result names a.jpg too, although it was already in place: it lists what the journal
    // covers and not just the files moved now. Paths are relative to the root, and so are the keys
    // of digests.
    QStringList placed = BcFileBatch::completeInterrupted(root, &digests);
    placed.sort();
    QCOMPARE(placed, (QStringList{"tiles/a.jpg", "tiles/b.jpg"}));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/tiles/a.jpg")), QByteArray("new tiles/a.jpg"));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/tiles/b.jpg")), QByteArray("new tiles/b.jpg"));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/mine.txt")), QByteArray("the user's"));
    // The journal kept the digests of the bytes as they were written.
    QCOMPARE(digests.value(QStringLiteral("tiles/b.jpg")), exportFileDigest(QByteArray("new tiles/b.jpg")));
    QCOMPARE(digests.value(QStringLiteral("tiles/a.jpg")), exportFileDigest(QByteArray("new tiles/a.jpg")));
    // Nothing is left under a temporary name, nor the journal.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.txt"});
    QCOMPARE(QDir(tmp.path() + QStringLiteral("/tiles")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jpg", "b.jpg"}));
}

namespace {

// A batch in folder that replaced tiles/a.jpg ("old a") and was stopped before the new file
// took its place: the new bytes wait under their temporary name, named by the sealed
// journal. The temporary name below folder.
QString stoppedCommit(const QString &folder)
{
    // Failures are reported as an empty string, which callers must check. QVERIFY cannot be used
    // here, because it returns without a value.
    if (!QDir().mkpath(folder + QStringLiteral("/tiles")) || !TestSupport::putFile(folder + QStringLiteral("/tiles/a.jpg"), "old a"))
        return QString();
    const BcBeneathFolder root(folder);
    BcFileBatch batch;
    batch.keepJournals();
    if (!batch.write(BcBeneathPlace{folder, QStringLiteral("tiles/a.jpg"), root},
                     [](QIODevice *device) { return device->write("new a") == 5; }))
        return QString();
    const BcBeneathPlace waiting = batch.pendingPlace(folder + QStringLiteral("/tiles/a.jpg"));
    // The order matters and the || chain keeps it: commit first, then move the new file back, then
    // restore the old one. A step that fails stops the ones after it.
    if (!batch.commit() || !QFile::rename(folder + QStringLiteral("/tiles/a.jpg"), waiting.path())
        || !TestSupport::putFile(folder + QStringLiteral("/tiles/a.jpg"), "old a"))
        return QString();
    // Relative to folder, so the same name can be used below another folder, as the copied journal
    // needs.
    return waiting.relative;
}

} // namespace

void TestSaveFile::aJournalThatDoesNotHoldPlacesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a line added to a sealed journal") << "added";
    QTest::newRow("a line of a sealed journal changed") << "changed";
    QTest::newRow("a sealed journal cut short") << "cut";
    QTest::newRow("a sealed journal copied from another folder, its staged file linked") << "copied";
    QTest::newRow("a journal written by hand in the form of the earlier versions") << "forged";
    QTest::newRow("a journal written by hand, sealed with a plain checksum") << "checksum";
}

// Starts from a stopped commit that could be completed, then spoils the journal in one way per
// row. The staged file stays in place and matches, so the refusal has to come from the journal.
void TestSaveFile::aJournalThatDoesNotHoldPlacesNothing()
{
    QFETCH(QString, how);
    QTemporaryDir tmp;
    // A folder inside the temporary one leaves room for "other" beside it, on the same file
    // system, which a hard link requires.
    const QString folder = tmp.path() + QStringLiteral("/out");
    const QString journalPath = folder + QLatin1Char('/') + BcFileBatch::journalName();
    QString staged;
    if (how == QLatin1String("copied")) {
        const QString other = tmp.path() + QStringLiteral("/other");
        staged = stoppedCommit(other);
        QVERIFY(!staged.isEmpty());
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/tiles")));
        QVERIFY(TestSupport::putFile(folder + QStringLiteral("/tiles/a.jpg"), "old a"));
        QVERIFY(QFile::copy(other + QLatin1Char('/') + BcFileBatch::journalName(), journalPath));
        // A hard link keeps the device and inode numbers of the staged file, which a copy would
        // not. The journal's entry therefore still fits the file, and only the folder differs.
        QVERIFY(::link(QFile::encodeName(other + QLatin1Char('/') + staged).constData(),
                       QFile::encodeName(folder + QLatin1Char('/') + staged).constData()) == 0);
    } else {
        staged = stoppedCommit(folder);
        QVERIFY(!staged.isEmpty());
    }
    const QByteArray sealed = TestSupport::fileBytes(journalPath);
    // Finds the start of the last line, the seal. The search begins before the final newline: in
    // "a\nb\nend\n", 8 bytes long, it starts at index 6, finds the newline at 3 and gives 4.
    const qsizetype seal = sealed.lastIndexOf('\n', sealed.size() - 2) + 1;
    struct stat status {};
    QVERIFY(::lstat(QFile::encodeName(folder + QLatin1Char('/') + staged).constData(), &status) == 0);
    // An entry that is true in every part: the staged name, the target, the file's real device and
    // inode numbers and 5, the length of "new a". If it is refused, the seal is the reason and not
    // a wrong detail.
    const QByteArray line = staged.toUtf8() + " tiles/a.jpg " + QByteArray::number(quint64(status.st_dev)) + ' '
                            + QByteArray::number(quint64(status.st_ino)) + " 5 -\n";
    // "added" puts the entry in front of an unchanged seal, "changed" alters one letter without
    // altering the length, and "cut" drops the seal line. "forged" removes the last three
    // characters, so that " 5 -" becomes " 5", and has no seal at all. "checksum" replaces the
    // seal with a SHA-256 that needs no key. "copied" matches no branch, because its journal is
    // already in the wrong folder.
    if (how == QLatin1String("added"))
        QVERIFY(TestSupport::putFile(journalPath, sealed.left(seal) + line + sealed.mid(seal)));
    else if (how == QLatin1String("changed"))
        QVERIFY(TestSupport::putFile(journalPath, QByteArray(sealed).replace("tiles/a.jpg", "tiles/A.jpg")));
    else if (how == QLatin1String("cut"))
        QVERIFY(TestSupport::putFile(journalPath, sealed.left(seal)));
    else if (how == QLatin1String("forged"))
        QVERIFY(TestSupport::putFile(journalPath, line.left(line.size() - 3) + '\n'));
    else if (how == QLatin1String("checksum"))
        QVERIFY(TestSupport::putFile(journalPath, sealed.left(seal) + "end 1 "
                                                      + QCryptographicHash::hash(sealed.left(seal), QCryptographicHash::Sha256).toHex()
                                                      + '\n'));
    QCOMPARE(BcFileBatch::completeInterrupted(BcBeneathFolder(folder)), QStringList());
    // Nothing placed: the target as it was; the staged file gone as a leftover, with the journal.
    QCOMPARE(TestSupport::fileBytes(folder + QStringLiteral("/tiles/a.jpg")), QByteArray("old a"));
    QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + staged));
    QVERIFY(!QFileInfo::exists(journalPath));
}

// A journal is itself written under a temporary name: a dot, the journal's name, another dot and
// six characters. The users' names miss that form narrowly, with five characters, no leading dot
// or seven characters, and must survive.
void TestSaveFile::aJournalHalfWrittenIsRemoved()
{
    QTemporaryDir tmp;
    const QString left = tmp.path() + QLatin1Char('/') + QLatin1Char('.') + BcFileBatch::journalName() + QStringLiteral(".a1B2c3");
    // Names a user may give files, near the journal's own.
    const QStringList users{"." + BcFileBatch::journalName() + ".a1B2c", BcFileBatch::journalName() + ".a1B2c3",
                            "." + BcFileBatch::journalName() + ".a1B2c3d"};
    // The content looks like the start of a journal with one entry but has no seal line. It must
    // be removed, not acted on.
    QVERIFY(TestSupport::putFile(left, "turnscope export journal 1\n.turnscope-export.staged.abcdef a.jpg 1 1 1 -\n"));
    for (const QString &name : users)
        QVERIFY(TestSupport::putFile(tmp.path() + QLatin1Char('/') + name, "the user's"));
    // No journal lies under its final name here, so the leftover has to be cleared even when there
    // is nothing to complete.
    QCOMPARE(BcFileBatch::completeInterrupted(BcBeneathFolder(tmp.path())), QStringList());
    QVERIFY(!QFileInfo::exists(left));
    for (const QString &name : users)
        QCOMPARE(TestSupport::fileBytes(tmp.path() + QLatin1Char('/') + name), QByteArray("the user's"));
}

void TestSaveFile::aBatchClearsWhatAKilledBatchLeft_data()
{
    QTest::addColumn<bool>("journal");
    QTest::newRow("no commit was begun") << false;
    QTest::newRow("a journal still needs them") << true;
}

// The first write into a folder clears staged files that an earlier batch left there, unless a
// journal in the root may still need them. The last of the users' names has the full form of a
// staged file but lies in "other", a folder this batch does not write to.
void TestSaveFile::aBatchClearsWhatAKilledBatchLeft()
{
    QFETCH(bool, journal);
    QTemporaryDir tmp;
    const QString left = tmp.path() + QStringLiteral("/tiles/.turnscope-export.staged.a1B2c3");
    // Names a user may give files, near the batch's own.
    const QStringList users{"tiles/.turnscope-export.staged.a1B2c", "tiles/.a.jpg.a1B2c3", "tiles/staged.a1B2c3", "other/.turnscope-export.staged.x1y2z3"};
    QVERIFY(TestSupport::putFile(left, "left over"));
    for (const QString &name : users)
        QVERIFY(TestSupport::putFile(tmp.path() + QLatin1Char('/') + name, "the user's"));
    // An empty journal is enough: its presence alone holds back the clearing, whatever it
    // contains.
    if (journal)
        QVERIFY(TestSupport::putFile(tmp.path() + QLatin1Char('/') + BcFileBatch::journalName(), ""));
    const BcBeneathFolder root(tmp.path());
    BcFileBatch batch;
    QVERIFY(batch.write(BcBeneathPlace{tmp.path(), QStringLiteral("tiles/a.jpg"), root},
                        [](QIODevice *device) { return device->write("new") == 3; }));
    // Checked before the batch ends, which shows that the clearing belongs to the write and not to
    // the commit or the discard.
    QCOMPARE(QFileInfo::exists(left), journal);
    batch.discard();
    for (const QString &name : users)
        QCOMPARE(TestSupport::fileBytes(tmp.path() + QLatin1Char('/') + name), QByteArray("the user's"));
}

void TestSaveFile::theDigestIsOfTheBytesTheFileHolds_data()
{
    // How a writer fills its file: the size of its pieces, and how far back (from the end of
    // each piece but the first) it goes to fill in what it left open, as a package's writer
    // fills in a member's header once the member is written.
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("back");
    QTest::addColumn<bool>("batch");
    for (const bool batch : {false, true}) {
        const char *how = batch ? "staged" : "written";
        QTest::addRow("%s: one piece", how) << 1 << 150000 << 0 << batch;
        QTest::addRow("%s: an empty file", how) << 1 << 0 << 0 << batch;
        QTest::addRow("%s: many small pieces", how) << 3000 << 37 << 0 << batch;
        QTest::addRow("%s: pieces larger than what waits", how) << 6 << (9 << 20) << 0 << batch;
        // Going back 69990 from the end of a 70000-byte piece puts the header 10 bytes after the
        // piece's start.
        QTest::addRow("%s: headers filled in after small members", how) << 200 << 70000 << 69990 << batch;
        // Pieces of 20 MiB, with the header written 5 bytes after the start of the second.
        QTest::addRow("%s: a header filled in after a member larger than what waits", how) << 2 << (20 << 20) << (20 << 20) - 5
                                                                                           << batch;
        // A negative back seeks forward. The second piece covers 1000 to 2000, then "HEAD" goes to
        // 7000, leaving 5000 zero bytes between. The third starts at 7004 and its "HEAD" at 13004,
        // so the file is 13008 bytes long.
        QTest::addRow("%s: a write past the end, the gap left as zeros", how) << 3 << 1000 << -5000 << batch;
    }
}

// The digest comes from the write itself, while the expected value is computed from the finished
// file read back from the disk. They agree only if bytes overwritten later and gaps never written
// are counted as the file finally holds them.
void TestSaveFile::theDigestIsOfTheBytesTheFileHolds()
{
    QFETCH(int, pieces);
    QFETCH(int, pieceSize);
    QFETCH(int, back);
    QFETCH(bool, batch);
    QTemporaryDir tmp;
    const auto writer = [&](QIODevice *device) {
        for (int i = 0; i < pieces; ++i) {
            const qint64 start = device->pos();
            if (device->write(QByteArray(pieceSize, char('a' + i % 26))) != pieceSize)
                return false;
            // The first piece is left as it is, so rows with a single piece never seek.
            if (i == 0 || back == 0)
                continue;
            // Back into what was written (or, going back less than nothing, past the end).
            const qint64 at = start + pieceSize - back;
            const qint64 end = device->pos();
            // After a header the writer returns to the end, so that the next piece follows the
            // last one. With a negative back it stays behind the "HEAD" just written, which is the
            // new end.
            if (!device->seek(at) || device->write("HEAD") != 4 || (back > 0 && !device->seek(end)))
                return false;
        }
        return true;
    };
    const BcBeneathFolder root(tmp.path());
    const BcBeneathPlace place{tmp.path(), QStringLiteral("file.bin"), root};
    QByteArray digest;
    QString error;
    if (batch) {
        BcFileBatch files;
        // The batch hands out the digest when the file is staged, before the commit puts it in
        // place.
        QVERIFY2(files.write(place, writer, &error, &digest), qPrintable(error));
        QVERIFY(files.commit(&error));
    } else {
        QVERIFY2(writeFileSafely(place, writer, &error, &digest), qPrintable(error));
    }
    // The same digest as an independent SHA-256 of the file as it lies on the disk.
    const QByteArray bytes = TestSupport::fileBytes(place.path());
    // Guards the comparison below: a file cut short would otherwise pass, as long as its digest
    // matched the shortened bytes.
    QVERIFY(bytes.size() >= qint64(pieces) * pieceSize);
    QCOMPARE(digest, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QCOMPARE(exportFileDigest(bytes), digest);
}

void TestSaveFile::theKeyedDigestIsTheStandardOne()
{
    // Records and journals sealed before keep their seals only if the keyed digest is the
    // standard one: checked against Qt's own, over keys about SHA-256's 64-byte block (shorter
    // ones padded, longer ones digested first) and messages cut anywhere in two.
    QRandomGenerator random(20261218);
    // Captures the generator by reference, so successive calls go on through one sequence and key
    // and message differ. The fixed seed repeats the same keys, messages and cuts on every run.
    const auto bytes = [&random](int size) {
        QByteArray made(size, Qt::Uninitialized);
        for (char &byte : made)
            byte = char(random.bounded(256));
        return made;
    };
    for (const int keySize : {0, 1, 32, 63, 64, 65, 200}) {
        // SHA-256 padding takes at least 9 bytes, so 55 and 119 are the longest messages that
        // still end within one and two 64-byte blocks: 55 + 9 = 64 and 119 + 9 = 128.
        for (const int size : {0, 1, 55, 64, 119, 4096, 400000}) {
            const QByteArray key = bytes(keySize);
            const QByteArray message = bytes(size);
            // bounded() excludes its upper limit, so size + 1 allows a cut at the very end. A cut
            // at 0 or at size leaves one of the two parts empty.
            const int cut = size == 0 ? 0 : int(random.bounded(size + 1));
            // Qt takes the message first and the key second, the reverse of keyed().
            const QByteArray expected = QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex();
            QCOMPARE(BcFileDigest::keyed(key, message.left(cut), message.mid(cut)), expected);
        }
    }
}

// The include after this line is needed because the Q_OBJECT class is defined in a source file:
// its generated code has to be compiled where the class is visible.
TURNSCOPE_TEST(TestSaveFile);
#include "tst_savefile.moc"
