// Whole-file writes: a write that cannot be completed, for whatever reason, fails loudly
// and leaves the earlier file exactly as it was.
#include "common/boundary/bcsavefile.h"

#include "testsupport/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>

#include <sys/resource.h>

namespace {

using TestSupport::FileSizeLimit;

} // namespace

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
    void aBatchClearsWhatAKilledBatchLeft_data();
    void aBatchClearsWhatAKilledBatchLeft();
};

void TestSaveFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("directoryInPlace");
    // A small file sits in the write buffer until the last flush: that flush is where a
    // full disk shows.
    QTest::newRow("a small file that only the final flush cannot write") << 3000 << false;
    QTest::newRow("a large file that fails while it is written") << 400000 << false;
    QTest::newRow("a folder in the file's place") << 100 << true;
}

void TestSaveFile::failedWriteKeepsTheOldFile()
{
    QFETCH(int, size);
    QFETCH(bool, directoryInPlace);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.tscr"));
    const QByteArray old(1000, 'o');
    if (directoryInPlace) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }

    QString error;
    bool written = true;
    {
        // Room for the old file, not for the new one.
        FileSizeLimit limit(directoryInPlace ? RLIM_INFINITY : 1500);
        if (!limit.isActive())
            QSKIP("file size limits cannot be set here");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot (write|replace)")));
        written = writeFileWhole(path, QByteArray(size, 'n'), &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(path), qPrintable(error));
    if (directoryInPlace)
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(TestSupport::fileBytes(path), old);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), directoryInPlace ? QStringList() : QStringList{"project.tscr"});
}

void TestSaveFile::writerFailureKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skin.bcsk"));
    QVERIFY(writeFileWhole(path, "old"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    QVERIFY(!writeFileSafely(path, [](QIODevice *device) {
        device->write("half");
        return false;
    }));
    QCOMPARE(TestSupport::fileBytes(path), QByteArray("old"));
}

void TestSaveFile::successReplacesTheFile()
{
    QTemporaryDir dir;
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
    largeChangedAtTheEnd[large.size() - 1] = 'y';
    QTest::newRow("the same bytes keep the file and its time") << QByteArray("<vrobject/>") << QByteArray("<vrobject/>") << true;
    QTest::newRow("the same large file (many blocks) is kept") << large << large << true;
    QTest::newRow("an empty file written empty is kept") << QByteArray() << QByteArray() << true;
    QTest::newRow("other bytes of the same size replace it") << QByteArray("abc") << QByteArray("abd") << false;
    QTest::newRow("a change in the last block replaces it") << large << largeChangedAtTheEnd << false;
    QTest::newRow("a longer file replaces it") << QByteArray("abc") << QByteArray("abcd") << false;
}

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
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    QVERIFY(writeFileWhole(path, next));
    QCOMPARE(TestSupport::fileBytes(path), next);
    QCOMPARE(QFileInfo(path).lastModified() == earlier, kept);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"object.xml"});
}

void TestSaveFile::batchPlacesFilesOnlyWhenCommitted_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("a committed batch replaces every file") << QStringLiteral("commit");
    QTest::newRow("a discarded batch leaves every file as it was") << QStringLiteral("discard");
    QTest::newRow("a batch that goes uncommitted leaves every file as it was") << QStringLiteral("drop");
}

void TestSaveFile::batchPlacesFilesOnlyWhenCommitted()
{
    QFETCH(QString, end);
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
    const QStringList before = tiles.entryList(QDir::Files | QDir::Hidden);
    {
        BcFileBatch batch;
        const auto bytes = [](const QByteArray &text) {
            return [text](QIODevice *device) { return device->write(text) == text.size(); };
        };
        QVERIFY(batch.write(changed, bytes("new")));
        QVERIFY(batch.write(same, bytes("kept")));
        QVERIFY(batch.write(fresh, bytes("fresh")));
        // Nothing is in place before the commit.
        QCOMPARE(TestSupport::fileBytes(changed), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(fresh));
        QVERIFY(!batch.isEmpty());
        if (end == QLatin1String("commit")) {
            QString error;
            QString failed;
            QVERIFY2(batch.commit(&error, &failed), qPrintable(error));
            QVERIFY(failed.isEmpty());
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
    QCOMPARE(QFileInfo(same).lastModified(), earlier);
    // No temporary file is left behind, whatever the end.
    QStringList after = before;
    if (committed)
        after << QStringLiteral("c0_l1_0_0.jpg");
    after.sort();
    QCOMPARE(tiles.entryList(QDir::Files | QDir::Hidden), after);
}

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
    QVERIFY(!batch.write(dir.filePath(QStringLiteral("d.jpg")), [](QIODevice *device) {
        device->write("half");
        return false;
    }, &error));
    QVERIFY2(error.contains(QStringLiteral("d.jpg")), qPrintable(error));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot replace")));
    QString failed;
    QVERIFY(!batch.commit(&error, &failed));
    QCOMPARE(failed, blocked);
    QVERIFY2(error.contains(blocked), qPrintable(error));
    // The others are in place; the folder is untouched and nothing is left beside them.
    QCOMPARE(TestSupport::fileBytes(first), QByteArray("tile"));
    QCOMPARE(TestSupport::fileBytes(last), QByteArray("tile"));
    QVERIFY(QFileInfo(blocked).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jpg", "c.jpg"}));
}

void TestSaveFile::batchWrittenFromManyThreads()
{
    QTemporaryDir dir;
    BcFileBatch batch;
    constexpr int files = 64;
    QList<int> numbers;
    for (int i = 0; i < files; ++i)
        numbers << i;
    std::atomic<int> written{0};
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
        batch.keepJournals();
        for (const char *name : {"tiles/a.jpg", "tiles/b.jpg"}) {
            const QByteArray bytes = QByteArray("new ") + name;
            QVERIFY(batch.write(BcBeneathPlace{tmp.path(), QString::fromLatin1(name), root},
                                [bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }));
        }
        const BcBeneathPlace waiting = batch.pendingPlace(tmp.path() + QStringLiteral("/tiles/b.jpg"));
        QVERIFY(!waiting.relative.isEmpty());
        QVERIFY(batch.commit());
        // As if the kill came between the two renames: b back under its temporary name.
        QVERIFY(QFile::rename(tmp.path() + QStringLiteral("/tiles/b.jpg"), waiting.path()));
        QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/tiles/b.jpg"), "old b"));
    }
    QVERIFY(QFileInfo::exists(tmp.path() + QLatin1Char('/') + BcFileBatch::journalName()));
    // A journal naming a file of the user's, or a file outside, places nothing.
    {
        QFile journal(tmp.path() + QLatin1Char('/') + BcFileBatch::journalName());
        QVERIFY(journal.open(QIODevice::Append));
        journal.write("mine.txt tiles/a.jpg 1 1 1\n../x/.turnscope-export.staged.abcdef ../x/y 1 1 1\n");
    }
    QStringList placed = BcFileBatch::completeInterrupted(root);
    placed.sort();
    QCOMPARE(placed, (QStringList{"tiles/a.jpg", "tiles/b.jpg"}));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/tiles/a.jpg")), QByteArray("new tiles/a.jpg"));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/tiles/b.jpg")), QByteArray("new tiles/b.jpg"));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/mine.txt")), QByteArray("the user's"));
    // Nothing is left under a temporary name, nor the journal.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.txt"});
    QCOMPARE(QDir(tmp.path() + QStringLiteral("/tiles")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jpg", "b.jpg"}));
}


void TestSaveFile::aBatchClearsWhatAKilledBatchLeft_data()
{
    QTest::addColumn<bool>("journal");
    QTest::newRow("no commit was begun") << false;
    QTest::newRow("a journal still needs them") << true;
}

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
    if (journal)
        QVERIFY(TestSupport::putFile(tmp.path() + QLatin1Char('/') + BcFileBatch::journalName(), ""));
    const BcBeneathFolder root(tmp.path());
    BcFileBatch batch;
    QVERIFY(batch.write(BcBeneathPlace{tmp.path(), QStringLiteral("tiles/a.jpg"), root},
                        [](QIODevice *device) { return device->write("new") == 3; }));
    QCOMPARE(QFileInfo::exists(left), journal);
    batch.discard();
    for (const QString &name : users)
        QCOMPARE(TestSupport::fileBytes(tmp.path() + QLatin1Char('/') + name), QByteArray("the user's"));
}

TURNSCOPE_TEST(TestSaveFile);
#include "tst_savefile.moc"
