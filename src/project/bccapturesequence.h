// What the project holds of a capture run: the project sits below the camera and capture
// folders, so it keeps the running sequence through this small interface, and the
// viewer's capture buttons ask it for the camera they drive.
#pragma once

#include <QObject>

class BcCameraControl;

class BcCaptureSequence : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The first camera of the rig, or null when none is connected (or it has gone).
    virtual BcCameraControl *firstCamera() const = 0;
};
