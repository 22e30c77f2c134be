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

int TscConfigObjectOutputQtvr::mouseDownState() const
{
    return BcConfigNode::getInt("mousedownstate", -1);
}

void TscConfigObjectOutputQtvr::setMouseDownState(int value)
{
    BcConfigNode::setInt("mousedownstate", value);
}
