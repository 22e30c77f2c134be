/*
 * Makes a new cloner permeable, whatever default the setting declares.
 */
#include "skin/skinelementcloner.h"

SkinElementCloner::SkinElementCloner(const SkinSPtr &owner)
    : SkinElementContainer(owner)
{
    permeable = true;
}
