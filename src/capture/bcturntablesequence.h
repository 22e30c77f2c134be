// One capture run of an object: it turns the turntable through its script, releases the
// shutter by camera, turntable or hand, waits its delays and stores every picture that
// arrives in its cell of the project's grid, undoably. A state machine on the GUI thread:
// each step is a slot scheduled from the event loop, so the window stays live.
#pragma once

#include "camera/bccameracontrol.h"
#include "capture/bcturntablecontrol.h"
#include "capture/bcturntableposition.h"
#include "project/bccapturesequence.h"
#include "project/bcobjectproject.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>
#include <QTimer>

class BcObjectProjectController;

class BcTurntableSequence : public BcCaptureSequence
{
    Q_OBJECT

public:
    enum States {
        Unknown = 0,
        Paused = 1,
        Start = 2,
        QuickShoot = 3,
        CapturingImage = 4,
        DownloadImage = 5,
        CapturePause = 6,
        Moving = 7,
        MovePause = 8,
        Finished = 0x1000,
        Aborted = 0x2000,
    };
    Q_ENUM(States)

    enum TriggerMode { TriggerCamera = 0, TriggerTurntable = 1, TriggerManual = 2 };
    enum DownloadMode { DownloadCamera = 0, DownloadWatchedFolder = 1, DownloadManual = 2 };
    enum FolderMode { FolderLink = 0, FolderCopy = 1, FolderMove = 2 };

    BcTurntableSequence(QSharedPointer<BcObjectProjectController> controller, const QList<BcCameraControl *> &cameras,
                        BcTurntableControl *turntable, QObject *parent = nullptr);
    ~BcTurntableSequence() override;

    BcCameraControl *firstCamera() const override;

    States state() const { return m_state; }
    // Between a start and its end (finished, aborted, or a reshoot parked on Finished).
    bool isRunning() const;
    // The state held back while paused; Unknown when none.
    States parkedState() const { return m_nextState; }
    // s = Unknown names the current state; a value outside the enumeration gives "".
    QString stateName(int s = Unknown) const;
    // Narrows the table's and the picture's walk to the captured block.
    void setGridSize(int columns, int rows, int states);
    // Where the captured block starts in the project's grid.
    void setOffset(int column, int row, int state);
    void setWatchedFolder(const QString &path);
    void enterState(States s);

    QSharedPointer<BcObjectProjectController> controller;
    bool reshootMode = false;
    bool stepRequested = false;
    int triggerMode = TriggerCamera;
    int downloadMode = DownloadCamera;
    int folderMode = FolderLink;
    bool interleavedDownload = false;
    int preTriggerDelay = 3000;
    int postTriggerDelay = 5000;
    bool isPaused = false;
    bool isAborting = false;
    bool quickShootActive = false;
    QString renamePattern;
    bool renameFiles = false;
    // The cameras by camera row; an entry may be null, or become null when its device
    // leaves the system, and then counts as no camera.
    QList<QPointer<BcCameraControl>> cameras;
    QPointer<BcTurntableControl> turntable;
    QString captureFolder;
    // The table's own position: where the turntable stands.
    BcTurntablePosition tablePosition;
    // The next cell to fill, counted inside the captured block.
    BcTurntablePosition position;
    BcTurntablePosition offset;
    // Passes of 10 ms without a new picture after which a quick shoot gives up (30 s);
    // tests shorten it.
    int quickShootIdlePasses = 3000;

public slots:
    void start();
    void pause();
    void resume();
    void singleStep();
    void abort();
    void reset();
    void finish();
    void quickShoot();
    void reshoot(int column, int row, int state);

    void startTable();
    void triggerCamera();
    void moveTable();
    void preTriggerPauseEnded();
    void postTriggerPauseEnded();

    void newImageNotify();
    void newImage(QByteArray data, QString fileName);
    // A camera of the rig reports a capture that brings no picture: a running capture
    // ends, as it would wait for that picture for ever.
    void cameraCaptureFailed(QString reason);
    void newImageFile(const QString &path);
    void directoryChanged(const QString &path);
    void slotFileTimer();

signals:
    void debugLog(QString str);
    void errorLog(QString str);
    void messageLog(QString str);
    void stateChanged(BcTurntableSequence::States state);
    void finished();
    void paused();
    void aborted();
    void currentImageChanged(int column, int row, int state);
    void currentTableChanged(int column, int row, int state);
    void signalNewImage(QByteArray data, QString fileName, int column, int row, int state);

private:
    struct PendingFile {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        int stillTicks = 0;
    };

    BcObjectProjectSPtr currentProject() const;
    void runEntryAction(States s);
    // Ends a pause: the state held back, when there is one, is entered now.
    void enterParkedState();
    void downloadImageEntered();
    void emitCurrentImage();
    // The project cell of the image position, or null outside either grid.
    BcObjectImageSPtr currentCell() const;
    QString patternName(const BcObjectImageSPtr &cell) const;
    QString targetPath(const QString &name) const;
    // Thumbnail, grid signal and the state step after a stored picture.
    void afterPicture(const BcObjectImageSPtr &cell);
    QStringList readableFiles() const;

    States m_state = Unknown;
    States m_nextState = Unknown;
    QFileSystemWatcher folderWatcher;
    QString watchedFolder;
    // Looked up for every file of the folder on every change, so a set.
    QSet<QString> knownFiles;
    QList<PendingFile> pendingFiles;
    QTimer fileTimer;
};
