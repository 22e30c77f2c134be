// Generator of hotspot template roots: the node of the template's elements is the node
// that the hotspot links to.
#pragma once

#include "skinscript/jsskinelement.h"

class JsSkinElementHotspot : public JsSkinElement
{
public:
    JsSkinElementHotspot(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeElementNodeId() override;
};
