#include "skineditor/skinproperties.h"

#include "skineditor/skinelementproperty.h"

namespace skinproperties {

const SkinElementProperty *colorRow(SkinProperties::PropertiesElements property)
{
    const SkinElementProperty *row = SkinElementProperty::find(property);
    return row && row->type == SkinPropertyType::Color ? row : nullptr;
}

} // namespace skinproperties

std::optional<QColor> elementColorProperty(const SkinElement &element, SkinProperties::PropertiesElements property)
{
    const SkinElementProperty *row = skinproperties::colorRow(property);
    if (!row || !row->belongsTo(element))
        return std::nullopt;
    return row->value(element).value<QColor>();
}

bool setElementColorProperty(SkinElement &element, SkinProperties::PropertiesElements property, const QColor &color)
{
    const SkinElementProperty *row = skinproperties::colorRow(property);
    return row && row->setValue(element, color);
}

bool actionTypeTargetsElement(int type)
{
    return (type >= 16 && type <= 24) || (type >= 28 && type <= 35) || (type >= 43 && type <= 45)
           || type == 77 || (type >= 81 && type <= 84) || type == 87;
}

bool actionTypeTargetsSound(int type)
{
    return (type >= 46 && type <= 51) || (type >= 54 && type <= 58) || type == 63;
}
