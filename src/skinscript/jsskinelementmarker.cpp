#include "skinscript/jsskinelementmarker.h"

#include "skin/skinelementmarker.h"

JsSkinElementMarker::JsSkinElementMarker(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElement(scopeArg, modelElement)
{
}
