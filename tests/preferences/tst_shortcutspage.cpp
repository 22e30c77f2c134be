/*
 * Drives the shortcuts settings page as a user would, with mouse clicks on its tables, and checks
 * the outcome in the table text, the shortcut registry and the stored settings. A fresh registry,
 * page and set of fake dialogs are made before each test. The fakes' respond callback stands in
 * for the user: it answers message boxes and file dialogs, and the box texts gathered in
 * m_warnings are compared with the expected ones. Row numbers refer to the category shown at that
 * moment, so tests outside the first category switch to theirs before looking up a row.
 */
#include "common/bcappsettings.h"
#include "common/widgettestsupport.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/shortcutsinglekeyedit.h"
#include "preferences/shortcutssettingswidget.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Compares the whole text of column 0 and returns the first match. Rows without an item are
// skipped, and -1 means that the shown category has no such action.
int rowOf(QTableWidget *table, const QString &text)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == text)
            return row;
    }
    return -1;
}

// Keeps the menu's own order, so comparing the list checks both which actions are offered and
// where they stand. Tests then trigger the first or last action by position.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

} // namespace

// The page works on a raw pointer to the registry, so the registry must outlive it. The members
// are declared in that order, which makes implicit destruction take the page first as well.
class TestShortcutsPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WidgetTestSupport::FakeDialogs> m_dialogs;
    std::unique_ptr<BcGlobalShortcuts> m_registry;
    std::unique_ptr<ShortcutsSettingsWidget> m_page;
    // Texts of the message boxes in the order they came up. An empty list at the end of a test
    // therefore means that no box was shown.
    QStringList m_warnings;

    QTableWidget *shortcuts() const { return m_page->shortcutTable(); }

    // Changes the current cell as a click in the category list would, and the shortcut table then
    // shows that category's rows. A name that is not found leaves the category as it was.
    void showCategory(const QString &category)
    {
        QTableWidget *categories = m_page->categoryTable();
        for (int row = 0; row < categories->rowCount(); ++row) {
            if (categories->item(row, 0)->text() == category)
                categories->setCurrentCell(row, 0);
        }
    }

    // The item's rectangle is in viewport coordinates, so the events go to the viewport and not to
    // the table. The plain click goes first because an item view takes a double click as such only
    // on the index that was last pressed.
    void doubleClick(int row, int column)
    {
        const QRect cell = shortcuts()->visualItemRect(shortcuts()->item(row, column));
        QTest::mouseClick(shortcuts()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(shortcuts()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Records a sequence in the open editor of the row's shortcut cell and finishes it.
    void record(int row, const QKeySequence &sequence)
    {
        // A row scrolled out of view has its rectangle outside the visible viewport, where the
        // clicks would miss it.
        shortcuts()->scrollToItem(shortcuts()->item(row, 1));
        doubleClick(row, 1);
        auto *editor = qobject_cast<QKeySequenceEdit *>(shortcuts()->cellWidget(row, 1));
        // A failing QVERIFY returns from this helper only. The test is marked as failed, but the
        // calling function goes on with its next line.
        QVERIFY(editor);
        editor->setKeySequence(sequence);
        // Emitted by hand so the test need not wait for the editor's own timeout after the last
        // key. The slots run inside the emit, which is why the editor can be checked for right
        // afterwards.
        emit editor->editingFinished();
        QVERIFY(!shortcuts()->cellWidget(row, 1));
    }

    // Builds the menu for a row without popping it up, from the centre of its name cell in
    // viewport coordinates. The caller owns the menu and wraps it in a unique_ptr.
    QMenu *menuOf(int row)
    {
        shortcuts()->scrollToItem(shortcuts()->item(row, 0));
        return m_page->createContextMenu(shortcuts()->visualItemRect(shortcuts()->item(row, 0)).center());
    }

    // Replaces the callback set in init, so it has to repeat the collecting of box texts. The same
    // path answers both saving and loading, which lets a test write a file and read it back. The
    // path is captured by value because the callback runs after this function has returned.
    void answerFilesWith(const QString &path)
    {
        m_dialogs->fake->respond = [this, path](QDialog *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                files->selectFile(path);
                // Accepted and Ok belong to different enums. The casts to int give all returns of
                // the lambda one type, which its deduced return type requires.
                return int(QDialog::Accepted);
            }
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                m_warnings.append(box->text());
            return int(QMessageBox::Ok);
        };
    }

private slots:
    void init()
    {
        // Goes before the registry is loaded, otherwise overrides stored by an earlier test would
        // change the default keys that the tests expect.
        QSettings().remove(BcAppSettings::shortcuts.key());
        m_warnings.clear();
        m_dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        m_dialogs->fake->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                m_warnings.append(box->text());
            return int(QMessageBox::Ok);
        };
        m_registry = std::make_unique<BcGlobalShortcuts>();
        // The user's overrides are read before the entries are registered. The test that imitates
        // the next start uses the same order for its second registry.
        m_registry->loadUserShortcuts();
        m_registry->registerMainShortcuts();
        m_page = std::make_unique<ShortcutsSettingsWidget>(m_registry.get());
        m_page->resize(700, 500);
        m_page->show();
        // The tests click at positions taken from the layout, so the window has to be on screen
        // before any of them begins.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanup()
    {
        // The page goes first because it still holds the registry's pointer, and the fake dialogs
        // go last.
        m_page.reset();
        m_registry.reset();
        m_dialogs.reset();
    }

    // Also pins what other tests take for granted: row 1 of the first category is Open Project
    // with Ctrl+O. They use that row number directly, together with the id Main_OpenProject.
    void opensOnTheFirstCategory()
    {
        QCOMPARE(m_page->categoryTable()->currentRow(), 0);
        QCOMPARE(m_page->categoryTable()->item(1, 0)->text(), QStringLiteral("Skin Editor"));
        QCOMPARE(shortcuts()->item(1, 0)->text(), QStringLiteral("Open Project"));
        // The cell shows the platform's own notation, so the expected text is made through
        // NativeText too and not written out as a literal.
        QCOMPARE(shortcuts()->item(1, 1)->text(), QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));
        QVERIFY(WidgetTestSupport::isNotBlank(m_page->grab().toImage()));
    }

    // A double click on the name must open an editor in neither column. One on the key cell opens
    // it already filled with the current sequence.
    void onlyTheShortcutCellOpensAnEditor()
    {
        doubleClick(1, 0);
        QVERIFY(!shortcuts()->cellWidget(1, 0));
        QVERIFY(!shortcuts()->cellWidget(1, 1));
        doubleClick(1, 1);
        auto *editor = qobject_cast<QKeySequenceEdit *>(shortcuts()->cellWidget(1, 1));
        QVERIFY(editor);
        QCOMPARE(editor->keySequence(), QKeySequence(QStringLiteral("Ctrl+O")));
    }

    void clearingKeysRemoveTheShortcut_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
    }

    // Backspace or Delete recorded as a sequence of its own means no shortcut, so neither is
    // stored as a key.
    void clearingKeysRemoveTheShortcut()
    {
        QFETCH(int, key);
        record(1, QKeySequence(key));
        QCOMPARE(shortcuts()->item(1, 1)->text(), QString());
        QVERIFY(m_registry->shortcut(QStringLiteral("Main_OpenProject")).isEmpty());
        // A cleared shortcut is itself an override with an empty sequence. Without an entry in the
        // map, nothing would tell it apart from an action still on its default Ctrl+O.
        QVERIFY(m_registry->overrides().contains(QStringLiteral("Main_OpenProject")));
    }

    void recordingChecksTheScope_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("warning");
        QTest::newRow("taken in the skin editor")
            << "Ctrl+O" << "This shortcut is already taken by another action (Skin Editor/Open File).";
        // An empty warning stands for an accepted sequence. The test derives the expected list of
        // boxes and the expected key from it.
        QTest::newRow("a main-window key is free here") << "Ctrl+Q" << "";
    }

    // Keys must be unique within a scope only. Ctrl+O belongs to Open File in the skin editor, so
    // it is refused and Expand Element keeps Ctrl+Shift+E. Ctrl+Q brings no box and becomes the
    // new key.
    void recordingChecksTheScope()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, warning);
        showCategory(QStringLiteral("Skin Editor"));
        const int row = rowOf(shortcuts(), QStringLiteral("Expand Element"));
        record(row, QKeySequence(sequence));
        QCOMPARE(m_warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        const QKeySequence expected(warning.isEmpty() ? sequence : QStringLiteral("Ctrl+Shift+E"));
        QCOMPARE(m_registry->shortcut(QStringLiteral("SkinEditor_ExpandElement")), expected);
        QCOMPARE(shortcuts()->item(row, 1)->text(), expected.toString(QKeySequence::NativeText));
        // The owner of Ctrl+O keeps it in both rows: a refused recording does not take the key
        // away from the other action.
        QCOMPARE(m_registry->shortcut(QStringLiteral("SkinEditor_OpenFile")), QKeySequence(QStringLiteral("Ctrl+O")));
    }

    void aTakenKeyIsToldOnce()
    {
        showCategory(QStringLiteral("Skin Editor"));
        const int row = rowOf(shortcuts(), QStringLiteral("Expand Element"));
        doubleClick(row, 1);
        // The page may delete the editor while the box is still being answered. QPointer turns
        // null in that case, so the callback can test it before emitting.
        QPointer<QKeySequenceEdit> editor = qobject_cast<QKeySequenceEdit *>(shortcuts()->cellWidget(row, 1));
        QVERIFY(editor);
        // The box takes the focus from the editor, which finishes once more while the box is up.
        m_dialogs->fake->respond = [this, editor](QDialog *dialog) {
            // The text is recorded before the second editingFinished. If that nested signal led to
            // another box, the list would hold two texts and the comparison with one would fail.
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                m_warnings.append(box->text());
            if (editor)
                emit editor->editingFinished();
            return int(QMessageBox::Ok);
        };
        editor->setKeySequence(QKeySequence(QStringLiteral("Ctrl+O")));
        emit editor->editingFinished();
        QCOMPARE(m_warnings,
                 QStringList{QStringLiteral("This shortcut is already taken by another action (Skin Editor/Open File).")});
        QVERIFY(!shortcuts()->cellWidget(row, 1));
        QCOMPARE(m_registry->shortcut(QStringLiteral("SkinEditor_ExpandElement")), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    }

    void exchangeDialogsStartInTheLastShortcutsFolder()
    {
        // With no stored folder the first dialog has to start in the home directory. The key is
        // not among those init removes, so the test does it itself.
        QSettings().remove(BcAppSettings::shortcutsFolder.key());
        QTemporaryDir folder;
        QStringList starts;
        m_dialogs->fake->respond = [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QMessageBox::Ok);
            // Read before selectFile, which can move the dialog to the folder of the chosen file
            // and so hide where it started.
            starts.append(files->directory().absolutePath());
            files->selectFile(folder.filePath(QStringLiteral("mine.ini")));
            return int(QDialog::Accepted);
        };
        // The slots are called by name through the meta-object. invokeMethod returns false when no
        // such slot exists, hence the QVERIFY. Saving comes first because it writes the file that
        // loading then picks and leaves its folder as the next starting point.
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "saveShortcuts"));
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "loadShortcuts"));
        QCOMPARE(starts, QStringList({QDir::homePath(), QDir(folder.path()).absolutePath()}));
        // The temporary folder is deleted at the end of the test, so the setting must not go on
        // pointing there for later tests.
        QSettings().remove(BcAppSettings::shortcutsFolder.key());
    }

    // Open File has a key and gets both actions. Help has none, so only Restore Default is
    // offered.
    void contextMenuOffersRemovalOnlyWithAKey()
    {
        showCategory(QStringLiteral("Skin Editor"));
        std::unique_ptr<QMenu> withKey(menuOf(rowOf(shortcuts(), QStringLiteral("Open File"))));
        QCOMPARE(actionTexts(withKey.get()), QStringList({QStringLiteral("Remove Shortcut"), QStringLiteral("Restore Default")}));
        std::unique_ptr<QMenu> without(menuOf(rowOf(shortcuts(), QStringLiteral("Help"))));
        QCOMPARE(actionTexts(without.get()), QStringList({QStringLiteral("Restore Default")}));

        withKey->actions().constFirst()->trigger();
        QVERIFY(m_registry->shortcut(QStringLiteral("SkinEditor_OpenFile")).isEmpty());
    }

    // Open File moves from Ctrl+O to Ctrl+Alt+O, which frees Ctrl+O for Expand Element without a
    // warning. Restoring Open File's default would then give Ctrl+O to two actions of one scope,
    // so it is refused and Ctrl+Alt+O stays.
    void restoringATakenDefaultIsRefused()
    {
        showCategory(QStringLiteral("Skin Editor"));
        const int open = rowOf(shortcuts(), QStringLiteral("Open File"));
        record(open, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        record(rowOf(shortcuts(), QStringLiteral("Expand Element")), QKeySequence(QStringLiteral("Ctrl+O")));
        QVERIFY(m_warnings.isEmpty());

        std::unique_ptr<QMenu> menu(menuOf(open));
        menu->actions().constLast()->trigger();
        QCOMPARE(m_warnings,
                 QStringList{QStringLiteral("The default shortcut is already taken by another action (Skin Editor/Expand Element).")});
        QCOMPARE(m_registry->shortcut(QStringLiteral("SkinEditor_OpenFile")), QKeySequence(QStringLiteral("Ctrl+Alt+O")));

        // An empty default can always come back.
        record(rowOf(shortcuts(), QStringLiteral("Help")), QKeySequence(QStringLiteral("F1")));
        std::unique_ptr<QMenu> help(menuOf(rowOf(shortcuts(), QStringLiteral("Help"))));
        help->actions().constLast()->trigger();
        QVERIFY(m_registry->shortcut(QStringLiteral("SkinEditor_Help")).isEmpty());
        // Restoring drops the override instead of storing an empty one. This differs from clearing
        // a key that has a default, where the empty sequence must stay in the map.
        QVERIFY(!m_registry->overrides().contains(QStringLiteral("SkinEditor_Help")));
    }

    void savedOverridesComeBackAfterRestoringDefaults()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("mine.ini"));
        record(1, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        answerFilesWith(file);
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "saveShortcuts"));
        const QSettings written(file, QSettings::IniFormat);
        // The overrides are written as one map under a single key, however many there are.
        QCOMPARE(written.allKeys(), QStringList({QStringLiteral("shortcuts")}));

        // Resetting first makes the load meaningful: Ctrl+Alt+O can now come back only from the
        // file.
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "resetShortcuts"));
        QCOMPARE(m_registry->shortcut(QStringLiteral("Main_OpenProject")), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(shortcuts()->item(1, 1)->text(), QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));

        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "loadShortcuts"));
        QCOMPARE(m_registry->shortcut(QStringLiteral("Main_OpenProject")), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        QCOMPARE(shortcuts()->item(1, 1)->text(),
                 QKeySequence(QStringLiteral("Ctrl+Alt+O")).toString(QKeySequence::NativeText));
        QVERIFY(m_warnings.isEmpty());
    }

    void loadedFileIsWhatStaysInForce()
    {
        // What the table shows after loading is what the next start brings back.
        record(1, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("colleague.ini"));
        {
            // The inner block destroys this QSettings before the page reads the file, and the
            // destructor writes the pending values to disk.
            QSettings other(file, QSettings::IniFormat);
            other.setValue(QLatin1String(ShortcutsSettingsWidget::exchangeKey),
                           QVariantMap{{QStringLiteral("Main_SaveProject"),
                                        QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+Alt+S")))}});
        }
        answerFilesWith(file);
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "loadShortcuts"));
        QCOMPARE(m_registry->shortcut(QStringLiteral("Main_SaveProject")), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
        // Loading replaces the overrides and does not merge them. The file names only
        // Main_SaveProject, so the Ctrl+Alt+O recorded above is gone and Open Project is back on
        // its default.
        QCOMPARE(m_registry->shortcut(QStringLiteral("Main_OpenProject")), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(shortcuts()->item(1, 1)->text(), QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));

        // A second registry reads the stored settings as a new start would. The test never calls
        // saveUserShortcuts, so the keys agree only if loading a file also stores what it brought.
        BcGlobalShortcuts nextStart;
        nextStart.loadUserShortcuts();
        nextStart.registerMainShortcuts();
        for (const BcShortcutEntry *entry : m_registry->entries())
            QCOMPARE(nextStart.shortcut(entry->id), entry->currentSequence);
    }

    void fileWithoutShortcutsLoadsNone_data()
    {
        QTest::addColumn<bool>("holdsShortcuts");
        QTest::newRow("a file of another program keeps the user's overrides") << false;
        QTest::newRow("a file saved without overrides clears them") << true;
    }

    // A file whose key holds an empty map is a valid choice of no overrides and clears the user's.
    // A file without the key is turned down with one warning that names it, and both the registry
    // and the stored settings keep Ctrl+Alt+O.
    void fileWithoutShortcutsLoadsNone()
    {
        QFETCH(bool, holdsShortcuts);
        record(1, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        // Puts the override into the stored settings too, so that the checks below can tell a
        // cleared store from one that was never filled.
        m_registry->saveUserShortcuts();
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("other.ini"));
        {
            QSettings other(file, QSettings::IniFormat);
            if (holdsShortcuts)
                other.setValue(QLatin1String(ShortcutsSettingsWidget::exchangeKey), QVariantMap());
            else
                other.setValue(QStringLiteral("colours/main"), QStringLiteral("red"));
        }
        answerFilesWith(file);
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "loadShortcuts"));
        const QVariantMap stored = QSettings().value(BcAppSettings::shortcuts.key()).toMap();
        if (holdsShortcuts) {
            QVERIFY(m_warnings.isEmpty());
            QVERIFY(stored.isEmpty());
            QVERIFY(m_registry->overrides().isEmpty());
        } else {
            QCOMPARE(m_warnings.size(), 1);
            QVERIFY(m_warnings.first().contains(QStringLiteral("other.ini")));
            QCOMPARE(stored.keys(), QStringList{QStringLiteral("Main_OpenProject")});
            QCOMPARE(m_registry->overrides().keys(), QStringList{QStringLiteral("Main_OpenProject")});
            QCOMPARE(m_registry->shortcut(QStringLiteral("Main_OpenProject")), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        }
    }

    // Needs no page. Ctrl+X brings up the box and leaves keyPressed and the text untouched, while
    // a plain K sets keyPressed, lastKey and the text, here in lower case.
    void singleKeyEditorTakesPlainKeysOnly()
    {
        ShortcutSingleKeyEdit edit;
        QKeyEvent withControl(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
        QApplication::sendEvent(&edit, &withControl);
        QCOMPARE(m_warnings, QStringList{QStringLiteral("Only single keys without modifiers are allowed for this shortcut.")});
        QVERIFY(!edit.keyPressed);
        QCOMPARE(edit.text(), QString());
        QTest::keyClick(&edit, Qt::Key_K);
        QVERIFY(edit.keyPressed);
        QCOMPARE(edit.lastKey, int(Qt::Key_K));
        QCOMPARE(edit.text(), QStringLiteral("k"));
    }

    void singleKeyEntriesEditOnThePage()
    {
        m_registry->registerSingleKey(QStringLiteral("Tool_Move"), Qt::Key_M, QStringLiteral("Move"),
                                      QStringLiteral("Tools"), QStringLiteral("Viewer"));
        m_registry->registerSingleKey(QStringLiteral("Tool_Hand"), Qt::Key_H, QStringLiteral("Hand"),
                                      QStringLiteral("Tools"), QStringLiteral("Viewer"));
        // The page from init was built before these two entries were registered, so a new one is
        // made on the same registry.
        m_page = std::make_unique<ShortcutsSettingsWidget>(m_registry.get());
        m_page->resize(700, 500);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        showCategory(QStringLiteral("Tools"));
        QCOMPARE(shortcuts()->item(0, 1)->text(), QStringLiteral("M"));

        // Types a real key into the editor and then ends the edit by hand. The editor is looked up
        // anew on each call, because every double click has to open one again.
        auto typeInto = [this](int row, Qt::Key key) {
            doubleClick(row, 1);
            auto *editor = qobject_cast<ShortcutSingleKeyEdit *>(shortcuts()->cellWidget(row, 1));
            QVERIFY(editor);
            QTest::keyClick(editor, key);
            emit editor->editingFinished();
        };
        // H belongs to Hand in the same scope, so Move stays on M after one warning. V is free and
        // replaces M in both the registry and the table.
        typeInto(0, Qt::Key_H);
        QCOMPARE(m_warnings, QStringList{QStringLiteral("This shortcut is already taken by another action (Tools/Hand).")});
        QCOMPARE(m_registry->entry(QStringLiteral("Tool_Move"))->currentKey, int(Qt::Key_M));
        typeInto(0, Qt::Key_V);
        QCOMPARE(m_registry->entry(QStringLiteral("Tool_Move"))->currentKey, int(Qt::Key_V));
        QCOMPARE(shortcuts()->item(0, 1)->text(), QStringLiteral("V"));
    }

    // Recording a free key opens no dialog, so the rejecting callback matters only for loading.
    // The override must survive the cancelled file dialog.
    void cancelledDialogsChangeNothing()
    {
        m_dialogs->fake->respond = [](QDialog *) { return int(QDialog::Rejected); };
        record(1, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        QVERIFY(QMetaObject::invokeMethod(m_page.get(), "loadShortcuts"));
        QCOMPARE(m_registry->shortcut(QStringLiteral("Main_OpenProject")), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the test slots to be found.
TURNSCOPE_TEST(TestShortcutsPage);
#include "tst_shortcutspage.moc"
