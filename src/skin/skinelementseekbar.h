// A seek bar that shows and controls the playback of a video or sound.
#pragma once

#include "skin/skinelementrectangle.h"

class SkinElementSeekbar : public SkinElementRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementRectangle, SKIN_SEEKBAR_SETTINGS)

public:
    explicit SkinElementSeekbar(const SkinSPtr &owner);
    SkinElementSeekbar(const SkinElementSeekbar &other) = default;
    ~SkinElementSeekbar() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeSeekbar; }

    // A new seekbar starts with its own colours; a skin without the keys reads the
    // declared defaults.
    QColor downloadProgressColor = QColor(0xc0, 0xc0, 0xc0);
    QColor playbackProgressColor = QColor(0x80, 0x80, 0x80);
    bool playheadEnabled = PlayheadEnabled.fallback();
    QColor playheadColor = QColor(255, 0, 0);
    int playheadSize = PlayheadSize.fallback();
    QString mediaElement;
};
