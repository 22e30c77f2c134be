/*
 * Wraps the `maskpoly` children of the mask element in nodes at construction, lets polygons be
 * added or detached later, and deletes those still listed at the end.
 */
#include "config/tscconfigobjectmasks.h"

TscConfigObjectMaskPoly::TscConfigObjectMaskPoly(const QDomNode &node)
    : BcConfigNode(node)
{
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

