// Per-image offsets, wobble correction and the 3D transform of the object images.
#pragma once

#include "config/bcconfignode.h"

#include <QList>

class TscConfigObject3DVector;

// The offset of one image.
class TscConfigObjectTransformIndividual : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(int offX READ offX WRITE setOffX)
    Q_PROPERTY(int offY READ offY WRITE setOffY)
public:
    explicit TscConfigObjectTransformIndividual(const QDomNode &node);

    int column() const;
    void setColumn(int value);
    int row() const;
    void setRow(int value);
    int state() const;
    void setState(int value);
    int offX() const;
    void setOffX(int value);
    int offY() const;
    void setOffY(int value);
};

// The wobble correction of one row and state.
class TscConfigObjectTransformDewobble : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(int anchorImage READ anchorImage WRITE setAnchorImage)
    Q_PROPERTY(int majorOffX READ majorOffX WRITE setMajorOffX)
    Q_PROPERTY(int majorOffY READ majorOffY WRITE setMajorOffY)
    Q_PROPERTY(int minorOffX READ minorOffX WRITE setMinorOffX)
    Q_PROPERTY(int minorOffY READ minorOffY WRITE setMinorOffY)
    Q_PROPERTY(int rowOffX READ rowOffX WRITE setRowOffX)
    Q_PROPERTY(int rowOffY READ rowOffY WRITE setRowOffY)
public:
    explicit TscConfigObjectTransformDewobble(const QDomNode &node);

    int row() const;
    void setRow(int value);
    int state() const;
    void setState(int value);
    int anchorImage() const;
    void setAnchorImage(int value);
    int majorOffX() const;
    void setMajorOffX(int value);
    int majorOffY() const;
    void setMajorOffY(int value);
    int minorOffX() const;
    void setMinorOffX(int value);
    int minorOffY() const;
    void setMinorOffY(int value);
    int rowOffX() const;
    void setRowOffX(int value);
    int rowOffY() const;
    void setRowOffY(int value);
};

class TscConfigObjectTransform3D : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)
public:
    explicit TscConfigObjectTransform3D(const QDomNode &node);
    ~TscConfigObjectTransform3D() override;

    double scale() const;
    void setScale(double value);

    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObject3DVector *translation = nullptr;
    TscConfigObject3DVector *rotation = nullptr;
};

class TscConfigObjectTransform : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enable READ enable WRITE setEnable)
public:
    explicit TscConfigObjectTransform(const QDomNode &node);
    ~TscConfigObjectTransform() override;

    bool enable() const;
    void setEnable(bool value);

    TscConfigObjectTransformIndividual *addIndividualTransform(int row, int column, int state);
    TscConfigObjectTransformIndividual *individualTransform(int row, int column, int state) const;
    void removeIndividualTransform(TscConfigObjectTransformIndividual *item);

    TscConfigObjectTransformDewobble *addDewobbleTransform(int row, int state);
    TscConfigObjectTransformDewobble *dewobbleTransform(int row, int state) const;
    void removeDewobbleTransform(TscConfigObjectTransformDewobble *item);

    QList<TscConfigObjectTransformIndividual *> individualTransforms;
    QList<TscConfigObjectTransformDewobble *> dewobbleTransforms;
    TscConfigObjectTransform3D *transform3d = nullptr;
};
