// Generator of node markers.
#pragma once

#include "skinscript/jsskinelement.h"

class JsSkinElementMarker : public JsSkinElement
{
public:
    JsSkinElementMarker(JavaScriptSkinBase *scope, const SkinElement *element);
};
