#include "camera/bccameracontrol.h"

BcCameraControl::BcCameraControl(QObject *parent)
    : QObject(parent)
{
}

BcCameraControl::~BcCameraControl() = default;

int BcCameraControl::capture()
{
    return 1;
}

QString BcCameraControl::name()
{
    return m_name;
}

bool BcCameraControl::isLiveViewActive()
{
    return false;
}

void BcCameraControl::startLiveView()
{
}

void BcCameraControl::stopLiveView()
{
}

bool BcCameraControl::shootToRam() const
{
    return m_shootToRam;
}

bool BcCameraControl::setShootToRam(bool toRam)
{
    m_shootToRam = toRam;
    return true;
}
