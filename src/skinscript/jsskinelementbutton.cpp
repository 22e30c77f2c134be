#include "skinscript/jsskinelementbutton.h"

#include "skin/skinelementbutton.h"

JsSkinElementButton::JsSkinElementButton(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementImage(scopeArg, modelElement)
{
}
