// A scroll area: a bordered box whose content scrolls.
#pragma once

#include "skin/skinelementabstractrectangle.h"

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

    float innerWidthV7 = 0;
    float innerHeightV7 = 0;
    QString innerWidthCss;
    QString innerHeightCss;
    int innerWidthUnit = 5;
    int innerHeightUnit = 5;
    int alignment = 0;
    int horScrollbar = 2;
    int vertScrollbar = 2;
    QColor scrollbarForeground = QColor(0xc0, 0xc0, 0xc0);
    QColor scrollbarBackground = QColor(0x80, 0x80, 0x80);
    QColor scrollbarsCorner = QColor(255, 255, 255);
    int scrollbarsWidth = 15;

private:
    float contentExtent(bool horizontal) const;
};
