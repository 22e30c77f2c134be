// Mask settings and the mask polygons of the image grid.
#pragma once

#include "config/bcconfignode.h"

#include <QList>

// One mask polygon on one image; `polygon` holds the polygon text "(x,y)(x,y)...".
class TscConfigObjectMaskPoly : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId)
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(bool reuseColumn READ reuseColumn WRITE setReuseColumn)
    Q_PROPERTY(bool reuseRow READ reuseRow WRITE setReuseRow)
    Q_PROPERTY(bool reuseState READ reuseState WRITE setReuseState)
    Q_PROPERTY(QString polygon READ polygon WRITE setPolygon)
public:
    explicit TscConfigObjectMaskPoly(const QDomNode &node);

    QString id() const;
    void setId(const QString & value);
    int column() const;
    void setColumn(int value);
    int row() const;
    void setRow(int value);
    int state() const;
    void setState(int value);
    bool reuseColumn() const;
    void setReuseColumn(bool value);
    bool reuseRow() const;
    void setReuseRow(bool value);
    bool reuseState() const;
    void setReuseState(bool value);
    QString polygon() const;
    void setPolygon(const QString & value);
};

class TscConfigObjectMasks : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enable READ enable WRITE setEnable)
    Q_PROPERTY(int feather READ feather WRITE setFeather)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool maskTop READ maskTop WRITE setMaskTop)
    Q_PROPERTY(bool maskBottom READ maskBottom WRITE setMaskBottom)
    Q_PROPERTY(bool maskLeft READ maskLeft WRITE setMaskLeft)
    Q_PROPERTY(bool maskRight READ maskRight WRITE setMaskRight)
public:
    explicit TscConfigObjectMasks(const QDomNode &node);
    ~TscConfigObjectMasks() override;

    bool enable() const;
    void setEnable(bool value);
    int feather() const;
    void setFeather(int value);
    QColor color() const;
    void setColor(const QColor & value);
    bool maskTop() const;
    void setMaskTop(bool value);
    bool maskBottom() const;
    void setMaskBottom(bool value);
    bool maskLeft() const;
    void setMaskLeft(bool value);
    bool maskRight() const;
    void setMaskRight(bool value);

    TscConfigObjectMaskPoly *addMaskPoly();
    // Detaches every mask polygon; the detached nodes are not deleted.
    void removeAll();

    QList<TscConfigObjectMaskPoly *> maskPolys;
};
