#include "skinscript/jsskinelementcode.h"

#include "skin/skinelementcode.h"

JsSkinElementCode::JsSkinElementCode(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}
