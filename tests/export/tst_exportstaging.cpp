// Until an export has written everything, the previous output stays whole: whatever makes
// an export fail (a photo missing, unreadable or damaged, the skin gone or damaged, a full
// disk at any write, a kill at any step), the output folder and the package are the
// previous export's byte for byte, or, once the export put its files in place, the new
// one's; never a mix. What a killed export left is cleared by the next, never listed.
#include "exporttesthelpers.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcsavefile.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bcobjectexport.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ExportTest::firstOutput;

constexpr int photoCount = 2;
const char childVariable[] = "TURNSCOPE_STAGING_CHILD";

QString packagePath(const QString &folder)
{
    return folder + QStringLiteral("/movie.bcpkg");
}

QString photoFile(const QString &folder, int index)
{
    return folder + QStringLiteral("/images/shot_%1.jpg").arg(index, 3, 10, QLatin1Char('0'));
}

// Whether name is what a killed export leaves: a staged file, a journal or a record half
// written, a journal, or its lock (which the next export takes over).
bool isLeftover(const QString &relative)
{
    const QString name = QFileInfo(relative).fileName();
    return name.startsWith(exportRecordFileName() + QStringLiteral(".staged."))
           || name == exportRecordFileName() + QStringLiteral(".commit")
           || name == exportLockFileName() || isExportLeftover(name);
}

// Every file of the output, by its path below folder, with its bytes: the output folder
// and the package beside it.
QMap<QString, QByteArray> outputState(const QString &folder, bool withLeftovers = true)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder + QStringLiteral("/output"), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (withLeftovers || !isLeftover(relative))
            state.insert(relative, TestSupport::fileBytes(path));
    }
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.contains(QLatin1String("bcpkg")))
            state.insert(name, TestSupport::fileBytes(folder + QLatin1Char('/') + name));
    }
    return state;
}

// The names that differ between two states, for messages.
QString difference(const QMap<QString, QByteArray> &now, const QMap<QString, QByteArray> &expected)
{
    QStringList names;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (expected.value(it.key(), QByteArray("\x01missing")) != it.value())
            names << it.key();
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!now.contains(it.key()))
            names << it.key() + QStringLiteral(" (gone)");
    }
    return names.join(QStringLiteral(", "));
}

BcObjectProjectSPtr loadProject(const QString &folder)
{
    auto project = std::make_shared<BcObjectProject>();
    project->load(folder + QStringLiteral("/project.tscr"), BcProgressSPtr(), QString());
    return project;
}

int exportOnce(const BcObjectProjectSPtr &project, bool package, QStringList *errors = nullptr)
{
    BcObjectExport exporter(project, firstOutput(project));
    if (package)
        exporter.packageFileName = packagePath(QFileInfo(project->fileName()).absolutePath());
    const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
    if (errors)
        *errors = exporter.errors();
    return result;
}

// A skinned project of photoCount photos in folder, exported once: the previous output.
BcObjectProjectSPtr exportedProject(const QString &folder, bool package)
{
    ExportTest::ProjectSetup setup = ExportTest::skinnedSetup(folder, QString());
    setup.columns = photoCount;
    const BcObjectProjectSPtr project = ExportTest::makeProject(folder, setup);
    if (exportOnce(project, package) != int(BcExport::Done))
        return nullptr;
    return project;
}

// New photos: the next export cuts every tile and writes every record again.
bool newPhotos(const QString &folder)
{
    return ExportTest::replacePhotos(folder, photoCount, QSize(100, 60), 30);
}

// Counts the writes (or the steps) through the gates while it lives, and fails or kills
// at the one chosen.
struct CountingHooks
{
    // The records are written once the files are in place, and counted apart (recordWrites).
    explicit CountingHooks(int failWrite = 0, int failRecord = 0)
    {
        BcOutputGate::setWriteFault([this, failWrite, failRecord](const QString &path) {
            if (path.endsWith(QLatin1Char('/') + exportRecordFileName())) {
                // failRecord below 0 fails every record's write.
                if (++recordWrites != failRecord && failRecord >= 0)
                    return 0;
                failed = path;
                return ENOSPC;
            }
            if (++writes != failWrite)
                return 0;
            failed = path;
            return ENOSPC;
        });
        BcOutputGate::setStepHook([this](const QString &path, bool removes) {
            steps << qMakePair(path, removes);
        });
    }
    ~CountingHooks()
    {
        BcOutputGate::setWriteFault({});
        BcOutputGate::setStepHook({});
    }
    int writes = 0;
    int recordWrites = 0;
    QString failed;
    QList<QPair<QString, bool>> steps;
};

// What is the same from export to export: a page and a package carry their time, a record
// the identity of the files, a tile record the time of its photo. Nor is the folder the
// output lies in, which the skin script names, nor the time the script says it was made.
QMap<QString, QByteArray> comparable(QMap<QString, QByteArray> state, const QString &folder)
{
    static const QRegularExpression made(QStringLiteral("// Generated [0-9T:-]+"));
    for (auto it = state.begin(); it != state.end(); ++it) {
        it.value().replace(folder.toUtf8(), "<folder>");
        if (it.key().endsWith(QLatin1String(".js")))
            it.value() = QString::fromLatin1(it.value()).replace(made, QStringLiteral("// Generated")).toLatin1();
        if (it.key().endsWith(QLatin1String(".html")) || it.key().endsWith(QLatin1String(".bcpkg"))
            || it.key().endsWith(QLatin1String(".source")) || it.key().endsWith(exportRecordFileName()))
            it.value().clear();
    }
    return state;
}

// The output's files (below folder) that no record lists: none, once an export recorded
// everything it put in place.
QStringList unrecorded(const QString &folder)
{
    QStringList files;
    const QMap<QString, QByteArray> state = outputState(folder, false);
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        if (!it.key().endsWith(exportRecordFileName()) && !writtenByExport(folder + QLatin1Char('/') + it.key()))
            files << it.key();
    }
    return files;
}

// The files a killed export left half written: a journal's or a record's.
QStringList halfWritten(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (isTemporaryFileOf(name, exportRecordFileName()) || isTemporaryFileOf(name, BcFileBatch::journalName()))
            files << name;
    }
    return files;
}

// The two kinds of output: a folder, and a package beside it.
void addOutputKinds()
{
    QTest::addColumn<bool>("package");
    QTest::newRow("folder") << false;
    QTest::newRow("package") << true;
}

} // namespace

class TestExportStaging : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_templates;

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
    }

    void aFailedExportLeavesThePreviousOutputByteForByte_data();
    void aFailedExportLeavesThePreviousOutputByteForByte();
    void aFullDiskAtAnyWriteLeavesThePreviousOutput_data();
    void aFullDiskAtAnyWriteLeavesThePreviousOutput();
    void aRealFullDiskIsNamed();
    void aKilledExportLeavesTheOldOrTheNewOutput_data();
    void aKilledExportLeavesTheOldOrTheNewOutput();
    void aKillWhileAJournalOrARecordIsWrittenIsMendedByTheNext_data();
    void aKillWhileAJournalOrARecordIsWrittenIsMendedByTheNext();
    void aFullDiskAtTheRecordsSaysWhatIsInPlace_data();
    void aFullDiskAtTheRecordsSaysWhatIsInPlace();
    void aJournalNotTheProgramsOwnPlacesAndClaimsNothing_data();
    void aJournalNotTheProgramsOwnPlacesAndClaimsNothing();
    void eraseCountsWhatAKillLeftAsTheExports();
    void killedExportChild();
};

namespace {

// The steps of a whole export of new photos after a first export, and what it leaves.
bool wholeNewExport(bool package, QList<QPair<QString, bool>> *steps, QMap<QString, QByteArray> *whole)
{
    QTemporaryDir tmp;
    const BcObjectProjectSPtr project = exportedProject(tmp.path(), package);
    if (!project || !newPhotos(tmp.path()))
        return false;
    const CountingHooks hooks;
    if (exportOnce(project, package) != int(BcExport::Done))
        return false;
    *steps = hooks.steps;
    *whole = comparable(outputState(tmp.path()), tmp.path());
    return true;
}

// Runs the export of the project in folder in a process of its own, killed at step.
bool killedAt(const QString &folder, int step, bool package, QString *output)
{
    // What the killed process had in its temporary folder (its settings home, its
    // templates) is removed with this one.
    QTemporaryDir childTemp;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("%1|%2|%3|%4")
                                                               .arg(step)
                                                               .arg(package ? 1 : 0)
                                                               .arg(folder, qEnvironmentVariable("XDG_DATA_HOME")));
    environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-only"), QStringLiteral("tst_exportstaging"), QStringLiteral("killedExportChild")});
    const bool ended = child.waitForFinished(120000);
    *output = QString::fromLocal8Bit(child.readAll());
    return ended && child.exitStatus() == QProcess::CrashExit;
}

} // namespace

void TestExportStaging::aFailedExportLeavesThePreviousOutputByteForByte_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("package");
    // What the export's errors name.
    QTest::addColumn<QString>("named");
    for (const bool package : {false, true}) {
        const char *kind = package ? "package" : "folder";
        QTest::addRow("%s, a photo moved away", kind) << "photo missing" << package << "shot_000.jpg";
        QTest::addRow("%s, a photo unreadable", kind) << "photo unreadable" << package << "shot_000.jpg";
        QTest::addRow("%s, the last photo cut in half", kind) << "photo damaged" << package << "shot_001.jpg";
        QTest::addRow("%s, the skin gone", kind) << "skin gone" << package << "plain.bcsk";
        QTest::addRow("%s, the skin damaged", kind) << "skin damaged" << package << "plain.bcsk";
        QTest::addRow("%s, the disk full at a tile", kind) << "disk full" << package << "No space left on device";
    }
}

void TestExportStaging::aFailedExportLeavesThePreviousOutputByteForByte()
{
    QFETCH(QString, failure);
    QFETCH(bool, package);
    QFETCH(QString, named);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const BcObjectProjectSPtr project = exportedProject(tmp.path(), package);
    QVERIFY(project);
    const QMap<QString, QByteArray> before = outputState(tmp.path());
    QVERIFY(before.size() > photoCount * 2);

    QVERIFY(newPhotos(tmp.path()));
    int failWrite = 0;
    if (failure == QLatin1String("photo missing")) {
        QVERIFY(QFile::rename(photoFile(tmp.path(), 0), tmp.path() + QStringLiteral("/moved away.jpg")));
    } else if (failure == QLatin1String("photo unreadable")) {
        QVERIFY(TestSupport::putFile(photoFile(tmp.path(), 0), "no photo at all"));
    } else if (failure == QLatin1String("photo damaged")) {
        const QByteArray whole = TestSupport::fileBytes(photoFile(tmp.path(), photoCount - 1));
        QVERIFY(TestSupport::putFile(photoFile(tmp.path(), photoCount - 1), whole.left(whole.size() / 2)));
    } else if (failure == QLatin1String("skin gone")) {
        QVERIFY(QFile::remove(tmp.path() + QStringLiteral("/plain.bcsk")));
    } else if (failure == QLatin1String("skin damaged")) {
        QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/plain.bcsk"), QByteArray(300, '\x01')));
    } else if (failure == QLatin1String("disk full")) {
        failWrite = 2;
    }
    QStringList errors;
    int result = 0;
    {
        const CountingHooks hooks(failWrite);
        result = exportOnce(project, package, &errors);
        if (failWrite)
            QVERIFY2(errors.join(QLatin1Char('\n')).contains(QDir::toNativeSeparators(hooks.failed)), qPrintable(errors.join('\n')));
    }
    QVERIFY(result != int(BcExport::Done));
    QVERIFY2(errors.join(QLatin1Char('\n')).contains(named), qPrintable(errors.join(QLatin1Char('\n'))));
    // Nothing replaced, nothing removed, nothing staged left beside it.
    const QMap<QString, QByteArray> after = outputState(tmp.path());
    QVERIFY2(after == before, qPrintable(difference(after, before)));
}

void TestExportStaging::aFullDiskAtAnyWriteLeavesThePreviousOutput_data()
{
    addOutputKinds();
}

void TestExportStaging::aFullDiskAtAnyWriteLeavesThePreviousOutput()
{
    QFETCH(bool, package);
    ExportTest::RecordingDialogs dialogs;
    // How many writes a whole export of new photos makes.
    int writes = 0;
    {
        QTemporaryDir tmp;
        const BcObjectProjectSPtr project = exportedProject(tmp.path(), package);
        QVERIFY(project);
        QVERIFY(newPhotos(tmp.path()));
        const CountingHooks hooks;
        QCOMPARE(exportOnce(project, package), int(BcExport::Done));
        writes = hooks.writes;
    }
    QVERIFY(writes > photoCount * 2);
    // The disk full at each of them in turn.
    for (int failing = 1; failing <= writes; ++failing) {
        QTemporaryDir tmp;
        const BcObjectProjectSPtr project = exportedProject(tmp.path(), package);
        QVERIFY(project);
        const QMap<QString, QByteArray> before = outputState(tmp.path());
        QVERIFY(newPhotos(tmp.path()));
        const CountingHooks hooks(failing);
        QStringList errors;
        const int result = exportOnce(project, package, &errors);
        const QString text = errors.join(QLatin1Char('\n'));
        QVERIFY2(result != int(BcExport::Done), qPrintable(QStringLiteral("write %1").arg(failing)));
        // The system's words, with the file.
        QVERIFY2(text.contains(QLatin1String("No space left on device")) && text.contains(QDir::toNativeSeparators(hooks.failed)),
                 qPrintable(QStringLiteral("write %1 (%2): %3").arg(failing).arg(hooks.failed, text)));
        const QMap<QString, QByteArray> after = outputState(tmp.path());
        QVERIFY2(after == before, qPrintable(QStringLiteral("write %1: %2").arg(failing).arg(difference(after, before))));
    }
}

void TestExportStaging::aRealFullDiskIsNamed()
{
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const QString output = tmp.path() + QStringLiteral("/output");
    QVERIFY(QDir().mkpath(output));
    if (::geteuid() != 0 || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                          QStringLiteral("-o"), QStringLiteral("size=3m"),
                                                                          QStringLiteral("tmpfs"), output})
                                != 0)
        QSKIP("a small file system cannot be mounted here (it takes root)");
    const auto unmount = qScopeGuard([&output] { QProcess::execute(QStringLiteral("umount"), {output}); });
    const BcObjectProjectSPtr project = exportedProject(tmp.path(), false);
    QVERIFY(project);
    const QMap<QString, QByteArray> before = outputState(tmp.path());
    // Large photos of noise: their tiles cannot all fit.
    for (int i = 0; i < photoCount; ++i) {
        QImage noise(1600, 1200, QImage::Format_RGB32);
        QRandomGenerator random(i + 7);
        for (int y = 0; y < noise.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        QVERIFY(noise.save(photoFile(tmp.path(), i), "JPG", 95));
    }
    QStringList errors;
    QVERIFY(exportOnce(project, false, &errors) != int(BcExport::Done));
    const QString text = errors.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QLatin1String("No space left on device")) && text.contains(output), qPrintable(text));
    const QMap<QString, QByteArray> after = outputState(tmp.path());
    QVERIFY2(after == before, qPrintable(difference(after, before)));
}

void TestExportStaging::aKilledExportLeavesTheOldOrTheNewOutput_data()
{
    addOutputKinds();
}

void TestExportStaging::aKilledExportLeavesTheOldOrTheNewOutput()
{
    QFETCH(bool, package);
    ExportTest::RecordingDialogs dialogs;
    // The steps of a whole export of new photos: its writes come first, then (once its
    // files are in place) what it removes and records. And what that export leaves.
    QList<QPair<QString, bool>> steps;
    int writes = 0;
    QMap<QString, QByteArray> whole;
    {
        QTemporaryDir tmp;
        const BcObjectProjectSPtr project = exportedProject(tmp.path(), package);
        QVERIFY(project);
        QVERIFY(newPhotos(tmp.path()));
        const CountingHooks hooks;
        QCOMPARE(exportOnce(project, package), int(BcExport::Done));
        steps = hooks.steps;
        writes = hooks.writes;
        whole = comparable(outputState(tmp.path()), tmp.path());
    }
    // The steps up to the last write go before anything is put in place.
    int placing = 0;
    for (int i = 0; i < steps.size(); ++i) {
        if (!steps.at(i).second && !steps.at(i).first.endsWith(exportRecordFileName()))
            placing = i + 1;
    }
    QVERIFY(placing >= writes && placing < steps.size());
    // Killed at the first step, halfway through the writes, at the last write, at the
    // first step once the files are in place, and at the last step.
    QList<int> chosen{1, placing / 2, placing, placing + 1, int(steps.size())};
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (const int step : std::as_const(chosen)) {
        if (step < 1 || step > steps.size())
            continue;
        QTemporaryDir tmp;
        QVERIFY(exportedProject(tmp.path(), package));
        const QMap<QString, QByteArray> before = outputState(tmp.path());
        QVERIFY(newPhotos(tmp.path()));
        QString output;
        QVERIFY2(killedAt(tmp.path(), step, package, &output),
                 qPrintable(QStringLiteral("step %1 was not reached: %2").arg(step).arg(output)));
        const QMap<QString, QByteArray> killed = outputState(tmp.path(), false);
        if (step <= placing) {
            // Killed before it put anything in place: the previous output, whole; what it
            // staged is no file of the output's.
            QVERIFY2(killed == before, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference(killed, before))));
        } else {
            // Killed after: the new output's files, whole.
            const QMap<QString, QByteArray> placed = comparable(killed, tmp.path());
            QVERIFY2(placed == whole, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference(placed, whole))));
        }
        // The next export finds what was left, finishes or clears it, and succeeds.
        QStringList errors;
        const int result = exportOnce(loadProject(tmp.path()), package, &errors);
        QVERIFY2(result == int(BcExport::Done) && errors.isEmpty(),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(errors.join(QLatin1Char('\n')))));
        const QMap<QString, QByteArray> next = comparable(outputState(tmp.path()), tmp.path());
        QVERIFY2(next == whole, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference(next, whole))));
        for (const QString &name : readExportRecord(tmp.path() + QStringLiteral("/output")))
            QVERIFY2(!isLeftover(name), qPrintable(name));
    }
}

void TestExportStaging::aKillWhileAJournalOrARecordIsWrittenIsMendedByTheNext_data()
{
    addOutputKinds();
}

void TestExportStaging::aKillWhileAJournalOrARecordIsWrittenIsMendedByTheNext()
{
    QFETCH(bool, package);
    ExportTest::RecordingDialogs dialogs;
    QList<QPair<QString, bool>> steps;
    QMap<QString, QByteArray> whole;
    QVERIFY(wholeNewExport(package, &steps, &whole));
    int journals = 0;
    int records = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const QString &path = steps.at(i).first;
        const bool journal = path.endsWith(QLatin1Char('/') + BcFileBatch::journalName());
        if (steps.at(i).second || (!journal && !path.endsWith(QLatin1Char('/') + exportRecordFileName())))
            continue;
        (journal ? journals : records) += 1;
        const int step = i + 1;
        QTemporaryDir tmp;
        QVERIFY(exportedProject(tmp.path(), package));
        const QMap<QString, QByteArray> before = outputState(tmp.path());
        QVERIFY(newPhotos(tmp.path()));
        QString output;
        QVERIFY2(killedAt(tmp.path(), step, package, &output), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(output)));
        // Killed while the file was written: it lies there half written.
        QVERIFY2(!halfWritten(tmp.path()).isEmpty(), qPrintable(QStringLiteral("step %1, %2").arg(step).arg(path)));
        const QMap<QString, QByteArray> killed = outputState(tmp.path(), false);
        if (journal)
            QVERIFY2(killed == before, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference(killed, before))));
        else
            QVERIFY2(comparable(killed, tmp.path()) == whole,
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference(comparable(killed, tmp.path()), whole))));
        // The next export clears what was half written, completes what was placed, and
        // records all of it.
        QStringList errors;
        const int result = exportOnce(loadProject(tmp.path()), package, &errors);
        QVERIFY2(result == int(BcExport::Done) && errors.isEmpty(),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(errors.join(QLatin1Char('\n')))));
        const QMap<QString, QByteArray> next = comparable(outputState(tmp.path()), tmp.path());
        QVERIFY2(next == whole, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference(next, whole))));
        QCOMPARE(halfWritten(tmp.path()), QStringList());
        QCOMPARE(unrecorded(tmp.path()), QStringList());
    }
    QVERIFY(journals >= 1 && records >= 1);
}

void TestExportStaging::aFullDiskAtTheRecordsSaysWhatIsInPlace_data()
{
    addOutputKinds();
}

void TestExportStaging::aFullDiskAtTheRecordsSaysWhatIsInPlace()
{
    QFETCH(bool, package);
    ExportTest::RecordingDialogs dialogs;
    QList<QPair<QString, bool>> steps;
    QMap<QString, QByteArray> whole;
    QVERIFY(wholeNewExport(package, &steps, &whole));
    QTemporaryDir tmp;
    const BcObjectProjectSPtr project = exportedProject(tmp.path(), package);
    QVERIFY(project);
    QVERIFY(newPhotos(tmp.path()));
    QStringList errors;
    {
        // Every record's write finds the disk full, once the new files are in place.
        const CountingHooks hooks(0, -1);
        QVERIFY(exportOnce(project, package, &errors) != int(BcExport::Done));
        QVERIFY(hooks.recordWrites >= 1);
    }
    const QString text = errors.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QLatin1String("No space left on device")) && text.contains(QLatin1String("are in place in"))
                 && text.contains(QLatin1String("the next export into the folder records them")),
             qPrintable(text));
    // What it said: the new output, whole, in place.
    const QMap<QString, QByteArray> placed = comparable(outputState(tmp.path(), false), tmp.path());
    QVERIFY2(placed == whole, qPrintable(difference(placed, whole)));
    // The next export records it.
    QVERIFY(exportOnce(loadProject(tmp.path()), package, &errors) == int(BcExport::Done));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    const QMap<QString, QByteArray> next = comparable(outputState(tmp.path()), tmp.path());
    QVERIFY2(next == whole, qPrintable(difference(next, whole)));
    QCOMPARE(unrecorded(tmp.path()), QStringList());
}

void TestExportStaging::aJournalNotTheProgramsOwnPlacesAndClaimsNothing_data()
{
    // How the journal came to be, and what its line names: the user's file by its own
    // identity (claimed as placed), a planted file in the form of a staged one (to be put in
    // place of the user's), or a link so named to a file of the user's elsewhere.
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("followed");
    for (const char *line : {"the user's file", "a planted file", "a link"}) {
        // The line itself is sound: sealed by the program for this folder, it is followed
        // (a link is no file a commit stages, whatever seals it).
        QTest::addRow("sealed for this folder, %s", line) << "sealed" << line << (QByteArray(line) != "a link");
        QTest::addRow("forged in the earlier form, %s", line) << "forged" << line << false;
        QTest::addRow("forged, sealed with a plain checksum, %s", line) << "checksum" << line << false;
        QTest::addRow("a sealed journal with the line added, %s", line) << "edited" << line << false;
        QTest::addRow("sealed for another folder and copied here, %s", line) << "copied" << line << false;
        QTest::addRow("sealed, then cut short, %s", line) << "truncated" << line << false;
    }
}

void TestExportStaging::aJournalNotTheProgramsOwnPlacesAndClaimsNothing()
{
    QFETCH(QString, journal);
    QFETCH(QString, line);
    QFETCH(bool, followed);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const BcObjectProjectSPtr project = exportedProject(tmp.path(), false);
    QVERIFY(project);
    const QString output = tmp.path() + QStringLiteral("/output");
    const QString notes = output + QStringLiteral("/notes.txt");
    QVERIFY(TestSupport::putFile(notes, "the user's"));
    const QString planted = output + QStringLiteral("/.turnscope-export.staged.AAAAAA");
    QString named = notes;
    if (line == QLatin1String("a planted file")) {
        QVERIFY(TestSupport::putFile(planted, "ATTACKER"));
        named = planted;
    } else if (line == QLatin1String("a link")) {
        QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/secret.txt"), "the user's secret"));
        QVERIFY(QFile::link(tmp.path() + QStringLiteral("/secret.txt"), planted));
        named = planted;
    }
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(named).constData(), &status) == 0);
    const QByteArray entry = ".turnscope-export.staged.AAAAAA notes.txt " + QByteArray::number(quint64(status.st_dev)) + ' '
                             + QByteArray::number(quint64(status.st_ino)) + ' ' + QByteArray::number(qint64(status.st_size))
                             + " -\n";
    const QByteArray header("turnscope export journal 1\n");
    // Sealed by the program for a folder, as a commit seals its journal there.
    const auto sealedFor = [](const QString &folder, const QByteArray &body, qsizetype count) {
        const BcBeneathFolder opened(folder);
        return sealedForFolder(opened, exportRecordRealPath(opened), body, count);
    };
    QByteArray bytes;
    if (journal == QLatin1String("sealed")) {
        bytes = sealedFor(output, header + entry, 1);
    } else if (journal == QLatin1String("forged")) {
        // In the form earlier versions wrote and followed: the line alone, unsealed.
        bytes = entry.left(entry.size() - 3) + '\n';
    } else if (journal == QLatin1String("checksum")) {
        bytes = header + entry + "end 1 " + QCryptographicHash::hash(header + entry, QCryptographicHash::Sha256).toHex() + '\n';
    } else if (journal == QLatin1String("edited")) {
        const QByteArray other = ".turnscope-export.staged.BBBBBB other.txt 1 2 3 -\n";
        const QByteArray sealed = sealedFor(output, header + other, 1);
        bytes = header + other + entry + sealed.mid(header.size() + other.size());
    } else if (journal == QLatin1String("copied")) {
        const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        bytes = sealedFor(elsewhere, header + entry, 1);
    } else if (journal == QLatin1String("truncated")) {
        const QByteArray sealed = sealedFor(output, header + entry, 1);
        bytes = sealed.left(header.size() + entry.size());
    }
    QVERIFY(!bytes.isEmpty());
    QVERIFY(TestSupport::putFile(output + QLatin1Char('/') + BcFileBatch::journalName(), bytes));

    QStringList errors;
    QCOMPARE(exportOnce(project, false, &errors), int(BcExport::Done));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    const bool claimed = readExportRecord(output).contains(QStringLiteral("notes.txt"));
    const BcOutputErasure erasure = plannedOutputErasure(output);
    QCOMPARE(claimed, followed);
    QCOMPARE(erasure.removed.contains(QStringLiteral("notes.txt")), followed);
    if (!followed) {
        QCOMPARE(TestSupport::fileBytes(notes), QByteArray("the user's"));
        QVERIFY(erasure.left.contains(QStringLiteral("notes.txt")));
    } else if (line == QLatin1String("a planted file")) {
        QCOMPARE(TestSupport::fileBytes(notes), QByteArray("ATTACKER"));
    }
    // The journal served or was refused; a planted file went as a leftover either way.
    QVERIFY(!QFileInfo::exists(output + QLatin1Char('/') + BcFileBatch::journalName()));
    if (line == QLatin1String("a planted file"))
        QVERIFY(!QFileInfo::exists(planted));
    QCOMPARE(TestSupport::fileBytes(tmp.path() + QStringLiteral("/secret.txt")),
             line == QLatin1String("a link") ? QByteArray("the user's secret") : QByteArray());
}

void TestExportStaging::eraseCountsWhatAKillLeftAsTheExports()
{
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    QVERIFY(exportedProject(tmp.path(), false));
    const QString output = tmp.path() + QStringLiteral("/output");
    // A journal and a record half written, and a staged file, as kills leave them; and the
    // user's files, named near them.
    const QStringList left{"..turnscope-export.commit.a1B2c3", "..turnscope-export.b2C3d4", "tiles/.turnscope-export.staged.c3D4e5"};
    const QStringList users{"notes.txt", "..turnscope-export.commit.a1B2", ".turnscope-export.b2C3d4", "tiles/..turnscope-export.x"};
    for (const QString &name : left + users)
        QVERIFY(TestSupport::putFile(output + QLatin1Char('/') + name, "bytes"));
    QStringList planned = plannedOutputErasure(output).left;
    planned.sort();
    QStringList expected = users;
    expected.sort();
    QCOMPARE(planned, expected);
    const BcOutputErasure erased = eraseOutput(output);
    QVERIFY2(erased.errors.isEmpty(), qPrintable(erased.errors.join(QLatin1Char('\n'))));
    for (const QString &name : left)
        QVERIFY2(!QFileInfo::exists(output + QLatin1Char('/') + name), qPrintable(name));
    for (const QString &name : users)
        QCOMPARE(TestSupport::fileBytes(output + QLatin1Char('/') + name), QByteArray("bytes"));
}

void TestExportStaging::killedExportChild()
{
    const QStringList parts = qEnvironmentVariable(childVariable).split(QLatin1Char('|'));
    if (parts.size() != 4)
        QSKIP("the export the kill test runs in a process of its own, and kills");
    // The records of the parent's exports are sealed with the parent's key.
    qputenv("XDG_DATA_HOME", parts.at(3).toLocal8Bit());
    const int killAt = parts.at(0).toInt();
    std::atomic<int> steps{0};
    BcOutputGate::setStepHook([&steps, killAt](const QString &, bool) {
        if (++steps == killAt)
            ::kill(::getpid(), SIGKILL);
    });
    ExportTest::RecordingDialogs dialogs;
    exportOnce(loadProject(parts.at(2)), parts.at(1) == QLatin1String("1"));
    QFAIL("the export ended before the step it was to be killed at");
}

TURNSCOPE_TEST(TestExportStaging);
#include "tst_exportstaging.moc"
