/*
 * Builds a timer element on the resizable base and then makes it permeable.
 */
#include "skin/skinelementtimer.h"

SkinElementTimer::SkinElementTimer(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
    // An inherited member cannot go in the initialiser list, so it is set once the base is built.
    permeable = true;
}
