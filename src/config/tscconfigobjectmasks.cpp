#include "config/tscconfigobjectmasks.h"

TscConfigObjectMaskPoly::TscConfigObjectMaskPoly(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString TscConfigObjectMaskPoly::id() const
{
    return BcConfigNode::getString("id", QString());
}

void TscConfigObjectMaskPoly::setId(const QString & value)
{
    BcConfigNode::setString("id", value);
}

int TscConfigObjectMaskPoly::column() const
{
    return BcConfigNode::getInt("column", 0);
}

void TscConfigObjectMaskPoly::setColumn(int value)
{
    BcConfigNode::setInt("column", value);
}

int TscConfigObjectMaskPoly::row() const
{
    return BcConfigNode::getInt("row", 0);
}

void TscConfigObjectMaskPoly::setRow(int value)
{
    BcConfigNode::setInt("row", value);
}

int TscConfigObjectMaskPoly::state() const
{
    return BcConfigNode::getInt("state", 0);
}

void TscConfigObjectMaskPoly::setState(int value)
{
    BcConfigNode::setInt("state", value);
}

bool TscConfigObjectMaskPoly::reuseColumn() const
{
    return BcConfigNode::getInt("reusecolumn", 0) != 0;
}

void TscConfigObjectMaskPoly::setReuseColumn(bool value)
{
    BcConfigNode::setInt("reusecolumn", value ? 1 : 0);
}

bool TscConfigObjectMaskPoly::reuseRow() const
{
    return BcConfigNode::getInt("reuserow", 0) != 0;
}

void TscConfigObjectMaskPoly::setReuseRow(bool value)
{
    BcConfigNode::setInt("reuserow", value ? 1 : 0);
}

bool TscConfigObjectMaskPoly::reuseState() const
{
    return BcConfigNode::getInt("reusestate", 0) != 0;
}

void TscConfigObjectMaskPoly::setReuseState(bool value)
{
    BcConfigNode::setInt("reusestate", value ? 1 : 0);
}

QString TscConfigObjectMaskPoly::polygon() const
{
    return BcConfigNode::getString("polygon", QString());
}

void TscConfigObjectMaskPoly::setPolygon(const QString & value)
{
    BcConfigNode::setString("polygon", value);
}

TscConfigObjectMasks::TscConfigObjectMasks(const QDomNode &node)
    : BcConfigNode(node)
{
    scanChildren(QStringLiteral("maskpoly"), maskPolys);
}

TscConfigObjectMasks::~TscConfigObjectMasks()
{
    qDeleteAll(maskPolys);
}

TscConfigObjectMaskPoly *TscConfigObjectMasks::addMaskPoly()
{
    auto *item = createItem<TscConfigObjectMaskPoly>(QStringLiteral("maskpoly"));
    appendItem(item, maskPolys);
    return item;
}

void TscConfigObjectMasks::removeAll()
{
    detachAll(maskPolys);
}

bool TscConfigObjectMasks::enable() const
{
    return BcConfigNode::getInt("enable", 0) != 0;
}

void TscConfigObjectMasks::setEnable(bool value)
{
    BcConfigNode::setInt("enable", value ? 1 : 0);
}

int TscConfigObjectMasks::feather() const
{
    return BcConfigNode::getInt("feather", 0);
}

void TscConfigObjectMasks::setFeather(int value)
{
    BcConfigNode::setInt("feather", value);
}

QColor TscConfigObjectMasks::color() const
{
    return BcConfigNode::getColor("color", QColor(255, 255, 255));
}

void TscConfigObjectMasks::setColor(const QColor & value)
{
    BcConfigNode::setColor("color", value);
}

bool TscConfigObjectMasks::maskTop() const
{
    return BcConfigNode::getInt("masktop", 0) != 0;
}

void TscConfigObjectMasks::setMaskTop(bool value)
{
    BcConfigNode::setInt("masktop", value ? 1 : 0);
}

bool TscConfigObjectMasks::maskBottom() const
{
    return BcConfigNode::getInt("maskbottom", 0) != 0;
}

void TscConfigObjectMasks::setMaskBottom(bool value)
{
    BcConfigNode::setInt("maskbottom", value ? 1 : 0);
}

bool TscConfigObjectMasks::maskLeft() const
{
    return BcConfigNode::getInt("maskleft", 0) != 0;
}

void TscConfigObjectMasks::setMaskLeft(bool value)
{
    BcConfigNode::setInt("maskleft", value ? 1 : 0);
}

bool TscConfigObjectMasks::maskRight() const
{
    return BcConfigNode::getInt("maskright", 0) != 0;
}

void TscConfigObjectMasks::setMaskRight(bool value)
{
    BcConfigNode::setInt("maskright", value ? 1 : 0);
}
