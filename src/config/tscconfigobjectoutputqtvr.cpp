/*
 * Maps the child hooks to the hotspot nodes, which the player constructor has already built once.
 */
#include "config/tscconfigobjectoutputqtvr.h"

TscConfigObjectOutputQtvr::TscConfigObjectOutputQtvr(const QDomNode &node)
    : TscConfigObjectOutputPlayer(node)
{
}

void TscConfigObjectOutputQtvr::deleteChildren()
{
    deleteHotspotNodes();
}

void TscConfigObjectOutputQtvr::buildChildren()
{
    buildHotspotNodes();
}
