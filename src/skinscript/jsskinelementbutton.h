// Generator of buttons: images with over and pressed pictures that swap on the pointer.
#pragma once

#include "skinscript/jsskinelementimage.h"

class JsSkinElementButton : public JsSkinElementImage
{
public:
    JsSkinElementButton(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    void writeEventHandlers() override;

private:
    bool hasPicture(int index) const;
};
