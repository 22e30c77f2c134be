/*
 * Turns the border and background settings of a rectangle-like element into CSS properties.
 * cssProperties takes the map of the resizable base class and lays the entries of
 * borderBackgroundCss over it, so these win where both hold the same property. borderBackgroundCss
 * is virtual, so a derived generator can replace that part and keep the merge.
 */
#include "skinscript/jsskinelementabstractrectangle.h"

#include "skinscript/jsliteral.h"

#include "skin/skinelementabstractrectangle.h"

JsSkinElementAbstractRectangle::JsSkinElementAbstractRectangle(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

namespace jsskinelementabstractrectangle {

// The plain form is Qt's #rrggbb name, which drops the alpha, so callers must ask for rgba when a
// colour is translucent.
QString colorCss(const QColor &color, bool rgba)
{
    if (rgba)
        return cssRgba(color);
    return color.isValid() ? color.name() : QString();
}

} // namespace jsskinelementabstractrectangle

const SkinElementAbstractRectangle *JsSkinElementAbstractRectangle::rectangle() const
{
    return modelAs<SkinElementAbstractRectangle>();
}

JsCssProperties JsSkinElementAbstractRectangle::cssProperties() const
{
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    const JsCssProperties border = borderBackgroundCss();
    for (auto it = border.constBegin(); it != border.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

int JsSkinElementAbstractRectangle::ownBorderWidth() const
{
    // An element of another model class counts as having no border.
    const SkinElementAbstractRectangle *model = rectangle();
    return model ? model->borderWidth() : 0;
}

JsCssProperties JsSkinElementAbstractRectangle::borderBackgroundCss() const
{
    using jsskinelementabstractrectangle::colorCss;
    JsCssProperties map;
    const SkinElementAbstractRectangle *model = rectangle();
    if (!model)
        return map;
    if (model->backgroundEnabled && model->backgroundColor.isValid())
        map.insert(QStringLiteral("background"), colorCss(model->backgroundColor,
                                                          model->backgroundColor.alpha() < 255));
    // One flag serves the whole border: when it is set, opaque sides are written as rgba too.
    const bool translucent = model->hasTranslucentBorderColor();
    // The shorthand needs one width and one colour for all sides, as in "2px solid #ff0000". A
    // single split setting is enough to need the separate properties.
    if (!model->splitBorderWidth && !model->splitBorderColor) {
        map.insert(QStringLiteral("border"), QStringLiteral("%1px solid %2")
                                                 .arg(model->borderWidth())
                                                 .arg(colorCss(model->borderColor, translucent)));
    } else {
        map.insert(QStringLiteral("border-style"), QStringLiteral("solid"));
        if (model->splitBorderWidth) {
            // CSS reads the four values as top, right, bottom, left. value() gives 0 for a missing
            // entry, so a short list ends in 0px.
            const QList<int> widths = model->borderWidthSplitValues();
            map.insert(QStringLiteral("border-width"), QStringLiteral("%1px %2px %3px %4px")
                                                           .arg(widths.value(0))
                                                           .arg(widths.value(1))
                                                           .arg(widths.value(2))
                                                           .arg(widths.value(3)));
        } else {
            map.insert(QStringLiteral("border-width"), QStringLiteral("%1px").arg(model->borderWidth()));
        }
        if (model->splitBorderColor) {
            QStringList sideColors;
            for (int i = 0; i < 4; ++i)
                sideColors << colorCss(model->borderColorAt(i), translucent);
            map.insert(QStringLiteral("border-color"), sideColors.join(QLatin1Char(' ')));
        } else {
            map.insert(QStringLiteral("border-color"), colorCss(model->borderColor, translucent));
        }
    }
    // By default CSS paints the background beneath the border too, where a translucent border lets
    // it show through.
    if (translucent)
        map.insert(QStringLiteral("@background-clip"), QStringLiteral("padding-box"));
    return map;
}
