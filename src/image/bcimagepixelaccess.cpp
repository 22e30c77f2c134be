// Single-pixel access of plain and tiled images, conversion to QImage for display, the
// EXIF orientation and the Adobe RGB assignment from EXIF colour data.
#include "image/bcimage.h"

#include "common/bclogging.h"
#include "image/bcpixelconvert.h"
#include "image/bctiffifd.h"
#include "image/bctiledimage.h"

#include <QDebug>
#include <QFile>

#include <cmath>

// ---- plain images ---------------------------------------------------------------------------------

quint32 BcImage::pixelArgb(int x, int y)
{
    // No range check of its own: the coordinates go to pixelPointer as they are, and a null
    // address reads as 0.
    const uchar *p = pixelPointer(x, y, false);
    return p ? BcPixel::argb(p, m_depth) : 0;
}

BcRgbaF BcImage::pixelF(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return BcRgbaF();
    const uchar *p = pixelPointer(x, y, false);
    // Gives the value in the encoding the image stores; pixelLinearF is the counterpart for
    // arithmetic on light.
    return p ? BcPixel::readStored(p, m_depth) : BcRgbaF();
}

void BcImage::setPixelF(int x, int y, float r, float g, float b, float a)
{
    uchar *p = pixelPointer(x, y, true);
    if (p)
        BcPixel::writeStored(p, m_depth, r, g, b, a);
}

void BcImage::setPixelF(int x, int y, const BcRgbaF &colour)
{
    setPixelF(x, y, colour.r, colour.g, colour.b, colour.a);
}

void BcImage::setPixel(int x, int y, const BcRgbaF &colour)
{
    setPixelF(x, y, colour.r, colour.g, colour.b, colour.a);
}

void BcImage::setPixelLinearF(int x, int y, float r, float g, float b, float a)
{
    uchar *p = pixelPointer(x, y, true);
    // Takes linear light and leaves the encoding for the image's depth to writeLinear, whereas
    // setPixelF stores its values without that step.
    if (p)
        BcPixel::writeLinear(p, m_depth, r, g, b, a);
}

BcRgbaF BcImage::pixelLinearF(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return BcRgbaF();
    const uchar *p = pixelPointer(x, y, false);
    return p ? BcPixel::readLinear(p, m_depth, linearTable) : BcRgbaF();
}

QImage BcImage::toQImage()
{
    // Needs the pixels in one buffer in memory; without it the result is a null QImage, as it is
    // when Qt cannot allocate the picture.
    if (isNull() || !buffer || !buffer->data)
        return QImage();
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    const int bpp = bytesPerPixel();
    for (int y = 0; y < m_height; ++y) {
        auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
        // The address is looked up once per row and then advanced by the pixel size, which relies
        // on the pixels of a row lying side by side.
        const uchar *p = pixelPointer(0, y, false);
        for (int x = 0; x < m_width; ++x, p += bpp)
            out[x] = BcPixel::displayArgb(p, m_depth);
    }
    return image;
}

int BcImage::exifOrientation()
{
    // 0 stands for "no EXIF directory parsed". The metadata record itself must exist, as it is
    // used without a test.
    if (!metadata->rootIfd)
        return 0;
    return metadata->rootIfd->orientation();
}

// Recognises Adobe RGB from its description in the EXIF data: the colour space has to be 65535,
// EXIF's "uncalibrated", and white point, primaries and YCbCr coefficients must all match. If one
// is absent or differs, the profile stays as it was.
void BcImage::assignProfileFromExif()
{
    const BcTiffIFDSPtr root = metadata->rootIfd;
    const BcTiffIFDSPtr exif = metadata->exifIfd;
    if (!root || !exif || exif->colorSpace() != 65535)
        return;
    auto matches = [](const QList<BcRational> &values, std::initializer_list<BcRational> expected) {
        // The sizes are compared first, so at() stays in range and an absent tag with an empty
        // list counts as no match.
        if (values.size() != qsizetype(expected.size()))
            return false;
        qsizetype i = 0;
        for (const BcRational &e : expected) {
            if (rationalsDiffer(values.at(i++), e))
                return false;
        }
        return true;
    };
    if (!matches(root->whitePoint(), {{313, 1000}, {329, 1000}}))
        return;
    // x and y of red, green and blue. Green at 0.21, 0.71 is what sets Adobe RGB apart from sRGB,
    // which shares the other two primaries.
    if (!matches(root->primaryChromaticities(),
                 {{64, 100}, {33, 100}, {21, 100}, {71, 100}, {15, 100}, {6, 100}}))
        return;
    if (!matches(root->yCbCrCoefficients(), {{299, 1000}, {587, 1000}, {114, 1000}}))
        return;
    qCDebug(lcImage) << "Assigning Adobe RGB profile";
    QFile file(QStringLiteral(":/resources/AdobeRGB1998.icc"));
    // If the resource cannot be opened, the profile comes from adobeRgbIccProfile instead.
    iccProfileData = file.open(QIODevice::ReadOnly) ? file.readAll() : adobeRgbIccProfile();
}

// ---- tiled images: the same, with the pixel's tile locked around the access ----------------------

quint32 BcTiledImage::pixelArgb(int x, int y)
{
    // Checked before locking, so a coordinate outside the image does not reach a tile.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    lockTileAt(x, y);
    const uchar *p = pixelPointer(x, y, false);
    // The value is taken while the tile is locked; after the unlock the address must not be used
    // any more.
    const quint32 value = p ? BcPixel::argb(p, m_depth) : 0;
    unlockTileAt(x, y);
    return value;
}

BcRgbaF BcTiledImage::pixelF(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return BcRgbaF();
    lockTileAt(x, y);
    const uchar *p = pixelPointer(x, y, false);
    const BcRgbaF value = p ? BcPixel::readStored(p, m_depth) : BcRgbaF();
    unlockTileAt(x, y);
    return value;
}

BcRgbaF BcTiledImage::pixelLinearF(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return BcRgbaF();
    lockTileAt(x, y);
    const uchar *p = pixelPointer(x, y, false);
    // Converted to linear light under the lock too, since readLinear reads through the pixel's
    // address.
    const BcRgbaF value = p ? BcPixel::readLinear(p, m_depth, linearTable) : BcRgbaF();
    unlockTileAt(x, y);
    return value;
}

namespace BcPixelAccess {

// The single-pixel writers hold the tile's mutex for the write so that a concurrent
// load of the same tile cannot interleave.
template<typename Write>
void writeTiledPixel(BcTiledImage *image, int x, int y, Write write)
{
    if (x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return;
    BcImageTile *tile = image->tileAt(x, y);
    // Comes back with the tile's mutex held, which is why it is unlocked below without a visible
    // lock.
    image->acquireTile(tile, true, true);
    uchar *p = image->pixelPointer(x, y, true);
    if (p)
        write(p);
    // Reached for a null address too, so the tile does not stay locked. The mutex belongs to the
    // tile and is therefore unlocked before the tile is released.
    tile->mutex->unlock();
    BcTiledImage::releaseTile(tile);
}

} // namespace BcPixelAccess

void BcTiledImage::setPixelF(int x, int y, float r, float g, float b, float a)
{
    const int d = m_depth;
    BcPixelAccess::writeTiledPixel(this, x, y, [&](uchar *p) { BcPixel::writeStored(p, d, r, g, b, a); });
}

void BcTiledImage::setPixelLinearF(int x, int y, float r, float g, float b, float a)
{
    const int d = m_depth;
    // The encoding from linear light runs inside the lambda, and so while the tile's mutex is
    // held.
    BcPixelAccess::writeTiledPixel(this, x, y, [&](uchar *p) { BcPixel::writeLinear(p, d, r, g, b, a); });
}
