/*
 * Picks each border width from the common value or the per-side list, as splitBorderWidth says,
 * and builds the totals and the selection rectangle on those getters. Colours follow a switch of
 * their own, splitBorderColor, so the widths can differ per side while one colour serves all four.
 */
#include "skin/skinelementabstractrectangle.h"

SkinElementAbstractRectangle::SkinElementAbstractRectangle(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
}

// Split widths are in the order top, right, bottom, left, as CSS "border-width".
int SkinElementAbstractRectangle::borderLeft() const
{
    // value() gives 0 for a missing entry, so a short list means no border on that side. Split
    // widths 1, 2, 3, 4 give left 4 and right 2, so borderHorizontal() is 6.
    return splitBorderWidth ? m_borderWidthSplitValues.value(3) : m_borderWidth;
}

int SkinElementAbstractRectangle::borderRight() const
{
    return splitBorderWidth ? m_borderWidthSplitValues.value(1) : m_borderWidth;
}

int SkinElementAbstractRectangle::borderTop() const
{
    return splitBorderWidth ? m_borderWidthSplitValues.value(0) : m_borderWidth;
}

int SkinElementAbstractRectangle::borderBottom() const
{
    return splitBorderWidth ? m_borderWidthSplitValues.value(2) : m_borderWidth;
}

int SkinElementAbstractRectangle::borderHorizontal() const
{
    return splitBorderWidth ? borderLeft() + borderRight() : 2 * m_borderWidth;
}

int SkinElementAbstractRectangle::borderVertical() const
{
    return splitBorderWidth ? borderTop() + borderBottom() : 2 * m_borderWidth;
}

QRect SkinElementAbstractRectangle::selectionRect(bool) const
{
    // The borders are added because width() and height() leave them out: x 10, width 100 and
    // borders of 3 give left 8 and width 108.
    return QRect(SkinGeometry::truncate(absoluteX() - 2), SkinGeometry::truncate(absoluteY() - 2),
                 SkinGeometry::truncate(width() + float(borderHorizontal()) + 2),
                 SkinGeometry::truncate(height() + float(borderVertical()) + 2));
}

bool SkinElementAbstractRectangle::hasTranslucentBorderColor() const
{
    // Only the colours in use count: side colours kept from an earlier split are ignored while the
    // split is off.
    if (!splitBorderColor)
        return borderColor.alphaF() < 1.0f;
    for (const QColor &c : m_borderColorSplitValues) {
        if (c.alphaF() < 1.0f)
            return true;
    }
    return false;
}
