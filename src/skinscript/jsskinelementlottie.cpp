#include "skinscript/jsskinelementlottie.h"

#include "skinscript/jsliteral.h"

#include "skin/skinelementlottie.h"

JsSkinElementLottie::JsSkinElementLottie(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

JsCssProperties JsSkinElementLottie::cssProperties() const
{
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    if (const auto *model = dynamic_cast<const SkinElementLottie *>(element.get()))
        map.insert(QStringLiteral("background"), cssRgba(model->lottieBackground));
    return map;
}
