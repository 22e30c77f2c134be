// Value types and owner kinds of skin variables and of project custom properties.
#pragma once

#include "config/bcenumtable.h"

enum SkinVariableType : int {
    SkinVariableTypeText = 0,
    SkinVariableTypeNumber = 1,
    SkinVariableTypeBoolean = 2,
    SkinVariableTypeHotspot = 3,
};

enum SkinVariablePropertyType : int {
    SkinVariablePropertyUserdata = 0,
    SkinVariablePropertyHotspot = 1,
    SkinVariablePropertyAnimation = 2,
    SkinVariablePropertyNone = 3,
};

namespace EnumTable {
// Keys "text", "number", "boolean", "hotspot" with names translated in "Variable Type".
extern BcEnumTable SkinVariableType;
// Keys "userdata", "hotspot", "animation", "none"; no names.
extern BcEnumTable SkinVariablePropertyType;
} // namespace EnumTable

// Fills the two tables above. The skin model's table initialisation runs it at start-up
// and again whenever the interface language changes, so the names follow the language;
// the keys stay the same on every run.
void initSkinVariableTypeTables();
