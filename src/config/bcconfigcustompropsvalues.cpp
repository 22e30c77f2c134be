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

BcConfigCustomPropValue *BcConfigCustomPropsValues::addValue(const QString &variableName)
{
    auto *value = createItem<BcConfigCustomPropValue>(QStringLiteral("custompropvalue"));
    value->setVariableName(variableName);
    appendItem(value, values);
    // Appended last, it is the first of its name only when no other holds the name.
    if (m_indexed && !m_index.contains(variableName))
        m_index.insert(variableName, value);
    return value;
}

void BcConfigCustomPropsValues::buildIndex() const
{
    m_index.clear();
    m_index.reserve(values.size());
    for (BcConfigCustomPropValue *value : values) {
        const QString name = value->variableName();
        if (!m_index.contains(name))
            m_index.insert(name, value);
    }
    m_indexed = true;
}

BcConfigCustomPropValue *BcConfigCustomPropsValues::findValue(const QString &variableName) const
{
    if (!m_indexed)
        buildIndex();
    BcConfigCustomPropValue *found = m_index.value(variableName);
    // A value renamed past addValue (through its setter or a second node over the same
    // element) would leave its old name in the index: it is looked up anew.
    if (found && found->variableName() != variableName) {
        buildIndex();
        found = m_index.value(variableName);
    }
    return found;
}

void BcConfigCustomPropsValues::removeValue(BcConfigCustomPropValue *value)
{
    detachItem(value, values);
    m_indexed = false;
    m_index.clear();
}
