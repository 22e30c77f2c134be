// Generator of scroll areas.
#pragma once

#include "skinscript/jsskinelementabstractrectangle.h"

class JsSkinElementScrollarea : public JsSkinElementAbstractRectangle
{
public:
    JsSkinElementScrollarea(JavaScriptSkinBase *scope, const SkinElement *element);
    JsCssProperties borderBackgroundCss() const override;
};
