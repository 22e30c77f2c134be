// The project window's shell: commands and their keys, menus and tool bar, the docks
// and their places between runs, hiding all panels, named arrangements and the capture
// log.
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bcscreenfit.h"
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcsecretstore.h"
#include "cloud/dlgbcloudbrowser.h"
#include "common/bcdialogrunner.h"
#include "common/bcdockwidget.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/bcpreferencesservices.h"
#include "preferences/dialogobjectsettings.h"
#include "preferences/shortcutssettingswidget.h"
#include "project/bcobjectprojectcontroller.h"

#include "testsupport/testsupport.h"

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QKeySequenceEdit>
#include <QTableWidget>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTextEdit>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include <functional>

namespace {

// One line per entry: the action's text, "-" for a separator, ">" and the title for a
// submenu, "[" and the label's text for a tool-bar label, "~" for the spacer.
QStringList describe(const QList<QAction *> &actions)
{
    // The kinds are told apart in a fixed order: separator, submenu, widget, plain action. The
    // lines keep the order of the list, so a comparison with the expected entries fails on a moved
    // entry as well as on a missing one.
    QStringList lines;
    for (QAction *action : actions) {
        if (action->isSeparator())
            lines << QStringLiteral("-");
        else if (action->menu())
            lines << QLatin1Char('>') + action->menu()->title();
        else if (auto *widgetAction = qobject_cast<QWidgetAction *>(action)) {
            // A label that has been blanked gives a bare "[", which toolBarFollowsTheWidth()
            // relies on. A widget that is not a QLabel makes the cast null and is reported as the
            // spacer.
            auto *label = qobject_cast<QLabel *>(widgetAction->defaultWidget());
            lines << (label ? QLatin1Char('[') + label->text() : QStringLiteral("~"));
        } else
            lines << action->text();
    }
    return lines;
}

// Searches the bar's top level and no deeper, and compares the whole title, ampersand included:
// "&File" matches, "File" does not. Returns null when no menu has the title.
QMenu *menuTitled(QMenuBar *bar, const QString &title)
{
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    }
    return nullptr;
}

// Searches the window's children at any depth and returns the first action whose text is the same
// to the letter, trailing dots included. An action that changes its text can be found only under
// its current one. Returns null when nothing matches.
QAction *actionTexted(QWidget *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Answers every input box with *answer and accepts every dialog.
std::function<int(QDialog *)> typeInto(const QString *answer)
{
    // The pointer is captured, not the string, so a test can change its answer between two
    // triggers without setting a new responder. The string must live as long as the responder may
    // still be called.
    return [answer](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog))
            input->setTextValue(*answer);
        return int(QDialog::Accepted);
    };
}

// Gives one "text=keys" entry for each action that is not a separator; an action without a key
// ends in a bare "=". Since separators are left out, positions in this list differ from positions
// in the menu. PortableText keeps the key names the same on every platform.
QStringList shortcutsOf(const QMenu *menu)
{
    QStringList keys;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            keys << action->text() + QLatin1Char('=') + action->shortcut().toString(QKeySequence::PortableText);
    }
    return keys;
}

// A shown window that the test deletes when it is still there.
struct ShownWindow {
    // The window is made on the heap because it may delete itself when closed, as
    // layoutReturnsAfterReopening() expects.
    ShownWindow()
        : window(new DlgObjectMainWindow(0))
    {
        window->show();
    }
    // After the window has deleted itself the QPointer is null, and deleting null does nothing, so
    // both ways out are covered.
    ~ShownWindow() { delete window.data(); }
    DlgObjectMainWindow *operator->() const { return window; }

    QPointer<DlgObjectMainWindow> window;
};

} // namespace

// Qt Test calls init() and cleanup() around each test and each data row, and a slot ending in
// _data supplies the rows for the slot it is named after. Settings and dialog runner start afresh
// each time, but the shortcut registry is shared by the whole run, so keys registered or changed
// in one test are still there in the next.
class TestWindowShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void userShortcutReachesTheAction();
    void menusAndToolBar_data();
    void menusAndToolBar();
    void toolBarFollowsTheWidth_data();
    void toolBarFollowsTheWidth();
    void firstShowWithEmptySettings();
    void layoutReturnsAfterReopening();
    void closingADockUnchecksItsAction();
    void everyDockOpensFromItsAction_data();
    void everyDockOpensFromItsAction();
    void unknownAreaWordAddsTheDockNowhere();
    void hidePanelsTwiceRestoresTheDocks();
    void clearingHiddenPanelsRenamesTheAction_data();
    void clearingHiddenPanelsRenamesTheAction();
    void arrangements_data();
    void arrangements();
    void deletingAnArrangementRenumbers();
    void deleteIsOfferedOnlyWithAnArrangement();
    void captureLogAppends();
    void errorMessageOpensTheLog();
    void devicePanelsToggle();
    void windowIsNotBlank();
    void settingsReachTheWindow_data();
    void settingsReachTheWindow();
    void cloudBrowserOpensOnceAndClosingHidesIt();
    void ctrlYRedoesBesideThePlatformKey();
    void ctrlTabHidesPanelsFromADock();

private:
    // Stands in for real dialogs: a test sets its respond function to act on a dialog and return
    // the result, and reads runs to learn how many dialogs were asked for.
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    // The runner that was current before the test, held so that cleanup() can put it back.
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestWindowShell::init()
{
    // Windows keep dock places and arrangements in the settings. Without clearing them, what one
    // test saved would change the docks the next window opens with, so this has to come before any
    // window is built.
    QSettings().clear();
    // A new runner for each row starts its count of runs at zero and drops the previous responder,
    // which may refer to local variables of a test that has ended.
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
    // The registry's contents are tested with the registry; the arrangement tests need
    // the one key of Standard.
    DlgObjectMainWindow::shortcutRegistry().registerShortcut(
        QStringLiteral("Main_WindowStateStandard"), QKeySequence(QStringLiteral("Alt+1")),
        QStringLiteral("Window State Standard"), QStringLiteral("Main Menu"), QStringLiteral("Main/Viewer"));
}

void TestWindowShell::cleanup()
{
    // Qt Test calls this even when a check has failed and left the test early, so the fake runner
    // is never left as the current one.
    BcDialogRunner::setCurrent(m_previousRunner);
}

// Follows a key from the stored settings through the registry to the window's action, then changes
// it in the registry while the window is open.
void TestWindowShell::userShortcutReachesTheAction()
{
    BcGlobalShortcuts &registry = DlgObjectMainWindow::shortcutRegistry();
    QSettings().setValue(BcAppSettings::shortcuts.key(),
                         QVariantMap{{QStringLiteral("Main_CloudLogout"), QStringLiteral("Ctrl+Shift+L")}});
    // The stored keys are loaded before the shortcuts are registered. Cloud Logout is then
    // registered with no default key and must still end up with the stored Ctrl+Shift+L, while New
    // Project has nothing stored and takes its default, Ctrl+N.
    registry.loadUserShortcuts();
    registry.registerShortcut(QStringLiteral("Main_CloudLogout"), QKeySequence(), QStringLiteral("Cloud Logout"),
                              QStringLiteral("Main Menu"), QStringLiteral("Main/Viewer"));
    registry.registerShortcut(QStringLiteral("Main_NewProject"), QKeySequence(QStringLiteral("Ctrl+N")),
                              QStringLiteral("New Project"), QStringLiteral("Main Menu"), QStringLiteral("Main/Viewer"));
    // Built after the registry is filled: the two checks that follow expect the keys to be on the
    // actions straight from the constructor, without a call to addActionsShortcuts().
    DlgObjectMainWindow window(0);
    QCOMPARE(actionTexted(&window, QStringLiteral("Log Out"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    QCOMPARE(actionTexted(&window, QStringLiteral("New Project"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));

    // A changed key reaches an open window when it asks again.
    registry.setShortcut(QStringLiteral("Main_NewProject"), QKeySequence(QStringLiteral("Ctrl+Alt+N")));
    window.addActionsShortcuts();
    QCOMPARE(actionTexted(&window, QStringLiteral("New Project"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Alt+N")));
    // The registry outlives this test, so New Project gets its default back. The stored map is
    // removed before the reload, or Ctrl+Shift+L would be read in again.
    registry.setShortcut(QStringLiteral("Main_NewProject"), QKeySequence(QStringLiteral("Ctrl+N")));
    QSettings().remove(BcAppSettings::shortcuts.key());
    registry.loadUserShortcuts();
}

void TestWindowShell::menusAndToolBar_data()
{
    // An empty place means the menu bar itself, "tool bar" and "Window Arrangements" are special
    // words, and any other value is a menu's title with its ampersand.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("entries");
    const QString sep = QStringLiteral("-");
    // Builds the expected list from plain string literals, in the notation that describe()
    // produces.
    auto l = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts)
            list << QString::fromUtf8(text);
        return list;
    };
    QTest::newRow("menu bar") << QString()
                              << l({">&File", ">&Edit", ">&Tools", ">&Cloud", ">&Window", "-", ">&View", ">&Help"});
    QTest::newRow("File") << QStringLiteral("&File")
                          << l({"New Project", ">New Project From Template", "Open Project...", "Save",
                                "Save Project As...", "Save Project with Assets...", "Relocate Missing Files...", "-",
                                ">Recent Projects", "-", "Save as Default", "Reset Default", "Save as Template...",
                                "Save as Droplet...", "-", "Settings...", "-", "Exit"});
    QTest::newRow("Edit") << QStringLiteral("&Edit") << l({"Undo", "Redo", "Select All", "Deselect"});
    QTest::newRow("Tools") << QStringLiteral("&Tools")
                           << l({"Skin Editor", "Skin Editor (Current Output)", "Integrated Web Server"});
    QTest::newRow("Cloud") << QStringLiteral("&Cloud") << l({"Cloud Browser", "Cloud Dashboard", "Log In", "Log Out"});
    QTest::newRow("Window") << QStringLiteral("&Window")
                            << l({">Window Arrangements", "Hide Panels", "-", "Capture", "Properties", "Light Table",
                                  "Hotspots List", "Overview", "History", "Output", "Viewer Settings", "-",
                                  "Capture Log"});
    // The settings are empty here, so no saved arrangement stands between Standard and the
    // separator.
    QTest::newRow("Window Arrangements") << QStringLiteral("Window Arrangements")
                                         << l({"Standard", "-", "Save", "Delete"});
    QTest::newRow("View") << QStringLiteral("&View")
                          << l({"Zoom In", "Zoom Out", "Zoom to Fit", "Zoom 100%", "-", "Previous Column",
                                "Next Column", "Previous Row", "Next Row", "Previous State", "Next State", "-",
                                "Show/Hide Rulers"});
    QTest::newRow("Help") << QStringLiteral("&Help")
                          << l({"About Turnscope", "Online Help", "Check for Updates", "Create Support Package"});
    // Labels and the spacer are widgets placed among the buttons, so they take their own positions
    // in the list: "~" must come between Viewer Settings and the Tools label.
    QTest::newRow("tool bar") << QStringLiteral("tool bar")
                              << l({"[Input:", "Add Images", "Capture", "-", "[Edit:", "Properties", "Light Table",
                                    "Output", "-", "[View:", "Overview", "Hotspots List", "History",
                                    "Viewer Settings", "~", "[Tools:", "Skin Editor", "Cloud Browser"});
}

void TestWindowShell::menusAndToolBar()
{
    QFETCH(QString, place);
    QFETCH(QStringList, entries);
    DlgObjectMainWindow window(0);
    QList<QAction *> actions;
    if (place.isEmpty()) {
        actions = window.menuBar()->actions();
    } else if (place == QLatin1String("tool bar")) {
        // The tool bar and the arrangements submenu are fetched from the window directly, because
        // menuTitled() sees the bar's top level and the submenu lies inside the Window menu.
        actions = window.mainToolBar()->actions();
    } else if (place == QLatin1String("Window Arrangements")) {
        actions = window.windowArrangementsMenu()->actions();
    } else {
        QMenu *menu = menuTitled(window.menuBar(), place);
        // QVERIFY leaves the test when the title is not found, so the null pointer is not used
        // below.
        QVERIFY(menu);
        actions = menu->actions();
    }
    QCOMPARE(describe(actions), entries);
    // Save as Droplet is there but never shown.
    QAction *droplet = actionTexted(&window, QStringLiteral("Save as Droplet..."));
    QVERIFY(droplet && !droplet->isVisible());
}

void TestWindowShell::toolBarFollowsTheWidth_data()
{
    // A positive width is used as it stands; zero or less is an offset from the window's label
    // threshold. Were the threshold 900, -1 would test 899 and 0 would test 900. The 40 expected
    // in the last row also requires the threshold to lie below 1600.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("iconSide");
    QTest::addColumn<bool>("labelsShown");
    QTest::newRow("just below 1600 the icons are 40") << 1599 << 40 << true;
    QTest::newRow("at 1600 the icons are 50") << 1600 << 50 << true;
    QTest::newRow("just below the threshold the labels are blank") << -1 << 40 << false;
    QTest::newRow("at the threshold the labels show") << 0 << 40 << true;
}

void TestWindowShell::toolBarFollowsTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, iconSide);
    QFETCH(bool, labelsShown);
    DlgObjectMainWindow window(0);
    // Small widths count from the label threshold.
    if (width <= 0)
        width += window.labelWidthThreshold();
    QVERIFY(window.labelWidthThreshold() > 590);
    // The resize event is sent by hand to a window that is not shown, so neither the screen's size
    // nor the window's least width can alter the tested width. sendEvent() returns after the event
    // has been handled, so the result can be checked at once.
    QResizeEvent event(QSize(width, 800), window.size());
    QApplication::sendEvent(&window, &event);
    QCOMPARE(window.mainToolBar()->iconSize(), QSize(iconSide, iconSide));
    // Blanked labels still come through as "[", so four entries are expected in both cases: the
    // four texts, or four bare brackets. A label removed from the bar instead of blanked would
    // fail the comparison.
    const QStringList labels = describe(window.mainToolBar()->actions()).filter(QRegularExpression(QStringLiteral("^\\[")));
    const QStringList expected = labelsShown ? QStringList{QStringLiteral("[Input:"), QStringLiteral("[Edit:"),
                                                           QStringLiteral("[View:"), QStringLiteral("[Tools:")}
                                             : QStringList(4, QStringLiteral("["));
    QCOMPARE(labels, expected);
}

void TestWindowShell::firstShowWithEmptySettings()
{
    // The window has to be shown before its place is checked, since the expected position is
    // worked out from the size of its frame.
    ShownWindow window;
    // The default place, moved only as far as the screen's free area asks (the test
    // screen is narrower than the window's least width).
    const QRect area = BcScreenFit::availableArea()(QPoint(50, 5));
    QCOMPARE(window->pos(), BcScreenFit::fitted(QRect(QPoint(50, 5), window->frameGeometry().size()), area).topLeft());
    QVariantMap open = window->openDockWidgets();
    QVariantMap expected;
    // History is the one dock not counted as open at first. Capture does count, although it is
    // found hidden further down, so this map does not tell which docks can be seen.
    for (const QString &name : DlgObjectMainWindow::dockWidgetNames())
        expected.insert(name, name != QLatin1String("history"));
    QCOMPARE(open, expected);

    // The standard arrangement: capture hidden, properties tabbed with overview, output
    // with the hotspot list.
    QDockWidget *capture = window->dockWidget(QStringLiteral("capture"));
    QVERIFY(capture->isHidden());
    // tabifiedDockWidgets() returns the other docks that share a tab group with the given one, so
    // finding the overview there proves that the two are tabbed together.
    QVERIFY(window->tabifiedDockWidgets(window->dockWidget(QStringLiteral("properties")))
                .contains(window->dockWidget(QStringLiteral("overview"))));
    QVERIFY(window->tabifiedDockWidgets(window->dockWidget(QStringLiteral("output")))
                .contains(window->dockWidget(QStringLiteral("hotspotlist"))));
    QCOMPARE(window->dockWidgetArea(window->dockWidget(QStringLiteral("properties"))), Qt::LeftDockWidgetArea);
    QCOMPARE(window->dockWidgetArea(window->dockWidget(QStringLiteral("lighttable"))), Qt::BottomDockWidgetArea);
    // The first window on the small test screen is narrow: the output joins the properties
    // (the wide arrangement is tested with the window sizes).
    QCOMPARE(window->dockWidgetArea(window->dockWidget(QStringLiteral("output"))), Qt::LeftDockWidgetArea);
    // A dock behind another tab has its action unchecked, so a checked Properties also means that
    // it is the front tab of its group.
    QVERIFY(actionTexted(window.window, QStringLiteral("Properties"))->isChecked());
    QVERIFY(!actionTexted(window.window, QStringLiteral("Capture"))->isChecked());
}

void TestWindowShell::everyDockOpensFromItsAction_data()
{
    // "name" is the key that dockWidget() takes, "action" the text that actionTexted() looks for.
    // The area is the place for a dock that is built by its action, not for one the window has
    // already opened.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("area");
    // The object names are what saved window states know the docks by.
    QTest::newRow("capture") << "capture" << "dockWidgetCapture" << "Capture" << "Capture"
                             << int(Qt::RightDockWidgetArea);
    QTest::newRow("properties") << "properties" << "dockWidgetProperties" << "Properties" << "Properties"
                                << int(Qt::LeftDockWidgetArea);
    QTest::newRow("light table") << "lighttable" << "dockWidgetLighttable" << "Light Table" << "Light Table"
                                 << int(Qt::BottomDockWidgetArea);
    QTest::newRow("history") << "history" << "dockWidgetHistory" << "History" << "History"
                             << int(Qt::LeftDockWidgetArea);
    QTest::newRow("overview") << "overview" << "dockWidgetOverview" << "Overview" << "Overview"
                              << int(Qt::LeftDockWidgetArea);
    QTest::newRow("output") << "output" << "dockWidgetOutput" << "Output" << "Output" << int(Qt::RightDockWidgetArea);
    // The menu entry reads "Hotspots List" while the dock's own title is "Hotspot List", which is
    // why action and title are separate columns.
    QTest::newRow("hotspot list") << "hotspotlist" << "dockWidgetHotspotList" << "Hotspot List" << "Hotspots List"
                                  << int(Qt::RightDockWidgetArea);
}

// Runs a dock through unchecked, shown and hidden again using nothing but its action, and checks
// that it remains the same object throughout.
void TestWindowShell::everyDockOpensFromItsAction()
{
    QFETCH(QString, name);
    QFETCH(QString, objectName);
    QFETCH(QString, title);
    QFETCH(QString, action);
    QFETCH(int, area);
    // Each dock shows and hides through its action; one the window has not opened yet is
    // built then, where its row puts it.
    ShownWindow window;
    QAction *toggle = actionTexted(window.window, action);
    QVERIFY(toggle);
    // Null when the window has not built this dock yet; that decides below whether the area is
    // checked.
    QDockWidget *before = window->dockWidget(name);
    // Docks that start out shown are switched off first, so that the next trigger means "show" in
    // every row.
    if (before && toggle->isChecked())
        toggle->trigger();
    // (A dock tabbed behind another reads as not shown: its action is unchecked.)
    QVERIFY(!toggle->isChecked());
    toggle->trigger();
    QDockWidget *dock = window->dockWidget(name);
    QVERIFY(dock);
    // An existing dock stays where the opening arrangement put it, so its area is not compared.
    // Output shows the difference: its row says right, but on the narrow test screen the first
    // window has it on the left.
    if (before)
        QCOMPARE(dock, before);
    else
        QCOMPARE(int(window->dockWidgetArea(dock)), area);
    QVERIFY(dock->isVisible());
    QVERIFY(toggle->isChecked());
    QCOMPARE(dock->objectName(), objectName);
    QCOMPARE(dock->windowTitle(), title);
    QCOMPARE(window->openDockWidgets().value(name).toBool(), true);
    // Hiding must not destroy the dock: the window has to return the same pointer afterwards.
    toggle->trigger();
    QVERIFY(dock->isHidden());
    QCOMPARE(window->dockWidget(name), dock);
}

// Changes the docks in one window, closes it, and expects a second window to come up with the
// changes, reading two of the stored values in between.
void TestWindowShell::layoutReturnsAfterReopening()
{
    const QRect floatingGeometry(300, 200, 320, 280);
    {
        ShownWindow window;
        // History is closed by default and the light table open. Reversing both means that their
        // state in the second window can come only from the settings, not from the defaults.
        actionTexted(window.window, QStringLiteral("History"))->trigger();
        QDockWidget *output = window->dockWidget(QStringLiteral("output"));
        window->addDockWidget(Qt::LeftDockWidgetArea, output);
        QDockWidget *overview = window->dockWidget(QStringLiteral("overview"));
        overview->setFloating(true);
        overview->setGeometry(floatingGeometry);
        // The window system may apply a floating dock's geometry late, so the check is repeated
        // until it holds. Closing earlier could store the old geometry.
        QTRY_COMPARE(overview->geometry(), floatingGeometry);
        window->dockWidget(QStringLiteral("lighttable"))->close();
        window->close();
        // The window is deleted through the event loop after close(), not inside it. Waiting for
        // the pointer to become null makes sure the first window is gone before the settings are
        // read and the second is built.
        QTRY_VERIFY(!window.window);
    }
    QSettings settings;
    // The area is stored as a word, "left" here. The second argument of dockArea() is a default
    // value and plays no part, since only the key is used.
    QCOMPARE(settings.value(BcAppSettings::dockArea(QStringLiteral("output"), QString()).key()).toString(), QStringLiteral("left"));
    QCOMPARE(settings.value(BcAppSettings::dockVisible(QStringLiteral("lighttable"), true).key()).toBool(), false);

    ShownWindow window;
    QDockWidget *history = window->dockWidget(QStringLiteral("history"));
    QVERIFY(history);
    QVERIFY(history->isVisible());
    // A dock that was closed at the end of the last run is not merely hidden in the next one; it
    // is not built at all, so the window returns null for it.
    QVERIFY(!window->dockWidget(QStringLiteral("lighttable")));
    QCOMPARE(window->dockWidgetArea(window->dockWidget(QStringLiteral("output"))), Qt::LeftDockWidgetArea);
    QDockWidget *overview = window->dockWidget(QStringLiteral("overview"));
    QVERIFY(overview->isFloating());
    QTRY_COMPARE(overview->geometry(), floatingGeometry);
}

void TestWindowShell::closingADockUnchecksItsAction()
{
    ShownWindow window;
    // The cast is needed to reach closeButton, which QDockWidget itself does not have.
    auto *properties = qobject_cast<BcDockWidget *>(window->dockWidget(QStringLiteral("properties")));
    QVERIFY(properties);
    QAction *action = actionTexted(window.window, QStringLiteral("Properties"));
    QVERIFY(action->isChecked());
    // The dock is closed by its own button and not by the action, so the action can become
    // unchecked only if the dock's state is passed back to it.
    QTest::mouseClick(properties->closeButton, Qt::LeftButton);
    QVERIFY(!action->isChecked());
    // Checking it again brings the same dock back.
    action->trigger();
    QCOMPARE(window->dockWidget(QStringLiteral("properties")), properties);
    QVERIFY(properties->isVisible());
    QVERIFY(action->isChecked());
}

void TestWindowShell::unknownAreaWordAddsTheDockNowhere()
{
    // Both words must be stored before the window exists, because the output is placed while the
    // window is being built. "top" is there for contrast: a known word is obeyed even though it is
    // not the output's usual place.
    QSettings().setValue(BcAppSettings::dockArea(QStringLiteral("history"), QString()).key(), QStringLiteral("middle"));
    QSettings().setValue(BcAppSettings::dockArea(QStringLiteral("output"), QString()).key(), QStringLiteral("top"));
    DlgObjectMainWindow window(0);
    window.openHistory();
    // With the unknown word "middle" the history dock is still created, but no area takes it in;
    // dockWidgetArea() answers NoDockWidgetArea for a dock outside the layout.
    QCOMPARE(window.dockWidgetArea(window.dockWidget(QStringLiteral("history"))), Qt::NoDockWidgetArea);
    QCOMPARE(window.dockWidgetArea(window.dockWidget(QStringLiteral("output"))), Qt::TopDockWidgetArea);
}

void TestWindowShell::hidePanelsTwiceRestoresTheDocks()
{
    ShownWindow window;
    // Capture is hidden by default. Showing it first makes the layout differ from the standard
    // one, so a second press that merely restored the standard arrangement would fail.
    actionTexted(window.window, QStringLiteral("Capture"))->trigger();
    // Holds the visible docks with their areas. Comparing this map with the one taken at the end
    // checks both which docks came back and where they are.
    QMap<QString, Qt::DockWidgetArea> before;
    for (const QString &name : DlgObjectMainWindow::dockWidgetNames()) {
        QDockWidget *dock = window->dockWidget(name);
        if (dock && dock->isVisible())
            before.insert(name, window->dockWidgetArea(dock));
    }
    QVERIFY(before.contains(QStringLiteral("capture")));

    // The action is held by pointer because its text changes with each press; a search for "Hide
    // Panels" would find nothing once it reads "Show Panels".
    QAction *hide = window->hidePanelsAction();
    hide->trigger();
    QCOMPARE(hide->text(), QStringLiteral("Show Panels"));
    for (const QString &name : DlgObjectMainWindow::dockWidgetNames()) {
        // Docks that were not built yet are skipped. The name is given as the message so that a
        // failure tells which dock stayed visible.
        if (QDockWidget *dock = window->dockWidget(name))
            QVERIFY2(!dock->isVisible(), qPrintable(name));
    }
    // The hidden layout is never offered as an arrangement.
    QCOMPARE(describe(window->windowArrangementsMenu()->actions()),
             (QStringList{QStringLiteral("Standard"), QStringLiteral("-"), QStringLiteral("Save"),
                          QStringLiteral("Delete")}));

    hide->trigger();
    QCOMPARE(hide->text(), QStringLiteral("Hide Panels"));
    QMap<QString, Qt::DockWidgetArea> after;
    for (const QString &name : DlgObjectMainWindow::dockWidgetNames()) {
        QDockWidget *dock = window->dockWidget(name);
        if (dock && dock->isVisible())
            after.insert(name, window->dockWidgetArea(dock));
    }
    QCOMPARE(after, before);
}

void TestWindowShell::clearingHiddenPanelsRenamesTheAction_data()
{
    QTest::addColumn<bool>("byArrangement");
    QTest::newRow("a dock toggle") << false;
    QTest::newRow("a named arrangement") << true;
}

// Hidden panels can come back without the hide action being pressed, by opening a dock or by
// choosing an arrangement. The action's text must follow, or its next press would do the opposite
// of what it says.
void TestWindowShell::clearingHiddenPanelsRenamesTheAction()
{
    QFETCH(bool, byArrangement);
    ShownWindow window;
    if (byArrangement) {
        m_runner->respond = [](QDialog *dialog) {
            static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("Mine"));
            return int(QDialog::Accepted);
        };
        // With nothing saved the menu holds Standard, separator, Save and Delete, so index 2 is
        // Save. This stores the present layout as "Mine" while the panels are still showing.
        window->windowArrangementsMenu()->actions().at(2)->trigger();
    }
    QAction *hide = window->hidePanelsAction();
    hide->trigger();
    QCOMPARE(hide->text(), QStringLiteral("Show Panels"));
    // Saved arrangements follow directly after Standard, so index 1 is now "Mine". In the other
    // row the history dock is opened instead.
    if (byArrangement)
        window->windowArrangementsMenu()->actions().at(1)->trigger();
    else
        actionTexted(window.window, QStringLiteral("History"))->trigger();
    QCOMPARE(hide->text(), QStringLiteral("Hide Panels"));
    // The next press hides again, as the text says.
    hide->trigger();
    QCOMPARE(hide->text(), QStringLiteral("Show Panels"));
    // In the arrangement row the history dock may never have been built, so null is accepted as
    // well as a hidden dock.
    QVERIFY(!window->dockWidget(QStringLiteral("history")) || !window->dockWidget(QStringLiteral("history"))->isVisible());
}

void TestWindowShell::arrangements_data()
{
    // "typed" holds the names entered one after the other, "menu" the result of shortcutsOf(),
    // "stored" the names expected in the settings and "warnings" the number of message boxes.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("warnings");
    // The colon, the exclamation mark and the brackets go, and each accented letter is dropped
    // rather than turned into a plain one, so "(été)" leaves just "t". The spaces stay, which
    // gives "Wide view t".
    QTest::newRow("punctuation and accents are dropped")
        << QStringList{QStringLiteral("Wide: view! (été)")}
        << QStringList{QStringLiteral("Standard=Alt+1"), QStringLiteral("Wide view t=Alt+2"), QStringLiteral("Save="),
                       QStringLiteral("Delete=")}
        << QStringList{QStringLiteral("Wide view t")} << 0;
    // Nothing is left of "?!." after the punctuation is dropped. The save is then given up
    // silently, unlike the reserved name, which brings up one message box.
    QTest::newRow("a name of punctuation only saves nothing")
        << QStringList{QStringLiteral("?!.")}
        << QStringList{QStringLiteral("Standard=Alt+1"), QStringLiteral("Save="), QStringLiteral("Delete=")}
        << QStringList() << 0;
    QTest::newRow("the reserved name is refused")
        << QStringList{QStringLiteral("Standard")}
        << QStringList{QStringLiteral("Standard=Alt+1"), QStringLiteral("Save="), QStringLiteral("Delete=")}
        << QStringList() << 1;
    // The same name is saved twice. The menu must not list it a second time, and no message box is
    // counted.
    QTest::newRow("overwriting keeps one entry")
        << QStringList{QStringLiteral("Edit"), QStringLiteral("Edit")}
        << QStringList{QStringLiteral("Standard=Alt+1"), QStringLiteral("Edit=Alt+2"), QStringLiteral("Save="),
                       QStringLiteral("Delete=")}
        << QStringList{QStringLiteral("Edit")} << 0;
    QStringList ten;
    QStringList tenMenu{QStringLiteral("Standard=Alt+1")};
    // Standard has Alt+1, so arrangement i gets Alt+(i+1): A1 has Alt+2 and A8 has Alt+9. A9 would
    // need a tenth number and is expected with no key.
    for (int i = 1; i <= 9; ++i) {
        ten << QStringLiteral("A%1").arg(i);
        tenMenu << QStringLiteral("A%1=%2").arg(i).arg(i < 9 ? QStringLiteral("Alt+%1").arg(i + 1) : QString());
    }
    tenMenu << QStringLiteral("Save=") << QStringLiteral("Delete=");
    QTest::newRow("Alt numbers run to 9, the ninth arrangement has none") << ten << tenMenu << ten << 0;
}

void TestWindowShell::arrangements()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, stored);
    QFETCH(int, warnings);
    DlgObjectMainWindow window(0);
    int warned = 0;
    QString answer;
    // One responder serves both kinds of dialog: it types the current answer into an input box and
    // counts message boxes. It refers to this function's local variables, so it is valid only
    // while the test runs.
    m_runner->respond = [&](QDialog *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            input->setTextValue(answer);
            return int(QDialog::Accepted);
        }
        if (qobject_cast<QMessageBox *>(dialog))
            ++warned;
        return int(QDialog::Accepted);
    };
    // Save is always next to last, with Delete behind it, so it is counted from the end. The
    // pointer is reused for each name, which requires the menu to keep this same action when new
    // arrangements are inserted.
    QAction *save = window.windowArrangementsMenu()->actions().at(
        window.windowArrangementsMenu()->actions().size() - 2);
    for (const QString &name : typed) {
        answer = name;
        save->trigger();
    }
    QCOMPARE(shortcutsOf(window.windowArrangementsMenu()), menu);
    QSettings settings;
    // Each arrangement's name is a key directly in this group, so childKeys() gives the saved
    // names. They come in the store's order, not in the order of saving, hence the sorting on both
    // sides.
    settings.beginGroup(QStringLiteral("mainwindow/savedWindowStates"));
    QStringList keys = settings.childKeys();
    settings.endGroup();
    keys.sort();
    QStringList sortedStored = stored;
    sortedStored.sort();
    QCOMPARE(keys, sortedStored);
    QCOMPARE(warned, warnings);

    // A window made later lists what was saved; past nine the number only shows.
    if (stored.size() == 9) {
        // In the row with nine names Standard is at index 0 and A1 to A9 are at 1 to 9, so index 9
        // is A9. The window that saved it showed no key, but one built from the settings shows the
        // number 10.
        DlgObjectMainWindow later(0);
        QCOMPARE(later.windowArrangementsMenu()->actions().at(9)->shortcut(),
                 QKeySequence(QStringLiteral("Alt+10"), QKeySequence::NativeText));
    }
}

void TestWindowShell::deletingAnArrangementRenumbers()
{
    DlgObjectMainWindow window(0);
    QMenu *menu = window.windowArrangementsMenu();
    QString answer;
    m_runner->respond = typeInto(&answer);
    // Both actions are fetched once and used after the menu has grown and shrunk, so saving and
    // deleting must leave these two objects in place.
    QAction *save = menu->actions().at(menu->actions().size() - 2);
    QAction *remove = menu->actions().last();
    for (const char *name : {"One", "Two", "Three"}) {
        answer = QLatin1String(name);
        save->trigger();
    }
    // Standard is given a different key first. Finding Alt+1 on it afterwards proves that deleting
    // hands out the keys anew from the top of the menu, and not just behind the gap.
    menu->actions().first()->setShortcut(QKeySequence(QStringLiteral("Ctrl+F12")));
    answer = QStringLiteral("Two");
    remove->trigger();
    // Before the deletion One, Two and Three had Alt+2, Alt+3 and Alt+4. With Two gone, Three
    // moves up from Alt+4 to Alt+3.
    QCOMPARE(shortcutsOf(menu), (QStringList{QStringLiteral("Standard=Alt+1"), QStringLiteral("One=Alt+2"),
                                             QStringLiteral("Three=Alt+3"), QStringLiteral("Save="),
                                             QStringLiteral("Delete=")}));
    QSettings settings;
    // An arrangement is stored under two keys, one for the window state and one for its docks.
    // Both must go, and those of its neighbours must stay.
    QVERIFY(!settings.contains(BcAppSettings::arrangementState(QStringLiteral("Two")).key()));
    QVERIFY(!settings.contains(BcAppSettings::arrangementDocks(QStringLiteral("Two")).key()));
    QVERIFY(settings.contains(BcAppSettings::arrangementState(QStringLiteral("Three")).key()));

    // With nothing stored Delete asks nothing.
    settings.remove(QStringLiteral("mainwindow"));
    // The menu still lists One and Three at this point, but their settings are gone. An unchanged
    // count shows that Delete goes by the settings and opens no dialog.
    const int runs = m_runner->runs;
    remove->trigger();
    QCOMPARE(m_runner->runs, runs);
}

void TestWindowShell::deleteIsOfferedOnlyWithAnArrangement()
{
    DlgObjectMainWindow window(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu *menu = window.windowArrangementsMenu();
    QString answer;
    m_runner->respond = typeInto(&answer);
    QAction *save = menu->actions().at(menu->actions().size() - 2);
    QAction *remove = menu->actions().last();
    QCOMPARE(remove->text(), QStringLiteral("Delete"));
    // Hidden panels keep their layout under a name of their own, which is no arrangement.
    window.hidePanelsAction()->trigger();
    // Proves that something is stored when Delete is checked. The disabled action then shows that
    // this internal name is left out of account, not that the store is empty.
    QVERIFY(QSettings().contains(BcAppSettings::arrangementState(QStringLiteral("__bcsw_tmp")).key()));
    QVERIFY(!remove->isEnabled());

    answer = QStringLiteral("Review");
    // Saving in this window enables Delete at once, and deleting the one arrangement, named by the
    // same answer, disables it again. No reopening of the menu is needed for either.
    save->trigger();
    QVERIFY(remove->isEnabled());
    remove->trigger();
    QVERIFY(!remove->isEnabled());

    // Saved from another window: the menu offers Delete the next time it opens.
    DlgObjectMainWindow other(0);
    answer = QStringLiteral("Shoot");
    // The other window writes to the same settings but does not notify this one, so Delete stays
    // disabled here for the moment.
    other.windowArrangementsMenu()->actions().at(other.windowArrangementsMenu()->actions().size() - 2)->trigger();
    QVERIFY(!remove->isEnabled());
    // popup() returns without waiting for a choice, unlike exec(), so the test can look at the
    // action while the menu is open. Delete must have been updated from the settings by then.
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(remove->isEnabled());
    menu->hide();
}

void TestWindowShell::captureLogAppends()
{
    DlgObjectMainWindow window(0);
    // Logged while there is no log window. A plain message must not open one, but it has to be
    // kept and shown when the log is opened later.
    window.addLogMsg(QStringLiteral("before"), false);
    QVERIFY(!window.captureLogWindow());
    window.openCaptureLog();
    window.addLogMsg(QStringLiteral("two\nlines"), false);
    // An empty message is an entry of its own and shows as a blank line; it must not be swallowed.
    window.addLogMsg(QString(), false);
    window.addLogMsg(QStringLiteral("last"), false);
    const QStringList expected{QStringLiteral("before"), QStringLiteral("two\nlines"), QString(),
                               QStringLiteral("last")};
    QCOMPARE(window.captureLog(), expected);
    // The view must match the stored entries joined by line breaks. The four entries make five
    // lines, since "two\nlines" takes two of them.
    QCOMPARE(window.captureLogView()->toPlainText(), expected.join(QLatin1Char('\n')));
}

void TestWindowShell::errorMessageOpensTheLog()
{
    DlgObjectMainWindow window(0);
    window.addLogMsg(QStringLiteral("Camera found"), false);
    QVERIFY(!window.captureLogWindow());
    // The second argument marks the message as an error, and that alone must open the log window,
    // even though the main window itself was never shown.
    window.addLogMsg(QStringLiteral("Trigger failed"), true);
    QVERIFY(window.captureLogWindow());
    QVERIFY(window.captureLogWindow()->isVisible());
    QVERIFY(window.captureLogWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
    // The log opened by the error also holds the plain message that came before it, in the order
    // of arrival.
    QCOMPARE(window.captureLogView()->toPlainText(), QStringLiteral("Camera found\nTrigger failed"));
}

void TestWindowShell::devicePanelsToggle()
{
    ShownWindow window;
    // The camera's address is what the window knows the panel by: the same pointer has to be given
    // to toggle, find and remove it.
    BcCameraControl camera;
    window->toggleCameraControlPanel(&camera);
    // A QPointer, so that the test can see the panel being destroyed at the end without touching
    // freed memory.
    QPointer<QDockWidget> panel = window->cameraControlPanel(&camera);
    QVERIFY(panel);
    QVERIFY(panel->isFloating());
    QVERIFY(panel->isVisible());
    window->toggleCameraControlPanel(&camera);
    QVERIFY(!panel->isVisible());
    // The third toggle shows the panel again. The check for the same pointer proves that the
    // second toggle hid it and did not throw it away.
    window->toggleCameraControlPanel(&camera);
    QVERIFY(panel->isVisible());
    QCOMPARE(window->cameraControlPanel(&camera), panel.data());
    // The window forgets the panel at once, so the lookup gives null straight away, while the
    // widget itself may be deleted later through the event loop. That is why the last check waits.
    window->removeCameraControlPanel(&camera);
    QVERIFY(!window->cameraControlPanel(&camera));
    QTRY_VERIFY(!panel);
}

void TestWindowShell::windowIsNotBlank()
{
    ShownWindow window;
    window->resize(1400, 900);
    const QImage image = window->grab().toImage();
    QSet<QRgb> colours;
    // Looking at every seventh pixel in both directions is enough and much quicker: an image of
    // 1400 by 900 gives 200 by 129, or 25,800 samples. The set keeps each colour once, so a window
    // filled with one colour would end with a size of 1.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 4, "the window grabbed blank");
}

void TestWindowShell::settingsReachTheWindow_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("newProjectKeys");
    QTest::newRow("OK hands the changed key to this window") << true << QStringLiteral("Ctrl+Alt+N");
    QTest::newRow("Cancel leaves the window's keys as they were") << false << QStringLiteral("Ctrl+N");
}

void TestWindowShell::settingsReachTheWindow()
{
    QFETCH(bool, accepted);
    QFETCH(QString, newProjectKeys);
    BcGlobalShortcuts &registry = DlgObjectMainWindow::shortcutRegistry();
    // Fills the registry with the main window's shortcuts, so that the settings page has a New
    // Project row to edit and the window gets its usual keys.
    registry.registerMainShortcuts();
    // A copy, taken before the shared services are changed, so that they can be put back after the
    // dialog has run.
    const BcPreferencesServices previousServices = BcPreferencesServices::current();
    BcPreferencesServices::current().shortcuts = &registry;
    DlgObjectMainWindow window(0);
    QAction *settings = actionTexted(&window, QStringLiteral("Settings..."));
    QAction *newProject = actionTexted(&window, QStringLiteral("New Project"));
    QVERIFY(settings->isEnabled());
    QCOMPARE(newProject->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    const QString title = window.windowTitle();

    QString shownTitle;
    m_runner->respond = [&](QDialog *dialog) {
        // Any other dialog is turned away. The recorded title then stays empty and the comparison
        // at the end fails.
        if (!qobject_cast<DialogObjectSettings *>(dialog))
            return int(QDialog::Rejected);
        shownTitle = dialog->windowTitle();
        // The dialog has to be shown because the clicks below need cells that are laid out and
        // have a position.
        dialog->show();
        // The user gives New Project another key on the shortcuts page.
        auto *page = dialog->findChild<ShortcutsSettingsWidget *>();
        // The category is selected before the shortcut table is searched, because New Project is
        // registered under "Main Menu".
        QTableWidget *categories = page->categoryTable();
        for (int row = 0; row < categories->rowCount(); ++row) {
            if (categories->item(row, 0)->text() == QLatin1String("Main Menu"))
                categories->setCurrentCell(row, 0);
        }
        QTableWidget *table = page->shortcutTable();
        int row = 0;
        // The row limit is tested first, since item() returns null past the last row and must not
        // be read there.
        while (row < table->rowCount() && table->item(row, 0)->text() != QLatin1String("New Project"))
            ++row;
        // A row below the visible part of the table would put the click outside the viewport.
        // visualItemRect() gives viewport coordinates, so the mouse events go to viewport() and
        // not to the table.
        table->scrollToItem(table->item(row, 1));
        const QPoint cell = table->visualItemRect(table->item(row, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        auto *editor = qobject_cast<QKeySequenceEdit *>(table->cellWidget(row, 1));
        // QVERIFY cannot be used in a function that returns a value. If no editor opened, the key
        // simply stays as it was and the check of the registered key fails later.
        if (editor) {
            editor->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+N")));
            // Setting the sequence from code does not emit editingFinished(), so the signal is
            // sent by hand, as if the user had finished typing.
            emit editor->editingFinished();
        }
        // The button ends the dialog by its own path, and result() then hands the runner the same
        // code that a real run would have returned.
        dialog->findChild<QDialogButtonBox *>()
            ->button(accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
        return dialog->result();
    };
    settings->trigger();
    // Read before the defaults are restored, which would wipe out the change. Both shared objects
    // are put back before the first comparison, because a failed one leaves the function at once.
    const QKeySequence registered = registry.shortcut(QStringLiteral("Main_NewProject"));
    registry.restoreAllDefaults();
    BcPreferencesServices::current() = previousServices;

    QCOMPARE(shownTitle, QStringLiteral("Settings"));
    // The registry holds the new key in both rows. What OK or Cancel decides is whether the open
    // window takes it over.
    QCOMPARE(registered, QKeySequence(QStringLiteral("Ctrl+Alt+N")));
    QCOMPARE(newProject->shortcut(), QKeySequence(newProjectKeys));
    QCOMPARE(window.windowTitle(), title);
}

void TestWindowShell::cloudBrowserOpensOnceAndClosingHidesIt()
{
    // Tokens stay in memory; the browser asks for a log-in, which the fake runner declines.
    BcMemorySecretStore secrets;
    // Remembered so that the shared store can be put back; the one used here is a local variable
    // and ends with this function.
    BcSecretStore *previousSecrets = BcSecretStore::instance();
    BcSecretStore::setInstance(&secrets);
    {
        // The window lives in an inner block, so it and its browser are destroyed before the
        // shared cloud objects are reset and the store is exchanged.
        DlgObjectMainWindow window(0);
        QAction *action = actionTexted(&window, QStringLiteral("Cloud Browser"));
        QVERIFY(action && action->isEnabled());
        QVERIFY(!window.cloudBrowser());
        action->trigger();
        // Held by a QPointer, so that the checks after close() can tell a hidden browser from a
        // deleted one. The second trigger must bring back this same object.
        QPointer<DlgBcloudBrowser> browser = window.cloudBrowser();
        QVERIFY(browser && browser->isVisible());
        QCOMPARE(browser->parentWidget(), &window);
        browser->close();
        QVERIFY(browser && !browser->isVisible());
        action->trigger();
        QCOMPARE(window.cloudBrowser(), browser.data());
        QVERIFY(browser->isVisible());
        // The log-in request comes through the event loop, so the test waits for it. One run is
        // expected although the browser was opened twice.
        QTRY_COMPARE(m_runner->runs, 1);
    }
    // These shared objects are dropped while the local store still exists, and only then is the
    // previous store put back.
    BcloudAuth::setInstance(nullptr);
    BcloudApi::setInstance(nullptr);
    BcSecretStore::setInstance(previousSecrets);
}

void TestWindowShell::ctrlYRedoesBesideThePlatformKey()
{
    ShownWindow window;
    window->activateWindow();
    // Shortcuts are matched for the active window, so without this wait the key press below could
    // go unnoticed.
    QVERIFY(QTest::qWaitForWindowActive(window.window));
    QAction *redo = actionTexted(window.window, QStringLiteral("Redo"));
    // The platform's own redo keys are asked from Qt and not written out, so the check holds on
    // any platform. All of them must remain beside the added Ctrl+Y.
    for (const QKeySequence &platform : QKeySequence::keyBindings(QKeySequence::Redo))
        QVERIFY(redo->shortcuts().contains(platform));
    BcObjectProjectController *controller = window->projectController().data();
    // Puts one step on the undo stack, which brings the index to 1, and undoing it takes the index
    // to 0. The return to 1 after the key press can then come only from the redo.
    controller->slotAddUndoDummy(QStringLiteral("edit"));
    controller->undoStack()->undo();
    QCOMPARE(controller->undoStack()->index(), 0);
    QTest::keyClick(window.window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(controller->undoStack()->index(), 1);
}

void TestWindowShell::ctrlTabHidesPanelsFromADock()
{
    // Registered before the window is built, so that its hide action gets Ctrl+Tab from the start.
    DlgObjectMainWindow::shortcutRegistry().registerShortcut(
        QStringLiteral("Main_HidePanels"), QKeySequence(QStringLiteral("Ctrl+Tab")), QStringLiteral("Hide Panels"),
        QStringLiteral("Main Menu"), QStringLiteral("Main/Viewer"));
    ShownWindow window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.window));
    QDockWidget *lightTable = window->dockWidget(QStringLiteral("lighttable"));
    QVERIFY(lightTable && lightTable->isVisible());
    // Any scroll area inside the light table will do. What matters is that the focus lies in a
    // dock's contents and not in the main window itself.
    QWidget *inDock = lightTable->widget()->findChild<QAbstractScrollArea *>();
    QVERIFY(inDock);
    inDock->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), inDock);
    // The key goes to the focused widget, which might use Tab keys itself. The panels disappear
    // only if the window's shortcut still gets it.
    QTest::keyClick(inDock, Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(!lightTable->isVisible());
    QCOMPARE(window->hidePanelsAction()->text(), QStringLiteral("Show Panels"));
}

TURNSCOPE_TEST(TestWindowShell);
#include "tst_windowshell.moc"
