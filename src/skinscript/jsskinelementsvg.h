// Generator of SVG picture elements: up to three img layers (normal, over, active) that
// swap on the pointer.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class SkinElementSvg;

class JsSkinElementSvg : public JsSkinElementResizable
{
public:
    JsSkinElementSvg(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    void writeEventHandlers() override;
    // Appends the lines that set the source of one layer: variant 0 for the normal
    // document, 'o' for the over and 'a' for the active one.
    void writeSvgSource(QStringList &lines, const QByteArray &bytes, char variant);
};
