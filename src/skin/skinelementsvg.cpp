/*
 * Builds an SVG element by handing its owner to the resizable base.
 */
#include "skin/skinelementsvg.h"

SkinElementSvg::SkinElementSvg(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
}
