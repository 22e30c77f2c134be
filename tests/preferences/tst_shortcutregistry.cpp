/*
 * Tests the registry of keyboard shortcuts: its tables of commands, the search for conflicts and
 * the user's overrides in the settings. Most tests get their registry from startedRegistry(), so
 * overrides have to be stored before that call to count. A restart is imitated by letting one
 * registry go out of scope and starting another on the same settings. Overrides sit under one key
 * as a map from command id to key, and a command without an override has its default.
 */
#include "common/bcappsettings.h"
#include "preferences/bcglobalshortcuts.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QSettings>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QKeySequence)

namespace {

const QString &storedKey = BcAppSettings::shortcuts.key();

// A registry as the application fills it: overrides first, then both tables.
std::unique_ptr<BcGlobalShortcuts> startedRegistry()
{
    auto registry = std::make_unique<BcGlobalShortcuts>();
    // Loading comes first so that each command finds its override when it is registered.
    registry->loadUserShortcuts();
    registry->registerMainShortcuts();
    return registry;
}

// Keeps the order of the entries, which the tests of the tables depend on.
QStringList ids(const QList<BcShortcutEntry *> &entries)
{
    QStringList result;
    for (const BcShortcutEntry *entry : entries)
        result.append(entry->id);
    return result;
}

} // namespace

class TestShortcutRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so an override stored by
    // one cannot reach the next.
    void init() { QSettings().remove(storedKey); }

    void tablesRegisterInOrder()
    {
        const auto registry = startedRegistry();
        QCOMPARE(registry->categories(), QStringList({QStringLiteral("Main Menu"), QStringLiteral("Skin Editor")}));

        const QStringList main = ids(registry->entriesOfCategory(QStringLiteral("Main Menu")));
        // The counts and positions pin the tables down: a command added, removed or moved in them
        // needs the numbers here adjusted as well.
        QCOMPARE(main.size(), 50);
        QCOMPARE(main.first(), QStringLiteral("Main_NewProject"));
        QCOMPARE(main.at(1), QStringLiteral("Main_OpenProject"));
        QCOMPARE(main.last(), QStringLiteral("Main_WindowStateDelete"));
        for (const BcShortcutEntry *entry : registry->entriesOfCategory(QStringLiteral("Main Menu")))
            QCOMPARE(entry->scope, QStringLiteral("Main/Viewer"));

        const QStringList skin = ids(registry->entriesOfCategory(QStringLiteral("Skin Editor")));
        QCOMPARE(skin.size(), 84);
        QCOMPARE(skin.first(), QStringLiteral("SkinEditor_NewFile"));
        QCOMPARE(skin.at(68), QStringLiteral("SkinEditor_ElementRectangle"));
        QCOMPARE(skin.last(), QStringLiteral("SkinEditor_Sound"));
        QCOMPARE(ids(registry->entries()), main + skin);
    }

    void oldOpenIdIsGone()
    {
        const auto registry = startedRegistry();
        // An unknown id gives a null entry, and asking for its shortcut gives an empty sequence,
        // so callers may ask for ids that are not registered.
        QVERIFY(!registry->entry(QStringLiteral("Main_Open")));
        QVERIFY(registry->shortcut(QStringLiteral("Main_Open")).isEmpty());
        QCOMPARE(registry->shortcut(QStringLiteral("Main_OpenProject")), QKeySequence(QStringLiteral("Ctrl+O")));
    }

    void noShippedKeyIsAmbiguous()
    {
        const auto registry = startedRegistry();
        for (const BcShortcutEntry *entry : registry->entries()) {
            BcShortcutEntry *conflict = nullptr;
            // The entry itself is passed so that it is left out of the search. Commands without a
            // default pass too, because an empty sequence never counts as taken. The conflict
            // stays null when none is found, which the message has to allow for.
            QVERIFY2(!registry->isShortcutTaken(entry->defaultSequence, entry, &conflict),
                     qPrintable(entry->id + QStringLiteral(" shares its default with ")
                                + (conflict ? conflict->id : QString())));
        }
    }

    void conflicts_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<QString>("conflict");

        // Ctrl+O is the default of Main_OpenProject as well, but the edited command belongs to the
        // skin editor, so the conflict reported is the one in its own scope. An empty last column
        // means that the key is free.
        QTest::newRow("Ctrl+O on Expand Element names Open File")
            << "SkinEditor_ExpandElement" << QKeySequence(QStringLiteral("Ctrl+O")) << "SkinEditor_OpenFile";
        QTest::newRow("a main-window key in the skin editor is free")
            << "SkinEditor_ExpandElement" << QKeySequence(QStringLiteral("Ctrl+Q")) << "";
        QTest::newRow("the same key in the other scope is free")
            << "SkinEditor_NewFile" << QKeySequence(QStringLiteral("Ctrl+N")) << "";
        QTest::newRow("an empty sequence is never taken")
            << "SkinEditor_Help" << QKeySequence() << "";
        QTest::newRow("Ctrl+R on the scroll area names the rectangle")
            << "SkinEditor_ElementScrollArea" << QKeySequence(QStringLiteral("Ctrl+R"))
            << "SkinEditor_ElementRectangle";
        QTest::newRow("an entry never conflicts with itself")
            << "SkinEditor_ElementRectangle" << QKeySequence(QStringLiteral("Ctrl+R")) << "";
    }

    void conflicts()
    {
        QFETCH(QString, edited);
        QFETCH(QKeySequence, sequence);
        QFETCH(QString, conflict);
        const auto registry = startedRegistry();
        BcShortcutEntry *found = nullptr;
        // The return value and the found entry have to agree: true together with an entry, or
        // false with the pointer left null.
        QCOMPARE(registry->isShortcutTaken(sequence, registry->entry(edited), &found), !conflict.isEmpty());
        QCOMPARE(found ? found->id : QString(), conflict);
        if (found)
            QCOMPARE(found->category + QLatin1Char('/') + found->description,
                     conflict == QLatin1String("SkinEditor_OpenFile") ? QStringLiteral("Skin Editor/Open File")
                                                                      : QStringLiteral("Skin Editor/Element Rectangle"));
    }

    void scrollAreaStartsWithoutKey()
    {
        const auto registry = startedRegistry();
        // The scroll area shares its scope with the rectangle, which owns Ctrl+R. Giving both the
        // same default would also fail noShippedKeyIsAmbiguous().
        QVERIFY(registry->shortcut(QStringLiteral("SkinEditor_ElementScrollArea")).isEmpty());
        QCOMPARE(registry->shortcut(QStringLiteral("SkinEditor_ElementRectangle")),
                 QKeySequence(QStringLiteral("Ctrl+R")));
    }

    void storedOverridesApply_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QKeySequence>("expected");
        QTest::newRow("a key sequence") << QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+Shift+F9")))
                                        << QKeySequence(QStringLiteral("Ctrl+Shift+F9"));
        QTest::newRow("portable text of older builds") << QVariant(QStringLiteral("Ctrl+F9"))
                                                       << QKeySequence(QStringLiteral("Ctrl+F9"));
        // An override with an empty sequence is not the same as no override: here it takes Ctrl+O
        // away from the command, whereas a missing one would leave it.
        QTest::newRow("an empty override removes the key") << QVariant::fromValue(QKeySequence()) << QKeySequence();
        // A value that cannot be read as a key also leaves the command without one; it does not
        // fall back to the default Ctrl+O.
        QTest::newRow("a value of the wrong type gives no key") << QVariant(QPointF(1.5, 2)) << QKeySequence();
    }

    void storedOverridesApply()
    {
        QFETCH(QVariant, stored);
        QFETCH(QKeySequence, expected);
        QSettings().setValue(storedKey, QVariantMap{{QStringLiteral("Main_OpenProject"), stored}});
        const auto registry = startedRegistry();
        QCOMPARE(registry->shortcut(QStringLiteral("Main_OpenProject")), expected);
    }

    void overrideReachesAnAction()
    {
        // What the project window does with each of its actions.
        QSettings().setValue(storedKey,
                             QVariantMap{{QStringLiteral("Main_OpenProject"),
                                          QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+Alt+O")))}});
        const auto registry = startedRegistry();
        QAction open;
        // The action takes the sequence as it is at this moment, so the registry must have its
        // overrides before the action is set up.
        open.setShortcut(registry->shortcut(QStringLiteral("Main_OpenProject")));
        QCOMPARE(open.shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    }

    void roundTripThroughSettings()
    {
        const QString id = QStringLiteral("SkinEditor_NewFile");
        {
            const auto registry = startedRegistry();
            registry->setUserShortcut(id, QKeySequence(QStringLiteral("Ctrl+Alt+N")));
            // Removes the default Ctrl+O. The empty sequence has to survive the restart below as
            // an override of its own.
            registry->setUserShortcut(QStringLiteral("SkinEditor_OpenFile"), QKeySequence());
        }
        {
            const auto registry = startedRegistry();
            QCOMPARE(registry->shortcut(id), QKeySequence(QStringLiteral("Ctrl+Alt+N")));
            QVERIFY(registry->shortcut(QStringLiteral("SkinEditor_OpenFile")).isEmpty());
            registry->restoreDefault(id);
            registry->restoreDefault(QStringLiteral("SkinEditor_OpenFile"));
            QCOMPARE(registry->shortcut(id), QKeySequence(QStringLiteral("Ctrl+N")));
            // Restoring a default drops the override and does not store the default as one, so the
            // map ends up empty.
            QVERIFY(registry->overrides().isEmpty());
        }
        // A third start shows that the removal reached the settings too and not just the registry
        // that made it.
        const auto registry = startedRegistry();
        QCOMPARE(registry->shortcut(id), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(registry->shortcut(QStringLiteral("SkinEditor_OpenFile")), QKeySequence(QStringLiteral("Ctrl+O")));
    }

    void registryThatNeverLoadedWritesNothing()
    {
        const QVariantMap stored{{QStringLiteral("Main_Help"), QVariant::fromValue(QKeySequence(QStringLiteral("F1")))}};
        QSettings().setValue(storedKey, stored);
        {
            BcGlobalShortcuts registry;
            // Without loadUserShortcuts() this registry knows nothing of the stored F1. If it
            // wrote its own empty set of overrides before or while going away, the user's map
            // would be lost.
            registry.registerMainShortcuts();
        }
        QCOMPARE(QSettings().value(storedKey).toMap().keys(), stored.keys());
    }

    void unregisteredOverrideSurvivesARestart()
    {
        const QString foreign = QStringLiteral("Other_FutureCommand");
        QSettings().setValue(storedKey,
                             QVariantMap{{foreign, QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+F12")))}});
        {
            const auto registry = startedRegistry();
            QVERIFY(!registry->entry(foreign));
            // Restoring all defaults covers registered commands. An override for an id this
            // registry does not know must stay in the stored map, where a program that does know
            // it can find it.
            registry->restoreAllDefaults();
        }
        const QVariantMap stored = QSettings().value(storedKey).toMap();
        // Stored values come in several forms, so the registry's own conversion is used instead of
        // reading the variant directly.
        QCOMPARE(BcGlobalShortcuts::sequenceFromOverride(stored.value(foreign)), QKeySequence(QStringLiteral("Ctrl+F12")));
    }

    void reloadAppliesOnlyStoredOverrides()
    {
        const auto registry = startedRegistry();
        registry->setUserShortcut(QStringLiteral("SkinEditor_Find"), QKeySequence(QStringLiteral("Ctrl+Alt+1")));
        // Writes past the registry and replaces the whole map, so the override for Find set above
        // is no longer among the stored ones.
        QSettings().setValue(storedKey,
                             QVariantMap{{QStringLiteral("SkinEditor_Help"),
                                          QVariant::fromValue(QKeySequence(QStringLiteral("F1")))}});
        registry->reloadUserShortcuts();
        QCOMPARE(registry->shortcut(QStringLiteral("SkinEditor_Help")), QKeySequence(QStringLiteral("F1")));
        // Not named by the stored map: keeps what it has while the program runs.
        QCOMPARE(registry->shortcut(QStringLiteral("SkinEditor_Find")), QKeySequence(QStringLiteral("Ctrl+Alt+1")));
        // The overrides now mirror the stored map alone, although Find still has Ctrl+Alt+1 as its
        // current key until the registry is started again.
        QCOMPARE(registry->overrides().keys(), QStringList({QStringLiteral("SkinEditor_Help")}));
    }

    void singleKeysConflictByCharacter()
    {
        BcGlobalShortcuts registry;
        // Both tools share the category and the scope "Viewer", so a key used by one is taken for
        // the other.
        registry.registerSingleKey(QStringLiteral("Tool_A"), Qt::Key_A, QStringLiteral("A"), QStringLiteral("Tools"),
                                   QStringLiteral("Viewer"));
        registry.registerSingleKey(QStringLiteral("Tool_B"), Qt::Key_B, QStringLiteral("B"), QStringLiteral("Tools"),
                                   QStringLiteral("Viewer"));
        BcShortcutEntry *conflict = nullptr;
        QVERIFY(registry.isKeyTaken(Qt::Key_A, registry.entry(QStringLiteral("Tool_B")), &conflict));
        QCOMPARE(conflict->id, QStringLiteral("Tool_A"));
        registry.setUserKey(QStringLiteral("Tool_A"), Qt::Key_C);
        // Tool_A has moved to C, which frees A even though it is still that tool's default: the
        // current key decides. The pointer for the conflict may be left out.
        QVERIFY(!registry.isKeyTaken(Qt::Key_A, registry.entry(QStringLiteral("Tool_B"))));
        // A single key is kept in the overrides as its number, not as a key sequence.
        QCOMPARE(registry.overrides().value(QStringLiteral("Tool_A")).toInt(), int(Qt::Key_C));
        registry.restoreDefault(QStringLiteral("Tool_A"));
        QCOMPARE(registry.entry(QStringLiteral("Tool_A"))->currentKey, int(Qt::Key_A));
    }

    void registeringAgainKeepsTheEntry()
    {
        const auto registry = startedRegistry();
        BcShortcutEntry *before = registry->entry(QStringLiteral("Main_Help"));
        const QStringList order = ids(registry->entries());
        registry->loadUserShortcuts();
        registry->registerMainShortcuts();
        // The same pointer is expected, so loading and registering a second time must leave
        // existing entries in place. Code that holds on to an entry depends on it, and the
        // unchanged order shows that nothing was added twice.
        QCOMPARE(registry->entry(QStringLiteral("Main_Help")), before);
        QCOMPARE(ids(registry->entries()), order);
    }
};

TURNSCOPE_TEST(TestShortcutRegistry);
#include "tst_shortcutregistry.moc"
