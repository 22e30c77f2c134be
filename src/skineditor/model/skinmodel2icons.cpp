/*
 * Maps an element to a square icon pixmap in two steps: the runtime class picks a resource path,
 * then the image at that path is loaded and scaled to the requested size. The two functions share
 * no state, and an empty path or a failed load ends in an empty pixmap.
 */
#include "skineditor/model/skinmodel2.h"

#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"

namespace skinmodel2icons {

// The icon resource of the element's most derived class; empty for none.
QString elementIconPath(const SkinElement *e)
{
    // A dynamic_cast also succeeds for subclasses, so the order of these tests decides the icon: a
    // new class must be tested before any of its bases, or the base's icon wins.
    if (dynamic_cast<const SkinElementScrollarea *>(e))
        return QStringLiteral(":/images/element_scrollarea.png");
    if (dynamic_cast<const SkinElementExternal *>(e))
        return QStringLiteral(":/images/element_external.png");
    if (dynamic_cast<const SkinElementText *>(e))
        return QStringLiteral(":/images/element_text.png");
    if (dynamic_cast<const SkinElementSeekbar *>(e))
        return QStringLiteral(":/images/element_seekbar.png");
    if (dynamic_cast<const SkinElementPdf *>(e))
        return QStringLiteral(":/images/element_pdf.png");
    if (dynamic_cast<const SkinElementRectangle *>(e))
        return QStringLiteral(":/images/element_rectangle.png");
    if (dynamic_cast<const SkinElementButton *>(e))
        return QStringLiteral(":/images/element_button.png");
    if (dynamic_cast<const SkinElementImage *>(e))
        return QStringLiteral(":/images/element_image.png");
    if (dynamic_cast<const SkinElementCloner *>(e))
        return QStringLiteral(":/images/element_cloner.png");
    // Scroll areas and cloners have already returned above, so this icon is left for containers of
    // neither kind.
    if (dynamic_cast<const SkinElementContainer *>(e))
        return QStringLiteral(":/images/element_container.png");
    if (dynamic_cast<const SkinElementSvg *>(e))
        return QStringLiteral(":/images/element_svg.png");
    if (dynamic_cast<const SkinElementLottie *>(e))
        return QStringLiteral(":/images/element_lottie.png");
    if (dynamic_cast<const SkinElementHotspot *>(e))
        return QStringLiteral(":/images/element_hotspot.png");
    if (dynamic_cast<const SkinElementMarker *>(e))
        return QStringLiteral(":/images/element_marker.png");
    if (dynamic_cast<const SkinElementTimer *>(e))
        return QStringLiteral(":/images/element_timer.png");
    if (dynamic_cast<const SkinElementVideo *>(e))
        return QStringLiteral(":/images/element_video.png");
    if (dynamic_cast<const SkinElementCode *>(e))
        return QStringLiteral(":/images/element_code.png");
    // Also reached for a null element, since casting a null pointer yields null in every test.
    return QString();
}

} // namespace skinmodel2icons

QPixmap SkinModel2::elementIcon(const SkinElementSPtr &element, int size)
{
    const QString path = skinmodel2icons::elementIconPath(element.get());
    if (path.isEmpty())
        return QPixmap();
    const QPixmap icon(path);
    // A resource that cannot be loaded gives a null pixmap; returning here keeps scaled() from
    // being called on it, which would log a warning.
    if (icon.isNull())
        return QPixmap();
    // Both sides are forced to size, so a 64 x 32 image asked for at 16 becomes 16 x 16, stretched
    // rather than letterboxed.
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
