// One capture run of an object: it turns the turntable, triggers the cameras and fills
// the project's grid with the pictures that arrive. The project holds the sequence the
// capture dock made so that the viewer can take test shots with its first camera.
#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>

class BcCameraControl;
class BcObjectProjectController;
class BcTurntableControl;

class BcTurntableSequence : public QObject
{
    Q_OBJECT

public:
    BcTurntableSequence(QSharedPointer<BcObjectProjectController> controller, const QList<BcCameraControl *> &cameras,
                        BcTurntableControl *turntable, QObject *parent = nullptr);
    ~BcTurntableSequence() override;

    // The first camera of the rig, or null when none is connected.
    BcCameraControl *firstCamera() const;

    QSharedPointer<BcObjectProjectController> controller;
    // The connected cameras by camera row; entries may be null.
    QList<BcCameraControl *> cameras;
    // The turntable's script host; null when no script is loaded.
    BcTurntableControl *turntable = nullptr;
};
