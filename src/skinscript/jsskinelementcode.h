// Generator of code elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementCode : public JsSkinElementResizable
{
public:
    JsSkinElementCode(JavaScriptSkinBase *scope, const SkinElement *element);
};
