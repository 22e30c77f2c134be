// The argument scan of the application body and the debug log it can switch on.
#include "app/bccommandline.h"
#include "app/debuglog.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test calls a method ending in _data first and then runs the method of the same name once for
// each row. The tests without rows need real files or an installed message handler.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scan_data();
    void scan();
    void folderBeforeBatchIsExpanded();
    void helpAndUnknownOptions_data();
    void helpAndUnknownOptions();
    void debugLogLines();
    void longMessagesAreCut_data();
    void longMessagesAreCut();
    void debugOptionLogsFromItsArgumentOn();

private:
    // Removes itself and its content when the test object is destroyed. The tests only read from
    // it after initTestCase().
    QTemporaryDir m_dir;
    QString m_folder;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.filePath(QStringLiteral("shots"));
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/sub")));
    // The files are empty, so a folder can be sorted out by file names but not by content. The
    // text file and the sub folder are there to be left out: folderBeforeBatchIsExpanded() expects
    // the other four names.
    for (const char *name : {"a.jpg", "b.tiff", "movie.mov", "p.tscr", "notes.txt"}) {
        QFile file(m_folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestCommandLine::scan_data()
{
    // Column names and types must match the QFETCH lines in scan(). The options column holds the
    // expected bits of batchOptions.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("printVersion");

    QTest::newRow("plain files are kept in order")
        << QStringList{"b.tscr", "a.jpg"} << false << "" << QStringList{"b.tscr", "a.jpg"} << 0 << false;
    // Two options set two bits: 0x28 is 0x20 + 0x08. The spelling in mixed and full capitals must
    // not matter.
    QTest::newRow("option names in capitals work like lower case")
        << QStringList{"--CreateProjectFile", "--NOOUTPUT"} << false << "" << QStringList{} << 0x28 << false;
    // Three options add up to three bits, 1 + 2 + 4 = 0x07, so a later option must not overwrite
    // an earlier one.
    QTest::newRow("ask options are collected")
        << QStringList{"--askprocess", "--askvp", "--askud"} << false << "" << QStringList{} << 0x07 << false;
    // The path at the end must survive: none of these options may take the argument after it as a
    // value.
    QTest::newRow("accepted and unknown options do nothing")
        << QStringList{"--opencapture", "--connectcamera", "--connectturntable", "--whatever", "a.tscr"} << false
        << "" << QStringList{"a.tscr"} << 0 << false;
    QTest::newRow("swf skips the argument after it")
        << QStringList{"--swf", "movie.swf", "a.tscr"} << false << "" << QStringList{"a.tscr"} << 0 << false;
    // There is no argument left to skip, and the scan has to end normally with the earlier file
    // kept.
    QTest::newRow("swf as the last argument")
        << QStringList{"a.tscr", "--swf"} << false << "" << QStringList{"a.tscr"} << 0 << false;
    // An argument that merely begins with -x counts as well, and meeting it a second time does not
    // switch the batch off again.
    QTest::newRow("x selects the batch and stays set")
        << QStringList{"-x", "a.tscr", "-xanything"} << true << "" << QStringList{"a.tscr"} << 0 << false;
    QTest::newRow("a capital X selects no batch")
        << QStringList{"-X", "a.tscr"} << false << "" << QStringList{"a.tscr"} << 0 << false;
    // The template path must not turn up among the files too; the folder name after it is an
    // ordinary input.
    QTest::newRow("t takes the next argument as template")
        << QStringList{"-x", "-t", "tpl.tscr", "shots"} << true << "tpl.tscr" << QStringList{"shots"} << 0 << false;
    QTest::newRow("t as the last argument sets no template")
        << QStringList{"a.jpg", "-t"} << false << "" << QStringList{"a.jpg"} << 0 << false;
    // Without a letter after the dash there is no option to read, so the argument is kept like a
    // file name.
    QTest::newRow("a lone dash is a path")
        << QStringList{"-"} << false << "" << QStringList{"-"} << 0 << false;
    // The file before -V is kept and the one after it is never reached.
    QTest::newRow("V stops the scan")
        << QStringList{"a.tscr", "-V", "b.tscr"} << false << "" << QStringList{"a.tscr"} << 0 << true;
    QTest::newRow("a longer argument starting with V prints the version too")
        << QStringList{"-Version"} << false << "" << QStringList{} << 0 << true;
    // With -x already seen, the folder stays a single entry. folderBeforeBatchIsExpanded() has the
    // opposite order and gets the files inside instead.
    QTest::newRow("a folder after x goes to the batch whole")
        << QStringList{"-x", "%folder%"} << true << "" << QStringList{"%folder%"} << 0 << false;
}

void TestCommandLine::scan()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, batch);
    QFETCH(QString, templatePath);
    QFETCH(QStringList, files);
    QFETCH(int, options);
    QFETCH(bool, printVersion);
    // The placeholder is replaced in the input and in the expected files alike, so both name the
    // same temporary folder.
    arguments.replaceInStrings(QStringLiteral("%folder%"), m_folder);
    files.replaceInStrings(QStringLiteral("%folder%"), m_folder);
    // The first entry stands for the program name. No row expects it among the files, so the scan
    // has to pass over it.
    arguments.prepend(QStringLiteral("turnscope"));

    // A new object for each row, because the scan adds to lists and flags that would otherwise
    // carry over.
    BcCommandLine commandLine;
    commandLine.scan(arguments);
    QCOMPARE(commandLine.batch, batch);
    QCOMPARE(commandLine.templatePath, templatePath);
    QCOMPARE(commandLine.files, files);
    QCOMPARE(commandLine.batchOptions, options);
    QCOMPARE(commandLine.printVersion, printVersion);
}

void TestCommandLine::folderBeforeBatchIsExpanded()
{
    BcCommandLine commandLine;
    // The folder is read before the batch is chosen. Its files are therefore listed one by one,
    // even though the batch flag is set in the end.
    commandLine.scan({QStringLiteral("turnscope"), m_folder, QStringLiteral("-x")});
    QVERIFY(commandLine.batch);
    QStringList files = commandLine.files;
    // Sorted so that the comparison does not depend on the order in which the file system lists
    // the folder.
    files.sort();
    const QStringList expected = {m_folder + QStringLiteral("/a.jpg"), m_folder + QStringLiteral("/b.tiff"),
                                  m_folder + QStringLiteral("/movie.mov"), m_folder + QStringLiteral("/p.tscr")};
    QCOMPARE(files, expected);
}

void TestCommandLine::helpAndUnknownOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("printHelp");
    QTest::addColumn<bool>("missingBatchInput");
    QTest::addColumn<QStringList>("unknown");
    // The -x after --help is not read any more. Otherwise the batch would be set without files and
    // missingBatchInput() would be true.
    QTest::newRow("help stops the scan") << QStringList{"--help", "-x"} << true << false << QStringList{};
    QTest::newRow("h in any length asks for help") << QStringList{"-h"} << true << false << QStringList{};
    QTest::newRow("x alone has nothing to export") << QStringList{"-x"} << false << true << QStringList{};
    // A template is not an input: the batch is chosen and the file list is still empty.
    QTest::newRow("x with a template alone has nothing to export")
        << QStringList{"-x", "-t", "tpl.tscr"} << false << true << QStringList{};
    QTest::newRow("x with a folder has its input") << QStringList{"-x", "shots"} << false << false << QStringList{};
    // Seven arguments leave two unknown ones, in the order given. The four accepted options and
    // the path must not be reported.
    QTest::newRow("unknown options are collected, accepted ones are not")
        << QStringList{"--whatever", "--opencapture", "--connectcamera", "--connectturntable", "-q", "--debug", "a.tscr"}
        << false << false << QStringList{"--whatever", "-q"};
}

void TestCommandLine::helpAndUnknownOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, printHelp);
    QFETCH(bool, missingBatchInput);
    QFETCH(QStringList, unknown);
    arguments.prepend(QStringLiteral("turnscope"));
    BcCommandLine commandLine;
    commandLine.scan(arguments);
    QCOMPARE(commandLine.printHelp, printHelp);
    QCOMPARE(commandLine.missingBatchInput(), missingBatchInput);
    QCOMPARE(commandLine.unknownOptions, unknown);
    QVERIFY(BcCommandLine::usage().startsWith(QLatin1String("Usage: turnscope")));
}

namespace {

// Runs body with the debug log installed in a fresh working folder; returns the log.
QString logOf(const std::function<void()> &body, bool installFirst)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The log is written to the current folder, so changing it keeps the log of one call apart
    // from the next.
    QDir::setCurrent(dir.path());
    // With installFirst false, the body has to install the handler and also put the old one back.
    QtMessageHandler old = installFirst ? qInstallMessageHandler(writeDebugLog) : nullptr;
    body();
    if (installFirst)
        qInstallMessageHandler(old);
    QFile file(dir.filePath(QStringLiteral("turnscope.log")));
    QString text;
    // When no log was written the text stays empty, and the caller's comparison fails with that.
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    // Must happen before dir goes out of scope, since some systems refuse to remove a folder that
    // is the current one.
    QDir::setCurrent(previous);
    return text;
}

} // namespace

void TestCommandLine::debugLogLines()
{
    const QString log = logOf(
        [] {
            qDebug("first %d", 1);
            qWarning("careful");
            // This message must leave no line at all between the warning and the critical one.
            qInfo("not written");
            qCritical("broken");
        },
        true);
    QCOMPARE(log, QStringLiteral("Debug: first 1\nWarning: careful\nCritical: broken\n"));
    // Checked through the formatting function alone, because a real qFatal() would end the test
    // program.
    QCOMPARE(debugLogLine(QtFatalMsg, QStringLiteral("end")), QStringLiteral("Fatal: end\n"));
}

void TestCommandLine::longMessagesAreCut_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    const QString full(debugLogMessageLimit, QLatin1Char('a'));
    QTest::newRow("a message of the limit is kept whole") << full << QStringLiteral("Debug: ") + full + QLatin1Char('\n');
    // The first part fills the limit exactly, so all of the second is cut: 3 * 1024 * 1024 =
    // 3145728 characters.
    QTest::newRow("a reply's body of megabytes is cut at the limit")
        << full + QString(3 * 1024 * 1024, QLatin1Char('b'))
        << QStringLiteral("Debug: ") + full + QStringLiteral(" [... 3145728 more characters]\n");
    // This character takes two UTF-16 units. With limit - 1 letters before it, the cut would fall
    // between them, so the whole character is dropped. The count is then 2 units + 4 letters of
    // the tail = 6.
    const QString pair = QStringLiteral("\U0001F600");
    const QString before(debugLogMessageLimit - 1, QLatin1Char('a'));
    QTest::newRow("a character of two units at the cut stays whole")
        << before + pair + QStringLiteral("tail")
        << QStringLiteral("Debug: ") + before + QStringLiteral(" [... 6 more characters]\n");
}

void TestCommandLine::longMessagesAreCut()
{
    QFETCH(QString, message);
    QFETCH(QString, line);
    QCOMPARE(debugLogLine(QtDebugMsg, message), line);
}

void TestCommandLine::debugOptionLogsFromItsArgumentOn()
{
    // Declared outside the body because onDebug stores the replaced handler here in the middle of
    // the scan, and the body restores it afterwards.
    QtMessageHandler old = nullptr;
    const QString log = logOf(
        [&old] {
            BcCommandLine commandLine;
            // The scan calls this when it reaches the debug option, so the messages about later
            // arguments go to the log and those about earlier ones do not.
            commandLine.onDebug = [&old] { old = qInstallMessageHandler(writeDebugLog); };
            commandLine.scan({QStringLiteral("turnscope"), QStringLiteral("before.tscr"), QStringLiteral("--Debug"),
                              QStringLiteral("after.tscr")});
            qInstallMessageHandler(old);
        },
        false);
    QVERIFY2(log.contains(QLatin1String("after.tscr")), qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("before.tscr")), qPrintable(log));
    QVERIFY(log.startsWith(QLatin1String("Debug: arg ")));
}

TURNSCOPE_TEST(TestCommandLine);
#include "tst_commandline.moc"
