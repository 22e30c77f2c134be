#include "skinscript/jsskinelementhotspot.h"

#include "skin/skinelementhotspot.h"

JsSkinElementHotspot::JsSkinElementHotspot(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElement(scopeArg, modelElement)
{
}
