// The hotspots of a project and where each stands on the image grid.
#pragma once

#include "config/bcenumerationtables.h"
#include "config/bcsetting.h"

#include <QColor>
#include <QList>

class BcConfigCustomPropsValues;
class TscConfigObject3DVector;

#define TSC_HOTSPOTPOINTITEM_SETTINGS(X) \
    X(int, column, Column, "column", 0) \
    X(int, row, Row, "row", 0) \
    X(int, state, State, "state", 0) \
    X(int, xPos, XPos, "xpos", 0) \
    X(int, yPos, YPos, "ypos", 0)

// A hotspot shown as a point on one image.
class TscConfigObjectHotspotPointItem : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_HOTSPOTPOINTITEM_SETTINGS)
public:
    explicit TscConfigObjectHotspotPointItem(const QDomNode &node);
};

#define TSC_HOTSPOTPOLYITEM_SETTINGS(X) \
    X(int, column, Column, "column", 0) \
    X(int, row, Row, "row", 0) \
    X(int, state, State, "state", 0) \
    X(QStringList, polygons, Polygons, "polygons")

// A hotspot shown as polygons on one image; each `polygons` entry is one polygon text.
class TscConfigObjectHotspotPolyItem : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_HOTSPOTPOLYITEM_SETTINGS)
public:
    explicit TscConfigObjectHotspotPolyItem(const QDomNode &node);
};

#define TSC_HOTSPOTITEM_SETTINGS(X) \
    X(QString, id, Id, "id") \
    X(QString, skinId, SkinId, "skinid") \
    X(QString, title, Title, "title") \
    X(QString, description, Description, "description") \
    X(QString, url, Url, "url") \
    X(QString, target, Target, "target") \
    X(bool, reuseColumn, ReuseColumn, "reusecolumn", false) \
    X(bool, reuseRow, ReuseRow, "reuserow", false) \
    X(bool, reuseState, ReuseState, "reusestate", false) \
    X(QString, customImage, CustomImage, "customimage") \
    X(int, width, Width, "width", 0) \
    X(int, height, Height, "height", 0) \
    X(bool, useDefaultColor, UseDefaultColor, "usedefaultcolor", true) \
    X(QColor, backgroundColor, BackgroundColor, "backgroundcolor", 0, 0, 255, 64) \
    X(QColor, borderColor, BorderColor, "bordercolor", 0, 0, 255) \
    X(int, itemType, ItemType, "type", 0, EnumTable::HotspotItemType)

class TscConfigObjectHotspotItem : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_HOTSPOTITEM_SETTINGS)
public:
    explicit TscConfigObjectHotspotItem(const QDomNode &node);
    ~TscConfigObjectHotspotItem() override;

    // HotspotLinkType and HotspotLinkSubType; unknown words read as 0.
    int linkType() const;
    void setLinkType(int value);
    int linkSubType() const;
    void setLinkSubType(int value);

    TscConfigObjectHotspotPointItem *addPointItem();
    TscConfigObjectHotspotPolyItem *addPolyItem();

    // Moves every point and polygon corner by minus (x, y), as when the images are cut
    // at that origin; coordinates may end up negative.
    void subtractOffset(int x, int y);

    // Takes out the vector and the custom property list where nothing was stored in them;
    // the reader gives a zero vector and no values for either when it is missing.
    void removeEmptyParts();

    QList<TscConfigObjectHotspotPointItem *> pointItems;
    QList<TscConfigObjectHotspotPolyItem *> polyItems;
    TscConfigObject3DVector *vector = nullptr;
    BcConfigCustomPropsValues *customprops = nullptr;
};

// The hotspot list; items are named hs0, hs1, ... by their position.
class TscConfigObjectHotspots : public BcConfigNode
{
    Q_OBJECT
public:
    explicit TscConfigObjectHotspots(const QDomNode &node);
    ~TscConfigObjectHotspots() override;

    TscConfigObjectHotspotItem *addHotspot();
    // Detaches every hotspot; the detached nodes are not deleted.
    void removeAll();
    void subtractOffset(int x, int y);

    QList<TscConfigObjectHotspotItem *> hotspots;

private:
    // Makes the item this node's child, named after its place in the list.
    void adopt(TscConfigObjectHotspotItem *item, int index);
};
