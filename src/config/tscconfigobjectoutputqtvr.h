// The QuickTime VR output; kept and edited, not exported.
#pragma once

#include "config/tscconfigobjectoutputplayer.h"

#define TSC_OUTPUTQTVR_SETTINGS(X) \
    X(int, mouseDownState, MouseDownState, "mousedownstate", -1)

// Adds one setting and no nodes of its own; the inherited constructors do the building.
class TscConfigObjectOutputQtvr : public TscConfigObjectOutputPlayer
{
    Q_OBJECT
    BC_SETTINGS_AFTER(TSC_OUTPUTPLAYER_ALL_SETTINGS, TSC_OUTPUTQTVR_SETTINGS)
public:
    explicit TscConfigObjectOutputQtvr(const QDomNode &node);

    // Has to run before buildChildren, which would otherwise overwrite live hotspot pointers.
    void deleteChildren() override;
    void buildChildren() override;
};
