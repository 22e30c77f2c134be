// The version line and "--cli": answered by the program before anything else exists.
#include "app/bcapplication.h"

#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Checks the version texts inside the test process, then starts the built turnscope program as a
// child process to see what its command line does. program() runs it without a display and with
// empty home and working directories, which must still be empty afterwards. The last test gives it
// an offscreen platform instead, because there the whole application starts before it answers.
// Both runs find the program relative to the test's own directory, so it has to be built first.
class TestVersion : public QObject
{
    Q_OBJECT

private slots:
    void versionLineText();
    void program_data();
    void program();
    void longerVersionArgumentStartsTheApplication();
};

void TestVersion::versionLineText()
{
    // The line ends with a newline because it is compared with the program's raw output below.
    QCOMPARE(versionLine(), QByteArray("Turnscope 4.0.1a/20869 May 28 2024, 16:55:47\n"));
    QCOMPARE(productVersionString(), QStringLiteral("Turnscope 4.0.1a"));
}

// The position of the option does not matter: it is found after a project name and before an
// argument such as "-x".
void TestVersion::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    const QByteArray line("Turnscope 4.0.1a/20869 May 28 2024, 16:55:47\n");
    QTest::newRow("V alone") << QStringList{"-V"} << line;
    QTest::newRow("V after other arguments ends before them") << QStringList{"a.tscr", "--debug", "-V", "-x"} << line;
    QTest::newRow("cli ends with nothing written") << QStringList{"--cli"} << QByteArray();
    QTest::newRow("cli after other arguments") << QStringList{"a.tscr", "-x", "--cli"} << QByteArray();
}

void TestVersion::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/turnscope");
    QVERIFY2(QFileInfo::exists(program), "build the turnscope target first");

    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    // These variables take precedence over HOME, so leaving them set could send files to places
    // the checks below do not look at.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(name));
    // No display at all: the answer must come before any window system is needed.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work.path());
    process.start(program, arguments);
    // Also fails when the program could not be started or is still running after 30 seconds.
    QVERIFY(process.waitForFinished(30000));
    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), output);

    // Neither settings nor logs nor lock files were created.
    QDirIterator homeFiles(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
    QVERIFY2(!homeFiles.hasNext(), qPrintable(homeFiles.hasNext() ? homeFiles.next() : QString()));
    // Hidden entries are included, since settings and lock files often start with a dot.
    QVERIFY(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestVersion::longerVersionArgumentStartsTheApplication()
{
    // Not "-V" for the entry, so the application and its first window are built before
    // the scan meets it.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/turnscope");
    QVERIFY2(QFileInfo::exists(program), "build the turnscope target first");
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    // Settings and data go into the temporary home, as this run does start the application and
    // must not touch the user's own files.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The application needs a window system here; offscreen provides one without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    // "-Version" begins with "-V" but is not equal to it, and that difference is what sends it
    // past the early answer.
    process.start(program, {QStringLiteral("a.tscr"), QStringLiteral("-Version")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("Turnscope 4.0.1a/20869 May 28 2024, 16:55:47\n"));
}

TURNSCOPE_TEST(TestVersion);
#include "tst_version.moc"
