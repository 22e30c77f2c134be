// Generator of text elements: an outer rectangle holding the inner text div, whose
// style carries font, alignment, wrapping, padding and scrolling and whose content is
// the translated text with its placeholders, refreshed on the events they depend on.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class SkinElementText;

class JsSkinElementText : public JsSkinElementRectangle
{
public:
    JsSkinElementText(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    int cornerInset() const override;
    JsCssProperties cssProperties() const override;
    QStringList writeProperties() override;
    QString widthCss() const override;
    QString heightCss() const override;
    // The source of the nearest cloner among the element and its ancestors, or 6 when
    // the text lies in no cloner.
    int enclosingClonerSource() const;

private:
    QStringList writeInnerStyle(const SkinElementText &model) const;
    QStringList writeContent(const SkinElementText &model) const;
};
