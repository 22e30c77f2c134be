// Generator of cloners, which repeat their children once per item of a source.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementCloner : public JsSkinElementResizable
{
public:
    JsSkinElementCloner(JavaScriptSkinBase *scope, const SkinElement *element);
};
