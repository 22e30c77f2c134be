/*
 * Constructs an external element; its starting values come from member initialisers.
 */
#include "skin/skinelementexternal.h"

SkinElementExternal::SkinElementExternal(const SkinSPtr &owner)
    : SkinElementRectangle(owner)
{
}
