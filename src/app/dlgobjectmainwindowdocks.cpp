// The project window's docks: opening them on first use and wiring them, their places
// between runs, hiding all at once, named arrangements, the camera and turntable
// panels and the capture log.
#include "app/dlgobjectmainwindow.h"

#include "app/bcapplication.h"
#include "app/bcdockheightkeeper.h"
#include "app/dockwidgethistory.h"
#include "capture/dockwidgetcameracontrol.h"
#include "capture/dockwidgetcapture.h"
#include "capture/dockwidgetturntablecontrol.h"
#include "common/bcappsettings.h"
#include "common/bcscreenfit.h"
#include "common/bcdialogrunner.h"
#include "docks/dockwidgethotspotlist.h"
#include "docks/dockwidgetlighttable.h"
#include "docks/dockwidgetoverview.h"
#include "docks/dockwidgetproperties.h"
#include "export/dockwidgetoutput.h"
#include "project/bcobjectprojectcontroller.h"
#include "webserver/bcwebserverdialog.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QChildEvent>
#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace dlgobjectmainwindow {

// Below this width the standard arrangement has no right column: the properties, the
// tools, an image area of a useful size and the output dock do not fit side by side.
constexpr int narrowWindowWidth = 1200;
// The least height a dock's view keeps when the docks share a short window: a little of
// it, which scrolls.
constexpr int leastDockContentHeight = 48;

// The least height a scroll area inside a dock's view keeps when the docks share a short
// window: what it shows scrolls.
constexpr int leastScrollAreaHeight = 1;

// The least height a scroll area takes in its layout: the one it was given, else its hint.
int leastHeightOf(const QWidget *widget)
{
    return widget->minimumHeight() > 0 ? widget->minimumHeight() : widget->minimumSizeHint().height();
}

QList<QAbstractScrollArea *> scrollAreasOf(const QWidget *content)
{
    QList<QAbstractScrollArea *> areas;
    for (QAbstractScrollArea *area : content->findChildren<QAbstractScrollArea *>(Qt::FindDirectChildrenOnly)) {
        if (!area->isHidden())
            areas << area;
    }
    return areas;
}

// The least height a dock's view may be given when the docks share a short window: its
// scroll areas give theirs down to a little, while what lies outside them (the output
// dock's list and export buttons above its settings) keeps its whole height, as a button
// cut in half cannot be pressed.
int leastContentHeight(const QWidget *content)
{
    const int now = content->minimumSizeHint().height();
    if (qobject_cast<const QAbstractScrollArea *>(content))
        return std::min(now, leastDockContentHeight);
    // The view's whole least height, with its scroll areas at their own least heights
    // whether or not they were squeezed before; and what is left with them squeezed.
    int whole = now;
    int rest = now;
    for (const QAbstractScrollArea *area : scrollAreasOf(content)) {
        whole += area->minimumSizeHint().height() - leastHeightOf(area);
        rest += leastScrollAreaHeight - leastHeightOf(area);
    }
    return std::max(std::min(whole, leastDockContentHeight), rest);
}

// Lets a dock's view be squeezed to its least height: the layout takes the height from its
// scroll areas, which would otherwise keep their own least heights and have the rest of
// the view squeezed in their place. Tells whether any least height changed.
bool squeezeDockContent(QWidget *content)
{
    bool changed = false;
    if (!qobject_cast<QAbstractScrollArea *>(content)) {
        for (QAbstractScrollArea *area : scrollAreasOf(content)) {
            if (area->minimumHeight() != leastScrollAreaHeight) {
                area->setMinimumHeight(leastScrollAreaHeight);
                changed = true;
            }
        }
    }
    const int least = leastContentHeight(content);
    if (content->minimumHeight() != least) {
        content->setMinimumHeight(least);
        changed = true;
    }
    return changed;
}

// The output dock's way to the window's "Save As" and the application's preview server.
class OutputDockHost : public BcOutputDockHost
{
public:
    explicit OutputDockHost(DlgObjectMainWindow *window)
        : m_window(window)
    {
    }
    bool saveProjectAs() override { return m_window && m_window->saveAsFile() == 0; }
    bool servePreview(const QString &folder, QString *prefix, int *port) override
    {
        BcApplication *application = BcApplication::instance();
        BcWebServerDialog *server = application ? application->openWebServerDialog() : nullptr;
        if (!server || !m_window)
            return false;
        const BcObjectProjectSPtr project = m_window->project();
        *prefix = server->addBasePath(folder, project ? project->fileName() : QString());
        *port = server->serverPort();
        // A folder the server refuses is opened some other way, not as an address that
        // answers nothing.
        return !prefix->isEmpty();
    }

private:
    QPointer<DlgObjectMainWindow> m_window;
};

// The arrangement under which "Hide Panels" keeps the layout it hid.
const char hiddenPanelsArrangement[] = "__bcsw_tmp";

const struct {
    const char *word;
    Qt::DockWidgetArea area;
} areaWords[] = {{"left", Qt::LeftDockWidgetArea},
                 {"right", Qt::RightDockWidgetArea},
                 {"top", Qt::TopDockWidgetArea},
                 {"bottom", Qt::BottomDockWidgetArea}};

Qt::DockWidgetArea areaOfWord(const QString &word)
{
    for (const auto &entry : areaWords) {
        if (word == QLatin1String(entry.word))
            return entry.area;
    }
    return Qt::NoDockWidgetArea;
}

QString wordOfArea(Qt::DockWidgetArea area)
{
    for (const auto &entry : areaWords) {
        if (entry.area == area)
            return QLatin1String(entry.word);
    }
    return QString();
}

// Keeps only ASCII letters, digits and blanks: arrangement names become settings keys.
QString arrangementName(const QString &typed)
{
    QString name;
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ')
            name += c;
    }
    return name;
}

} // namespace dlgobjectmainwindow

struct DlgObjectMainWindow::DockRow {
    DockId id;
    // The dock's name in the settings and the named arrangements.
    const char *name;
    Qt::DockWidgetArea area;
    // Floating docks get their stored geometry back when opened.
    bool restoresGeometry;
    // The action that shows and hides the dock.
    QAction *DlgObjectMainWindow::*action;
    // Builds the dock (its title and object name are its own) and wires it to the
    // project, the viewer and the window.
    QDockWidget *(*create)(DlgObjectMainWindow &window, BcObjectProject *project, BcObjectViewer *viewer);
};

// Every dock of the window, in the order of the dock ids; a new dock is one row here.
const std::vector<DlgObjectMainWindow::DockRow> &DlgObjectMainWindow::dockRows()
{
    using W = DlgObjectMainWindow;
    static const std::vector<DockRow> rows = {
        {CaptureDock, "capture", Qt::RightDockWidgetArea, false, &W::m_captureAction,
         [](W &w, BcObjectProject *p, BcObjectViewer *viewer) -> QDockWidget * {
             auto *dock = new DockWidgetCapture(w.m_controller, &w);
             dock->viewer = viewer;
             connect(p, &BcObjectProject::objectProjectChanged, dock, &DockWidgetCapture::projectChanged);
             connect(dock, &DockWidgetCapture::toggleCameraControlPanel, &w, &W::toggleCameraControlPanel);
             connect(dock, &DockWidgetCapture::removeCameraControlPanel, &w, &W::removeCameraControlPanel);
             connect(dock, &DockWidgetCapture::toggleTurntableControlPanel, &w, &W::toggleTurntableControlPanel);
             connect(dock, &DockWidgetCapture::removeTurntableControlPanel, &w, &W::removeTurntableControlPanel);
             connect(dock, &DockWidgetCapture::addLogMsg, &w, &W::addLogMsg);
             w.m_captureDock = dock;
             return dock;
         }},
        {PropertiesDock, "properties", Qt::LeftDockWidgetArea, true, &W::m_propertiesAction,
         [](W &w, BcObjectProject *p, BcObjectViewer *viewer) -> QDockWidget * {
             using D = DockWidgetProperties;
             auto *dock = new D(w.m_controller, &w);
             connect(p, &BcObjectProject::objectProjectChanged, dock, &D::projectChanged);
             connect(p, &BcObjectProject::activeObjectElementChanged, dock, &D::activeObjectElementChanged);
             connect(p, &BcObjectProject::activeObjectElementEdited, dock, &D::updateValues);
             connect(p, &BcObjectProject::activeOutputChanged, dock, &D::activeOutputChanged);
             connect(p, &BcObjectProject::outputModified, dock, &D::updateOutput);
             connect(p, &BcObjectProject::outputSkinChanged, dock, &D::outputSkinsChanged);
             connect(p, &BcObjectProject::captureActive, dock, &D::captureActive);
             connect(p, &BcObjectProject::basePathChanged, dock, &D::basePathChanged);
             if (viewer) {
                 connect(viewer, &BcObjectViewer::signalFocusDewobbleAnchorImage, dock, &D::focusDewobbleAnchorImage);
                 connect(viewer, &BcObjectViewer::viewerToolChanged, dock, &D::currentViewerToolChanged);
                 connect(viewer, &BcObjectViewer::signalColorSampled, dock, &D::setSampledColor);
                 connect(viewer, &BcObjectViewer::signalTurnOffTransformModes, dock, &D::turnOffTransformModes);
                 connect(dock, &D::signalEyedropperMode, viewer, &BcObjectViewer::setEyedropperMode);
                 connect(dock, &D::signalToggleIndividualTransformMode, viewer,
                         &BcObjectViewer::toggleIndividualTransformMode);
                 connect(dock, &D::signalToggleDewobbleMajorMode, viewer, &BcObjectViewer::toggleDewobbleMajorMode);
                 connect(dock, &D::signalToggleDewobbleMinorMode, viewer, &BcObjectViewer::toggleDewobbleMinorMode);
                 connect(dock, &D::signalToggleRowOffsetMode, viewer, &BcObjectViewer::toggleRowOffsetMode);
             }
             w.m_propertiesDock = dock;
             return dock;
         }},
        {LightTableDock, "lighttable", Qt::BottomDockWidgetArea, false, &W::m_lightTableAction,
         [](W &w, BcObjectProject *p, BcObjectViewer *viewer) -> QDockWidget * {
             using D = DockWidgetLightTable;
             auto *dock = new D(w.m_controller, &w);
             connect(p, &BcObjectProject::objectProjectChanged, dock, &D::projectChanged);
             connect(p, &BcObjectProject::activeObjectElementChanged, dock, &D::activeObjectElementChanged);
             connect(p, &BcObjectProject::activeObjectElementEdited, dock, &D::activeObjectElementChanged);
             connect(p, &BcObjectProject::updateImage, dock, &D::updateLightTable);
             connect(p, &BcObjectProject::imagesUpdated, dock, &D::updateLightTable);
             connect(p, &BcObjectProject::inputModified, dock, &D::updateLightTable);
             connect(p, &BcObjectProject::projectSettingsChanged, dock, &D::updateLightTable);
             connect(p, &BcObjectProject::currentViewChanged, dock, &D::updateLightTable);
             connect(p, &BcObjectProject::currentViewChanged, dock, &D::scrollToCurrentCell);
             if (viewer)
                 connect(dock, &D::signalSetCurrentView, viewer, &BcObjectViewer::setCurrentView);
             connect(dock, &D::visibilityChanged, dock, &D::slotVisibilityChanged);
             connect(dock, &D::signalImagesDropped, &w, &W::loadDroppedImages);
             connect(w.m_selectAllAction, &QAction::triggered, dock, &D::slotSelectAll);
             connect(w.m_deselectAction, &QAction::triggered, dock, &D::slotDeselect);
             w.m_selectAllAction->setEnabled(true);
             w.m_deselectAction->setEnabled(true);
             new BcDockHeightKeeper(&w, dock);
             w.m_lightTableDock = dock;
             return dock;
         }},
        {HistoryDock, "history", Qt::LeftDockWidgetArea, true, &W::m_historyAction,
         [](W &w, BcObjectProject *, BcObjectViewer *) -> QDockWidget * {
             w.m_historyDock = new DockWidgetHistory(w.m_controller ? w.m_controller->undoStack() : nullptr, &w);
             return w.m_historyDock;
         }},
        {OverviewDock, "overview", Qt::LeftDockWidgetArea, true, &W::m_overviewAction,
         [](W &w, BcObjectProject *p, BcObjectViewer *) -> QDockWidget * {
             using D = DockWidgetOverview;
             auto *dock = new D(w.m_controller, &w);
             connect(p, &BcObjectProject::objectProjectChanged, dock, &D::updateValues);
             connect(p, &BcObjectProject::inputModified, dock, &D::updateValues);
             connect(p, &BcObjectProject::imagesUpdated, dock, &D::imagesUpdated);
             connect(dock, &D::visibilityChanged, dock, &D::slotVisibilityChanged);
             w.m_overviewDock = dock;
             return dock;
         }},
        {OutputDock, "output", Qt::RightDockWidgetArea, true, &W::m_outputAction,
         [](W &w, BcObjectProject *p, BcObjectViewer *) -> QDockWidget * {
             using D = DockWidgetOutput;
             auto *dock = new D(w.m_controller, &w, &w);
             dock->setHost(std::make_unique<dlgobjectmainwindow::OutputDockHost>(&w));
             connect(p, &BcProject::bcloudIdChanged, dock, &D::setBcloudOnlineStatus);
             connect(p, &BcObjectProject::objectProjectChanged, dock, &D::projectChanged);
             connect(p, &BcObjectProject::basePathChanged, dock, &D::basePathChanged);
             connect(p, &BcObjectProject::outputModified, dock, &D::undoRedo);
             w.m_outputDock = dock;
             return dock;
         }},
        {HotspotListDock, "hotspotlist", Qt::RightDockWidgetArea, true, &W::m_hotspotListAction,
         [](W &w, BcObjectProject *p, BcObjectViewer *) -> QDockWidget * {
             using D = DockWidgetHotspotList;
             auto *dock = new D(w.m_controller, &w);
             connect(p, &BcObjectProject::objectProjectChanged, dock, &D::updateHotspotsTable);
             connect(p, &BcObjectProject::objectProjectChanged, dock, &D::projectInputModified);
             connect(p, &BcObjectProject::activeObjectElementChanged, dock, &D::activeHotspotChanged);
             connect(p, &BcObjectProject::activeObjectElementEdited, dock, &D::updateHotspotsTable);
             connect(p, &BcObjectProject::inputModified, dock, &D::projectInputModified);
             connect(dock, &D::visibilityChanged, dock, &D::slotVisibilityChanged);
             w.m_hotspotListDock = dock;
             return dock;
         }},
    };
    return rows;
}

QStringList DlgObjectMainWindow::dockWidgetNames()
{
    QStringList names;
    for (const DockRow &row : dockRows())
        names << QLatin1String(row.name);
    return names;
}

int DlgObjectMainWindow::dockIdOf(const QString &name)
{
    return int(dockWidgetNames().indexOf(name));
}

QDockWidget *DlgObjectMainWindow::dockWidget(const QString &name) const
{
    const int id = dockIdOf(name);
    return id >= 0 && id < DockCount ? m_docks[id] : nullptr;
}

QDockWidget *DlgObjectMainWindow::createDock(DockId id)
{
    const DockRow &row = dockRows().at(id);
    // A row out of place would open one dock under another's name.
    Q_ASSERT(row.id == id);
    const BcObjectProjectSPtr current = project();
    QDockWidget *dock = row.create(*this, current.get(), m_viewer);
    m_docks[id] = dock;
    return dock;
}

QAction *DlgObjectMainWindow::dockAction(DockId id) const
{
    return id < DockCount ? this->*dockRows().at(id).action : nullptr;
}

void DlgObjectMainWindow::openDock(DockId id)
{
    const QString name = dockWidgetNames().at(id);
    if (QDockWidget *dock = dockWidget(name)) {
        dock->show();
        dock->raise();
        dock->activateWindow();
        return;
    }
    QDockWidget *dock = createDock(id);
    if (!dock)
        return;
    // The action follows the dock, also when the dock is closed by its title bar.
    connect(dock, &QDockWidget::visibilityChanged, dockAction(id), &QAction::setChecked);

    const DockRow &row = dockRows().at(id);
    const bool floating = BcAppSettings::dockFloating(name).value();
    const QString areaWord = BcAppSettings::dockArea(name, dlgobjectmainwindow::wordOfArea(row.area)).value();
    const QByteArray geometry = row.restoresGeometry ? BcAppSettings::dockGeometry(name).value() : QByteArray();
    const Qt::DockWidgetArea area = dlgobjectmainwindow::areaOfWord(areaWord);
    // A dock hidden when the window last closed was not made at the start, but the
    // arrangement restored then kept its place: it goes back there, tabbed with the docks
    // it was tabbed with, rather than into a column of its own.
    if (restoreDockWidget(dock)) {
        if (dock->isFloating())
            BcScreenFit::fitWidget(dock);
        dock->show();
        dock->raise();
        return;
    }
    if (area != Qt::NoDockWidgetArea)
        addDockWidget(area, dock);
    if (floating) {
        if (row.restoresGeometry) {
            dock->restoreGeometry(geometry);
            BcScreenFit::fitWidget(dock);
        }
    } else {
        dock->setFloating(false);
    }
    dock->show();
}

void DlgObjectMainWindow::openCapture()
{
    openDock(CaptureDock);
}

void DlgObjectMainWindow::openProperties()
{
    openDock(PropertiesDock);
}

void DlgObjectMainWindow::openLightTable()
{
    openDock(LightTableDock);
}

void DlgObjectMainWindow::openHistory()
{
    openDock(HistoryDock);
}

void DlgObjectMainWindow::openOverview()
{
    openDock(OverviewDock);
}

void DlgObjectMainWindow::openOutput()
{
    openDock(OutputDock);
}

void DlgObjectMainWindow::openHotspotList()
{
    openDock(HotspotListDock);
}

void DlgObjectMainWindow::setPanelsHidden(bool hidden)
{
    m_panelsHidden = hidden;
    // The action always names what its next press does.
    if (m_hidePanelsAction)
        m_hidePanelsAction->setText(hidden ? tr("Show Panels") : tr("Hide Panels"));
}

void DlgObjectMainWindow::toggleDockWidgets()
{
    setPanelsHidden(false);
    auto *action = qobject_cast<QAction *>(sender());
    for (int id = 0; id < DockCount; ++id) {
        if (dockAction(DockId(id)) != action)
            continue;
        if (action->isChecked())
            openDock(DockId(id));
        if (QDockWidget *dock = dockWidget(dockWidgetNames().at(id)))
            dock->setVisible(action->isChecked());
        return;
    }
}

void DlgObjectMainWindow::togglePanels()
{
    if (!m_panelsHidden) {
        saveWindowState();
        for (const QString &name : dockWidgetNames()) {
            if (QDockWidget *dock = dockWidget(name))
                dock->hide();
        }
        setPanelsHidden(true);
    } else {
        savedWindowStateSelected();
        setPanelsHidden(false);
    }
}

QVariantMap DlgObjectMainWindow::openDockWidgets() const
{
    QVariantMap open;
    for (const QString &name : dockWidgetNames())
        open.insert(name, dockWidget(name) != nullptr);
    return open;
}

QByteArray DlgObjectMainWindow::dockWidgetGeometry(const QString &name) const
{
    const QDockWidget *dock = dockWidget(name);
    return dock ? dock->saveGeometry() : QByteArray();
}

void DlgObjectMainWindow::restoreDockWidgetGeometry(const QString &name, const QByteArray &geometry)
{
    QDockWidget *dock = dockWidget(name);
    if (dock && dock->isFloating()) {
        dock->restoreGeometry(geometry);
        BcScreenFit::fitWidget(dock);
    }
}

void DlgObjectMainWindow::saveDockWidgetState(QDockWidget *dock, const QString &name)
{
    BcAppSettings::dockVisible(name, false).setValue(dock->isVisible());
    BcAppSettings::dockFloating(name).setValue(dock->isFloating());
    BcAppSettings::dockGeometry(name).setValue(dock->saveGeometry());
    const QString word = dlgobjectmainwindow::wordOfArea(dockWidgetArea(dock));
    if (!word.isEmpty())
        BcAppSettings::dockArea(name, QString()).setValue(word);
}

void DlgObjectMainWindow::saveWindowLayout()
{
    BcAppSettings::windowPosition.setValue(pos());
    BcAppSettings::windowSize.setValue(size());
    BcAppSettings::windowState.setValue(saveState(0));
    for (const QString &name : dockWidgetNames()) {
        if (QDockWidget *dock = dockWidget(name))
            saveDockWidgetState(dock, name);
    }
    BcAppSettings::viewerSettingsVisible.setValue(m_viewerSettingsAction->isChecked());
}

void DlgObjectMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const QPoint position = BcAppSettings::windowPosition.value();
    QSize defaultSize(800, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        defaultSize = screen->availableGeometry().size() - QSize(100, 100);
    const QSize stored = BcAppSettings::windowSize.value(defaultSize);

    // Shift held while the window first shows starts from the standard arrangement.
    const bool fresh = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    bool restored = false;
    // Settings saved on a larger screen come back inside this one: the place and size are
    // fitted before the docks are arranged for the window's width.
    const QRect area = BcScreenFit::availableArea()(position);
    const QRect target = BcScreenFit::fitted(QRect(position, stored), area);
    const QSize size = target.size();
    bool placed = false;
    if (!fresh) {
        resize(size);
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().adjusted(-100, -100, 100, 100).contains(position)) {
                move(target.topLeft());
                placed = true;
                break;
            }
        }
        restored = restoreState(BcAppSettings::windowState.value(), 0);
        // An arrangement of a larger screen that cannot shrink to this one gives way to
        // the standard arrangement for this width. Its docks may give up height first, as
        // they did while the window was open.
        const auto fits = [this, &area] {
            const QSize least = minimumSizeHint();
            return least.width() <= area.width() && least.height() <= area.height();
        };
        if (restored && !area.isEmpty() && !fits()) {
            squeezeDocks(true);
            restored = fits();
        }
    }
    if (!restored)
        standardWindowState();
    // The docks' first places, and the sizes a restored arrangement gives them before it
    // fits them to the window, may have held the window larger than the arrangement
    // needs: take the remembered size again once the arrangement's least size holds.
    if (!fresh) {
        layout()->activate();
        // Docks made at their whole least heights may ask for more than the window had:
        // they give up height as they did while it was open, before it takes its size.
        m_heightBeforeDocks = size.height();
        fitDocksToScreen();
        resize(size);
        // While the docks held it taller it was moved up to stay on the screen; at its own
        // size it goes back to its own place.
        if (placed)
            move(target.topLeft());
    }
    BcScreenFit::fitWidget(this);
    // The window system may still place the window by the size it was made with.
    QTimer::singleShot(0, this, [this] { BcScreenFit::fitWidget(this); });
}

bool DlgObjectMainWindow::squeezeDocks(bool all)
{
    m_squeezedViews.removeAll(nullptr);
    if (!all && m_squeezedViews.isEmpty())
        return false;
    bool changed = false;
    for (QDockWidget *dock : findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        QWidget *content = dock->widget();
        if (dock->isFloating() || dock->isHidden() || !content)
            continue;
        const bool squeezed = m_squeezedViews.contains(content);
        if (!all && !squeezed)
            continue;
        changed |= dlgobjectmainwindow::squeezeDockContent(content);
        if (!squeezed)
            m_squeezedViews << content;
    }
    // Laid out only on a change: a layout asks for another fit.
    if (changed)
        relayout();
    return changed;
}

void DlgObjectMainWindow::relayout()
{
    // The docks pass their least heights on to the window only when they next lay
    // themselves out; until then the window keeps the least size it took from them
    // before, and would hold a resize to its own height at that.
    layout()->invalidate();
    layout()->activate();
}

void DlgObjectMainWindow::fitDocksToScreen()
{
    m_fitDocksQueued = false;
    const int before = m_heightBeforeDocks;
    m_heightBeforeDocks = 0;
    const QRect area = BcScreenFit::availableArea()(frameGeometry().topLeft());
    if (area.isEmpty() || !isVisible())
        return;
    // What the window system adds round the window counts against the screen too.
    const int frame = frameGeometry().height() - height();
    // The docks share the height the window had before they pushed it rather than make
    // it grow, and never hold it taller than the screen.
    const int room = std::min(before > 0 ? before : height(), area.height() - frame);
    // Views squeezed before keep to what they now hold: the output dock's buttons show
    // only once there is an output.
    const bool laidOut = squeezeDocks(minimumSizeHint().height() > room);
    if (before > 0 && height() > room) {
        if (!laidOut)
            relayout();
        resize(width(), std::max(room, minimumSizeHint().height()));
    }
    if (frameGeometry().bottom() > area.bottom() || frameGeometry().top() < area.top())
        BcScreenFit::fitWidget(this);
}

bool DlgObjectMainWindow::event(QEvent *event)
{
    // A window that grows to just its least height was pushed there by a dock opened,
    // moved or made larger, not sized by the user: it gets its height back once the
    // docks give up theirs.
    if (event->type() == QEvent::Resize) {
        const int old = static_cast<QResizeEvent *>(event)->oldSize().height();
        if (old > 0 && height() > old && height() == minimumHeight() && m_heightBeforeDocks <= 0)
            m_heightBeforeDocks = old;
    }
    // A dock opened, closed or moved may ask the window for more height than the screen has.
    if ((event->type() == QEvent::LayoutRequest || m_heightBeforeDocks > 0) && !m_fitDocksQueued) {
        m_fitDocksQueued = true;
        QTimer::singleShot(0, this, &DlgObjectMainWindow::fitDocksToScreen);
    }
    // The tabs of docked panels keep their whole titles and scroll where they do not fit:
    // "Output" and "Overview" cut to "O…" and "Ov…" could not be told apart.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *bar = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(event)->child())) {
            bar->setElideMode(Qt::ElideNone);
            bar->setUsesScrollButtons(true);
        }
    }
    return QMainWindow::event(event);
}

void DlgObjectMainWindow::putDock(QDockWidget *dock, Qt::DockWidgetArea area)
{
    addDockWidget(area, dock);
    dock->setFloating(false);
}

void DlgObjectMainWindow::standardWindowState()
{
    if (m_captureDock)
        m_captureDock->hide();
    openProperties();
    putDock(m_propertiesDock, Qt::LeftDockWidgetArea);
    openLightTable();
    putDock(m_lightTableDock, Qt::BottomDockWidgetArea);
    if (m_historyDock)
        m_historyDock->hide();
    openOverview();
    putDock(m_overviewDock, Qt::LeftDockWidgetArea);
    // A narrow window keeps its room for the image: the output and hotspot docks join the
    // properties at the left instead of taking a column of their own.
    const bool narrow = width() < dlgobjectmainwindow::narrowWindowWidth;
    const Qt::DockWidgetArea outputArea = narrow ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
    openOutput();
    putDock(m_outputDock, outputArea);
    openHotspotList();
    putDock(m_hotspotListDock, outputArea);
    tabifyDockWidget(m_propertiesDock, m_overviewDock);
    if (narrow)
        tabifyDockWidget(m_overviewDock, m_outputDock);
    tabifyDockWidget(m_outputDock, m_hotspotListDock);
    if (m_captureDock)
        tabifyDockWidget(m_hotspotListDock, m_captureDock);
    if (!narrow)
        m_outputDock->raise();
    m_propertiesDock->raise();
    resizeDocks({m_propertiesDock}, {DockWidgetProperties::defaultWidth}, Qt::Horizontal);
    if (!narrow)
        resizeDocks({m_outputDock}, {m_outputDock->minimumSizeHint().width()}, Qt::Horizontal);
}

bool DlgObjectMainWindow::isHidePanelsSender() const
{
    // togglePanels calls the arrangement slots directly; then the sender is the
    // "Hide Panels" action or no action at all.
    auto *action = qobject_cast<QAction *>(sender());
    return !action || action == m_hidePanelsAction;
}

void DlgObjectMainWindow::saveWindowState()
{
    QString name;
    if (!isHidePanelsSender()) {
        QInputDialog dialog(this);
        dialog.setWindowTitle(tr("Save Window Arrangement"));
        dialog.setLabelText(tr("Window Arrangement Title:"));
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(QString());
        if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted)
            name = dlgobjectmainwindow::arrangementName(dialog.textValue());
    } else {
        name = QLatin1String(dlgobjectmainwindow::hiddenPanelsArrangement);
    }
    if (name.isEmpty())
        return;
    if (name == tr("Standard")) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"),
                        tr("You cannot overwrite the '%1' window arrangement!").arg(name), QMessageBox::Ok, this);
        BcDialogRunner::current()->run(&box);
        return;
    }
    const QVariantMap open = openDockWidgets();
    BcAppSettings::arrangementDocks(name).setValue(open);
    const bool isNew = !BcAppSettings::arrangementState(name).isStored();
    BcAppSettings::arrangementState(name).setValue(saveState(0));
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        if (it.value().toBool())
            BcAppSettings::arrangementDockGeometry(name, it.key()).setValue(dockWidgetGeometry(it.key()));
    }
    updateArrangementDeleteAction();
    if (!isNew || name == QLatin1String(dlgobjectmainwindow::hiddenPanelsArrangement))
        return;

    m_windowStatesMenu->removeAction(m_windowStatesSeparator);
    delete m_windowStatesSeparator;
    const qsizetype position = m_windowStatesMenu->actions().indexOf(m_windowStateSaveAction);
    // Only Alt+1 to Alt+9 can be pressed: later arrangements get no keys.
    addArrangementAction(name, position < 9 ? QKeySequence(tr("Alt+%1").arg(position + 1), QKeySequence::NativeText)
                                            : QKeySequence());
    m_windowStatesSeparator = m_windowStatesMenu->insertSeparator(m_windowStateSaveAction);
}

void DlgObjectMainWindow::addArrangementAction(const QString &name, const QKeySequence &shortcut)
{
    auto *action = new QAction(name, this);
    action->setMenuRole(QAction::NoRole);
    action->setShortcut(shortcut);
    if (m_windowStatesMenu->actions().contains(m_windowStateSaveAction))
        m_windowStatesMenu->insertAction(m_windowStateSaveAction, action);
    else
        m_windowStatesMenu->addAction(action);
    connect(action, &QAction::triggered, this, &DlgObjectMainWindow::savedWindowStateSelected);
    m_windowStateActions.append(action);
}

void DlgObjectMainWindow::savedWindowStateSelected()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (action && action == m_windowStateStandardAction) {
        standardWindowState();
        return;
    }
    const bool hidePanels = isHidePanelsSender();
    const QString name = hidePanels ? QLatin1String(dlgobjectmainwindow::hiddenPanelsArrangement) : action->text();
    for (const QString &dock : dockWidgetNames()) {
        if (QDockWidget *existing = dockWidget(dock))
            existing->hide();
    }
    const QVariantMap open = BcAppSettings::arrangementDocks(name).value();
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        const int id = dockIdOf(it.key());
        if (id >= 0 && it.value().toBool() && !dockWidget(it.key()))
            openDock(DockId(id));
    }
    const QByteArray state = BcAppSettings::arrangementState(name).value();
    if (!state.isEmpty())
        restoreState(state, 0);
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        const QByteArray geometry = BcAppSettings::arrangementDockGeometry(name, it.key()).value();
        if (!geometry.isEmpty())
            restoreDockWidgetGeometry(it.key(), geometry);
    }
    if (!hidePanels)
        setPanelsHidden(false);
}

QStringList DlgObjectMainWindow::savedArrangementNames()
{
    QStringList names = BcAppSettings::arrangementNames();
    names.removeAll(QLatin1String(dlgobjectmainwindow::hiddenPanelsArrangement));
    return names;
}

void DlgObjectMainWindow::updateArrangementDeleteAction()
{
    m_windowStateDeleteAction->setEnabled(!savedArrangementNames().isEmpty());
}

void DlgObjectMainWindow::deleteWindowState()
{
    const QStringList names = savedArrangementNames();
    if (names.isEmpty())
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Delete Saved Window Arrangement"));
    dialog.setLabelText(tr("Delete Arrangement:"));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(names.first());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.textValue();
    BcAppSettings::removeArrangement(name);
    updateArrangementDeleteAction();

    for (int i = 0; i < m_windowStateActions.size(); ++i) {
        QAction *action = m_windowStateActions.at(i);
        if (action->text() != name)
            continue;
        m_windowStatesMenu->removeAction(action);
        m_windowStateActions.removeAt(i);
        action->deleteLater();
        numberArrangementActions();
        break;
    }
}

void DlgObjectMainWindow::numberArrangementActions()
{
    int number = 1;
    for (QAction *action : m_windowStatesMenu->actions()) {
        if (action == m_windowStatesSeparator)
            break;
        action->setShortcut(QKeySequence(tr("Alt+%1").arg(number++), QKeySequence::NativeText));
    }
}

QDockWidget *DlgObjectMainWindow::cameraControlPanel(BcCameraControl *cam) const
{
    return m_cameraPanels.value(cam);
}

QDockWidget *DlgObjectMainWindow::turntableControlPanel(BcTurntableControl *table) const
{
    return m_turntablePanels.value(table);
}

namespace dlgobjectmainwindow {

// A second request hides a device's panel, a third shows and raises it again; the first
// makes it, floating at the top.
template<typename Panel, typename Device>
void toggleDevicePanel(DlgObjectMainWindow *window, QMap<Device *, Panel *> &panels, Device *device)
{
    if (Panel *panel = panels.value(device)) {
        panel->setVisible(!panel->isVisible());
        if (panel->isVisible())
            panel->raise();
        return;
    }
    auto *panel = new Panel(window->projectController(), device, window);
    window->addDockWidget(Qt::TopDockWidgetArea, panel);
    panel->setFloating(true);
    panels.insert(device, panel);
    panel->show();
}

template<typename Panel, typename Device>
void removeDevicePanel(DlgObjectMainWindow *window, QMap<Device *, Panel *> &panels, Device *device)
{
    Panel *panel = panels.take(device);
    if (!panel)
        return;
    window->removeDockWidget(panel);
    panel->deleteLater();
}

} // namespace dlgobjectmainwindow

void DlgObjectMainWindow::toggleCameraControlPanel(BcCameraControl *cam)
{
    dlgobjectmainwindow::toggleDevicePanel(this, m_cameraPanels, cam);
}

void DlgObjectMainWindow::removeCameraControlPanel(BcCameraControl *cam)
{
    dlgobjectmainwindow::removeDevicePanel(this, m_cameraPanels, cam);
}

void DlgObjectMainWindow::toggleTurntableControlPanel(BcTurntableControl *table)
{
    dlgobjectmainwindow::toggleDevicePanel(this, m_turntablePanels, table);
}

void DlgObjectMainWindow::removeTurntableControlPanel(BcTurntableControl *table)
{
    dlgobjectmainwindow::removeDevicePanel(this, m_turntablePanels, table);
}

void DlgObjectMainWindow::addLogMsg(QString msg, bool error)
{
    m_captureLog.append(msg);
    if (m_captureLogView) {
        // Appending keeps each message's cost independent of the log's length; the
        // view's text stays the lines joined by line breaks.
        QTextCursor cursor(m_captureLogView->document());
        cursor.movePosition(QTextCursor::End);
        if (m_captureLog.size() > 1)
            cursor.insertBlock();
        cursor.insertText(msg);
        QScrollBar *bar = m_captureLogView->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    if (error)
        openCaptureLog();
}

void DlgObjectMainWindow::openCaptureLog()
{
    if (!m_captureLogWindow) {
        m_captureLogWindow = new QDialog(this);
        m_captureLogWindow->setWindowTitle(tr("Capture Log"));
        m_captureLogWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        auto *layout = new QVBoxLayout(m_captureLogWindow);
        m_captureLogView = new QTextEdit(m_captureLogWindow);
        m_captureLogView->setFont(QFont(QStringLiteral("Courier")));
        m_captureLogView->setAcceptRichText(false);
        m_captureLogView->setReadOnly(true);
        m_captureLogView->setWordWrapMode(QTextOption::NoWrap);
        m_captureLogView->setPlainText(m_captureLog.join(QLatin1Char('\n')));
        layout->addWidget(m_captureLogView);
    }
    m_captureLogWindow->show();
    m_captureLogWindow->raise();
    QScrollBar *bar = m_captureLogView->verticalScrollBar();
    bar->setValue(bar->maximum());
}
