// A timer element: runs its actions at an interval.
#pragma once

#include "skin/skinelementresizable.h"

// Derives from the resizable element, so a timer also carries that base's state.
class SkinElementTimer : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_TIMER_SETTINGS)

public:
    explicit SkinElementTimer(const SkinSPtr &owner);
    // The copy takes over interval, type and repeat count as they stand.
    SkinElementTimer(const SkinElementTimer &other) = default;
    ~SkinElementTimer() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeTimer; }

    int timeout = Timeout.fallback();
    int timerType = TimerType.fallback();
    // Starts from a plain 0, not from a setting's fallback as the two fields above do.
    int timerRepeat = 0;
};
