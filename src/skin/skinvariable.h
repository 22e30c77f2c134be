// A variable of a skin, optionally computed by a logic block of its own.
#pragma once

#include "skin/skintypes.h"

#include <QString>

class SkinVariable
{
public:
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
