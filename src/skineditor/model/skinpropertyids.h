// The identifiers an element or skin edit names the one value it changes by. The modify
// commands copy that value and merge edits of the same identifier, the colour palette
// recolours through them, and the properties panel binds its fields to them (it inherits
// them, so the panel's code names them as SkinPropertyIds::PropX).
#pragma once

#include "skineditor/model/skinpropertytable.h"

struct SkinPropertyIds
{
    // Generated from the one list of properties; values missing from it name no property.
#define SKIN_PROPERTY_ENUM_ROW(Name, value, ...) Name = value,
    enum PropertiesElements { SKIN_ELEMENT_PROPERTIES(SKIN_PROPERTY_ENUM_ROW, SKIN_PROPERTY_ENUM_ROW) };
#undef SKIN_PROPERTY_ENUM_ROW

    // The skin-wide settings that the panel shows while no element is selected.
    enum CanvasProperties {
        CanvasWidth = 0,
        CanvasHeight = 1,
        CanvasGrid = 2,
        CanvasMarginTop = 3,
        CanvasMarginBottom = 4,
        CanvasMarginLeft = 5,
        CanvasMarginRight = 6,
        CanvasEmbeddedStylesheet = 7,
        CanvasSkinNotes = 8,
        CanvasLanguage = 9
    };
};
