// Generator of external image elements.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class JsSkinElementExternal : public JsSkinElementRectangle
{
public:
    JsSkinElementExternal(JavaScriptSkinBase *scope, const SkinElement *element);
};
