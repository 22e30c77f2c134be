// The HTML5 output: skin, skin configuration and assets.
#pragma once

#include "config/tscconfigobjectoutputplayer.h"

#include <QStringList>
#include <QVariantMap>

// The keys `skinSvgToPng` and `skinMaxInlineSize` are in mixed case while the others are lower
// case; XML names are case-sensitive, so the spelling has to stay.
#define TSC_OUTPUTHTMLCSS_SETTINGS(X) \
    X(QString, skinFile, SkinFile, "skinfile") \
    X(QString, skinImagePath, SkinImagePath, "skinimagepath", "images") \
    X(bool, skinSvgToPng, SkinSvgToPng, "skinSvgToPng", false) \
    X(QVariantMap, skinConfiguration, SkinConfiguration, "skinconfiguration") \
    X(QVariantMap, skinColorsConfiguration, SkinColorsConfiguration, "skincolorsconfiguration") \
    X(QStringList, assets, Assets, "assets") \
    X(int, skinMaxInlineSize, SkinMaxInlineSize, "skinMaxInlineSize", 10000)

// Adds settings but no child nodes, so it needs no destructor or child handling of its own.
class TscConfigObjectOutputHtmlCss : public TscConfigObjectOutputPlayer
{
    Q_OBJECT
    BC_SETTINGS_AFTER(TSC_OUTPUTPLAYER_ALL_SETTINGS, TSC_OUTPUTHTMLCSS_SETTINGS)
public:
    explicit TscConfigObjectOutputHtmlCss(const QDomNode &node);
};
