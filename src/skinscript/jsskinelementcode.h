// Generator of code elements: an empty div, and, once every element exists, the
// element's custom properties and the author's code run with the element at hand.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementCode : public JsSkinElementResizable
{
public:
    JsSkinElementCode(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeBehaviour() override;
};
