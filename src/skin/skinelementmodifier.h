// A modifier ties one property of a skin element to a player value.
#pragma once

#include "skin/skinenumerationtables.h"
#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

// Offset before factor: the order skin.xml has always held them in.
// clang-format off
#define SKIN_MODIFIER_SETTINGS(X, W, H) \
    X(int, type, Type, "type", 0, EnumTable::ModifierType) \
    X(int, source, Source, "source", 0, EnumTable::ModifierSource) \
    X(float, offset, Offset, "offset", 0) \
    X(float, factor, Factor, "factor", 1)
// clang-format on

class SkinElementModifier
{
public:
    SKIN_RECORD_SETTINGS(SKIN_MODIFIER_SETTINGS)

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
