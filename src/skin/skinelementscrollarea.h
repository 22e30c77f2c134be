// A scroll area: a bordered box whose content scrolls.
#pragma once

#include "skin/skinelementabstractrectangle.h"

// The content size is computed on each call and not cached, so a child that was moved or resized
// counts the next time contentWidth() or contentHeight() is asked.
class SkinElementScrollarea : public SkinElementAbstractRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementAbstractRectangle, SKIN_SCROLLAREA_SETTINGS)

public:
    explicit SkinElementScrollarea(const SkinSPtr &owner);
    SkinElementScrollarea(const SkinElementScrollarea &other) = default;
    ~SkinElementScrollarea() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeScrollarea; }

    float contentWidth() const;
    float contentHeight() const;

    // Read together with innerWidthUnit: 150 under unit 1 means one and a half times the area's
    // width, while units 4 and 5 ignore it.
    float innerWidthV7 = InnerWidth.fallback();
    float innerHeightV7 = InnerHeight.fallback();
    QString innerWidthCss;
    QString innerHeightCss;
    // Starts at 5, so a new area fits its content width to its descendants.
    int innerWidthUnit = InnerWidthUnit.fallback();
    // A missing key reads as 5, but a word the unit table does not hold reads as 0.
    int innerHeightUnit = InnerHeightUnit.fallback();
    int alignment = Alignment.fallback();
    int horScrollbar = HorScrollbar.fallback();
    int vertScrollbar = VertScrollbar.fallback();
    QColor scrollbarForeground = ScrollbarForeground.fallback();
    QColor scrollbarBackground = ScrollbarBackground.fallback();
    QColor scrollbarsCorner = ScrollbarsCorner.fallback();
    int scrollbarsWidth = ScrollbarsWidth.fallback();

private:
    float contentExtent(bool horizontal) const;
};
