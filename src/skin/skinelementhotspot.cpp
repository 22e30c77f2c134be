/*
 * Gives hotspot templates a selection box of fixed size around their position.
 */
#include "skin/skinelementhotspot.h"

SkinElementHotspot::SkinElementHotspot(const SkinSPtr &owner)
    : SkinElement(owner)
{
}

QRect SkinElementHotspot::selectionRect(bool) const
{
    // Position (100, 50) gives a box from (90, 40), 20 pixels each way.
    return QRect(SkinGeometry::truncate(absoluteX() - 10), SkinGeometry::truncate(absoluteY() - 10),
                 20, 20);
}
