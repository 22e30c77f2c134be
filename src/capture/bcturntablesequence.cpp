/*
 * Runs a capture as a ring of states: trigger the camera, wait for the picture, pause, move the
 * table, pause, and trigger again until the table's position leaves the grid. enterState() is the
 * gate for changes of state; it parks the change while paused, turns it into Aborted while
 * aborting, and otherwise schedules the work of the new state. Pictures arrive on their own path,
 * as camera signals or as files in a watched folder, and fill the cell at position, while
 * tablePosition follows the table. The two part when the table moves on before a picture arrives.
 */
#include "capture/bcturntablesequence.h"

#include "capture/capturelogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/bcplatformhelpers.h"
#include "common/boundary/bcsavefile.h"
#include "project/bcimagenamepattern.h"
#include "project/bcobjectprojectcontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Input type of a project whose file names come from its own sequence pattern.
constexpr int imageSequenceInput = 3;

// A camera's own name for a picture cut to its last component, so that it always names
// a file inside the capture folder; names that are only dots give nothing.
QString cameraBaseName(const QString &name)
{
    // Both kinds of separator count, whatever the platform: "DCIM\100\IMG_1.JPG" gives
    // "IMG_1.JPG", and a name ending in a separator gives an empty string.
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

} // namespace

BcTurntableSequence::BcTurntableSequence(QSharedPointer<BcObjectProjectController> controller,
                                         const QList<BcCameraControl *> &cameras, BcTurntableControl *turntable,
                                         QObject *parent)
    : BcCaptureSequence(parent)
    , controller(std::move(controller))
    , turntable(turntable)
{
    if (const BcObjectProjectSPtr project = currentProject()) {
        if (turntable)
            tablePosition.setSizeFromProject(*project);
        position.setSizeFromProject(*project);
        offset.setSizeFromProject(*project);
    }
    for (BcCameraControl *camera : cameras) {
        this->cameras << QPointer<BcCameraControl>(camera);
        if (!camera)
            continue;
        // Queued, so that a picture or failure reported from inside capture() is handled after
        // triggerCamera() has returned, not in the middle of its loop over the cameras.
        connect(camera, &BcCameraControl::newImage, this, &BcTurntableSequence::newImage, Qt::QueuedConnection);
        connect(camera, &BcCameraControl::newImageNotify, this, &BcTurntableSequence::newImageNotify,
                Qt::QueuedConnection);
        connect(camera, &BcCameraControl::captureFailed, this, &BcTurntableSequence::cameraCaptureFailed,
                Qt::QueuedConnection);
    }
    connect(&folderWatcher, &QFileSystemWatcher::directoryChanged, this, &BcTurntableSequence::directoryChanged);
    // Single shot: slotFileTimer() starts it again while files are still waiting, so it rests when
    // there are none.
    fileTimer.setSingleShot(true);
    fileTimer.setInterval(1000);
    connect(&fileTimer, &QTimer::timeout, this, &BcTurntableSequence::slotFileTimer);
}

BcTurntableSequence::~BcTurntableSequence()
{
    // A run that goes with its window or its project ends unfinished like any other.
    if (isRunning() && !isAborting && turntable)
        turntable->abort();
}

BcCameraControl *BcTurntableSequence::firstCamera() const
{
    return cameras.isEmpty() ? nullptr : cameras.first().data();
}

BcObjectProjectSPtr BcTurntableSequence::currentProject() const
{
    return controller ? controller->project() : BcObjectProjectSPtr();
}

bool BcTurntableSequence::isRunning() const
{
    if (m_state == Unknown || m_state == Finished || m_state == Aborted)
        return false;
    // A run parked in front of Finished has no work left. A reshoot ends this way, and a later
    // abort() then sends the table no stop.
    return !(m_state == Paused && m_nextState == Finished);
}

QString BcTurntableSequence::stateName(int s) const
{
    // Unknown stands for the current state. The numbers shown count from 1, and they follow the
    // table while capturing or moving but the picture position while downloading.
    if (s == Unknown)
        s = m_state;
    switch (States(s)) {
    case Unknown:
        return tr("Unknown");
    case Paused:
        return tr("Paused");
    case Start:
        return tr("Start");
    case QuickShoot:
        return tr("Quick Shoot");
    case CapturingImage:
        return tr("Capturing Image (%1/%2)").arg(tablePosition.column + 1).arg(tablePosition.row + 1);
    case DownloadImage:
        return tr("Download Image (%1/%2)").arg(position.column + 1).arg(position.row + 1);
    case CapturePause:
        return tr("Capture Pause");
    case Moving:
        return tr("Moving (%1/%2)").arg(tablePosition.column + 1).arg(tablePosition.row + 1);
    case MovePause:
        return tr("Move Pause");
    case Finished:
        return tr("Finished");
    case Aborted:
        return tr("Aborted");
    }
    return QString();
}

void BcTurntableSequence::setGridSize(int columns, int rows, int states)
{
    // The offset is left out: it keeps the size of the whole project, so that its index stays an
    // index into the project's images.
    tablePosition.setSize(columns, rows, states);
    position.setSize(columns, rows, states);
}

void BcTurntableSequence::setOffset(int column, int row, int state)
{
    offset.setPosition(column, row, state);
}

void BcTurntableSequence::enterState(States s)
{
    // Once aborting, a late timer or picture cannot revive the run: whatever it asks for becomes
    // Aborted, which abort() has already set, and the next test returns. The flag has to be
    // cleared before a new run enters its first state.
    if (isAborting)
        s = Aborted;
    if (s == m_state)
        return;
    qCDebug(lcCapture) << "Set State:" << stateName(s);
    emit messageLog(tr("State: ") + stateName(s));
    // The first change asked for during a pause is kept in m_nextState and its work is not
    // started; further requests while parked are dropped. resume() and singleStep() enter the kept
    // state through enterParkedState().
    if (isPaused) {
        if (m_state != Paused) {
            m_nextState = s;
            m_state = Paused;
            emit stateChanged(Paused);
        }
        return;
    }
    m_state = s;
    m_nextState = Unknown;
    emit stateChanged(s);
    // A slot connected to stateChanged may have called abort(), and then the work of this state
    // must not be scheduled any more.
    if (!isAborting)
        runEntryAction(s);
}

void BcTurntableSequence::runEntryAction(States s)
{
    // The steps are posted through timers, even with no delay, so that each starts from the event
    // loop and the calls don't nest deeper with every picture. The timers are not cancelled by an
    // abort: startTable(), triggerCamera() and moveTable() test isAborting themselves, and the
    // ends of the two pauses rely on enterState().
    switch (s) {
    case Start:
        QTimer::singleShot(0, this, &BcTurntableSequence::startTable);
        break;
    case CapturingImage:
        QTimer::singleShot(0, this, &BcTurntableSequence::triggerCamera);
        break;
    case DownloadImage:
        downloadImageEntered();
        break;
    case CapturePause:
        QTimer::singleShot(postTriggerDelay, this, &BcTurntableSequence::postTriggerPauseEnded);
        break;
    case Moving:
        QTimer::singleShot(0, this, &BcTurntableSequence::moveTable);
        break;
    case MovePause:
        QTimer::singleShot(preTriggerDelay, this, &BcTurntableSequence::preTriggerPauseEnded);
        break;
    case Finished:
        QTimer::singleShot(0, this, &BcTurntableSequence::finish);
        break;
    case QuickShoot:
    case Aborted:
        break;
    case Unknown:
    case Paused:
        qCWarning(lcCapture) << "bad state" << s;
        break;
    }
}

void BcTurntableSequence::downloadImageEntered()
{
    // In manual mode no picture reaches the program, so the cell counts as done at once. With
    // interleaved download from a watched folder the table may move on right away; the position
    // then advances later, in newImageFile(), when the file turns up.
    if (downloadMode == DownloadManual && !quickShootActive) {
        position.advance();
        emitCurrentImage();
        enterState(CapturePause);
    } else if (interleavedDownload && downloadMode == DownloadWatchedFolder && !quickShootActive) {
        enterState(CapturePause);
    }
    // Otherwise the picture's intake moves the run on.
}

void BcTurntableSequence::emitCurrentImage()
{
    // The position counts within the captured block and the offset moves it into the project:
    // column 3 of a block that starts at column 12 is reported as 15.
    emit currentImageChanged(offset.column + position.column, offset.row + position.row,
                             offset.state + position.state);
}

void BcTurntableSequence::start()
{
    if (!currentProject())
        return;
    // Cleared before enterState(), which would otherwise turn Start into Aborted after an earlier
    // abort.
    isAborting = false;
    quickShootActive = false;
    reshootMode = false;
    stepRequested = false;
    tablePosition.setPosition(0, 0, 0);
    position.setPosition(0, 0, 0);
    if (turntable)
        turntable->startSequence(tablePosition.columns, tablePosition.rows);
    enterState(Start);
}

void BcTurntableSequence::startTable()
{
    if (isAborting)
        return;
    // A table that can step is left where it stands, and that place counts as the first cell. One
    // that can only go to a given cell is sent to column 0, row 0 first. moveTable() prefers
    // stepping in the same way.
    if (turntable && turntable->hasMoveTo() && !turntable->hasStep()) {
        if (!turntable->moveTo(tablePosition.column, tablePosition.row)) {
            emit errorLog(tr("Could not move table"));
            abort();
            return;
        }
    }
    enterState(CapturingImage);
}

void BcTurntableSequence::triggerCamera()
{
    if (isAborting)
        return;
    switch (triggerMode) {
    case TriggerCamera: {
        // A rig without any camera would wait for a picture forever.
        if (cameras.isEmpty()) {
            emit errorLog(tr("No camera"));
            abort();
            break;
        }
        // Copied: a camera failing may end the run, but every camera of the row is
        // still released, and one that leaves the system meanwhile reads as null.
        const QList<QPointer<BcCameraControl>> rig = cameras;
        for (const QPointer<BcCameraControl> &camera : rig) {
            if (!camera) {
                emit errorLog(tr("No camera"));
                abort();
                continue;
            }
            // Entered before the release, because newImageNotify() ignores a notice that finds the
            // run in another state. For a second camera the state is normally the same already and
            // the call does nothing.
            enterState(DownloadImage);
            // Tested again because entering the state emits signals, and a slot may have removed
            // the camera in the meantime.
            if (camera && camera->capture() != 0) {
                emit errorLog(tr("Error triggering camera"));
                abort();
            }
        }
        break;
    }
    case TriggerTurntable:
        if (!turntable || !turntable->hasTriggerCamera()) {
            emit errorLog(tr("Unable to trigger the camera from the turntable"));
            abort();
            break;
        }
        // As with the cameras, the run is already waiting for the picture when the release goes
        // out.
        enterState(DownloadImage);
        if (!turntable->triggerCamera()) {
            emit errorLog(tr("Error while triggering camera from the turntable"));
            abort();
        }
        break;
    case TriggerManual:
    default:
        // Nothing is released here; the run stays in DownloadImage until a picture comes in,
        // unless the download mode lets it move on by itself.
        emit messageLog(tr("Please trigger the camera."));
        enterState(DownloadImage);
        break;
    }
}

void BcTurntableSequence::postTriggerPauseEnded()
{
    if (!reshootMode) {
        enterState(Moving);
        return;
    }
    // The end of a reshoot: park on Finished, and show the picture walk as done.
    isPaused = true;
    // With isPaused set just before, the state becomes Paused with Finished as the next one.
    // isRunning() is then false, and finished() is not emitted until the run is resumed.
    enterState(Finished);
    // One column past the last cell: in a grid of 36 by 3 this is column 36, row 2, which
    // isOutside() reports, so further pictures are not taken.
    position.setPosition(position.columns, position.rows - 1, 0);
    emitCurrentImage();
}

void BcTurntableSequence::preTriggerPauseEnded()
{
    enterState(CapturingImage);
}

void BcTurntableSequence::moveTable()
{
    if (isAborting)
        return;
    if (!turntable) {
        emit errorLog(tr("No turn table"));
        abort();
        return;
    }
    bool ok = false;
    // A step has no target, so the position follows after it has succeeded; moveTo() needs the
    // target, so there the position advances first. A table with neither operation leaves ok false
    // and ends the run.
    if (turntable->hasStep()) {
        ok = turntable->step();
        if (ok)
            tablePosition.advance();
    } else if (turntable->hasMoveTo()) {
        tablePosition.advance();
        ok = turntable->moveTo(tablePosition.column, tablePosition.row);
    }
    if (!ok) {
        emit errorLog(tr("Could not move table"));
        abort();
        return;
    }
    // Slots or events handled during the move may have called abort(), and then the new position
    // must not be announced.
    if (isAborting)
        return;
    emit currentTableChanged(tablePosition.column, tablePosition.row, tablePosition.state);
    // The table also moves after the last picture. With 36 columns, one row and one state, the
    // position goes from column 35 to column 0, row 0, state 1: the table is sent back to its
    // start, and state 1 lies outside, which ends the run.
    if (tablePosition.isOutside()) {
        enterState(Finished);
        return;
    }
    // A single step ends here, after the move: with isPaused set, MovePause is parked instead of
    // entered. The next singleStep() or resume() continues from there with the pause and the next
    // picture.
    if (stepRequested && !isPaused) {
        isPaused = true;
        stepRequested = false;
    }
    enterState(MovePause);
}

void BcTurntableSequence::quickShoot()
{
    if (!currentProject())
        return;
    if (!turntable) {
        emit errorLog(tr("No turn table"));
        return;
    }
    // Tells the picture intake to stay in DownloadImage: afterPicture() then repeats stateChanged
    // instead of entering CapturePause, so the pictures do not start the usual moves in between.
    quickShootActive = true;
    reshootMode = false;
    stepRequested = false;
    tablePosition.setPosition(0, 0, 0);
    position.setPosition(0, 0, 0);
    if (downloadMode == DownloadCamera) {
        for (const QPointer<BcCameraControl> &camera : std::as_const(cameras)) {
            if (camera)
                camera->clearQueue();
        }
    }
    enterState(DownloadImage);
    isAborting = false;
    if (!turntable->quickShoot(tablePosition.columns, tablePosition.rows)) {
        emit errorLog(tr("Unable to activate quick shoot."));
    } else {
        // One script call covers the whole block, so the table is shown past its last column at
        // once, while the pictures are still coming in.
        tablePosition.setPosition(tablePosition.columns, tablePosition.rows - 1, 0);
        if (turntable)
            turntable->updateTablePosition(tablePosition.columns, tablePosition.rows - 1, 0);
        if (downloadMode == DownloadManual) {
            position.setPosition(position.columns, position.rows - 1, 0);
            emitCurrentImage();
        } else {
            // Waits for the pictures, each of which advances the position, until the
            // block is full or none came for a while. The state is compared too: a
            // block of one cell is full when only the state moved on.
            int countdown = quickShootIdlePasses;
            bool done = false;
            int lastColumn = position.column;
            int lastRow = position.row;
            int lastState = position.state;
            while (countdown > 0 && !done) {
                if (isAborting)
                    done = true;
                if (position.column == lastColumn && position.row == lastRow && position.state == lastState) {
                    sleepMs(10);
                } else {
                    lastColumn = position.column;
                    lastRow = position.row;
                    lastState = position.state;
                    countdown = quickShootIdlePasses;
                    // A block of one cell goes from state 0 to state 1 with its only picture,
                    // which is outside and ends the wait.
                    if (position.isOutside())
                        done = true;
                }
                // The pictures are delivered here, since the camera signals are queued and the
                // file timer needs the event loop. Other slots run here too, abort() among them,
                // which is why isAborting is read in every pass.
                QCoreApplication::processEvents();
                --countdown;
            }
        }
    }
    enterState(Finished);
}

void BcTurntableSequence::pause()
{
    if (isPaused)
        return;
    // Just a flag: a move or download under way is completed, and the run stops at the next change
    // of state, in enterState().
    isPaused = true;
    stepRequested = false;
}

void BcTurntableSequence::resume()
{
    if (isAborting || !isPaused)
        return;
    // Cleared before the parked state is entered, or enterState() would hold it back again.
    isPaused = false;
    enterParkedState();
}

void BcTurntableSequence::enterParkedState()
{
    // Nothing was parked: the pause began and ended within one state, whose work is still going on
    // and will ask for the next state itself.
    if (m_nextState == Unknown)
        return;
    qCDebug(lcCapture) << "Next State:" << stateName(m_nextState);
    enterState(m_nextState);
}

void BcTurntableSequence::singleStep()
{
    if (isAborting)
        return;
    quickShootActive = false;
    reshootMode = false;
    // moveTable() reads this flag after its move and pauses there, so one step is a pause, a
    // picture and a move.
    stepRequested = true;
    if (isPaused) {
        isPaused = false;
        enterParkedState();
        return;
    }
    // Without interleaving the step waits for its picture before the table moves on.
    interleavedDownload = false;
    if (m_state != MovePause)
        enterState(MovePause);
}

void BcTurntableSequence::abort()
{
    // Read before the state changes, since isRunning() is false afterwards. It also limits the
    // stop to one per run: a second call, perhaps from a slot or the script while the first is
    // still at work, finds isAborting set.
    const bool ending = isRunning() && !isAborting;
    isPaused = false;
    isAborting = true;
    if (m_state != Aborted) {
        qCDebug(lcCapture) << "Set State:" << stateName(Aborted);
        emit messageLog(tr("State: ") + stateName(Aborted));
        // Set directly rather than through enterState(), with both flags already changed, so that
        // slots called from here see a run that is over and any state they ask for comes to
        // nothing.
        m_state = Aborted;
        m_nextState = Unknown;
        emit stateChanged(Aborted);
    }
    // Whatever ends a run, the Abort button or a failure in the middle of a move, the
    // table is told to stop: it must not go on turning.
    if (ending && turntable)
        turntable->abort();
    // Emitted on every call, even when no run was under way.
    emit aborted();
}

void BcTurntableSequence::reset()
{
    // Prepares the flags and positions for another run; the state itself and a pause are left as
    // they are, and no signal is sent.
    isAborting = false;
    quickShootActive = false;
    reshootMode = false;
    stepRequested = false;
    if (turntable)
        tablePosition.setPosition(0, 0, 0);
    position.setPosition(0, 0, 0);
}

void BcTurntableSequence::finish()
{
    emit finished();
}

void BcTurntableSequence::reshoot(int column, int row, int state)
{
    // Flags left from an earlier run would divert this one: isAborting would block the states,
    // isPaused would park them, and stepRequested or quickShootActive belong to other ways of
    // running.
    isAborting = false;
    quickShootActive = false;
    stepRequested = false;
    isPaused = false;
    interleavedDownload = false;
    reshootMode = true;
    if (!turntable) {
        emit errorLog(tr("No turn table"));
        return;
    }
    // The table goes straight to the cell, and the positions follow once it has got there, so a
    // failed move leaves them untouched.
    if (!turntable->moveTo(column, row)) {
        emit errorLog(tr("Could not move table"));
        abort();
        return;
    }
    tablePosition.setPosition(column, row, state);
    position.setPosition(column, row, state);
    emit currentTableChanged(column, row, state);
    emitCurrentImage();
    // Joins the ring at the pause before the picture. reshootMode makes postTriggerPauseEnded()
    // end it after that one picture instead of moving on.
    enterState(MovePause);
}

// ---- picture intake ----

BcObjectImageSPtr BcTurntableSequence::currentCell() const
{
    const BcObjectProjectSPtr project = currentProject();
    // Either index is -1 outside its grid, and adding it would pick a neighbouring cell, so both
    // are tested first.
    if (!project || position.index() < 0 || offset.index() < 0)
        return BcObjectImageSPtr();
    // With 36 columns in both grids, an offset at row 1 (index 36) and a position at column 4
    // (index 4) give image 40.
    return project->imageAt(offset.index() + position.index());
}

QString BcTurntableSequence::patternName(const BcObjectImageSPtr &cell) const
{
    const BcObjectProjectSPtr project = currentProject();
    if (!project || !cell)
        return QString();
    return evaluateImageNamePattern(renamePattern, cell->column(), cell->row(), cell->state(), 0,
                                    project->columnCount(), project->rowCount(), project->stateCount(),
                                    project->animationCount(), project->configuration());
}

QString BcTurntableSequence::targetPath(const QString &name) const
{
    QString folder = QDir::fromNativeSeparators(captureFolder);
    // An empty name gives back the folder with its closing slash, which newImage() recognizes by
    // the empty file name.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

void BcTurntableSequence::afterPicture(const BcObjectImageSPtr &cell)
{
    // The callers make sure that cell is not null. In quick shoot the state does not change, so
    // the signal is repeated to let listeners refresh; with interleaved download the run has
    // already moved on, and the picture must not change its state.
    if (quickShootActive)
        emit stateChanged(m_state);
    else if (!interleavedDownload)
        enterState(CapturePause);
    cell->loadThumbnail({});
    if (const BcObjectProjectSPtr project = currentProject())
        project->notifyImagesUpdated();
}

void BcTurntableSequence::newImage(QByteArray data, QString fileName)
{
    emit debugLog(QStringLiteral("Camera Index: %1")
                      .arg(cameras.indexOf(QPointer<BcCameraControl>(qobject_cast<BcCameraControl *>(sender())))));
    int column = -1;
    int row = -1;
    int cellState = -1;
    const BcObjectProjectSPtr project = currentProject();
    // A picture that fails one of these tests is not stored, but it is still passed on through
    // signalNewImage at the end, with -1 for column, row and state.
    if (project && !isAborting && !data.isEmpty() && downloadMode == DownloadCamera && !position.isOutside()
        && m_state != Unknown) {
        const BcObjectImageSPtr cell = currentCell();
        if (!cell) {
            emit errorLog(tr("No current image!"));
        } else {
            fileName = cameraBaseName(fileName);
            if (fileName.isEmpty())
                fileName = patternName(cell);
            const bool sequenceInput = project->inputType() == imageSequenceInput;
            QString path;
            // A cell of such a project already has its file name, so the picture is written there
            // and the cell needs no new path.
            if (sequenceInput)
                path = cell->absoluteFileName();
            else
                path = targetPath(renameFiles ? patternName(cell) : fileName);
            if (!path.isEmpty() && !QFileInfo(path).fileName().isEmpty()) {
                emit messageLog(tr("Writing (%2/%3) file '%1'").arg(path).arg(position.column).arg(position.row));
                // The picture is on disk, whole, before the cell is pointed at it; a
                // failed write leaves the cell and any older file as they were.
                QString writeError;
                // A short write counts as a failure: the callback succeeds when every byte was
                // accepted.
                const bool written = writeFileSafely(
                    path, [&data](QIODevice *device) { return device->write(data) == data.size(); }, &writeError);
                if (!written) {
                    // Going on would leave this cell without its picture and the run
                    // waiting for it: the run ends, naming the file.
                    emit errorLog(tr("Error writing '%1'").arg(path)
                                  + (writeError.isEmpty() ? QString() : QStringLiteral(": ") + writeError));
                    abort();
                    emit signalNewImage(data, fileName, -1, -1, -1);
                    return;
                }
                if (!sequenceInput && controller)
                    controller->slotReplaceInputImage(cell, path);
                afterPicture(cell);
                // Taken before the position advances and before events are processed: another
                // queued picture may be handled inside processEvents() and move the position
                // again, yet the signal below must name the cell of this picture.
                column = offset.column + position.column;
                row = offset.row + position.row;
                cellState = offset.state + position.state;
                position.advance();
                emitCurrentImage();
                QCoreApplication::processEvents();
            }
        }
    }
    emit signalNewImage(data, fileName, column, row, cellState);
}

void BcTurntableSequence::cameraCaptureFailed(QString reason)
{
    // The signal is queued and may arrive after the run has ended. When several cameras fail, the
    // first ends the run and the others are ignored here.
    if (isAborting || !isRunning())
        return;
    emit errorLog(tr("Error triggering camera: %1").arg(reason));
    abort();
}

void BcTurntableSequence::newImageNotify()
{
    // The table may move on at this notice, before newImage() brings the data. After the first
    // notice the state is no longer DownloadImage, so a second camera's notice for the same cell
    // does nothing.
    if (!interleavedDownload || quickShootActive || m_state != DownloadImage)
        return;
    emit debugLog(tr("Interleaved download (%1/%2)").arg(position.column).arg(position.row));
    enterState(CapturePause);
    QCoreApplication::processEvents();
}

QStringList BcTurntableSequence::readableFiles() const
{
    // An empty path would make QDir list the program's current directory.
    if (watchedFolder.isEmpty())
        return {};
    return QDir(watchedFolder).entryList(QDir::Files | QDir::Readable, QDir::Name);
}

void BcTurntableSequence::setWatchedFolder(const QString &path)
{
    const QStringList watched = folderWatcher.directories();
    // Qt prints a warning for an empty list or path, hence the two tests.
    if (!watched.isEmpty())
        folderWatcher.removePaths(watched);
    if (!path.isEmpty())
        folderWatcher.addPath(path);
    watchedFolder = path;
    // What is in the folder already counts as known, so old pictures are not taken for new ones.
    const QStringList present = readableFiles();
    knownFiles = QSet<QString>(present.begin(), present.end());
}

void BcTurntableSequence::directoryChanged(const QString &)
{
    const QDir folder(watchedFolder);
    // The signal does not tell which file changed, so the listing is compared with the known and
    // the waiting files. It is sorted by name, which decides the order of files found together.
    for (const QString &name : readableFiles()) {
        if (isAborting)
            break;
        if (knownFiles.contains(name))
            continue;
        const QString path = folder.filePath(name);
        const bool pending = std::any_of(pendingFiles.cbegin(), pendingFiles.cend(),
                                         [&path](const PendingFile &file) { return file.path == path; });
        if (pending)
            continue;
        emit debugLog(QStringLiteral("New File ") + path);
        const QFileInfo info(path);
        pendingFiles.append({path, info.size(), info.lastModified(), 0});
        // A running timer is left alone: restarting it for every new file would keep pushing the
        // next check back.
        if (!fileTimer.isActive())
            fileTimer.start();
    }
}

void BcTurntableSequence::slotFileTimer()
{
    // A file is taken once its size and time have held still over two ticks: an open
    // test tells nothing on this system while another program still writes it.
    for (int i = 0; i < pendingFiles.size();) {
        PendingFile &file = pendingFiles[i];
        const QFileInfo info(file.path);
        if (!info.exists()) {
            // Renamed or deleted by its writer (a temporary file): nothing to take.
            pendingFiles.removeAt(i);
            continue;
        }
        // With ticks a second apart, a file that no longer changes is taken about two seconds
        // after it was found. Any change in size or time starts the count at 0 again.
        if (info.size() == file.size && info.lastModified() == file.modified) {
            ++file.stillTicks;
        } else {
            file.size = info.size();
            file.modified = info.lastModified();
            file.stillTicks = 0;
        }
        // What stands in the folder may be no file at all: a FIFO would hold the open.
        QFile probe;
        // The file is opened once it has held still; if that fails it stays in the list and is
        // tried again at the next tick.
        if (file.stillTicks >= 2 && BcOutsideFile::openRegular(&probe, file.path) == BcOutsideFile::Read) {
            probe.close();
            // Copied because file refers into the list and is invalid after removeAt(). The name
            // is made known before the intake, or directoryChanged() would queue the same file
            // again.
            const QString path = file.path;
            knownFiles.insert(info.fileName());
            pendingFiles.removeAt(i);
            newImageFile(path);
            continue;
        }
        ++i;
    }
    if (!pendingFiles.isEmpty())
        fileTimer.start();
}

void BcTurntableSequence::newImageFile(const QString &path)
{
    if (isAborting || downloadMode != DownloadWatchedFolder)
        return;
    // A file beyond the end of the grid is left where it is and, being known by now, is not looked
    // at again.
    if (position.isOutside() || position.index() < 0 || offset.index() < 0)
        return;
    const BcObjectImageSPtr cell = currentCell();
    if (!cell) {
        emit errorLog(tr("No current image!"));
        return;
    }
    QString target = path;
    bool ok = true;
    if (folderMode == FolderMove || folderMode == FolderCopy) {
        target = targetPath(renameFiles ? patternName(cell) : QFileInfo(path).fileName());
        // Neither copying nor moving ever replaces a file that is already there.
        if (folderMode == FolderMove) {
            ok = !QFileInfo::exists(target) && QFile::rename(path, target);
            if (!ok)
                emit errorLog(tr("Error moving file '%1' to '%2'").arg(path, target));
        } else {
            ok = !QFileInfo::exists(target) && QFile::copy(path, target);
            if (!ok)
                emit errorLog(tr("Error copying file '%1' to '%2'").arg(path, target));
        }
        // A copy made into the watched folder itself is no new picture.
        if (ok && QFileInfo(target).absolutePath() == QFileInfo(watchedFolder).absoluteFilePath())
            knownFiles.insert(QFileInfo(target).fileName());
    }
    // A failed copy or move leaves the cell as it was.
    if (ok && controller)
        controller->slotReplaceInputImage(cell, target);
    // A reshoot keeps the position on its cell; postTriggerPauseEnded() moves it to the end.
    if (!reshootMode) {
        position.advance();
        emitCurrentImage();
    }
    afterPicture(cell);
}
