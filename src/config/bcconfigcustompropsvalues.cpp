#include "config/bcconfigcustompropsvalues.h"

BcConfigCustomPropValue::BcConfigCustomPropValue(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString BcConfigCustomPropValue::variableName() const
{
    return BcConfigNode::getString("variablename", QString());
}

void BcConfigCustomPropValue::setVariableName(const QString & value)
{
    BcConfigNode::setString("variablename", value);
}

QString BcConfigCustomPropValue::propValue() const
{
    return BcConfigNode::getString("propvalue", QString());
}

void BcConfigCustomPropValue::setPropValue(const QString & value)
{
    BcConfigNode::setString("propvalue", value);
}

BcConfigCustomPropsValues::BcConfigCustomPropsValues(const QDomNode &node)
    : BcConfigNode(node)
{
    scanChildren(QStringLiteral("custompropvalue"), values);
}

BcConfigCustomPropsValues::~BcConfigCustomPropsValues()
{
    qDeleteAll(values);
    values.clear();
}

BcConfigCustomPropValue *BcConfigCustomPropsValues::addValue()
{
    auto *value = createItem<BcConfigCustomPropValue>(QStringLiteral("custompropvalue"));
    appendItem(value, values);
    return value;
}

BcConfigCustomPropValue *BcConfigCustomPropsValues::findValue(const QString &variableName) const
{
    for (BcConfigCustomPropValue *value : values) {
        if (value->variableName() == variableName)
            return value;
    }
    return nullptr;
}

void BcConfigCustomPropsValues::removeValue(BcConfigCustomPropValue *value)
{
    detachItem(value, values);
}
