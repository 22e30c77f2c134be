#include "skinscript/jsskinelementpdf.h"

#include "skin/skinelementpdf.h"

JsSkinElementPdf::JsSkinElementPdf(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement, bool previewArg)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
    preview = previewArg;
}

JsCssProperties JsSkinElementPdf::cssProperties() const
{
    JsCssProperties map = JsSkinElementRectangle::cssProperties();
    if (preview) {
        map.insert(QStringLiteral("background-color"), QStringLiteral("white"));
        map.insert(QStringLiteral("background-image"), QStringLiteral("url(\"media/skin_pdf_bg.png\")"));
        map.insert(QStringLiteral("background-repeat"), QStringLiteral("repeat"));
    }
    return map;
}
