/*
 * Checks helpers that touch the operating system: sleeping, thread count, data folder, keeping the
 * system awake, deleting trees, showing files, screenshots and path comparison. File tests build
 * small trees in a QTemporaryDir, which removes them again at the end. Where a helper would reach
 * a desktop service, the test installs a fake through setCurrent(), which returns the previous
 * implementation so that it can be restored. Two tests skip themselves where the user's rights or
 * the platform make the check meaningless.
 */
#include "common/bcfilemanager.h"
#include "common/bckeepawake.h"
#include "common/bcplatformhelpers.h"
#include "testsupport/testsupport.h"

#include <QScreen>
#include <QtTest>

#include <unistd.h>

namespace {

// The parent folder must already exist. A failed QVERIFY2 marks the running test as failed but
// returns only from this helper, so the caller carries on. The file is closed when the QFile goes
// out of scope.
void writeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("x"))
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

} // namespace

class TestPlatformHelpers : public QObject
{
    Q_OBJECT

private slots:
    void sleepReturnsAtOnceForNonPositive()
    {
        // Only that these return; how long they take is not measured.
        sleepMs(0);
        // Converted to an unsigned 32-bit count, -5 would be 4294967291 ms, a sleep of about 49.7
        // days.
        sleepMs(-5);
    }

    void threadCountIsPositiveAndFixed()
    {
        const int first = idealThreadCount();
        QVERIFY(first >= 1);
        QCOMPARE(idealThreadCount(), first);
    }

    void userDataFolderIsTheXdgDataFolder()
    {
        // GenericDataLocation does not include the organisation or application name, so callers
        // append their own folder, as the last comparison does.
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(specialFolderPath().path(), expected);
        QCOMPARE(specialFolderPath().filePath(QStringLiteral("BrambleCrestSoftware/Turnscope4")),
                 expected + QStringLiteral("/BrambleCrestSoftware/Turnscope4"));
    }

    // Each returned value is the time since the last request that was let through, counted from 0
    // at first. A request is let through when that time is more than 10000 ms.
    void keepAwakeThrottle_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("returned");
        QTest::addColumn<int>("requests");

        // At 20000 the gap is 20000, so a request is made and counting restarts there. At 25000
        // the gap is only 5000, which leaves the total at 1.
        QTest::newRow("quiet start then two calls 5 s apart")
            << QList<qint64>{20000, 25000} << QList<qint64>{20000, 5000} << 1;
        QTest::newRow("exactly 10 s is not yet due") << QList<qint64>{10000} << QList<qint64>{10000} << 0;
        QTest::newRow("just over 10 s is due") << QList<qint64>{10001} << QList<qint64>{10001} << 1;
        // The call at 12000 is the first with a gap over 10000 and restarts the count. The next
        // gaps are 4000, 8000 and 12000, so the second request comes at 24000.
        QTest::newRow("steady stream asks once per interval")
            << QList<qint64>{4000, 8000, 12000, 16000, 20000, 24000}
            << QList<qint64>{4000, 8000, 12000, 4000, 8000, 12000} << 2;
    }

    void keepAwakeThrottle()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, returned);
        QFETCH(int, requests);

        BcFakeKeepAwake fake;
        BcKeepAwakeThrottle throttle(0);
        QList<qint64> actual;
        for (qint64 t : times)
            actual << throttle.request(t, &fake);
        QCOMPARE(actual, returned);
        QCOMPARE(fake.calls.load(), requests);
    }

    void keepSystemAwakeUsesTheInstalledImplementation()
    {
        auto fake = std::make_shared<BcFakeKeepAwake>();
        const std::shared_ptr<BcKeepAwake> previous = BcKeepAwake::setCurrent(fake);
        QVERIFY(previous);
        QVERIFY(keepSystemAwake() >= 0);
        QCOMPARE(BcKeepAwake::current(), std::shared_ptr<BcKeepAwake>(fake));
        // setCurrent() returns the implementation it replaces, so this line restores the previous
        // one and at the same time confirms that the fake was still installed.
        QCOMPARE(BcKeepAwake::setCurrent(previous), std::shared_ptr<BcKeepAwake>(fake));
    }

    // Links inside the tree must be deleted as links. Following dirlink would empty the outside
    // folder, whose two files are checked at the end.
    void removeTreeLeavesLinkTargetsAlone()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("outside/deep")));
        writeFile(dir.filePath(QStringLiteral("outside/keep.txt")));
        writeFile(dir.filePath(QStringLiteral("outside/deep/keep2.txt")));

        QVERIFY(dir.mkpath(QStringLiteral("tree/sub/subsub")));
        writeFile(dir.filePath(QStringLiteral("tree/a.txt")));
        // A listing that leaves out hidden entries would miss this file, and the folder could then
        // not be removed because it is not empty.
        writeFile(dir.filePath(QStringLiteral("tree/.hidden")));
        writeFile(dir.filePath(QStringLiteral("tree/sub/subsub/b.txt")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("tree/sub/dirlink"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside/keep.txt")),
                            dir.filePath(QStringLiteral("tree/filelink"))));
        // QFileInfo::exists() follows links and reports false for a dangling one, so a walk
        // relying on it would leave this entry behind.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("tree/dangling"))));

        QVERIFY(removeDirectoryRecursively(dir.filePath(QStringLiteral("tree"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tree"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("outside/keep.txt"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("outside/deep/keep2.txt"))));
    }

    void removeTreeGivenALinkRemovesOnlyTheLink()
    {
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("outside")));
        writeFile(dir.filePath(QStringLiteral("outside/keep.txt")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("link"))));

        QVERIFY(removeDirectoryRecursively(dir.filePath(QStringLiteral("link"))));
        // isSymbolicLink() looks at the link itself and not at the folder it points to, which is
        // meant to survive.
        QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("link"))).isSymbolicLink());
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("outside/keep.txt"))));
    }

    void removeTreeOfMissingPathFails()
    {
        QTemporaryDir root;
        QVERIFY(!removeDirectoryRecursively(root.filePath(QStringLiteral("missing"))));
    }

    void removeTreeStopsAtFirstFailure()
    {
        // The superuser can delete entries in a folder without write permission, so the failure
        // this test needs would not occur.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop the superuser");
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("tree/locked")));
        writeFile(dir.filePath(QStringLiteral("tree/locked/file.txt")));
        writeFile(dir.filePath(QStringLiteral("tree/z.txt")));
        const QString locked = dir.filePath(QStringLiteral("tree/locked"));
        // Read and execute let the walk list the folder, but without write permission its file
        // cannot be unlinked, so the removal fails there.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));

        QVERIFY(!removeDirectoryRecursively(dir.filePath(QStringLiteral("tree"))));
        // Folders come first, so the walk stopped before the file after them.
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("tree/z.txt"))));
        // Write permission is given back so that the QTemporaryDir can delete the folder when the
        // test ends.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void showInExplorerSelectsFilesAndOpensFolders()
    {
        QTemporaryDir root;
        QDir dir(root.path());
        writeFile(dir.filePath(QStringLiteral("file.txt")));
        // A name a shell would take as commands must reach the file manager verbatim.
        const QString hostile = dir.filePath(QStringLiteral("a; rm -rf ~ $(x).txt"));
        writeFile(hostile);

        auto fake = std::make_shared<BcFakeFileManager>();
        const std::shared_ptr<BcFileManager> previous = BcFileManager::setCurrent(fake);
        showInExplorer(dir.filePath(QStringLiteral("file.txt")));
        showInExplorer(hostile);
        showInExplorer(dir.path());
        showInExplorer(dir.filePath(QStringLiteral("not there yet.txt")));
        // The previous file manager is restored before the comparisons, because a failed QCOMPARE
        // returns at once and would leave the fake installed.
        BcFileManager::setCurrent(previous);

        // Only the existing folder is opened. The path that does not exist is treated like a file
        // and passed on as one.
        QCOMPARE(fake->shownFiles, (QStringList{dir.filePath(QStringLiteral("file.txt")), hostile,
                                                 dir.filePath(QStringLiteral("not there yet.txt"))}));
        QCOMPARE(fake->openedFolders, QStringList{dir.path()});
    }

    void screenshotIsWrittenInTheSuffixFormat()
    {
        QTemporaryDir root;
        const QString file = root.filePath(QStringLiteral("screen.png"));
        saveScreenshot(file);
        const QImage picture(file);
        if (picture.isNull())
            QSKIP("this platform cannot grab its screen");
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The screen reports its size in device-independent pixels while the picture holds
        // physical ones: 1920x1080 at a ratio of 2 gives 3840x2160.
        QCOMPARE(picture.size(), screen->size() * screen->devicePixelRatio());
    }

    void commonAncestorPath_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("ancestor");

        QTest::newRow("siblings meet at the parent") << "a/b/c" << "a/x" << "a";
        // As plain text the two paths share the prefix "a/b", which would wrongly be taken as the
        // ancestor. Compared by component, b and bc differ and only "a" remains.
        QTest::newRow("whole components only") << "a/b" << "a/bc" << "a";
        QTest::newRow("same folder") << "a/b" << "a/b" << "a/b";
        QTest::newRow("first is an ancestor") << "a" << "a/b/c" << "a";
        QTest::newRow("second is an ancestor") << "a/b/c" << "a" << "a";
        // The link points to the folder outside, next to a. Were it resolved, the two paths would
        // meet at the temporary root instead of at a.
        QTest::newRow("link is not resolved") << "a/link" << "a/x" << "a";
    }

    void commonAncestorPath()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, ancestor);

        QTemporaryDir root;
        QDir dir(root.path());
        for (const char *folder : {"a/b/c", "a/bc", "a/x", "outside"})
            QVERIFY(dir.mkpath(QString::fromLatin1(folder)));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("a/link"))));

        // The leading :: is required, since this test slot has the same name as the helper and
        // would hide it.
        QCOMPARE(::commonAncestorPath(QDir(dir.filePath(first)), QDir(dir.filePath(second))),
                 QDir(dir.filePath(ancestor)).absolutePath());
    }
};

TURNSCOPE_TEST(TestPlatformHelpers);
#include "tst_platformhelpers.moc"
