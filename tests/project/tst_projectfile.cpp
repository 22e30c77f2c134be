// The project file: load, its errors and version handling, save and save-as.
#include "projecttesthelpers.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "common/bcxmlwriter.h"
#include "config/tscconfigobject.h"
#include "config/bcxmlreader.h"
#include "config/tscconfigobjectcontrol.h"
#include "testsupport/testsupport.h"
#include "testsupport/unprivileged.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Hands the path back so that a caller can pass the result straight on to load(). An empty string
// means the file could not be opened for writing.
QString writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return path;
}

} // namespace

// Most checks here compare text or bytes: what is on disk, what documentText() gives, and what a
// second save writes. load() returns 0 or an error code and takes a name as its last argument,
// which decides what the project is called afterwards. All tests share one temporary folder and
// nothing empties it between them, so each works under names of its own and data rows overwrite
// the file of the row before.
class TestProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void builtInTemplate();
    void failedLoadsChangeNothing_data();
    void failedLoadsChangeNothing();
    void fileNotOpenedIsNamedWithTheSystemsReason_data();
    void fileNotOpenedIsNamedWithTheSystemsReason();
    void specialAndCostlyFilesAreRefused_data();
    void specialAndCostlyFilesAreRefused();
    void versions_data();
    void versions();
    void orderIdsSavedBackExactly();
    void manyHotspotsAndCellsSavedBackExactly();
    void fileNameAfterLoad_data();
    void fileNameAfterLoad();
    void modifiedState();
    void gridWrittenAsItsItems_data();
    void gridWrittenAsItsItems();
    void loadedGridSavesBackByteForByte_data();
    void loadedGridSavesBackByteForByte();
    void modifiedFollowsTheGrid_data();
    void modifiedFollowsTheGrid();
    void elementsAreWrittenFromThemselves();
    void modifiedFollowsTheElements_data();
    void modifiedFollowsTheElements();
    void qtvrKeepsItsGrid();
    void saveAsRewritesPaths();
    void sequenceLoadsFromItsFolder_data();
    void sequenceLoadsFromItsFolder();
    void saveAsKeepsTheSequenceFolder_data();
    void saveAsKeepsTheSequenceFolder();
    void failedSaveKeepsTheProject();

private:
    // Lives as long as the test object. The sequence tests both use seq/a, which is harmless
    // because each of them writes its project file there again before loading it.
    QTemporaryDir m_dir;
};

void TestProjectFile::builtInTemplate()
{
    BcObjectProject project;
    // Connected before the load, so the single signal counted below is the one the load sends.
    QSignalSpy changed(&project, &BcObjectProject::objectProjectChanged);
    QCOMPARE(project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*")), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(project.columnCount(), 12);
    QCOMPARE(project.imageCount(), 12);
    // There are twelve cells and the project still counts as empty, so isEmpty() does not go by
    // the size of the grid.
    QVERIFY(project.isEmpty());
    QVERIFY(project.fileName().isEmpty());
    QVERIFY(!project.isModified());
    const QString text = project.documentText();
    QVERIFY(text.startsWith(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<!-- Turnscope project file  -->\n")));
    QVERIFY(text.contains(QStringLiteral(" rev=\"20869\"")));
    QVERIFY(text.contains(QStringLiteral(" version=\"4.0.1a\"")));
}

void TestProjectFile::failedLoadsChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    // -1 stands for a file that could not be opened and -2 for one that was opened but refused
    // while reading. The grid errors have named codes of their own.
    QTest::newRow("missing file") << "nothere.tscr" << -1 << "File can't be opened!";
    QTest::newRow("not well formed") << "broken.tscr" << -2 << "broken.tscr, line 4, column 18: Opening and ending tag mismatch.";
    // Eight lines come before the first "unknown" element; the one on line 263 is the 257th level.
    QTest::newRow("nested too deep") << "deep.tscr" << -2 << "deep.tscr, line 263, column 9: nested more than 256 levels deep";
    QTest::newRow("grid too large") << "huge.tscr" << int(BcObjectProject::LoadGridTooLarge)
                                    << "The image grid of this project is too large.";
    // A product of the counts that wrapped round could come out small, so the size check has to
    // refuse this grid before relying on such a product.
    QTest::newRow("grid whose cell count passes 64 bits")
        << "wrapping.tscr" << int(BcObjectProject::LoadGridTooLarge) << "The image grid of this project is too large.";
    QTest::newRow("grid count that is no number")
        << "uncountable.tscr" << int(BcObjectProject::LoadGridCountUnreadable)
        << "The image grid count 'rows' of this project is not a number.";
}

void TestProjectFile::failedLoadsChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(QString, message);
    BcObjectProject project;
    // A good project is opened first, because only a project that holds something can show that a
    // failed load left it alone.
    QCOMPARE(project.load(TestSupport::dataPath(QStringLiteral("projectfile/orders.tscr")), BcProgressSPtr(), QString()), 0);
    const QString before = project.documentText();
    const QString name = project.fileName();
    // A copy of the list, taken before the failing load, so that cells replaced, added or dropped
    // by it show up in the comparison.
    const BcObjectImages cells = project.images;

    const QString path = TestSupport::dataPath(QStringLiteral("projectfile/") + file);
    // The bytes of both files are kept, the refused one and the one still open: a load that fails
    // may write to neither.
    const QByteArray onDisk = TestSupport::fileBytes(path);
    const QByteArray openOnDisk = TestSupport::fileBytes(name);
    auto progress = BcProgressSPtr::create();
    QCOMPARE(project.load(path, progress, QString()), result);
    // The message only has to occur in the log, so other text may stand around it. The whole log
    // is printed when it does not.
    QVERIFY2(progress->messages().contains(message), qPrintable(progress->messages()));
    QCOMPARE(TestSupport::fileBytes(path), onDisk);
    QCOMPARE(TestSupport::fileBytes(name), openOnDisk);
    QCOMPARE(project.documentText(), before);
    QCOMPARE(project.fileName(), name);
    QCOMPARE(project.images, cells);
    // Without a progress object nothing is reported, and nothing breaks.
    QCOMPARE(project.load(TestSupport::dataPath(QStringLiteral("projectfile/") + file), BcProgressSPtr(), QString()), result);
}

void TestProjectFile::fileNotOpenedIsNamedWithTheSystemsReason_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    // The texts in this column steer the test: both that begin with "missing" get no file at all,
    // and "unreadable" and "closed folder" each take away one right.
    QTest::newRow("a project file that is not there") << "missing" << "No such file or directory";
    QTest::newRow("a project file in a folder that is not there") << "missing folder" << "No such file or directory";
    QTest::newRow("a project file the user may not read") << "unreadable" << "Permission denied";
    QTest::newRow("a project file in a folder the user may not enter") << "closed folder" << "Permission denied";
}

// Why a project did not open is said in the system's words, after the program's own.
void TestProjectFile::fileNotOpenedIsNamedWithTheSystemsReason()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The load runs as another user, while a temporary folder is made for its owner alone. Without
    // read and enter rights for the others, the rows about missing files would fail with
    // "Permission denied" as well.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), open));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shoot")));
    const QString folder = dir.filePath(QStringLiteral("shoot"));
    QVERIFY(QFile::setPermissions(folder, open));
    // "missing folder" points into "gone", which is never made. The other rows point into "shoot",
    // which exists.
    const QString path = (where == QLatin1String("missing folder") ? dir.filePath(QStringLiteral("gone")) : folder)
        + QStringLiteral("/mug.tscr");
    if (!where.startsWith(QLatin1String("missing")))
        QVERIFY(TestSupport::putFile(path, TestSupport::fileBytes(TestSupport::dataPath(QStringLiteral("projectfile/orders.tscr")))));
    // Write permission alone is left, so the file can be found but not opened for reading.
    if (where == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    // Without the execute right a folder cannot be entered: the file in it keeps its own rights,
    // but looking it up by its path fails.
    if (where == QLatin1String("closed folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner));
    // The code and the messages come back joined in one string, for example "-1|" followed by the
    // log, and are taken apart below.
    const QString said = TestSupport::asUnprivilegedUser([&path] {
        BcObjectProject project;
        auto progress = BcProgressSPtr::create();
        const int result = project.load(path, progress, QString());
        return QString::number(result) + QLatin1Char('|') + progress->messages();
    });
    // The rights are given back before the first check. A failed check leaves the function at
    // once, and the temporary folder could then not be cleared of what lies in the closed one.
    QFile::setPermissions(folder, open);
    QCOMPARE(said.section(QLatin1Char('|'), 0, 0), QStringLiteral("-1"));
    // Takes everything after the first bar, so a bar inside the messages does not cut them short.
    const QString messages = said.section(QLatin1Char('|'), 1);
    QVERIFY2(messages.contains(QStringLiteral("File can't be opened!\n") + reason), qPrintable(messages));
}

void TestProjectFile::specialAndCostlyFilesAreRefused_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    // Found as a project file that was a FIFO: the load opened it and waited for ever.
    QTest::newRow("a FIFO, which an open would wait on") << "fifo" << ": not a regular file";
    QTest::newRow("a link to /dev/zero, which never ends") << "zero" << ": not a regular file";
    // Found as 25 million empty elements inside one unknown element: over 6 GB as a tree.
    QTest::newRow("millions of empty elements inside one unknown element")
        << "elements" << QStringLiteral(": more than %1 elements").arg(BcXmlReader::elementLimit(BcXmlReader::ProjectFile));
}

void TestProjectFile::specialAndCostlyFilesAreRefused()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.tscr"));
    // The two special files are made by the helper, which takes the row's word for the kind. Only
    // the third row writes ordinary content.
    if (what != QLatin1String("elements")) {
        QVERIFY(TestSupport::makeSpecialFile(path, what));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<turnscopeconfig><object><unknown>");
        // A block of 100000 elements is written at a time, which keeps the number of writes small.
        const QByteArray empties = QByteArray("<a/>").repeated(100000);
        // The loop ends only once the count has passed the limit, never on it. With a limit of
        // 200000, blocks are written at 0, 100000 and 200000, which makes 300000 elements.
        for (qint64 written = 0; written <= BcXmlReader::elementLimit(BcXmlReader::ProjectFile); written += 100000)
            file.write(empties);
        file.write("</unknown></object></turnscopeconfig>");
    }
    BcObjectProject project;
    auto progress = BcProgressSPtr::create();
    // These files are refused with the code of unreadable content, -2, and not with the -1 of a
    // file that cannot be opened.
    QCOMPARE(project.load(path, progress, QString()), -2);
    QVERIFY2(progress->messages().startsWith(QStringLiteral("Error: ") + QDir::toNativeSeparators(path)),
             qPrintable(progress->messages()));
    QVERIFY2(progress->messages().contains(reason), qPrintable(progress->messages()));
    // The project was new, so after the refusal it must still have no name.
    QVERIFY(project.fileName().isEmpty());
}

void TestProjectFile::versions_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("upgraded");
    // The table pairs two separate results: an older or unknown version is upgraded without a
    // word, a newer major version is warned about and not upgraded. No row has both.
    QTest::newRow("no version: upgraded, no warning") << "" << false << true;
    QTest::newRow("3.9 is upgraded") << "version=\"3.9\"" << false << true;
    QTest::newRow("4.0 is current") << "version=\"4.0\"" << false << false;
    // Only the major number is compared: 4.9 is above 4.0 but gives no warning, and the letter
    // after it does not make the version unreadable.
    QTest::newRow("4.9b is the same major version") << "version=\"4.9b\"" << false << false;
    QTest::newRow("5.2 is newer") << "version=\"5.2\"" << true << false;
    QTest::newRow("unreadable version counts as none") << "version=\"beta\"" << false << true;
}

void TestProjectFile::versions()
{
    QFETCH(QString, attribute);
    QFETCH(bool, warned);
    QFETCH(bool, upgraded);
    // The file holds three values for the largest zoom: 7 under flash, 4 in the first htmlcss and
    // 9 in the second. Only the 4 may come through an upgrade, so a wrong choice of source shows
    // in the value. There is no centery, which tests what a missing value becomes.
    const QString path = writeFile(m_dir.filePath(QStringLiteral("version.tscr")),
        QStringLiteral("<turnscopeconfig %1><object><output>"
                       "<flash><zoommax>7</zoommax></flash>"
                       "<htmlcss><allowzoom>5</allowzoom><zoomdefault>1.5</zoomdefault><zoommax>4</zoommax>"
                       "<centerx>0.25</centerx><automovemode>0</automovemode></htmlcss>"
                       "<htmlcss><zoommax>9</zoommax></htmlcss>"
                       "</output></object></turnscopeconfig>").arg(attribute));
    // Has to exist before the load, since the warning is given while the project is being loaded.
    ProjectTest::RecordingSink sink;
    BcObjectProject project;
    QCOMPARE(project.load(path, BcProgressSPtr(), QString()), 0);
    QCOMPARE(sink.messages,
             warned ? QStringList{QStringLiteral("Warning: This project file was created with a newer version of "
                                                 "Turnscope.\nSome features may not work.")}
                    : QStringList());
    const TscConfigObjectControl *control = project.configuration()->control;
    if (upgraded) {
        // The file says 5. The upgrade does not copy that number but stores 1, whereas the zoom
        // values next to it are taken over as they are.
        QCOMPARE(control->getString(TscConfigObjectControl::AllowZoom.key()), QStringLiteral("1"));
        QCOMPARE(control->getString(TscConfigObjectControl::ZoomDefault.key()), QStringLiteral("1.5"));
        QCOMPARE(control->getString(TscConfigObjectControl::ZoomMax.key()), QStringLiteral("4"));
        QCOMPARE(control->getString(TscConfigObjectControl::CenterX.key()), QStringLiteral("0.25"));
        // Nothing in the file gives this value, so the upgrade fills in 0.
        QCOMPARE(control->getString(TscConfigObjectControl::CenterY.key()), QStringLiteral("0"));
        QCOMPARE(control->getString(TscConfigObjectControl::AutoMoveMode.key()), QStringLiteral("0"));
    } else {
        // Without an upgrade the old output settings are not carried over: the control part has no
        // zoommax element of its own, although the file names three under output.
        QVERIFY(control->node().firstChildElement(QLatin1String(TscConfigObjectControl::ZoomMax.keyText())).isNull());
    }
}

void TestProjectFile::orderIdsSavedBackExactly()
{
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("orders"))));
    const QString copy = m_dir.filePath(QStringLiteral("orders/orders.tscr"));
    // Works on a copy because the test saves over the file it loaded. The copy also decides the
    // folder against which the relative image names are resolved.
    QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("projectfile/orders.tscr")), copy));
    BcObjectProject project;
    QCOMPARE(project.load(copy, BcProgressSPtr(), QString()), 0);
    // The arguments of image() are column, row, state and frame, so the six cells are three
    // columns by two rows. Cell (2, 0) has no photo and must read back empty without moving the
    // cells after it.
    QCOMPARE(project.imageCount(), 6);
    QCOMPARE(project.image(0, 0, 0, 0)->fileName, QStringLiteral("images/a.jpg"));
    QCOMPARE(project.image(2, 0, 0, 0)->fileName, QString());
    QCOMPARE(project.image(2, 1, 0, 0)->fileName, QStringLiteral("images/f.jpg"));
    QCOMPARE(project.image(1, 0, 0, 0)->fileName, QStringLiteral("images/b.jpg"));
    QCOMPARE(project.image(0, 1, 0, 0)->fileName, QStringLiteral("images/sub/d.jpg"));
    QCOMPARE(project.image(1, 1, 0, 0)->fileName, QStringLiteral("C:/Photos/e.jpg"));
    // A path written on Windows is not joined to the project folder: it is missing.
    QCOMPARE(project.image(1, 1, 0, 0)->absoluteFileName(), QStringLiteral("C:/Photos/e.jpg"));
    QCOMPARE(project.image(0, 0, 0, 0)->absoluteFileName(), m_dir.filePath(QStringLiteral("orders/images/a.jpg")));
    QVERIFY(!project.isModified());

    QCOMPARE(project.save(copy), 0);
    // The attributes of the root are sorted before the comparison, so that the order in which they
    // were written does not decide the result.
    TURNSCOPE_COMPARE_GOLDEN(ProjectTest::withSortedRootAttributes(TestSupport::fileBytes(copy)), TestSupport::dataPath(QStringLiteral("projectfile/orders.golden")));
}

void TestProjectFile::manyHotspotsAndCellsSavedBackExactly()
{
    const QString path = m_dir.filePath(QStringLiteral("many.tscr"));
    {
        const BcObjectProjectSPtr project = ProjectTest::templateProject();
        // 40 columns by 3 rows make the 120 images counted below.
        project->setDimensions(40, 3, 1, 1);
        for (int i = 0; i < project->imageCount(); ++i)
            project->imageAt(i)->fileName = QStringLiteral("images/shot_%1.jpg").arg(i);
        for (int i = 0; i < 300; ++i)
            ProjectTest::addPointHotspot(*project, 1 + i % 2, 0, QStringLiteral("https://example.org/%1").arg(i));
        QCOMPARE(project->save(path), 0);
        // Saving again rewrites every hotspot and cell element: none is left over or doubled.
        const QByteArray first = TestSupport::fileBytes(path);
        QCOMPARE(project->save(path), 0);
        // The first bytes were read before the second save, as both saves go to the same path.
        QCOMPARE(TestSupport::fileBytes(path), first);
    }
    const QByteArray saved = TestSupport::fileBytes(path);
    QCOMPARE(saved.count("<hotspot>"), 300);
    QCOMPARE(saved.count("<image>"), 120);

    BcObjectProject project;
    QCOMPARE(project.load(path, BcProgressSPtr(), QString()), 0);
    QCOMPARE(project.elements.size(), 300);
    // Gives an empty id for an element that is no hotspot, so a wrong type ends in a failed
    // comparison and not in a null pointer.
    auto idOf = [&project](int index) {
        const auto hotspot = std::dynamic_pointer_cast<BcObjectElementHotspot>(project.elements.at(index));
        return hotspot ? hotspot->id : QString();
    };
    // The first and the last id together show that the 300 hotspots kept their order through save
    // and load.
    QCOMPARE(idOf(0), QStringLiteral("hs0"));
    QCOMPARE(idOf(299), QStringLiteral("hs299"));
    // The column runs fastest: row 2, column 39 is index 2 * 40 + 39 = 119, the last cell.
    QCOMPARE(project.image(39, 2, 0, 0)->fileName, QStringLiteral("images/shot_119.jpg"));
    // The hotspots live as elements alone; the document keeps none of their items.
    QVERIFY(project.configuration()->hotspots->hotspots.isEmpty());
    QVERIFY(project.domDocument().elementsByTagName(QStringLiteral("hotspot")).isEmpty());
    QCOMPARE(project.save(path), 0);
    const QList<QByteArray> savedLines = saved.split('\n');
    const QList<QByteArray> lines = TestSupport::fileBytes(path).split('\n');
    // Comparing line by line names the first line that differs instead of printing two large
    // files. The loop stops at the shorter text to stay in range, so the line counts are compared
    // afterwards: otherwise a file cut short would pass.
    for (int i = 0; i < std::min(lines.size(), savedLines.size()); ++i)
        QCOMPARE(lines.at(i), savedLines.at(i));
    QCOMPARE(lines.size(), savedLines.size());
}

void TestProjectFile::fileNameAfterLoad_data()
{
    QTest::addColumn<QString>("asFileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty names it after the file") << "" << "<file>";
    QTest::newRow("star leaves it untitled") << "*" << "";
    QTest::newRow("another name") << "/elsewhere/other.tscr" << "/elsewhere/other.tscr";
}

void TestProjectFile::fileNameAfterLoad()
{
    QFETCH(QString, asFileName);
    QFETCH(QString, expected);
    const QString file = TestSupport::dataPath(QStringLiteral("projectfile/orders.tscr"));
    BcObjectProject project;
    QCOMPARE(project.load(file, BcProgressSPtr(), asFileName), 0);
    // In the first row the expected name is the path given to load(). In the others it is the text
    // of the table, which is empty for the star.
    QCOMPARE(project.fileName(), expected == QLatin1String("<file>") ? file : expected);
}

void TestProjectFile::modifiedState()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    QVERIFY(!project->isModified());
    // The new row has no photos in it; the larger grid alone is enough to count as a change.
    project->setDimensions(12, 2, 1, 1);
    QVERIFY(project->isModified());
    project->markSaved();
    QVERIFY(!project->isModified());
    // The name is set straight on the cell without telling the project, so isModified() has to
    // look at the cells themselves to notice it.
    project->imageAt(3)->fileName = QStringLiteral("/x/a.jpg");
    QVERIFY(project->isModified());

    BcObjectProject neverSaved;
    QVERIFY(!neverSaved.isModified());

    // Taken while this project has unsaved changes. The project that receives the text is
    // unmodified all the same, because that text becomes its starting point.
    const QString text = project->documentText();
    BcObjectProject other;
    other.setDocumentText(text);
    QVERIFY(!other.isModified());
    QCOMPARE(other.imageAt(3)->fileName, QStringLiteral("/x/a.jpg"));
    // Text that is not well formed is turned down as a whole, and the project keeps the document
    // it had.
    other.setDocumentText(QStringLiteral("<broken"));
    QCOMPARE(other.documentText(), text);
}

void TestProjectFile::gridWrittenAsItsItems_data()
{
    QTest::addColumn<bool>("titled");
    QTest::newRow("an untitled project writes the names as they are") << false;
    QTest::newRow("a saved project writes names beside it relative") << true;
}

// The grid's cells are written from the cells, not kept as nodes: the text must be the
// one the document gives with an item node per cell with a photo made as the cells were
// stored before. A cell without one has no item: it reads back empty all the same.
void TestProjectFile::gridWrittenAsItsItems()
{
    QFETCH(bool, titled);
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("grid"))));
    const QString path = m_dir.filePath(QStringLiteral("grid/grid.tscr"));
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    // Only a project with a file name has a folder to be relative to. Without one the names are
    // written as the cells hold them.
    if (titled)
        project->setFileName(path);
    // Three columns, two rows and two states make 12 cells. The seven names below repeat over
    // them, and the empty second one falls on cells 1 and 8, which leaves the 10 images counted
    // later.
    project->setDimensions(3, 2, 2, 1);
    // Each name tests something else: a relative path, no photo, an absolute path inside the
    // project's folder, a Windows path, an address with characters that XML must escape, letters
    // outside ASCII including one that takes two UTF-16 units, and line breaks with a tab.
    const QStringList names{QStringLiteral("images/a.jpg"),
                            QString(),
                            m_dir.filePath(QStringLiteral("grid/images/b c.jpg")),
                            QStringLiteral("C:/Photos/e.jpg"),
                            QStringLiteral("https://example.org/x.jpg?a=1&b=<2>"),
                            QStringLiteral("\u00e9t\u00e9/\u4e2d\U0001F600 \"q\".jpg"),
                            QStringLiteral("line\r\nbreak\t.jpg")};
    for (int i = 0; i < project->imageCount(); ++i)
        project->imageAt(i)->fileName = names.at(i % names.size());
    // Taken before item nodes are added to the document below, so this text owes nothing to them.
    const QString written = project->documentText();

    TscConfigObjectInput *input = project->configuration()->input;
    QVERIFY(input->images->images.isEmpty());
    // State outside, row next and column inside is the order of the cells in the grid. The texts
    // are compared whole, so items added in another order would not match.
    for (int s = 0; s < 2; ++s) {
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                const QString name = project->image(c, r, s, 0)->fileName;
                if (name.isEmpty())
                    continue;
                TscConfigObjectInputImage *item = input->images->addImage();
                // The frame is always 0, as the grid has only one.
                item->setOrderId(QStringLiteral("%1,%2,%3,%4").arg(c).arg(r).arg(s).arg(0));
                item->setFilename(titled ? project->relativeOrUrlPath(name) : name);
            }
        }
    }
    // The items as the document writer writes their nodes (the document also holds the
    // empty parts its configuration built, which the project's text leaves out).
    const auto images = [](const QString &text) {
        // Cuts the text from the opening tag up to the closing one, so differences elsewhere in
        // the document play no part.
        const qsizetype from = text.indexOf(QStringLiteral("<images>"));
        return text.mid(from, text.indexOf(QStringLiteral("</images>")) - from);
    };
    QCOMPARE(images(xmlText(project->domDocument(), 2)), images(written));
    QCOMPARE(written.count(QStringLiteral("<image>")), 10);

    QCOMPARE(project->save(path), 0);
    // The file must hold exactly the text that documentText() gave, although item nodes were added
    // to the document in between: a save writes the cells and not those nodes as well.
    QCOMPARE(TestSupport::fileBytes(path), written.toUtf8());
    BcObjectProject loaded;
    // The star keeps the second project untitled like the first. With a file name, the names come
    // back in the relative form in which they were written.
    QCOMPARE(loaded.load(path, BcProgressSPtr(), titled ? QString() : QStringLiteral("*")), 0);
    for (int i = 0; i < project->imageCount(); ++i)
        QCOMPARE(loaded.imageAt(i)->fileName, titled ? project->relativeOrUrlPath(project->imageAt(i)->fileName)
                                                     : project->imageAt(i)->fileName);
}

void TestProjectFile::loadedGridSavesBackByteForByte_data()
{
    QTest::addColumn<QList<int>>("dimensions");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("hotspots");
    // Six names over 4 * 2 = 8 cells: cells 6 and 7 start the list again, so the last cell holds
    // the address with the markup.
    QTest::newRow("names with markup, other scripts and line breaks")
        << QList<int>{4, 2, 1, 1}
        << QStringList{QStringLiteral("images/a.jpg"), QStringLiteral("https://example.org/x.jpg?a=1&b=<2>"),
                       QStringLiteral("\u00e9t\u00e9/\u4e2d\U0001F600 \"q\".jpg"), QStringLiteral("line\r\nbreak\t.jpg"),
                       QStringLiteral("C:/Photos/e.jpg"), QStringLiteral("  spaced  .jpg")}
        << 0;
    // 24 cells, of which each third one has a photo. The last is cell 23, and 23 % 3 = 2 gives an
    // empty name, so the size of the grid cannot be worked out from the last image in the file.
    QTest::newRow("empty cells over states and frames, beside hotspots")
        << QList<int>{3, 2, 2, 2} << QStringList{QStringLiteral("images/shot.jpg"), QString(), QString()} << 5;
}

// What a load reads past the tree, a save writes back as it was.
void TestProjectFile::loadedGridSavesBackByteForByte()
{
    QFETCH(QList<int>, dimensions);
    QFETCH(QStringList, names);
    QFETCH(int, hotspots);
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("again"))));
    const QString path = m_dir.filePath(QStringLiteral("again/first.tscr"));
    const QString again = m_dir.filePath(QStringLiteral("again/again.tscr"));
    {
        // The project is gone again at the end of this block, so the load below has only the file
        // to go by.
        const BcObjectProjectSPtr project = ProjectTest::templateProject();
        // Named before the save, so that the cells are written relative to the folder the file is
        // going to.
        project->setFileName(path);
        project->setDimensions(dimensions.at(0), dimensions.at(1), dimensions.at(2), dimensions.at(3));
        for (int i = 0; i < project->imageCount(); ++i)
            project->imageAt(i)->fileName = names.at(i % names.size());
        for (int i = 0; i < hotspots; ++i)
            ProjectTest::addPointHotspot(*project, 1, 0, QStringLiteral("https://example.org/%1").arg(i));
        QCOMPARE(project->save(path), 0);
    }
    BcObjectProject loaded;
    QCOMPARE(loaded.load(path, BcProgressSPtr(), QString()), 0);
    QCOMPARE(loaded.imageCount(), dimensions.at(0) * dimensions.at(1) * dimensions.at(2) * dimensions.at(3));
    // Only the last cell is looked at here: a name that slipped by one place would show in it, and
    // the byte comparison covers the rest.
    QCOMPARE(loaded.imageAt(loaded.imageCount() - 1)->fileName, names.at((loaded.imageCount() - 1) % names.size()));
    QVERIFY(!loaded.isModified());
    // Saved beside the first file and not in another folder, since relative names would otherwise
    // be written differently and the bytes could not match.
    QCOMPARE(loaded.save(again), 0);
    QCOMPARE(TestSupport::fileBytes(again), TestSupport::fileBytes(path));
}

void TestProjectFile::modifiedFollowsTheGrid_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("modified");
    QTest::newRow("nothing changed") << "none" << false;
    QTest::newRow("a cell named anew") << "rename" << true;
    // Going back to the old name makes the project unmodified again, so the state is a comparison
    // with what was saved and not a flag that stays set.
    QTest::newRow("a cell named anew and back") << "rename back" << false;
    QTest::newRow("a cell emptied") << "empty" << true;
    QTest::newRow("two cells swapped") << "swap" << true;
    QTest::newRow("a row more") << "grow" << true;
    // No cell is touched in this row. The names are written relative to the project file, so
    // another folder changes the text: images/0.jpg becomes ../images/0.jpg.
    QTest::newRow("the project saved under another name") << "rename project" << true;
}

void TestProjectFile::modifiedFollowsTheGrid()
{
    QFETCH(QString, change);
    QFETCH(bool, modified);
    const QString path = m_dir.filePath(QStringLiteral("modified.tscr"));
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->setDimensions(4, 1, 1, 1);
    for (int i = 0; i < project->imageCount(); ++i)
        project->imageAt(i)->fileName = m_dir.filePath(QStringLiteral("images/%1.jpg").arg(i));
    project->setFileName(path);
    QCOMPARE(project->save(path), 0);
    // Declares the present state the saved one; the rows below are measured against it.
    project->markSaved();
    QVERIFY(!project->isModified());
    const QString first = project->imageAt(0)->fileName;
    if (change == QLatin1String("rename")) {
        project->imageAt(0)->fileName = m_dir.filePath(QStringLiteral("images/other.jpg"));
    } else if (change == QLatin1String("rename back")) {
        project->imageAt(0)->fileName = m_dir.filePath(QStringLiteral("images/other.jpg"));
        // Checked in between as well, because the row would otherwise also pass if renaming a cell
        // were never noticed.
        QVERIFY(project->isModified());
        project->imageAt(0)->fileName = first;
    } else if (change == QLatin1String("empty")) {
        project->imageAt(2)->fileName.clear();
    } else if (change == QLatin1String("swap")) {
        // The set of names stays the same and only their places change, so the comparison has to
        // mind the position.
        project->swapImages(project->imageAt(1), project->imageAt(2));
    } else if (change == QLatin1String("grow")) {
        project->setDimensions(4, 2, 1, 1);
    } else if (change == QLatin1String("rename project")) {
        project->setFileName(m_dir.filePath(QStringLiteral("elsewhere/modified.tscr")));
    }
    QCOMPARE(project->isModified(), modified);
}

namespace {

// A project saved with one element of each kind: a point hotspot, a polygon hotspot
// and a mask polygon.
QString saveProjectOfEveryElement(const QString &path)
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->setFileName(path);
    // The title matters later: a test changes it to "Other" and back to "Point", and the project
    // must then count as unmodified.
    ProjectTest::addPointHotspot(*project, 1, 0, QStringLiteral("https://example.org/point"))->title = QStringLiteral("Point");
    auto poly = std::make_shared<BcObjectElementPolyHotspot>();
    poly->id = QStringLiteral("Poly");
    poly->addCustomPropertyValue(QStringLiteral("speed"), QStringLiteral("3"));
    // The entry is made at 0, 0, 0, and the test that moves a corner fetches it again with the
    // same three numbers.
    poly->updateCentres(poly->addPolygonEntry(0, 0, 0, {QPolygon({{0, 0}, {10, 0}, {5, 8}})}));
    auto mask = std::make_shared<BcObjectElementMaskPoly>();
    mask->id = QStringLiteral("Mask");
    mask->polygon = QPolygon({{1, 1}, {9, 1}, {9, 9}});
    // Point hotspot, polygon hotspot, mask: callers take the elements by the indexes 0, 1 and 2,
    // so a new kind belongs at the end.
    project->elements << poly << mask;
    // An empty string tells the caller that the save failed; each caller checks for it before
    // loading.
    return project->save(path) == 0 ? path : QString();
}

} // namespace

// Once loaded, the hotspots and mask polygons are the elements alone: the document holds
// none of their items, and the text and the file are written from the elements.
void TestProjectFile::elementsAreWrittenFromThemselves()
{
    const QString path = saveProjectOfEveryElement(m_dir.filePath(QStringLiteral("elements.tscr")));
    QVERIFY(!path.isEmpty());
    const QByteArray saved = TestSupport::fileBytes(path);
    // Point and polygon hotspots share one tag, so two of the three elements are counted here and
    // the mask is counted under its own.
    QCOMPARE(saved.count("<hotspot>"), 2);
    QCOMPARE(saved.count("<maskpoly>"), 1);

    BcObjectProject loaded;
    QCOMPARE(loaded.load(path, BcProgressSPtr(), QString()), 0);
    QCOMPARE(loaded.elements.size(), 3);
    for (const QString &tag : {QStringLiteral("hotspot"), QStringLiteral("maskpoly")})
        QVERIFY2(loaded.domDocument().elementsByTagName(tag).isEmpty(), qPrintable(tag));
    QVERIFY(loaded.configuration()->hotspots->hotspots.isEmpty());
    QVERIFY(!loaded.isModified());
    // The text is written from the loaded elements and still matches the file byte for byte, so
    // the load lost nothing of them.
    QCOMPARE(loaded.documentText().toUtf8(), saved);
    const QString again = m_dir.filePath(QStringLiteral("elements-again.tscr"));
    QCOMPARE(loaded.save(again), 0);
    QCOMPARE(TestSupport::fileBytes(again), saved);

    // A copy made from the text (as "save with assets" and the converter make one) has
    // every element too.
    BcObjectProject copy;
    copy.setDocumentText(loaded.documentText());
    QCOMPARE(copy.elements.size(), 3);
    QCOMPARE(copy.documentText(), loaded.documentText());
}

void TestProjectFile::modifiedFollowsTheElements_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("modified");
    QTest::newRow("nothing changed") << "none" << false;
    QTest::newRow("a point hotspot's title") << "point title" << true;
    QTest::newRow("a point hotspot's title and back") << "point title back" << false;
    QTest::newRow("a point hotspot moved") << "point moved" << true;
    QTest::newRow("a polygon hotspot's corner") << "poly corner" << true;
    QTest::newRow("a polygon hotspot's custom value") << "poly value" << true;
    QTest::newRow("a mask polygon's corner") << "mask corner" << true;
    QTest::newRow("an element removed") << "remove" << true;
    QTest::newRow("an element added") << "add" << true;
    QTest::newRow("two elements swapped") << "swap" << true;
}

void TestProjectFile::modifiedFollowsTheElements()
{
    QFETCH(QString, change);
    QFETCH(bool, modified);
    const QString path = saveProjectOfEveryElement(m_dir.filePath(QStringLiteral("modified-elements.tscr")));
    QVERIFY(!path.isEmpty());
    BcObjectProject project;
    QCOMPARE(project.load(path, BcProgressSPtr(), QString()), 0);
    QVERIFY(!project.isModified());
    // Plain pointers into elements that the project holds. They are good only as long as the
    // element stays in the list.
    auto *point = dynamic_cast<BcObjectElementPointHotspot *>(project.elements.at(0).get());
    auto *poly = dynamic_cast<BcObjectElementPolyHotspot *>(project.elements.at(1).get());
    auto *mask = dynamic_cast<BcObjectElementMaskPoly *>(project.elements.at(2).get());
    // Fails here when the saved order or a type is not as expected, before a null pointer is used
    // below.
    QVERIFY(point && poly && mask);
    if (change == QLatin1String("point title")) {
        point->title = QStringLiteral("Other");
    } else if (change == QLatin1String("point title back")) {
        point->title = QStringLiteral("Other");
        QVERIFY(project.isModified());
        point->title = QStringLiteral("Point");
    } else if (change == QLatin1String("point moved")) {
        // This change and those to the other elements go straight into their fields without
        // telling the project, so isModified() has to find them by comparing.
        point->positions.front()->x += 1;
    } else if (change == QLatin1String("poly corner")) {
        BcObjectElementPolyHotspot::PolyHotspotItem *entry = poly->polygonEntryAt(0, 0, 0);
        QVERIFY(entry);
        // Moves one corner of the triangle from (0, 0) to (2, 2); its other two corners stay.
        entry->polygons.first()[0] = QPoint(2, 2);
    } else if (change == QLatin1String("poly value")) {
        poly->customPropertyValues.first()->second = QStringLiteral("4");
    } else if (change == QLatin1String("mask corner")) {
        mask->polygon[0] = QPoint(2, 2);
    } else if (change == QLatin1String("remove")) {
        // Takes out the polygon hotspot. The poly pointer must not be used after this line, as it
        // does not keep the element alive.
        project.elements.removeAt(1);
    } else if (change == QLatin1String("add")) {
        ProjectTest::addPointHotspot(project, 1, 0, QStringLiteral("https://example.org/new"));
    } else if (change == QLatin1String("swap")) {
        // Nothing in either element changes. Their order is part of what is written, so the swap
        // counts as a change.
        project.elements.swapItemsAt(0, 1);
    }
    QCOMPARE(project.isModified(), modified);
    // Each row ends in the same way: whatever was changed, saving and marking as saved makes the
    // project unmodified again.
    QCOMPARE(project.save(path), 0);
    project.markSaved();
    QVERIFY(!project.isModified());
}

void TestProjectFile::qtvrKeepsItsGrid()
{
    const QString path = writeFile(m_dir.filePath(QStringLiteral("qtvr.tscr")),
        QStringLiteral("<turnscopeconfig version=\"4.0\"><object><input><type>qtvr</type><columns>5</columns>"
                       "<images><image><orderid>0,0,0,0</orderid><filename>a.jpg</filename></image></images>"
                       "</input></object></turnscopeconfig>"));
    BcObjectProject project;
    // The grid held before the load differs from the file in both size and name: two cells with
    // kept.jpg against five columns with a.jpg. Whichever of them survives can therefore be told
    // apart.
    project.setDimensions(2, 1, 1, 1);
    project.imageAt(0)->fileName = QStringLiteral("kept.jpg");
    QCOMPARE(project.load(path, BcProgressSPtr(), QString()), 0);
    // For this type the load leaves the grid alone, so neither the five columns nor a.jpg arrive
    // in it.
    QCOMPARE(ProjectTest::gridText(project), QStringLiteral("kept.jpg."));
    // The text lists no images at all: the item from the file is dropped, and the cell that was
    // kept is not written either.
    QVERIFY(project.documentText().contains(QStringLiteral("<images/>")));
}

void TestProjectFile::saveAsRewritesPaths()
{
    // Both target folders have to exist beforehand, since saving into a missing folder fails.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("a/images"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("b"))));
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->imageAt(0)->fileName = m_dir.filePath(QStringLiteral("a/images/one.jpg"));
    project->imageAt(1)->fileName = QStringLiteral("https://example.com/two.jpg");
    // Untitled: names are stored as they are held.
    QVERIFY(project->documentText().contains(m_dir.filePath(QStringLiteral("a/images/one.jpg"))));

    // Set up while the project is still untitled, so that the first save-as is counted as a change
    // of folder too.
    QSignalSpy moved(project.get(), &BcObjectProject::basePathChanged);
    QCOMPARE(project->saveAs(m_dir.filePath(QStringLiteral("a/p.tscr")), BcProgressSPtr()), 0);
    QCOMPARE(moved.count(), 1);
    // The cell itself is rewritten, not only the text in the file: the absolute name has become
    // relative to folder a. The web address has no place in that folder and stays as it is.
    QCOMPARE(project->imageAt(0)->fileName, QStringLiteral("images/one.jpg"));
    QCOMPARE(project->imageAt(1)->fileName, QStringLiteral("https://example.com/two.jpg"));
    QVERIFY(!project->isModified());
    QVERIFY(TestSupport::fileBytes(m_dir.filePath(QStringLiteral("a/p.tscr"))).contains("<filename>images/one.jpg</filename>"));

    QCOMPARE(project->saveAs(m_dir.filePath(QStringLiteral("b/p.tscr")), BcProgressSPtr()), 0);
    // From folder b the same photo is reached one level up and down into a. The relative name
    // changes while the absolute one, checked next, stays the same.
    QCOMPARE(project->imageAt(0)->fileName, QStringLiteral("../a/images/one.jpg"));
    QCOMPARE(project->imageAt(0)->absoluteFileName(), m_dir.filePath(QStringLiteral("a/images/one.jpg")));
    QCOMPARE(moved.count(), 2);
}

// A sequence project in folder (relative to the test folder) whose images lie in its
// "images" folder.
static QString writeSequenceProject(const QTemporaryDir &dir, const QString &folder)
{
    // An empty string is returned when the folder cannot be made, and the load that follows in the
    // caller then fails its check.
    if (!QDir().mkpath(dir.filePath(folder)))
        return QString();
    // The pattern is an expression over the column, so column 1 gives img_1.jpg. With the base
    // path this becomes images/img_1.jpg beside the project file. No pictures are written, as the
    // tests only look at the names.
    return writeFile(dir.filePath(folder + QStringLiteral("/p.tscr")),
        QStringLiteral("<turnscopeconfig version=\"4.0\"><object><input><type>sequence</type>"
                       "<columns>2</columns><sequencepattern>'img_' + column + '.jpg'</sequencepattern>"
                       "</input><basepath>images/</basepath></object></turnscopeconfig>"));
}

void TestProjectFile::sequenceLoadsFromItsFolder_data()
{
    QTest::addColumn<bool>("heldAnother");
    QTest::newRow("new project") << false;
    QTest::newRow("project that held another file") << true;
}

void TestProjectFile::sequenceLoadsFromItsFolder()
{
    QFETCH(bool, heldAnother);
    BcObjectProject project;
    // The first project lies in a folder of its own. If the load worked out the names before
    // taking over the new path, they would still point into "other".
    if (heldAnother)
        QCOMPARE(project.load(writeSequenceProject(m_dir, QStringLiteral("other")), BcProgressSPtr(), QString()), 0);
    QCOMPARE(project.load(writeSequenceProject(m_dir, QStringLiteral("seq/a")), BcProgressSPtr(), QString()), 0);
    QCOMPARE(project.imageAt(1)->absoluteFileName(), m_dir.filePath(QStringLiteral("seq/a/images/img_1.jpg")));
}

void TestProjectFile::saveAsKeepsTheSequenceFolder_data()
{
    QTest::addColumn<QString>("target");
    // The three targets need different ways back to seq/a/images: over a sibling folder, over
    // several levels up, and none at all because the folder stays the same.
    QTest::newRow("to a sibling folder") << "seq/b/p.tscr";
    QTest::newRow("to a folder far away") << "far/away/deep/p.tscr";
    QTest::newRow("to the same folder") << "seq/a/q.tscr";
}

// A sequence's relative folder is read against the project file: a copy saved
// elsewhere still finds the images where they are.
void TestProjectFile::saveAsKeepsTheSequenceFolder()
{
    QFETCH(QString, target);
    BcObjectProject project;
    QCOMPARE(project.load(writeSequenceProject(m_dir, QStringLiteral("seq/a")), BcProgressSPtr(), QString()), 0);
    const QString saved = m_dir.filePath(target);
    // Only the target folder is made. No image folder is put beside the copy, so the names must
    // lead back to the first one.
    QVERIFY(QDir().mkpath(QFileInfo(saved).absolutePath()));
    QCOMPARE(project.saveAs(saved, BcProgressSPtr()), 0);
    // A new project reads the copy, so the folder it finds can come only from what was saved. Had
    // images/ been written unchanged, the copy in seq/b would look in seq/b/images.
    BcObjectProject reloaded;
    QCOMPARE(reloaded.load(saved, BcProgressSPtr(), QString()), 0);
    QCOMPARE(reloaded.imageAt(1)->absoluteFileName(), m_dir.filePath(QStringLiteral("seq/a/images/img_1.jpg")));
}

void TestProjectFile::failedSaveKeepsTheProject()
{
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("c"))));
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->imageAt(0)->fileName = m_dir.filePath(QStringLiteral("c/one.jpg"));
    // The first save-as succeeds. It gives the project the name, the relative cell and the file on
    // disk that must all outlast the failure below.
    QCOMPARE(project->saveAs(m_dir.filePath(QStringLiteral("c/p.tscr")), BcProgressSPtr()), 0);
    const QByteArray saved = TestSupport::fileBytes(m_dir.filePath(QStringLiteral("c/p.tscr")));
    // A change left unsaved on purpose: after the failed save it must still be there and still
    // count as unsaved.
    project->imageAt(1)->fileName = m_dir.filePath(QStringLiteral("c/two.jpg"));
    QVERIFY(project->isModified());

    // Created after the good save, so the list holds only what the failing one reports.
    ProjectTest::RecordingSink sink;
    const QString target = m_dir.filePath(QStringLiteral("missing/folder/p.tscr"));
    QCOMPARE(project->saveAs(target, BcProgressSPtr()), -1);
    QCOMPARE(sink.messages, QStringList{QStringLiteral("Warning: Error opening file '%1'!").arg(target)});
    QCOMPARE(project->fileName(), m_dir.filePath(QStringLiteral("c/p.tscr")));
    // A save-as rewrites the cells for the new folder. When it fails, the names must stay relative
    // to the old one, or the project would no longer find its photos.
    QCOMPARE(project->imageAt(0)->fileName, QStringLiteral("one.jpg"));
    QVERIFY(project->isModified());
    // The old file is as it was after the first save, so the failed attempt did not write the
    // second photo into it either.
    QCOMPARE(TestSupport::fileBytes(m_dir.filePath(QStringLiteral("c/p.tscr"))), saved);
}

TURNSCOPE_TEST(TestProjectFile);
#include "tst_projectfile.moc"
