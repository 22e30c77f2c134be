// A sound of a skin with its file bytes.
#pragma once

#include "skin/skintypes.h"

#include <QByteArray>
#include <QString>

class SkinSound
{
public:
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
