/*
 * Copies mask polygons and carries them to and from their configuration nodes, where the outline
 * is stored as text that polygonToString writes and polygonFromString reads.
 */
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

// The copy constructor, and through it clone, relies on this list, so a new field has to be added
// here as well as to loading and saving.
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
    id = node->id();
    column = node->column();
    row = node->row();
    state = node->state();
    reuseColumn = node->reuseColumn();
    reuseRow = node->reuseRow();
    reuseState = node->reuseState();
    // Emptied first so that no vertices of an earlier outline can remain.
    polygon.clear();
    polygonFromString(node->polygon(), polygon);
}

void BcObjectElementMaskPoly::saveToConfig(TscConfigObjectMaskPoly *node) const
{
    node->setId(id);
    node->setColumn(column);
    node->setRow(row);
    node->setState(state);
    node->setReuseColumn(reuseColumn);
    node->setReuseRow(reuseRow);
    node->setReuseState(reuseState);
    node->setPolygon(polygonToString(polygon));
}
