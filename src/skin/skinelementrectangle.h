// A rectangle with rounded corners.
#pragma once

#include "skin/skinelementabstractrectangle.h"

class SkinElementRectangle : public SkinElementAbstractRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementAbstractRectangle, SKIN_RECTANGLE_SETTINGS)

public:
    explicit SkinElementRectangle(const SkinSPtr &owner);
    SkinElementRectangle(const SkinElementRectangle &other) = default;
    ~SkinElementRectangle() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;

    // Replaces the whole list. It should hold four entries, -1 for an unset one, because a stored
    // list of another length is not read back.
    void setBorderRadiusSplitValues(const QList<int> &list) { borderRadiusSplitValues = list; }

    int borderRadius = BorderRadius.fallback();
    bool splitBorderRadius = SplitBorderRadius.fallback();
    // Shared with other new elements until changed; Qt's implicit sharing then gives this element
    // its own list.
    QList<int> borderRadiusSplitValues = skinUnsetSides();
};
