/*
 * Reads the hotspots of a project into node objects and changes them in place. The list node
 * creates an item for each hotspot element, and each item in turn collects its points, polygons,
 * vector and custom properties. New parts are first created and then appended to the matching
 * list, so that document and list stay in the same order. An offset is passed down from the list
 * to the items, which rewrite their own coordinates.
 */
#include "config/tscconfigobjecthotspots.h"

#include "config/bcconfigcustompropsvalues.h"
#include "config/bcenumerationtables.h"
#include "config/bcpolygontext.h"
#include "config/tscconfigobject3dvector.h"

TscConfigObjectHotspotPointItem::TscConfigObjectHotspotPointItem(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectHotspotPolyItem::TscConfigObjectHotspotPolyItem(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectHotspotItem::TscConfigObjectHotspotItem(const QDomNode &node)
    : BcConfigNode(node)
{
    customprops = buildChild<BcConfigCustomPropsValues>("customprops");
    // One pass sorts the children by tag, so each list keeps the document order of its own kind;
    // other tags are passed over. A null node has no children and leaves both lists empty.
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("pointitem")) {
            pointItems.append(new TscConfigObjectHotspotPointItem(child));
        } else if (tag == QLatin1String("polyitem")) {
            polyItems.append(new TscConfigObjectHotspotPolyItem(child));
        } else if (tag == QLatin1String("vector")) {
            // With several vector elements the last one wins; the object made for an earlier one
            // is freed here so that it does not leak.
            delete vector;
            vector = new TscConfigObject3DVector(child);
        }
    }
    // Callers can rely on vector being set, even for a hotspot stored without one.
    if (!vector) {
        vector = createItem<TscConfigObject3DVector>(QStringLiteral("vector"));
        // The parameter hides the method node(), hence the this->. The new element is attached
        // only when the item stands on a real element.
        if (!node.isNull())
            this->node().appendChild(vector->node());
    }
}

TscConfigObjectHotspotItem::~TscConfigObjectHotspotItem()
{
    qDeleteAll(pointItems);
    qDeleteAll(polyItems);
    delete vector;
    delete customprops;
}

int TscConfigObjectHotspotItem::linkType() const
{
    // The link type is not a row of the settings macro, so it is read and written here by its key
    // in the table.
    return getEnum("linktype", EnumTable::HotspotLinkType, QStringLiteral("unknown"), 0);
}

void TscConfigObjectHotspotItem::setLinkType(int value)
{
    setEnum("linktype", EnumTable::HotspotLinkType, value);
}

int TscConfigObjectHotspotItem::linkSubType() const
{
    return getEnum("linksubtype", EnumTable::HotspotLinkSubType, QStringLiteral("unknown"), 0);
}

void TscConfigObjectHotspotItem::setLinkSubType(int value)
{
    setEnum("linksubtype", EnumTable::HotspotLinkSubType, value);
}

TscConfigObjectHotspotPointItem *TscConfigObjectHotspotItem::addPointItem()
{
    auto *item = createItem<TscConfigObjectHotspotPointItem>(QStringLiteral("pointitem"));
    appendItem(item, pointItems);
    return item;
}

TscConfigObjectHotspotPolyItem *TscConfigObjectHotspotItem::addPolyItem()
{
    auto *item = createItem<TscConfigObjectHotspotPolyItem>(QStringLiteral("polyitem"));
    appendItem(item, polyItems);
    return item;
}

void TscConfigObjectHotspotItem::subtractOffset(int x, int y)
{
    // A point at (120, 80) with an offset of (100, 100) ends up at (20, -20); nothing is clamped
    // to the image.
    for (TscConfigObjectHotspotPointItem *point : pointItems) {
        point->setXPos(point->xPos() - x);
        point->setYPos(point->yPos() - y);
    }
    for (TscConfigObjectHotspotPolyItem *poly : polyItems) {
        QStringList moved;
        const QStringList texts = poly->polygons();
        for (const QString &text : texts) {
            // A fresh polygon for each text keeps corners of the previous one out. The moved texts
            // are collected in the same order and stored together after the loop.
            QPolygon polygon;
            polygonFromString(text, polygon);
            polygon.translate(-x, -y);
            moved.append(polygonToString(polygon));
        }
        poly->setPolygons(moved);
    }
}

void TscConfigObjectHotspotItem::removeEmptyParts()
{
    removeEmptyPart("vector");
    removeEmptyPart("customprops");
}

TscConfigObjectHotspots::TscConfigObjectHotspots(const QDomNode &node)
    : BcConfigNode(node)
{
    // The items must be in the list before they are named, since the name comes from the position:
    // the third hotspot becomes "hs2".
    scanChildren(QStringLiteral("hotspot"), hotspots);
    for (int i = 0; i < hotspots.size(); ++i)
        adopt(hotspots.at(i), i);
}

TscConfigObjectHotspots::~TscConfigObjectHotspots()
{
    // The items are also QObject children of this node. Deleting them here is no double deletion,
    // because a QObject leaves its parent when it is destroyed, before the parent's own clean-up
    // runs.
    qDeleteAll(hotspots);
}

void TscConfigObjectHotspots::adopt(TscConfigObjectHotspotItem *item, int index)
{
    item->setParent(this);
    item->setObjectName(QStringLiteral("hs") + QString::number(index));
}

TscConfigObjectHotspotItem *TscConfigObjectHotspots::addHotspot()
{
    auto *item = createItem<TscConfigObjectHotspotItem>(QStringLiteral("hotspot"));
    appendItem(item, hotspots);
    // Items are only ever appended or all removed, so the names of the others stay right.
    adopt(item, int(hotspots.size()) - 1);
    return item;
}

void TscConfigObjectHotspots::removeAll()
{
    detachAll(hotspots);
}

void TscConfigObjectHotspots::subtractOffset(int x, int y)
{
    for (TscConfigObjectHotspotItem *item : hotspots)
        item->subtractOffset(x, y);
}
