/*
 * Hands the element to the base class and builds no child nodes.
 */
#include "config/tscconfigobjectcontrol.h"

#include "config/bcenumerationtables.h"

TscConfigObjectControl::TscConfigObjectControl(const QDomNode &node)
    : BcConfigNode(node)
{
}
