/*
 * Turns the size, mask and picture corner radius of an element into CSS text. Width and height
 * follow the same order: a CSS expression first, then a percentage, then pixels. Without a
 * resizable model the base class answers for the sizes, and no radius is written.
 */
#include "skinscript/jsskinelementresizable.h"

#include "skinscript/jsliteral.h"

#include "common/bctextutils.h"
#include "skin/skinelementresizable.h"

JsSkinElementResizable::JsSkinElementResizable(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElement(scopeArg, modelElement)
{
}

JsCssProperties JsSkinElementResizable::cssProperties() const
{
    JsCssProperties map = JsSkinElement::cssProperties();
    if (const SkinElementResizable *model = resizable(); model && model->mask)
        map.insert(QStringLiteral("overflow"), QStringLiteral("hidden"));
    return map;
}

const SkinElementResizable *JsSkinElementResizable::resizable() const
{
    return modelAs<SkinElementResizable>();
}

QString JsSkinElementResizable::widthCss() const
{
    const SkinElementResizable *model = resizable();
    if (!model)
        return JsSkinElement::widthCss();
    // The expression wins over the unit: wUnit is not looked at while useWidthCss is set.
    if (model->useWidthCss)
        return jsCssText(evaluateCssCalc(model->widthCss));
    // The percentage is written from storedWidth(), not from width(), so a stored 50 becomes 50%.
    if (model->wUnit == 1)
        return jsShortestNumber(double(model->storedWidth())) + QLatin1Char('%');
    return jsShortestNumber(double(model->width())) + QStringLiteral("px");
}

QString JsSkinElementResizable::heightCss() const
{
    const SkinElementResizable *model = resizable();
    if (!model)
        return JsSkinElement::heightCss();
    if (model->useHeightCss)
        return jsCssText(evaluateCssCalc(model->heightCss));
    if (model->hUnit == 1)
        return jsShortestNumber(double(model->storedHeight())) + QLatin1Char('%');
    return jsShortestNumber(double(model->height())) + QStringLiteral("px");
}

QStringList JsSkinElementResizable::imageBorderRadiusStyle() const
{
    const SkinElementResizable *model = resizable();
    if (!model)
        return QStringList();
    if (model->splitImageBorderRadius) {
        const QList<int> &radii = model->imageBorderRadiusSplitValues;
        bool any = false;
        for (int r : radii)
            any = any || r >= 1;
        // Fewer than four values write nothing, which also keeps the at() calls below in range.
        // One corner of 1 or more is enough for the rule: {0, 5, 0, 0} writes all four.
        if (!any || radii.size() < 4)
            return QStringList();
        return {QStringLiteral("hs+='border-radius: %1px %2px %3px %4px;';")
                    .arg(radii.at(0))
                    .arg(radii.at(1))
                    .arg(radii.at(2))
                    .arg(radii.at(3))};
    }
    if (model->imageBorderRadius < 1)
        return QStringList();
    return {QStringLiteral("hs+='border-radius: %1px;';").arg(model->imageBorderRadius)};
}
