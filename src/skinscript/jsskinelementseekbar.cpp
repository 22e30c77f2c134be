#include "skinscript/jsskinelementseekbar.h"

#include "skin/skinelementseekbar.h"

JsSkinElementSeekbar::JsSkinElementSeekbar(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
}

JsCssProperties JsSkinElementSeekbar::cssProperties() const
{
    return JsSkinElementResizable::cssProperties();
}
