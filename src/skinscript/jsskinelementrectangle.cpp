/*
 * Lays the model's corner radius over the border and background rules of the base class, and can
 * hand the resulting map out as style lines.
 */
#include "skinscript/jsskinelementrectangle.h"

#include "skin/skinelementrectangle.h"

JsSkinElementRectangle::JsSkinElementRectangle(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementAbstractRectangle(scopeArg, modelElement)
{
}

JsCssProperties JsSkinElementRectangle::borderBackgroundCss() const
{
    JsCssProperties map = JsSkinElementAbstractRectangle::borderBackgroundCss();
    const auto *model = modelAs<SkinElementRectangle>();
    if (!model)
        return map;
    if (model->splitBorderRadius) {
        const QList<int> &radii = model->borderRadiusSplitValues;
        // value() gives 0 for a missing entry, so a short list still makes a full rule: {8, 4}
        // becomes 8px 4px 0px 0px.
        map.insert(QStringLiteral("border-radius"), QStringLiteral("%1px %2px %3px %4px")
                                                        .arg(radii.value(0))
                                                        .arg(radii.value(1))
                                                        .arg(radii.value(2))
                                                        .arg(radii.value(3)));
    } else if (model->borderRadius >= 1) {
        // A radius below 1 adds no rule, so whatever the base map holds stays as it is.
        map.insert(QStringLiteral("border-radius"), QStringLiteral("%1px").arg(model->borderRadius));
    }
    return map;
}

QStringList JsSkinElementRectangle::writeBorderBackgroundStyle() const
{
    return writeStyleLines(borderBackgroundCss());
}
