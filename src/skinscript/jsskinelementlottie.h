// Generator of Lottie animation elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementLottie : public JsSkinElementResizable
{
public:
    JsSkinElementLottie(JavaScriptSkinBase *scope, const SkinElement *element);
    JsCssProperties cssProperties() const override;
};
