// Generator of external image elements: a rectangle holding one img node whose picture
// the player loads at run time from a fixed, translated or computed URL, fitted into the
// box by the element's position function.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class JsSkinElementExternal : public JsSkinElementRectangle
{
public:
    JsSkinElementExternal(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;
    QStringList writeBehaviour() override;
    void writeEventHandlers() override;

private:
    // Whether the element shows its hotspot's custom picture: its address asks for it and
    // it lies within a hotspot template.
    bool showsCustomImage() const;
};
