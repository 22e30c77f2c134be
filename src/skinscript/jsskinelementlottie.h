// Generator of Lottie animation elements: the animation file next to the script, the
// player's loadAnimation call and the optional play-on-hover behaviour.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementLottie : public JsSkinElementResizable
{
public:
    JsSkinElementLottie(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;
    QStringList writeBehaviour() override;
};
