// A three-component vector: translation and rotation of the 3D transform, a hotspot's vector.
#pragma once

#include "config/bcconfignode.h"

class TscConfigObject3DVector : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
    Q_PROPERTY(double z READ z WRITE setZ)
public:
    explicit TscConfigObject3DVector(const QDomNode &node);

    double x() const;
    void setX(double value);
    double y() const;
    void setY(double value);
    double z() const;
    void setZ(double value);
};
