// The host of one turntable script: it loads the script that drives a turntable, rotary
// stage or camera rig and offers the device's operations to the capture side.
#pragma once

#include <QObject>

class BcTurntableControl : public QObject
{
    Q_OBJECT

public:
    explicit BcTurntableControl(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};
