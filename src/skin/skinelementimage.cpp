/*
 * Holds the pictures of an image element and decides whether a point lands on a visible part of
 * it. Each constructor leaves a picture object in slot 0, a blank one or a copy of the other
 * element's, so loading has something to fill. The hit test asks the base class first and reads
 * pixels only when the caller wants that.
 */
#include "skin/skinelementimage.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"

QImage SkinElementImage::slotImage(int slot) const
{
    const BcSkinImageSPtr image = images.value(slot);
    return image ? image->image() : QImage();
}

SkinElementImage::SkinElementImage(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
    images.append(std::make_shared<BcSkinImage>());
}

SkinElementImage::SkinElementImage(const SkinElementImage &other)
    : SkinElementResizable(other)
    , firstFrame(other.firstFrame)
    , imageFormat(other.imageFormat)
    , quality(other.quality)
    , altText(other.altText)
    , lazyLoading(other.lazyLoading)
{
    // Pictures are copied deeply so the copy can change them on its own.
    images.clear();
    images.append(copyImage(other.images.value(0)));
}

SkinElementImage::SkinElementImage(const SkinElementResizable &resizable)
    : SkinElementResizable(resizable)
{
    images.append(std::make_shared<BcSkinImage>());
}

BcSkinImageSPtr SkinElementImage::copyImage(const BcSkinImageSPtr &image)
{
    auto copy = std::make_shared<BcSkinImage>();
    if (image) {
        copy->decodedImage = image->decodedImage;
        copy->sourceFileName = image->sourceFileName;
        copy->format = image->format;
        copy->rawData = image->rawData;
    }
    return copy;
}

bool SkinElementImage::hitTest(int x, int y, bool checkPixels, SkinElementSPtr stopAt) const
{
    if (!SkinElementResizable::hitTest(x, y, checkPixels, stopAt))
        return false;
    // With no decoded picture to look at, the whole area the base class accepted counts as hit.
    if (!checkPixels || images.isEmpty() || !images.first())
        return true;
    const QImage &picture = images.first()->decodedImage;
    if (picture.isNull())
        return true;
    const float w = width();
    const float h = height();
    // A zero-size element maps the point nowhere on the picture: transparent.
    if (w == 0 || h == 0)
        return false;
    // Scales from element size to picture pixels. A picture 200 pixels wide shown 100 wide gives
    // sx = 2, so a point 30 to the right of the element's left edge reads column 60.
    const float sx = float(picture.width()) / w;
    const float sy = float(picture.height()) / h;
    const int px = SkinGeometry::truncate((float(x) - absoluteX()) * sx);
    const int py = SkinGeometry::truncate((float(y) - absoluteY()) * sy);
    if (!picture.valid(px, py))
        return false;
    return qAlpha(picture.pixel(px, py)) != 0;
}
