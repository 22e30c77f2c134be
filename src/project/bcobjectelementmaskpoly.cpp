#include "project/bcobjectelementmaskpoly.h"

#include "config/tscconfigobject.h"
#include "config/bcpolygontext.h"

BcObjectElementMaskPoly::BcObjectElementMaskPoly(const BcObjectElementMaskPoly &other)
    : BcObjectElement()
{
    assign(other);
}

BcObjectElementSPtr BcObjectElementMaskPoly::clone() const
{
    return BcObjectElementSPtr(new BcObjectElementMaskPoly(*this));
}

void BcObjectElementMaskPoly::assign(const BcObjectElementMaskPoly &other)
{
    id = other.id;
    column = other.column;
    row = other.row;
    state = other.state;
    reuseColumn = other.reuseColumn;
    reuseRow = other.reuseRow;
    reuseState = other.reuseState;
    polygon = other.polygon;
}

void BcObjectElementMaskPoly::loadFromConfig(const TscConfigObjectMaskPoly *node)
{
    id = node->getString("id");
    column = node->getInt("column", 0);
    row = node->getInt("row", 0);
    state = node->getInt("state", 0);
    reuseColumn = node->getInt("reusecolumn", 0) != 0;
    reuseRow = node->getInt("reuserow", 0) != 0;
    reuseState = node->getInt("reusestate", 0) != 0;
    polygon.clear();
    polygonFromString(node->getString("polygon"), polygon);
}

void BcObjectElementMaskPoly::saveToConfig(TscConfigObjectMaskPoly *node) const
{
    node->setString("id", id);
    node->setInt("column", column);
    node->setInt("row", row);
    node->setInt("state", state);
    node->setInt("reusecolumn", reuseColumn ? 1 : 0);
    node->setInt("reuserow", reuseRow ? 1 : 0);
    node->setInt("reusestate", reuseState ? 1 : 0);
    node->setString("polygon", polygonToString(polygon));
}
