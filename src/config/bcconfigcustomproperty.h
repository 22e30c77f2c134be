// One custom property definition of a project.
#pragma once

#include "config/bcconfignode.h"

// A named variable that the project defines for its user data or its hotspots; the
// values live per object in BcConfigCustomPropsValues.
class BcConfigCustomProperty : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString variableName READ variableName WRITE setVariableName)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString defaultValue READ defaultValue WRITE setDefaultValue)
public:
    explicit BcConfigCustomProperty(const QDomNode &node);

    QString variableName() const;
    void setVariableName(const QString & value);
    QString description() const;
    void setDescription(const QString & value);
    QString defaultValue() const;
    void setDefaultValue(const QString & value);
    // SkinVariableType; a word not in the table reads as number.
    int type() const;
    // SkinVariablePropertyType; a word not in the table reads as userdata.
    int propertyType() const;
};
