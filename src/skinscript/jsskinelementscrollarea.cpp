#include "skinscript/jsskinelementscrollarea.h"

#include "skin/skinelementscrollarea.h"

JsSkinElementScrollarea::JsSkinElementScrollarea(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementAbstractRectangle(scopeArg, modelElement)
{
}

JsCssProperties JsSkinElementScrollarea::borderBackgroundCss() const
{
    return JsSkinElementAbstractRectangle::borderBackgroundCss();
}
