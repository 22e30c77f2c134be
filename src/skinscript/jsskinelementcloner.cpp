#include "skinscript/jsskinelementcloner.h"

#include "skin/skinelementcloner.h"

JsSkinElementCloner::JsSkinElementCloner(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}
