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

QString BcConfigCustomProperty::variableName() const
{
    return BcConfigNode::getString("variablename", QString());
}

void BcConfigCustomProperty::setVariableName(const QString & value)
{
    BcConfigNode::setString("variablename", value);
}

QString BcConfigCustomProperty::description() const
{
    return BcConfigNode::getString("description", QString());
}

void BcConfigCustomProperty::setDescription(const QString & value)
{
    BcConfigNode::setString("description", value);
}

QString BcConfigCustomProperty::defaultValue() const
{
    return BcConfigNode::getString("defaultvalue", QString());
}

void BcConfigCustomProperty::setDefaultValue(const QString & value)
{
    BcConfigNode::setString("defaultvalue", value);
}
