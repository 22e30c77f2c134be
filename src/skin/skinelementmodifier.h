// A modifier ties one property of a skin element to a player value.
#pragma once

#include "skin/skintypes.h"

class SkinElementModifier
{
public:
    explicit SkinElementModifier(const SkinElementSPtr &element);

    SkinElementSPtr element() const { return m_element.lock(); }
    void setElement(const SkinElementSPtr &element) { m_element = element; }

    int type = 0;
    int source = 0;
    float offset = 0;
    float factor = 1.0f;

private:
    SkinElementWPtr m_element;
};
