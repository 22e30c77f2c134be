// The batch export: folders poured into a template project, project files exported
// as they are, and the exit code of a batch run.
#include "app/batchexport.h"
#include "app/bcconsoleprojectmessagesink.h"
#include "app/bccommandline.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobjectoutputitem.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records what would have been exported.
class FakeExporter : public BcBatchOutputExporter
{
public:
    // Called once for each output. The name is recorded before the cancel and failure branches, so
    // exported also lists outputs that were cancelled or failed.
    BcExportStatus exportOutput(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *item,
                                const BcProgressSPtr &) override
    {
        exported << item->filename();
        // Cleared at each call, so cells and baseFolder describe the latest output only, while
        // exported grows over the whole test.
        cells.clear();
        for (int i = 0; i < project->imageCount(); ++i)
            cells << QFileInfo(project->imageAt(i)->fileName).fileName();
        baseFolder = project->baseFolder(true);
        // Takes effect only if the test has also set progress; it is checked before failing, so a
        // cancelled output never counts as a failed one.
        if (cancelAfterFirst && progress) {
            // As the export does: it stops and writes no page.
            progress->setCanceled(true);
            return BcExportStatus{BcExport::Canceled, {QStringLiteral("The export was cancelled.")}, {}};
        }
        // Compared with the name as the project holds it, such as output/index.html, not with the
        // full path that the batch puts in its message.
        if (failing.contains(item->filename()))
            return BcExportStatus{BcExport::FinishedWithErrors, {QStringLiteral("Cannot write to file 'x'")}, {}};
        return BcExportStatus();
    }

    QStringList exported;
    QStringList cells;
    QString baseFolder;
    QStringList failing;
    bool cancelAfterFirst = false;
    BcProgressSPtr progress;
};

// Keeps every logged error.
class RecordingProgress : public BcProgress
{
public:
    void logMessage(const QString &message) override { errors << message; }
    QStringList errors;
};

} // namespace

// Runs the batch functions against real project files and temporary folders, with a fake exporter
// in place of the real one. init and cleanup surround each data row, so every row starts with an
// empty folder and an exporter that has recorded nothing.
class TestBatchExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerEnumerationTables(); }
    void init();
    void cleanup();
    void folderThroughTemplate_data();
    void folderThroughTemplate();
    void createProjectFileWithoutOutput_data();
    void createProjectFileWithoutOutput();
    void unwritableProjectFileFailsTheEntry();
    void stripTemplateTakesTheFolderAsBase();
    void failedOutputFailsTheEntryAfterTheOthers();
    void cancelStopsAfterTheItemInHand();
    void batchEntries_data();
    void batchEntries();

private:
    QString makeFolder(const QString &name, const QStringList &files);

    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<FakeExporter> m_exporter;
    // The exporter that was current before init, put back by cleanup so that the fake does not
    // stay installed.
    std::shared_ptr<BcBatchOutputExporter> m_previous;
    BcConsoleProjectMessageSink m_sink;
};

void TestBatchExport::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_exporter = std::make_shared<FakeExporter>();
    // The exporter is process-wide; setCurrent returns the one it replaces.
    m_previous = BcBatchOutputExporter::setCurrent(m_exporter);
    BcProjectMessageSink::setInstance(&m_sink);
}

void TestBatchExport::cleanup()
{
    // The sink is a member of this object, so the global pointer is cleared before it could
    // dangle.
    BcProjectMessageSink::setInstance(nullptr);
    BcBatchOutputExporter::setCurrent(m_previous);
    delete m_dir;
    m_dir = nullptr;
}

// Creates the folder under m_dir, so it works only between init and cleanup, and returns its full
// path.
QString TestBatchExport::makeFolder(const QString &name, const QStringList &files)
{
    const QString folder = m_dir->filePath(name);
    QDir().mkpath(folder);
    for (const QString &file : files) {
        // Opening for writing creates a file of zero bytes. That is enough here, since the tests
        // judge names, order and counts, not pictures.
        QFile out(folder + QLatin1Char('/') + file);
        out.open(QIODevice::WriteOnly);
    }
    return folder;
}

void TestBatchExport::folderThroughTemplate_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("error");

    // Four files, two of them counted: a.jpg and b.jpg match the template's two cells. They are
    // listed out of order to show that the batch sorts them.
    QTest::newRow("two images fill the two cells, the preview file is not counted")
        << QStringList{"b.jpg", "a.jpg", "a.preview.jpg", "notes.txt"} << 0 << QStringList{"a.jpg", "b.jpg"} << "";
    // The suffix matches in any case but the preview marker only in lower case, so b.PREVIEW.png
    // fills a cell where a.preview.jpg above does not.
    QTest::newRow("suffix and preview marker in capitals count as images")
        << QStringList{"a.JPG", "b.PREVIEW.png"} << 0 << QStringList{"a.JPG", "b.PREVIEW.png"} << "";
    QTest::newRow("one image too many fails with the count message")
        << QStringList{"a.jpg", "b.jpg", "c.jpg"} << 1 << QStringList{}
        << "Number of images (3) in the folder '%folder%' doesn't match the number of images in the project (2)!";
    // Compared as plain text, frame_10 would come before frame_2, because 1 sorts before 2.
    QTest::newRow("numbers in the names compare by value")
        << QStringList{"frame_10.jpg", "frame_2.jpg"} << 0 << QStringList{"frame_2.jpg", "frame_10.jpg"} << "";
    QTest::newRow("zero-padded numbers keep their order")
        << QStringList{"frame_010.jpg", "frame_002.jpg"} << 0 << QStringList{"frame_002.jpg", "frame_010.jpg"} << "";
    QTest::newRow("an empty folder fails with the count message")
        << QStringList{} << 1 << QStringList{}
        << "Number of images (0) in the folder '%folder%' doesn't match the number of images in the project (2)!";
}

// Pours one folder into the two-cell template and checks either the exported outputs and cells or
// the single error message.
void TestBatchExport::folderThroughTemplate()
{
    QFETCH(QStringList, files);
    QFETCH(int, result);
    QFETCH(QStringList, cells);
    QFETCH(QString, error);
    const QString folder = makeFolder(QStringLiteral("mug"), files);
    auto progress = QSharedPointer<RecordingProgress>::create();

    QCOMPARE(batchExportProject(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), progress, folder, 0),
             result);
    if (result == 0) {
        // The output without a file name is left out, the others are written.
        QCOMPARE(m_exporter->exported, (QStringList{"output/index.html", "package/object.html"}));
        QCOMPARE(m_exporter->cells, cells);
        QVERIFY(progress->errors.isEmpty());
    } else {
        // The count is checked before any output is written, so a mismatch leaves nothing half
        // exported.
        QVERIFY(m_exporter->exported.isEmpty());
        // The full path is known only once makeFolder has run, so the row carries %folder% and it
        // is filled in here.
        QCOMPARE(progress->errors, QStringList{error.replace(QStringLiteral("%folder%"), folder)});
    }
}

// Each row is a spelling of the same folder. Taking the text after the last slash as the name
// would give an empty string for "mug/" and a dot for "mug/.", yet all must lead to mug.tscr.
void TestBatchExport::createProjectFileWithoutOutput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("the folder as it is") << "mug";
    QTest::newRow("a trailing slash, as shell completion types it") << "mug/";
    QTest::newRow("the folder's own dot entry") << "mug/.";
}

void TestBatchExport::createProjectFileWithoutOutput()
{
    QFETCH(QString, typed);
    const QString folder = makeFolder(QStringLiteral("mug"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    QCOMPARE(batchExportProject(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), BcProgressSPtr(),
                                m_dir->filePath(typed), BatchCreateProjectFile | BatchNoOutput),
             0);
    // Hidden files are listed too: a project named from an empty string would be .tscr, which a
    // plain listing leaves out on Unix.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.tscr")}, QDir::Files | QDir::Hidden), QStringList{"mug.tscr"});
    QVERIFY(m_exporter->exported.isEmpty());

    // Named after the folder, inside it, with the images relative to it.
    QFile written(folder + QStringLiteral("/mug.tscr"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&written));
    QStringList names;
    const QDomNodeList images = document.elementsByTagName(QStringLiteral("filename"));
    for (int i = 0; i < images.size(); ++i) {
        // Only names directly under an image are taken, so a filename element elsewhere in the
        // project does not join the list.
        if (images.at(i).parentNode().nodeName() == QLatin1String("image"))
            names << images.at(i).toElement().text();
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(names, (QStringList{"a.jpg", "b.jpg"}));
}

void TestBatchExport::unwritableProjectFileFailsTheEntry()
{
    const QString folder = makeFolder(QStringLiteral("mug"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    // A folder where the project file should go: nothing can replace it.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/mug.tscr")));
    auto progress = QSharedPointer<RecordingProgress>::create();
    // Has to be set before the call. It also works as a check, since Qt Test fails the test if the
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot replace")));
    QCOMPARE(batchExportProject(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), progress, folder,
                                BatchCreateProjectFile),
             int(BatchFailed));
    QCOMPARE(progress->errors,
             QStringList{QStringLiteral("The project file '%1' cannot be written!").arg(folder + QStringLiteral("/mug.tscr"))});
    // Nothing is exported from a project whose file could not be written.
    QVERIFY(m_exporter->exported.isEmpty());
}

// The folder holds x.jpg and y.jpg, but the project keeps asking for left.jpg and right.jpg: here
// the folder replaces the base folder, not the images of the cells.
void TestBatchExport::stripTemplateTakesTheFolderAsBase()
{
    const QString folder = makeFolder(QStringLiteral("strip"), {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")});
    QCOMPARE(batchExportProject(TestSupport::dataPath(QStringLiteral("batch/strip.tscr")), BcProgressSPtr(), folder, 0),
             0);
    // cleanPath drops a trailing slash, so only the location is compared.
    QCOMPARE(QDir::cleanPath(m_exporter->baseFolder), folder);
    // The cells keep the names the template gave them.
    QCOMPARE(m_exporter->cells, (QStringList{"left.jpg", "right.jpg"}));
}

// A failed output does not stop the entry: the second one is still exported, and the result is 1
// all the same.
void TestBatchExport::failedOutputFailsTheEntryAfterTheOthers()
{
    const QString folder = makeFolder(QStringLiteral("mug"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    m_exporter->failing = {QStringLiteral("output/index.html")};
    auto progress = QSharedPointer<RecordingProgress>::create();
    QCOMPARE(batchExportProject(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), progress, folder, 0), 1);
    QCOMPARE(m_exporter->exported, (QStringList{"output/index.html", "package/object.html"}));
    // The batch says which output failed and why.
    QCOMPARE(progress->errors, QStringList{QStringLiteral("The output '%1' failed: Cannot write to file 'x'")
                                               .arg(folder + QStringLiteral("/output/index.html"))});
}

void TestBatchExport::cancelStopsAfterTheItemInHand()
{
    const QString folder = makeFolder(QStringLiteral("mug"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    auto progress = QSharedPointer<RecordingProgress>::create();
    m_exporter->cancelAfterFirst = true;
    // The same object goes to the batch below, so the cancel set inside the fake is one the batch
    // can see.
    m_exporter->progress = progress;
    QCOMPARE(batchExportProject(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), progress, folder, 0),
             int(BatchCanceled));
    // The template has a second named output, package/object.html; its absence shows that the
    // batch stopped.
    QCOMPARE(m_exporter->exported, QStringList{"output/index.html"});
    QVERIFY(!progress->isRunning());
    // A cancelled output is no failure to report.
    QVERIFY(progress->errors.isEmpty());
}

// The %good% and %bad% marks stand for folders that do not exist yet: Qt Test calls this function
// before init creates m_dir.
void TestBatchExport::batchEntries_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("exports");

    const QString tpl = TestSupport::dataPath(QStringLiteral("batch/template.tscr"));
    QTest::newRow("a folder of the right size succeeds") << QStringList{"%good%"} << tpl << 0 << 2;
    // The bad folder has one image for two cells and exports nothing; the good one adds its two
    // outputs, so the run exports 2 and still ends with 1.
    QTest::newRow("a count mismatch makes the run fail, the other folder is still exported")
        << QStringList{"%bad%", "%good%"} << tpl << 1 << 2;
    // Without a template path the entry itself is loaded as the project, and its two named outputs
    // are exported.
    QTest::newRow("a project entry is exported as it is") << QStringList{tpl} << QString() << 0 << 2;
    QTest::newRow("a broken project fails the run")
        << QStringList{TestSupport::dataPath(QStringLiteral("batch/broken.tscr"))} << QString() << 1 << 0;
    // No such file is created, and the run still ends with 0: a skipped entry is not a failure.
    QTest::newRow("a movie without template is skipped") << QStringList{"clip.mov"} << QString() << 0 << 0;
    // The file exists once the mark is replaced, so the entry fails for not being a folder, not
    // for being absent.
    QTest::newRow("an image file in place of a folder fails")
        << QStringList{"%good%/a.jpg"} << tpl << 1 << 0;
}

void TestBatchExport::batchEntries()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, templatePath);
    QFETCH(int, exitCode);
    QFETCH(int, exports);
    const QString good = makeFolder(QStringLiteral("good"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QString bad = makeFolder(QStringLiteral("bad"), {QStringLiteral("a.jpg")});
    // Replaces the mark inside longer entries too, so %good%/a.jpg becomes a full path.
    entries.replaceInStrings(QStringLiteral("%good%"), good);
    entries.replaceInStrings(QStringLiteral("%bad%"), bad);

    BcCommandLine commandLine;
    commandLine.batch = true;
    commandLine.templatePath = templatePath;
    commandLine.files = entries;
    // A plain progress object records no messages, so these rows are judged by exit code and
    // number of exports alone.
    QCOMPARE(runBatchEntries(commandLine, BcProgressSPtr::create()), exitCode);
    // QCOMPARE wants both sides of one type, hence the cast of the list's size.
    QCOMPARE(int(m_exporter->exported.size()), exports);
}

TURNSCOPE_TEST(TestBatchExport);
#include "tst_batchexport.moc"
