// The hotspots of a project and where each stands on the image grid.
#pragma once

#include "config/bcconfignode.h"

#include <QColor>
#include <QList>

class BcConfigCustomPropsValues;
class TscConfigObject3DVector;

// A hotspot shown as a point on one image.
class TscConfigObjectHotspotPointItem : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(int xPos READ xPos WRITE setXPos)
    Q_PROPERTY(int yPos READ yPos WRITE setYPos)
public:
    explicit TscConfigObjectHotspotPointItem(const QDomNode &node);

    int column() const;
    void setColumn(int value);
    int row() const;
    void setRow(int value);
    int state() const;
    void setState(int value);
    int xPos() const;
    void setXPos(int value);
    int yPos() const;
    void setYPos(int value);
};

// A hotspot shown as polygons on one image; each `polygons` entry is one polygon text.
class TscConfigObjectHotspotPolyItem : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(QStringList polygons READ polygons WRITE setPolygons)
public:
    explicit TscConfigObjectHotspotPolyItem(const QDomNode &node);

    int column() const;
    void setColumn(int value);
    int row() const;
    void setRow(int value);
    int state() const;
    void setState(int value);
    QStringList polygons() const;
    void setPolygons(const QStringList & value);
};

class TscConfigObjectHotspotItem : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId)
    Q_PROPERTY(QString skinId READ skinId WRITE setSkinId)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString target READ target WRITE setTarget)
    Q_PROPERTY(bool reuseColumn READ reuseColumn WRITE setReuseColumn)
    Q_PROPERTY(bool reuseRow READ reuseRow WRITE setReuseRow)
    Q_PROPERTY(bool reuseState READ reuseState WRITE setReuseState)
    Q_PROPERTY(QString customImage READ customImage WRITE setCustomImage)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(bool useDefaultColor READ useDefaultColor WRITE setUseDefaultColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(int itemType READ itemType WRITE setItemType)
public:
    explicit TscConfigObjectHotspotItem(const QDomNode &node);
    ~TscConfigObjectHotspotItem() override;

    QString id() const;
    void setId(const QString & value);
    QString skinId() const;
    void setSkinId(const QString & value);
    QString title() const;
    void setTitle(const QString & value);
    QString description() const;
    void setDescription(const QString & value);
    QString url() const;
    void setUrl(const QString & value);
    QString target() const;
    void setTarget(const QString & value);
    bool reuseColumn() const;
    void setReuseColumn(bool value);
    bool reuseRow() const;
    void setReuseRow(bool value);
    bool reuseState() const;
    void setReuseState(bool value);
    QString customImage() const;
    void setCustomImage(const QString & value);
    int width() const;
    void setWidth(int value);
    int height() const;
    void setHeight(int value);
    bool useDefaultColor() const;
    void setUseDefaultColor(bool value);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor & value);
    QColor borderColor() const;
    void setBorderColor(const QColor & value);
    int itemType() const;
    void setItemType(int value);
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
