/*
 * Reads two enum settings of a variable definition through getEnum(), each with a default word for
 * an absent element and a fallback number for an unknown word.
 */
#include "config/bcconfigcustomproperty.h"

#include "config/skinvariabletype.h"

BcConfigCustomProperty::BcConfigCustomProperty(const QDomNode &node)
    : BcConfigNode(node)
{
}

int BcConfigCustomProperty::type() const
{
    return getEnum("type", EnumTable::SkinVariableType, QStringLiteral("number"), SkinVariableTypeNumber);
}

int BcConfigCustomProperty::propertyType() const
{
    return getEnum("propertytype", EnumTable::SkinVariablePropertyType, QStringLiteral("userdata"),
                   SkinVariablePropertyUserdata);
}
