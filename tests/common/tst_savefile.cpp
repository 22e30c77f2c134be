// Whole-file writes: a write that cannot be completed, for whatever reason, fails loudly
// and leaves the earlier file exactly as it was.
#include "common/bcsavefile.h"

#include "testsupport/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Files may not grow beyond limit bytes while it lives, the way a full disk stops them
// (writes fail with an error instead of a signal).
class FileSizeLimit
{
public:
    // Check isActive() before relying on the limit, since the system may refuse it.
    explicit FileSizeLimit(rlim_t limit)
    {
        // Comes before the limit is set: by default SIGXFSZ ends the process at the first write
        // past the limit.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit next = m_previous;
        // Lowers only the soft limit. The hard limit stays, so the destructor can raise the soft
        // one again without special rights.
        next.rlim_cur = limit;
        m_active = setrlimit(RLIMIT_FSIZE, &next) == 0;
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the signal stays ignored until the limit is lifted.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

// A file that cannot be opened also gives an empty array, so an empty result does not prove that
// the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
};

void TestSaveFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("directoryInPlace");
    // A small file sits in the write buffer until the last flush: that flush is where a
    // full disk shows.
    QTest::newRow("a small file that only the final flush cannot write") << 3000 << false;
    // Too large for the write buffer, so the error already shows during the write and not at the
    // last flush.
    QTest::newRow("a large file that fails while it is written") << 400000 << false;
    // No size limit applies in this case. The new bytes can be written, but a file cannot take the
    // place of a folder.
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
    // Starts as true, so the check below passes only if the write really reported failure.
    bool written = true;
    {
        // Room for the old file, not for the new one.
        FileSizeLimit limit(directoryInPlace ? RLIM_INFINITY : 1500);
        if (!limit.isActive())
            QSKIP("file size limits cannot be set here");
        // Both wordings are accepted, since a failure can come while writing or while replacing. A
        // missing warning fails the test, so a silent failure is caught too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot (write|replace)")));
        written = writeFileWhole(path, QByteArray(size, 'n'), &error);
    }
    QVERIFY(!written);
    // The message must name the file, so that a user can tell which one was not saved.
    QVERIFY2(error.contains(path), qPrintable(error));
    // The listing at the end takes only files, hidden ones included. The folder therefore does not
    // appear in it, but a leftover temporary file would.
    if (directoryInPlace)
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(readAll(path), old);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), directoryInPlace ? QStringList() : QStringList{"project.tscr"});
}

void TestSaveFile::writerFailureKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skin.bcsk"));
    QVERIFY(writeFileWhole(path, "old"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    // The callback writes some bytes and then reports failure. Those bytes must not reach the
    // path, which still has to hold "old".
    QVERIFY(!writeFileSafely(path, [](QIODevice *device) {
        device->write("half");
        return false;
    }));
    QCOMPARE(readAll(path), QByteArray("old"));
}

void TestSaveFile::successReplacesTheFile()
{
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so the first write has to create it.
    const QString path = dir.filePath(QStringLiteral("sub/page.html"));
    QVERIFY(writeFileWhole(path, "first"));
    QVERIFY(writeFileWhole(path, "second"));
    QCOMPARE(readAll(path), QByteArray("second"));
    // Just the page itself may remain: no temporary file and no backup copy.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestSaveFile::sameBytesLeaveTheFileAlone_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<bool>("kept");
    const QByteArray large(300000, 'x');
    QByteArray largeChangedAtTheEnd = large;
    // Writing through operator[] detaches this copy, so large keeps its last byte. The two arrays
    // then have the same size and differ in byte 299999 only, which a comparison that stops early
    // would miss.
    largeChangedAtTheEnd[large.size() - 1] = 'y';
    QTest::newRow("the same bytes keep the file and its time") << QByteArray("<vrobject/>") << QByteArray("<vrobject/>") << true;
    QTest::newRow("the same large file (many blocks) is kept") << large << large << true;
    // Nothing to compare byte by byte here, yet the existing file must still count as equal.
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
    // Dated an hour back, so any rewrite shows as a newer time. Without this, two writes close
    // together could carry the same time.
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    {
        // The inner block closes the file before it is written again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    QVERIFY(writeFileWhole(path, next));
    QCOMPARE(readAll(path), next);
    // The content is right in either case, so the time is what tells a kept file from a replaced
    // one.
    QCOMPARE(QFileInfo(path).lastModified() == earlier, kept);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"object.xml"});
}

TURNSCOPE_TEST(TestSaveFile);
#include "tst_savefile.moc"
