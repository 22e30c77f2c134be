// The QuickTime VR output; kept and edited, not exported.
#pragma once

#include "config/tscconfigobjectoutputplayer.h"

class TscConfigObjectOutputQtvr : public TscConfigObjectOutputPlayer
{
    Q_OBJECT
    Q_PROPERTY(int mouseDownState READ mouseDownState WRITE setMouseDownState)
public:
    explicit TscConfigObjectOutputQtvr(const QDomNode &node);

    int mouseDownState() const;
    void setMouseDownState(int value);

    void deleteChildren() override;
    void buildChildren() override;
};
