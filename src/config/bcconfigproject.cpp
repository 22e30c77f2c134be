/*
 * Mirrors the custom property elements of the project root in a list, filled at construction.
 * Adding writes the settings into a new element before it joins the document and the list;
 * removing takes it out of both and leaves the object alive. Lookup goes through the list, so it
 * does not see elements added past these methods.
 */
#include "config/bcconfigproject.h"

#include "config/bcconfigcustomproperty.h"

BcConfigProject::BcConfigProject(const QDomNode &node)
    : BcConfigNode(node)
{
    scanChildren(QStringLiteral("customproperty"), customProperties);
}

BcConfigProject::~BcConfigProject()
{
    // Scanned definitions have no QObject parent, so they must be deleted here. Added ones may
    // also be children; deleting them unhooks them before the base class deletes the children
    // left.
    qDeleteAll(customProperties);
    customProperties.clear();
}

BcConfigCustomProperty *BcConfigProject::addCustomProperty(const QString &variableName,
                                                           SkinVariableType type,
                                                           const QString &description,
                                                           SkinVariablePropertyType propertyType,
                                                           const QString &defaultValue)
{
    auto *property = createItem<BcConfigCustomProperty>(QStringLiteral("customproperty"));
    // Empty texts create no element, so an empty description or default value (or a type
    // without a key) is simply left out and reads back as its default.
    property->setString("variablename", variableName);
    property->setEnum("type", EnumTable::SkinVariableType, type);
    property->setString("description", description);
    property->setEnum("propertytype", EnumTable::SkinVariablePropertyType, propertyType);
    property->setString("defaultvalue", defaultValue);
    appendItem(property, customProperties);
    return property;
}

BcConfigCustomProperty *BcConfigProject::customProperty(const QString &name) const
{
    // With duplicate names the first in the list wins.
    for (BcConfigCustomProperty *property : customProperties) {
        if (property->variableName() == name)
            return property;
    }
    return nullptr;
}

void BcConfigProject::removeCustomProperty(BcConfigCustomProperty *property)
{
    detachItem(property, customProperties);
}
