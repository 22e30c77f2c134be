// Reading and writing of element attributes in skin.xml.
#include "skin/skinelement.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementvideo.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementresizable.h"

void SkinElement::save(VlmConfigSkinElement *, ZipContainer *, int *)
{
}

void SkinElement::load(VlmConfigSkinElement *, ZipContainer *)
{
}

void SkinElementResizable::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElement::save(node, container, counter);
}

void SkinElementResizable::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
}

void SkinElementImage::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementImage::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementButton::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementImage::save(node, container, counter);
}

void SkinElementButton::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementImage::load(node, container);
}

void SkinElementContainer::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementContainer::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementCloner::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementContainer::save(node, container, counter);
}

void SkinElementCloner::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementContainer::load(node, container);
}

void SkinElementCode::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementCode::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementLottie::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementLottie::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementSvg::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementSvg::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementTimer::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementTimer::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementVideo::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementVideo::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementAbstractRectangle::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementResizable::save(node, container, counter);
}

void SkinElementAbstractRectangle::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
}

void SkinElementRectangle::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementAbstractRectangle::save(node, container, counter);
}

void SkinElementRectangle::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementAbstractRectangle::load(node, container);
}

void SkinElementScrollarea::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementAbstractRectangle::save(node, container, counter);
}

void SkinElementScrollarea::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementAbstractRectangle::load(node, container);
}

void SkinElementText::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementRectangle::save(node, container, counter);
}

void SkinElementText::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
}

void SkinElementExternal::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementRectangle::save(node, container, counter);
}

void SkinElementExternal::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
}

void SkinElementPdf::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementRectangle::save(node, container, counter);
}

void SkinElementPdf::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
}

void SkinElementSeekbar::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElementRectangle::save(node, container, counter);
}

void SkinElementSeekbar::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
}

void SkinElementHotspot::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElement::save(node, container, counter);
}

void SkinElementHotspot::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
}

void SkinElementMarker::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SkinElement::save(node, container, counter);
}

void SkinElementMarker::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
}
