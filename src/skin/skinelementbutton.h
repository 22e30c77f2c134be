// A button: an image element with over and active pictures and the hand cursor.
#pragma once

#include "skin/skinelementimage.h"

class SkinElementButton : public SkinElementImage
{
    SKIN_ELEMENT_SETTINGS(SkinElementImage, SKIN_BUTTON_SETTINGS)

public:
    explicit SkinElementButton(const SkinSPtr &owner);
    SkinElementButton(const SkinElementButton &other);
    // "Convert to Button" of an image element: its picture stays, over and active are new.
    explicit SkinElementButton(const SkinElementImage &image);
    // From an SVG (or other resizable) element: image fields at their defaults.
    explicit SkinElementButton(const SkinElementResizable &resizable);
    ~SkinElementButton() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeButton; }

    QImage overImage() const { return slotImage(1); }
    QImage downImage() const { return slotImage(2); }
};
