// An external element: a picture or page loaded from an address or file.
#pragma once

#include "skin/skinelementrectangle.h"

class SkinElementExternal : public SkinElementRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementRectangle, SKIN_EXTERNAL_SETTINGS)

public:
    explicit SkinElementExternal(const SkinSPtr &owner);
    SkinElementExternal(const SkinElementExternal &other) = default;
    ~SkinElementExternal() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeExternal; }

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    bool unloadOnHide = UnloadOnHide.fallback();
    QString m_url;
    int externalScaling = ExternalScaling.fallback();
    // A new element starts with its own value here; a skin without the key reads the
    // declared default.
    bool externalEnlarge = true;
    bool externalClip = ExternalClip.fallback();
    bool externalScrollbars = ExternalScrollbars.fallback();
    int externalAlignment = ExternalAlignment.fallback();
    QString altText;
};
