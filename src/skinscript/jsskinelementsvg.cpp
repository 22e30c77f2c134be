#include "skinscript/jsskinelementsvg.h"

#include "skin/skinelementsvg.h"

JsSkinElementSvg::JsSkinElementSvg(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}
