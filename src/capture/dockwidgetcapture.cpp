/*
 * Drives a capture from the dock: it connects cameras and a turntable script, turns the settings
 * and the chosen row and state into a capture sequence, and starts, pauses or aborts it. The
 * project holds the current sequence, which the dock replaces when a camera connects or a run is
 * prepared; later steps look it up there instead of keeping a pointer. Signals of cameras,
 * turntable and sequence come back as log lines, button states and pictures for the viewer. A
 * timer fetches live view frames and refreshes the camera list. A sequence using the turntable
 * must go before the turntable is deleted.
 */
#include "capture/dockwidgetcapture.h"

#include "camera/bccameralist.h"
#include "capture/bcturntablesequence.h"
#include "capture/bcturntableview2.h"
#include "capture/capturelogging.h"
#include "capture/turntablescriptdirectory.h"
#include "common/bcappsettings.h"
#include "common/bcmessagebox.h"
#include "common/focuseventfilter.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QToolButton *captureDeviceButton(QWidget *parent, const QString &icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(26, 26));
    button->setToolTip(tip);
    return button;
}

QPushButton *captureControlButton(QWidget *parent, const QString &icon, const QString &tip)
{
    auto *button = new QPushButton(parent);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(34, 34));
    button->setToolTip(tip);
    button->setFlat(true);
    // With auto-default left on, the Enter key could press such a button when the dock's contents
    // sit in a dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

int captureDelayMs(double seconds)
{
    // Rounds to the nearest millisecond instead of cutting off: 1.2346 s becomes 1234.6 + 0.5 =
    // 1235.1 and so 1235.
    return int(std::floor(seconds * 1000 + 0.5));
}

// The camera list is refreshed for the whole program at most every five seconds.
QElapsedTimer &captureListRefreshClock()
{
    static QElapsedTimer clock;
    return clock;
}

QList<BcCameraControl *> captureDockCameraList(const QList<QPointer<BcCameraControl>> &cameras)
{
    // Empty rows stay in the list as null, because the sequence reads a camera's index as its
    // camera row. Dropping them would move later cameras to a wrong row.
    QList<BcCameraControl *> list;
    for (const QPointer<BcCameraControl> &camera : cameras)
        list << camera.data();
    return list;
}

} // namespace

DockWidgetCapture::DockWidgetCapture(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Capture"), QStringLiteral(":/images/Toolbar_Capture.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetCapture"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Gives every camera row a null entry before a slot can write to cameras[row].
    cameras.resize(m_cameraRows);

    auto *scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);

    // Devices.
    auto *devices = new QGroupBox(tr("Devices"), content);
    devices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *grid = new QGridLayout(devices);
    // The boxes and both button lists grow in step, so one index names the same camera row in all
    // of them and in cameras. senderRow() and updateButtons() rely on this.
    for (int i = 0; i < m_cameraRows; ++i) {
        grid->addWidget(new QLabel(tr("Camera:"), devices), i, 0);
        auto *box = new QComboBox(devices);
        box->setObjectName(QStringLiteral("cameraBox%1").arg(i));
        box->setMinimumWidth(120);
        auto *connectButton =
            captureDeviceButton(devices, QStringLiteral("://images/connect_off.png"), tr("Connect Camera"));
        connectButton->setObjectName(QStringLiteral("cameraConnectButton%1").arg(i));
        connect(connectButton, &QToolButton::clicked, this, &DockWidgetCapture::connectCamera);
        auto *panelButton = captureDeviceButton(devices, QStringLiteral("://images/Toolbar_Camera.png"),
                                                tr("Toggle Camera Controls Panel"));
        panelButton->setObjectName(QStringLiteral("cameraPanelButton%1").arg(i));
        connect(panelButton, &QToolButton::clicked, this, &DockWidgetCapture::emitToggleCameraControlPanel);
        // Stays off until connectCamera() has a camera in this row; disconnecting turns it off
        // again.
        panelButton->setEnabled(false);
        box->setFixedHeight(connectButton->sizeHint().height());
        grid->addWidget(box, i, 1);
        grid->addWidget(connectButton, i, 2);
        grid->addWidget(panelButton, i, 3);
        m_cameraBoxes << box;
        m_cameraConnectButtons << connectButton;
        m_cameraPanelButtons << panelButton;
    }
    grid->addWidget(new QLabel(tr("Turntable:"), devices), m_cameraRows, 0);
    m_scriptBox = new QComboBox(devices);
    m_scriptBox->setObjectName(QStringLiteral("scriptBox"));
    m_scriptBox->setMinimumWidth(120);
    m_turntableConnectButton =
        captureDeviceButton(devices, QStringLiteral("://images/connect_off.png"), tr("Connect Turntable"));
    m_turntableConnectButton->setObjectName(QStringLiteral("turntableConnectButton"));
    m_turntableConnectButton->setContentsMargins(0, 0, 0, 0);
    connect(m_turntableConnectButton, &QToolButton::clicked, this, &DockWidgetCapture::doLoadScript);
    auto *tablePanelButton = captureDeviceButton(devices, QStringLiteral("://images/Toolbar_Turntable.png"),
                                                 tr("Toggle Turntable Controls Panel"));
    tablePanelButton->setObjectName(QStringLiteral("turntablePanelButton"));
    connect(tablePanelButton, &QToolButton::clicked, this, &DockWidgetCapture::emitToggleTurntableControlPanel);
    tablePanelButton->setEnabled(false);
    m_turntablePanelButtons << tablePanelButton;
    m_scriptBox->setFixedHeight(m_turntableConnectButton->sizeHint().height());
    grid->addWidget(m_scriptBox, m_cameraRows, 1);
    grid->addWidget(m_turntableConnectButton, m_cameraRows, 2);
    grid->addWidget(tablePanelButton, m_cameraRows, 3);
    grid->setColumnStretch(4, 10);
    layout->addWidget(devices);

    const QDir scripts = turntableScriptDirectory();
    const QString currentScript = BcAppSettings::turntableCurrentScript.value();
    for (const QFileInfo &script :
         scripts.entryInfoList({QStringLiteral("*.qs")}, QDir::Files | QDir::Readable, QDir::Name)) {
        // The item shows the bare file name and carries the absolute path as its data. The path is
        // what doLoadScript() loads and stores in the settings, and what is compared here to
        // select the last used script again.
        m_scriptBox->addItem(script.completeBaseName(), script.absoluteFilePath());
        if (script.absoluteFilePath() == currentScript)
            m_scriptBox->setCurrentIndex(m_scriptBox->count() - 1);
    }

    // Turntable.
    layout->addSpacing(10);
    auto *tableGroup = new QGroupBox(tr("Turntable"), content);
    auto *tableLayout = new QVBoxLayout(tableGroup);
    m_view = new BcTurnTableView2(project(), tableGroup);
    tableLayout->addWidget(m_view, 0, Qt::AlignHCenter);
    layout->addWidget(tableGroup);
    // Both the picture and the spin box ranges depend on the grid's size, so both follow the
    // project's dimensions.
    if (const BcObjectProjectSPtr p = project()) {
        connect(p.get(), &BcObjectProject::dimensionsChanged, m_view, &BcTurnTableView2::updateRowsColumns);
        connect(p.get(), &BcObjectProject::dimensionsChanged, this, &DockWidgetCapture::updateRowsColumns);
    }

    // Capture row and view state.
    m_spacerLabel = new QLabel(content);
    m_spacerLabel->setFixedHeight(10);
    layout->addWidget(m_spacerLabel);
    m_rowStateGroup = new QGroupBox(tr("Capture Row/State"), content);
    m_rowStateGroup->setObjectName(QStringLiteral("rowStateGroup"));
    auto *rowLayout = new QHBoxLayout(m_rowStateGroup);
    rowLayout->addWidget(new QLabel(tr("Row:"), m_rowStateGroup));
    m_rowSpinBox = new QSpinBox(m_rowStateGroup);
    m_rowSpinBox->setObjectName(QStringLiteral("rowSpinBox"));
    rowLayout->addWidget(m_rowSpinBox);
    rowLayout->addSpacing(10);
    rowLayout->addWidget(new QLabel(tr("View State:"), m_rowStateGroup));
    m_stateSpinBox = new QSpinBox(m_rowStateGroup);
    m_stateSpinBox->setObjectName(QStringLiteral("stateSpinBox"));
    rowLayout->addWidget(m_stateSpinBox);
    rowLayout->addStretch();
    layout->addWidget(m_rowStateGroup);

    // Capture control.
    layout->addSpacing(10);
    auto *controlGroup = new QGroupBox(tr("Capture Control"), content);
    auto *controlLayout = new QVBoxLayout(controlGroup);
    m_statusLabel = new QLabel(controlGroup);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    controlLayout->addWidget(m_statusLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch();
    m_startButton = captureControlButton(controlGroup, QStringLiteral("://images/capture_start.png"), tr("Start Capture"));
    connect(m_startButton, &QPushButton::clicked, this, &DockWidgetCapture::doSequence);
    m_quickShootButton =
        captureControlButton(controlGroup, QStringLiteral("://images/capture_quick.png"), tr("Start Quick Shoot"));
    connect(m_quickShootButton, &QPushButton::clicked, this, &DockWidgetCapture::doQuickShoot);
    m_pauseButton = captureControlButton(controlGroup, QStringLiteral("://images/capture_pause.png"), tr("Pause"));
    connect(m_pauseButton, &QPushButton::clicked, this, &DockWidgetCapture::pauseSequence);
    m_pauseButton->setEnabled(false);
    m_singleStepButton =
        captureControlButton(controlGroup, QStringLiteral("://images/capture_singlestep.png"), tr("Single Step"));
    connect(m_singleStepButton, &QPushButton::clicked, this, &DockWidgetCapture::singleStepSequence);
    m_singleStepButton->setEnabled(false);
    auto *abortButton =
        captureControlButton(controlGroup, QStringLiteral("://images/capture_abort.png"), tr("Abort Capture"));
    connect(abortButton, &QPushButton::clicked, this, &DockWidgetCapture::sequenceAbort);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    m_quickShootButton->setObjectName(QStringLiteral("quickShootButton"));
    m_pauseButton->setObjectName(QStringLiteral("pauseButton"));
    m_singleStepButton->setObjectName(QStringLiteral("singleStepButton"));
    abortButton->setObjectName(QStringLiteral("abortButton"));
    for (QPushButton *button : {m_startButton, m_quickShootButton, m_pauseButton, m_singleStepButton, abortButton})
        buttons->addWidget(button);
    buttons->addStretch();
    controlLayout->addLayout(buttons);
    layout->addWidget(controlGroup);
    layout->addStretch(10);

    scroll->setWidget(content);
    setWidget(scroll);

    BcCameraList *list = BcCameraList::instance();
    connect(list, &BcCameraList::listUpdated, this, &DockWidgetCapture::updateCameraList);
    list->refresh();
    // A refresh signals only what changed; the boxes are filled from the list itself.
    updateCameraList();
    // Only the first dock starts the shared clock. A dock opened later leaves the running interval
    // as it is.
    if (!captureListRefreshClock().isValid())
        captureListRefreshClock().start();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &DockWidgetCapture::timer);
    // At 50 ms the live view gets at most 20 frames a second. The list refresh shares this timer
    // but waits for its own clock.
    m_timer->start(50);

    updateButtons();
    updateRowsColumns();
    setFocusPolicy(Qt::StrongFocus);
    m_focusFilter = new FocusEventFilter(this);
    connect(m_focusFilter, &FocusEventFilter::signalFocusIn, this, &DockWidgetCapture::slotFocusIn);
    // An event filter sees only the events of the object it is installed on, so the dock and its
    // content widget each need it.
    installEventFilter(m_focusFilter);
    content->installEventFilter(m_focusFilter);
}

DockWidgetCapture::~DockWidgetCapture()
{
    // The sequence calls into the host and the cameras: it goes first.
    setProjectSequence(nullptr);
    // The cameras belong to the camera list and can outlive the dock. Their signals are cut while
    // the dock's members still exist, so no slot runs on a half destroyed object.
    for (const QPointer<BcCameraControl> &camera : std::as_const(cameras)) {
        if (camera)
            disconnect(camera, nullptr, this, nullptr);
    }
    delete m_turntable;
}

BcTurntableSequence *DockWidgetCapture::sequence() const
{
    const BcObjectProjectSPtr p = project();
    // Null without a project, without a sequence, or when the project's sequence is of another
    // type; callers have to test for it.
    return p ? qobject_cast<BcTurntableSequence *>(p->captureSequence.data()) : nullptr;
}

// Makes the given sequence the project's current one and deletes the one before. The project lets
// go of the old pointer before the delete, so it is not left holding a dead object. Pass a new
// sequence or null: one that is already installed would be deleted first and then set again.
// Without a project nothing is found and nothing is stored.
void DockWidgetCapture::setProjectSequence(BcTurntableSequence *sequence)
{
    const BcObjectProjectSPtr p = project();
    if (BcTurntableSequence *old = this->sequence()) {
        if (p)
            p->setCaptureSequence(nullptr);
        delete old;
    }
    if (p)
        p->setCaptureSequence(sequence);
}

BcCameraControl *DockWidgetCapture::currentCamera() const
{
    // value() gives null for a row outside the list as well as for an empty row, so a single null
    // test covers both.
    return cameras.value(m_currentCameraRow);
}

// Works only in a slot reached directly through a button's signal, since sender() is null
// otherwise. A sender that is not in the list gives -1, which the callers treat as no row.
int DockWidgetCapture::senderRow(const QList<QToolButton *> &buttons) const
{
    return buttons.indexOf(qobject_cast<QToolButton *>(sender()));
}

// Called once per connection of a camera. releaseCamera() removes all of these connections
// together; without that, connecting the same camera again would deliver each signal twice.
void DockWidgetCapture::connectCameraSignals(BcCameraControl *camera)
{
    connect(camera, &BcCameraControl::debugLog, this, &DockWidgetCapture::emitAddDebugLogMsg);
    connect(camera, &BcCameraControl::messageLog, this, &DockWidgetCapture::emitAddLogMsg);
    connect(camera, &BcCameraControl::errorLog, this, &DockWidgetCapture::emitAddErrorLogMsg);
    connect(camera, &BcCameraControl::newLiveViewImageRaw, this, &DockWidgetCapture::newLiveViewImageRaw);
    connect(camera, &BcCameraControl::newLiveViewBcImage, this, &DockWidgetCapture::newLiveViewBcImage);
    connect(camera, &BcCameraControl::newImage, this, &DockWidgetCapture::newImage);
    connect(camera, &BcCameraControl::reachabilityChanged, this, &DockWidgetCapture::updateButtons);
}

void DockWidgetCapture::connectCamera()
{
    const int row = senderRow(m_cameraConnectButtons);
    if (row < 0)
        return;
    // The button is a toggle: in an occupied row a click disconnects and does nothing else.
    if (cameras.value(row)) {
        disconnectCamera(row);
        return;
    }
    const int index = m_cameraBoxes[row]->currentIndex();
    // The box index can be used on the camera list because updateCameraList() fills the boxes from
    // that list in the same order. An empty box has index -1, for which value() gives null.
    BcCameraControl *camera = BcCameraList::instance()->cameras.value(index);
    if (index < 0 || !camera)
        return;
    cameras[row] = camera;
    // The signals are connected before open(), so what the camera logs while opening already
    // reaches the dock.
    connectCameraSignals(camera);
    camera->open();
    camera->readDeviceInfo();
    camera->dumpDeviceInfo();
    emit toggleCameraControlPanel(camera);
    // Pictures taken outside a run reach the viewer through a sequence that stays idle.
    auto *idle = new BcTurntableSequence(controller(), captureDockCameraList(cameras), nullptr, this);
    idle->renamePattern = BcAppSettings::captureRenamePattern.value(project() ? project()->defaultImageNamePattern() : QString());
    idle->renameFiles = BcAppSettings::captureRenameFiles.value();
    // This also deletes the sequence the project had until now. The idle one has no turntable and
    // is not started, so the round picture keeps showing the view's own position.
    setProjectSequence(idle);
    m_cameraPanelButtons[row]->setEnabled(true);
    updateButtons();
}

void DockWidgetCapture::releaseCamera(int row)
{
    BcCameraControl *camera = cameras.value(row);
    if (camera) {
        // Closing comes before disconnecting, so log messages sent while the camera closes still
        // arrive.
        camera->close();
        disconnect(camera, nullptr, this, nullptr);
    }
    // value() above accepts any row, but operator[] needs a valid one, hence the range check.
    if (row >= 0 && row < cameras.size())
        cameras[row] = nullptr;
}

void DockWidgetCapture::disconnectCamera(int id)
{
    // A negative id stands for the current camera row.
    const int row = id < 0 ? m_currentCameraRow : id;
    // The pointer is taken before releaseCamera() empties the row, as the panel signal below still
    // needs it to say whose panel goes.
    BcCameraControl *camera = cameras.value(row);
    releaseCamera(row);
    emit removeCameraControlPanel(camera);
    // Has to follow the release: the row's box is enabled and its icon set from whether cameras
    // holds an entry.
    updateButtons();
    if (row >= 0 && row < m_cameraPanelButtons.size())
        m_cameraPanelButtons[row]->setEnabled(false);
}

void DockWidgetCapture::doLoadScript()
{
    if (m_turntable) {
        // The button is a toggle on the host, not on the port: a loaded script whose port is not
        // connected is unloaded too.
        doUnloadScript();
        return;
    }
    // The host has no parent. The dock owns it and deletes it in doUnloadScript() or in its own
    // destructor.
    m_turntable = new BcTurntableControl;
    connect(m_turntable, &BcTurntableControl::debugLog, this, &DockWidgetCapture::emitAddDebugLogMsg);
    connect(m_turntable, &BcTurntableControl::messageLog, this, &DockWidgetCapture::emitAddLogMsg);
    connect(m_turntable, &BcTurntableControl::errorLog, this, &DockWidgetCapture::emitAddErrorLogMsg);
    connect(m_turntable, &BcTurntableControl::connected, this, &DockWidgetCapture::updateButtons);
    connect(m_turntable, &BcTurntableControl::updateConnected, this, &DockWidgetCapture::updateButtons);
    connect(m_turntable, &BcTurntableControl::currentTableChanged, m_view, &BcTurnTableView2::currentTableChanged);
    // The turntable-control dock is made now, so the script's panels find their boxes.
    emit toggleTurntableControlPanel(m_turntable);
    if (m_scriptBox->currentIndex() >= 0) {
        const QString path = m_scriptBox->currentData().toString();
        // Stored before the script is loaded, so the choice is remembered for the next dock
        // whatever the loading brings.
        BcAppSettings::turntableCurrentScript.setValue(path);
        m_turntable->loadScript(path);
        updateButtons();
        m_turntablePanelButtons.first()->setEnabled(true);
    }
}

void DockWidgetCapture::doUnloadScript()
{
    if (!m_turntable)
        return;
    // A sequence of this host must not call it once it is gone.
    if (BcTurntableSequence *current = sequence()) {
        if (current->turntable == m_turntable)
            setProjectSequence(nullptr);
    }
    // From here the order matters: the port is closed while the script is still loaded, and the
    // panel is told to go while the host still exists. The pointer is set to null before
    // updateButtons(), which would otherwise read the deleted host.
    if (m_turntable->isConnected())
        m_turntable->disconnectPort();
    m_turntable->unloadScript();
    emit removeTurntableControlPanel(m_turntable);
    delete m_turntable;
    m_turntable = nullptr;
    updateButtons();
    m_turntablePanelButtons.first()->setEnabled(false);
}

// Builds a sequence from the settings and installs it in the project without starting it. The old
// sequence goes first, so each early return leaves the project without one; doSequence() and
// doQuickShoot() recognise a refused run by sequence() being null.
void DockWidgetCapture::prepareSequence()
{
    setProjectSequence(nullptr);
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;

    const int triggerMode = BcAppSettings::captureTriggerMode.value();
    const int downloadMode = BcAppSettings::captureDownloadMode.value();
    QString folder = p->baseFolder(true);
    // A base folder that starts with a dot, such as "./images", is not used. The choice then falls
    // to the last image folder from the settings and, if that is empty too, to the user's pictures
    // folder.
    if (folder.startsWith(QLatin1Char('.')))
        folder.clear();
    if (folder.isEmpty())
        folder = BcAppSettings::captureLastImageFolder.value();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);

    // A camera is needed if it either releases the shutter or delivers the pictures. With a
    // turntable trigger and a watched folder, for example, a run starts without one. The turntable
    // below is needed in every mode.
    if ((downloadMode == BcTurntableSequence::DownloadCamera || triggerMode == BcTurntableSequence::TriggerCamera)
        && !currentCamera()) {
        BcMessageBox::ask(QMessageBox::Critical, QString(), tr("No camera connected!"), QMessageBox::Ok, this);
        return;
    }
    if (!m_turntable) {
        BcMessageBox::ask(QMessageBox::Critical, tr("Warning"), tr("No turntable connected!"), QMessageBox::Ok, this);
        return;
    }

    m_view->update();
    updateRowsColumns();
    auto *sequence = new BcTurntableSequence(controller(), captureDockCameraList(cameras), m_turntable, this);
    sequence->renamePattern = BcAppSettings::captureRenamePattern.value(p->defaultImageNamePattern());
    sequence->renameFiles = BcAppSettings::captureRenameFiles.value();
    // The spin boxes count from 1, the sequence's offsets from 0.
    const int state = m_stateSpinBox->value() - 1;
    // A multirow table captures all rows in one run, and the row box is ignored; other tables fill
    // just the chosen row. With 36 columns, 3 rows, row 2 and state 1 the first case gives a block
    // of 36 x 3 x 1 at (0, 0, 0), the second one of 36 x 1 x 1 at (0, 1, 0). Either way a run
    // covers one view state.
    if (m_turntable->isMultirow()) {
        sequence->setGridSize(p->columnCount(), p->rowCount(), 1);
        sequence->setOffset(0, 0, state);
    } else {
        sequence->setGridSize(p->columnCount(), 1, 1);
        sequence->setOffset(0, m_rowSpinBox->value() - 1, state);
    }
    // mkpath() also creates missing parent folders and does no harm when the folder exists.
    QDir().mkpath(folder);
    sequence->captureFolder = folder;
    sequence->triggerMode = triggerMode;
    sequence->downloadMode = downloadMode;
    // The folder mode and the watched path are set in this mode only; otherwise the sequence keeps
    // its defaults.
    if (downloadMode == BcTurntableSequence::DownloadWatchedFolder) {
        sequence->folderMode = BcAppSettings::captureFolderMode.value();
        sequence->setWatchedFolder(BcAppSettings::captureWatchedFolder.value());
    }
    // The settings hold seconds, the sequence counts milliseconds.
    sequence->preTriggerDelay = captureDelayMs(BcAppSettings::capturePreTriggerDelay.value());
    sequence->postTriggerDelay = captureDelayMs(BcAppSettings::capturePostTriggerDelay.value());

    connect(sequence, &BcTurntableSequence::debugLog, this, &DockWidgetCapture::emitAddDebugLogMsg);
    connect(sequence, &BcTurntableSequence::messageLog, this, &DockWidgetCapture::emitAddLogMsg);
    connect(sequence, &BcTurntableSequence::errorLog, this, &DockWidgetCapture::emitAddErrorLogMsg);
    connect(sequence, &BcTurntableSequence::currentImageChanged, this, &DockWidgetCapture::currentImageChanged);
    connect(sequence, &BcTurntableSequence::currentImageChanged, m_view, &BcTurnTableView2::currentImageChanged);
    connect(sequence, &BcTurntableSequence::stateChanged, this, &DockWidgetCapture::sequenceStateChanged);
    connect(sequence, &BcTurntableSequence::currentTableChanged, m_view, &BcTurnTableView2::currentTableChanged);
    // Installed last, when the block, the modes, the delays and the signals are all set.
    setProjectSequence(sequence);
}

void DockWidgetCapture::doSequence()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    // Only renaming can hit files that match the pattern, so without it there is nothing to ask.
    // Answering No leaves before prepareSequence(), and the present sequence stays in place.
    if (BcAppSettings::captureRenameFiles.value()
        && p->hasFilesForPattern(BcAppSettings::captureRenamePattern.value(p->defaultImageNamePattern()))) {
        const auto answer = BcMessageBox::ask(
            QMessageBox::Question, tr("Warning"),
            tr("There are images in the project directory matching the capture pattern, that will get "
               "overwritten.\nDo you want to continue?"),
            QMessageBox::Yes | QMessageBox::No, this);
        if (answer != QMessageBox::Yes)
            return;
    }
    prepareSequence();
    // Null means that prepareSequence() refused and has told the user why. The buttons have not
    // been touched yet, so nothing has to be restored.
    BcTurntableSequence *run = sequence();
    if (!run)
        return;
    const int triggerMode = BcAppSettings::captureTriggerMode.value();
    // Live view is stopped before the run, which also ends the frame requests from timer().
    // Shooting to RAM is switched on only if the camera itself releases the shutter, and is
    // switched off explicitly in the other modes.
    if (BcCameraControl *camera = currentCamera()) {
        if (camera->isLiveViewActive())
            camera->stopLiveView();
        camera->setShootToRam(triggerMode == BcTurntableSequence::TriggerCamera
                              && BcAppSettings::captureShootToRam.value());
    }
    // With a manual trigger the setting is overridden and the download is never interleaved.
    run->interleavedDownload =
        triggerMode != BcTurntableSequence::TriggerManual && BcAppSettings::captureInterleavedDownload.value();
    m_startButton->setEnabled(false);
    m_quickShootButton->setEnabled(false);
    m_pauseButton->setEnabled(true);
    m_singleStepButton->setEnabled(false);
    // Both ways a run can end lead to the same slot, and both are connected before start(), so a
    // run that ends at once still gives the buttons back.
    connect(run, &BcTurntableSequence::finished, this, &DockWidgetCapture::sequenceFinished);
    connect(run, &BcTurntableSequence::aborted, this, &DockWidgetCapture::sequenceFinished);
    run->start();
}

void DockWidgetCapture::doQuickShoot()
{
    m_startButton->setEnabled(false);
    m_quickShootButton->setEnabled(false);
    // The hint about the trigger cable is left out for a watched folder.
    if (BcAppSettings::captureDownloadMode.value() != BcTurntableSequence::DownloadWatchedFolder) {
        BcMessageBox::showOnce(tr("In Quickshoot mode the camera is triggered from your turntable.\nPlease make sure, "
                                  "that you have a trigger connection from your table to the camera!"),
                               QStringLiteral("quickshoottrigger"), QString());
    }
    prepareSequence();
    if (BcTurntableSequence *run = sequence()) {
        if (BcCameraControl *camera = currentCamera()) {
            if (camera->isLiveViewActive())
                camera->stopLiveView();
            // Switched off explicitly, as an earlier normal run may have left it on.
            camera->setShootToRam(false);
        }
        run->quickShoot();
    }
    // finished and aborted are not connected for a quick shoot, so the buttons come back here, as
    // soon as the call returns or when no sequence was made.
    m_startButton->setEnabled(true);
    m_quickShootButton->setEnabled(true);
}

void DockWidgetCapture::pauseSequence()
{
    BcTurntableSequence *run = sequence();
    if (!run)
        return;
    // One button serves both directions, decided by the sequence's own flag. Single stepping is
    // offered only while the run is paused.
    if (run->isPaused) {
        run->resume();
        m_pauseButton->setToolTip(tr("Pause"));
        m_singleStepButton->setEnabled(false);
    } else {
        run->pause();
        m_pauseButton->setToolTip(tr("Resume"));
        m_singleStepButton->setEnabled(true);
    }
}

void DockWidgetCapture::singleStepSequence()
{
    if (BcTurntableSequence *run = sequence())
        run->singleStep();
}

void DockWidgetCapture::sequenceAbort()
{
    BcTurntableSequence *run = sequence();
    // A run of this table stops it as it ends; without one the button stops it here.
    if (m_turntable && !(run && run->isRunning() && run->turntable == m_turntable))
        m_turntable->abort();
    if (run)
        run->abort();
}

void DockWidgetCapture::sequenceFinished()
{
    m_pauseButton->setEnabled(false);
    m_singleStepButton->setEnabled(false);
    m_startButton->setEnabled(true);
    m_quickShootButton->setEnabled(true);
    // Has to come last: the lines above enable both start buttons outright, and this call sets
    // them to what the connected devices really allow.
    updateButtons();
}

void DockWidgetCapture::sequenceStateChanged()
{
    // Asks for the current state at this moment instead of using the signal's argument;
    // stateName() without an argument names it.
    if (BcTurntableSequence *run = sequence())
        m_statusLabel->setText(run->stateName());
}

void DockWidgetCapture::projectChanged()
{
    if (BcTurntableSequence *run = sequence())
        run->reset();
    m_view->update();
    updateRowsColumns();
}

void DockWidgetCapture::currentImageChanged(int column, int row, int state)
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    // The selection follows the capture: everything is deselected first, so exactly the current
    // cell is left selected. If the project has no cell there, nothing is.
    p->setAllImagesSelected(false);
    if (const BcObjectImageSPtr cell = p->image(column, row, state, 0))
        cell->selected = true;
}

void DockWidgetCapture::updateButtons()
{
    const int triggerMode = BcAppSettings::captureTriggerMode.value();
    const int downloadMode = BcAppSettings::captureDownloadMode.value();
    bool ready = true;
    // Looks only at whether the current row has a camera. One that has stopped answering still
    // counts, and shows by its icon further down.
    if (triggerMode == BcTurntableSequence::TriggerCamera || downloadMode == BcTurntableSequence::DownloadCamera)
        ready = currentCamera() != nullptr;
    if (m_turntable) {
        // The quick shoot button appears only if the loaded host offers that mode. Without a host
        // it is hidden, and neither kind of run can start.
        m_quickShootButton->setVisible(m_turntable->hasQuickShoot());
        ready = ready && m_turntable->isConnected();
    } else {
        m_quickShootButton->setVisible(false);
        ready = false;
    }
    m_startButton->setEnabled(ready);
    m_quickShootButton->setEnabled(ready);

    for (int i = 0; i < m_cameraRows; ++i) {
        BcCameraControl *camera = cameras.value(i);
        const bool connected = camera != nullptr;
        // A camera that stopped answering is not shown as connected: the button says why
        // until it answers again.
        const QString unreachable = connected ? camera->unreachableReason() : QString();
        // Three cases: no camera, a camera that answers, and one that is connected but gives a
        // reason for being unreachable. That reason also goes into the tooltip below.
        m_cameraConnectButtons[i]->setIcon(QIcon(!connected              ? QStringLiteral("://images/connect_off.png")
                                                 : unreachable.isEmpty() ? QStringLiteral("://images/connect_on.png")
                                                                         : QStringLiteral("://images/connect_pending.png")));
        m_cameraConnectButtons[i]->setToolTip(!connected              ? tr("Connect Camera")
                                              : unreachable.isEmpty() ? tr("Disconnect Camera")
                                                                      : tr("Disconnect Camera") + QLatin1Char('\n')
                                                                            + tr("The camera does not answer: %1").arg(unreachable));
        // Locked while connected, so the box goes on naming the camera that the row really uses.
        m_cameraBoxes[i]->setEnabled(!connected);
    }
    if (m_turntable && m_turntable->isConnected()) {
        m_turntableConnectButton->setIcon(QIcon(QStringLiteral("://images/connect_on.png")));
        m_turntableConnectButton->setToolTip(tr("Disconnect Turntable"));
    } else if (m_turntable) {
        m_turntableConnectButton->setIcon(QIcon(QStringLiteral("://images/connect_pending.png")));
        const QString lost = m_turntable->portProblem();
        m_turntableConnectButton->setToolTip(lost.isEmpty() ? tr("Unload Turntable")
                                                            : tr("Unload Turntable") + QLatin1Char('\n') + lost);
    } else {
        m_turntableConnectButton->setIcon(QIcon(QStringLiteral("://images/connect_off.png")));
        m_turntableConnectButton->setToolTip(tr("Connect Turntable"));
    }
    // The script can be changed only after the host is unloaded, even if its port never connected.
    m_scriptBox->setEnabled(!m_turntable);
}

void DockWidgetCapture::updateCameraList()
{
    const QList<BcCameraControl *> &listed = BcCameraList::instance()->cameras;
    bool cleared = false;
    for (int i = 0; i < m_cameraRows; ++i) {
        QComboBox *box = m_cameraBoxes[i];
        // Emptying and refilling would send index changes for a selection the user did not make.
        const QSignalBlocker blocker(box);
        box->clear();
        for (BcCameraControl *camera : listed)
            box->addItem(QStringLiteral("%1 (%2)").arg(camera->name(), camera->vendorName()));
        BcCameraControl *camera = cameras.value(i);
        // The rebuilt box starts at its first entry, so the connected camera is looked up again;
        // its place moves when another device comes or goes.
        if (camera && listed.contains(camera)) {
            box->setCurrentIndex(int(listed.indexOf(camera)));
        } else if (camera) {
            // The camera has left the system: its row is free again, and its panel goes
            // before the window could take a new camera at the same address for it.
            releaseCamera(i);
            // The local pointer still names the camera here, although releaseCamera() has already
            // emptied the row.
            emit removeCameraControlPanel(camera);
            m_cameraPanelButtons[i]->setEnabled(false);
            cleared = true;
        }
    }
    // Done once after the loop, when the rows of all departed cameras are free.
    if (cleared)
        updateButtons();
}

void DockWidgetCapture::updateRowsColumns()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    // Qt pulls a value beyond the new range back to its limit, so prepareSequence() always reads a
    // row and state that the project has.
    m_rowSpinBox->setRange(1, p->rowCount());
    m_stateSpinBox->setRange(1, p->stateCount());
    // With a single row and a single state there is nothing to choose. The group is hidden, both
    // boxes stand at 1, and prepareSequence() gets offset 0 from them.
    const bool several = p->rowCount() > 1 || p->stateCount() > 1;
    m_spacerLabel->setVisible(several);
    m_rowStateGroup->setVisible(several);
}

void DockWidgetCapture::timer()
{
    if (captureListRefreshClock().elapsed() > 5000) {
        // Restarted before the refresh. As the clock is shared, the other docks see a fresh
        // interval and do not refresh the list as well.
        captureListRefreshClock().restart();
        BcCameraList::instance()->refresh();
        updateCameraList();
    }
    BcCameraControl *camera = currentCamera();
    // The live view state is checked on each tick, so frames stop by themselves once the live view
    // or the camera has gone.
    if (camera && camera->isLiveViewActive())
        camera->fetchLiveViewFrame();
}

void DockWidgetCapture::emitAddLogMsg(QString msg)
{
    qCDebug(lcCapture).noquote() << msg;
    // The second argument marks an error; only emitAddErrorLogMsg() passes true.
    emit addLogMsg(msg, false);
}

void DockWidgetCapture::emitAddDebugLogMsg(QString msg)
{
    qCDebug(lcCapture).noquote() << msg;
    // The logging category gets every debug message, the log panel only with this setting on. It
    // is read per message, so a change takes effect at once.
    if (BcAppSettings::captureShowDebugLog.value())
        emit addLogMsg(msg, false);
}

void DockWidgetCapture::emitAddErrorLogMsg(QString msg)
{
    qCDebug(lcCapture).noquote() << msg;
    emit addLogMsg(msg, true);
}

void DockWidgetCapture::slotFocusIn()
{
    // The dock emits a signal of the project here, so that listeners need to know the project
    // only.
    if (const BcObjectProjectSPtr p = project())
        emit p->captureActive(true);
}

// Only shows the picture. Storing it in the project's grid is the sequence's work.
void DockWidgetCapture::newImage(QByteArray data, QString fileName)
{
    if (data.isEmpty())
        return;
    auto image = BcImageSPtr(new BcImage);
    // The format comes from the file name, in lower case: "IMG_1.JPG" gives "jpg". Data that does
    // not load is dropped without a message.
    image->format = QFileInfo(fileName).suffix().toLower();
    if (image->loadFromData(data, {}))
        showImage(image);
}

void DockWidgetCapture::newLiveViewImageRaw(QByteArray data)
{
    if (data.isEmpty())
        return;
    auto image = BcImageSPtr(new BcImage);
    // A live view frame has no file name, so no format is set and the data has to speak for
    // itself.
    if (image->loadFromData(data, {}))
        showImage(image);
}

void DockWidgetCapture::newLiveViewBcImage(BcImageSPtr image)
{
    if (image)
        showImage(image);
}

void DockWidgetCapture::showImage(BcImageSPtr image)
{
    const BcObjectProjectSPtr p = project();
    const TscConfigObject *config = p ? p->configuration() : nullptr;
    // Each level of the configuration may be absent; a missing one means no rotation.
    const int orientation = config && config->imageprocessing && config->imageprocessing->crop
                                ? config->imageprocessing->crop->orientation()
                                : 0;
    if (orientation != 0) {
        // Turns degrees into 0 to 3 quarter turns. Adding 4 is needed because % keeps the sign in
        // C++: -90 gives -1, then 3, and 450 gives 5, then 1. If rotate() returns null, the
        // picture is shown unturned.
        if (BcImageSPtr turned = image->rotate(((orientation / 90) % 4 + 4) % 4, {}))
            image = turned;
    }
    // The viewer may have gone with its window; the frame is then dropped.
    if (viewer)
        QMetaObject::invokeMethod(viewer.data(), "setImage", Q_ARG(BcImageSPtr, image));
}

void DockWidgetCapture::emitToggleCameraControlPanel()
{
    const int row = senderRow(m_cameraPanelButtons);
    // Row -1 or a row without a camera yields null here, and no signal is sent.
    if (BcCameraControl *camera = cameras.value(row))
        emit toggleCameraControlPanel(camera);
}

void DockWidgetCapture::emitToggleTurntableControlPanel()
{
    // Passes null when no host is loaded; the button leading here is disabled in that case.
    emit toggleTurntableControlPanel(m_turntable);
}
