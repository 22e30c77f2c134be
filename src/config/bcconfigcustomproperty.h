// One custom property definition of a project.
#pragma once

#include "config/bcsetting.h"

#define BC_CUSTOMPROPERTY_SETTINGS(X) \
    X(QString, variableName, VariableName, "variablename") \
    X(QString, description, Description, "description") \
    X(QString, defaultValue, DefaultValue, "defaultvalue")

// A named variable that the project defines for its user data or its hotspots; the
// values live per object in BcConfigCustomPropsValues.
class BcConfigCustomProperty : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(BC_CUSTOMPROPERTY_SETTINGS)
public:
    explicit BcConfigCustomProperty(const QDomNode &node);

    // SkinVariableType; a word not in the table reads as number.
    int type() const;
    // SkinVariablePropertyType; a word not in the table reads as userdata.
    int propertyType() const;
};
