// A variable of a skin, optionally computed by a logic block of its own.
#pragma once

#include "config/skinvariabletype.h"
#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

#include <QString>

// A stored owner word no owner has reads as the node's user data; a missing one as none.
// clang-format off
#define SKIN_VARIABLE_SETTINGS(X, W, H) \
    X(QString, name, Name, "name") \
    X(int, type, Type, "type", 1, EnumTable::SkinVariableType) \
    X(QString, initValue, InitValue, "initvalue") \
    X(QString, description, Description, "description") \
    X(int, propertyType, PropertyType, "propertytype", 3, EnumTable::SkinVariablePropertyType, 0) \
    X(bool, expose, Expose, "expose", false)
// clang-format on

class SkinVariable
{
public:
    SKIN_RECORD_SETTINGS(SKIN_VARIABLE_SETTINGS)

    SkinVariable() = default;
    // Every field; the logic block is shared, not copied: an editor that changes a copy
    // gives it a block of its own before touching the block.
    SkinVariable(const SkinVariable &) = default;
    SkinVariable &operator=(const SkinVariable &) = default;

    void setInitValue(const QString &value) { initValue = value; }

    QString name;
    int type = 1;
    QString initValue = QStringLiteral("0");
    QString description;
    int propertyType = 3;
    bool expose = false;
    SkinElementLogicBlockSPtr logicBlock;
};
