#include "skinscript/jsskinelementtimer.h"

#include "skin/skinelementtimer.h"

JsSkinElementTimer::JsSkinElementTimer(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}
