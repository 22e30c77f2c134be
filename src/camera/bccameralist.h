// The application-wide list of camera drivers, created before the program's entry and
// destroyed at exit. The drivers fill it when cameras are found.
#pragma once

#include <QList>
#include <QObject>

class BcCameraControl;

class BcCameraList : public QObject
{
    Q_OBJECT

public:
    BcCameraList() = default;

    static BcCameraList *instance();

    QList<BcCameraControl *> cameras;
    QList<BcCameraControl *> removedCameras;
};
