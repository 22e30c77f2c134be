// Generator of PDF document elements: a frame with the PDF viewer that the output
// carries, pointed at the element's document.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class SkinElementPdf;

class JsSkinElementPdf : public JsSkinElementRectangle
{
public:
    JsSkinElementPdf(JavaScriptSkinBase *scope, const SkinElement *element, bool preview);

    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;

    bool preview = false;
    // Where the document comes from in the output, filled by the creation code.
    QString mediaSource;

private:
    const SkinElementPdf *pdf() const;
};
