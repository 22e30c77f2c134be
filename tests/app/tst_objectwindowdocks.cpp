// The object window's docks as a user finds them at the window's usual sizes, History and
// Capture open: every panel of the left dock whole (no sideways scrolling), tab titles that
// tell the docks apart, the export buttons in view, the picture fitted to its view, and an empty hotspot list that shows no row.
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bccollapseheader.h"
#include "common/bcdialogrunner.h"
#include "common/bcscreenfit.h"
#include "docks/dockwidgethotspotlist.h"
#include "docks/dockwidgetproperties.h"
#include "docks/hotspotstable.h"
#include "docks/objectpropertieswidget.h"
#include "export/dockwidgetoutput.h"
#include "image/bcimage.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectviewer.h"

#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace objectwindowdocks {

// Whether widget can be seen whole where it is: no part of it clipped by a scroll area.
bool wholeInView(const QWidget *widget)
{
    return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

// The scroll areas of a dock that scroll sideways now, by their object and class names.
QStringList sidewaysScrolling(const QDockWidget *dock)
{
    QStringList found;
    for (const QScrollArea *area : dock->findChildren<QScrollArea *>()) {
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            found << QStringLiteral("%1 (%2)").arg(area->widget() ? area->widget()->metaObject()->className() : "none",
                                                   dock->windowTitle());
    }
    return found;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace objectwindowdocks

class TestObjectWindowDocks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void leftDockAtTheUsualSizes_data();
    void leftDockAtTheUsualSizes();
    void noDocksMakeTheWindowTallerThanTheScreen();

private:
    DlgObjectMainWindow *openWindow(const QSize &size);

    QTemporaryDir *m_dir = nullptr;
    DlgObjectMainWindow *m_window = nullptr;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    BcScreenFit::AreaSource m_previousArea;
};

void TestObjectWindowDocks::init()
{
    QSettings().clear();
    m_dir = new QTemporaryDir;
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
    m_previousArea = BcScreenFit::availableArea();
}

void TestObjectWindowDocks::cleanup()
{
    delete m_window;
    m_window = nullptr;
    BcScreenFit::availableArea() = m_previousArea;
    BcDialogRunner::setCurrent(m_previousRunner);
    delete m_dir;
    m_dir = nullptr;
}

DlgObjectMainWindow *TestObjectWindowDocks::openWindow(const QSize &size)
{
    ViewerFixture::Grid grid;
    grid.columns = 4;
    grid.size = QSize(640, 480);
    const QString file = ViewerFixture::writeProject(m_dir->path(), grid);
    {
        // An output, so that the output dock shows its buttons.
        QFile project(file);
        if (!project.open(QIODevice::ReadWrite))
            return nullptr;
        QString text = QString::fromUtf8(project.readAll());
        text.replace(QStringLiteral("</object>"),
                     QStringLiteral("<output><htmlcss><filename>output/object.xml</filename></htmlcss></output></object>"));
        project.resize(0);
        project.write(text.toUtf8());
    }
    // A screen with room for the window, which comes up at the size it was left at.
    BcScreenFit::availableArea() = [size](const QPoint &) { return QRect(QPoint(0, 0), size + QSize(100, 100)); };
    BcAppSettings::windowSize.setValue(size);
    BcAppSettings::windowPosition.setValue(QPoint(0, 0));
    m_window = new DlgObjectMainWindow(0);
    if (m_window->loadProjectFile(file, QString()) != 0)
        return nullptr;
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        return nullptr;
    // As a user opens them once the window is up.
    m_window->openHistory();
    m_window->openCapture();
    BcObjectViewer *viewer = m_window->viewer();
    if (!QTest::qWaitFor([viewer] { return viewer->displayedImage() != nullptr; }, 10000))
        return nullptr;
    objectwindowdocks::settle();
    return m_window;
}

void TestObjectWindowDocks::leftDockAtTheUsualSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1500 x 900") << QSize(1500, 900);
    QTest::newRow("1024 x 700") << QSize(1024, 700);
    QTest::newRow("1200 x 800") << QSize(1200, 800);
    QTest::newRow("1820 x 980, a full HD screen's default") << QSize(1820, 980);
}

void TestObjectWindowDocks::leftDockAtTheUsualSizes()
{
    using namespace objectwindowdocks;
    QFETCH(QSize, size);
    QVERIFY(openWindow(size));
    QCOMPARE(m_window->width(), size.width());
    // History opened below the left tabs asks for more height than 700 pixels leave.
    QCOMPARE(m_window->height(), size.height());

    // Tab titles whole, so that no two docks read alike.
    int tabBars = 0;
    for (QTabBar *bar : m_window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        ++tabBars;
        QStringList titles;
        for (int i = 0; i < bar->count(); ++i) {
            titles << bar->tabText(i);
            QVERIFY2(bar->tabRect(i).width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                     qPrintable(QStringLiteral("'%1' is cut: %2 px").arg(bar->tabText(i)).arg(bar->tabRect(i).width())));
        }
        titles.removeDuplicates();
        QCOMPARE(titles.size(), bar->count());
    }
    QVERIFY(tabBars > 0);

    // Every dock of the left area, and every panel of the properties dock, without sideways scrolling.
    QList<QDockWidget *> leftDocks;
    for (QDockWidget *dock : m_window->findChildren<QDockWidget *>()) {
        if (!dock->isFloating() && m_window->dockWidgetArea(dock) == Qt::LeftDockWidgetArea && !dock->isHidden())
            leftDocks << dock;
    }
    QVERIFY(leftDocks.size() >= 3);
    for (QDockWidget *dock : std::as_const(leftDocks)) {
        dock->raise();
        settle();
        QVERIFY2(sidewaysScrolling(dock).isEmpty(), qPrintable(sidewaysScrolling(dock).join(QLatin1String(", "))));
    }
    auto *properties = m_window->findChild<DockWidgetProperties *>();
    QVERIFY(properties);
    properties->raise();
    const auto openAllSections = [properties] {
        for (BcCollapseHeader *header : properties->currentWidget()->findChildren<BcCollapseHeader *>()) {
            header->setSoloMode(false);
            header->setOpen(true, true);
        }
        settle();
    };
    for (int tab = 0; tab < properties->tabs()->tabWidget()->count(); ++tab) {
        properties->tabs()->tabWidget()->setCurrentIndex(tab);
        openAllSections();
        QVERIFY2(sidewaysScrolling(properties).isEmpty(), qPrintable(QStringLiteral("tab %1").arg(tab)));
    }
    for (int tool = CropTool; tool <= TransformationTool; ++tool) {
        properties->currentViewerToolChanged(ObjectViewerTool(tool));
        openAllSections();
        QVERIFY2(sidewaysScrolling(properties).isEmpty(), qPrintable(QStringLiteral("tool %1").arg(tool)));
    }

    // The buttons that export stay in view however short the output dock is.
    auto *output = m_window->findChild<DockWidgetOutput *>();
    QVERIFY(output);
    output->raise();
    settle();
    for (QWidget *button : {static_cast<QWidget *>(output->generateButton()), static_cast<QWidget *>(output->openButton()),
                            static_cast<QWidget *>(output->packageButton())})
        QVERIFY2(wholeInView(button), qPrintable(button->toolTip()));

    // The picture fitted to its view once the window has its size: the next larger zoom
    // would not fit.
    BcObjectViewer *viewer = m_window->viewer();
    QTRY_VERIFY(viewer->followsViewSize());
    const QComboBox *zoom = viewer->zoomBox();
    const int margin = viewer->imageView()->margin();
    const QSizeF room = QSizeF(viewer->imageView()->size()) - QSizeF(2 * margin, 2 * margin);
    const QSizeF picture = viewer->displayedImage()->size();
    const float shown = zoom->currentData().toFloat();
    QVERIFY2(shown > 0 && picture.width() * shown < room.width() && picture.height() * shown < room.height(),
             qPrintable(zoom->currentText()));
    if (zoom->currentIndex() + 1 < zoom->count()) {
        const float next = zoom->itemData(zoom->currentIndex() + 1).toFloat();
        QVERIFY2(!(picture.width() * next < room.width() && picture.height() * next < room.height()),
                 qPrintable(QStringLiteral("%1 in %2 x %3").arg(zoom->currentText()).arg(room.width()).arg(room.height())));
    }

    // No hotspot: a line saying so, no row that looks like one without a name.
    auto *hotspots = m_window->findChild<DockWidgetHotspotList *>();
    QVERIFY(hotspots);
    hotspots->raise();
    settle();
    QVERIFY(!hotspots->table()->isVisible());
    QVERIFY(hotspots->emptyLabel()->isVisible());
    QTest::mouseClick(hotspots->pointButton(), Qt::LeftButton);
    settle();
    QCOMPARE(hotspots->table()->hotspots().size(), 1);
    QVERIFY(hotspots->table()->isVisible());
    QVERIFY(!hotspots->emptyLabel()->isVisible());
    // Its row and the titles read whole at the dock's width.
    for (int column = 0; !hotspots->table()->columnTitle(column).isEmpty(); ++column) {
        QCOMPARE(hotspots->table()->shownText(-1, column), hotspots->table()->columnTitle(column));
        QVERIFY2(!hotspots->table()->shownText(0, column).contains(QChar(0x2026)),
                 qPrintable(hotspots->table()->shownText(0, column)));
    }
}

// On a 1024 x 700 screen, whatever docks are open together, the window never grows past
// the screen's free area: a dock that needs more room scrolls or shares it.
void TestObjectWindowDocks::noDocksMakeTheWindowTallerThanTheScreen()
{
    using namespace objectwindowdocks;
    QVERIFY(openWindow(QSize(924, 600)));
    const QRect area = BcScreenFit::availableArea()(QPoint(0, 0));
    QCOMPARE(area.size(), QSize(1024, 700));
    using Opener = void (DlgObjectMainWindow::*)();
    const QList<Opener> openers{&DlgObjectMainWindow::openCapture,    &DlgObjectMainWindow::openProperties,
                                &DlgObjectMainWindow::openLightTable, &DlgObjectMainWindow::openHistory,
                                &DlgObjectMainWindow::openOverview,   &DlgObjectMainWindow::openOutput,
                                &DlgObjectMainWindow::openHotspotList};
    const QStringList names = DlgObjectMainWindow::dockWidgetNames();
    QCOMPARE(names.size(), openers.size());
    for (int combination = 0; combination < (1 << openers.size()); ++combination) {
        for (int dock = 0; dock < openers.size(); ++dock) {
            if (combination & (1 << dock))
                (m_window->*openers.at(dock))();
            else if (QDockWidget *widget = m_window->dockWidget(names.at(dock)))
                widget->hide();
        }
        settle();
        QStringList open;
        for (int dock = 0; dock < openers.size(); ++dock) {
            if (combination & (1 << dock))
                open << names.at(dock);
        }
        const QString which = open.join(QLatin1String(", "));
        QVERIFY2(m_window->minimumSizeHint().height() <= area.height(),
                 qPrintable(QStringLiteral("%1 need %2 px").arg(which).arg(m_window->minimumSizeHint().height())));
        QVERIFY2(m_window->frameGeometry().bottom() <= area.bottom(),
                 qPrintable(QStringLiteral("%1: bottom at %2").arg(which).arg(m_window->frameGeometry().bottom())));
    }
}

TURNSCOPE_TEST(TestObjectWindowDocks);
#include "tst_objectwindowdocks.moc"
