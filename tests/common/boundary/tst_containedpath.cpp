#include "common/boundary/bccontainedpath.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestContainedPath : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_folder;

private slots:
    void initTestCase()
    {
        // root/out holds what must never be reached; root/folder is the folder written to.
        QVERIFY(m_root.isValid());
        QDir root(m_root.path());
        QVERIFY(root.mkpath(QStringLiteral("out")));
        QVERIFY(root.mkpath(QStringLiteral("folder/sub")));
        QFile secret(root.filePath(QStringLiteral("out/secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        m_folder = root.filePath(QStringLiteral("folder"));
        QDir folder(m_folder);
        QVERIFY(QFile::link(root.filePath(QStringLiteral("out")), folder.filePath(QStringLiteral("outlink"))));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("out/secret.txt")), folder.filePath(QStringLiteral("outfile"))));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("out/none")), folder.filePath(QStringLiteral("dangling"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("sub")), folder.filePath(QStringLiteral("inlink"))));
        QVERIFY(QFile::link(m_folder, folder.filePath(QStringLiteral("sub/up"))));
        // A relative link that climbs out.
        QVERIFY(QFile::link(QStringLiteral("../../out"), folder.filePath(QStringLiteral("sub/climb"))));
    }

    void join_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to the folder; empty when refused

        QTest::newRow("plain name") << "a.txt" << "a.txt";
        QTest::newRow("name in a subfolder") << "sub/a.txt" << "sub/a.txt";
        QTest::newRow("subfolder that does not exist yet") << "new/deeper/a.txt" << "new/deeper/a.txt";
        QTest::newRow("dot components are dropped") << "./sub/./a.txt" << "sub/a.txt";
        QTest::newRow("doubled separators are cleaned") << "sub//a.txt" << "sub/a.txt";
        QTest::newRow("backslashes are separators") << "sub\\a.txt" << "sub/a.txt";
        QTest::newRow("three dots are a name") << "..." << "...";
        QTest::newRow("dots inside a name are a name") << "..a..b" << "..a..b";
        QTest::newRow("link to a folder inside") << "inlink/a.txt" << "inlink/a.txt";
        QTest::newRow("link back to the folder itself") << "sub/up/a.txt" << "sub/up/a.txt";

        QTest::newRow("empty name") << "" << "";
        QTest::newRow("only the folder itself") << "." << "";
        QTest::newRow("only separators") << "//" << "";
        QTest::newRow("parent") << ".." << "";
        QTest::newRow("parent then a name") << "../out/secret.txt" << "";
        QTest::newRow("climbing back out after a subfolder") << "sub/../../out/secret.txt" << "";
        QTest::newRow("parent that would stay inside") << "sub/../a.txt" << "";
        QTest::newRow("trailing parent") << "sub/.." << "";
        QTest::newRow("parent with backslashes") << "..\\out\\secret.txt" << "";
        QTest::newRow("absolute path") << "/etc/passwd" << "";
        QTest::newRow("absolute path with backslash") << "\\etc\\passwd" << "";
        QTest::newRow("network share") << "\\\\server\\share\\a.txt" << "";
        QTest::newRow("drive letter with separator") << "C:\\Windows\\a.txt" << "";
        QTest::newRow("drive-relative name") << "c:a.txt" << "";
        QTest::newRow("NUL character") << QStringLiteral("a.txt") + QChar(0) + QStringLiteral(".jpg") << "";
        QTest::newRow("link to a folder outside") << "outlink/secret.txt" << "";
        QTest::newRow("link to a file outside") << "outfile" << "";
        QTest::newRow("new file below a link outside") << "outlink/new/a.txt" << "";
        QTest::newRow("broken link") << "dangling" << "";
        QTest::newRow("relative link climbing out") << "sub/climb/secret.txt" << "";
    }

    void join()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);

        QString why;
        const QString result = containedPath(m_folder, name, &why);
        if (expected.isEmpty()) {
            QVERIFY2(result.isEmpty(), qPrintable(result));
            QVERIFY(!why.isEmpty());
        } else {
            QCOMPARE(result, m_folder + QLatin1Char('/') + expected);
            QVERIFY(why.isEmpty());
        }
    }

    void missingFolderIsCheckedByName()
    {
        const QString folder = m_root.filePath(QStringLiteral("not yet"));
        QCOMPARE(containedPath(folder, QStringLiteral("a/b.txt")), folder + QStringLiteral("/a/b.txt"));
        QVERIFY(containedPath(folder, QStringLiteral("../out/secret.txt")).isEmpty());
    }

    void relativeFolderBecomesAbsolute()
    {
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_root.path()));
        const QString result = containedPath(QStringLiteral("folder"), QStringLiteral("a.txt"));
        QDir::setCurrent(saved);
        QCOMPARE(result, m_folder + QStringLiteral("/a.txt"));
    }

    void emptyFolderIsRefused()
    {
        QVERIFY(containedPath(QString(), QStringLiteral("a.txt")).isEmpty());
    }
};

TURNSCOPE_TEST(TestContainedPath);
#include "tst_containedpath.moc"
