// A variable of a skin, optionally computed by a logic block of its own.
#pragma once

#include "skin/skintypes.h"

#include <QString>

class SkinVariable
{
public:
    SkinVariable() = default;
    SkinVariable(const SkinVariable &) = delete;
    SkinVariable &operator=(const SkinVariable &) = delete;

    void setInitValue(const QString &value) { initValue = value; }

    QString name;
    int type = 1;
    QString initValue = QStringLiteral("0");
    QString description;
    int propertyType = 3;
    bool expose = false;
    SkinElementLogicBlockSPtr logicBlock;
};
