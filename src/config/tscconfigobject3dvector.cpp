/*
 * Hands the element to the base class; the three components come from the settings macro.
 */
#include "config/tscconfigobject3dvector.h"

TscConfigObject3DVector::TscConfigObject3DVector(const QDomNode &node)
    : BcConfigNode(node)
{
}
