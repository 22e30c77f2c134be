// Base of every element with a size of its own.
#pragma once

#include "skin/skinelement.h"

class SkinElementResizable : public SkinElement
{
    SKIN_ELEMENT_SETTINGS(SkinElement, SKIN_RESIZABLE_SETTINGS)

public:
    explicit SkinElementResizable(const SkinSPtr &owner);
    SkinElementResizable(const SkinElementResizable &other) = default;
    ~SkinElementResizable() override = default;

    float width() const override;
    float height() const override;
    float widthValue() const override;
    float heightValue() const override;
    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeResizable; }

    void setWidth(float w, bool force = false);
    void setHeight(float h, bool force = false);
    void setWidthPixels(int px);
    void setHeightPixels(int px);
    void setImageBorderRadiusSplitValues(const QList<int> &list) { imageBorderRadiusSplitValues = list; }
    // The stored size in its unit (width() and height() give pixels).
    float storedWidth() const override { return m_width; }
    float storedHeight() const override { return m_height; }

    // Small members first, together (see SkinElement).
    // A new element's size; a skin without the keys reads the declared 0.
    float m_width = 100;
    float m_height = 20;
    int wUnit = WidthUnit.fallback();
    int hUnit = HeightUnit.fallback();
    int imageBorderRadius = ImageBorderRadius.fallback();
    // Editor state, never stored: width / height when the element last became the current
    // element, the ratio kept while it is resized with the ratio locked.
    float aspectRatio = 1.0f;
    bool useWidthCss = UseWidthCss.fallback();
    bool useHeightCss = UseHeightCss.fallback();
    bool splitImageBorderRadius = SplitImageBorderRadius.fallback();
    bool mask = Mask.fallback();
    BcRareString widthCss;
    BcRareString heightCss;
    QList<int> imageBorderRadiusSplitValues = skinUnsetSides();
};
