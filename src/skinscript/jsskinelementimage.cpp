#include "skinscript/jsskinelementimage.h"

#include "skin/skinelementimage.h"

JsSkinElementImage::JsSkinElementImage(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

QSize JsSkinElementImage::imageSize() const
{
    return QSize(int(element->width()), int(element->height()));
}
