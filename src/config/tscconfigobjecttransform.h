// Per-image offsets, wobble correction and the 3D transform of the object images.
#pragma once

#include "config/bcsetting.h"

#include <QList>

// Enough for the pointers below; the source file includes the full type, which deleting needs.
class TscConfigObject3DVector;

// column, row and state together say which image an offset belongs to; the default of 0 means no
// offset.
#define TSC_INDIVIDUALTRANSFORM_SETTINGS(X) \
    X(int, column, Column, "column", 0) \
    X(int, row, Row, "row", 0) \
    X(int, state, State, "state", 0) \
    X(int, offX, OffX, "offx", 0) \
    X(int, offY, OffY, "offy", 0)

// The offset of one image.
class TscConfigObjectTransformIndividual : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_INDIVIDUALTRANSFORM_SETTINGS)
public:
    explicit TscConfigObjectTransformIndividual(const QDomNode &node);
};

// There is no column here: one entry covers a whole row in one state.
#define TSC_DEWOBBLETRANSFORM_SETTINGS(X) \
    X(int, row, Row, "row", 0) \
    X(int, state, State, "state", 0) \
    X(int, anchorImage, AnchorImage, "anchorimage", 0) \
    X(int, majorOffX, MajorOffX, "majoroffx", 0) \
    X(int, majorOffY, MajorOffY, "majoroffy", 0) \
    X(int, minorOffX, MinorOffX, "minoroffx", 0) \
    X(int, minorOffY, MinorOffY, "minoroffy", 0) \
    X(int, rowOffX, RowOffX, "rowoffx", 0) \
    X(int, rowOffY, RowOffY, "rowoffy", 0)

// The wobble correction of one row and state.
class TscConfigObjectTransformDewobble : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_DEWOBBLETRANSFORM_SETTINGS)
public:
    explicit TscConfigObjectTransformDewobble(const QDomNode &node);
};

#define TSC_TRANSFORM3D_SETTINGS(X) \
    X(double, scale, Scale, "scale", 1.0)

// Holds the scale as a setting of its own and two vectors as child objects, which it builds on
// construction and deletes itself.
class TscConfigObjectTransform3D : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_TRANSFORM3D_SETTINGS)
public:
    explicit TscConfigObjectTransform3D(const QDomNode &node);
    ~TscConfigObjectTransform3D() override;

    // Leaves both vectors null, so neither may be used until buildChildren() has run again.
    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObject3DVector *translation = nullptr;
    TscConfigObject3DVector *rotation = nullptr;
};

#define TSC_TRANSFORM_SETTINGS(X) \
    X(bool, enable, Enable, "enable", false)

// Owns the objects it points to. After construction transform3d is set even when the document has
// no such element, while the two lists may be empty.
class TscConfigObjectTransform : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_TRANSFORM_SETTINGS)
public:
    explicit TscConfigObjectTransform(const QDomNode &node);
    ~TscConfigObjectTransform() override;

    // The returned item still belongs to this object, so callers must not delete it.
    TscConfigObjectTransformIndividual *addIndividualTransform(int row, int column, int state);
    TscConfigObjectTransformIndividual *individualTransform(int row, int column, int state) const;
    void removeIndividualTransform(TscConfigObjectTransformIndividual *item);

    TscConfigObjectTransformDewobble *addDewobbleTransform(int row, int state);
    TscConfigObjectTransformDewobble *dewobbleTransform(int row, int state) const;
    void removeDewobbleTransform(TscConfigObjectTransformDewobble *item);

    QList<TscConfigObjectTransformIndividual *> individualTransforms;
    QList<TscConfigObjectTransformDewobble *> dewobbleTransforms;
    // Must start as null: the constructor deletes the old value for each element it finds and then
    // tests for null.
    TscConfigObjectTransform3D *transform3d = nullptr;
};
