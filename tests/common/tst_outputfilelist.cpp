/*
 * Checks a list of output files that keeps one flat sequence of names next to named groups, and
 * that also hands out file names. The tests show where the two views differ: groups come back
 * sorted, files keep the order in which they were added, and duplicates are removed from one view
 * at a time. The naming tests turn source paths into lower-case names that stay inside the target
 * folder. The last test adds from several threads at once.
 */
#include "common/outputfilelist.h"
#include "testsupport/testsupport.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

class TestOutputFileList : public QObject
{
    Q_OBJECT

private slots:
    void groupsAreSortedFilesKeepTheirOrder()
    {
        OutputFileList list;
        list.addFile(QStringLiteral("one"), QStringLiteral("b"));
        list.addFile(QStringLiteral("two"), QStringLiteral("a"));
        // The second "one" is kept, since adding does not look for duplicates. It therefore
        // appears twice in files() and in group b, and count() is 4, not 3.
        list.addFiles({QStringLiteral("three"), QStringLiteral("one")}, QStringLiteral("b"));
        QCOMPARE(list.groups(), (QStringList{"a", "b"}));
        QCOMPARE(list.files(), (QStringList{"one", "two", "three", "one"}));
        QCOMPARE(list.filesInGroup(QStringLiteral("b")), (QStringList{"one", "three", "one"}));
        QCOMPARE(list.count(), 4);
    }

    // The lookup itself changes the list: after asking for an unknown group, groups() reports it
    // although it holds no file.
    void askingForAMissingGroupAddsIt()
    {
        OutputFileList list;
        QVERIFY(list.filesInGroup(QStringLiteral("tiles_lobj")).isEmpty());
        QCOMPARE(list.groups(), QStringList{"tiles_lobj"});
    }

    void removeDuplicates()
    {
        OutputFileList list;
        list.addFiles({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")}, QString());
        // The argument "<all>" works on the flat sequence, and any other value names a group. Each
        // call returns how many entries it dropped, here 1, for the second x.
        QCOMPARE(list.removeDuplicates(QStringLiteral("<all>")), 1);
        QCOMPARE(list.files(), (QStringList{"x", "y"}));
        // The groups are left as they were.
        QCOMPARE(list.filesInGroup(QString()), (QStringList{"x", "y", "x"}));
        QCOMPARE(list.removeDuplicates(QString()), 1);
        QCOMPARE(list.filesInGroup(QString()), (QStringList{"x", "y"}));
    }

    void assignRegroupsAndClearKeepsUniqueNames()
    {
        OutputFileList source;
        source.addFile(QStringLiteral("t1"), QStringLiteral("tiles_lobj"));
        source.addFile(QStringLiteral("page"), QString());
        source.addFile(QStringLiteral("lib"), QStringLiteral("3rdparty"));

        OutputFileList list;
        const QDir folder(QStringLiteral("/out"));
        const QString name = list.uniqueFileName(QStringLiteral("/src/a.png"), folder);
        list.addFile(QStringLiteral("old"), QString());
        list.assign(source);
        // The files were added as t1, page, lib, but assign() takes them group by group in sorted
        // order: the unnamed group, then 3rdparty, then tiles_lobj. The entry "old" is replaced,
        // not merged.
        QCOMPARE(list.files(), (QStringList{"page", "lib", "t1"}));
        QCOMPARE(list.groups(), (QStringList{"", "3rdparty", "tiles_lobj"}));

        list.clear();
        QCOMPARE(list.count(), 0);
        QVERIFY(list.groups().isEmpty());
        // clear() drops files and groups, yet asking again for the same source and folder still
        // gives the name handed out before.
        QCOMPARE(list.uniqueFileName(QStringLiteral("/src/a.png"), folder), name);
    }

    // Names are compared after lower-casing, so Photo.JPG, photo.jpg and PHOTO.jpg collide
    // although their folders differ. They become photo.jpg, photo_1.jpg and photo_2.jpg, and
    // asking again for the first source returns its first name instead of photo_3.jpg.
    void uniqueFileNameNumbersCollisions()
    {
        OutputFileList list;
        const QDir folder(QStringLiteral("/out/media"));
        const QString first = list.uniqueFileName(QStringLiteral("/A/Photo.JPG"), folder);
        QCOMPARE(first, QStringLiteral("photo.jpg"));
        list.addFile(folder.filePath(first), QString());
        const QString second = list.uniqueFileName(QStringLiteral("/B/photo.jpg"), folder);
        QCOMPARE(second, QStringLiteral("photo_1.jpg"));
        list.addFile(folder.filePath(second), QString());
        QCOMPARE(list.uniqueFileName(QStringLiteral("/C/PHOTO.jpg"), folder), QStringLiteral("photo_2.jpg"));
        QCOMPARE(list.uniqueFileName(QStringLiteral("/A/Photo.JPG"), folder), first);
    }

    void uniqueFileNameIsAPlainName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");

        QTest::newRow("no suffix keeps the trailing dot") << "/src/README" << "readme.";
        // Both characters of the base name are dropped, and an empty base is replaced by "file".
        // The rows with only dots or a blank end the same way.
        QTest::newRow("only disallowed characters") << QStringLiteral("/src/\u4e2d\u6587.png") << "file.png";
        QTest::newRow("parent folder as a source") << "/src/x/.." << "file.";
        QTest::newRow("current folder as a source") << "/src/." << "file.";
        QTest::newRow("dots only") << "/src/....png" << "file.png";
        QTest::newRow("hidden file") << "/src/.htaccess" << "file.htaccess";
        QTest::newRow("backslashes in the base name") << "/src/..\\..\\evil.js" << "....evil.js";
        // Split at the last dot, the base is "a.j\." and the suffix "\p". Without the backslashes
        // they are "a.j." and "p", and joined by a dot they give "a.j..p".
        QTest::newRow("backslashes in the suffix") << "/src/a.j\\..\\p" << "a.j..p";
        QTest::newRow("separators in the suffix") << "/src/a.\\p" << "a.p";
        QTest::newRow("blank only") << "/src/ .png" << "file.png";
    }

    void uniqueFileNameIsAPlainName()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);

        OutputFileList list;
        const QDir folder(QStringLiteral("/out/media"));
        const QString result = list.uniqueFileName(source, folder);
        QCOMPARE(result, name);
        QVERIFY(!result.contains(QLatin1Char('/')));
        QVERIFY(!result.contains(QLatin1Char('\\')));
        QVERIFY(result != QLatin1String(".") && result != QLatin1String(".."));
        // Comparing the parent folder of the joined path catches a name that would climb out of
        // the folder or into a subfolder, whatever characters it is made of.
        QCOMPARE(QFileInfo(folder.filePath(result)).absolutePath(), folder.absolutePath());
    }

    void concurrentWritersLoseNothing()
    {
        OutputFileList list;
        QList<QFuture<void>> writers;
        for (int w = 0; w < 4; ++w) {
            // The loop counter is captured by value because it changes while earlier writers still
            // run. The list is shared by reference, so it must outlive every writer.
            writers << QtConcurrent::run([&list, w] {
                for (int i = 0; i < 500; ++i)
                    list.addFile(QStringLiteral("%1/%2").arg(w).arg(i), QStringLiteral("tiles_lobj"));
            });
        }
        // All writers have to finish before the counts are read. Their entries interleave in no
        // fixed order, so only the totals are compared: 4 writers with 500 files each make 2000.
        for (QFuture<void> &writer : writers)
            writer.waitForFinished();
        QCOMPARE(list.count(), 2000);
        QCOMPARE(list.filesInGroup(QStringLiteral("tiles_lobj")).size(), 2000);
    }
};

TURNSCOPE_TEST(TestOutputFileList);
#include "tst_outputfilelist.moc"
