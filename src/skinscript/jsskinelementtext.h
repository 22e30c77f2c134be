// Generator of text elements.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class JsSkinElementText : public JsSkinElementRectangle
{
public:
    JsSkinElementText(JavaScriptSkinBase *scope, const SkinElement *element);
};
