/*
 * Builds small skin models in memory and turns them into script text that logic tests can inspect.
 * The builders set the model's fields directly; addVariable and addExpression also attach what
 * they make to the skin or the logic block, while makeCondition returns a loose condition for the
 * caller to pass on. Once the model is complete, writeSkin runs the generator and keeps the
 * writer, from whose main scope initFunction then cuts out a single function.
 */
#include "logicfixtures.h"

#include "skinscripttesthelpers.h"

#include "skinscript/javascriptskinbase.h"

#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinvariable.h"


namespace LogicFixtures {

SkinSPtr emptySkin()
{
    SkinSPtr skin = makeSkin();
    addVariable(skin, QStringLiteral("count"), 1, QStringLiteral("0"));
    addVariable(skin, QStringLiteral("label"), 0, QString());
    // The last argument replaces the default property type 3 that the other two variables get.
    addVariable(skin, QStringLiteral("door"), 2, QStringLiteral("false"), 1);
    return skin;
}

SkinVariableSPtr addVariable(const SkinSPtr &skin, const QString &name, int type, const QString &initValue,
                             int propertyType)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    variable->initValue = initValue;
    variable->propertyType = propertyType;
    skin->variables << variable;
    return variable;
}

SkinElementActionSPtr makeAction(const SkinElementSPtr &element, int type, const QString &value, const QString &value2,
                                 const QString &target)
{
    auto action = std::make_shared<SkinElementAction>(element);
    action->type = type;
    // Every action made here gets source 3; a test that needs another one must set it afterwards.
    action->source = 3;
    action->actionValue = value;
    action->actionValue2 = value2;
    action->actionTarget = target;
    return action;
}

SkinElementLogicConditionSPtr makeCondition(int source, int comparison, const QString &value, int joiner)
{
    auto condition = std::make_shared<SkinElementLogicCondition>();
    condition->logicTrigger = source;
    condition->logicComparison = comparison;
    condition->compareValue = value;
    condition->logicOperator = joiner;
    return condition;
}

SkinElementLogicConditionSPtr makeVariableCondition(const QString &variable, int comparison, const QString &value)
{
    auto condition = makeCondition(18, comparison, value);
    condition->variableName = variable;
    return condition;
}

SkinElementLogicExpressionSPtr addExpression(const SkinElementLogicBlockSPtr &block, const QString &value,
                                             const QList<SkinElementLogicConditionSPtr> &conditions)
{
    // The expression receives the block's logicProperty as it is now, so the block's property has
    // to be set before this call.
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), block->logicProperty);
    expression->newValue = value;
    for (const auto &condition : conditions)
        expression->addCondition(condition);
    block->addExpression(expression);
    return expression;
}

Written writeSkin(const SkinSPtr &skin)
{
    Written result;
    result.skin = skin;
    // The writer is stored in the result because initFunction reads its mainScope after the script
    // has been generated.
    result.writer = std::make_unique<JavaScriptSkin>(skin, QStringLiteral("images"), false);
    result.script = SkinScriptTesting::generateScript(*result.writer).join(QLatin1Char('\n'));
    return result;
}

QStringList initFunction(const Written &written, const QString &firstLine)
{
    QStringList lines;
    const QStringList init = written.writer->mainScope->eventCode.value(QStringLiteral("_init"));
    bool inside = false;
    for (const QString &line : init) {
        // This matches a prefix, so the caller may leave out the end of a long line. If nothing
        // matches, the result is empty.
        if (!inside && line.startsWith(firstLine))
            inside = true;
        if (inside)
            lines << line;
        // Only a brace without indentation ends the function; indented closing braces of inner
        // blocks are copied like other lines.
        if (inside && line == QLatin1String("}"))
            break;
    }
    return lines;
}

} // namespace LogicFixtures
