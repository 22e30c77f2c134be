// The project controller's file operations, recent files and polygon paste.
#include "projecttesthelpers.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "testsupport/testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

// Calls the slots of a BcObjectProjectController directly and checks what they leave in the undo
// stack, the project, the settings and the emitted signals. Tests that start from a full project
// call load() first, which fills the controller's own project from the built-in template. A
// RecordingSink stands in for the file dialog: its fileName is the user's choice, and an empty one
// means the dialog was cancelled. The paste tests pass their input through the application's
// clipboard. The list of recent files lives in QSettings and outlasts a single test, so a test
// that counts its entries has to clear it first.
class TestController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void saveAs();
    void failedSaveStaysUnclean();
    void recentFiles();
    void pasteIgnoresForeignText_data();
    void pasteIgnoresForeignText();
    void pasteMasks();
    void pasteIntoPolygonHotspot();
    void copyPolygonToEveryColumn();
    void macroSendsInputChangeOnce();

private:
    static void load(BcObjectProjectController &controller)
    {
        controller.project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    }
};

void TestController::saveAs()
{
    QTemporaryDir dir;
    BcObjectProjectController controller;
    load(controller);
    // The sink starts with no file name, so the first save() below meets a cancelled dialog.
    ProjectTest::RecordingSink sink;
    // A dummy command makes the undo stack unclean without any real change to the project, which
    // is all that the save logic looks at here.
    controller.slotAddUndoDummy(QStringLiteral("edit"));
    QVERIFY(!controller.isClean());

    // Cancelled: nothing changes.
    QVERIFY(!controller.save());
    QVERIFY(!controller.isClean());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The project came from a resource path, which cannot be written to, so save() asks for a name
    // and proposes the same file name in the user's documents folder.
    QCOMPARE(sink.messages.last(), QStringLiteral("Save Turnscope project file | %1/new_project.tscr | Turnscope project file (*.tscr)")
                                       .arg(documents));

    // The name is given without a suffix on purpose: the project must end up as vase.tscr, both in
    // its own file name and on disk.
    sink.fileName = dir.filePath(QStringLiteral("vase"));
    QVERIFY(controller.saveAs());
    QVERIFY(controller.isClean());
    QCOMPARE(controller.project()->fileName(), dir.filePath(QStringLiteral("vase.tscr")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("vase.tscr"))).isFile());
    QCOMPARE(QSettings().value(QStringLiteral("general/recentfiles")).toStringList().first(),
             dir.filePath(QStringLiteral("vase.tscr")));

    controller.slotAddUndoDummy(QStringLiteral("edit"));
    QVERIFY(controller.save());
    QVERIFY(controller.isClean());
    // The sink still holds the path without its suffix, yet the returned name carries .tscr.
    QCOMPARE(controller.askSaveFileName(QStringLiteral("Save Turnscope project and assets")),
             dir.filePath(QStringLiteral("vase.tscr")));
}

void TestController::failedSaveStaysUnclean()
{
    QTemporaryDir dir;
    BcObjectProjectController controller;
    load(controller);
    ProjectTest::RecordingSink sink;
    // The folder "missing" does not exist, so the dialog succeeds but the write fails. The undo
    // stack must then stay unclean, or the user could close the project and lose the edit.
    sink.fileName = dir.filePath(QStringLiteral("missing/p.tscr"));
    controller.slotAddUndoDummy(QStringLiteral("edit"));
    QVERIFY(!controller.saveAs());
    QVERIFY(!controller.isClean());
    // The chosen name is still remembered.
    QCOMPARE(QSettings().value(QStringLiteral("general/recentfiles")).toStringList().first(), sink.fileName);
}

void TestController::recentFiles()
{
    // Earlier tests have added their own files to this list, and the sizes and positions below
    // need an empty start.
    QSettings().remove(QStringLiteral("general/recentfiles"));
    BcObjectProjectController controller;
    QSignalSpy changed(&controller, &BcObjectProjectController::signalRecentFilesChanged);
    // Twelve files go in and ten stay, newest first: /p/11 down to /p/2, while /p/0 and /p/1 drop
    // off the end.
    for (int i = 0; i < 12; ++i)
        controller.addRecentFile(QStringLiteral("/p/%1.tscr").arg(i));
    QStringList files = QSettings().value(QStringLiteral("general/recentfiles")).toStringList();
    QCOMPARE(files.size(), 10);
    QCOMPARE(files.first(), QStringLiteral("/p/11.tscr"));
    // This file is already in the list, so it moves to the front instead of appearing twice. The
    // size stays 10 and /p/11 slips to second place.
    controller.addRecentFile(QStringLiteral("/p/5.tscr"));
    files = QSettings().value(QStringLiteral("general/recentfiles")).toStringList();
    QCOMPARE(files.size(), 10);
    QCOMPARE(files.first(), QStringLiteral("/p/5.tscr"));
    QCOMPARE(files.at(1), QStringLiteral("/p/11.tscr"));
    // Twelve additions and one move give 13 signals; a move counts as a change too.
    QCOMPARE(changed.count(), 13);
    // Paths inside the program's resources are not files the user could reopen, so the list stays
    // as it was and no signal is sent.
    controller.addRecentFile(QStringLiteral(":/resources/new_project.tscr"));
    QCOMPARE(changed.count(), 13);
    QCOMPARE(QSettings().value(QStringLiteral("general/recentfiles")).toStringList(), files);
}

void TestController::pasteIgnoresForeignText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not XML") << "(1,2)(3,4)";
    QTest::newRow("another root") << "<shapes><polygon><point x=\"1\" y=\"2\"/></polygon></shapes>";
    // The first polygon has no points, and the only point of the second lacks its y, so neither
    // leaves anything to paste.
    QTest::newRow("only empty polygons") << "<polygons><polygon/><polygon><point x=\"1\"/></polygon></polygons>";
}

void TestController::pasteIgnoresForeignText()
{
    QFETCH(QString, text);
    BcObjectProjectController controller;
    load(controller);
    controller.project()->setCurrentView(0, 0, 0);
    QGuiApplication::clipboard()->setText(text);
    // The text of the whole document is compared as well as the undo stack, so a change made
    // without an undo command would also be noticed.
    const QString before = controller.project()->documentText();
    controller.slotPastePolygons();
    QCOMPARE(controller.undoStack()->count(), 0);
    QCOMPARE(controller.project()->documentText(), before);
}

void TestController::pasteMasks()
{
    BcObjectProjectController controller;
    load(controller);
    BcObjectProject &project = *controller.project();
    // No element is active here, so the paste creates masks, and they belong to the column in
    // view, which is column 2.
    project.setCurrentView(2, 0, 0);
    QSignalSpy openProperties(&controller, &BcObjectProjectController::signalOpenProperties);
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "<polygons><polygon><point x=\"1\" y=\"2\"/><point x=\"5\" y=\"2\"/><point x=\"5\" y=\"9\"/></polygon></polygons>"));
    controller.slotPastePolygons();
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->text(0), QStringLiteral("Paste Polygon"));
    QCOMPARE(openProperties.count(), 1);
    const auto mask = std::dynamic_pointer_cast<BcObjectElementMaskPoly>(project.elements.first());
    QVERIFY(mask);
    QCOMPARE(mask->column, 2);
    QCOMPARE(mask->polygon, QPolygon({{1, 2}, {5, 2}, {5, 9}}));
    // The clipboard text carries no id, so the new mask must have been given one, in braces.
    QVERIFY(mask->id.startsWith(QLatin1Char('{')));

    // One point is enough for a polygon to be kept, while the empty one in the middle is skipped.
    // Two masks are added under a single undo command, so there are three elements but only two
    // commands.
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "<polygons><polygon><point x=\"1\" y=\"2\"/></polygon><polygon/><polygon><point x=\"3\" y=\"4\"/></polygon></polygons>"));
    controller.slotPastePolygons();
    QCOMPARE(controller.undoStack()->count(), 2);
    QCOMPARE(controller.undoStack()->text(1), QStringLiteral("Paste Polygons"));
    QCOMPARE(project.elements.size(), 3);
}

void TestController::pasteIntoPolygonHotspot()
{
    BcObjectProjectController controller;
    load(controller);
    BcObjectProject &project = *controller.project();
    auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
    hotspot->updateCentres(hotspot->addPolygonEntry(0, 0, 0, {QPolygon({{1, 1}, {2, 2}, {3, 1}})}));
    controller.slotCreateObjectElement(QStringLiteral("Create Polygon Hotspot"), hotspot, false);
    // This leaves the creating command on the stack, so the paste below becomes the second one, at
    // index 1.
    controller.cleanUndoStack();
    // With a polygon hotspot active, pasted polygons go into that hotspot instead of becoming new
    // masks.
    project.setActiveObjectElement(hotspot);
    const QString before = project.documentText();
    // The paste applies to each selected image, so three columns give three child commands inside
    // one undo step.
    for (int column : {0, 1, 2})
        project.imageAt(column)->selected = true;
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "<polygons><polygon><point x=\"1\" y=\"1\"/><point x=\"2\" y=\"2\"/><point x=\"3\" y=\"1\"/></polygon></polygons>"));
    controller.slotPastePolygons();
    QCOMPARE(controller.undoStack()->count(), 2);
    QCOMPARE(controller.undoStack()->command(1)->text(), QStringLiteral("Paste Polygon"));
    QCOMPARE(controller.undoStack()->command(1)->childCount(), 3);
    // The polygon already held by the first column's entry is not added twice.
    QCOMPARE(hotspot->polygonEntryAt(0, 0, 0)->polygons.size(), 1);
    QCOMPARE(hotspot->polygonEntryAt(2, 0, 0)->polygons.size(), 1);
    // One undo must take back all three columns, including the entries that the paste created for
    // columns 1 and 2. Only the original entry of column 0 remains.
    controller.undoStack()->undo();
    QCOMPARE(project.documentText(), before);
    QCOMPARE(hotspot->entries.size(), size_t(1));
}

void TestController::copyPolygonToEveryColumn()
{
    BcObjectProjectController controller;
    load(controller);
    BcObjectProject &project = *controller.project();
    auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
    auto *entry = hotspot->addPolygonEntry(3, 0, 0, {QPolygon({{1, 1}, {4, 1}, {4, 4}})});
    // Appending the hotspot directly bypasses the undo stack, so the copy is the only command
    // counted later.
    project.elements.append(hotspot);
    // A column of -1 stands for every column. The template has 12, so one entry in column 3 grows
    // to 12 entries, and the source column still holds its polygon once.
    controller.slotCopyPolyHsItemToImage(hotspot, entry, -1, 0, 0);
    QCOMPARE(hotspot->entries.size(), size_t(12));
    for (int column = 0; column < 12; ++column)
        QCOMPARE(hotspot->polygonEntryAt(column, 0, 0)->polygons.size(), 1);
    QCOMPARE(controller.undoStack()->count(), 1);
    controller.undoStack()->undo();
    QCOMPARE(hotspot->entries.size(), size_t(1));
    controller.slotCopyPolyHsItemToImage(hotspot, nullptr, -1, 0, 0);
    // The undone copy is still counted, because QUndoStack::count() includes commands that can be
    // redone.
    QCOMPARE(controller.undoStack()->count(), 1);
}

TURNSCOPE_TEST(TestController);
// Panels rebuild from the whole grid on each input change: a macro of many inserts
// must reach them once, at its end, and an edit outside a macro at once.
void TestController::macroSendsInputChangeOnce()
{
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    // Builds a grid of four empty cells; gridText() shows an empty cell as a dot and a filled one
    // by its file name.
    ProjectTest::fillGrid(project, 4, 1, 1, QStringLiteral("...."));
    QSignalSpy changed(&project, &BcObjectProject::inputModified);
    const auto insert = [&](int index) {
        auto cell = std::make_shared<BcObjectImage>();
        cell->fileName = QString::number(index);
        controller.slotInsertInputImage(cell, index, true);
    };
    controller.slotBeginUndoMacro(QStringLiteral("Insert Input Images"));
    controller.slotBeginUndoMacro(QStringLiteral("Inner"));
    insert(0);
    // Closing the inner macro must not send the signal yet, since the outer one is still open and
    // two more inserts follow.
    controller.slotEndUndoMacro();
    insert(1);
    insert(2);
    QCOMPARE(changed.count(), 0);
    controller.slotEndUndoMacro();
    QCOMPARE(changed.count(), 1);
    // The three inserts fill the first three cells and the fourth stays empty.
    QCOMPARE(ProjectTest::gridText(project), QStringLiteral("012."));

    // A macro that changes no input sends nothing.
    controller.slotBeginUndoMacro(QStringLiteral("Nothing"));
    controller.slotEndUndoMacro();
    QCOMPARE(changed.count(), 1);
    // With no macro open, a single insert is reported at once, which takes the count from 1 to 2.
    insert(3);
    QCOMPARE(changed.count(), 2);
}

#include "tst_controller.moc"
