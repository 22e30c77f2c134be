/*
 * Builds a seek bar as a rectangle with radius 3, not 0.
 */
#include "skin/skinelementseekbar.h"

SkinElementSeekbar::SkinElementSeekbar(const SkinSPtr &owner)
    : SkinElementRectangle(owner)
{
    borderRadius = 3;
}
