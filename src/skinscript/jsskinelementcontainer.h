// Generator of container elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

// Builds on the resizable element's output, adding a pointer-input flag and an optional box within
// the safe area.
class JsSkinElementContainer : public JsSkinElementResizable
{
public:
    JsSkinElementContainer(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;
};
