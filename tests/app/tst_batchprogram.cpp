// The batch export as the program runs it: exit code, console report and the files a
// run leaves behind.
#include "common/bcappsettings.h"
#include "common/boundary/bcexportrecord.h"
#include "image/bcimage.h"
#include "skin/skin.h"
#include "skin/skinelementtext.h"
#include "skin/zipcontainer.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QMessageAuthenticationCode>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Starts the built program as a separate process and judges it from outside, by its exit code, its
// two output streams and the files it leaves. Qt Test calls the private slots in turn. A test
// makes a temporary folder, fills a project folder in it with small photos or a hand-made project
// file, damages or changes something, calls runProgram and compares. Runs given the same folder
// share one home, so the settings, the sealing key and the export records of one run are there for
// the next; several tests depend on that order.
class TestBatchProgram : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and calls the data slot first.
    // If only one of the two is renamed, the test has no rows and its QFETCH finds no columns.
    void programExitCode_data();
    void programExitCode();
    void failedEntryIsNamed_data();
    void failedEntryIsNamed();
    void twoRunsWriteTheSameBytes();
    void aBatchRunLoadsNeitherTheBrowserNorImagePlugins();
    void userTextsKeepTheirPlaceholders_data();
    void userTextsKeepTheirPlaceholders();
    void usersFilesAreLeftAsTheyWere_data();
    void usersFilesAreLeftAsTheyWere();
    void reExportReplacesOnlyItsOwnFiles();
    void aHarmlessChangeFailsNothing();
    void aKeyWithASecondNameIsMadeAnew();
    void recordVouchesOnlyForItsOwnFolder_data();
    void recordVouchesOnlyForItsOwnFolder();
    void incompleteOutputFails_data();
    void incompleteOutputFails();
    void twoOutputsNeverWriteOneFile_data();
    void twoOutputsNeverWriteOneFile();
    void outputPastItsBudgetKeepsThePrevious_data();
    void outputPastItsBudgetKeepsThePrevious();
    void commandLineEndsByItself_data();
    void commandLineEndsByItself();
    void noDisplayNeeded_data();
    void noDisplayNeeded();
    void autoBackupsWaitForTheWindow();
    void refusedCatalogueIsSaidOnTheConsole();
    void ownFoldersAndAssetsAreSaidOnTheConsole_data();
    void ownFoldersAndAssetsAreSaidOnTheConsole();
    void packageMembersAreNamedByTheirPlace();
    void largeProjectRunsAsItWasCalled_data();
    void largeProjectRunsAsItWasCalled();
    void aHiddenBaseFolderEndsWith1_data();
    void aHiddenBaseFolderEndsWith1();
    void hotspotsShowingOneFileCopyItOnce_data();
    void hotspotsShowingOneFileCopyItOnce();
    void aHiddenFileOfTheProjectEndsWith1_data();
    void aHiddenFileOfTheProjectEndsWith1();
};

namespace {

// The defaults describe a run that never started, so a caller must look at finished before it
// trusts the exit code. The tests pass errors as the message of that check, which puts the
// program's own words into the test log.
struct ProgramRun
{
    // True only for a run that ended within the time limit and by a normal exit: a crash counts as
    // not finished, even though the process is gone.
    bool finished = false;
    // Has a meaning only while finished is true; -1 stays when the program file was not there to
    // start.
    int exitCode = -1;
    QString output;
    // What the program wrote to standard error, or the hint to build it when there is no program
    // file.
    QString errors;
    // What the run left in its temporary folder.
    QStringList leftInTemp;
};

// Runs the program with a home of its own under dir, offscreen; without display, with
// neither a display nor a platform in its environment, as from a script on a server.
ProgramRun runProgram(const QString &dir, const QStringList &arguments, bool display = true)
{
    // The steps below keep the run away from the settings of the person running the tests. The
    // home depends on dir alone and is not emptied between calls, so a second call with the same
    // dir meets what the first one stored; files a test puts under home/config or home/data
    // beforehand are found by the program too.
    ProgramRun run;
    // The program is looked for beside the test in the build tree: from the folder of the test
    // binary one step up, then into src.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/turnscope");
    if (!QFileInfo::exists(program)) {
        // Returned through errors with finished still false, so the caller's first check fails and
        // prints this hint instead of a puzzling missing file.
        run.errors = QStringLiteral("build the turnscope target first");
        return run;
    }
    QProcess process;
    // Starts from the test's own environment as it is at this moment. That is how a test hands a
    // variable to the program: it sets LD_DEBUG or GLIBC_TUNABLES with qputenv before the call and
    // unsets it after.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir + QStringLiteral("/home");
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    // The lock file of the only running instance, too.
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG rules want the runtime folder to be accessible to its owner alone, and Qt checks the
    // permissions and complains on standard error when they are wider.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A temporary folder of its own, to see what the run leaves there.
    const QString temp = home + QStringLiteral("/temp");
    QDir().mkpath(temp);
    // QDir::tempPath reads TMPDIR on Unix, so temporary files made through Qt land here, where
    // nothing else writes.
    environment.insert(QStringLiteral("TMPDIR"), temp);
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // QT_QPA_PLATFORM has to go as well: the test itself may run with offscreen set, and an
        // inherited value would give the program a platform after all.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
    }
    process.setProcessEnvironment(environment);
    // Relative file names are resolved against dir, the parent of the project folder; the debug
    // log of a run is read from there by ownFoldersAndAssetsAreSaidOnTheConsole.
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    // A run that waits for a user never ends by itself: the limit is generous, the
    // program is killed after it.
    run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    // Covers the time limit of 120000 ms, two minutes, as well as a crash or a failed start, where
    // there is no process left to kill.
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    // Hidden and System add dot files, sockets, pipes and broken links to the listing, and the two
    // dot entries are left out, so an empty list means that the folder is really empty.
    run.leftInTemp = QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return run;
}

// Writes c0.jpg, c1.jpg and so on, creating the folder and its parents when needed. A folder that
// exists already is no failure, so files put there earlier stay.
bool writePhotos(const QString &folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    // The hue steps by 90 to give each photo a colour of its own: 0, 90, 180, 270. The count may
    // not pass 4, because the fifth photo would ask for hue 360, and QColor takes 0 to 359.
    for (int i = 0; i < count; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 90, 200, 200));
        if (!image.save(folder + QStringLiteral("/c%1.jpg").arg(i)))
            return false;
    }
    return true;
}

// A photo as an LZW TIFF, with 200 garbage bytes in the middle of its data, as a
// damaged disk or transfer leaves it.
bool writeGarbledLzwTiff(const QString &path)
{
    // Noise in one channel and ramps in the other two: LZW finds little to shorten in noise, so
    // the strips make up nearly the whole file. The fixed seed gives the same pixels at every run,
    // and so the damage always hits the same data.
    BcImage image(512, 384, 1, BcRgbaF(0, 0, 0, 1));
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelF(x, y, float(noise.bounded(256)) / 255.0f, float(x % 256) / 255.0f, float(y % 256) / 255.0f, 1);
    image.options.insert("compress", QByteArray("lzw"));
    if (!image.save(path, BcProgressSPtr()))
        return false;
    QFile file(path);
    // ReadWrite keeps what is in the file; opening it with WriteOnly would cut it to nothing
    // first.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Pixel data fills nearly all of a noisy file: its middle is inside a strip.
    QRandomGenerator garbage(53);
    // Uninitialized is fine here because the loop below sets all 200 bytes before they are used.
    QByteArray bytes(200, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(garbage.bounded(256));
    // Overwrites in place, so the file keeps its length and the parts before and after the 200
    // bytes stay as they were. A short write is reported as false.
    return file.seek(file.size() / 2) && file.write(bytes) == bytes.size();
}

// The full template with each (from, to) replacement made, written into dir.
QString variantTemplate(const QString &dir, const QList<QPair<QByteArray, QByteArray>> &replacements)
{
    // Returns the path of the changed copy, or an empty string when reading or writing fails. A
    // text that is not found is no failure: the copy is then written without that change, so a
    // caller that depends on one has to look for it in the result. An empty list gives a plain
    // copy.
    QFile in(TestSupport::dataPath(QStringLiteral("batch/full.tscr")));
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = in.readAll();
    // The pairs are applied in their order, each to all places where its text occurs and on top of
    // the earlier changes. Replacing "<filename>output/" therefore moves the page and the
    // configuration at once.
    for (const auto &replacement : replacements)
        text.replace(replacement.first, replacement.second);
    // The name is fixed, so a second call with the same dir overwrites the first variant.
    const QString path = dir + QStringLiteral("/variant.tscr");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return QString();
    return path;
}

// Gives an empty array for a missing or unreadable file as well as for an empty one. Comparing two
// results proves nothing unless one of them is known to hold something, which is why callers check
// for emptiness first.
QByteArray fileBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestBatchProgram::programExitCode_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // A text that standard error must contain. Every string contains the empty one, so a row with
    // "" makes no demand on the errors.
    QTest::addColumn<QString>("stderrText");
    // Paths relative to the project folder that must exist after the run. An empty list also
    // demands that no project file was written.
    QTest::addColumn<QStringList>("written");

    // Passing --nooutput beside --createprojectfile leaves mug.tscr as the one file the row can
    // look for; it takes its name from the photo folder.
    QTest::newRow("createprojectfile and nooutput write the project and end with 0")
        << "template.tscr" << 2 << QStringList{"--createprojectfile", "--nooutput"} << 0 << ""
        << QStringList{"mug.tscr"};
    QTest::newRow("a full export writes the page, the configuration and the player")
        << "full.tscr" << 2 << QStringList{} << 0 << ""
        << QStringList{"output/index.html", "output/object.xml", "output/turnscope_player.js"};
    // One photo is poured into a template made for another number of them. The row asks for a
    // project file too, so that the last check of the test can show that a refused run wrote none.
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
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, imageCount));

    const ProgramRun run = runProgram(dir.path(), QStringList{QStringLiteral("-x"), QStringLiteral("-t"),
                                                              TestSupport::dataPath(QStringLiteral("batch/") + templateName)}
                                                      + options + QStringList{folder});
    const QString errors = run.errors;
    QVERIFY2(run.finished, qPrintable(errors));
    QVERIFY2(run.exitCode == exitCode, qPrintable(errors));
    QVERIFY2(errors.contains(stderrText), qPrintable(errors));
    for (const QString &file : written)
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + file), qPrintable(file + QLatin1Char('\n') + errors));
    // A batch run prints results and errors, nothing a window would have shown.
    QVERIFY2(!errors.contains(QStringLiteral("Welcome")), qPrintable(errors));
    // However it ends, it leaves nothing in the temporary folder (its image cache file
    // among others).
    QVERIFY2(run.leftInTemp.isEmpty(), qPrintable(run.leftInTemp.join(QLatin1Char(' '))));
    // This is the row whose run is refused: the project file it asked for with --createprojectfile
    // must not be there.
    if (written.isEmpty())
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/mug.tscr")));
}

void TestBatchProgram::failedEntryIsNamed_data()
{
    // A verb, a space and a name. The test picks the kind of damage by the verb and takes the rest
    // as the file to damage; the verb "block" is the one that falls through to the last branch.
    QTest::addColumn<QString>("damage");
    // Texts that must all stand in the errors: the file's name together with the reason or the
    // cell, since a name alone would not tell what is wrong with it.
    QTest::addColumn<QStringList>("named");
    // Cells count from 0. The folder holds c0.jpg and c1.jpg as two columns of one row, so the
    // second photo is column 1, row 0.
    QTest::newRow("a photo cut in half fails the entry with its name and cell")
        << "truncate c1.jpg" << QStringList{"c1.jpg", "(column 1, row 0)"};
    QTest::newRow("a folder in a tile's place fails the entry with the tile's name")
        << "block output/tiles/c0_l0_0_0.jpg" << QStringList{"c0_l0_0_0.jpg", "Cannot write to file"};
    QTest::newRow("an LZW TIFF with garbage in a strip fails the entry with its name and cell")
        << "garble c1.tif" << QStringList{"c1.tif", "(column 1, row 0)"};
    QTest::newRow("a skin entry dropped for a bad checksum fails the entry and is named")
        << "skin bad-entry-crc.bcsk" << QStringList{"bad-entry-crc.bcsk", "damaged entry 'logo.png'"};
    QTest::newRow("a skin whose description is only NUL bytes fails the entry and says so")
        << "skin nul.bcsk" << QStringList{"nul.bcsk", "not XML: it holds only NUL bytes"};
    QTest::newRow("a project nested too deep fails with its name and the line")
        << "project deep.tscr" << QStringList{"deep.tscr, line 258", "nested more than 256 levels deep"};
    // Found as "turnscope -x" on a project file that was a FIFO: the run waited for ever.
    QTest::newRow("a project file that is a FIFO fails at once with its name")
        << "fifo waiting.tscr" << QStringList{"waiting.tscr", "not a regular file"};
}

// Sets up a good project folder, does the one piece of damage the row names, and then expects exit
// code 1, every text of the row on standard error and no page announced on standard output.
void TestBatchProgram::failedEntryIsNamed()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, named);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // section with 1 gives everything after the first space: "block output/tiles/c0_l0_0_0.jpg"
    // leads to that path inside the project folder. The branches for skins, pipes and projects
    // work out a path of their own and do not use this one.
    const QString target = folder + QLatin1Char('/') + damage.section(QLatin1Char(' '), 1);
    QString projectTemplate = TestSupport::dataPath(QStringLiteral("batch/full.tscr"));
    if (damage.startsWith(QLatin1String("truncate"))) {
        QFile photo(target);
        QVERIFY(photo.open(QIODevice::ReadWrite));
        // The first half stays, headers included, so the file still starts as a JPEG and the loss
        // shows only when its pixels are decoded.
        QVERIFY(photo.resize(photo.size() / 2));
    } else if (damage.startsWith(QLatin1String("garble"))) {
        // The TIFF takes the place of c1.jpg. Were both there, the folder would hold three photos
        // and the run would fail over their number before it came to the garbled data.
        QVERIFY(QFile::remove(folder + QStringLiteral("/c1.jpg")));
        QVERIFY(writeGarbledLzwTiff(target));
    } else if (damage.startsWith(QLatin1String("skin"))) {
        // The template names the damaged package by its full path.
        QFile in(projectTemplate);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        QString skin = TestSupport::dataPath(QStringLiteral("batch/") + damage.section(QLatin1Char(' '), 1));
        // This package is made here, as a sound archive around a description of 4096 NUL bytes;
        // the other skin row uses a file from the test data.
        if (damage.endsWith(QLatin1String("nul.bcsk"))) {
            ZipContainer package;
            package.addEntry(QByteArray(4096, '\0'), QStringLiteral("skin.xml"));
            skin = dir.filePath(QStringLiteral("nul.bcsk"));
            QCOMPARE(package.write(skin), 0);
        }
        // The element goes in just before <html>, inside the output that the template describes.
        // The full path is needed because the package is not in the project folder.
        text.replace("<html>", "<skinfile>" + QFile::encodeName(skin) + "</skinfile>\n    <html>");
        projectTemplate = dir.filePath(QStringLiteral("skinned.tscr"));
        // The file object ends with this branch, which closes it and writes its buffer out before
        // the program reads the template.
        QFile out(projectTemplate);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    } else if (damage.startsWith(QLatin1String("fifo"))) {
        projectTemplate = dir.filePath(damage.section(QLatin1Char(' '), 1));
        QVERIFY(TestSupport::makeSpecialFile(projectTemplate, QStringLiteral("fifo")));
    } else if (damage.startsWith(QLatin1String("project"))) {
        projectTemplate = dir.filePath(damage.section(QLatin1Char(' '), 1));
        QFile out(projectTemplate);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 40000 levels are far beyond the 256 that the message names, deep enough that a reader
        // following them by recursion could run out of stack.
        out.write("<?xml version='1.0'?>\n" + TestSupport::nestedXml(40000, "turnscopeconfig"));
    } else {
        // A folder with the tile's own name is created before the run, so the place where the tile
        // belongs cannot be opened as a file.
        QVERIFY(QDir().mkpath(target));
    }

    // The project file on its own, as named on the command line; the rest as a template.
    const QStringList arguments = damage.startsWith(QLatin1String("fifo"))
        ? QStringList{QStringLiteral("-x"), projectTemplate}
        : QStringList{QStringLiteral("-x"), QStringLiteral("-t"), projectTemplate, folder};
    const ProgramRun run = runProgram(dir.path(), arguments);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QVERIFY2(run.exitCode == 1, qPrintable(run.errors));
    for (const QString &text : std::as_const(named))
        QVERIFY2(run.errors.contains(text), qPrintable(run.errors));
    // A failed output is not reported as written.
    QVERIFY2(!run.output.contains(QStringLiteral("index.html")), qPrintable(run.output));
}

void TestBatchProgram::aBatchRunLoadsNeitherTheBrowserNorImagePlugins()
{
    // The web engine is the windows' alone: a batch run that loaded it would pay for
    // mapping and relocating it before its first line. So are the image format plugins for
    // photos the export decodes itself: the window's icon, read by name, loaded every one
    // of them. The loader names every library it loads, linked or opened later, when asked
    // to.
    QTemporaryDir dir;
    // The test uses the ordinary full export, because only a run that does all of its work shows
    // what that work loads.
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // Makes glibc's dynamic loader report on standard error each file it handles. It is set in the
    // test's own environment, from which runProgram copies.
    qputenv("LD_DEBUG", "files");
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"),
                                                   TestSupport::dataPath(QStringLiteral("batch/full.tscr")), folder});
    // Unset before the first check: a failing QVERIFY leaves the function at once, and the
    // variable would then flood the output of the tests that follow.
    qunsetenv("LD_DEBUG");
    // The loader's report is long, so a failure prints just the last 2000 characters, where the
    // program's own last words are.
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors.right(2000)));
    QVERIFY2(QFileInfo::exists(folder + QStringLiteral("/output/object.xml")), qPrintable(run.errors.right(2000)));
    // The counter-check: QtCore is surely loaded, so its name must be in the report. Without this
    // line a report that was never written would pass the loop below.
    QVERIFY(run.errors.contains(QStringLiteral("libQt6Core.so")));
    for (const char *library :
         {"libturnscope_browser", "libQt6WebEngineCore", "libQt6WebEngineWidgets", "/imageformats/", "/iconengines/"})
        QVERIFY2(!run.errors.contains(QLatin1String(library)), library);
}

void TestBatchProgram::twoRunsWriteTheSameBytes()
{
    // Each run is a process of its own, with its own hash seed: attribute order that
    // follows a hash would change from one to the next.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // The option --createprojectfile makes both runs write mug.tscr as well, so the saved project
    // is compared along with the exported configuration.
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"),
                                TestSupport::dataPath(QStringLiteral("batch/full.tscr")),
                                QStringLiteral("--createprojectfile"), folder};
    const QStringList files{QStringLiteral("mug.tscr"), QStringLiteral("output/object.xml")};
    // Reads the files in the order of the list and puts an empty array for one that cannot be
    // read, so that the positions in both results still match.
    auto contents = [&] {
        QList<QByteArray> bytes;
        for (const QString &file : files) {
            QFile in(folder + QLatin1Char('/') + file);
            bytes << (in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
        }
        return bytes;
    };
    const ProgramRun first = runProgram(dir.path(), arguments);
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.errors));
    const QList<QByteArray> before = contents();
    // Runs into the same folder on purpose, with the same paths and photos, so that the process is
    // the only thing that differs. The second export may replace the files because the first one
    // recorded them.
    const ProgramRun second = runProgram(dir.path(), arguments);
    QVERIFY2(second.finished && second.exitCode == 0, qPrintable(second.errors));
    const QList<QByteArray> after = contents();
    for (int i = 0; i < files.size(); ++i) {
        // Two missing files would compare as equal, so the first result must hold something before
        // the comparison counts.
        QVERIFY2(!before.at(i).isEmpty(), qPrintable(files.at(i)));
        QVERIFY2(before.at(i) == after.at(i), qPrintable(files.at(i)));
    }
}

void TestBatchProgram::userTextsKeepTheirPlaceholders_data()
{
    QTest::addColumn<bool>("fromFolder");
    QTest::newRow("a project exported and written back") << false;
    QTest::newRow("a folder poured into the template") << true;
}

// A project's user data keep their placeholders, also when the batch writes the project
// back: only the export shows them expanded. A project made from a folder and a template
// is a new project: its texts are the template's, expanded for it.
void TestBatchProgram::userTextsKeepTheirPlaceholders()
{
    QFETCH(bool, fromFolder);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // Three kinds of placeholder with different results: $(n) gives the project's name mug, $(ut)
    // gives the title after its own expansion, and $(x) gives nothing here. The expected texts
    // further down are built from that.
    const QByteArray title = "Mug $(n) view";
    const QByteArray description = "About $(ut) and $(x)";
    const QByteArray userdata = "<userdata><title>" + title + "</title><description>" + description
                                + "</description></userdata>";
    const QString project = folder + QStringLiteral("/mug.tscr");
    // The empty string at index 2 keeps the place of the template's path, which both branches
    // below fill in.
    QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"), QString(), QStringLiteral("--createprojectfile"), folder};
    if (fromFolder) {
        arguments[2] = variantTemplate(dir.path(), {{"  <output>", userdata + "\n  <output>"}});
    } else {
        // The folder's project made first, its user data typed in afterwards.
        arguments[2] = TestSupport::dataPath(QStringLiteral("batch/full.tscr"));
        // With --nooutput this run writes the project file only. The export that the test looks at
        // comes later and is then the first one into this folder.
        const ProgramRun made = runProgram(dir.path(), arguments + QStringList{QStringLiteral("--nooutput")});
        QVERIFY2(made.finished && made.exitCode == 0, qPrintable(made.errors));
        QByteArray text = fileBytesOf(project);
        // A replacement that finds nothing changes nothing and reports nothing, so the tag is
        // looked for first.
        QVERIFY(text.contains("<output>"));
        text.replace("<output>", userdata + "<output>");
        QFile out(project);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size());
        // Closed by hand because out lives until the end of the branch, and the text must be on
        // the disk before the program opens the project.
        out.close();
        // Now the project itself is exported, without a template; --createprojectfile has it
        // written back to the same file, where the placeholders must survive.
        arguments = QStringList{QStringLiteral("-x"), QStringLiteral("--createprojectfile"), project};
    }
    const ProgramRun run = runProgram(dir.path(), arguments);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));

    // Traced: "Mug $(n) view" becomes "Mug mug view". The description "About $(ut) and $(x)" takes
    // in that finished title and ends in a blank, because nothing stands for $(x).
    const QString expandedTitle = QStringLiteral("Mug mug view");
    const QString expandedDescription = QStringLiteral("About Mug mug view and ");
    const QString saved = QString::fromUtf8(fileBytesOf(project));
    // The project file shows which case it is: made from a folder it holds the expanded texts,
    // written back it still holds the typed ones.
    QVERIFY2(saved.contains(QStringLiteral("<title>%1</title>").arg(fromFolder ? expandedTitle : QString::fromUtf8(title))),
             qPrintable(saved));
    QVERIFY2(saved.contains(QStringLiteral("<description>%1</description>")
                                .arg(fromFolder ? expandedDescription : QString::fromUtf8(description))),
             qPrintable(saved));
    QDomDocument configuration;
    QVERIFY(configuration.setContent(fileBytesOf(folder + QStringLiteral("/output/object.xml"))));
    // If there is no such element, the null element gives empty attributes and the comparisons
    // below fail, so no check of its own is needed.
    const QDomElement shown = configuration.elementsByTagName(QStringLiteral("userdata")).item(0).toElement();
    QCOMPARE(shown.attribute(QStringLiteral("title")), expandedTitle);
    QCOMPARE(shown.attribute(QStringLiteral("description")), expandedDescription);
}

void TestBatchProgram::usersFilesAreLeftAsTheyWere_data()
{
    // The text in the full template that gives way to the column "to". It must match byte by byte;
    // the third row spans a line break with its indentation.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // The file the changed name points at, relative to the temporary folder. The project folder
    // mug lies directly in that folder, so "../notes.txt" in the project is notes.txt here.
    QTest::addColumn<QString>("victim");
    QTest::newRow("a page name naming a notes file elsewhere")
        << QByteArray("<filename>output/index.html</filename>") << QByteArray("<filename>../notes.txt</filename>")
        << "notes.txt";
    QTest::newRow("a configuration name naming a shell start-up file")
        << QByteArray("<filename>output/object.xml</filename>") << QByteArray("<filename>../.bashrc</filename>")
        << ".bashrc";
    QTest::newRow("a page of the project's own template naming a profile")
        << QByteArray("<filename>output/index.html</filename>\n     <template>normal.bct</template>")
        << QByteArray("<filename>../.profile</filename>\n     <template>$d/page.bct</template>") << ".profile";
}

// Puts a file of the user at the place the output names, runs the export and expects a refusal
// that gives the full path and the reason, with the file's bytes unchanged.
void TestBatchProgram::usersFilesAreLeftAsTheyWere()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, victim);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QString template_ = variantTemplate(dir.path(), {{from, to}});
    // Looks for the new text in the variant. If the template's wording ever changes and the
    // replacement finds nothing, the test stops here instead of exporting to the ordinary place.
    QVERIFY(!template_.isEmpty() && fileBytesOf(template_).contains(to));
    // The project's own page template, as a project someone sends brings it.
    QVERIFY(QFile::copy(QStringLiteral(":/resources/Turnscope/HtmlTemplates/html5/normal.bct"), folder + QStringLiteral("/page.bct")));
    const QString victimPath = dir.filePath(victim);
    const QByteArray mine("export PATH=$HOME/bin:$PATH\n");
    QFile out(victimPath);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(mine) == mine.size());
    // The file must be complete on the disk before the run, or the comparison after it would be
    // against a half-written one.
    out.close();

    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"), template_, folder});
    QVERIFY2(run.finished, qPrintable(run.errors));
    QVERIFY2(run.exitCode == 1, qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QDir::toNativeSeparators(victimPath)) && run.errors.contains(QStringLiteral("no export wrote it")),
             qPrintable(run.errors));
    // The exact bytes are compared, since a file that was emptied or rewritten would still exist.
    QCOMPARE(fileBytesOf(victimPath), mine);
    // Nothing of the output lands beside the refused file either.
    for (const QString &beside : {QStringLiteral("turnscope_player.js"), QStringLiteral("skin.js"), QStringLiteral("tiles")})
        QVERIFY2(!QFileInfo::exists(dir.filePath(beside)), qPrintable(beside));
}

void TestBatchProgram::reExportReplacesOnlyItsOwnFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"),
                                TestSupport::dataPath(QStringLiteral("batch/full.tscr")), folder};
    const QString page = folder + QStringLiteral("/output/index.html");
    const ProgramRun first = runProgram(dir.path(), arguments);
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.errors));
    // Shows that the first run did write a page; otherwise the refusals below would be about a
    // file that no export ever made.
    const QByteArray written = fileBytesOf(page);
    QVERIFY(!written.isEmpty());

    // What an export wrote, it replaces while it is still that file; once changed since,
    // it is the user's: refused, named, and left as it is, whatever the record says.
    const ProgramRun again = runProgram(dir.path(), arguments);
    QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.errors));
    QFile stale(page);
    // WriteOnly empties the page before the five bytes go in, so both its size and its content
    // differ from what the first run recorded. The same file object is opened again further down.
    QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("stale") == 5);
    stale.close();
    const ProgramRun second = runProgram(dir.path(), arguments);
    QVERIFY2(second.finished && second.exitCode == 1, qPrintable(second.errors));
    QVERIFY2(second.errors.contains(QDir::toNativeSeparators(page)), qPrintable(second.errors));
    QCOMPARE(fileBytesOf(page), QByteArray("stale"));

    // Without its record (an output of an earlier version, or files someone put there)
    // nothing in the folder is the export's: the run is refused, naming the files.
    QVERIFY(QFile::remove(folder + QStringLiteral("/output/.turnscope-export")));
    // Other bytes than before, so the last comparison can tell this file from the one left by the
    // refused run above.
    QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("mine") == 4);
    stale.close();
    const ProgramRun third = runProgram(dir.path(), arguments);
    QVERIFY2(third.finished && third.exitCode == 1, qPrintable(third.errors));
    // The configuration was not touched since the export, yet it must be named too: without the
    // record even an unchanged file has nothing to vouch for it.
    QVERIFY2(third.errors.contains(QStringLiteral("index.html")) && third.errors.contains(QStringLiteral("object.xml")),
             qPrintable(third.errors));
    QCOMPARE(fileBytesOf(page), QByteArray("mine"));
}

void TestBatchProgram::aHarmlessChangeFailsNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"),
                                TestSupport::dataPath(QStringLiteral("batch/full.tscr")), folder};
    const ProgramRun first = runProgram(dir.path(), arguments);
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.errors));
    const QString out = folder + QStringLiteral("/output");
    const QString page = out + QStringLiteral("/index.html");
    const QByteArray written = fileBytesOf(page);
    // Takes whichever tile the listing gives first; the hard link below needs some file of the
    // output other than the page.
    QDirIterator tiles(out, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(tiles.hasNext());
    const QString tile = tiles.next();
    // The system calls take the encoded name. The functions in the list hold references to it and
    // to the other locals, so these must outlive the loop that calls them.
    const QByteArray pageName = QFile::encodeName(page);
    // Read once for the owner and group, which chown is then given again.
    struct stat status {};
    QCOMPARE(::stat(pageName.constData(), &status), 0);
    // Each changes the change time of files of the output, nothing they hold; each export
    // after one succeeds, and so does every one after it.
    const QList<std::pair<const char *, std::function<bool()>>> changes{
        {"chmod -R u+rw", [&] { return QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rw"), out}) == 0; }},
        {"chown -R to the same owner",
         [&] {
             // Giving a file to the owner it already has is allowed without special rights, and it
             // still moves the file's change time.
             return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(status.st_uid).arg(status.st_gid), out}) == 0;
         }},
        {"a desktop tag on the page",
         [&] { return ::setxattr(pageName.constData(), "user.xdg.tags", "keep", 4, 0) == 0 || errno == ENOTSUP; }},
        {"touch -a the page", [&] { return QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-a"), page}) == 0; }},
        {"a hard link to a tile", [&] { return ::link(QFile::encodeName(tile).constData(), QFile::encodeName(dir.filePath(QStringLiteral("keep.jpg"))).constData()) == 0; }},
        {"a hard-link snapshot made and removed",
         [&] {
             // The copy with -al links every file under a second name without copying it. Removing
             // the snapshot takes those names away again, so the files end with the link count
             // they had, but with a newer change time.
             const QString snap = dir.filePath(QStringLiteral("snap"));
             return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), out, snap}) == 0 && QDir(snap).removeRecursively();
         }},
    };
    // The changes build on each other in the same folder, with an export after each. An export
    // that recorded the files wrongly after one change would therefore show up at the next one.
    for (const auto &[what, change] : changes) {
        QVERIFY2(change(), what);
        const ProgramRun again = runProgram(dir.path(), arguments);
        QVERIFY2(again.finished && again.exitCode == 0, qPrintable(QString::fromLatin1(what) + QLatin1Char('\n') + again.errors));
        QCOMPARE(fileBytesOf(page), written);
    }
    // The page changed, its size kept: refused, saying what happened and what to do.
    QByteArray changed = written;
    // Changes one byte in the middle: to 'x', or to 'y' where an 'x' stands already, so the
    // content surely differs. With the size the same, a comparison of sizes alone could not notice
    // it.
    changed[changed.size() / 2] = changed.at(changed.size() / 2) == 'x' ? 'y' : 'x';
    QVERIFY(TestSupport::putFile(page, changed));
    // The whole message is compared, with the page's path filled in, because it tells the user the
    // two ways out.
    const ProgramRun refused = runProgram(dir.path(), arguments);
    QVERIFY2(refused.finished && refused.exitCode == 1, qPrintable(refused.errors));
    QVERIFY2(refused.errors.contains(QStringLiteral("Refused to replace '%1': changed since the export; move it away, or replace it "
                                                    "from the Output panel")
                                         .arg(QDir::toNativeSeparators(page))),
             qPrintable(refused.errors));
    QCOMPARE(fileBytesOf(page), changed);
}

void TestBatchProgram::aKeyWithASecondNameIsMadeAnew()
{
    // The test builds by hand a record that would be accepted if the program used the key file it
    // finds. If the layout of a record or of its sealed text changes, the text made here must
    // change with it, or the run is refused for a mere mistake of form and the test proves
    // nothing.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // The key's place holds a second name of a user's file of 32 bytes, owner-only, and a
    // record forged with those bytes lists the user's files in the output folder.
    const QByteArray known("0123456789abcdef0123456789abcdef");
    const QString usersFile = dir.filePath(QStringLiteral("known.txt"));
    QVERIFY(TestSupport::putFile(usersFile, known));
    // The permissions are those a proper key has, so the second name is the one thing about the
    // file that gives it away.
    QVERIFY(QFile::setPermissions(usersFile, QFile::ReadOwner | QFile::WriteOwner));
    // Must agree with runProgram, which sets the data folder to home/data under the same dir.
    const QString keyFolder = dir.filePath(QStringLiteral("home/data/BrambleCrestSoftware/Turnscope"));
    QVERIFY(QDir().mkpath(keyFolder));
    QCOMPARE(::link(QFile::encodeName(usersFile).constData(), QFile::encodeName(keyFolder + QStringLiteral("/export.key")).constData()), 0);
    const QString out = folder + QStringLiteral("/output");
    const QStringList usersFiles{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js")};
    const QByteArray mine("the user's own\n");
    for (const QString &name : usersFiles)
        QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + name, mine));
    struct stat outStatus {};
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &outStatus), 0);
    // The first line names the kind and version of the record. After it comes one line for each
    // file: name, device, inode, change time and size, parted by blanks.
    QByteArray body = "turnscope export record 3\n";
    for (const QString &name : usersFiles) {
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(out + QLatin1Char('/') + name).constData(), &status), 0);
        // The change time is one number of nanoseconds: 12 seconds and 34 nanoseconds give
        // 12000000034. The seconds are widened to 64 bits before they are multiplied.
        body += name.toUtf8() + ' ' + QByteArray::number(quint64(status.st_dev)) + ' ' + QByteArray::number(quint64(status.st_ino))
            + ' ' + QByteArray::number(qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec) + ' '
            + QByteArray::number(qint64(status.st_size)) + '\n';
    }
    // Ties the seal to one folder by its real path, device and inode. The slash is exempt from the
    // percent encoding, while a line break in a folder's name would be encoded and could not start
    // a new line.
    const QByteArray binding = "folder " + exportRecordRealPath(out).toUtf8().toPercentEncoding("/") + "\ndevice "
        + QByteArray::number(quint64(outStatus.st_dev)) + "\ninode " + QByteArray::number(quint64(outStatus.st_ino)) + '\n';
    // The HMAC covers the binding and then the body, but only the body is written to the file. A
    // reader must build the binding from the folder where it finds the record, so a record moved
    // elsewhere no longer matches.
    const QByteArray seal = QMessageAuthenticationCode::hash(binding + body, known, QCryptographicHash::Sha256).toHex();
    // The last line gives the number of files, here 3, and the seal. Adding the record to the
    // folder changes neither the folder's device nor its inode, so the binding worked out before
    // still holds.
    QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + exportRecordFileName(),
                                 body + "end " + QByteArray::number(usersFiles.size()) + ' ' + seal + '\n'));

    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"),
                                                   TestSupport::dataPath(QStringLiteral("batch/full.tscr")), folder});
    // Code 1 means that the record was not believed: had it been, the three files would have
    // counted as the export's own and been replaced.
    QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.errors));
    for (const QString &name : usersFiles)
        QCOMPARE(fileBytesOf(out + QLatin1Char('/') + name), mine);
    // The user's file is left as it was; the key is the program's own file now.
    QCOMPARE(fileBytesOf(usersFile), known);
    struct stat key {};
    QCOMPARE(::stat(QFile::encodeName(keyFolder + QStringLiteral("/export.key")).constData(), &key), 0);
    // One link means the key no longer shares its content with the user's file. The check after it
    // shows that the bytes are new as well.
    QCOMPARE(quint64(key.st_nlink), quint64(1));
    QVERIFY(fileBytesOf(keyFolder + QStringLiteral("/export.key")) != known);
}

void TestBatchProgram::recordVouchesOnlyForItsOwnFolder_data()
{
    // Picks how a record comes to lie where the user's files are: "copy" and "above" bring one in
    // from another folder, "move" takes the whole output folder along.
    QTest::addColumn<QString>("how");
    // The project's output is mug/output; the user's index.html, object.xml and skin.js
    // lie in other/ beside mug/, where the outputs are then pointed.
    QTest::newRow("the output's record copied with its times into the user's folder") << "copy";
    QTest::newRow("a record of another folder, listing the user's files, copied into the folder above")
        << "above";
    QTest::newRow("the output folder renamed, its files changed since") << "move";
}

// One export gives a real record and a real key. The user's files and the record are then arranged
// as the row says, the outputs are pointed at that folder, and the run must refuse and leave the
// files alone.
void TestBatchProgram::recordVouchesOnlyForItsOwnFolder()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const ProgramRun first = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"),
                                                     TestSupport::dataPath(QStringLiteral("batch/full.tscr")), folder});
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.errors));
    const QString output = folder + QStringLiteral("/output");
    const QString record = output + QLatin1Char('/') + exportRecordFileName();
    QVERIFY(QFileInfo::exists(record));
    const QString other = dir.filePath(QStringLiteral("other"));
    const QStringList usersFiles{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js")};
    const QByteArray mine("the user's own\n");
    // Comes before the folder is created below, since a folder cannot be renamed onto one that is
    // there. After the move mkpath finds the folder and simply succeeds.
    if (how == QLatin1String("move"))
        QVERIFY(QDir().rename(output, other));
    QVERIFY(QDir().mkpath(other));
    for (const QString &name : usersFiles)
        QVERIFY(TestSupport::putFile(other + QLatin1Char('/') + name, mine));
    if (how == QLatin1String("copy")) {
        // The option -p keeps the times, so the copy differs from the original in its place and
        // its inode, not in its dates.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), record, other + QLatin1Char('/')}), 0);
    } else if (how == QLatin1String("above")) {
        // Sealed with the very key the program seals with, as this user's records are.
        const QString ownKey = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/BrambleCrestSoftware/Turnscope/export.key");
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // Written by the test process itself, through the program's own function and for a folder
        // that is not the project's. The listed names are relative, so once the record lies in the
        // temporary folder "other/index.html" reads as the user's file.
        QVERIFY(writeExportRecord(elsewhere, {QStringLiteral("other/index.html"), QStringLiteral("other/object.xml"),
                                              QStringLiteral("other/skin.js")}));
        const QString programKey = dir.filePath(QStringLiteral("home/data/BrambleCrestSoftware/Turnscope/export.key"));
        // QFile::copy does not overwrite, so the program's key has to go first. With the same key
        // on both sides the seal itself is genuine, and the folder it was made for is what must
        // decide.
        QVERIFY(QFile::remove(programKey));
        QVERIFY(QFile::copy(ownKey, programKey));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), elsewhere + QLatin1Char('/') + exportRecordFileName(),
                                                          dir.path() + QLatin1Char('/')}),
                 0);
    }
    // The project folder is mug, so "../other/" leads to the folder beside it. Both names that
    // begin with output/ move there together.
    const QString template_ = variantTemplate(dir.path(), {{"<filename>output/", "<filename>../other/"}});
    QVERIFY(!template_.isEmpty());
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"), template_, folder};

    const ProgramRun second = runProgram(dir.path(), arguments);
    QVERIFY2(second.finished && second.exitCode == 1, qPrintable(second.output + second.errors));
    for (const QString &name : usersFiles) {
        const QString path = other + QLatin1Char('/') + name;
        QCOMPARE(fileBytesOf(path), mine);
        // The script is checked for its bytes only; the refusal is required to name the page and
        // the configuration.
        if (name != QLatin1String("skin.js"))
            QVERIFY2(second.errors.contains(QDir::toNativeSeparators(path)), qPrintable(second.errors));
    }
    if (how != QLatin1String("move"))
        return;
    // As for an earlier version's output, every file no record vouches for that differs
    // from what the export writes is refused. The user clears the way, removing each file
    // named; the export then writes its files and a record bound to the folder where they
    // lie now, which vouches for them at the next run.
    const QRegularExpression named(QStringLiteral("Refused to replace '([^']+)'"));
    ProgramRun third = second;
    // Up to three rounds, since a run need not name all the files in the way at once: each round
    // removes those named and runs again, until one succeeds.
    for (int round = 0; round < 3 && third.exitCode != 0; ++round) {
        for (auto match = named.globalMatch(third.errors); match.hasNext();)
            QFile::remove(match.next().captured(1));
        third = runProgram(dir.path(), arguments);
        QVERIFY(third.finished);
    }
    QVERIFY2(third.exitCode == 0, qPrintable(third.errors));
    // The record now vouches for what the export wrote there, as long as each file is
    // still the one written: a run changes nothing of it, a page changed since is the user's.
    const ProgramRun fourth = runProgram(dir.path(), arguments);
    QVERIFY2(fourth.finished && fourth.exitCode == 0, qPrintable(fourth.errors));
    QVERIFY(TestSupport::putFile(other + QStringLiteral("/index.html"), "stale"));
    const ProgramRun fifth = runProgram(dir.path(), arguments);
    QVERIFY2(fifth.finished && fifth.exitCode == 1, qPrintable(fifth.errors));
    QCOMPARE(fileBytesOf(other + QStringLiteral("/index.html")), QByteArray("stale"));
}

void TestBatchProgram::twoOutputsNeverWriteOneFile_data()
{
    // The second output's page, claiming a file of the first.
    QTest::addColumn<QString>("page");
    QTest::newRow("a page named as a tile of the other output") << "output/tiles/c0_l0_0_0.jpg";
    QTest::newRow("a page named as the other output's page") << "output/index.html";
    QTest::newRow("a page named as the other output's configuration") << "output/object.xml";
}

void TestBatchProgram::twoOutputsNeverWriteOneFile()
{
    QFETCH(QString, page);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // Adds a whole second output before the closing tag. Its configuration has a name of its own,
    // second.xml, so the page is the name that is claimed twice.
    const QByteArray second = "<htmlcss><filename>output/second.xml</filename><html><enabled>1</enabled><filename>" + page.toUtf8()
                              + "</filename><template>normal.bct</template></html></htmlcss>\n  </output>";
    const QString template_ = variantTemplate(dir.path(), {{"</output>", second}});
    QVERIFY(!template_.isEmpty());
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"), template_, folder});
    QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.output + run.errors));
    // Whichever file of the first output the second meets first (its tiles and player
    // script lie in the same folder too) is refused, naming the output that wrote it.
    const QString claimed = folder + QLatin1Char('/') + page;
    QVERIFY2(run.errors.contains(QStringLiteral("the same export writes it as"))
                 && run.errors.contains(QStringLiteral("of the output '%1'")
                                            .arg(QDir::toNativeSeparators(folder + QStringLiteral("/output/object.xml")))),
             qPrintable(run.errors));
    // The file is the first output's, as it wrote it.
    const QByteArray bytes = fileBytesOf(claimed);
    QVERIFY(!bytes.isEmpty());
    // Tells by content whose file it is: a tile starts with the JPEG marker FF D8, a configuration
    // with the XML declaration, and the first output's page mentions object.xml, where the second
    // one's own configuration is second.xml.
    if (page.endsWith(QLatin1String(".jpg")))
        QVERIFY(bytes.startsWith("\xff\xd8"));
    else if (page.endsWith(QLatin1String(".xml")))
        QVERIFY(bytes.startsWith("<?xml"));
    else
        QVERIFY(bytes.contains("object.xml"));
}

void TestBatchProgram::incompleteOutputFails_data()
{
    QTest::addColumn<QString>("damage");
    // Several of these texts start in the middle of a quoted path, as in "c1.jpg' not found",
    // because the folder before it differs at each run.
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<bool>("pageWritten");
    QTest::newRow("a cell naming a photo that is not there")
        << "missing c1.jpg" << QStringList{"c1.jpg' not found (column 1, row 0)"} << false;
    QTest::newRow("a cell naming a pipe")
        << "fifo c1.jpg" << QStringList{"c1.jpg' is no regular file (column 1, row 0)"} << false;
    QTest::newRow("a cell naming a folder")
        << "folder c1.jpg" << QStringList{"c1.jpg' is no regular file (column 1, row 0)"} << false;
    QTest::newRow("a skin that is not there leaves no first page")
        << "skin missing.bcsk" << QStringList{"missing.bcsk' not found"} << false;
    QTest::newRow("a skin that is a pipe leaves no first page")
        << "skin fifo.bcsk" << QStringList{"fifo.bcsk' is no regular file"} << false;
    QTest::newRow("an asset that is a pipe is named as no regular file")
        << "asset pipe" << QStringList{"pipe' is no regular file"} << false;
    QTest::newRow("another export writing the folder is named")
        << "locked output" << QStringList{"Another export is writing the folder", "output"} << false;
}

// Two runs: the first writes a sound project file, the second exports it after the damage. The
// damage has to wait, because a folder with one photo too few would already be refused when the
// project is made.
void TestBatchProgram::incompleteOutputFails()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, named);
    QFETCH(bool, pageWritten);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // The kind is the first word and the target is the rest, taken as a path inside the project
    // folder. For a skin or an asset that file does not exist yet at this point.
    const QString kind = damage.section(QLatin1Char(' '), 0, 0);
    const QString target = folder + QLatin1Char('/') + damage.section(QLatin1Char(' '), 1);
    QByteArray extra;
    if (kind == QLatin1String("skin"))
        extra = "<skinfile>" + QFile::encodeName(target) + "</skinfile>";
    else if (kind == QLatin1String("asset"))
        extra = "<assets>" + QFile::encodeName(QFileInfo(target).fileName()) + "</assets>";
    // For the kinds that need no extra element this only adds a line break before the tag, so all
    // rows go through the same steps.
    const QString template_ = variantTemplate(dir.path(), {{"<html>", extra + "\n    <html>"}});
    QVERIFY(!template_.isEmpty());
    // The project file names the cells' photos; the damage comes after it was written.
    const ProgramRun made = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"), template_,
                                                    QStringLiteral("--createprojectfile"), QStringLiteral("--nooutput"), folder});
    QVERIFY2(made.finished && made.exitCode == 0, qPrintable(made.errors));
    // The photo is removed first because neither a pipe nor a folder can be created under a name
    // that is in use.
    if (kind == QLatin1String("missing") || kind == QLatin1String("fifo") || kind == QLatin1String("folder"))
        QVERIFY(QFile::remove(target));
    // Here missing.bcsk is passed over, so that nothing exists at its path. The pipes have no
    // writer: a program that opened one for reading would wait until the time limit of runProgram.
    if (kind == QLatin1String("fifo") || (kind == QLatin1String("skin") && target.endsWith(QLatin1String("fifo.bcsk")))
        || kind == QLatin1String("asset"))
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(target));
    // Declared outside the block because the lock is given up when the object goes, and it must
    // still be held while the program runs.
    std::unique_ptr<QLockFile> lock;
    if (kind == QLatin1String("locked")) {
        QVERIFY(QDir().mkpath(target));
        lock = std::make_unique<QLockFile>(target + QStringLiteral("/.turnscope-export.lock"));
        // A waiting time of 0 tries once. Nobody else uses the fresh folder, so a failure here is
        // a fault of the setup.
        QVERIFY(lock->tryLock(0));
    }

    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), folder + QStringLiteral("/mug.tscr")});
    QVERIFY2(run.finished, qPrintable(run.errors));
    QVERIFY2(run.exitCode == 1, qPrintable(run.errors));
    for (const QString &text : std::as_const(named))
        QVERIFY2(run.errors.contains(text), qPrintable(run.errors));
    QVERIFY2(!run.output.contains(QStringLiteral("index.html")), qPrintable(run.output));
    // A failed export places nothing: what a browser reads first is not there either.
    QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/output/index.html")), pageWritten);
    QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/output/object.xml")), pageWritten);
}

void TestBatchProgram::outputPastItsBudgetKeepsThePrevious_data()
{
    QTest::addColumn<QString>("asking");
    // The texts with document.addfile repeat the call that the test writes into its page template,
    // character by character, so a change to one needs the same change in the other.
    QTest::addColumn<QStringList>("named");
    // Four text elements each including a mebibyte of the folder 64 times: a skin of a few
    // kilobytes that would write a script of 256 MiB.
    QTest::newRow("a skin whose texts include a file of the folder 64 times")
        << "includes" << QStringList{"for the element 'text1'", "a text longer than 16 MiB", "blob.bin"};
    // Far below the script's time limit, 3,000 MiB of copies.
    QTest::newRow("a project template copying one file 3000 times")
        << "copies"
        << QStringList{"the template call document.addfile(\"blob.bin\", \"copy",
                       "document.addfile(\"blob.bin\", \"copy\" + i + \".bin\")"};
}

// A modest export succeeds first and its files are read. The skin or the page template is then
// swapped for a greedy one under the same name, and the failing run must leave the earlier files
// byte for byte.
void TestBatchProgram::outputPastItsBudgetKeepsThePrevious()
{
    QFETCH(QString, asking);
    QFETCH(QStringList, named);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    QFile blob(folder + QStringLiteral("/blob.bin"));
    QVERIFY(blob.open(QIODevice::WriteOnly) && blob.write(QByteArray(1024 * 1024, 'b')) == 1024 * 1024);
    blob.close();
    const QString skinFile = dir.filePath(QStringLiteral("texts.bcsk"));
    // A plain skin, saved with 0 for success. The template names this path, so saving another skin
    // over it later changes what is asked for without touching the template.
    QCOMPARE(makeSkin()->save(skinFile), 0);
    const QString page = folder + QStringLiteral("/page.bct");
    // Writes a page template whose script copies the blob the given number of times, as copy0.bin,
    // copy1.bin and so on.
    const auto writePage = [&page](int copies) {
        QFile out(page);
        return out.open(QIODevice::WriteOnly)
               && out.write(QByteArray("<?bcs\nfor (var i = 0; i < ") + QByteArray::number(copies)
                            + "; i++) document.addfile(\"blob.bin\", \"copy\" + i + \".bin\");\n?>\n<html></html>\n")
                      > 0;
    };
    QVERIFY(writePage(1));
    const QString template_ = variantTemplate(
        dir.path(), {{"<html>", "<skinfile>" + QFile::encodeName(skinFile) + "</skinfile>\n    <html>"},
                     {"<template>normal.bct</template>", "<template>$d/page.bct</template>"}});
    QVERIFY(!template_.isEmpty());
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"), template_, folder};
    const ProgramRun first = runProgram(dir.path(), arguments);
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.errors));
    // The files that a browser loads to show the page; these are the ones that must be the same
    // afterwards.
    const QStringList announcing{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js"),
                                 QStringLiteral("turnscope_player.js")};
    QList<QByteArray> before;
    for (const QString &file : announcing)
        before << fileBytesOf(folder + QStringLiteral("/output/") + file);
    // An entry equal to the empty array would mean that a file was missing or empty after the
    // first run, and the comparison at the end would be worthless.
    QVERIFY(!before.contains(QByteArray()));

    if (asking == QLatin1String("includes")) {
        const SkinSPtr skin = makeSkin();
        // Each of the four elements includes the mebibyte 64 times. That makes 64 MiB for one
        // element, four times the 16 MiB in the expected message, so the first one, text1, is the
        // one named.
        for (int i = 1; i <= 4; ++i) {
            auto text = makeSkinElement<SkinElementText>(skin);
            text->setId(QStringLiteral("text%1").arg(i));
            text->text = QString();
            for (int n = 0; n < 64; ++n)
                text->text += QStringLiteral("<!-- @blob.bin -->");
            skin->rootElement->addChild(text);
        }
        QCOMPARE(skin->save(skinFile), 0);
        // Shows that the skin file is itself small: one include takes 18 characters, 64 of them
        // 1152, and four elements 4608. It is what they expand to that goes over the limit.
        QVERIFY(QFileInfo(skinFile).size() < 64 * 1024);
    } else {
        QVERIFY(writePage(3000));
    }
    const ProgramRun run = runProgram(dir.path(), arguments);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QVERIFY2(run.exitCode == 1, qPrintable(run.errors));
    for (const QString &text : std::as_const(named))
        QVERIFY2(run.errors.contains(text), qPrintable(run.errors));
    QVERIFY2(!run.output.contains(QStringLiteral("index.html")), qPrintable(run.output));
    for (int i = 0; i < announcing.size(); ++i)
        QVERIFY2(fileBytesOf(folder + QStringLiteral("/output/") + announcing.at(i)) == before.at(i), qPrintable(announcing.at(i)));
    // The first run asked for one copy, copy0.bin. A file copy1.bin could come only from the
    // failed run.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/output/copy1.bin")));
}

void TestBatchProgram::commandLineEndsByItself_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Whether the usage goes to standard output, as it does when it was asked for. After a wrong
    // call it must not appear there, since a script may read that stream as the result.
    QTest::addColumn<bool>("usageOnStandardOutput");
    QTest::addColumn<QString>("errorText");
    const QString tpl = TestSupport::dataPath(QStringLiteral("batch/template.tscr"));
    QTest::newRow("x without a folder ends with 2 and the usage")
        << QStringList{"-x"} << 2 << false << "No folder or project to export was given.";
    // The usage is still printed here, but on standard error, which is why the text stands in the
    // column for errors.
    QTest::newRow("x with a template but no folder ends with 2")
        << QStringList{"-x", "-t", tpl} << 2 << false << "Usage:";
    QTest::newRow("help prints the usage and ends with 0") << QStringList{"--help"} << 0 << true << "";
    QTest::newRow("h prints the usage and ends with 0") << QStringList{"-h"} << 0 << true << "";
    // The help follows the unknown option and still works, so the option was passed over without
    // ending the run.
    QTest::newRow("an unknown option is warned about and otherwise ignored")
        << QStringList{"--nosuchoption", "--help"} << 0 << true << "Unknown option --nosuchoption ignored";
    QTest::newRow("an unknown option of a batch run is named on standard error")
        << QStringList{"-x", "--nosuchoption"} << 2 << false << "Unknown option --nosuchoption ignored";
    // The options after -q must keep their meaning; the run then ends with 2 because no folder was
    // given, not because of -q.
    QTest::newRow("an unknown short option of a batch run is named too")
        << QStringList{"-x", "-q", "-t", tpl} << 2 << false << "Unknown option -q ignored";
}

void TestBatchProgram::commandLineEndsByItself()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOnStandardOutput);
    QFETCH(QString, errorText);
    QTemporaryDir dir;
    const ProgramRun run = runProgram(dir.path(), arguments);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.exitCode, exitCode);
    // Compares in both directions: a usage that is missing and one that turns up on the wrong
    // stream both fail.
    QCOMPARE(run.output.contains(QStringLiteral("Usage: turnscope")), usageOnStandardOutput);
    QVERIFY2(run.errors.contains(errorText), qPrintable(run.errors));
}

void TestBatchProgram::noDisplayNeeded_data()
{
    // "mug" stands for a folder of two photos.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("usageOnStandardOutput");
    QTest::addColumn<QString>("errorText");
    // Files expected in the project folder; it stays empty for the calls that end before an
    // export.
    QTest::addColumn<QStringList>("written");
    const QString full = TestSupport::dataPath(QStringLiteral("batch/full.tscr"));
    QTest::newRow("help prints the usage and ends with 0") << QStringList{"--help"} << 0 << true << "" << QStringList{};
    QTest::newRow("h prints the usage and ends with 0") << QStringList{"-h"} << 0 << true << "" << QStringList{};
    QTest::newRow("x alone ends with 2 and the usage")
        << QStringList{"-x"} << 2 << false << "No folder or project to export was given." << QStringList{};
    QTest::newRow("a whole batch export writes its output and ends with 0")
        << QStringList{"-x", "-t", full, "mug"} << 0 << false << ""
        << QStringList{"output/index.html", "output/object.xml", "output/turnscope_player.js"};
    // No arguments at all means the window. Without a display this must end with a message rather
    // than an abort by the platform plugin, which would count as not finished.
    QTest::newRow("a window says why it cannot open and ends with 1")
        << QStringList{} << 1 << false << "There is no display to open the window on" << QStringList{};
}

void TestBatchProgram::noDisplayNeeded()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOnStandardOutput);
    QFETCH(QString, errorText);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    // The anchors limit this to the argument that is exactly "mug"; a path that merely contains
    // the word, such as a checkout folder, is left alone.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^mug$")), folder);
    // The last argument removes the display variables, which is the one thing that sets this test
    // apart from commandLineEndsByItself.
    const ProgramRun run = runProgram(dir.path(), arguments, false);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + QLatin1Char(' ') + run.errors));
    QCOMPARE(run.output.contains(QStringLiteral("Usage: turnscope")), usageOnStandardOutput);
    QVERIFY2(run.errors.contains(errorText), qPrintable(run.errors));
    for (const QString &file : std::as_const(written))
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + file), qPrintable(file + QLatin1Char('\n') + run.errors));
}

// The auto-backups an unclean exit left are offered by the first window; a batch run opens
// none, so it neither declines them on the console nor forgets them.
void TestBatchProgram::autoBackupsWaitForTheWindow()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QString backup = dir.filePath(QStringLiteral("backup.tscr"));
    QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), backup));
    // The place where QSettings keeps this program's file under the configuration folder that
    // runProgram sets; the test writes it before the program has ever run.
    const QString settingsPath = dir.filePath(QStringLiteral("home/config/BrambleCrestSoftware/Turnscope.conf"));
    // One entry under the key "1", a list of an empty string and the path of the backup. The same
    // value must be found again at the end.
    const QVariantMap record{{QStringLiteral("1"), QStringList{QString(), backup}}};
    QVERIFY(QDir().mkpath(QFileInfo(settingsPath).path()));
    {
        // The block ends the object before the program starts, so no unwritten change of the test
        // can be saved over the program's file later.
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(BcAppSettings::autoBackupProjects.key(), record);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }

    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"),
                                                   TestSupport::dataPath(QStringLiteral("batch/template.tscr")),
                                                   QStringLiteral("--nooutput"), folder});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("did not close correctly")), qPrintable(run.errors));
    // The file names the group "%General", read back as "General".
    QSettings settings(settingsPath, QSettings::IniFormat);
    QVariantMap kept;
    // Searches all keys without regard to case, because the group comes back spelt differently
    // from the key that was written. If the entry is gone, kept stays empty and the comparison
    // fails.
    for (const QString &key : settings.allKeys()) {
        if (key.compare(BcAppSettings::autoBackupProjects.key(), Qt::CaseInsensitive) == 0)
            kept = settings.value(key).toMap();
    }
    QCOMPARE(kept, record);
}

TURNSCOPE_TEST(TestBatchProgram);
// Found as a catalogue over its limit: left out of the output while the batch said
// nothing and ended with 0. The output is still made; the console names the file.
void TestBatchProgram::refusedCatalogueIsSaidOnTheConsole()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/translations")));
    QFile pot(folder + QStringLiteral("/translations/texts.pot"));
    QVERIFY(pot.open(QIODevice::WriteOnly));
    pot.write("msgid \"Turn\"\nmsgstr \"\"\n");
    pot.close();
    // A line over the line limit of a catalogue: a megabyte of comment lines.
    QFile po(folder + QStringLiteral("/translations/de.po"));
    QVERIFY(po.open(QIODevice::WriteOnly));
    // The array holds 2000002 signs, and each pair becomes a sign and a line break. That makes
    // 1000001 lines of two bytes, a file that is valid in form and merely too long.
    po.write(QByteArray(1000001 * 2, '#').replace("##", "#\n"));
    po.close();
    // No replacements: a copy of the full template as it is.
    const QString template_ = variantTemplate(dir.path(), {});
    QVERIFY(!template_.isEmpty());
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"), template_, folder});
    // Leaving out a catalogue does not fail the export, so the code is 0 and the message is the
    // only sign of it.
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("left out")), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QDir::toNativeSeparators(folder + QStringLiteral("/translations/de.po"))),
             qPrintable(run.errors));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/output/index.html")));
}

void TestBatchProgram::ownFoldersAndAssetsAreSaidOnTheConsole_data()
{
    // Empty in the last row, which changes nothing in the template and looks at the key alone.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // A path under the temporary folder that must not exist after the run; empty where there is
    // nothing to look for.
    QTest::addColumn<QString>("absent");
    // %HOME% is the program's home, %DIR% the folder holding the project's folder.
    QTest::newRow("a page in the program's data folder ends with 1")
        << QByteArray("output/") << QByteArray("%HOME%/data/BrambleCrestSoftware/Turnscope/sslserver/") << 1
        << "program's own folder" << "home/data/BrambleCrestSoftware/Turnscope/sslserver/index.html";
    // The folder begins with a dot and lies in the program's home; the path in the last column is
    // where its content would have landed in the output.
    QTest::newRow("an asset of the user's secrets ends with 1")
        << QByteArray("<filename>output/object.xml</filename>")
        << QByteArray("<filename>output/object.xml</filename><assets>%HOME%/.ssh</assets>") << 1 << "Refused the asset"
        << "mug/output/assets/.ssh/id_rsa";
    QTest::newRow("an asset from outside the project is listed")
        << QByteArray("<filename>output/object.xml</filename>")
        << QByteArray("<filename>output/object.xml</filename><assets>%DIR%/shared</assets>") << 0
        << "Copied from outside the project's folder: %DIR%/shared" << "";
    // The message is expected in the debug log, so the test adds --debug for this row.
    QTest::newRow("a key that others may read is made anew")
        << QByteArray() << QByteArray() << 0 << "it is made anew" << "";
}

void TestBatchProgram::ownFoldersAndAssetsAreSaidOnTheConsole()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QString, absent);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(TestSupport::putFile(home + QStringLiteral("/.ssh/id_rsa"), "PRIVATE"));
    QVERIFY(TestSupport::putFile(dir.filePath(QStringLiteral("shared/logo.txt")), "logo"));
    // A key others could read, with bytes they know.
    const QString key = home + QStringLiteral("/data/BrambleCrestSoftware/Turnscope/export.key");
    const QByteArray known("0123456789abcdef0123456789abcdef");
    // The key is placed in every row, not just the last, so each run that ends with 0 also shows
    // that the old bytes were given up.
    QVERIFY(TestSupport::putFile(key, known));
    QVERIFY(::chmod(QFile::encodeName(key).constData(), 0644) == 0);
    // The row's placeholders are filled in only now, since the temporary folder has no name until
    // the test runs. An empty "from" names no text to replace, so that row passes an empty list.
    const QString variant = variantTemplate(
        dir.path(), from.isEmpty() ? QList<QPair<QByteArray, QByteArray>>{}
                                   : QList<QPair<QByteArray, QByteArray>>{
                                         {from, QByteArray(to).replace("%HOME%", QFile::encodeName(home))
                                                    .replace("%DIR%", QFile::encodeName(dir.path()))}});
    QVERIFY(!variant.isEmpty());
    // The key's renewal is said in the debug log, the rest on the console.
    const bool logged = from.isEmpty();
    QStringList arguments{QStringLiteral("-x"), QStringLiteral("-t"), variant, folder};
    if (logged)
        arguments.prepend(QStringLiteral("--debug"));
    const ProgramRun run = runProgram(dir.path(), arguments);
    QVERIFY2(run.finished && run.exitCode == exitCode, qPrintable(run.errors));
    const QString expected = QString(said).replace(QStringLiteral("%DIR%"), dir.path());
    // The log is written to the working directory, which runProgram sets to the temporary folder.
    const QString text = logged ? QString::fromUtf8(fileBytesOf(dir.filePath(QStringLiteral("turnscope.log")))) : run.errors;
    QVERIFY2(text.contains(expected), qPrintable(text));
    if (!absent.isEmpty())
        QVERIFY(!QFileInfo::exists(dir.filePath(absent)));
    // The key that sealed the run's records is the program's own: never the bytes others
    // could read.
    struct stat status;
    // Only a successful export is sure to have needed the key. The refused rows may end before
    // that, and nothing is asked of the file then.
    if (exitCode == 0) {
        // Looks at the entry itself and does not follow a link, so a link to some other owner-only
        // file would not pass the check of the mode.
        QCOMPARE(::lstat(QFile::encodeName(key).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        QVERIFY(fileBytesOf(key) != known);
    }
}

// Found with the built-in package template, the page in the project folder and the
// configuration in out/: members named "out/../skin.js" were refused, and the failed
// package left the skin script and the player beside it.
void TestBatchProgram::packageMembersAreNamedByTheirPlace()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QString skinFile = dir.filePath(QStringLiteral("plain.bcsk"));
    QCOMPARE(makeSkin()->save(skinFile), 0);
    // Three changes give the layout: the configuration goes to out/, the page becomes the package
    // in the project folder, and the package template takes the place of the normal one. The skin
    // is added in the same step.
    const QString template_ = variantTemplate(
        dir.path(), {{"<filename>output/object.xml</filename>",
                      "<filename>out/object.xml</filename><skinfile>" + QFile::encodeName(skinFile) + "</skinfile>"},
                     {"<filename>output/index.html</filename>", "<filename>mug.bcpkg</filename>"},
                     {"<template>normal.bct</template>", "<template>bcpkg.bct</template>"}});
    QVERIFY(!template_.isEmpty());
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), QStringLiteral("-t"), template_, folder});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QString package = folder + QStringLiteral("/mug.bcpkg");
    ZipContainer zip;
    QCOMPARE(zip.read(package), 0);
    // Names count from the folder of the package. The skin script and the player therefore stand
    // at the top, and only the configuration keeps its out/ in front.
    for (const QString &member : {QStringLiteral("index.html"), QStringLiteral("skin.js"), QStringLiteral("turnscope_player.js"),
                                  QStringLiteral("out/object.xml")})
        QVERIFY2(zip.indexOf(member) >= 0, qPrintable(member));
    for (const QString &member : {QStringLiteral("out/../skin.js"), QStringLiteral("out/../turnscope_player.js")})
        QVERIFY2(zip.indexOf(member) < 0, qPrintable(member));
    QVERIFY(!zip.isDamaged());
    // The star and Hidden also find a temporary or partial file that begins with the package's
    // name, so the list must hold the finished package alone.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("mug.bcpkg*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("mug.bcpkg")});
}

void TestBatchProgram::largeProjectRunsAsItWasCalled_data()
{
    QTest::addColumn<QByteArray>("content");
    // Put into GLIBC_TUNABLES for the run, as a user might have it set in the shell; left unset
    // when empty.
    QTest::addColumn<QByteArray>("userTunables");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named");
    QTest::newRow("a project loaded") << QByteArray("project") << QByteArray() << 0 << QString();
    QTest::newRow("a project loaded with the user's own start-up settings")
        << QByteArray("project") << QByteArray("glibc.malloc.hugetlb=0") << 0 << QString();
    QTest::newRow("a broken project named") << QByteArray("broken") << QByteArray() << 1 << QStringLiteral("big.tscr");
}

// A batch run of a large project tunes the C library's memory at its start: it runs as it
// was called (its arguments, its environment, the user's own settings for the C library),
// and ends with the exit code its project gives.
void TestBatchProgram::largeProjectRunsAsItWasCalled()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, userTunables);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tscr"));
    const QByteArray start = "<?xml version='1.0' encoding='utf-8'?>\n<turnscopeconfig><object><input>";
    // The broken project stops after an open tag, so the parser meets the end of the file with
    // elements still open.
    const QByteArray end = content == "broken" ? QByteArray("<columns>") : QByteArray("<columns>1</columns></input></object></turnscopeconfig>\n");
    // Blank lines between the tags are no part of the tree: only the file's size is large.
    const QByteArray bytes = start + QByteArray(17 << 20, '\n') + end;
    // 17 << 20 line breaks are 17825792 bytes, just over the 16777216 compared with here. The row
    // depends on the file being this large, so shortening the padding would leave the large case
    // untested.
    QVERIFY(bytes.size() > (16 << 20));
    QVERIFY(TestSupport::putFile(path, bytes));
    if (!userTunables.isEmpty())
        qputenv("GLIBC_TUNABLES", userTunables);
    // With --nooutput the project is only loaded, so it needs neither photos nor an output of its
    // own.
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), path, QStringLiteral("--nooutput")});
    // Unset before any check can leave the function, so that a failure here does not change the
    // environment of later tests.
    qunsetenv("GLIBC_TUNABLES");
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.exitCode, exitCode);
    if (!named.isEmpty())
        QVERIFY2(run.errors.contains(named), qPrintable(run.errors));
}

void TestBatchProgram::aHiddenBaseFolderEndsWith1_data()
{
    // Extra elements for the output; inObject holds those that belong to the object, outside the
    // output. Each row uses one of the two.
    QTest::addColumn<QString>("inOutput");
    QTest::addColumn<QString>("inObject");
    QTest::addColumn<QString>("absent");
    QTest::newRow("the base folder as an asset") << "<assets>%HOME%/.ssh</assets>" << "" << "out/assets/.ssh/id_rsa";
    QTest::newRow("a hotspot image in the base folder")
        << "" << "<hotspots><hotspot><id>a</id><type>point</type><customimage>id_rsa.png</customimage></hotspot></hotspots>"
        << "out/media/id_rsa.png";
}

// Found: a project naming ~/.ssh as its base folder, its photos and outputs absolute, put
// the private key into the output and ended with 0. It is refused by name, with 1.
void TestBatchProgram::aHiddenBaseFolderEndsWith1()
{
    QFETCH(QString, inOutput);
    QFETCH(QString, inObject);
    QFETCH(QString, absent);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QVERIFY(writePhotos(folder, 2));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString secrets = home + QStringLiteral("/.ssh");
    QVERIFY(TestSupport::putFile(secrets + QStringLiteral("/id_rsa"), "PRIVATE"));
    // The same bytes under the name of a picture, for the row whose hotspot asks for an image by a
    // relative name. Such a name is looked for from the base folder.
    QVERIFY(TestSupport::putFile(secrets + QStringLiteral("/id_rsa.png"), "PRIVATE"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString project = folder + QStringLiteral("/p.tscr");
    // The project is written by hand because the photos and outputs must be absolute: only the
    // base folder then leads into the hidden one. The two order numbers, 0 and 1 in the first
    // place, fill the 2 columns and 1 row, so nothing else in the project gives a reason to fail.
    const QString text =
        QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object>"
                       "<input><images><image><orderid>0,0,0,0</orderid><filename>%1/c0.jpg</filename></image>"
                       "<image><orderid>1,0,0,0</orderid><filename>%1/c1.jpg</filename></image></images>"
                       "<columns>2</columns><rows>1</rows><states>1</states><animations>1</animations></input>"
                       "<output><htmlcss><filename>%2/object.xml</filename><leveltileenabled>0</leveltileenabled>"
                       "<html><enabled>1</enabled><filename>%2/index.html</filename><template>normal.bct</template></html>"
                       "%3</htmlcss></output>%4<basepath>%5</basepath></object></turnscopeconfig>\n")
            .arg(folder, out, QString(inOutput).replace(QStringLiteral("%HOME%"), home), inObject, secrets);
    QVERIFY(TestSupport::putFile(project, text.toUtf8()));
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), project});
    QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.errors));
    // The refusal must name the folder itself; exit code 1 alone could come from some other error.
    QVERIFY2(run.errors.contains(QStringLiteral("Refused the base folder '%1'").arg(secrets)), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(dir.filePath(absent)));
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/index.html")));
}

namespace {

// A project of two photos in folder whose hotspots are hotspotXml, exported to folder/out.
bool writeHotspotProject(const QString &folder, const QString &hotspotXml)
{
    // Creates the folder as well, so a caller may name one whose parents do not exist yet.
    if (!writePhotos(folder, 2))
        return false;
    const QString text =
        QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object>"
                       "<input><images><image><orderid>0,0,0,0</orderid><filename>c0.jpg</filename></image>"
                       "<image><orderid>1,0,0,0</orderid><filename>c1.jpg</filename></image></images>"
                       "<columns>2</columns><rows>1</rows><states>1</states><animations>1</animations></input>"
                       "<output><htmlcss><filename>out/object.xml</filename><leveltileenabled>0</leveltileenabled>"
                       "<html><enabled>1</enabled><filename>out/index.html</filename><template>normal.bct</template></html>"
                       "</htmlcss></output><hotspots>%1</hotspots></object></turnscopeconfig>\n")
            .arg(hotspotXml);
    // All paths in the project are relative to this folder. No base folder is given, unlike in the
    // project written by aHiddenBaseFolderEndsWith1.
    return TestSupport::putFile(folder + QStringLiteral("/p.tscr"), text.toUtf8());
}

// Makes point hotspots with the ids h0, h1 and so on that all link to the same image file. The ids
// must differ while the file is shared, which is just what the tests below need.
QString imageHotspots(const QString &file, int count)
{
    QString hotspots;
    for (int i = 0; i < count; ++i)
        hotspots += QStringLiteral("<hotspot><id>h%1</id><type>point</type><linktype>image</linktype><url>%2</url></hotspot>")
                        .arg(i)
                        .arg(file);
    return hotspots;
}

} // namespace

void TestBatchProgram::hotspotsShowingOneFileCopyItOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mebibytes");
    // Found: 40 ended with "10 errors occurred.", the budget charged for 40 copies.
    QTest::newRow("40 hotspots showing one picture of 8 MiB") << 40 << 8;
    // Copied once for each hotspot, this would come to 1000 MiB and the row above to 320 MiB. The
    // two rows vary the number and the size separately.
    QTest::newRow("1000 hotspots showing one picture of 1 MiB") << 1000 << 1;
}

void TestBatchProgram::hotspotsShowingOneFileCopyItOnce()
{
    QFETCH(int, count);
    QFETCH(int, mebibytes);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mug"));
    QByteArray picture(mebibytes * 1024 * 1024, Qt::Uninitialized);
    // A pattern that does not repeat every 256 bytes, because i / 251 shifts it, so a block copied
    // to the wrong place is noticed. The product stays within an int at 8 MiB, but 16 MiB would
    // overflow it.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 131 + i / 251) & 0xff);
    // The name ends in .jpg, but the bytes are no picture: the export is expected to copy the file
    // as it is, and the last check compares it byte by byte.
    QVERIFY(TestSupport::putFile(folder + QStringLiteral("/files/picture.jpg"), picture));
    QVERIFY(writeHotspotProject(folder, imageHotspots(QStringLiteral("files/picture.jpg"), count)));
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), folder + QStringLiteral("/p.tscr")});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QDir media(folder + QStringLiteral("/out/media"));
    // Exactly one entry. Numbered second copies would show in the list, and so would hidden
    // leftovers of an interrupted copy.
    QCOMPARE(media.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("picture.jpg")});
    QVERIFY(fileBytesOf(media.filePath(QStringLiteral("picture.jpg"))) == picture);
}

void TestBatchProgram::aHiddenFileOfTheProjectEndsWith1_data()
{
    QTest::addColumn<QString>("file");
    // The part of the path that the message must blame. For the link it is the name of the file
    // behind it, as files/notes.txt has no dot at the start of any part.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("place");
    // Since runProgram makes home the program's home folder, "home/work/mug" lies inside it and
    // "mug" beside it. Both must give the same refusal, so each of the four cases is run in both
    // places.
    for (const char *place : {"home/work/mug", "mug"}) {
        const char *where = QByteArray(place).startsWith("home") ? "in the home folder" : "elsewhere";
        QTest::addRow(".env %s", where) << ".env" << ".env" << place;
        QTest::addRow(".git/config %s", where) << ".git/config" << ".git" << place;
        QTest::addRow("sub/.env %s", where) << "sub/.env" << ".env" << place;
        QTest::addRow("a link to .env %s", where) << "files/notes.txt" << ".env" << place;
    }
}

// Found: a project in the home folder whose image hotspots named .env or .git/config put
// them into the output renamed, and ended with 0; elsewhere it was refused as lying
// outside the project, which it did not.
void TestBatchProgram::aHiddenFileOfTheProjectEndsWith1()
{
    QFETCH(QString, file);
    QFETCH(QString, part);
    QFETCH(QString, place);
    QTemporaryDir dir;
    const QString folder = dir.filePath(place);
    // All three files are written in every row with the same content, so that the search at the
    // end finds the word whichever of them got through.
    for (const char *hidden : {"/.env", "/.git/config", "/sub/.env"})
        QVERIFY(TestSupport::putFile(folder + QLatin1String(hidden), "TOKEN=secret"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/files")));
    // A relative link is read from the folder that holds it: from files/ the target ../.env is the
    // one at the top of the project.
    QVERIFY(QFile::link(QStringLiteral("../.env"), folder + QStringLiteral("/files/notes.txt")));
    // Two hotspots name the same file, so the refusal also has to hold when the file is asked for
    // a second time.
    QVERIFY(writeHotspotProject(folder, imageHotspots(file, 2)));
    const ProgramRun run = runProgram(dir.path(), {QStringLiteral("-x"), folder + QStringLiteral("/p.tscr")});
    QVERIFY2(run.finished && run.exitCode == 1, qPrintable(run.errors));
    // For the link the text reads '.../files/notes.txt': '.env' begins with a dot. The user sees
    // the name that stands in the project and also the hidden name it leads to.
    QVERIFY2(run.errors.contains(QStringLiteral("Refused '%1/%2': '%3' begins with a dot").arg(folder, file, part)),
             qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("lies outside")), qPrintable(run.errors));
    // Searches the content of all files, hidden ones too, because a copy could have been given
    // another name. If the run made no output folder there is nothing to go through, which is a
    // good result as well.
    QDirIterator it(folder + QStringLiteral("/out"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!fileBytesOf(it.next()).contains("TOKEN"), qPrintable(it.filePath()));
}

#include "tst_batchprogram.moc"
