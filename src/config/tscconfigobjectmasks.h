// Mask settings and the mask polygons of the image grid.
#pragma once

#include "config/bcsetting.h"

#include <QList>

#define TSC_MASKPOLY_SETTINGS(X) \
    X(QString, id, Id, "id") \
    X(int, column, Column, "column", 0) \
    X(int, row, Row, "row", 0) \
    X(int, state, State, "state", 0) \
    X(bool, reuseColumn, ReuseColumn, "reusecolumn", false) \
    X(bool, reuseRow, ReuseRow, "reuserow", false) \
    X(bool, reuseState, ReuseState, "reusestate", false) \
    X(QString, polygon, Polygon, "polygon")

// One mask polygon on one image; `polygon` holds the polygon text "(x,y)(x,y)...".
class TscConfigObjectMaskPoly : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_MASKPOLY_SETTINGS)
public:
    explicit TscConfigObjectMaskPoly(const QDomNode &node);
};

#define TSC_MASKS_SETTINGS(X) \
    X(bool, enable, Enable, "enable", false) \
    X(int, feather, Feather, "feather", 0) \
    X(QColor, color, Color, "color", 255, 255, 255) \
    X(bool, maskTop, MaskTop, "masktop", false) \
    X(bool, maskBottom, MaskBottom, "maskbottom", false) \
    X(bool, maskLeft, MaskLeft, "maskleft", false) \
    X(bool, maskRight, MaskRight, "maskright", false)

class TscConfigObjectMasks : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_MASKS_SETTINGS)
public:
    explicit TscConfigObjectMasks(const QDomNode &node);
    ~TscConfigObjectMasks() override;

    TscConfigObjectMaskPoly *addMaskPoly();
    // Detaches every mask polygon; the detached nodes are not deleted.
    void removeAll();

    QList<TscConfigObjectMaskPoly *> maskPolys;
};
