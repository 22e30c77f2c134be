// Colour profiles through Little CMS: in-place conversion between ICC profiles, the
// conversion into a display picture, and a profile's description.
#include "image/bcimage.h"

#include "common/bclogging.h"
#include "image/bcpixelconvert.h"
#include "image/bctiledimage.h"

#include <QDebug>

#include <lcms2.h>

#include <cstring>
#include <vector>

namespace BcColorProfile {

// No bytes means sRGB, so a picture without a profile is treated as sRGB throughout. Bytes that
// Little CMS cannot read give null. The caller closes the result.
cmsHPROFILE openProfile(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return cmsCreate_sRGBProfile();
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

// The depth is the number of bytes per channel: 2 for 16-bit integers, 4 for floats, and anything
// else is taken as 8-bit. All three layouts have four channels, with alpha as the extra one.
cmsUInt32Number pixelType(int depth)
{
    if (depth == 2)
        return TYPE_RGBA_16;
    if (depth == 4)
        return TYPE_RGBA_FLT;
    return TYPE_RGBA_8;
}

QByteArray saveProfile(cmsHPROFILE profile)
{
    // The first call, without a buffer, only asks for the size; the second fills the buffer. An
    // empty array stands for failure in both cases.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return QByteArray();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return QByteArray();
    // Little CMS stamps the moment a profile is made into its header: the same picture
    // would carry other bytes each time, and two tiles of one export made a second apart
    // would differ. One fixed date (1 January 2000: the header's big-endian year, month,
    // day, hours, minutes and seconds) keeps a profile the same bytes in every run.
    constexpr qsizetype dateAt = 24;
    static const char fixedDate[12] = {0x07, char(0xd0), 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    // Bytes 24 to 35 hold the date, so at least 36 bytes must be there before they are
    // overwritten.
    if (bytes.size() >= dateAt + qsizetype(sizeof fixedDate))
        std::memcpy(bytes.data() + dateAt, fixedDate, sizeof fixedDate);
    return bytes;
}

} // namespace BcColorProfile

// The untyped pointer must be an open Little CMS profile. It stays open, and closing it remains
// the caller's task.
QByteArray iccProfileBytes(void *profile)
{
    return BcColorProfile::saveProfile(static_cast<cmsHPROFILE>(profile));
}

QByteArray adobeRgbIccProfile()
{
    // Built once, on the first call, and shared afterwards; an empty result after a failure is
    // kept as well.
    static const QByteArray bytes = [] {
        const cmsCIExyY white = {0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve *gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
        // One curve serves all three channels, with an exponent of 563 / 256 = 2.19921875. The
        // profile gets its own copies, so the curve is freed once, and before the null check so
        // that a failure does not leak it.
        cmsToneCurve *curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(gamma);
        if (!profile)
            return QByteArray();
        cmsMLU *description = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(description, "en", "US", "Adobe RGB (1998)");
        cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
        cmsMLUfree(description);
        const QByteArray data = BcColorProfile::saveProfile(profile);
        cmsCloseProfile(profile);
        return data;
    }();
    return bytes;
}

// Converts the pixels in place and then takes over the new profile. False means that nothing was
// changed: either both profiles are empty, which would be sRGB to sRGB, or a profile or the
// transform could not be made.
bool BcImage::applyColorProfile(const QByteArray &profile)
{
    if (iccProfileData.isEmpty() && profile.isEmpty())
        return false;
    cmsHPROFILE input = BcColorProfile::openProfile(iccProfileData);
    if (!input) {
        qCDebug(lcImage) << "error in input color profile";
        return false;
    }
    cmsHPROFILE output = BcColorProfile::openProfile(profile);
    if (!output) {
        cmsCloseProfile(input);
        qCDebug(lcImage) << "error in output color profile";
        return false;
    }
    const cmsUInt32Number type = BcColorProfile::pixelType(m_depth);
    // Input and output use the same pixel layout, which is what allows converting in place.
    // Without a flag for copying alpha, Little CMS leaves the extra channel alone, so the alpha
    // already there survives.
    cmsHTRANSFORM transform = cmsCreateTransform(input, type, output, type, INTENT_PERCEPTUAL, 0);
    if (!transform) {
        // A conversion that cannot be made leaves the pixels and their profile as they are.
        qCDebug(lcImage) << "Error: failed to create Transform from cmsCreateTransform";
        cmsCloseProfile(input);
        cmsCloseProfile(output);
        return false;
    }
    if (auto *tiled = qobject_cast<BcTiledImage *>(this)) {
        for (int i = 0; i < tiled->totalTileCount(); ++i) {
            BcImageTile *tile = tiled->tile(i);
            // The tile comes back with its mutex locked and counted as in use, so both are undone
            // below, after markModified. Whole tiles are converted, including any part beyond the
            // picture's edge.
            tiled->acquireTile(tile, true, true);
            cmsDoTransform(transform, tile->data(), tile->data(), kTileSize * kTileSize);
            tile->markModified();
            tile->mutex->unlock();
            BcTiledImage::releaseTile(tile);
            // Runs after every sixteenth tile (15, 31, 47 and so on), so that a large picture does
            // not keep all its converted tiles in memory until the end.
            if ((i & 15) == 15)
                tiled->trimCache();
        }
    } else if (!isNull()) {
        // Outside the tiled class a row lies in one piece, so a single call converts its full
        // width.
        for (int y = 0; y < m_height; ++y) {
            uchar *row = pixelPointer(0, y, true);
            cmsDoTransform(transform, row, row, cmsUInt32Number(m_width));
        }
    }
    cmsDeleteTransform(transform);
    // The bytes come from the opened profile, not from the argument: after a conversion to an
    // empty profile the picture carries explicit sRGB bytes.
    iccProfileData = BcColorProfile::saveProfile(output);
    cmsCloseProfile(input);
    cmsCloseProfile(output);
    return true;
}

QString BcImage::iccProfileDescription() const
{
    if (iccProfileData.isEmpty())
        return QString();
    cmsHPROFILE profile = cmsOpenProfileFromMem(iccProfileData.constData(), cmsUInt32Number(iccProfileData.size()));
    if (!profile) {
        qCDebug(lcImage) << "error in color profile";
        return QString();
    }
    QString text;
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (bytes > 0) {
        // The size is given in bytes, not characters. With a 4-byte wchar_t, 40 bytes make 11
        // elements; the extra one stays zero and ends the text in any case.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, 0);
        cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", buffer.data(), bytes);
        text = QString::fromWCharArray(buffer.data());
    }
    cmsCloseProfile(profile);
    return text.trimmed();
}

// Leaves this picture's own pixels and profile unchanged and writes the converted colours to a new
// 8-bit image. Where a profile cannot be opened, the picture is returned unconverted.
QImage BcImage::convertColorProfile(const QByteArray &outputProfile)
{
    if (iccProfileData.isEmpty() && outputProfile.isEmpty())
        return toQImage();
    cmsHPROFILE input = BcColorProfile::openProfile(iccProfileData);
    if (!input) {
        qCDebug(lcImage) << "error in input color profile";
        return toQImage();
    }
    cmsHPROFILE output = BcColorProfile::openProfile(outputProfile);
    if (!output) {
        cmsCloseProfile(input);
        qCDebug(lcImage) << "error in output color profile";
        return toQImage();
    }
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    image.fill(0xffffffff);
    qCDebug(lcImage) << " src profile " << iccProfileDescription();
    // Format_ARGB32 stores each pixel as a 32-bit word, which on a little-endian machine lies in
    // memory as blue, green, red, alpha; hence the BGRA output type.
    cmsHTRANSFORM transform = cmsCreateTransform(input, BcColorProfile::pixelType(m_depth), output, TYPE_BGRA_8,
                                                 INTENT_PERCEPTUAL, 0);
    if (transform && !image.isNull()) {
        const int bpp = bytesPerPixel();
        for (int y = 0; y < m_height; ++y) {
            // A row of tiles is locked at its first line and unlocked at its last one, or at the
            // picture's last line when the height ends within a tile. The pointers from
            // pixelPointer are used in between.
            if ((y & kTileMask) == 0)
                lockTileRow(y);
            uchar *out = image.scanLine(y);
            // Pixels are contiguous only within a tile, so each line is converted in runs that end
            // at tile borders; the last run may be shorter.
            for (int x = 0; x < m_width; x += kTileSize) {
                const int run = std::min(kTileSize, m_width - x);
                const uchar *in = pixelPointer(x, y, false);
                cmsDoTransform(transform, in, out + x * 4, cmsUInt32Number(run));
                // The transform does not carry alpha over, so it is copied here, reduced to 8
                // bits. A 16-bit value keeps its high byte: 0x80ff becomes 0x80.
                for (int i = 0; i < run; ++i) {
                    const uchar *p = in + i * bpp;
                    quint32 alpha;
                    if (m_depth == 1)
                        alpha = p[3];
                    else if (m_depth == 2)
                        alpha = reinterpret_cast<const quint16 *>(p)[3] >> 8;
                    else
                        alpha = BcPixel::alphaByte(reinterpret_cast<const float *>(p)[3]);
                    // Each output pixel takes four bytes with alpha last, whatever the depth of
                    // the source.
                    out[(x + i) * 4 + 3] = uchar(alpha);
                }
            }
            if ((y & kTileMask) == kTileMask || y == m_height - 1)
                unlockTileRow(y);
        }
    }
    if (transform)
        cmsDeleteTransform(transform);
    cmsCloseProfile(input);
    cmsCloseProfile(output);
    return image;
}
