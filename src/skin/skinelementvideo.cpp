/*
 * Builds a video element by passing its owner to the resizable base.
 */
#include "skin/skinelementvideo.h"

SkinElementVideo::SkinElementVideo(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
}
