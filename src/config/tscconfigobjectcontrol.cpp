#include "config/tscconfigobjectcontrol.h"

#include "config/bcenumerationtables.h"

TscConfigObjectControl::TscConfigObjectControl(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectControl::wrapHorizontal() const
{
    return BcConfigNode::getInt("wraphorizontal", 1) != 0;
}

void TscConfigObjectControl::setWrapHorizontal(bool value)
{
    BcConfigNode::setInt("wraphorizontal", value ? 1 : 0);
}

bool TscConfigObjectControl::wrapVertical() const
{
    return BcConfigNode::getInt("wrapvertical", 0) != 0;
}

void TscConfigObjectControl::setWrapVertical(bool value)
{
    BcConfigNode::setInt("wrapvertical", value ? 1 : 0);
}

bool TscConfigObjectControl::reverseHorizontal() const
{
    return BcConfigNode::getInt("reversehorizontal", 0) != 0;
}

void TscConfigObjectControl::setReverseHorizontal(bool value)
{
    BcConfigNode::setInt("reversehorizontal", value ? 1 : 0);
}

bool TscConfigObjectControl::reverseVertical() const
{
    return BcConfigNode::getInt("reversevertical", 0) != 0;
}

void TscConfigObjectControl::setReverseVertical(bool value)
{
    BcConfigNode::setInt("reversevertical", value ? 1 : 0);
}

bool TscConfigObjectControl::swapVerticalHorizontal() const
{
    return BcConfigNode::getInt("swapverticalhorizontal", 0) != 0;
}

void TscConfigObjectControl::setSwapVerticalHorizontal(bool value)
{
    BcConfigNode::setInt("swapverticalhorizontal", value ? 1 : 0);
}

int TscConfigObjectControl::startColumn() const
{
    return BcConfigNode::getInt("startcolumn", 0);
}

void TscConfigObjectControl::setStartColumn(int value)
{
    BcConfigNode::setInt("startcolumn", value);
}

int TscConfigObjectControl::startRow() const
{
    return BcConfigNode::getInt("startrow", 0);
}

void TscConfigObjectControl::setStartRow(int value)
{
    BcConfigNode::setInt("startrow", value);
}

int TscConfigObjectControl::startState() const
{
    return BcConfigNode::getInt("startstate", 0);
}

void TscConfigObjectControl::setStartState(int value)
{
    BcConfigNode::setInt("startstate", value);
}

int TscConfigObjectControl::controlType() const
{
    return BcConfigNode::getEnum("type", EnumTable::ObjectControlType, QStringLiteral("grabber"), 0);
}

void TscConfigObjectControl::setControlType(int value)
{
    BcConfigNode::setEnum("type", EnumTable::ObjectControlType, value);
}

bool TscConfigObjectControl::allowZoom() const
{
    return BcConfigNode::getInt("allowzoom", 1) != 0;
}

void TscConfigObjectControl::setAllowZoom(bool value)
{
    BcConfigNode::setInt("allowzoom", value ? 1 : 0);
}

bool TscConfigObjectControl::autoMoveMode() const
{
    return BcConfigNode::getInt("automovemode", 1) != 0;
}

void TscConfigObjectControl::setAutoMoveMode(bool value)
{
    BcConfigNode::setInt("automovemode", value ? 1 : 0);
}

double TscConfigObjectControl::zoomDefault() const
{
    return BcConfigNode::getDouble("zoomdefault", 1.0);
}

void TscConfigObjectControl::setZoomDefault(double value)
{
    BcConfigNode::setDouble("zoomdefault", value);
}

int TscConfigObjectControl::zoomMaxUnit() const
{
    return BcConfigNode::getEnum("zoommaxunit", EnumTable::ZoomMaxUnit, QStringLiteral("pixels"), 1);
}

void TscConfigObjectControl::setZoomMaxUnit(int value)
{
    BcConfigNode::setEnum("zoommaxunit", EnumTable::ZoomMaxUnit, value);
}

double TscConfigObjectControl::zoomMax() const
{
    return BcConfigNode::getDouble("zoommax", 2.0);
}

void TscConfigObjectControl::setZoomMax(double value)
{
    BcConfigNode::setDouble("zoommax", value);
}

double TscConfigObjectControl::zoomMaxPixels() const
{
    return BcConfigNode::getDouble("zoommaxpixels", 2.0);
}

void TscConfigObjectControl::setZoomMaxPixels(double value)
{
    BcConfigNode::setDouble("zoommaxpixels", value);
}

double TscConfigObjectControl::centerX() const
{
    return BcConfigNode::getDouble("centerx", 0.0);
}

void TscConfigObjectControl::setCenterX(double value)
{
    BcConfigNode::setDouble("centerx", value);
}

double TscConfigObjectControl::centerY() const
{
    return BcConfigNode::getDouble("centery", 0.0);
}

void TscConfigObjectControl::setCenterY(double value)
{
    BcConfigNode::setDouble("centery", value);
}

double TscConfigObjectControl::panMin() const
{
    return BcConfigNode::getDouble("panmin", 0.0);
}

void TscConfigObjectControl::setPanMin(double value)
{
    BcConfigNode::setDouble("panmin", value);
}

double TscConfigObjectControl::panMax() const
{
    return BcConfigNode::getDouble("panmax", 360.0);
}

void TscConfigObjectControl::setPanMax(double value)
{
    BcConfigNode::setDouble("panmax", value);
}

double TscConfigObjectControl::tiltMin() const
{
    return BcConfigNode::getDouble("tiltmin", 0.0);
}

void TscConfigObjectControl::setTiltMin(double value)
{
    BcConfigNode::setDouble("tiltmin", value);
}

double TscConfigObjectControl::tiltMax() const
{
    return BcConfigNode::getDouble("tiltmax", 90.0);
}

void TscConfigObjectControl::setTiltMax(double value)
{
    BcConfigNode::setDouble("tiltmax", value);
}
