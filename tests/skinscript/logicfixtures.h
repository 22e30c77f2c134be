// Small builders for the logic tests: a skin with a few variables, actions, conditions
// and logic blocks, and the skin script written from it.
#pragma once

#include "skinscript/javascriptskin.h"

#include "skin/skintypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace LogicFixtures {

// A skin with the number variable "count", the text variable "label" and the
// true/false hotspot property "door".
SkinSPtr emptySkin();

SkinElementActionSPtr makeAction(const SkinElementSPtr &element, int type, const QString &value,
                                 const QString &value2 = QString(), const QString &target = QString());

SkinElementLogicConditionSPtr makeCondition(int source, int comparison, const QString &value, int joiner = 0);

// A condition on a skin variable.
SkinElementLogicConditionSPtr makeVariableCondition(const QString &variable, int comparison, const QString &value);

SkinElementLogicExpressionSPtr addExpression(const SkinElementLogicBlockSPtr &block, const QString &value,
                                             const QList<SkinElementLogicConditionSPtr> &conditions);

SkinVariableSPtr addVariable(const SkinSPtr &skin, const QString &name, int type, const QString &initValue,
                             int propertyType = 3);

struct Written
{
    SkinSPtr skin;
    std::unique_ptr<JavaScriptSkin> writer;
    QString script;
};

Written writeSkin(const SkinSPtr &skin);

// The lines of the main scope's "_init" code from the line that starts with the given
// text to the closing brace at its level.
QStringList initFunction(const Written &written, const QString &firstLine);

} // namespace LogicFixtures
