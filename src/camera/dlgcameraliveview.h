// The live view window of one camera: the frame view above a row of camera buttons
// (start and stop live view, focus steps near and far, autofocus). It shows every
// frame the camera sends and asks a polled camera for its next frame every 50 ms.
#pragma once

#include "common/bcdialog.h"
#include "image/bcimage.h"

#include <QPointer>

class BcCameraControl;
class BcCameraPreview;
class QLabel;
class QPushButton;
class QTimer;

class DlgCameraLiveView : public BcDialog
{
    Q_OBJECT

public:
    explicit DlgCameraLiveView(QWidget *parent = nullptr);

    // The camera the buttons drive and whose frames are shown; null for none.
    void setCamera(BcCameraControl *camera);
    BcCameraControl *camera() const { return m_camera; }
    BcCameraPreview *preview() const { return m_preview; }
    // Says why the camera does not answer; hidden while it does.
    QLabel *statusLabel() const { return m_status; }
    QTimer *frameTimer() const { return m_timer; }

public slots:
    void startLiveView();
    void stopLiveView();
    void changeFocusPoint(int x, int y);
    void autoFocus();
    void timer();
    void showRawFrame(QByteArray jpeg);
    void showImageFrame(BcImageSPtr image);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void focusStep(bool far, int steps);
    void showReachability();

    QPushButton *m_nearStep1;
    QPushButton *m_nearStep2;
    QPushButton *m_nearStep3;
    QPushButton *m_farStep1;
    QPushButton *m_farStep2;
    QPushButton *m_farStep3;
    BcCameraPreview *m_preview;
    QLabel *m_status;
    QTimer *m_timer;
    QPointer<BcCameraControl> m_camera;
};
