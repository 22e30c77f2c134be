// The root node of a project document with its custom property definitions.
#pragma once

#include "config/bcconfignode.h"
#include "config/skinvariabletype.h"

#include <QList>

class BcConfigCustomProperty;

// Holds the `customproperty` definitions directly under the project root, in document
// order. It owns the listed definitions; a removed definition belongs to whoever took it
// (an undo command keeps it to put the property back).
class BcConfigProject : public BcConfigNode
{
    Q_OBJECT
public:
    explicit BcConfigProject(const QDomNode &node);
    ~BcConfigProject() override;

    BcConfigCustomProperty *addCustomProperty(const QString &variableName, SkinVariableType type,
                                              const QString &description,
                                              SkinVariablePropertyType propertyType,
                                              const QString &defaultValue);
    BcConfigCustomProperty *customProperty(const QString &name) const;
    void removeCustomProperty(BcConfigCustomProperty *property);

    QList<BcConfigCustomProperty *> customProperties;
};
