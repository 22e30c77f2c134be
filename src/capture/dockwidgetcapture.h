// The capture dock: camera and turntable connection, the capture sequence and its
// controls. An empty frame until its widgets are built.
#pragma once

#include "camera/bccameracontrol.h"
#include "capture/bcturntablecontrol.h"
#include "docks/base/bcobjectdockwidget.h"

#include <QPointer>
#include <QString>

class DockWidgetCapture : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetCapture(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);

    // The project window's central viewer, which shows the pictures as they arrive.
    QPointer<QWidget> viewer;

public slots:
    void projectChanged();

signals:
    void toggleCameraControlPanel(BcCameraControl *cam);
    void removeCameraControlPanel(BcCameraControl *cam);
    void toggleTurntableControlPanel(BcTurntableControl *table);
    void removeTurntableControlPanel(BcTurntableControl *cam);
    void addLogMsg(QString msg, bool error);
};
