#include "skineditor/skinproperties.h"

#include "skin/skinelementlottie.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"

namespace skinproperties {

// The colour member that a property identifier names on the element, or null when the
// element's class has none.
QColor *colorMember(SkinElement &element, SkinProperties::PropertiesElements property)
{
    auto *rectangle = dynamic_cast<SkinElementAbstractRectangle *>(&element);
    auto *text = dynamic_cast<SkinElementText *>(&element);
    auto *scrollarea = dynamic_cast<SkinElementScrollarea *>(&element);
    auto *seekbar = dynamic_cast<SkinElementSeekbar *>(&element);
    auto *lottie = dynamic_cast<SkinElementLottie *>(&element);
    switch (property) {
    case SkinProperties::PropHighlightColor:
        return &element.highlightColor;
    case SkinProperties::PropBackgroundColor:
        return rectangle ? &rectangle->backgroundColor : nullptr;
    case SkinProperties::PropBorderColor:
        return rectangle ? &rectangle->borderColor : nullptr;
    case SkinProperties::PropTextColor:
        return text ? &text->textColor : nullptr;
    case SkinProperties::PropScrollbarForeground:
        return scrollarea ? &scrollarea->scrollbarForeground : nullptr;
    case SkinProperties::PropScrollbarBackground:
        return scrollarea ? &scrollarea->scrollbarBackground : nullptr;
    case SkinProperties::PropScrollbarCorner:
        return scrollarea ? &scrollarea->scrollbarsCorner : nullptr;
    case SkinProperties::PropSeekbarDownloadColor:
        return seekbar ? &seekbar->downloadProgressColor : nullptr;
    case SkinProperties::PropSeekbarPlaybackColor:
        return seekbar ? &seekbar->playbackProgressColor : nullptr;
    case SkinProperties::PropPlayheadColor:
        return seekbar ? &seekbar->playheadColor : nullptr;
    case SkinProperties::PropLottieBackground:
        return lottie ? &lottie->lottieBackground : nullptr;
    default:
        return nullptr;
    }
}

} // namespace skinproperties

std::optional<QColor> elementColorProperty(const SkinElement &element, SkinProperties::PropertiesElements property)
{
    // Only read here; the lookup is shared with the setter.
    const QColor *member = skinproperties::colorMember(const_cast<SkinElement &>(element), property);
    if (!member)
        return std::nullopt;
    return *member;
}

bool setElementColorProperty(SkinElement &element, SkinProperties::PropertiesElements property, const QColor &color)
{
    QColor *member = skinproperties::colorMember(element, property);
    if (!member)
        return false;
    *member = color;
    return true;
}
