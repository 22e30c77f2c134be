/*
 * Works out the size of the scrolled content, each axis by its own unit. Unit 4 takes the area's
 * own size, 1 a percentage of it, 5 measures the descendants, and any other unit gives the stored
 * number unchanged.
 */
#include "skin/skinelementscrollarea.h"

SkinElementScrollarea::SkinElementScrollarea(const SkinSPtr &owner)
    : SkinElementAbstractRectangle(owner)
{
}

float SkinElementScrollarea::contentWidth() const
{
    switch (innerWidthUnit) {
    case 4:
        return width();
    case 1: {
        const float product = width() * innerWidthV7;
        return float(double(product) / 100);
    }
    case 5:
        return contentExtent(true);
    default:
        return innerWidthV7;
    }
}

float SkinElementScrollarea::contentHeight() const
{
    switch (innerHeightUnit) {
    case 4:
        return height();
    case 1: {
        const float product = height() * innerHeightV7;
        return float(double(product) / 100);
    }
    case 5:
        return contentExtent(false);
    default:
        return innerHeightV7;
    }
}

// The far outer edge of the farthest descendant, measured from the scroll area's outer
// edge, minus 1; nested scroll areas count with their own box only.
float SkinElementScrollarea::contentExtent(bool horizontal) const
{
    // Starting at 0 keeps the result from going negative when there are no descendants or all end
    // before the area's edge.
    float result = 0;
    const float own = horizontal ? absoluteX() : absoluteY();
    skinBreadthFirst(children, [&](const SkinElementSPtr &e) {
        // In an area at 100, an element at 120 that is 50 wide with borders of 2 gives 50 + 120 +
        // 2 - 100 - 1 = 71.
        const float extent = horizontal
            ? e->width() + e->absoluteX() + float(e->borderHorizontal()) - own - 1
            : e->height() + e->absoluteY() + float(e->borderVertical()) - own - 1;
        result = std::max(result, extent);
        return e->typeId() == SkinTypeScrollarea ? SkinWalk::SkipChildren : SkinWalk::Continue;
    });
    return result;
}
