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
