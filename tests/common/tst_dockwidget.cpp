/*
 * Builds docks under different settings, then floats, maximises and tabs them, and compares their
 * icons, sizes and positions. Button icons are compared as rendered images against the resource
 * files they should come from. Settings are written before the dock is constructed, and cleanup()
 * removes them so that the next test starts from the defaults. Floating, maximising and tabbing
 * are tried in a main window that is already on screen, since they depend on real window events.
 */
#include "common/bcappsettings.h"
#include "common/bcdockwidget.h"
#include "testsupport/testsupport.h"
#include "widgettestsupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QtTest>

// Stands in for the project window: docks recognise it by its class name.
class DlgObjectMainWindow : public QMainWindow
{
    Q_OBJECT
};

namespace {

// QIcon offers no comparison by content, so both sides are rendered at the same size and in the
// same pixel format, and the images are compared instead.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage fileImage(const QString &path)
{
    return iconImage(QIcon(path));
}

} // namespace

class TestDockWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. The row for a missing theme setting relies
    // on it, as do the tests that expect bright images without setting a theme.
    void cleanup()
    {
        QSettings().remove(BcAppSettings::darkTheme.key());
        QSettings().remove(BcAppSettings::smallToolbarIcons.key());
    }

    void startsWithTheDefaultGeometry()
    {
        BcDockWidget dock(QStringLiteral("History"), QStringLiteral(":/images/about.png"));
        // This rectangle doubles as the mark for "nothing saved yet": the floating test waits
        // until it differs from 400 x 600.
        QCOMPARE(dock.restoreGeometry, QRect(0, 0, 400, 600));
        QVERIFY(!dock.maximized);
        QVERIFY(dock.features() & QDockWidget::DockWidgetFloatable);
    }

    void themeChoosesTheButtonImages_data()
    {
        // A QVariant rather than a bool, so that an invalid value can stand for a setting that was
        // never stored.
        QTest::addColumn<QVariant>("darkTheme");
        QTest::addColumn<QString>("suffix");
        // A missing setting counts as dark, which calls for the bright images.
        QTest::newRow("setting missing: bright images") << QVariant() << "_bright";
        QTest::newRow("dark theme off: plain images") << QVariant(false) << "";
    }

    void themeChoosesTheButtonImages()
    {
        QFETCH(QVariant, darkTheme);
        QFETCH(QString, suffix);
        if (darkTheme.isValid())
            QSettings().setValue(BcAppSettings::darkTheme.key(), darkTheme);
        BcDockWidget dock(QStringLiteral("History"), QStringLiteral(":/images/about.png"));
        // The suffix goes before the extension: "_bright" gives dockmax_bright.png, an empty one
        // dockmax.png.
        QCOMPARE(iconImage(dock.maximizeButton->icon()), fileImage(":/images/dockmax" + suffix + ".png"));
        QCOMPARE(iconImage(dock.dockButton->icon()), fileImage(":/images/dockdock" + suffix + ".png"));
        QCOMPARE(iconImage(dock.closeButton->icon()), fileImage(":/images/dockclose" + suffix + ".png"));
        QVERIFY(dock.maximizeButton->text().isEmpty());
        QVERIFY(dock.maximizeButton->isFlat());
    }

    void iconSizeFollowsTheToolbarSetting_data()
    {
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("side");
        QTest::newRow("small icons") << 1 << 24;
        QTest::newRow("normal icons") << 0 << 32;
    }

    void iconSizeFollowsTheToolbarSetting()
    {
        QFETCH(int, small);
        QFETCH(int, side);
        QSettings().setValue(BcAppSettings::smallToolbarIcons.key(), small);
        BcDockWidget dock(QStringLiteral("History"), QStringLiteral(":/images/about.png"));
        // Measured in logical pixels: on a screen with a ratio of 2, a side of 24 is held as 48
        // real pixels. The next check compares real pixels, so it uses size() instead.
        QCOMPARE(dock.iconLabel->pixmap().deviceIndependentSize().toSize(), QSize(side, side));
        QVERIFY(dock.windowIcon().availableSizes().contains(dock.iconLabel->pixmap().size()));
    }

    void floatingNudgesTheDock()
    {
        QMainWindow window;
        auto *dock = new BcDockWidget(QStringLiteral("History"), QStringLiteral(":/images/about.png"), &window);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!dock->maximizeButton->isHidden());

        const QPoint before = dock->pos();
        // Called by name, so the slot need not be public, but a renamed slot shows up only when
        // the test runs.
        QMetaObject::invokeMethod(dock, "slotAfterDetached", Q_ARG(bool, true));
        // Detaching shifts the dock by 15 pixels both ways, for example from 0, 0 to 15, 15.
        // Docking again, below, does not shift it back.
        QCOMPARE(dock->pos(), before + QPoint(15, 15));
        QMetaObject::invokeMethod(dock, "slotAfterDetached", Q_ARG(bool, false));
        QCOMPARE(dock->pos(), before + QPoint(15, 15));

        dock->dockButton->click();
        QVERIFY(dock->isFloating());
        QVERIFY(!dock->maximizeButton->isHidden());
        // The geometry is saved some time after the click, once events have been handled, so the
        // test polls for up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(dock->restoreGeometry != QRect(0, 0, 400, 600), 5000);
        QCOMPARE(dock->restoreGeometry, dock->geometry());
    }

    void maximiseSwapsTheIcon()
    {
        QMainWindow window;
        auto *dock = new BcDockWidget(QStringLiteral("History"), QStringLiteral(":/images/about.png"), &window);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dock->setFloating(true);
        const QRect saved(40, 50, 300, 200);
        // Set by hand, so that the dock has a known geometry to return to from the maximised
        // state.
        dock->restoreGeometry = saved;

        dock->maximizeButton->click();
        // The window system may answer the request late, so the flag is polled rather than read at
        // once.
        QTRY_VERIFY(dock->maximized);
        QCOMPARE(iconImage(dock->maximizeButton->icon()), fileImage(":/images/dockmin_bright.png"));

        // The dock button on a maximised dock first puts the saved geometry back.
        dock->dockButton->click();
        QVERIFY(!dock->maximized);
        QVERIFY(!dock->isFloating());
        QCOMPARE(iconImage(dock->maximizeButton->icon()), fileImage(":/images/dockmax_bright.png"));
    }

    void tabsShowTheDockIcons_data()
    {
        QTest::addColumn<bool>("projectWindow");
        QTest::newRow("in the project window") << true;
        QTest::newRow("in another window") << false;
    }

    void tabsShowTheDockIcons()
    {
        QFETCH(bool, projectWindow);
        // The window owns both docks and deletes them. DlgObjectMainWindow has its own Q_OBJECT,
        // without which its meta object would still report the class name QMainWindow.
        std::unique_ptr<QMainWindow> window(projectWindow ? new DlgObjectMainWindow : new QMainWindow);
        auto *first = new BcDockWidget(QStringLiteral("History"), QStringLiteral(":/images/about.png"), window.get());
        auto *second = new BcDockWidget(QStringLiteral("Output"), QStringLiteral(":/images/warning.png"), window.get());
        window->setCentralWidget(new QLabel(QStringLiteral("centre")));
        window->addDockWidget(Qt::LeftDockWidgetArea, first);
        window->addDockWidget(Qt::LeftDockWidgetArea, second);
        window->tabifyDockWidget(first, second);
        window->resize(600, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTabBar *tabs = nullptr;
        // The main window makes the tab bar itself once docks share a place, so the test looks for
        // a bar with two tabs until one turns up.
        QTRY_VERIFY([&] {
            for (QTabBar *bar : window->findChildren<QTabBar *>())
                if (bar->count() == 2)
                    tabs = bar;
            return tabs != nullptr;
        }());
        // Calls the slot directly, so the icons are set before the check without waiting for a
        // dock to move.
        QMetaObject::invokeMethod(first, "sparklePixieDust", Q_ARG(Qt::DockWidgetArea, Qt::LeftDockWidgetArea));
        // Tabs carry icons only in the project window; in another window they must stay without.
        for (int i = 0; i < tabs->count(); ++i)
            QCOMPARE(tabs->tabIcon(i).isNull(), !projectWindow);
    }

    void titleBarIsPainted()
    {
        QMainWindow window;
        auto *dock = new BcDockWidget(QStringLiteral("History"), QStringLiteral(":/images/about.png"), &window);
        dock->setWidget(new QLabel(QStringLiteral("contents")));
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(WidgetTestSupport::isNotBlank(dock->grab().toImage()));
    }
};

TURNSCOPE_TEST(TestDockWidget);
#include "tst_dockwidget.moc"
