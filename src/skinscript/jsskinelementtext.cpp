#include "skinscript/jsskinelementtext.h"

#include "skin/skinelementtext.h"

JsSkinElementText::JsSkinElementText(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
}
