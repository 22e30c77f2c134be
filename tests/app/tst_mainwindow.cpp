// Project windows: the window list, loading, saving and closing a project.
#include "app/bcapplication.h"
#include "app/bcconsoledialogrunner.h"
#include "app/bcconsoleprojectmessagesink.h"
#include "app/bcmainwindowlist.h"
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectprojectcontroller.h"

#include "testsupport/testsupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

// Drives real project windows through loading, saving and closing, with a fake runner answering
// the dialogs a user would see. A test sets the runner's respond callback, which receives the
// dialog and returns its result code, and can read from runs how many dialogs came up. init()
// gives each test empty settings, its own temporary folder and a fresh runner, and cleanup()
// undoes the global replacements. Results are read back from the window, its project, its undo
// state and the recent files in the settings.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void samePathTwiceActivatesOneWindow();
    void newWindowsStepFromTheLastOne();
    void failedLoadKeepsTheOpenProject_data();
    void failedLoadKeepsTheOpenProject();
    void titleFollowsTheProjectFile();
    void saveAsAddsTheSuffixAndRemembersTheFile();
    void failedSaveIsNotRecent();
    void closeAsksAndCancelsOnlyWhenAccepted_data();
    void closeAsksAndCancelsOnlyWhenAccepted();
    void recentFilesMenu();
    void recentEntriesAreCanonicalAndUnique();
    void fileDialogsStartInTheLastFolder_data();
    void fileDialogsStartInTheLastFolder();
    void projectOpenedAfterAnotherIsAsOpenedFirst_data();
    void projectOpenedAfterAnotherIsAsOpenedFirst();

private:
    QString writeProject(const QString &name);

    // Created in init() and deleted in cleanup(); deleting it also removes the folder with
    // everything the test wrote there.
    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    // The runner that was current before init(); cleanup() puts it back so that the fake one does
    // not outlive the test.
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    BcConsoleProjectMessageSink m_sink;
};

void TestMainWindow::init()
{
    // Several tests compare the whole list of recent files, so entries from an earlier test would
    // make them fail.
    QSettings().clear();
    m_dir = new QTemporaryDir;
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
    BcProjectMessageSink::setInstance(&m_sink);
    // One test object serves all test functions, so messages from an earlier test would still be
    // in the sink.
    m_sink.written.clear();
}

void TestMainWindow::cleanup()
{
    // The global pointer refers to a member of this object and must not be left behind when the
    // object goes away.
    BcProjectMessageSink::setInstance(nullptr);
    BcDialogRunner::setCurrent(m_previousRunner);
    delete m_dir;
    m_dir = nullptr;
}

// Copies the template project into the temporary folder and returns its path. A subfolder in the
// name must exist already, because QFile::copy() does not create folders, and a failed copy shows
// up only when the test uses the file.
QString TestMainWindow::writeProject(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), path);
    // The copy can inherit read-only permissions from the test data, which would stop a test from
    // saving over it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void TestMainWindow::samePathTwiceActivatesOneWindow()
{
    const QString path = writeProject(QStringLiteral("mug.tscr"));
    BcMainWindowList list;
    // A QPointer turns null when its window is deleted, so the later comparisons never touch a
    // dangling pointer.
    QPointer<DlgObjectMainWindow> first = list.newObjectWindow(path, false);
    QVERIFY(first);
    QCOMPARE(first->project()->fileName(), path);
    QCOMPARE(list.newObjectWindow(path, false), first.data());
    QCOMPARE(list.windows().size(), 1);
    QCOMPARE(list.mainWindow(), first.data());

    // The comparison is exact: another spelling of the path opens another window.
    const QString otherSpelling = m_dir->path() + QStringLiteral("/./mug.tscr");
    QPointer<DlgObjectMainWindow> second = list.newObjectWindow(otherSpelling, false);
    QVERIFY(second != first);
    QCOMPARE(list.windows().size(), 2);

    // Deleting a window directly, without closing it, must also take it off the list.
    delete first;
    QCOMPARE(list.windows(), QList<DlgObjectMainWindow *>{second.data()});
    // The role of main window is not passed on: second is still open, yet there is no main window
    // now.
    QVERIFY(!list.mainWindow());
    delete second;
    QVERIFY(list.windows().isEmpty());
}

void TestMainWindow::newWindowsStepFromTheLastOne()
{
    BcMainWindowList list;
    DlgObjectMainWindow *first = list.newObjectWindow(QString(), false);
    first->move(100, 120);
    DlgObjectMainWindow *second = list.newObjectWindow(QString(), false);
    // The step is 30 pixels right and down from where the last window is now, not from where it
    // first opened: 100 + 30 and 120 + 30.
    QCOMPARE(second->pos(), QPoint(130, 150));
    QCOMPARE(second->windowIndex(), first->windowIndex() + 1);
    delete second;
    delete first;
}

void TestMainWindow::failedLoadKeepsTheOpenProject_data()
{
    QTest::addColumn<QString>("badFile");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringLiteral("missing.tscr") << -1 << QStringLiteral("File can't be opened!");
    // The test looks for this text anywhere in the dialog, so the start of the message is enough
    // and the parser's own wording may vary.
    QTest::newRow("broken XML") << QStringLiteral("broken.tscr") << -2 << QStringLiteral("Error: ");
}

void TestMainWindow::failedLoadKeepsTheOpenProject()
{
    QFETCH(QString, badFile);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString good = writeProject(QStringLiteral("mug.tscr"));
    DlgObjectMainWindow window(0);
    QCOMPARE(window.loadProjectFile(good, QString()), 0);
    // Taken after the good load, so any trace the failed load leaves in the document shows up as a
    // difference.
    const QString before = window.project()->documentText();

    QString shown;
    // The text has to be read inside the callback, while the dialog exists.
    m_runner->respond = [&shown](QDialog *dialog) {
        shown = BcConsoleDialogRunner::dialogText(dialog);
        return int(QDialog::Accepted);
    };
    // The broken file comes from the test data, while the missing one is a path in the temporary
    // folder that is never written.
    const QString bad = badFile == QLatin1String("broken.tscr") ? TestSupport::dataPath(QStringLiteral("batch/broken.tscr"))
                                                                : m_dir->filePath(badFile);
    QCOMPARE(window.loadProjectFile(bad, QString()), code);
    // One dialog in total: the failed load reports once and the good load before it asked nothing.
    QCOMPARE(m_runner->runs, 1);
    QVERIFY2(shown.contains(message), qPrintable(shown));
    QCOMPARE(window.project()->fileName(), good);
    QCOMPARE(window.project()->documentText(), before);
    // The good file was remembered by its own load; the failed one must not join it.
    QCOMPARE(QSettings().value(BcAppSettings::recentFiles.key()).toStringList(), QStringList{good});
}

void TestMainWindow::titleFollowsTheProjectFile()
{
    DlgObjectMainWindow window(0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Turnscope 4.0.1a - 64bit"));
    // A window without a file still has a project, and that project starts with 12 images.
    QCOMPARE(window.project()->imageCount(), 12);
    const QString path = writeProject(QStringLiteral("vase.tscr"));
    QCOMPARE(window.loadProjectFile(path, QString()), 0);
    // Qt replaces [*] with the modified marker only when it draws the title; windowTitle() returns
    // the placeholder as it was set, whatever the modified state.
    QCOMPARE(window.windowTitle(), QStringLiteral("vase.tscr[*] - Turnscope"));
    QVERIFY(!window.isWindowModified());
    window.projectController()->slotAddUndoDummy(QStringLiteral("edit"));
    QVERIFY(window.isWindowModified());
}

void TestMainWindow::saveAsAddsTheSuffixAndRemembersTheFile()
{
    DlgObjectMainWindow window(0);
    // No suffix is typed, so the file name below shows that one was added.
    const QString typed = m_dir->filePath(QStringLiteral("chair"));
    QString suffix;
    m_runner->respond = [&](QDialog *dialog) {
        auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
        suffix = fileDialog ? fileDialog->defaultSuffix() : QString();
        fileDialog->selectFile(typed);
        return int(QDialog::Accepted);
    };
    // Without an edit first, isClean() below would hold even if saving did not reset the undo
    // state.
    window.projectController()->slotAddUndoDummy(QStringLiteral("edit"));
    QCOMPARE(window.saveAsFile(), 0);
    QCOMPARE(suffix, QStringLiteral("tscr"));
    const QString written = typed + QStringLiteral(".tscr");
    QVERIFY(QFileInfo::exists(written));
    // The suffix must be there before writing, not added by a later rename or second copy, so
    // nothing may exist under the bare name.
    QVERIFY(!QFileInfo::exists(typed));
    QCOMPARE(window.project()->fileName(), written);
    QVERIFY(window.projectController()->isClean());
    QCOMPARE(window.windowTitle(), QStringLiteral("chair.tscr[*] - Turnscope"));
    QCOMPARE(QSettings().value(BcAppSettings::recentFiles.key()).toStringList(), QStringList{written});
}

void TestMainWindow::failedSaveIsNotRecent()
{
    DlgObjectMainWindow window(0);
    // The parent folders do not exist, so the file can't be created and the save fails after the
    // dialog was accepted.
    const QString target = m_dir->filePath(QStringLiteral("no/such/folder/chair.tscr"));
    m_runner->respond = [&](QDialog *dialog) {
        qobject_cast<QFileDialog *>(dialog)->selectFile(target);
        return int(QDialog::Accepted);
    };
    window.projectController()->slotAddUndoDummy(QStringLiteral("edit"));
    QCOMPARE(window.saveAsFile(), 1);
    // The failure is reported to the message sink that init() installed.
    QVERIFY(!m_sink.written.isEmpty());
    QVERIFY(QSettings().value(BcAppSettings::recentFiles.key()).toStringList().isEmpty());
    // After a failed save the edit must still count as unsaved and the project must not take the
    // name of a file that was never written.
    QVERIFY(!window.projectController()->isClean());
    QVERIFY(window.project()->fileName().isEmpty());
}

void TestMainWindow::closeAsksAndCancelsOnlyWhenAccepted_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("cancel keeps the window and its job") << int(QMessageBox::Cancel) << false;
    QTest::newRow("discard closes and cancels the job") << int(QMessageBox::Discard) << true;
}

void TestMainWindow::closeAsksAndCancelsOnlyWhenAccepted()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    // On the heap because an accepted close deletes the window; the QPointer shows when that has
    // happened.
    QPointer<DlgObjectMainWindow> window = new DlgObjectMainWindow(0);
    // Holding a shared pointer keeps the job alive after its window is gone, so isCanceled() can
    // still be read.
    const QSharedPointer<BcProgressStatusBar> job = window->progressStatusBar();
    job->start();
    // Makes the project unsaved, which is what brings up the question on closing.
    window->projectController()->slotAddUndoDummy(QStringLiteral("edit"));
    QString question;
    m_runner->respond = [&](QDialog *dialog) {
        question = BcConsoleDialogRunner::dialogText(dialog);
        return answer;
    };
    // close() returns false when the window refuses the close event, as it must after Cancel.
    QCOMPARE(window->close(), closed);
    QCOMPARE(question, QStringLiteral("Unsaved changes\nSave changes?"));
    // The running job shares the fate of the window: canceled after Discard, untouched after
    // Cancel.
    QCOMPARE(job->isCanceled(), closed);
    if (!closed) {
        // A second request asks again.
        QVERIFY(!window->close());
        QCOMPARE(m_runner->runs, 2);
        // The refused close left the window alive, so the test deletes it. Deleting sends no close
        // event and therefore asks nothing.
        delete window;
    } else {
        // The window is deleted some time after close() returns, so the event loop has to run
        // before the pointer turns null.
        QTRY_VERIFY(!window);
    }
}

void TestMainWindow::recentFilesMenu()
{
    DlgObjectMainWindow window(0);
    QVERIFY(!window.recentFilesMenu()->isEnabled());
    const QString first = writeProject(QStringLiteral("one.tscr"));
    const QString second = writeProject(QStringLiteral("two.tscr"));
    QCOMPARE(window.loadProjectFile(first, QString()), 0);
    QCOMPARE(window.loadProjectFile(second, QString()), 0);
    // Loading the first file again moves it to the front instead of adding a third entry.
    QCOMPARE(window.loadProjectFile(first, QString()), 0);
    QCOMPARE(QSettings().value(BcAppSettings::recentFiles.key()).toStringList(), (QStringList{first, second}));
    QList<QAction *> actions = window.recentFilesMenu()->actions();
    // Two files and two further actions, the last of which empties the list.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("one.tscr"));
    // The text shows just the file name; the full path needed to open the file travels in the
    // action's data.
    QCOMPARE(actions.at(1)->data().toString(), second);

    actions.last()->trigger();
    QVERIFY(QSettings().value(BcAppSettings::recentFiles.key()).toStringList().isEmpty());
    QVERIFY(window.recentFilesMenu()->actions().isEmpty());
}

void TestMainWindow::recentEntriesAreCanonicalAndUnique()
{
    // writeProject() does not create folders, so the subfolder has to be there first.
    QDir(m_dir->path()).mkpath(QStringLiteral("mug"));
    const QString file = writeProject(QStringLiteral("mug/mug.tscr"));
    // The canonical path has links and ".." resolved and can only be formed for a file that
    // exists.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    QVERIFY(QFile::link(file, m_dir->filePath(QStringLiteral("link.tscr"))));
    // The working folder belongs to the whole process, so it is kept here and restored below for
    // the tests that follow.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    DlgObjectMainWindow window(0);
    // Three spellings of one file: relative, through "..", through a link.
    QCOMPARE(window.loadProjectFile(QStringLiteral("mug/mug.tscr"), QString()), 0);
    QCOMPARE(window.loadProjectFile(QStringLiteral("./mug/../mug/mug.tscr"), QString()), 0);
    m_runner->respond = [&](QDialog *dialog) {
        qobject_cast<QFileDialog *>(dialog)->selectFile(m_dir->filePath(QStringLiteral("link.tscr")));
        return int(QDialog::Accepted);
    };
    window.openFile();
    // Leaves the folder the relative names were based on; an entry stored as "mug/mug.tscr" would
    // no longer lead to the file.
    QDir::setCurrent(QDir::rootPath());
    QCOMPARE(QSettings().value(BcAppSettings::recentFiles.key()).toStringList(), QStringList{canonical});

    // The entry opens from any other working folder.
    const QString other = writeProject(QStringLiteral("other.tscr"));
    QCOMPARE(window.loadProjectFile(other, QString()), 0);
    QList<QAction *> actions = window.recentFilesMenu()->actions();
    // The file loaded last is at the front, so the canonical entry has moved to index 1.
    QCOMPARE(actions.at(1)->data().toString(), canonical);
    actions.at(1)->trigger();
    QDir::setCurrent(previousFolder);
    // Both sides are made canonical because the window may hold the name in another spelling.
    QCOMPARE(QFileInfo(window.project()->fileName()).canonicalFilePath(), canonical);
}

void TestMainWindow::fileDialogsStartInTheLastFolder_data()
{
    QTest::addColumn<bool>("addImages");
    QTest::addColumn<bool>("lastFolderThere");
    QTest::newRow("Open starts in the last project folder") << false << true;
    QTest::newRow("Open without its last folder starts at home") << false << false;
    QTest::newRow("Add Images starts in the last image folder") << true << true;
    QTest::newRow("Add Images without a last folder starts at home") << true << false;
}

void TestMainWindow::fileDialogsStartInTheLastFolder()
{
    QFETCH(bool, addImages);
    QFETCH(bool, lastFolderThere);
    const QString last = m_dir->filePath(QStringLiteral("Pictures"));
    // Without the folder on disk, the remembered path still names it, so the dialog has to notice
    // that it is gone and fall back to home.
    if (lastFolderThere)
        QDir().mkpath(last);
    DlgObjectMainWindow window(0);
    // The last image folder is kept in the project, the last project folder in the settings.
    if (addImages)
        window.project()->lastImageFolder = last;
    else
        QSettings().setValue(BcAppSettings::lastFolder.key(), last);
    QString folder;
    // A value no dialog would give, so the final comparison fails if the callback never runs.
    QString name = QStringLiteral("not asked");
    m_runner->respond = [&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        folder = files->directory().absolutePath();
        const auto *field = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name = field ? field->text() : QString();
        // Rejecting ends the call without opening or adding a file; only the dialog's starting
        // state matters here.
        return int(QDialog::Rejected);
    };
    if (addImages)
        window.addImages();
    else
        window.openFile();
    QCOMPARE(folder, lastFolderThere ? last : QDir::homePath());
    QCOMPARE(name, QString());
}

namespace {

// A project file in folder with the given input: type, grid and the cells it names.
QString writeGridProject(const QString &folder, const QString &type, int columns, const QStringList &named)
{
    QString images;
    // The position in named becomes the first number of the order id. The list may be shorter than
    // the grid: with 6 columns and one name, only cell 0 gets an entry.
    for (int i = 0; i < named.size(); ++i)
        images += QStringLiteral("<image><orderid>%1,0,0,0</orderid><filename>%2</filename></image>").arg(i).arg(named.at(i));
    const QString text = QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<turnscopeconfig version=\"4.0.1\"><object><input>"
                                        "<type>%1</type><images>%2</images><columns>%3</columns><rows>1</rows><states>1</states>"
                                        "<animations>1</animations></input><output><htmlcss><filename>output/index.html</filename>"
                                        "</htmlcss></output></object></turnscopeconfig>\n")
                             .arg(type)
                             .arg(images)
                             .arg(columns);
    QDir().mkpath(folder + QStringLiteral("/img"));
    // The photos are empty files. They exist, which is enough to keep the box for missing files
    // away.
    for (const QString &name : named) {
        QFile photo(QDir(folder).filePath(name));
        photo.open(QIODevice::WriteOnly);
    }
    const QString path = QDir(folder).filePath(QStringLiteral("project.tscr"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The local QFile is flushed and closed when the function returns, so the caller can load the
    // project at once.
    file.write(text.toUtf8());
    return path;
}

QStringList cellFiles(const BcObjectProject &project)
{
    QStringList files;
    // A cell can be null. The placeholder keeps its position in the list and sets it apart from a
    // cell with an empty file name.
    for (const BcObjectImageSPtr &cell : project.images)
        files << (cell ? cell->fileName : QStringLiteral("<none>"));
    return files;
}

} // namespace

void TestMainWindow::projectOpenedAfterAnotherIsAsOpenedFirst_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("named");
    // Each row leaves cells without a photo, or has fewer cells than the 5 filled by the first
    // project, so anything left over from that project would show.
    QTest::newRow("3D model with no images") << "3dmodel" << 4 << QStringList{};
    QTest::newRow("QuickTime VR with no images") << "qtvr" << 1 << QStringList{};
    // Only cell 0 is named on a grid of 6. If old cells survived, img/a1.jpg to img/a4.jpg would
    // still be found in cells 1 to 4.
    QTest::newRow("photos naming fewer cells") << "images" << 6 << QStringList{QStringLiteral("img/b0.jpg")};
    QTest::newRow("photos on a smaller grid") << "images" << 2
                                              << QStringList{QStringLiteral("img/b0.jpg"), QStringLiteral("img/b1.jpg")};
}

void TestMainWindow::projectOpenedAfterAnotherIsAsOpenedFirst()
{
    QFETCH(QString, type);
    QFETCH(int, columns);
    QFETCH(QStringList, named);
    QStringList photos;
    for (int i = 0; i < 5; ++i)
        photos << QStringLiteral("img/a%1.jpg").arg(i);
    const QString first = writeGridProject(m_dir->filePath(QStringLiteral("first")), QStringLiteral("images"), 5, photos);
    const QString second = writeGridProject(m_dir->filePath(QStringLiteral("second")), type, columns, named);

    // This window has never held another project and serves as the reference for the comparisons
    // below.
    DlgObjectMainWindow fresh(0);
    QCOMPARE(fresh.loadProjectFile(second, QString()), 0);
    QCOMPARE(m_runner->runs, 0);

    DlgObjectMainWindow window(1);
    QCOMPARE(window.loadProjectFile(first, QString()), 0);
    // Column 3 exists in the first project with its 5 columns but not in a second one with 1 or 2,
    // so loading must not keep it.
    window.project()->setCurrentView(3, 0, 0);
    // Puts an entry on the undo stack, which the load must drop: undoing it later would apply to
    // the wrong project.
    window.projectController()->undoStack()->push(new QUndoCommand(QStringLiteral("Edit")));
    QCOMPARE(m_runner->runs, 0);
    // Every photo of the second project is there: no "Locate Missing Files" box.
    QCOMPARE(window.loadProjectFile(second, QString()), 0);
    // Still no dialog, although the stack held an edit: loadProjectFile() itself does not ask
    // about unsaved changes.
    QCOMPARE(m_runner->runs, 0);
    QCOMPARE(cellFiles(*window.project()), cellFiles(*fresh.project()));
    QCOMPARE(window.project()->columnCount(), fresh.project()->columnCount());
    QCOMPARE(window.project()->currentColumn, fresh.project()->currentColumn);
    QCOMPARE(window.project()->documentText(), fresh.project()->documentText());
    QCOMPARE(window.projectController()->undoStack()->count(), 0);
}

TURNSCOPE_TEST(TestMainWindow);
#include "tst_mainwindow.moc"
