// Generator of hotspot templates.
#pragma once

#include "skinscript/jsskinelement.h"

class JsSkinElementHotspot : public JsSkinElement
{
public:
    JsSkinElementHotspot(JavaScriptSkinBase *scope, const SkinElement *element);
};
