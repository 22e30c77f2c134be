// Finding the files a project lost and pointing it at their new places.
#include "projecttesthelpers.h"
#include "common/bcdialogrunner.h"
#include "common/bcvideofile.h"
#include "config/tscconfigobject.h"
#include "image/bcimagereaderwriter.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/dialogrelocatefiles.h"
#include "testsupport/testsupport.h"

#include <QFileDialog>
#include <QTableWidget>
#include <QtTest>

namespace {

// Tests how the relocation dialog lists project files that can't be found and writes new paths
// into the project as undoable steps. A test builds a project in a temporary folder, puts names
// into it that lead nowhere, and lets findMissingFiles() collect the entries. It then calls
// locateInputFile() with a row, and Choosers answers the file chooser this opens, while a
// recording sink answers the question about further files. Rows index the collected entries, so
// the search has to come first. The results are read back from the project, the remaining entries
// and the undo stack.
void touchFile(const QString &path)
{
    // Opening a file for writing does not create its folders, so they have to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The project of a controller, named as a file in folder.
std::shared_ptr<BcObjectProjectController> makeController(const QString &folder)
{
    // The project starts from the template in the resources. It gets its file name after loading,
    // and that name makes folder the base against which the tests' relative names are resolved.
    auto controller = std::make_shared<BcObjectProjectController>();
    controller->project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(),
                                QStringLiteral("*"));
    controller->project()->setFileName(folder + QStringLiteral("/project.tscr"));
    return controller;
}

// Turns each entry into "kind name", such as "0 old/missing.jpg", keeping the dialog's order. One
// comparison thus covers kind, name, order and duplicates.
QStringList listed(const DialogRelocateFiles &dialog)
{
    QStringList entries;
    for (const MissingFile *entry : dialog.missingFiles())
        entries << QString::number(entry->type) + QLatin1Char(' ') + entry->fileName;
    return entries;
}

// Answers the next choosers with the given paths, in order; an empty path cancels.
class Choosers
{
public:
    // Installs the fake runner as the current one and keeps the one it replaces, which the
    // destructor puts back. The respond callback holds this object's address, so the object must
    // stay where it is while dialogs can run.
    Choosers()
        : fake(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(fake))
    {
        fake->respond = [this](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            // Dialogs other than file choosers are turned down and leave no trace in the recorded
            // lists.
            if (!files)
                return int(QDialog::Rejected);
            // What the chooser offers is recorded before an answer is picked, so a cancelled
            // chooser can still be checked for its title, filter and mode.
            titles << files->windowTitle();
            filters << files->nameFilters().join(QStringLiteral(";;"));
            folderOnly << (files->fileMode() == QFileDialog::Directory);
            // With no answers left the chooser is cancelled, just as with an empty answer.
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            if (answer.isEmpty())
                return int(QDialog::Rejected);
            files->setDirectory(QFileInfo(answer).absolutePath());
            files->selectFile(answer);
            return int(QDialog::Accepted);
        };
    }
    ~Choosers() { BcDialogRunner::setCurrent(previous); }

    // Members are initialised in the order of declaration. This one has to stay before previous,
    // whose initialiser passes it to setCurrent().
    std::shared_ptr<BcFakeDialogRunner> fake;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList answers;
    QStringList titles;
    QStringList filters;
    QList<bool> folderOnly;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row and fetches its columns by name.
class TestRelocateFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void searchListsEveryMissingFile();
    void placeholdersAndUrlsCountAsPresent_data();
    void placeholdersAndUrlsCountAsPresent();
    void movedImagesFoundInOneFolder_data();
    void movedImagesFoundInOneFolder();
    void relocatedImageIsFound_data();
    void relocatedImageIsFound();
    void skinStoredRelativeToTheBaseFolder_data();
    void skinStoredRelativeToTheBaseFolder();
    void assetOfTwoOutputsInOneStep();
    void hotspotFilesAndTheirChoosers();
    void windowShowsTheList();
};

void TestRelocateFiles::searchListsEveryMissingFile()
{
    QTemporaryDir tmp;
    const QString base = tmp.path();
    auto controller = makeController(base);
    BcObjectProject &project = *controller->project();
    touchFile(base + QStringLiteral("/present.jpg"));
    touchFile(base + QStringLiteral("/present.txt"));
    // Five cells, one for each name in the list below.
    project.setDimensions(5, 1, 1, 1);
    // Only the second name is to be reported: the first file exists, the next two are a
    // placeholder and a URL, and an empty name refers to no file.
    const QStringList images = {"present.jpg", "old/missing.jpg", "$(userdata)/c.jpg", "http://host/d.jpg", ""};
    for (int i = 0; i < images.size(); ++i)
        project.imageAt(i)->fileName = images.at(i);
    // The link target of this hotspot is not expected in the list, but its custom image is, as
    // kind 8.
    ProjectTest::addPointHotspot(project, 1, 0, QStringLiteral("nowhere.html"), QStringLiteral("icons/pin.png"));
    ProjectTest::addPointHotspot(project, 5, 0, QStringLiteral("docs/manual.pdf"));
    ProjectTest::addPointHotspot(project, 4, 1, QStringLiteral("clips/intro.mp4"), QStringLiteral("present.jpg"));
    // Unlike the clip added just before with a 1 as third argument, this one has a 0 there and
    // must not be listed. The info text in the next hotspot is no file name either.
    ProjectTest::addPointHotspot(project, 4, 0, QStringLiteral("clips/streamed.mp4"));
    ProjectTest::addPointHotspot(project, 3, 0, QStringLiteral("some info text"));
    ProjectTest::addPointHotspot(project, 2, 0, QStringLiteral("pictures/big.jpg"), QStringLiteral("icons/pin.png"));
    ProjectTest::addPointHotspot(project, 2, 0, QStringLiteral("present.jpg"));
    // Neither "docs" nor "docs.old" exists on disk, yet the first is expected as a folder (21) and
    // the second as a file (20). A leading $d does not exempt the skin from the search, whereas
    // $(userdata) exempts an image.
    ProjectTest::addHtmlOutput(project, QStringLiteral("$d/skins/dark.bcsk"), {"docs", "docs.old", "present.txt"});
    const QString before = project.documentText();

    DialogRelocateFiles dialog(controller, controller->project());
    QVERIFY(dialog.findMissingFiles());
    // Entries come as images, then hotspots in the order they were added, then the output's skin
    // and assets. "icons/pin.png" appears twice because two hotspots use it; entries of the same
    // name are not merged.
    QCOMPARE(listed(dialog), (QStringList{
                                 "0 old/missing.jpg",
                                 "8 icons/pin.png",
                                 "7 docs/manual.pdf",
                                 "7 clips/intro.mp4",
                                 "7 pictures/big.jpg",
                                 "8 icons/pin.png",
                                 "18 $d/skins/dark.bcsk",
                                 "21 docs",
                                 "20 docs.old",
                             }));
    // Searching only reads: the document's text is the same as before.
    QCOMPARE(project.documentText(), before);

    // The table is built from the entries already found, one row each in the same order. Row 6 is
    // therefore the skin and row 8 is "docs.old".
    dialog.fillTable();
    QCOMPARE(dialog.table()->rowCount(), 9);
    QCOMPARE(dialog.table()->item(0, 0)->text(), QStringLiteral("Input Image"));
    QCOMPARE(dialog.table()->item(1, 0)->text(), QStringLiteral("Point Hotspot Custom Image"));
    QCOMPARE(dialog.table()->item(2, 0)->text(), QStringLiteral("Point Hotspot Media File"));
    QCOMPARE(dialog.table()->item(6, 0)->text(), QStringLiteral("Skin File"));
    QCOMPARE(dialog.table()->item(7, 0)->text(), QStringLiteral("Output Asset Folder"));
    QCOMPARE(dialog.table()->item(8, 0)->text(), QStringLiteral("Output Asset File"));
    QCOMPARE(dialog.table()->item(8, 1)->text(), QStringLiteral("docs.old"));
    // Enabled is the only flag, so a cell can be neither selected nor edited in place.
    QCOMPARE(dialog.table()->item(0, 1)->flags(), Qt::ItemIsEnabled);
    // No entry of this project has kind 19 or 22, so their labels are asked for directly.
    QCOMPARE(dialog.kindLabel(19), QStringLiteral("VR Skin File"));
    QCOMPARE(dialog.kindLabel(22), QStringLiteral("Project Background Sound"));
}

void TestRelocateFiles::placeholdersAndUrlsCountAsPresent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    // No such file is created, so the result can only come from the form of the path.
    QTest::newRow("a placeholder is never reported") << "$(missing)/x.jpg" << true;
    QTest::newRow("a url is never reported") << "https://example.com/x.jpg" << true;
    QTest::newRow("a present file") << "here/x.jpg" << true;
    // In the C++ literal the doubled backslash is a single one: the path is here\x.jpg and has to
    // lead to the file here/x.jpg.
    QTest::newRow("a present file with backslashes") << "here\\x.jpg" << true;
    QTest::newRow("a missing file") << "gone/x.jpg" << false;
}

void TestRelocateFiles::placeholdersAndUrlsCountAsPresent()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QTemporaryDir tmp;
    touchFile(tmp.path() + QStringLiteral("/here/x.jpg"));
    auto controller = makeController(tmp.path());
    DialogRelocateFiles dialog(controller, controller->project());
    // A single path can be tested without a search. Relative ones are looked up from the project's
    // folder, where only here/x.jpg was created.
    QCOMPARE(dialog.fileExists(path), exists);
}

void TestRelocateFiles::movedImagesFoundInOneFolder_data()
{
    // The answer is relative to the temporary folder, and an empty one cancels the chooser. An
    // empty macro means that no undo step is expected.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("reply");
    QTest::addColumn<QString>("macro");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("left");

    const QString moved = QStringLiteral("moved/b.jpg");
    QTest::newRow("yes relocates all three in one step")
        << moved << int(BcProjectMessageSink::Yes) << "Relocate files"
        << QStringList{"moved/a.jpg", "moved/b.jpg", "moved/c.jpg"} << QStringList();
    // With No, only the middle image changes. The undo text is then in the singular, and the other
    // two entries stay in the list.
    QTest::newRow("no relocates only the chosen file")
        << moved << int(BcProjectMessageSink::No) << "Relocate file"
        << QStringList{"old/a.jpg", "moved/b.jpg", "old/c.jpg"} << QStringList{"0 old/a.jpg", "0 old/c.jpg"};
    QTest::newRow("a cancelled chooser changes nothing")
        << QString() << int(BcProjectMessageSink::Yes) << QString()
        << QStringList{"old/a.jpg", "old/b.jpg", "old/c.jpg"}
        << QStringList{"0 old/a.jpg", "0 old/b.jpg", "0 old/c.jpg"};
}

void TestRelocateFiles::movedImagesFoundInOneFolder()
{
    QFETCH(QString, answer);
    QFETCH(int, reply);
    QFETCH(QString, macro);
    QFETCH(QStringList, after);
    QFETCH(QStringList, left);

    QTemporaryDir tmp;
    const QString base = tmp.path();
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        touchFile(base + QStringLiteral("/moved/") + QLatin1String(name));
    auto controller = makeController(base);
    BcObjectProject &project = *controller->project();
    project.setDimensions(3, 1, 1, 1);
    const QStringList before = {"old/a.jpg", "old/b.jpg", "old/c.jpg"};
    for (int i = 0; i < 3; ++i)
        project.imageAt(i)->fileName = before.at(i);
    // Created after the cells are filled, so the spy counts only what the relocation emits.
    QSignalSpy reload(&project, &BcObjectProject::updateImage);

    ProjectTest::RecordingSink sink;
    sink.answer = BcProjectMessageSink::Answer(reply);
    Choosers choosers;
    if (!answer.isEmpty())
        choosers.answers << base + QLatin1Char('/') + answer;
    DialogRelocateFiles dialog(controller, controller->project());
    QVERIFY(dialog.findMissingFiles());
    dialog.fillTable();
    // Row 1 is old/b.jpg. Choosing the middle entry shows that entries both before and after it
    // are looked for in the new folder.
    dialog.locateInputFile(1, 1);

    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << project.imageAt(i)->fileName;
    QCOMPARE(names, after);
    QCOMPARE(listed(dialog), left);
    QCOMPARE(dialog.table()->rowCount(), int(left.size()));
    // The dialog accepts itself once nothing is missing. Otherwise its result is still the initial
    // one, which equals Rejected.
    QCOMPARE(dialog.result(), left.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(choosers.titles, QStringList{QStringLiteral("Find File")});
    QCOMPARE(choosers.filters, QStringList{imageFileDialogFilter(false)});

    QUndoStack *stack = controller->undoStack();
    if (macro.isEmpty()) {
        QCOMPARE(stack->count(), 0);
        // Without a chosen file there is no folder to look in, so the question about other files
        // is not asked.
        QVERIFY(sink.messages.isEmpty());
        return;
    }
    // The count leaves out the chosen file: with b.jpg picked, a.jpg and c.jpg make 2. The
    // question comes up in both remaining rows, whatever the answer.
    QCOMPARE(sink.messages,
             QStringList{QStringLiteral("More Files Found: 2 other missing file(s) have been found at the given "
                                        "directory.\nDo you want to use the same directory for these files?")});
    // However many images were relocated, they form one undo step, so the single undo below has to
    // restore all three names.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->text(), macro);
    // The view shows cell 0: it reloads only when that cell was relocated.
    QCOMPARE(reload.count(), after.first() == before.first() ? 0 : 1);
    stack->undo();
    names.clear();
    for (int i = 0; i < 3; ++i)
        names << project.imageAt(i)->fileName;
    QCOMPARE(names, before);
}

void TestRelocateFiles::relocatedImageIsFound_data()
{
    QTest::addColumn<bool>("titled");
    QTest::newRow("titled project") << true;
    QTest::newRow("untitled project, whose names stay absolute") << false;
}

// The path the relocation stores leads to the chosen file, whatever cell comes first.
void TestRelocateFiles::relocatedImageIsFound()
{
    QFETCH(bool, titled);
    QTemporaryDir tmp;
    const QString base = tmp.path();
    const QString chosen = base + QStringLiteral("/moved/a.jpg");
    touchFile(chosen);
    auto controller = makeController(base);
    BcObjectProject &project = *controller->project();
    // Without a file name the project has no folder to which a stored path could be relative.
    if (!titled)
        project.setFileName(QString());
    project.setDimensions(2, 1, 1, 1);
    project.imageAt(0)->fileName = base + QStringLiteral("/old/a.jpg");
    // There is no b.jpg in the moved folder, so this second entry is not carried along.
    project.imageAt(1)->fileName = base + QStringLiteral("/old/b.jpg");

    ProjectTest::RecordingSink sink;
    Choosers choosers;
    choosers.answers << chosen;
    DialogRelocateFiles dialog(controller, controller->project());
    QVERIFY(dialog.findMissingFiles());
    dialog.fillTable();
    dialog.locateInputFile(0, 1);
    // Compares the resolved path, not the stored name, so the same check holds for relative and
    // absolute storage.
    QCOMPARE(project.imageAt(0)->absoluteFileName(), chosen);
}

void TestRelocateFiles::skinStoredRelativeToTheBaseFolder_data()
{
    QTest::addColumn<bool>("insideBase");
    QTest::newRow("a skin inside the base folder is stored with $d") << true;
    QTest::newRow("a skin outside the base folder is stored absolute") << false;
}

void TestRelocateFiles::skinStoredRelativeToTheBaseFolder()
{
    QFETCH(bool, insideBase);
    QTemporaryDir tmp;
    // The project sits one level below the temporary folder, which leaves room for a skin that is
    // outside the base folder but still cleaned up with it.
    const QString base = tmp.path() + QStringLiteral("/project");
    const QString skin = insideBase ? base + QStringLiteral("/skins/new/dark.bcsk")
                                    : tmp.path() + QStringLiteral("/elsewhere/dark.bcsk");
    touchFile(skin);
    auto controller = makeController(base);
    BcObjectProject &project = *controller->project();
    // The first and third outputs share a skin and the second has another. This shows that a
    // relocation reaches every output with the same name and leaves the rest alone.
    ProjectTest::addHtmlOutput(project, QStringLiteral("$d/skins/dark.bcsk"), {});
    ProjectTest::addHtmlOutput(project, QStringLiteral("other.bcsk"), {});
    ProjectTest::addHtmlOutput(project, QStringLiteral("$d/skins/dark.bcsk"), {});

    ProjectTest::RecordingSink sink;
    Choosers choosers;
    choosers.answers << skin;
    DialogRelocateFiles dialog(controller, controller->project());
    QVERIFY(dialog.findMissingFiles());
    // The row is looked up by its text; indexOf() gives the first match, or -1, which the next
    // line catches.
    const int row = int(listed(dialog).indexOf(QStringLiteral("18 $d/skins/dark.bcsk")));
    QVERIFY(row >= 0);
    dialog.locateInputFile(row, 0);

    const QString stored = insideBase ? QStringLiteral("$d/skins/new/dark.bcsk") : skin;
    const QList<TscConfigObjectOutputHtmlCss *> outputs = project.htmlOutputs();
    QCOMPARE(outputs.at(0)->skinFile(), stored);
    QCOMPARE(outputs.at(1)->skinFile(), QStringLiteral("other.bcsk"));
    QCOMPARE(outputs.at(2)->skinFile(), stored);
    // The second output's entry has the same name and went along in the same step.
    QCOMPARE(controller->undoStack()->command(0)->text(), QStringLiteral("Relocate files"));
    QCOMPARE(listed(dialog), QStringList{QStringLiteral("18 other.bcsk")});
    // One undo puts back the skin of both outputs.
    controller->undoStack()->undo();
    QCOMPARE(project.htmlOutputs().at(0)->skinFile(), QStringLiteral("$d/skins/dark.bcsk"));
    QCOMPARE(project.htmlOutputs().at(2)->skinFile(), QStringLiteral("$d/skins/dark.bcsk"));
}

void TestRelocateFiles::assetOfTwoOutputsInOneStep()
{
    QTemporaryDir tmp;
    const QString base = tmp.path();
    // Only the folder is created. keep.txt exists nowhere and so stays in the list to the end.
    QVERIFY(QDir(base).mkpath(QStringLiteral("moved/docs")));
    auto controller = makeController(base);
    BcObjectProject &project = *controller->project();
    // The empty skin name adds no entry, as the list checked below shows.
    ProjectTest::addHtmlOutput(project, QString(), {"keep.txt", "docs"});
    ProjectTest::addHtmlOutput(project, QString(), {"docs"});

    ProjectTest::RecordingSink sink;
    Choosers choosers;
    choosers.answers << base + QStringLiteral("/moved/docs");
    DialogRelocateFiles dialog(controller, controller->project());
    QVERIFY(dialog.findMissingFiles());
    // An asset is listed once per output that names it, so "21 docs" appears twice, in rows 1 and
    // 2.
    QCOMPARE(listed(dialog), (QStringList{"20 keep.txt", "21 docs", "21 docs"}));
    dialog.locateInputFile(1, 0);
    QCOMPARE(choosers.titles, QStringList{QStringLiteral("Find Folder")});
    // An entry of the folder kind opens a chooser that picks directories.
    QCOMPARE(choosers.folderOnly, QList<bool>{true});

    QCOMPARE(project.htmlOutputs().at(0)->assets(), (QStringList{"keep.txt", "moved/docs"}));
    QCOMPARE(project.htmlOutputs().at(1)->assets(), QStringList{"moved/docs"});
    QUndoStack *stack = controller->undoStack();
    QCOMPARE(stack->count(), 1);
    // Both entries of the folder go in one step; the first already changed both outputs.
    QCOMPARE(stack->command(0)->text(), QStringLiteral("Relocate files"));
    QCOMPARE(stack->command(0)->childCount(), 2);
    QCOMPARE(listed(dialog), QStringList{"20 keep.txt"});
    stack->undo();
    QCOMPARE(project.htmlOutputs().at(0)->assets(), (QStringList{"keep.txt", "docs"}));
    QCOMPARE(project.htmlOutputs().at(1)->assets(), QStringList{"docs"});
}

void TestRelocateFiles::hotspotFilesAndTheirChoosers()
{
    QTemporaryDir tmp;
    const QString base = tmp.path();
    touchFile(base + QStringLiteral("/new/manual.pdf"));
    touchFile(base + QStringLiteral("/new/pin.svg"));
    auto controller = makeController(base);
    BcObjectProject &project = *controller->project();
    const auto pdf = ProjectTest::addPointHotspot(project, 5, 0, QStringLiteral("docs/manual.pdf"), QStringLiteral("icons/pin.svg"));
    // Gives the hotspot an image in memory, so that the test can tell whether relocating drops it.
    pdf->customImage = QImage(4, 4, QImage::Format_ARGB32);
    ProjectTest::addPointHotspot(project, 4, 1, QStringLiteral("clips/intro.mp4"));
    ProjectTest::addPointHotspot(project, 2, 0, QStringLiteral("pictures/big.jpg"));

    ProjectTest::RecordingSink sink;
    sink.answer = BcProjectMessageSink::No;
    Choosers choosers;
    // Four cancelled choosers, one per entry: the PDF, its custom image, the clip and the picture.
    // Cancelling keeps the entries, so the row numbers remain valid throughout the loop.
    choosers.answers << QString() << QString() << QString() << QString();
    DialogRelocateFiles dialog(controller, controller->project());
    QVERIFY(dialog.findMissingFiles());
    for (int row = 0; row < 4; ++row)
        dialog.locateInputFile(row, 0);
    // The filter follows the entry: a PDF alone, images including SVG for the custom image, videos
    // for the clip. The picture gets the image filter with true, where input images pass false.
    QCOMPARE(choosers.filters, (QStringList{"*.pdf", imageFileDialogFilterWithSvg(), videoFileFilter(),
                                            imageFileDialogFilter(true)}));
    QCOMPARE(controller->undoStack()->count(), 0);

    // The custom image: "manual.pdf" is in the chosen folder too, but the answer was No.
    choosers.answers << base + QStringLiteral("/new/pin.svg");
    dialog.locateInputFile(1, 0);
    QCOMPARE(pdf->customImagePath, QStringLiteral("new/pin.svg"));
    // The image in memory belonged to the old path, so it is cleared when the path changes.
    QVERIFY(pdf->customImage.isNull());
    QCOMPARE(pdf->url, QStringLiteral("docs/manual.pdf"));
    // The only question came from this last call; the four cancelled choosers asked none.
    QCOMPARE(sink.messages.size(), 1);
    controller->undoStack()->undo();
    QCOMPARE(pdf->customImagePath, QStringLiteral("icons/pin.svg"));
    controller->undoStack()->redo();
    QCOMPARE(pdf->customImagePath, QStringLiteral("new/pin.svg"));
}

void TestRelocateFiles::windowShowsTheList()
{
    QTemporaryDir tmp;
    auto controller = makeController(tmp.path());
    controller->project()->setDimensions(1, 1, 1, 1);
    controller->project()->imageAt(0)->fileName = QStringLiteral("gone.jpg");
    DialogRelocateFiles dialog(controller, controller->project());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Locate Missing Files"));
    QVERIFY(dialog.findMissingFiles());
    dialog.fillTable();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Grabbed only once the window is exposed, when it has been laid out and shown.
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.width() >= 650);
    bool varied = false;
    // Samples every third pixel in both directions and stops at the first that differs from the
    // top left corner. A window painted in a single colour would leave varied false.
    for (int y = 0; y < shot.height() && !varied; y += 3)
        for (int x = 0; x < shot.width() && !varied; x += 3)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    QVERIFY(varied);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here as well.
TURNSCOPE_TEST(TestRelocateFiles);
#include "tst_relocatefiles.moc"
