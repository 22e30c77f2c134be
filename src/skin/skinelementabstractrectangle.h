// Base of the rectangle-like elements: borders and background.
#pragma once

#include "skin/skinelementresizable.h"

// Keeps two sets of border data side by side, one common and one per side, and two independent
// flags, one for widths and one for colours, choose which set the side getters read. Changing a
// flag touches neither set, so the values of the other mode are still there when it is switched
// back.
class SkinElementAbstractRectangle : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_ABSTRACT_RECTANGLE_SETTINGS)

public:
    explicit SkinElementAbstractRectangle(const SkinSPtr &owner);
    SkinElementAbstractRectangle(const SkinElementAbstractRectangle &other) = default;
    ~SkinElementAbstractRectangle() override = default;

    // Gives the common width even while the sides are split, so code that measures the element
    // needs the side getters or the two totals instead.
    int borderWidth() const override { return m_borderWidth; }
    int borderLeft() const override;
    int borderRight() const override;
    int borderTop() const override;
    int borderBottom() const override;
    int borderHorizontal() const override;
    int borderVertical() const override;
    QRect selectionRect(bool flag = false) const override;
    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    // A derived class that doesn't override this reports itself as a rectangle.
    int typeId() const override { return SkinTypeRectangle; }

    bool hasTranslucentBorderColor() const;
    void setBorderWidth(int width) { m_borderWidth = width; }
    QList<int> borderWidthSplitValues() const { return m_borderWidthSplitValues; }
    // The list is stored without a length check; the side getters read entries 0 to 3 and take a
    // missing one as 0.
    void setBorderWidthSplitValues(const QList<int> &list) { m_borderWidthSplitValues = list; }
    QList<QColor> borderColorSplitValues() const { return m_borderColorSplitValues; }
    void setBorderColorSplitValues(const QList<QColor> &list) { m_borderColorSplitValues = list; }
    // An index outside the list gives an invalid QColor rather than failing.
    QColor borderColorAt(int index) const { return m_borderColorSplitValues.value(index); }
    // The colour of one side: its own while the sides have colours of their own, else the
    // common border colour.
    QColor borderColorTop() const { return sideColor(0); }
    QColor borderColorRight() const { return sideColor(1); }
    QColor borderColorBottom() const { return sideColor(2); }
    QColor borderColorLeft() const { return sideColor(3); }

    // Small members first, together (see SkinElement).
    int m_borderWidth = BorderWidth.fallback();
    bool splitBorderWidth = SplitBorderWidth.fallback();
    bool splitBorderColor = SplitBorderColor.fallback();
    bool backgroundEnabled = true;
    QColor borderColor = BorderColor.fallback();
    QColor backgroundColor = BackgroundColor.fallback();
    // Per side in the order top, right, bottom, left.
    QList<int> m_borderWidthSplitValues = skinUnsetSides();
    QList<QColor> m_borderColorSplitValues = skinUnsetSideColors();

private:
    // With the split on, side 1 reads entry 1, the right side; with it off, every side gives
    // borderColor and the list isn't read.
    QColor sideColor(int side) const { return splitBorderColor ? borderColorAt(side) : borderColor; }
};
