#include "config/bcconfigcustompropsvalues.h"

BcConfigCustomPropValue::BcConfigCustomPropValue(const QDomNode &node)
    : BcConfigNode(node)
{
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
