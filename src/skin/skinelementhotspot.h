// The hotspot template: the player makes one instance of it per hotspot.
#pragma once

#include "skin/skinelement.h"

// Derives from SkinElement directly, not from the resizable base, so its border widths stay 0 and
// its selection box can't follow a size of its own. The two distortion fields only hold values;
// nothing in the class computes with them.
class SkinElementHotspot : public SkinElement
{
    SKIN_ELEMENT_SETTINGS(SkinElement, SKIN_HOTSPOT_SETTINGS)

public:
    explicit SkinElementHotspot(const SkinSPtr &owner);
    SkinElementHotspot(const SkinElementHotspot &other) = default;
    ~SkinElementHotspot() override = default;

    QRect selectionRect(bool flag = false) const override;
    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeHotspot; }

    bool distort = Distort.fallback();
    float distortDistance = 500.0f;
};
