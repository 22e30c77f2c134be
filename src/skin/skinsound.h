// A sound of a skin with its file bytes.
#pragma once

#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

#include <QByteArray>
#include <QString>

// The sound's bytes go to the archive under the file name the writer gives them.
// clang-format off
#define SKIN_SOUND_SETTINGS(X, W, H) \
    X(QString, id, Id, "id") \
    X(float, level, Level, "level", 1) \
    X(int, loop, Loop, "loop", 1) \
    X(int, frame, Frame, "frame", 3000) \
    H(QString, data, FileName, "filename")
// clang-format on

class SkinSound
{
public:
    SKIN_RECORD_SETTINGS(SKIN_SOUND_SETTINGS)

    explicit SkinSound(const SkinSPtr &owner);
    virtual ~SkinSound();

    SkinSPtr owner() const { return m_owner.lock(); }

    QString id;
    float level = 1.0f;
    int frame = 0;
    int loop = -1;
    QByteArray data;

private:
    SkinWPtr m_owner;
};
