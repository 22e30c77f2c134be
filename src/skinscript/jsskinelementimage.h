// Generator of image elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

#include <QSize>

class JsSkinElementImage : public JsSkinElementResizable
{
public:
    JsSkinElementImage(JavaScriptSkinBase *scope, const SkinElement *element);
    // The element's size cut to whole pixels.
    QSize imageSize() const;
};
