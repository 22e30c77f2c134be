/*
 * Makes a new container permeable, whatever default the setting declares.
 */
#include "skin/skinelementcontainer.h"

SkinElementContainer::SkinElementContainer(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
    permeable = true;
}
