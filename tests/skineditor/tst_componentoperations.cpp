// The library's operations on disk: categories added, renamed and removed, files
// added, items moved and deleted, and the names and folders they refuse.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/widgetscategoriesview.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes the parent folders first, because opening a QFile for writing does not create them. The
// single byte written is no real picture or animation, so callers may rely only on the file's
// name, place and existence.
void componentOperationsTouch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

// Packs a component with nothing but an info.xml that carries the title. The title goes into the
// markup as it is, so it must not hold characters such as < or &.
void componentOperationsComponent(const QString &path, const QString &title)
{
    ZipContainer zip;
    zip.addEntry(("<componentinfo><title>" + title + "</title></componentinfo>").toUtf8(), QStringLiteral("info.xml"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip.write(path);
}

// Answers every box with one button and keeps the texts.
struct ComponentOperationsAnswers {
    // Installs the fake runner while the members are initialised: setCurrent takes the new runner
    // and hands back the earlier one, which is kept for the destructor.
    explicit ComponentOperationsAnswers(QMessageBox::StandardButton answer)
        : runner(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(runner))
    {
        // The function captures this, so the object has to stay where it was built for as long as
        // its runner is installed. Every dialog gets the same answer, but only message boxes leave
        // a text.
        runner->respond = [this, answer](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                texts.append(box->text());
            return int(answer);
        };
    }
    // Puts the earlier runner back, so the answers hold just for the enclosing scope. Two of these
    // in one test must not overlap out of order, or the wrong runner would be restored.
    ~ComponentOperationsAnswers() { BcDialogRunner::setCurrent(previous); }
    // Must stay declared before previous: members are initialised in declaration order, and
    // previous is made by passing this runner on.
    std::shared_ptr<BcFakeDialogRunner> runner;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList texts;
};

} // namespace

// Each test fills a fresh temporary library on disk, builds a dialog on it, calls the dialog's
// operations directly without showing it, and then compares the files with the dialog's lists.
class TestComponentOperations : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer destroys the folder of the test before, and QTemporaryDir then
        // deletes its contents, so no files pass from one test to the next.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The library is a sub-folder of the temporary one, which leaves room beside it for files
        // that must stay untouched and lets a name such as "../x" still land inside the temporary
        // folder.
        m_library = m_folder->filePath(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(m_library));
        BcAppSettings::skinComponentsFolder.setValue(m_library);
    }
    // Qt Test runs this after a failed test as well, so the setting does not go on naming a
    // temporary folder that is about to vanish.
    void cleanup() { BcAppSettings::skinComponentsFolder.remove(); }

    void addedCategoriesGetFreeNames()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        ComponentOperationsAnswers answers(QMessageBox::Ok);
        for (int i = 0; i < 3; ++i)
            dialog.addCategory();
        const QStringList added{"New Category", "New Category-1", "New Category-2"};
        // The first entry is not one of the added ones, so it is skipped. Comparing the whole rest
        // also proves the order and that nothing else was listed.
        QCOMPARE(dialog.categories.mid(1), added);
        QCOMPARE(dialog.categoriesView->categories.mid(1), added);
        for (const QString &name : added)
            QVERIFY(QFileInfo(m_library + QLatin1Char('/') + name).isDir());
        // Asks isHidden and not isVisible, because the dialog is never shown and a child of an
        // unshown window is never visible. The last added category must have its name field open
        // for typing.
        QVERIFY(!dialog.categoriesView->row(QStringLiteral("New Category-2"))->nameEdit->isHidden());
        QVERIFY(answers.texts.isEmpty());
        // A folder that is there already but not listed cannot be made again.
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/Sneaky")));
        dialog.addCategory(QStringLiteral("Sneaky"));
        // The list of texts was empty just before, so this comparison allows exactly one box, the
        // one for the folder made behind the dialog's back after loading.
        QCOMPARE(answers.texts,
                 QStringList{QStringLiteral("Error creating the categories folder in your SkinComponents folder!")});
    }

    // Each row is a name that both adding and renaming must turn down.
    void categoryNamesAreOneFolderInTheLibrary_data()
    {
        QTest::addColumn<QString>("name");
        // Taken from the library this would be the folder x right beside it, which is why the test
        // also lists the parent folder.
        QTest::newRow("parent folder") << QStringLiteral("../x");
        QTest::newRow("sub-folder") << QStringLiteral("a/b");
        // A separator on Windows but an ordinary file name character on Unix; it is refused on
        // both.
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("built-in folder") << QStringLiteral("Built-in_X");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("blanks only") << QStringLiteral("   ");
    }
    void categoryNamesAreOneFolderInTheLibrary()
    {
        QFETCH(QString, name);
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/Mine")));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // Both listings are taken after Mine exists and the library is loaded, so a later
        // difference can only come from the two refused calls. They hold top-level names only.
        const QStringList before = QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList libraryBefore = QDir(m_library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ComponentOperationsAnswers answers(QMessageBox::Ok);
        dialog.addCategory(name);
        dialog.renameCategory(QStringLiteral("Mine"), name);
        // One box from adding and one from renaming: neither refusal may be silent.
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(m_library).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), libraryBefore);
        QVERIFY(dialog.categories.contains(QStringLiteral("Mine")));
        // The program's own rule for typed titles is the same one.
        QVERIFY(!isValidComponentCategoryName(name));
    }

    void renameMovesEveryRecordOfTheFolder()
    {
        componentOperationsComponent(m_library + QStringLiteral("/Mine/a.bcskc"), QStringLiteral("Mine A"));
        // The same file name as in Mine, in another folder: a rename that went by file name alone
        // would change this record too.
        componentOperationsComponent(m_library + QStringLiteral("/Other/a.bcskc"), QStringLiteral("Other A"));
        componentOperationsTouch(m_library + QStringLiteral("/Mine/star.png"));
        // Belongs to star.png as its over picture, so it ends up in that icon's overFilePath and
        // has to follow the rename there.
        componentOperationsTouch(m_library + QStringLiteral("/Mine/star_o.png"));
        componentOperationsTouch(m_library + QStringLiteral("/Mine/spin.json"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // Mine is made active before the rename so that the check on activeCategories below can
        // show the new name taking its place.
        dialog.setActiveCategories({QStringLiteral("Mine")});
        dialog.renameCategory(QStringLiteral("Mine"), QStringLiteral("Ours"));
        const QString ours = m_library + QStringLiteral("/Ours/");
        QVERIFY(QFileInfo(ours + QStringLiteral("a.bcskc")).isFile());
        // The checks count on the loading order, with the component of Mine at 0 and that of Other
        // at 1, and on the rename leaving that order alone.
        QCOMPARE(dialog.widgets.at(0)->filePath, ours + QStringLiteral("a.bcskc"));
        QCOMPARE(dialog.widgets.at(0)->category, QStringLiteral("Ours"));
        QCOMPARE(dialog.widgets.at(1)->filePath, m_library + QStringLiteral("/Other/a.bcskc"));
        QCOMPARE(dialog.icons.first()->filePath, ours + QStringLiteral("star.png"));
        QCOMPARE(dialog.icons.first()->overFilePath, ours + QStringLiteral("star_o.png"));
        QCOMPARE(dialog.lotties.first()->filePath, ours + QStringLiteral("spin.json"));
        QCOMPARE(dialog.activeCategories, QStringList{QStringLiteral("Ours")});
        QCOMPARE(dialog.categoriesView->row(QStringLiteral("Ours"))->name, QStringLiteral("Ours"));
    }

    // Pictures holds one icon made of two files and one text file that is no library item;
    // keep.txt lies outside any category.
    void removingACategoryAsksWheneverFilesGo()
    {
        componentOperationsTouch(m_library + QStringLiteral("/Pictures/star.png"));
        componentOperationsTouch(m_library + QStringLiteral("/Pictures/star_a.png"));
        componentOperationsTouch(m_library + QStringLiteral("/Pictures/notes.txt"));
        componentOperationsTouch(m_library + QStringLiteral("/keep.txt"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // removeCategories takes no names: it works on the active categories, so they have to be
        // set first.
        dialog.setActiveCategories({QStringLiteral("Pictures")});
        {
            // The block ends before the next answers are made, so the fake runner for No is gone
            // by then.
            ComponentOperationsAnswers answers(QMessageBox::No);
            dialog.removeCategories();
            QCOMPARE(answers.texts, QStringList{QStringLiteral(
                                        "This will also delete all components inside this category.\nDelete category "
                                        "anyway?")});
            QVERIFY(QFileInfo::exists(m_library + QStringLiteral("/Pictures/star.png")));
        }
        // The category is still active after the No, so the second call needs no new choice.
        ComponentOperationsAnswers answers(QMessageBox::Yes);
        dialog.removeCategories();
        // The library's items go; a file of the user's own keeps its folder.
        QVERIFY(!QFileInfo::exists(m_library + QStringLiteral("/Pictures/star.png")));
        QVERIFY(!QFileInfo::exists(m_library + QStringLiteral("/Pictures/star_a.png")));
        QVERIFY(QFileInfo::exists(m_library + QStringLiteral("/Pictures/notes.txt")));
        QVERIFY(QFileInfo::exists(m_library + QStringLiteral("/keep.txt")));
        QVERIFY(dialog.icons.isEmpty());
        // The category leaves both lists although its folder is still on disk with notes.txt in
        // it.
        QVERIFY(!dialog.categories.contains(QStringLiteral("Pictures")));
        QVERIFY(!dialog.categoriesView->categories.contains(QStringLiteral("Pictures")));
    }

    void staleActiveNamesTouchNothing_data()
    {
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a name leading out") << QStringList{"../.."} << QString();
        QTest::newRow("the empty name") << QStringList{QString()} << QString();
        // One name that may not be deleted stops the whole call: Mine could go by itself, yet its
        // icon.png must still be there afterwards.
        QTest::newRow("User Defined with another") << QStringList{"Mine", "User Defined"}
                                                   << QStringLiteral("You cannot delete the 'User Defined' category!");
        // Active under its bare name, although its folder lies one level down inside
        // Built-in_Turnscope4.
        QTest::newRow("a built-in category") << QStringList{"Shapes"}
                                             << QStringLiteral("You cannot delete any of the built-in categories!");
    }
    void staleActiveNamesTouchNothing()
    {
        QFETCH(QStringList, active);
        QFETCH(QString, refusal);
        // One file for each place a wrong path could reach: the library's root, a user category, a
        // built-in one and the folder around the library.
        componentOperationsTouch(m_library + QStringLiteral("/keep.txt"));
        componentOperationsTouch(m_library + QStringLiteral("/Mine/icon.png"));
        componentOperationsTouch(m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/star.svg"));
        componentOperationsTouch(m_folder->filePath(QStringLiteral("outside.png")));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.setActiveCategories(active);
        // Answers Yes so that a deletion which merely asked first would go ahead and be caught by
        // the file checks.
        ComponentOperationsAnswers answers(QMessageBox::Yes);
        dialog.removeCategories();
        // Rows without a refusal text expect no box at all.
        QCOMPARE(answers.texts, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        for (const QString &path : {m_library + QStringLiteral("/keep.txt"), m_library + QStringLiteral("/Mine/icon.png"),
                                    m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/star.svg"),
                                    m_folder->filePath(QStringLiteral("outside.png"))})
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }

    void builtInItemsAreNeverDeleted()
    {
        componentOperationsTouch(m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/star.svg"));
        componentOperationsTouch(m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/spin.json"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        ComponentOperationsAnswers answers(QMessageBox::Yes);
        dialog.removeIcon(dialog.icons.first());
        dialog.removeLottie(dialog.lotties.first());
        // The call is ignored without a message, unlike the refusal for a built-in category.
        QVERIFY(answers.texts.isEmpty());
        QCOMPARE(dialog.icons.size(), 1);
        QVERIFY(QFileInfo::exists(m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/star.svg")));
        QVERIFY(QFileInfo::exists(m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/spin.json")));
    }

    void addingAndMovingFiles()
    {
        const QString outside = m_folder->filePath(QStringLiteral("drop/"));
        for (const char *name : {"star.png", "star_o.png", "star_a.png", "spin.json"})
            componentOperationsTouch(outside + QLatin1String(name));
        componentOperationsComponent(outside + QStringLiteral("button.bcskc"), QStringLiteral("Button"));
        // Target already has button and button-1, so the component moved there later has to become
        // button-2.
        componentOperationsComponent(m_library + QStringLiteral("/Target/button.bcskc"), QStringLiteral("Old"));
        componentOperationsComponent(m_library + QStringLiteral("/Target/button-1.bcskc"), QStringLiteral("Older"));
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/Mine")));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.setActiveCategories({QStringLiteral("Mine"), QStringLiteral("Target")});
        dialog.addWidgets({outside + QStringLiteral("star.png")});
        // With two active categories there is no single place for the file, so nothing is added.
        QVERIFY(dialog.icons.isEmpty());

        dialog.setActiveCategories({QStringLiteral("Mine")});
        // The over and active pictures come in the same call as star.png and join its icon: five
        // files give one icon, one animation and one component.
        dialog.addWidgets({outside + QStringLiteral("star.png"), outside + QStringLiteral("star_o.png"),
                           outside + QStringLiteral("star_a.png"), outside + QStringLiteral("spin.json"),
                           outside + QStringLiteral("button.bcskc")});
        const QString mine = m_library + QStringLiteral("/Mine/");
        QCOMPARE(dialog.icons.size(), 1);
        QCOMPARE(dialog.icons.first()->overFilePath, mine + QStringLiteral("star_o.png"));
        QCOMPARE(dialog.icons.first()->activeFilePath, mine + QStringLiteral("star_a.png"));
        QCOMPARE(dialog.lotties.size(), 1);
        // New records go to the end, after the two components loaded from Target. The pointer is
        // used again after the move, which changes this record in place.
        SkinWidget *added = dialog.widgets.last();
        QCOMPARE(added->filePath, mine + QStringLiteral("button.bcskc"));

        dialog.moveWidget(added->filePath, QStringLiteral("Target"));
        QCOMPARE(added->filePath, m_library + QStringLiteral("/Target/button-2.bcskc"));
        QCOMPARE(added->category, QStringLiteral("Target"));
        QVERIFY(!QFileInfo::exists(mine + QStringLiteral("button.bcskc")));
        // Never into a place that is not a user category.
        dialog.moveWidget(added->filePath, QStringLiteral("../.."));
        // The path is unchanged, so a refused move leaves the record where the last good one put
        // it.
        QCOMPARE(added->filePath, m_library + QStringLiteral("/Target/button-2.bcskc"));

        // Only the main picture is named, and its over and active pictures must go along.
        dialog.moveWidget(dialog.icons.first()->filePath, QStringLiteral("Target"));
        QCOMPARE(dialog.icons.first()->activeFilePath, m_library + QStringLiteral("/Target/star_a.png"));
        QVERIFY(!QFileInfo::exists(mine + QStringLiteral("star_o.png")));
    }

private:
    // Held by pointer so that init can swap in a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Has no slash at the end, so the tests add one before each name.
    QString m_library;
};

TURNSCOPE_TEST(TestComponentOperations);

#include "tst_componentoperations.moc"
