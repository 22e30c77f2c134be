/*
 * Builds a PDF element as a rectangle of the given skin.
 */
#include "skin/skinelementpdf.h"

SkinElementPdf::SkinElementPdf(const SkinSPtr &owner)
    : SkinElementRectangle(owner)
{
}
