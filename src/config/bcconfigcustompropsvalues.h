// The custom property values of one object (the user data or one hotspot).
#pragma once

#include "config/bcsetting.h"

#include <QHash>
#include <QList>

#define BC_CUSTOMPROPVALUE_SETTINGS(X) \
    X(QString, variableName, VariableName, "variablename") \
    X(QString, propValue, PropValue, "propvalue")

// One value; it belongs to the definition whose variable name equals its own. The name is
// given when the value is added (BcConfigCustomPropsValues::addValue) and kept.
class BcConfigCustomPropValue : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(BC_CUSTOMPROPVALUE_SETTINGS)
public:
    explicit BcConfigCustomPropValue(const QDomNode &node);
};

// The `customprops` element and its `custompropvalue` items, in document order. The node
// owns the listed values; a removed value belongs to whoever took it.
class BcConfigCustomPropsValues : public BcConfigNode
{
    Q_OBJECT
public:
    explicit BcConfigCustomPropsValues(const QDomNode &node);
    ~BcConfigCustomPropsValues() override;

    // Appends a value of the variable; the caller writes its value. Look the name up with
    // findValue first: an object holds one value per variable.
    BcConfigCustomPropValue *addValue(const QString &variableName);
    // The first value of the name in document order, as a file with two of one name is
    // read. Found through an index of the names, so that an object's every definition
    // looks up its value in constant time.
    BcConfigCustomPropValue *findValue(const QString &variableName) const;
    void removeValue(BcConfigCustomPropValue *value);

    // Changed through addValue and removeValue only, which keep the index.
    QList<BcConfigCustomPropValue *> values;

private:
    void buildIndex() const;

    mutable QHash<QString, BcConfigCustomPropValue *> m_index;
    mutable bool m_indexed = false;
};
