// Generator of timer elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementTimer : public JsSkinElementResizable
{
public:
    JsSkinElementTimer(JavaScriptSkinBase *scope, const SkinElement *element);
};
