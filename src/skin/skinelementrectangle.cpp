/*
 * Builds a rectangle whose corner members keep their in-class initial values.
 */
#include "skin/skinelementrectangle.h"

SkinElementRectangle::SkinElementRectangle(const SkinSPtr &owner)
    : SkinElementAbstractRectangle(owner)
{
}
