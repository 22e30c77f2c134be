// Generator of video elements.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class JsSkinElementVideo : public JsSkinElementResizable
{
public:
    JsSkinElementVideo(JavaScriptSkinBase *scope, const SkinElement *element, bool preview);
    JsCssProperties cssProperties() const override;

    bool preview = false;
    // Where the video comes from in the output, filled by the creation code.
    QString mediaSource;
};
