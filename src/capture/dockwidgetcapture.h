// The capture dock: it connects the camera and the turntable script, shows the table's
// position and the capture's progress, and starts, pauses, steps and aborts the capture
// sequence, which it builds anew for every run from the capture settings and hands to
// the project.
#pragma once

#include "camera/bccameracontrol.h"
#include "capture/bcturntablecontrol.h"
#include "docks/base/bcobjectdockwidget.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>

class BcTurnTableView2;
class BcTurntableSequence;
class FocusEventFilter;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

class DockWidgetCapture : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetCapture(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);
    ~DockWidgetCapture() override;

    // The project window's central viewer, which shows the pictures as they arrive; it
    // takes them through its setImage(BcImageSPtr) slot.
    QPointer<QWidget> viewer;

    BcTurntableControl *turntableControl() const { return m_turntable; }
    BcTurnTableView2 *turntableView() const { return m_view; }
    // The project's capture sequence, when it is one of ours.
    BcTurntableSequence *sequence() const;

public slots:
    void updateCameraList();
    void projectChanged();
    void updateRowsColumns();
    void doLoadScript();
    void doUnloadScript();
    void connectCamera();
    void disconnectCamera(int id = -1);
    void emitToggleCameraControlPanel();
    void emitToggleTurntableControlPanel();
    void doSequence();
    void pauseSequence();
    void singleStepSequence();
    void doQuickShoot();
    void sequenceFinished();
    void sequenceAbort();
    void sequenceStateChanged();
    void currentImageChanged(int column, int row, int state);
    void updateButtons();
    void emitAddLogMsg(QString msg);
    void emitAddDebugLogMsg(QString msg);
    void emitAddErrorLogMsg(QString msg);
    void timer();
    void slotFocusIn();
    void newImage(QByteArray data, QString fileName);
    void newLiveViewImageRaw(QByteArray data);
    void newLiveViewBcImage(BcImageSPtr image);

signals:
    void toggleCameraControlPanel(BcCameraControl *cam);
    void removeCameraControlPanel(BcCameraControl *cam);
    void toggleTurntableControlPanel(BcTurntableControl *table);
    void removeTurntableControlPanel(BcTurntableControl *cam);
    void addLogMsg(QString msg, bool error);
    void closed();

private:
    void prepareSequence();
    // Replaces the project's sequence (deleting the old one) with a new one, or none.
    void setProjectSequence(BcTurntableSequence *sequence);
    int senderRow(const QList<QToolButton *> &buttons) const;
    void connectCameraSignals(BcCameraControl *camera);
    // Closes the row's camera, drops its connections and clears the row.
    void releaseCamera(int row);
    BcCameraControl *currentCamera() const;
    void showImage(BcImageSPtr image);

    // The connected camera of each camera row; null for none, or when it has gone.
    QList<QPointer<BcCameraControl>> cameras;
    QList<QComboBox *> m_cameraBoxes;
    QList<QToolButton *> m_cameraConnectButtons;
    QList<QToolButton *> m_cameraPanelButtons;
    QList<QToolButton *> m_turntablePanelButtons;
    int m_cameraRows = 1;
    int m_currentCameraRow = 0;
    QToolButton *m_turntableConnectButton = nullptr;
    QComboBox *m_scriptBox = nullptr;
    BcTurntableControl *m_turntable = nullptr;
    BcTurnTableView2 *m_view = nullptr;
    QLabel *m_spacerLabel = nullptr;
    QGroupBox *m_rowStateGroup = nullptr;
    QSpinBox *m_rowSpinBox = nullptr;
    QSpinBox *m_stateSpinBox = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_quickShootButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_singleStepButton = nullptr;
    FocusEventFilter *m_focusFilter = nullptr;
    QTimer *m_timer = nullptr;
};
