// Shared base of the generators of elements with a size of their own.
#pragma once

#include "skinscript/jsskinelement.h"

class SkinElementResizable;

class JsSkinElementResizable : public JsSkinElement
{
public:
    JsSkinElementResizable(JavaScriptSkinBase *scope, const SkinElement *element);
    JsCssProperties cssProperties() const override;
    QString widthCss() const override;
    QString heightCss() const override;
    // Rounded corners of the element's picture node, as lines of the style string hs.
    QStringList imageBorderRadiusStyle() const;

protected:
    const SkinElementResizable *resizable() const;
};
