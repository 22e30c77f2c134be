// Filling and keeping a project from its window: images added in one undo step, the
// default view, auto-backups and their recovery, templates, save with assets and skin
// components.
#include "common/bcappsettings.h"
#include "app/bcapplication.h"
#include "app/bcconsoleprojectmessagesink.h"
#include "app/bcmainwindowlist.h"
#include "app/bcprojectfiling.h"
#include "app/dlgobjectmainwindow.h"
#include "common/bcdialogrunner.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectcontrol.h"
#include "config/tscconfigobjectuserdata.h"
#include "project/bcautobackup.h"
#include "preferences/dialogobjectsettings.h"
#include "project/bcobjectprojectcontroller.h"
#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/dialogskin2.h"

#include "testsupport/testsupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QJsonObject>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

namespace {

// Answers message boxes with the buttons in turn and input dialogs with the texts in
// turn, and records what each box said.
struct Answers {
    // Both lists are used up from the front, so a test lists its replies in the order the dialogs
    // will appear. What is left over stays for later dialogs.
    QList<QMessageBox::StandardButton> buttons;
    QStringList texts;
    // Holds message box texts and input dialog labels mixed together in the order shown. Tests
    // that care about only one kind have to filter it.
    QStringList asked;

    // Stands in for running the dialog: the return value is what the caller gets as the dialog's
    // result, a standard button for a message box and Accepted or Rejected for the rest.
    int operator()(QDialog *dialog)
    {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            asked << box->text();
            // Once the listed buttons are used up every further box is answered with Ok, so a
            // plain notice needs no entry in the list.
            const QMessageBox::StandardButton button = buttons.isEmpty() ? QMessageBox::Ok : buttons.takeFirst();
            // QMessageBox::button() gives null when the box has no such button. Nothing is clicked
            // then, but the reply is still returned.
            if (QAbstractButton *pressed = box->button(button))
                pressed->click();
            return button;
        }
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            asked << input->labelText();
            // Without a text left the input dialog counts as cancelled. An empty string in the
            // list is different: it is entered and accepted.
            if (texts.isEmpty())
                return QDialog::Rejected;
            input->setTextValue(texts.takeFirst());
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
};

} // namespace

// Each test drives real project windows without showing a dialog. init() and cleanup() run around
// each test function and each data row, so every row starts with cleared settings, a fresh
// temporary folder, a new fake dialog runner and empty answers. A test first sets m_answers or the
// settings, then acts on a window, then checks the project, the files, the settings or what
// m_answers recorded.
class TestProjectFiling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerEnumerationTables(); }
    void init();
    void cleanup();
    void droppedImages_data();
    void droppedImages();
    void addImagesFollowsTheInputType();
    void setDefaultViewChangesOnlyTheStartView_data();
    void setDefaultViewChangesOnlyTheStartView();
    void autoBackupTimer_data();
    void autoBackupTimer();
    void skinEditorFollowsTheBackupInterval_data();
    void skinEditorFollowsTheBackupInterval();
    void cleanCloseKeepsOtherWindowsBackups();
    void recoveryOffersTheBackupsInTurn();
    void secondInstanceAsksNothing();
    void recoveredBackupNeedsSaving_data();
    void recoveredBackupNeedsSaving();
    void captureFolderNumbering_data();
    void captureFolderNumbering();
    void templateNames_data();
    void templateNames();
    void existingTemplateIsReplacedOnlyWhenConfirmed();
    void userTextsKeepTheirPlaceholders();
    void saveWithAssetsTargets_data();
    void saveWithAssetsTargets();
    void categoryTitles_data();
    void categoryTitles();
    void componentIsNeverOverwritten();

private:
    std::unique_ptr<DlgObjectMainWindow> makeWindow();

    // A plain pointer because the folder is made anew in init() and deleted in cleanup() for each
    // row, while this object lives through the whole run.
    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    // The runner that was current before init(), kept so that cleanup() can put it back.
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    BcConsoleProjectMessageSink m_sink;
    Answers m_answers;
};

void TestProjectFiling::init()
{
    // Must come before the values below, which it would otherwise wipe. It keeps intervals, backup
    // entries and folders set by one test from reaching the next.
    QSettings().clear();
    m_dir = new QTemporaryDir;
    QSettings().setValue(BcAppSettings::projectTemplateFolder.key(), m_dir->filePath(QStringLiteral("templates")));
    QDir().mkpath(m_dir->filePath(QStringLiteral("templates")));
    // Backups go to the temporary folder itself, not a subfolder. The recovery tests place
    // turnscope.lock there too.
    QSettings().setValue(BcAppSettings::autoBackupFolder.key(), m_dir->path());
    m_answers = Answers();
    m_runner = std::make_shared<BcFakeDialogRunner>();
    // The lambda looks at m_answers when a dialog runs, not now, so a test may assign new texts or
    // buttons at any time between its steps.
    m_runner->respond = [this](QDialog *dialog) { return m_answers(dialog); };
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
    BcProjectMessageSink::setInstance(&m_sink);
}

// Qt Test calls this after a failed test too, so the global runner and sink never outlast a test.
// The windows are locals of the test functions and are gone by the time the folder is deleted with
// its contents.
void TestProjectFiling::cleanup()
{
    BcProjectMessageSink::setInstance(nullptr);
    BcDialogRunner::setCurrent(m_previousRunner);
    delete m_dir;
    m_dir = nullptr;
}

std::unique_ptr<DlgObjectMainWindow> TestProjectFiling::makeWindow()
{
    // The number keeps rising for the whole run, so no two windows made here share an index, even
    // across tests.
    static int index = 100;
    return std::make_unique<DlgObjectMainWindow>(index++);
}

void TestProjectFiling::droppedImages_data()
{
    QTest::addColumn<int>("filled"); // images already in the project
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("dropIndex");
    // Where the first new image is expected. It differs from dropIndex on an empty project: 20
    // files dropped at 5 are expected from image 0 on, while 3 files dropped at 7 among 12 filled
    // images are expected at 7, 8 and 9.
    QTest::addColumn<int>("firstIndex");
    // The expected column count after the drop; -1 leaves it unchecked.
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("20 files widen an empty 12-column project") << 0 << 20 << 5 << 0 << 20
                                                              << "Insert Input Images";
    QTest::newRow("5 files on an empty project keep its 12 columns") << 0 << 5 << -1 << 0 << 12
                                                                     << "Insert Input Images";
    QTest::newRow("3 files at index 7 of a filled project") << 12 << 3 << 7 << 7 << -1 << "Insert Input Images";
    QTest::newRow("one file has the singular text") << 0 << 1 << -1 << 0 << 12 << "Insert Input Image";
}

void TestProjectFiling::droppedImages()
{
    QFETCH(int, filled);
    QFETCH(int, files);
    QFETCH(int, dropIndex);
    QFETCH(int, firstIndex);
    QFETCH(int, columns);
    QFETCH(QString, undoText);
    const auto window = makeWindow();
    const BcObjectProjectSPtr project = window->project();
    QUndoStack *stack = window->projectController()->undoStack();
    QStringList filledNames;
    // The old names are written straight into the project and not through the undo stack, so the
    // one command counted below is the drop alone.
    for (int i = 0; i < filled; ++i) {
        filledNames << m_dir->filePath(QStringLiteral("old_%1.jpg").arg(i));
        project->imageAt(i)->fileName = filledNames.last();
    }
    QStringList names;
    for (int i = 0; i < files; ++i)
        names << m_dir->filePath(QStringLiteral("new_%1.jpg").arg(i));

    window->loadDroppedImages(names, dropIndex);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->undoText(), undoText);
    // The files must land in the order they were given, one after the other from firstIndex.
    for (int i = 0; i < files; ++i)
        QCOMPARE(project->imageAt(firstIndex + i)->fileName, names.at(i));
    if (columns > 0)
        QCOMPARE(project->columnCount(), columns);

    // One undo takes the images and the widening back.
    stack->undo();
    QCOMPARE(project->columnCount(), 12);
    QStringList left;
    // Collects the names in image order and skips empty places. Comparing this list with
    // filledNames catches a new image left behind as well as an old one lost or moved.
    for (int i = 0; i < project->imageCount(); ++i) {
        if (!project->imageAt(i)->fileName.isEmpty())
            left << project->imageAt(i)->fileName;
    }
    QCOMPARE(left, filledNames);
}

void TestProjectFiling::addImagesFollowsTheInputType()
{
    const auto window = makeWindow();
    QAction *add = window->findChildren<QAction *>().value(0);
    // The action is found by its visible text, so renaming the menu entry means changing this
    // test.
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("Add Images"))
            add = action;
    }
    QVERIFY(add->isEnabled());
    auto *input = new BcObjectInput;
    // Starts from the project's own input settings, so that the input type is the only thing that
    // differs when they are handed to the controller.
    readObjectInputSettings(*input, *window->project());
    input->inputType = 1;
    // The change takes the controller's route, and the action must turn disabled from that alone:
    // the test asks the window for no refresh.
    window->projectController()->slotModifyObjectInput(QStringLiteral("strip"), input, InputType);
    QVERIFY(!add->isEnabled());
}

void TestProjectFiling::setDefaultViewChangesOnlyTheStartView_data()
{
    QTest::addColumn<QString>("controlType");
    // The number expected for the control type text: "joystick" is read as 2, and a text that is
    // not known, such as "wheel", ends up as 0.
    QTest::addColumn<int>("storedType");
    QTest::newRow("a known control type is kept") << "joystick" << 2;
    QTest::newRow("an unknown control type stores 0") << "wheel" << 0;
}

void TestProjectFiling::setDefaultViewChangesOnlyTheStartView()
{
    QFETCH(QString, controlType);
    QFETCH(int, storedType);
    const auto window = makeWindow();
    const BcObjectProjectSPtr project = window->project();
    TscConfigObjectControl *control = project->configuration()->control;
    BcViewingParameters stored;
    // Gives the project a set of viewing values that setDefaultView() has no business changing.
    // The same struct later serves as the expected result.
    stored.readFrom(*project->configuration());
    stored.zoomDefault = 1.5;
    stored.centerX = 0.25;
    stored.centerY = 0.75;
    stored.panMin = -40;
    stored.panMax = 40;
    stored.tiltMin = -10;
    stored.tiltMax = 20;
    stored.autoMove = true;
    stored.writeTo(*project->configuration());
    // Set after writeTo(), so that this text stands whatever control type the struct carried.
    control->setString(TscConfigObjectControl::ControlType.key(), controlType);
    project->currentColumn = 7;
    project->currentRow = 0;
    project->currentState = 0;

    window->setDefaultView();
    QCOMPARE(window->projectController()->undoStack()->undoText(), QStringLiteral("Modify Default View"));
    BcViewingParameters now;
    now.readFrom(*project->configuration());
    QCOMPARE(now.startColumn, 7);
    QCOMPARE(now.controlType, storedType);
    // Only these two fields may differ from what was stored. With them adjusted, one comparison of
    // the whole struct shows that zoom, centre, limits and auto move were left alone.
    stored.startColumn = 7;
    stored.controlType = storedType;
    QVERIFY(now == stored);

    // Moves away from column 7 first; otherwise the check below would pass even if
    // goToDefaultView() did nothing.
    project->currentColumn = 2;
    window->goToDefaultView();
    QCOMPARE(project->currentColumn, 7);
}

void TestProjectFiling::autoBackupTimer_data()
{
    // A QVariant, so that a row can tell "not set" from 0: the invalid one leaves the setting out
    // and expects the default of 5 minutes, 5 * 60000 = 300000 ms, while 0 is stored and means
    // off.
    QTest::addColumn<QVariant>("minutes");
    QTest::addColumn<int>("interval"); // -1: no timer
    QTest::newRow("five minutes without a setting") << QVariant() << 5 * 60000;
    QTest::newRow("two minutes") << QVariant(2) << 2 * 60000;
    QTest::newRow("0 turns it off") << QVariant(0) << -1;
    QTest::newRow("a negative interval turns it off") << QVariant(-3) << -1;
}

void TestProjectFiling::autoBackupTimer()
{
    QFETCH(QVariant, minutes);
    QFETCH(int, interval);
    // The setting has to be there before the window is made, as the timer is looked at right after
    // construction.
    if (minutes.isValid())
        QSettings().setValue(BcAppSettings::autoBackupInterval.key(), minutes);
    const auto window = makeWindow();
    if (interval < 0) {
        // Switched off means that there is no timer object at all, not a stopped one, so callers
        // must check the pointer before using it.
        QVERIFY(!window->autoBackupTimer());
        return;
    }
    QVERIFY(window->autoBackupTimer());
    QCOMPARE(window->autoBackupTimer()->interval(), interval);
    QVERIFY(window->autoBackupTimer()->isActive());
}

void TestProjectFiling::skinEditorFollowsTheBackupInterval_data()
{
    // Both columns are in minutes, and 0 stands for never.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("five minutes, then one") << 5 << 1;
    QTest::newRow("five minutes, then never") << 5 << 0;
    QTest::newRow("never, then two minutes") << 0 << 2;
}

// A skin editor open while the settings are confirmed backs up by the interval now set,
// as the project windows do.
void TestProjectFiling::skinEditorFollowsTheBackupInterval()
{
    QFETCH(int, before);
    QFETCH(int, after);
    initSkinEnumerationTables();
    BcAppSettings::autoBackupInterval.setValue(before);
    const auto window = makeWindow();
    // The editor has no parent, so the test owns it and deletes it at the end. The QPointer turns
    // null if the editor is destroyed while the settings are open, which keeps the checks
    // afterwards from using a dead object.
    auto *editor = new DialogSkin2(nullptr, nullptr, false, false);
    const QPointer<DialogSkin2> guard(editor);
    // A missing timer counts as 0, so the row that starts with never compares 0 with 0 * 60000.
    QCOMPARE(editor->autoBackupTimer() ? editor->autoBackupTimer()->interval() : 0, before * 60000);
    // Replaces the usual answers for this test only, since init() makes a new runner for the next
    // one. It captures the wanted minutes by value and works the settings dialog as a user would.
    m_runner->respond = [after](QDialog *dialog) {
        auto *settings = qobject_cast<DialogObjectSettings *>(dialog);
        if (!settings)
            return int(QDialog::Rejected);
        // The interval's spin box is recognised by the text it shows for its lowest value,
        // "never". A change of that text would leave the interval unset here.
        for (QSpinBox *spin : settings->findChildren<QSpinBox *>()) {
            if (spin->specialValueText() == QLatin1String("never"))
                spin->setValue(after);
        }
        // Clicking Ok runs the dialog's own accept path, and result() then passes on what that
        // path decided.
        settings->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return settings->result();
    };
    window->openSettings();
    QVERIFY(guard);
    if (after == 0) {
        QVERIFY(!editor->autoBackupTimer());
    } else {
        QVERIFY(editor->autoBackupTimer());
        QCOMPARE(editor->autoBackupTimer()->interval(), after * 60000);
        QVERIFY(editor->autoBackupTimer()->isActive());
    }
    delete editor;
}

void TestProjectFiling::cleanCloseKeepsOtherWindowsBackups()
{
    auto first = makeWindow();
    auto second = makeWindow();
    // Each window enters its backup in the shared settings map under its own registration, hence
    // two entries.
    first->autobackup();
    second->autobackup();
    QCOMPARE(QSettings().value(BcAppSettings::autoBackupProjects.key()).toMap().size(), 2);

    // A window without changes closes without a question, and takes only its own entry.
    QVERIFY(second->close());
    // Gives up the closed window without deleting it, as close() may already have arranged for its
    // deletion.
    second.release();
    const QVariantMap left = QSettings().value(BcAppSettings::autoBackupProjects.key()).toMap();
    QCOMPARE(left.keys(), QStringList{first->autoBackupRegistration()});
}

void TestProjectFiling::recoveryOffersTheBackupsInTurn()
{
    auto saved = makeWindow();
    const QString first = m_dir->filePath(QStringLiteral("first.tscr"));
    const QString second = m_dir->filePath(QStringLiteral("second.tscr"));
    // One window provides both backups: the project is saved under one name and backed up, then
    // saved under the next name and backed up again. Each entry so carries its own project name. A
    // QVariantMap keeps its keys sorted, so 1-0 comes up before 1-1.
    QCOMPARE(saved->project()->saveAs(first, BcProgressSPtr()), 0);
    const QString firstCopy = writeAutoBackup(*saved->project(), QStringLiteral("1-0"));
    QCOMPARE(saved->project()->saveAs(second, BcProgressSPtr()), 0);
    const QString secondCopy = writeAutoBackup(*saved->project(), QStringLiteral("1-1"));
    // The skin entry has no name, only the path of a copy. The copy is never written, which does
    // no harm as the question about it is answered with No.
    QSettings().setValue(BcAppSettings::autoBackupSkin.key(),
                         QStringList{QString(), m_dir->filePath(QStringLiteral("skin.bcsk"))});
    saved.reset();

    // Nobody holds this lock, so the list counts as the first instance and may offer backups. The
    // lock is declared before the list and therefore outlives it.
    QLockFile lock(m_dir->filePath(QStringLiteral("turnscope.lock")));
    BcMainWindowList list;
    list.setLockFile(&lock);
    QSignalSpy skin(&list, &BcMainWindowList::skinBackupAccepted);
    // No to the first project, Yes to the second, No to the skin.
    m_answers.buttons = {QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    // The caller takes ownership of the window that the list returns.
    std::unique_ptr<DlgObjectMainWindow> window(list.newObjectWindow(QString(), false));

    QCOMPARE(m_answers.asked.size(), 3);
    QVERIFY(m_answers.asked.at(0).contains(QStringLiteral("'first.tscr'")));
    QVERIFY(m_answers.asked.at(1).contains(QStringLiteral("'second.tscr'")));
    QVERIFY(m_answers.asked.at(2).startsWith(QStringLiteral("The skin editor did not close correctly")));
    // The backup opens under its project's own name.
    QCOMPARE(window->project()->fileName(), second);
    // Once the questions are answered the entries are gone, for the refused backups as well as the
    // accepted one. The copies themselves stay on disk, so a No does not destroy work.
    QVERIFY(!QSettings().contains(BcAppSettings::autoBackupProjects.key()));
    QVERIFY(!QSettings().contains(BcAppSettings::autoBackupSkin.key()));
    QVERIFY(QFileInfo(firstCopy).isFile() && QFileInfo(secondCopy).isFile());

    // Later windows of the process ask nothing.
    QSettings().setValue(BcAppSettings::autoBackupProjects.key(),
                         QVariantMap{{QStringLiteral("1-0"), QStringList{first, firstCopy}}});
    std::unique_ptr<DlgObjectMainWindow> later(list.newObjectWindow(QString(), false));
    QCOMPARE(m_answers.asked.size(), 3);
    QCOMPARE(skin.count(), 0);
}

void TestProjectFiling::secondInstanceAsksNothing()
{
    const QVariantMap record{{QStringLiteral("1-0"), QStringList{QString(), m_dir->filePath(QStringLiteral("x.tscr"))}}};
    QSettings().setValue(BcAppSettings::autoBackupProjects.key(), record);
    QLockFile running(m_dir->filePath(QStringLiteral("turnscope.lock")));
    // Plays the running instance. The timeout of 0 means that it does not wait, and the lock is
    // held until the end of the test, so the second QLockFile on the same path cannot get it.
    QVERIFY(running.tryLock(0));

    QLockFile mine(m_dir->filePath(QStringLiteral("turnscope.lock")));
    BcMainWindowList list;
    list.setLockFile(&mine);
    std::unique_ptr<DlgObjectMainWindow> window(list.newObjectWindow(QString(), false));
    QVERIFY(!list.holdsLock());
    QVERIFY(m_answers.asked.isEmpty());
    // The record must be left as it was, because it belongs to the instance that holds the lock.
    QCOMPARE(QSettings().value(BcAppSettings::autoBackupProjects.key()).toMap(), record);
}

void TestProjectFiling::recoveredBackupNeedsSaving_data()
{
    QTest::addColumn<bool>("titled");
    QTest::newRow("backup of a saved project") << true;
    QTest::newRow("backup of an untitled project") << false;
}

void TestProjectFiling::recoveredBackupNeedsSaving()
{
    QFETCH(bool, titled);
    const QString original = m_dir->filePath(QStringLiteral("vase.tscr"));
    QString copy;
    {
        auto saved = makeWindow();
        QCOMPARE(saved->project()->saveAs(original, BcProgressSPtr()), 0);
        copy = writeAutoBackup(*saved->project(), QStringLiteral("1-0"));
    }
    QVERIFY(QFileInfo(copy).isFile());

    auto window = makeWindow();
    // The third argument is the name that the project gets in place of the copy's path. "*" stands
    // for a project that never had one and leaves the file name empty, so that saving cannot go
    // into the backup folder unnoticed.
    openFileInWindow(window.get(), copy, titled ? original : QStringLiteral("*"));
    QCOMPARE(window->project()->fileName(), titled ? original : QString());
    // The recovered work lives only in the backup folder until the user saves it.
    QVERIFY(!window->projectController()->isClean());
    if (titled)
        QVERIFY(window->isWindowModified());
    // Cancel must keep the window open, so close() returns false. The list of one question also
    // shows that nothing else was asked on the way.
    m_answers.buttons = {QMessageBox::Cancel};
    QVERIFY(!window->close());
    QCOMPARE(m_answers.asked, QStringList{QStringLiteral("Save changes?")});
}

void TestProjectFiling::captureFolderNumbering_data()
{
    // The result has no trailing slash even where the old folder has one. The digits at the end
    // are counted up and padded to their old width, so 009 becomes 010, while 99 needs a third
    // digit and becomes 100.
    QTest::addColumn<QString>("oldFolder");
    QTest::addColumn<QString>("next");
    QTest::newRow("the number goes up at its width") << "/shots/run009/" << "/shots/run010";
    QTest::newRow("a folder without a number gets _1") << "/shots/item" << "/shots/item_1";
    QTest::newRow("99 grows a digit") << "/shots/item99" << "/shots/item100";
    QTest::newRow("only the trailing number counts") << "/shots/2024/take7" << "/shots/2024/take8";
}

void TestProjectFiling::captureFolderNumbering()
{
    QFETCH(QString, oldFolder);
    QFETCH(QString, next);
    QCOMPARE(nextCaptureFolder(oldFolder), next);
}

void TestProjectFiling::templateNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName"); // empty: refused
    QTest::newRow("a plain name") << "Turntable 24" << "Turntable 24.tscr";
    QTest::newRow("an empty name is refused") << "" << "";
    QTest::newRow("blanks only are refused") << "   " << "";
    // Dots and slashes are dropped and the rest is joined, so "../../evil/x" becomes "evilx" and
    // the file stays in the template folder.
    QTest::newRow("no folder can be named") << "../../evil/x" << "evilx.tscr";
    QTest::newRow("punctuation only is refused") << "/.." << "";
}

void TestProjectFiling::templateNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    // Checks the naming rule by itself first; the rest goes the whole way through the window and
    // its input dialog.
    QCOMPARE(templateFileName(typed), fileName);

    const auto window = makeWindow();
    m_answers.texts = {typed};
    window->saveAsTemplate();
    const QDir templates(m_dir->filePath(QStringLiteral("templates")));
    if (fileName.isEmpty()) {
        QCOMPARE(templates.entryList(QDir::Files), QStringList());
        // The warning being the last thing asked shows that a refused name ends the command and
        // does not bring the input dialog up again.
        QCOMPARE(m_answers.asked.last(), QStringLiteral("This is not a valid template name."));
        return;
    }
    QCOMPARE(templates.entryList(QDir::Files), QStringList{fileName});
    const QList<QAction *> entries = window->templatesMenu()->actions();
    // The menu is rebuilt by saving: the default entry comes first, then the new template with its
    // bare name as text and its full path as data.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->text(), QStringLiteral("<default>"));
    QCOMPARE(entries.at(1)->text(), QFileInfo(fileName).baseName());
    QCOMPARE(entries.at(1)->data().toString(), templates.filePath(fileName));
}

void TestProjectFiling::existingTemplateIsReplacedOnlyWhenConfirmed()
{
    const auto window = makeWindow();
    const QString path = m_dir->filePath(QStringLiteral("templates/Shoe.tscr"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Three bytes that are no project. A size of 3 later means that the file was not touched, and
    // a larger one that a real template took its place.
    old.write("old");
    old.close();

    m_answers.texts = {QStringLiteral("Shoe")};
    m_answers.buttons = {QMessageBox::No};
    window->saveAsTemplate();
    QCOMPARE(QFileInfo(path).size(), qint64(3));

    // The name has to be given again, as the first round took it off the list.
    m_answers.texts = {QStringLiteral("Shoe")};
    m_answers.buttons = {QMessageBox::Yes};
    window->saveAsTemplate();
    QVERIFY(QFileInfo(path).size() > 3);
}

// A project opened, edited and saved keeps its user data as typed, placeholders and all;
// they are expanded where the texts are used. A new project made from a template has
// the template's placeholders expanded into its texts.
void TestProjectFiling::userTextsKeepTheirPlaceholders()
{
    const QString title = QStringLiteral("Mug by $(ua)");
    const QString description = QStringLiteral("About $ut and $(x)");
    const QString path = m_dir->filePath(QStringLiteral("shop.tscr"));
    {
        const auto maker = makeWindow();
        TscConfigObjectUserdata *userdata = maker->project()->configuration()->userdata;
        userdata->setTitle(title);
        userdata->setDescription(description);
        // The author is what $(ua) in the title turns into wherever the texts are expanded.
        userdata->setAuthor(QStringLiteral("Ann"));
        QCOMPARE(maker->project()->save(path), 0);
    }
    // Reads the user data from the project passed in on each call, so it can be used again after a
    // reload.
    const auto typedAsIs = [&](const BcObjectProject &project) {
        const TscConfigObjectUserdata *userdata = project.configuration()->userdata;
        return userdata->title() == title && userdata->description() == description;
    };
    const auto window = makeWindow();
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    QVERIFY(typedAsIs(*window->project()));
    // Saved with Ctrl+S and opened again.
    QVERIFY(window->saveFile());
    // Looks at the file itself, since a check through loading alone would not show which texts
    // were written.
    const QString saved = QString::fromUtf8(TestSupport::fileBytes(path));
    QVERIFY2(saved.contains(QStringLiteral("<title>Mug by $(ua)</title>")), qPrintable(saved));
    QVERIFY2(saved.contains(QStringLiteral("<description>About $ut and $(x)</description>")), qPrintable(saved));
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    QVERIFY(typedAsIs(*window->project()));
    // Where the title is used, it is expanded: the project's name in the cloud.
    QJsonObject descriptor;
    window->project()->cloudDescriptor(descriptor);
    QCOMPARE(descriptor.value(QStringLiteral("name")).toString(), QStringLiteral("Mug by Ann"));

    // The same project as a template: a new project made from it has the texts expanded.
    m_answers.texts = {QStringLiteral("Shop")};
    window->saveAsTemplate();
    QAction *shop = nullptr;
    for (QAction *entry : window->templatesMenu()->actions()) {
        if (entry->text() == QLatin1String("Shop"))
            shop = entry;
    }
    QVERIFY(shop);
    // Triggering the entry makes the new project in the same window. The user data is fetched anew
    // afterwards and no earlier pointer is used, as the window may hold another project by then.
    shop->trigger();
    const TscConfigObjectUserdata *made = window->project()->configuration()->userdata;
    QCOMPARE(made->title(), QStringLiteral("Mug by Ann"));
    // $ut gives the title with its own placeholder already expanded, "Mug by Ann", and $(x) is not
    // known and gives nothing. That is why the text ends in a blank after "and".
    QCOMPARE(made->description(), QStringLiteral("About Mug by Ann and "));
}

void TestProjectFiling::saveWithAssetsTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("inside");
    const QString shoe = QStringLiteral("/work/shoe");
    QTest::newRow("the project folder itself") << "/work/shoe" << shoe << true;
    QTest::newRow("a subfolder") << "/work/shoe/export" << shoe << true;
    // "/work/shoe-copy" begins with the characters of "/work/shoe", so comparing the bare strings
    // would wrongly count it as inside. The match has to end at a folder boundary.
    QTest::newRow("a sibling sharing its prefix") << "/work/shoe-copy" << shoe << false;
    QTest::newRow("the parent") << "/work" << shoe << false;
    // An untitled project without images has no folder of its own: no target lies in it,
    // whatever folder the program was started in.
    const QString started = QDir::currentPath();
    // QDir takes an empty path for the current folder, so an empty base needs its own answer.
    // Without it, these two targets would pass as lying inside the project.
    QTest::newRow("no base holds not the start folder") << started << QString() << false;
    QTest::newRow("no base holds no folder below the start folder") << started + "/export" << QString() << false;
}

void TestProjectFiling::saveWithAssetsTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, base);
    QFETCH(bool, inside);
    QCOMPARE(isFolderInside(target, base), inside);
}

void TestProjectFiling::categoryTitles_data()
{
    // The titles typed one after the other. After a refusal the title is asked for again, so a row
    // with one warning needs two entries.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("created"); // empty: none
    QTest::newRow("punctuation only is refused, then a title is taken")
        << QStringList{"!?.", "Pins"} << QStringList{"This is not a valid category title."} << "Pins";
    QTest::newRow("a trailing mark is dropped") << QStringList{"Arrows!"} << QStringList() << "Arrows";
    QTest::newRow("a title in use is refused") << QStringList{"User Defined", "Mine"}
                                                << QStringList{"This category title is already used!"} << "Mine";
    // The dots and slashes go, and the category becomes the folder x within the components folder.
    QTest::newRow("no folder can be climbed to") << QStringList{"../../x"} << QStringList() << "x";
}

void TestProjectFiling::categoryTitles()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, warnings);
    QFETCH(QString, created);
    // Has to be set before skinComponentsDirectory() is called, so that the folder it returns lies
    // in the temporary one.
    QSettings().setValue(BcAppSettings::skinComponentsFolder.key(), m_dir->filePath(QStringLiteral("components")));
    const QDir components = Skin::skinComponentsDirectory();
    QVERIFY(components.mkpath(QStringLiteral("Built-in_Turnscope4")));
    const QString component = m_dir->filePath(QStringLiteral("pin.bcskc"));
    QFile file(component);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("component");
    file.close();

    // "New..." answers the choice of a category and leads on to the question for a title, which
    // the typed texts then answer.
    m_answers.texts = QStringList{QStringLiteral("New...")} + typed;
    BcApplication::openComponentFile(component);
    // The recorded texts also include the input labels and the final notice, so only these two
    // refusals are picked out and compared, in order.
    const QStringList refusals{QStringLiteral("This is not a valid category title."),
                               QStringLiteral("This category title is already used!")};
    QStringList shown;
    for (const QString &text : std::as_const(m_answers.asked)) {
        if (refusals.contains(text))
            shown << text;
    }
    QCOMPARE(shown, warnings);
    QVERIFY(QFileInfo(components.filePath(created + QStringLiteral("/pin.bcskc"))).isFile());
    QCOMPARE(m_answers.asked.last(), QStringLiteral("Component successfully copied!"));
}

void TestProjectFiling::componentIsNeverOverwritten()
{
    QSettings().setValue(BcAppSettings::skinComponentsFolder.key(), m_dir->filePath(QStringLiteral("components")));
    const QDir components = Skin::skinComponentsDirectory();
    QVERIFY(components.mkpath(QStringLiteral("User Defined")));
    const QString kept = components.filePath(QStringLiteral("User Defined/pin.bcskc"));
    // Writes two files of the same name with different contents: one already in the category, one
    // to be added. Each QFile closes at the end of its round, so the contents are on disk before
    // the copy is tried.
    for (const QString &path : {kept, m_dir->filePath(QStringLiteral("pin.bcskc"))}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(path == kept ? "kept" : "new one");
    }
    // An existing category is chosen directly, so no title is asked for and the copy meets the
    // file already there.
    m_answers.texts = {QStringLiteral("User Defined")};
    BcApplication::openComponentFile(m_dir->filePath(QStringLiteral("pin.bcskc")));
    QVERIFY(m_answers.asked.last().startsWith(QStringLiteral("Error copying the component")));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The error message alone is not enough: the older component must still have its own bytes.
    QCOMPARE(file.readAll(), QByteArray("kept"));
}

TURNSCOPE_TEST(TestProjectFiling);

#include "tst_projectfiling.moc"
