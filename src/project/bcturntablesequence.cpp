/*
 * Keeps the controller, cameras and turntable of a capture run together and hands out the first
 * camera; cameras and turntable are plain pointers that the destructor does not delete.
 */
#include "project/bcturntablesequence.h"

#include "project/bcobjectprojectcontroller.h"

BcTurntableSequence::BcTurntableSequence(QSharedPointer<BcObjectProjectController> controller,
                                         const QList<BcCameraControl *> &cameras, BcTurntableControl *turntable,
                                         QObject *parent)
    : QObject(parent)
    , controller(std::move(controller))
    , cameras(cameras)
    , turntable(turntable)
{
}

BcTurntableSequence::~BcTurntableSequence() = default;

BcCameraControl *BcTurntableSequence::firstCamera() const
{
    return cameras.isEmpty() ? nullptr : cameras.first();
}
