// The custom property values of one object (the user data or one hotspot).
#pragma once

#include "config/bcsetting.h"

#include <QList>

#define BC_CUSTOMPROPVALUE_SETTINGS(X) \
    X(QString, variableName, VariableName, "variablename") \
    X(QString, propValue, PropValue, "propvalue")

// One value; it belongs to the definition whose variable name equals its own.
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

    // Appends an empty value; the caller writes its variable name and value. Look the
    // name up with findValue first: an object holds one value per variable.
    BcConfigCustomPropValue *addValue();
    BcConfigCustomPropValue *findValue(const QString &variableName) const;
    void removeValue(BcConfigCustomPropValue *value);

    QList<BcConfigCustomPropValue *> values;
};
