#include "skinscript/jsskinelementexternal.h"

#include "skin/skinelementexternal.h"

JsSkinElementExternal::JsSkinElementExternal(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
}
