/*
 * Builds a text element on the rectangle base, keeping the header's defaults.
 */
#include "skin/skinelementtext.h"

SkinElementText::SkinElementText(const SkinSPtr &owner)
    : SkinElementRectangle(owner)
{
}
