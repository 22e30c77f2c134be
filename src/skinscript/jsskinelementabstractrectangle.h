// Shared base of the generators of rectangle-like elements: border and background.
#pragma once

#include "skinscript/jsskinelementresizable.h"

#include <QColor>

class SkinElementAbstractRectangle;

class JsSkinElementAbstractRectangle : public JsSkinElementResizable
{
public:
    JsSkinElementAbstractRectangle(JavaScriptSkinBase *scope, const SkinElement *element);
    JsCssProperties cssProperties() const override;
    int ownBorderWidth() const override;
    virtual JsCssProperties borderBackgroundCss() const;

protected:
    const SkinElementAbstractRectangle *rectangle() const;
};
