// Generator of seek bars.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class JsSkinElementSeekbar : public JsSkinElementRectangle
{
public:
    JsSkinElementSeekbar(JavaScriptSkinBase *scope, const SkinElement *element);
    // The element itself gets the resizable map; its border and background go on the
    // bar node that it styles itself.
    JsCssProperties cssProperties() const override;
};
