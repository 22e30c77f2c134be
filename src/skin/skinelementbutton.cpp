/*
 * Builds the picture slots of a button: the base constructor has to leave exactly one entry, so
 * that the two appended here land in slots 1 (over) and 2 (down), where the getters look.
 */
#include "skin/skinelementbutton.h"

#include "skin/bcskinimage.h"

SkinElementButton::SkinElementButton(const SkinSPtr &owner)
    : SkinElementImage(owner)
{
    handCursor = true;
    cursor = 2;
    images.append(std::make_shared<BcSkinImage>());
    images.append(std::make_shared<BcSkinImage>());
}

SkinElementButton::SkinElementButton(const SkinElementButton &other)
    : SkinElementImage(other)
{
    images.append(copyImage(other.images.value(1)));
    images.append(copyImage(other.images.value(2)));
}

// Unlike a new button, a converted one keeps the cursor settings the base constructor gives it.
SkinElementButton::SkinElementButton(const SkinElementImage &image)
    : SkinElementImage(image)
{
    images.append(std::make_shared<BcSkinImage>());
    images.append(std::make_shared<BcSkinImage>());
}

SkinElementButton::SkinElementButton(const SkinElementResizable &resizable)
    : SkinElementImage(resizable)
{
    images.append(std::make_shared<BcSkinImage>());
    images.append(std::make_shared<BcSkinImage>());
}
