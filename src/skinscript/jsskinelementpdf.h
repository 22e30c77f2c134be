// Generator of PDF document elements.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class JsSkinElementPdf : public JsSkinElementRectangle
{
public:
    JsSkinElementPdf(JavaScriptSkinBase *scope, const SkinElement *element, bool preview);
    JsCssProperties cssProperties() const override;

    bool preview = false;
    // Where the document comes from in the output, filled by the creation code.
    QString mediaSource;
};
