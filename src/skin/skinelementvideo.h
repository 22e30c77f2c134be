// A video element: a file, an address or a web-video service.
#pragma once

#include "skin/skinelementresizable.h"

class SkinElementVideo : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_VIDEO_SETTINGS)

public:
    explicit SkinElementVideo(const SkinSPtr &owner);
    SkinElementVideo(const SkinElementVideo &other) = default;
    ~SkinElementVideo() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeVideo; }

    // Returns the stored text whatever videoType says, so a caller must check the type before
    // treating it as a path.
    QString videoFile() const { return fileOrUrl; }
    QString posterFrameFile() const { return posterFile; }

    int videoType = VideoType.fallback();
    // One field serves both files and addresses, so setting one replaces the other.
    QString fileOrUrl;
    QString videoId;
    QString posterFile;
    bool autoplay = Autoplay.fallback();
    bool videoControls = VideoControls.fallback();
    bool loop = Loop.fallback();
    bool muted = Muted.fallback();
    // On from the start with a literal true, while the flags above take their settings' fallbacks.
    bool unloadOnHide = true;
};
