#include "config/tscconfigobject3dvector.h"

TscConfigObject3DVector::TscConfigObject3DVector(const QDomNode &node)
    : BcConfigNode(node)
{
}

double TscConfigObject3DVector::x() const
{
    return BcConfigNode::getDouble("x", 0.0);
}

void TscConfigObject3DVector::setX(double value)
{
    BcConfigNode::setDouble("x", value);
}

double TscConfigObject3DVector::y() const
{
    return BcConfigNode::getDouble("y", 0.0);
}

void TscConfigObject3DVector::setY(double value)
{
    BcConfigNode::setDouble("y", value);
}

double TscConfigObject3DVector::z() const
{
    return BcConfigNode::getDouble("z", 0.0);
}

void TscConfigObject3DVector::setZ(double value)
{
    BcConfigNode::setDouble("z", value);
}
