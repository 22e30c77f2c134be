// Generator of rectangles, and base of the text, external image, PDF and seek bar generators.
#pragma once

#include "skinscript/jsskinelementabstractrectangle.h"

class JsSkinElementRectangle : public JsSkinElementAbstractRectangle
{
public:
    JsSkinElementRectangle(JavaScriptSkinBase *scope, const SkinElement *element);
    JsCssProperties borderBackgroundCss() const override;
    // The "hs+=" lines of the border and background map, for a node that the caller styles.
    QStringList writeBorderBackgroundStyle() const;
};
