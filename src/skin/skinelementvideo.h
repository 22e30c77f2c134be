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

    QString videoFile() const { return fileOrUrl; }
    QString posterFrameFile() const { return posterFile; }

    int videoType = 0;
    QString fileOrUrl;
    QString videoId;
    QString posterFile;
    bool autoplay = true;
    bool videoControls = false;
    bool loop = false;
    bool muted = false;
    bool unloadOnHide = true;
};
