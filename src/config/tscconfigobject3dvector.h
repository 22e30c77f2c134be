// A three-component vector: translation and rotation of the 3D transform, a hotspot's vector.
#pragma once

#include "config/bcsetting.h"

// The rows take ROW, not X: the setting x has the descriptor X.
#define TSC_3DVECTOR_SETTINGS(ROW) \
    ROW(double, x, X, "x", 0.0) \
    ROW(double, y, Y, "y", 0.0) \
    ROW(double, z, Z, "z", 0.0)

class TscConfigObject3DVector : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_3DVECTOR_SETTINGS)
public:
    explicit TscConfigObject3DVector(const QDomNode &node);
};
