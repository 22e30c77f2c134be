// The project window on small screens: the standard arrangement fits, the image keeps
// room to work in, and the light table gets its height back when the window grows.
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcscreenfit.h"
#include "docks/dockwidgetlighttable.h"
#include "docks/dockwidgetproperties.h"
#include "docks/imagesthumbnailscrollarea.h"
#include "docks/imagesthumbnailview.h"
#include "export/dockwidgetoutput.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectviewer.h"

#include "testsupport/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QDockWidget>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include <utility>

namespace {

// A first project window whose remembered size is size: shown in the standard
// arrangement, as on a screen that holds that size and no more.
struct FittedWindow
{
    explicit FittedWindow(const QSize &size, const QSize &screen = QSize())
        : previousArea(BcScreenFit::availableArea())
    {
        // Room for the border the platform draws round the window besides.
        const QRect area(QPoint(0, 0), screen.isValid() ? screen : size + QSize(50, 50));
        BcScreenFit::availableArea() = [area](const QPoint &) { return area; };
        QSettings().setValue(BcAppSettings::windowSize.key(), size);
        window = new DlgObjectMainWindow(0);
        window->show();
    }
    ~FittedWindow()
    {
        delete window.data();
        BcScreenFit::availableArea() = previousArea;
    }

    QDockWidget *dock(const char *name) const { return window->dockWidget(QLatin1String(name)); }

    QPointer<DlgObjectMainWindow> window;
    BcScreenFit::AreaSource previousArea;
};

// Lets the window finish what it queued: the layouts it posted and the timers that fit
// its docks to the screen.
void settle()
{
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
}

QAction *arrangementAction(DlgObjectMainWindow *window, const QString &name)
{
    for (QAction *action : window->windowArrangementsMenu()->actions()) {
        if (action->text() == name)
            return action;
    }
    return nullptr;
}

QString describeSize(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QAction *windowMenuAction(QWidget *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Where a dock is: its area, whether it floats, and the names of the docks it is tabbed
// with (of those given).
QString placeOf(DlgObjectMainWindow *window, QDockWidget *dock, const QStringList &among)
{
    const QList<QDockWidget *> others = window->tabifiedDockWidgets(dock);
    QStringList tabbed;
    for (const QString &name : among) {
        if (QDockWidget *other = window->dockWidget(name); other && others.contains(other))
            tabbed << name;
    }
    return QStringLiteral("area %1%2, tabbed with [%3]")
        .arg(int(window->dockWidgetArea(dock)))
        .arg(dock->isFloating() ? QStringLiteral(", floating") : QString(), tabbed.join(QLatin1Char(' ')));
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void smallWindowsFit_data();
    void smallWindowsFit();
    void lightTableHeightReturns();
    void largerScreensSettingsComeBackInside();
    void outputButtonsAreWhollyVisible_data();
    void outputButtonsAreWhollyVisible();
    void windowComesBackAsItWasClosed_data();
    void windowComesBackAsItWasClosed();
    void dockClosedAtQuitComesBackInItsPlace_data();
    void dockClosedAtQuitComesBackInItsPlace();
    void everyDialogFitsTheScreen();

private:
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestWindowFit::init()
{
    QSettings().clear();
    m_previousRunner = BcDialogRunner::setCurrent(std::make_shared<BcFakeDialogRunner>());
}

void TestWindowFit::cleanup()
{
    BcDialogRunner::setCurrent(m_previousRunner);
}

void TestWindowFit::smallWindowsFit_data()
{
    QTest::addColumn<QSize>("size");
    // The least width of the image area; 0 only asks that it is there.
    QTest::addColumn<int>("imageWidth");
    // Where the output dock goes: a column of its own while there is room.
    QTest::addColumn<int>("outputArea");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1000 << int(Qt::RightDockWidgetArea);
    QTest::newRow("1280x800") << QSize(1280, 800) << 400 << int(Qt::RightDockWidgetArea);
    QTest::newRow("1024x700") << QSize(1024, 700) << 400 << int(Qt::LeftDockWidgetArea);
    QTest::newRow("800x600") << QSize(800, 600) << 250 << int(Qt::LeftDockWidgetArea);
}

void TestWindowFit::smallWindowsFit()
{
    QFETCH(QSize, size);
    QFETCH(int, imageWidth);
    QFETCH(int, outputArea);
    FittedWindow f(size);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.data()));
    // A window made smaller than its least size lays its controls over each other.
    const QSize least = f.window->minimumSizeHint();
    QVERIFY2(least.width() <= size.width() && least.height() <= size.height(), qPrintable(describeSize(least)));
    QTRY_COMPARE(f.window->size(), size);

    QDockWidget *properties = f.dock("properties");
    QVERIFY(properties->isVisible());
    QVERIFY2(properties->width() >= DockWidgetProperties::defaultWidth, qPrintable(QString::number(properties->width())));
    const QRect central = f.window->centralWidget()->geometry();
    QVERIFY(!central.intersects(properties->geometry()));
    QWidget *image = f.window->viewer()->imageView();
    QVERIFY2(image->width() >= imageWidth, qPrintable(QString::number(image->width())));
    QVERIFY(image->height() >= 150);
    QCOMPARE(int(f.window->dockWidgetArea(f.dock("output"))), outputArea);
    QVERIFY(f.window->tabifiedDockWidgets(f.dock("output")).contains(f.dock("hotspotlist")));

    // The light table shows a whole row of thumbnails.
    QDockWidget *lightTable = f.dock("lighttable");
    QVERIFY(lightTable->isVisible());
    QVERIFY2(lightTable->height() >= lightTable->minimumSizeHint().height(), qPrintable(QString::number(lightTable->height())));
    auto *thumbnails = qobject_cast<DockWidgetLightTable *>(lightTable);
    QVERIFY(thumbnails);
    QVERIFY2(thumbnails->scrollArea()->viewport()->height() >= thumbnails->view()->pitch(),
             qPrintable(QStringLiteral("viewport %1 high, a row %2")
                            .arg(thumbnails->scrollArea()->viewport()->height())
                            .arg(thumbnails->view()->pitch())));
}

void TestWindowFit::lightTableHeightReturns()
{
    const QSize size(1280, 800);
    FittedWindow f(size);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.data()));
    QTRY_COMPARE(f.window->size(), size);
    QDockWidget *lightTable = f.dock("lighttable");
    // The user drags the light table a little taller.
    const int height = lightTable->height() + 40;
    f.window->resizeDocks({lightTable}, {height}, Qt::Vertical);
    QTRY_COMPARE(lightTable->height(), height);

    // The smallest window squeezes it; growing back gives it its height again.
    f.window->resize(size.width(), f.window->minimumSizeHint().height());
    QTRY_VERIFY(lightTable->height() < height);
    f.window->resize(size);
    QTRY_COMPARE(lightTable->height(), height);
}

void TestWindowFit::largerScreensSettingsComeBackInside()
{
    // Saved on a 1920x1080 screen, started on one of 1024x700 whose free area ends above a task bar.
    const QSize screen(1024, 700);
    QSettings().setValue(BcAppSettings::windowPosition.key(), QPoint(60, 40));
    FittedWindow f(QSize(1820, 980), screen);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.data()));
    const QRect area(QPoint(0, 0), screen);
    QTRY_VERIFY2(area.contains(f.window->frameGeometry()),
                 qPrintable(describeSize(f.window->frameGeometry().size())));
    QDockWidget *lightTable = f.dock("lighttable");
    QVERIFY(lightTable->isVisible());
    const QRect table(lightTable->mapTo(f.window.data(), QPoint(0, 0)), lightTable->size());
    QVERIFY(f.window->rect().contains(table));

    // Its layout is kept as it was closed, and comes back inside again.
    f.window->saveWindowLayout();
    delete f.window.data();
    f.window = new DlgObjectMainWindow(0);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.data()));
    QTRY_VERIFY(area.contains(f.window->frameGeometry()));
}

void TestWindowFit::outputButtonsAreWhollyVisible_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("everyDock");
    for (const QSize &size : {QSize(1024, 700), QSize(924, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        QTest::addRow("%dx%d, every dock open", size.width(), size.height()) << size << true;
        QTest::addRow("%dx%d, the output dock alone", size.width(), size.height()) << size << false;
    }
}

// The output dock's buttons, the ones that export above all, are wholly in view at their
// whole height whichever docks share the window: the dock's settings scroll instead.
void TestWindowFit::outputButtonsAreWhollyVisible()
{
    QFETCH(QSize, size);
    QFETCH(bool, everyDock);
    FittedWindow f(size);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.data()));
    if (everyDock) {
        f.window->openCapture();
        f.window->openHistory();
    } else {
        for (const QString &name : DlgObjectMainWindow::dockWidgetNames()) {
            if (QDockWidget *dock = f.window->dockWidget(name); dock && name != QLatin1String("output"))
                dock->hide();
        }
    }
    auto *output = qobject_cast<DockWidgetOutput *>(f.dock("output"));
    QVERIFY(output);
    output->raise();
    // The buttons that export show once there is an output, added after the docks found
    // their places.
    settle();
    output->webAction()->trigger();
    const auto cutOff = [output](QPushButton *button) -> QString {
        const QString name = button->toolTip().section(QLatin1Char('\n'), 0, 0);
        if (!button->isVisible())
            return name + QLatin1String(": hidden");
        if (button->height() < button->sizeHint().height())
            return QStringLiteral("%1: %2 of %3 pixels high")
                .arg(name)
                .arg(button->height())
                .arg(button->sizeHint().height());
        const QRect inDock(button->mapTo(output, QPoint(0, 0)), button->size());
        if (button->visibleRegion() != QRegion(button->rect())
            || output->visibleRegion().intersected(inDock) != QRegion(inDock))
            return QStringLiteral("%1: only %2 of its %3 pixels high in view")
                .arg(name)
                .arg(button->visibleRegion().boundingRect().height())
                .arg(button->height());
        return QString();
    };
    settle();
    for (QPushButton *button : {output->addButton(), output->generateButton(), output->openButton(),
                                output->packageButton(), output->uploadButton()})
        QVERIFY2(cutOff(button).isEmpty(), qPrintable(cutOff(button)));
}

void TestWindowFit::windowComesBackAsItWasClosed_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("stored");
    // Each a set of open docks, one bit each in the order of the dock names.
    QTest::addColumn<QList<int>>("combinations");
    // A first start's size, the screen's free area less 100 both ways, with the docks the
    // first start shows.
    QTest::newRow("1024x700 screen, a first start's 924x600 window, the first start's docks")
        << QSize(1024, 700) << QRect(50, 5, 924, 600) << QList<int>{0b1110110};
    QList<int> every;
    for (int open = 0; open < (1 << DlgObjectMainWindow::dockWidgetNames().size()); ++open)
        every << open;
    QTest::newRow("1024x700 screen, 900x560 window, every combination of docks")
        << QSize(1024, 700) << QRect(60, 40, 900, 560) << every;
    QTest::newRow("1600x1000 screen, 900x560 window, every combination of docks")
        << QSize(1600, 1000) << QRect(60, 40, 900, 560) << every;
}

// Closed and started again, the window is where it was and as large as it was, whichever
// docks were open; so it is stored again. The user opens and closes docks, quits and
// starts again, one combination of docks after the other: each restart is the session in
// which the next combination is set up.
void TestWindowFit::windowComesBackAsItWasClosed()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, stored);
    QFETCH(QList<int>, combinations);
    const QRect area(QPoint(0, 0), screen);
    const BcScreenFit::AreaSource previousArea = std::exchange(BcScreenFit::availableArea(), [area](const QPoint &) {
        return area;
    });
    // The screen of its own goes, however the test ends.
    const auto restoreArea = qScopeGuard([&previousArea] { BcScreenFit::availableArea() = previousArea; });
    QSettings().setValue(BcAppSettings::windowPosition.key(), stored.topLeft());
    QSettings().setValue(BcAppSettings::windowSize.key(), stored.size());
    const QStringList names = DlgObjectMainWindow::dockWidgetNames();
    const std::vector<void (DlgObjectMainWindow::*)()> openers = {
        &DlgObjectMainWindow::openCapture,  &DlgObjectMainWindow::openProperties, &DlgObjectMainWindow::openLightTable,
        &DlgObjectMainWindow::openHistory,  &DlgObjectMainWindow::openOverview,   &DlgObjectMainWindow::openOutput,
        &DlgObjectMainWindow::openHotspotList};
    QCOMPARE(openers.size(), size_t(names.size()));
    // Where and how large the window is: first the stored place and size, inside the
    // screen; later where it was when it was closed.
    QRect expected = BcScreenFit::fitted(stored, area);
    QStringList failures;
    const auto check = [&](DlgObjectMainWindow *window, const QString &when, bool mayBePushed) {
        const QRect shown(window->pos(), window->size());
        // Docks that cannot share the window's height however little each takes push it
        // to just the height they need, and no more.
        if (mayBePushed && shown.topLeft() == expected.topLeft() && shown.width() == expected.width()
            && shown.height() > expected.height() && shown.height() == window->minimumSizeHint().height()) {
            expected = shown;
            return;
        }
        if (shown != expected)
            failures << QStringLiteral("%1: %2,%3 %4 instead of %5,%6 %7")
                            .arg(when)
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(describeSize(shown.size()))
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(describeSize(expected.size()));
        expected = shown;
    };
    const auto start = [&] {
        auto *window = new DlgObjectMainWindow(0);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            failures << QStringLiteral("not shown");
        settle();
        return window;
    };
    QPointer<DlgObjectMainWindow> window = start();
    check(window, QStringLiteral("first start"), false);
    for (const int open : std::as_const(combinations)) {
        QStringList openNames;
        for (int id = 0; id < names.size(); ++id) {
            if (open & (1 << id))
                openNames << names.at(id);
        }
        const QString docks = QStringLiteral("docks ")
                              + (openNames.isEmpty() ? QStringLiteral("none") : openNames.join(QLatin1Char(' ')));
        // From the standard arrangement, as the user asks for it in the window menu.
        if (QAction *standard = arrangementAction(window, QStringLiteral("Standard")))
            standard->trigger();
        else
            failures << QStringLiteral("no standard arrangement");
        for (int id = 0; id < names.size(); ++id) {
            if (open & (1 << id))
                (window->*openers.at(size_t(id)))();
            else if (QDockWidget *dock = window->dockWidget(names.at(id)))
                dock->hide();
        }
        settle();
        check(window, docks + QStringLiteral(", before the close"), true);
        // Closed as the user closes it: its layout is kept.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        window = start();
        check(window, docks + QStringLiteral(", started again"), false);
        for (int id = 0; id < names.size(); ++id) {
            QDockWidget *dock = window->dockWidget(names.at(id));
            if ((dock && dock->isVisible()) != bool(open & (1 << id)))
                failures << QStringLiteral("%1, started again: dock %2 %3")
                                .arg(docks, names.at(id), dock && dock->isVisible() ? "open" : "closed");
        }
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failures:\n").arg(failures.size())
                                            + failures.mid(0, 20).join(QLatin1Char('\n'))));
}

void TestWindowFit::dockClosedAtQuitComesBackInItsPlace_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    const QList<std::pair<const char *, const char *>> docks = {
        {"capture", "Capture"},   {"properties", "Properties"}, {"lighttable", "Light Table"}, {"history", "History"},
        {"overview", "Overview"}, {"output", "Output"},         {"hotspotlist", "Hotspots List"}};
    for (const QSize &screen : {QSize(1024, 700), QSize(1600, 1000)}) {
        for (const auto &[name, action] : docks)
            QTest::addRow("%dx%d, %s", screen.width(), screen.height(), name)
                << screen << QString::fromLatin1(name) << QString::fromLatin1(action);
    }
}

// A dock the user closed before quitting is not made at the next start; opened from the
// Window menu then, it goes back to where it was, tabbed with the docks it was tabbed
// with, and the window keeps its size inside the screen. The start after keeps it so.
void TestWindowFit::dockClosedAtQuitComesBackInItsPlace()
{
    QFETCH(QSize, screen);
    QFETCH(QString, name);
    QFETCH(QString, action);
    const QRect area(QPoint(0, 0), screen);
    const BcScreenFit::AreaSource previousArea = std::exchange(BcScreenFit::availableArea(), [area](const QPoint &) {
        return area;
    });
    const auto restoreArea = qScopeGuard([&previousArea] { BcScreenFit::availableArea() = previousArea; });
    // A first start's place and size.
    QSettings().setValue(BcAppSettings::windowPosition.key(), QPoint(50, 5));
    QSettings().setValue(BcAppSettings::windowSize.key(), screen - QSize(100, 100));
    const auto start = [] {
        auto *window = new DlgObjectMainWindow(0);
        window->show();
        settle();
        return window;
    };
    const auto quit = [](QPointer<DlgObjectMainWindow> &window) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    };
    const QStringList names = DlgObjectMainWindow::dockWidgetNames();
    QPointer<DlgObjectMainWindow> window = start();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QAction *toggle = windowMenuAction(window, action);
    QVERIFY(toggle);
    // Brought to the front from the Window menu, then closed there.
    if (!toggle->isChecked())
        toggle->trigger();
    settle();
    QDockWidget *dock = window->dockWidget(name);
    QVERIFY(dock && dock->isVisible());
    const QString place = placeOf(window, dock, names);
    const QRect before(window->pos(), window->size());
    QVERIFY2(area.contains(window->frameGeometry()), qPrintable(describeSize(window->frameGeometry().size())));
    toggle->trigger();
    settle();
    QVERIFY(dock->isHidden());
    QVERIFY(quit(window));

    for (int session = 0; session < 2; ++session) {
        window = start();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        toggle = windowMenuAction(window, action);
        if (session == 0) {
            QVERIFY(!window->dockWidget(name) || window->dockWidget(name)->isHidden());
            toggle->trigger();
            settle();
        }
        dock = window->dockWidget(name);
        QVERIFY(dock);
        QVERIFY2(dock->isVisible(), qPrintable(QStringLiteral("session %1").arg(session)));
        // Tabbed with those of its group the window has made again.
        QStringList made;
        for (const QString &other : names) {
            if (window->dockWidget(other))
                made << other;
        }
        QString expected = place;
        {
            // The group as it was, less the docks not made again.
            const qsizetype open = expected.indexOf(QLatin1Char('['));
            QStringList group = expected.mid(open + 1, expected.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            group.erase(std::remove_if(group.begin(), group.end(), [&made](const QString &n) { return !made.contains(n); }),
                        group.end());
            expected = expected.left(open + 1) + group.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        QCOMPARE(placeOf(window, dock, names), expected);
        QVERIFY2(area.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("session %1: %2").arg(session).arg(describeSize(window->frameGeometry().size()))));
        QCOMPARE(QRect(window->pos(), window->size()), before);
        QVERIFY(quit(window));
    }
}

// Every dialog and tool window the project window opens from its menus fits a 1024x700
// screen, with every page of it chosen in turn: none is held wider or taller by what it
// shows, and none grows past the screen when a page is chosen.
void TestWindowFit::everyDialogFitsTheScreen()
{
    const QSize screen(1024, 700);
    FittedWindow f(screen - QSize(100, 100), screen);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.data()));
    settle();
    QStringList misfits;
    QStringList seen;
    const auto fits = [&screen](const QSize &size) { return size.width() <= screen.width() && size.height() <= screen.height(); };
    const auto check = [&](QWidget *window, const QString &opened) {
        const QString name = QStringLiteral("%1 (%2, from %3)").arg(window->windowTitle(), QLatin1String(window->metaObject()->className()), opened);
        seen << name;
        const auto look = [&](const QString &page) {
            if (window->layout())
                window->layout()->activate();
            QCoreApplication::processEvents();
            const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
            if (!fits(least) || !fits(window->size()))
                misfits << QStringLiteral("%1, %2: at least %3, now %4")
                               .arg(name, page, describeSize(least), describeSize(window->size()));
        };
        look(QStringLiteral("as opened"));
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                look(QStringLiteral("tab %1").arg(tabs->tabText(i)));
            }
        }
        for (QStackedWidget *pages : window->findChildren<QStackedWidget *>()) {
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                look(QStringLiteral("page %1 of %2").arg(i).arg(pages->objectName()));
            }
        }
        for (QListWidget *list : window->findChildren<QListWidget *>()) {
            for (int i = 0; i < list->count(); ++i) {
                list->setCurrentRow(i);
                look(QStringLiteral("entry %1").arg(list->item(i)->text()));
            }
        }
    };
    QString opened;
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [&](QDialog *dialog) {
        dialog->show();
        check(dialog, opened);
        dialog->hide();
        return int(QDialog::Rejected);
    };
    const auto previous = BcDialogRunner::setCurrent(runner);
    const auto restoreRunner = qScopeGuard([&previous] { BcDialogRunner::setCurrent(previous); });
    // What leaves the program or this window, opens the skin editor (another window's
    // own), reaches a site or the system's browser, or writes the user's default project.
    const QStringList leftOut{QStringLiteral("Exit"),          QStringLiteral("Close Window"),
                              QStringLiteral("Skin Editor"),   QStringLiteral("Skin Editor (Current Output)"),
                              QStringLiteral("Online Help"),   QStringLiteral("Check for Updates"),
                              QStringLiteral("Cloud Browser"), QStringLiteral("Cloud Dashboard"),
                              QStringLiteral("Save as Default")};
    QList<QAction *> actions;
    std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->menu())
                collect(action->menu());
            else if (!action->isSeparator() && !leftOut.contains(action->text()))
                actions << action;
        }
    };
    for (QMenu *menu : f.window->menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        collect(menu);
    QVERIFY(actions.size() > 20);
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    for (QAction *action : std::as_const(actions)) {
        if (!f.window || !action->isEnabled())
            continue;
        opened = action->text();
        action->trigger();
        settle();
        // The tool windows it opened beside it.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !before.contains(window) && window != f.window && !qobject_cast<QMenu *>(window)) {
                check(window, opened);
                window->close();
            }
        }
    }
    QVERIFY(f.window);
    QVERIFY2(seen.size() > 5, qPrintable(seen.join(QLatin1Char('\n'))));
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
}

TURNSCOPE_TEST(TestWindowFit);
#include "tst_windowfit.moc"
