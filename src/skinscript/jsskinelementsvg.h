// Generator of SVG picture elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementSvg : public JsSkinElementResizable
{
public:
    JsSkinElementSvg(JavaScriptSkinBase *scope, const SkinElement *element);
};
