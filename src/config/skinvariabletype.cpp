/*
 * Defines the two global lookup tables for variable types and owner kinds and fills both in one
 * function. Each table is emptied before its rows are added, so running the function again
 * replaces the rows instead of adding to them.
 */
#include "config/skinvariabletype.h"

#include <QCoreApplication>

BcEnumTable EnumTable::SkinVariableType;
BcEnumTable EnumTable::SkinVariablePropertyType;

void initSkinVariableTypeTables()
{
    BcEnumTable &types = EnumTable::SkinVariableType;
    types.clear();
    types.add(SkinVariableTypeText, QStringLiteral("text"),
              QCoreApplication::translate("Variable Type", "Text"));
    types.add(SkinVariableTypeNumber, QStringLiteral("number"),
              QCoreApplication::translate("Variable Type", "Number"));
    types.add(SkinVariableTypeBoolean, QStringLiteral("boolean"),
              QCoreApplication::translate("Variable Type", "True/False"));
    types.add(SkinVariableTypeHotspot, QStringLiteral("hotspot"),
              QCoreApplication::translate("Variable Type", "Hotspot"));

    // Owner kinds get a key but no translated name, so a language change alters nothing in this
    // table.
    BcEnumTable &owners = EnumTable::SkinVariablePropertyType;
    owners.clear();
    owners.add(SkinVariablePropertyUserdata, QStringLiteral("userdata"));
    owners.add(SkinVariablePropertyHotspot, QStringLiteral("hotspot"));
    owners.add(SkinVariablePropertyAnimation, QStringLiteral("animation"));
    owners.add(SkinVariablePropertyNone, QStringLiteral("none"));
}
