// Generator of buttons: images with over and pressed pictures.
#pragma once

#include "skinscript/jsskinelementimage.h"

class JsSkinElementButton : public JsSkinElementImage
{
public:
    JsSkinElementButton(JavaScriptSkinBase *scope, const SkinElement *element);
};
