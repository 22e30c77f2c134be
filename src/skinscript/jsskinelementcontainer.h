// Generator of container elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementContainer : public JsSkinElementResizable
{
public:
    JsSkinElementContainer(JavaScriptSkinBase *scope, const SkinElement *element);
    JsCssProperties cssProperties() const override;
};
