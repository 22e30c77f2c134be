/*
 * Ties each new action or modifier to its element as it is constructed.
 */
#include "skin/skinelementaction.h"

#include "skin/skinelementmodifier.h"

SkinElementAction::SkinElementAction(const SkinElementSPtr &element)
    : m_element(element)
{
}

SkinElementModifier::SkinElementModifier(const SkinElementSPtr &element)
    : m_element(element)
{
}
