// The batch export as the program runs it: exit code, console report and the files a
// run leaves behind.
#include "testsupport/testsupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestBatchProgram : public QObject
{
    Q_OBJECT

private slots:
    void programExitCode_data();
    void programExitCode();

};

void TestBatchProgram::programExitCode_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrText");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("createprojectfile and nooutput write the project and end with 0")
        << "template.tscr" << 2 << QStringList{"--createprojectfile", "--nooutput"} << 0 << ""
        << QStringList{"mug.tscr"};
    QTest::newRow("a full export writes the page, the configuration and the player")
        << "full.tscr" << 2 << QStringList{} << 0 << ""
        << QStringList{"output/index.html", "output/object.xml", "output/turnscope_player.js"};
    QTest::newRow("a count mismatch ends non-zero and says why on the console")
        << "full.tscr" << 1 << QStringList{"--createprojectfile"} << 1
        << "doesn't match the number of images in the project" << QStringList{};
}

void TestBatchProgram::programExitCode()
{
    QFETCH(QString, templateName);
    QFETCH(int, imageCount);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrText);
    QFETCH(QStringList, written);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/turnscope");
    QVERIFY2(QFileInfo::exists(program), "build the turnscope target first");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < imageCount; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 90, 200, 200));
        QVERIFY(image.save(folder + QStringLiteral("/c%1.jpg").arg(i)));
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(program, QStringList{QStringLiteral("-x"), QStringLiteral("-t"),
                                       TestSupport::dataPath(QStringLiteral("batch/") + templateName)}
                               + options + QStringList{folder});
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(errors));
    QVERIFY2(errors.contains(stderrText), qPrintable(errors));
    for (const QString &file : written)
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + file), qPrintable(file + QLatin1Char('\n') + errors));
    if (written.isEmpty())
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/mug.tscr")));
}

TURNSCOPE_TEST(TestBatchProgram);
#include "tst_batchprogram.moc"
