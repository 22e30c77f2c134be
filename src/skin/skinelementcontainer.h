// A container groups elements; mouse events pass through it by default.
#pragma once

#include "skin/skinelementresizable.h"

// Adds a single flag to the resizable base and also serves as the base of the cloner. Letting
// mouse events through is not a field here but the inherited permeable flag, set in the
// constructor.
class SkinElementContainer : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_CONTAINER_SETTINGS)

public:
    explicit SkinElementContainer(const SkinSPtr &owner);
    SkinElementContainer(const SkinElementContainer &other) = default;
    ~SkinElementContainer() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeContainer; }

    bool useSafeArea = false;
};
