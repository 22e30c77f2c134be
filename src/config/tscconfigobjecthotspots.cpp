#include "config/tscconfigobjecthotspots.h"

#include "config/bcconfigcustompropsvalues.h"
#include "config/bcenumerationtables.h"
#include "config/bcpolygontext.h"
#include "config/tscconfigobject3dvector.h"

TscConfigObjectHotspotPointItem::TscConfigObjectHotspotPointItem(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectHotspotPointItem::column() const
{
    return BcConfigNode::getInt("column", 0);
}

void TscConfigObjectHotspotPointItem::setColumn(int value)
{
    BcConfigNode::setInt("column", value);
}

int TscConfigObjectHotspotPointItem::row() const
{
    return BcConfigNode::getInt("row", 0);
}

void TscConfigObjectHotspotPointItem::setRow(int value)
{
    BcConfigNode::setInt("row", value);
}

int TscConfigObjectHotspotPointItem::state() const
{
    return BcConfigNode::getInt("state", 0);
}

void TscConfigObjectHotspotPointItem::setState(int value)
{
    BcConfigNode::setInt("state", value);
}

int TscConfigObjectHotspotPointItem::xPos() const
{
    return BcConfigNode::getInt("xpos", 0);
}

void TscConfigObjectHotspotPointItem::setXPos(int value)
{
    BcConfigNode::setInt("xpos", value);
}

int TscConfigObjectHotspotPointItem::yPos() const
{
    return BcConfigNode::getInt("ypos", 0);
}

void TscConfigObjectHotspotPointItem::setYPos(int value)
{
    BcConfigNode::setInt("ypos", value);
}

TscConfigObjectHotspotPolyItem::TscConfigObjectHotspotPolyItem(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectHotspotPolyItem::column() const
{
    return BcConfigNode::getInt("column", 0);
}

void TscConfigObjectHotspotPolyItem::setColumn(int value)
{
    BcConfigNode::setInt("column", value);
}

int TscConfigObjectHotspotPolyItem::row() const
{
    return BcConfigNode::getInt("row", 0);
}

void TscConfigObjectHotspotPolyItem::setRow(int value)
{
    BcConfigNode::setInt("row", value);
}

int TscConfigObjectHotspotPolyItem::state() const
{
    return BcConfigNode::getInt("state", 0);
}

void TscConfigObjectHotspotPolyItem::setState(int value)
{
    BcConfigNode::setInt("state", value);
}

QStringList TscConfigObjectHotspotPolyItem::polygons() const
{
    return BcConfigNode::getStringList("polygons");
}

void TscConfigObjectHotspotPolyItem::setPolygons(const QStringList & value)
{
    BcConfigNode::setStringList("polygons", value);
}

TscConfigObjectHotspotItem::TscConfigObjectHotspotItem(const QDomNode &node)
    : BcConfigNode(node)
{
    customprops = buildChild<BcConfigCustomPropsValues>("customprops");
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("pointitem")) {
            pointItems.append(new TscConfigObjectHotspotPointItem(child));
        } else if (tag == QLatin1String("polyitem")) {
            polyItems.append(new TscConfigObjectHotspotPolyItem(child));
        } else if (tag == QLatin1String("vector")) {
            delete vector;
            vector = new TscConfigObject3DVector(child);
        }
    }
    if (!vector) {
        vector = createItem<TscConfigObject3DVector>(QStringLiteral("vector"));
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
    for (TscConfigObjectHotspotPointItem *point : pointItems) {
        point->setXPos(point->xPos() - x);
        point->setYPos(point->yPos() - y);
    }
    for (TscConfigObjectHotspotPolyItem *poly : polyItems) {
        QStringList moved;
        const QStringList texts = poly->polygons();
        for (const QString &text : texts) {
            QPolygon polygon;
            polygonFromString(text, polygon);
            polygon.translate(-x, -y);
            moved.append(polygonToString(polygon));
        }
        poly->setPolygons(moved);
    }
}

QString TscConfigObjectHotspotItem::id() const
{
    return BcConfigNode::getString("id", QString());
}

void TscConfigObjectHotspotItem::setId(const QString & value)
{
    BcConfigNode::setString("id", value);
}

QString TscConfigObjectHotspotItem::skinId() const
{
    return BcConfigNode::getString("skinid", QString());
}

void TscConfigObjectHotspotItem::setSkinId(const QString & value)
{
    BcConfigNode::setString("skinid", value);
}

QString TscConfigObjectHotspotItem::title() const
{
    return BcConfigNode::getString("title", QString());
}

void TscConfigObjectHotspotItem::setTitle(const QString & value)
{
    BcConfigNode::setString("title", value);
}

QString TscConfigObjectHotspotItem::description() const
{
    return BcConfigNode::getString("description", QString());
}

void TscConfigObjectHotspotItem::setDescription(const QString & value)
{
    BcConfigNode::setString("description", value);
}

QString TscConfigObjectHotspotItem::url() const
{
    return BcConfigNode::getString("url", QString());
}

void TscConfigObjectHotspotItem::setUrl(const QString & value)
{
    BcConfigNode::setString("url", value);
}

QString TscConfigObjectHotspotItem::target() const
{
    return BcConfigNode::getString("target", QString());
}

void TscConfigObjectHotspotItem::setTarget(const QString & value)
{
    BcConfigNode::setString("target", value);
}

bool TscConfigObjectHotspotItem::reuseColumn() const
{
    return BcConfigNode::getInt("reusecolumn", 0) != 0;
}

void TscConfigObjectHotspotItem::setReuseColumn(bool value)
{
    BcConfigNode::setInt("reusecolumn", value ? 1 : 0);
}

bool TscConfigObjectHotspotItem::reuseRow() const
{
    return BcConfigNode::getInt("reuserow", 0) != 0;
}

void TscConfigObjectHotspotItem::setReuseRow(bool value)
{
    BcConfigNode::setInt("reuserow", value ? 1 : 0);
}

bool TscConfigObjectHotspotItem::reuseState() const
{
    return BcConfigNode::getInt("reusestate", 0) != 0;
}

void TscConfigObjectHotspotItem::setReuseState(bool value)
{
    BcConfigNode::setInt("reusestate", value ? 1 : 0);
}

QString TscConfigObjectHotspotItem::customImage() const
{
    return BcConfigNode::getString("customimage", QString());
}

void TscConfigObjectHotspotItem::setCustomImage(const QString & value)
{
    BcConfigNode::setString("customimage", value);
}

int TscConfigObjectHotspotItem::width() const
{
    return BcConfigNode::getInt("width", 0);
}

void TscConfigObjectHotspotItem::setWidth(int value)
{
    BcConfigNode::setInt("width", value);
}

int TscConfigObjectHotspotItem::height() const
{
    return BcConfigNode::getInt("height", 0);
}

void TscConfigObjectHotspotItem::setHeight(int value)
{
    BcConfigNode::setInt("height", value);
}

bool TscConfigObjectHotspotItem::useDefaultColor() const
{
    return BcConfigNode::getInt("usedefaultcolor", 1) != 0;
}

void TscConfigObjectHotspotItem::setUseDefaultColor(bool value)
{
    BcConfigNode::setInt("usedefaultcolor", value ? 1 : 0);
}

QColor TscConfigObjectHotspotItem::backgroundColor() const
{
    return BcConfigNode::getColor("backgroundcolor", QColor(0, 0, 255, 64));
}

void TscConfigObjectHotspotItem::setBackgroundColor(const QColor & value)
{
    BcConfigNode::setColor("backgroundcolor", value);
}

QColor TscConfigObjectHotspotItem::borderColor() const
{
    return BcConfigNode::getColor("bordercolor", QColor(0, 0, 255));
}

void TscConfigObjectHotspotItem::setBorderColor(const QColor & value)
{
    BcConfigNode::setColor("bordercolor", value);
}

int TscConfigObjectHotspotItem::itemType() const
{
    return BcConfigNode::getEnum("type", EnumTable::HotspotItemType, QStringLiteral("area"), 0);
}

void TscConfigObjectHotspotItem::setItemType(int value)
{
    BcConfigNode::setEnum("type", EnumTable::HotspotItemType, value);
}

TscConfigObjectHotspots::TscConfigObjectHotspots(const QDomNode &node)
    : BcConfigNode(node)
{
    scanChildren(QStringLiteral("hotspot"), hotspots);
    for (int i = 0; i < hotspots.size(); ++i)
        adopt(hotspots.at(i), i);
}

TscConfigObjectHotspots::~TscConfigObjectHotspots()
{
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
