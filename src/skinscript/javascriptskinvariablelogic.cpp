// Logic blocks of skin variables: a variable takes a new value when the conditions of
// one of its block's expressions hold.
#include "skinscript/javascriptskinbase.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/jsliteral.h"
#include "skinscript/skinvalueparsing.h"

#include "common/bctextutils.h"
#include "skin/skin.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinvariable.h"

namespace javascriptskinvariablelogic {

const char *const kHotspotIdExpression = "me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : '')";
constexpr int kActiveHotspotChanged = 33;

// The variable's name inside generated identifiers. Names made of letters, digits and
// underscores stay as they are; any other character is written as "$" and its code, so
// that no name can end an identifier and two names never meet in one.
QString identifierPart(const QString &name)
{
    QString part;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_')
            part += c;
        else
            part += QStringLiteral("$%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return part;
}

// A value of the variable as a script literal of its type: a text in quotes, a number
// as the number it reads as (0 when it is none), a flag as true or false. Stored values
// never reach the script as they stand.
QString typedLiteral(const SkinVariable &variable, const QString &value)
{
    switch (variable.type) {
    case 0:
        return jsSingleQuoted(value);
    case 1:
        return jsShortestNumber(parseSkinNumber(value));
    case 2: {
        const QString word = value.trimmed().toLower();
        const bool flag = word == QLatin1String("true") || (word != QLatin1String("false") && parseSkinNumber(word) != 0);
        return flag ? QStringLiteral("true") : QStringLiteral("false");
    }
    default:
        return QString();
    }
}

// Additive mode sums numbers and joins texts; other types have nothing to add up.
bool hasDelta(const SkinVariable &variable)
{
    return variable.type == 0 || variable.type == 1;
}

} // namespace javascriptskinvariablelogic

void JavaScriptSkinBase::writeVariableLogic()
{
    const SkinSPtr skin = this->skin();
    if (!skin)
        return;
    // Hotspot properties belong to each hotspot template instance, all other variables
    // to the skin.
    const bool hotspotScope = kind == HotspotTemplateScript;
    for (const SkinVariableSPtr &variable : std::as_const(skin->variables)) {
        if (variable && variable->logicBlock && (variable->propertyType == 1) == hotspotScope)
            writeVariableLogicBlockChange(variable);
    }
}

void JavaScriptSkinBase::writeVariableLogicBlockChange(const SkinVariableSPtr &variable)
{
    using namespace javascriptskinvariablelogic;
    if (!variable || !variable->logicBlock)
        return;
    const SkinElementLogicBlockSPtr block = variable->logicBlock;
    // A block without states has nothing to choose (every new block starts so).
    if (block->expressions.isEmpty())
        return;
    const bool additive = block->additiveMode;
    const QString n = identifierPart(variable->name);
    const QString object = QStringLiteral("me._variable_") + n;
    const QString name = jsSingleQuoted(variable->name);
    const bool hotspotProperty = variable->propertyType == 1;
    const QString hotspotSetter = QStringLiteral("player.setHotspotPropValue(player.getCurrentNode(), %1, %2, ")
                                      .arg(QLatin1String(kHotspotIdExpression), name);
    const QString defaultValue = QStringLiteral("player.getCustomPropertyDefaultValue(%1)").arg(name);

    QStringList lines;
    if (additive) {
        lines << QStringLiteral("var newConditionsTrue_%1 = [];").arg(n);
        if (variable->type == 1)
            lines << QStringLiteral("var delta = 0;");
        else if (variable->type == 0)
            lines << QStringLiteral("var delta = '';");
    } else {
        lines << QStringLiteral("var newLogicState_%1;").arg(n);
    }
    for (int e = 0; e < block->expressions.size(); ++e) {
        writeIfChain(lines, block->expressions.at(e), SkinElementSPtr(), e > 0 && !additive);
        lines << QStringLiteral("{")
              << (additive ? QStringLiteral("\tnewConditionsTrue_%1.push(%2);") : QStringLiteral("\tnewLogicState_%1 = %2;"))
                     .arg(n, QString::number(e))
              << QStringLiteral("}");
    }
    if (!additive)
        lines << QStringLiteral("else {") << QStringLiteral("\tnewLogicState_%1 = -1;").arg(n) << QStringLiteral("}");
    if (additive)
        lines << QStringLiteral("if (JSON.stringify(%1.bcConditionsTrue) != JSON.stringify(newConditionsTrue_%2)) {")
                     .arg(object, n)
              << QStringLiteral("\t%1.bcConditionsTrue = newConditionsTrue_%2;").arg(object, n);
    else
        lines << QStringLiteral("if (%1.bcCurrentLogicState != newLogicState_%2) {").arg(object, n)
              << QStringLiteral("\t%1.bcCurrentLogicState = newLogicState_%2;").arg(object, n);

    for (int e = 0; e < block->expressions.size(); ++e) {
        const SkinElementLogicExpressionSPtr expression = block->expressions.at(e);
        const QString value = expression ? expression->newValue : QString();
        if (additive)
            lines << QStringLiteral("\tif (%1.bcConditionsTrue.includes(%2)) {").arg(object, QString::number(e));
        else
            lines << QStringLiteral("\t%1 (%2.bcCurrentLogicState == %3) {")
                         .arg(e == 0 ? QStringLiteral("if") : QStringLiteral("else if"), object, QString::number(e));
        if (additive) {
            if (hasDelta(*variable))
                lines << QStringLiteral("\t\tdelta += %1;").arg(typedLiteral(*variable, value));
        } else if (hotspotProperty) {
            lines << QStringLiteral("\t\t") + hotspotSetter + jsSingleQuoted(value) + QStringLiteral(");");
        } else if (variable->type != 3) {
            lines << QStringLiteral("\t\tplayer.setVariableValue(%1, %2);").arg(name, typedLiteral(*variable, value));
        }
        lines << QStringLiteral("\t}");
    }
    if (additive) {
        // A variable without a delta keeps the value it has.
        if (hasDelta(*variable)) {
            if (hotspotProperty)
                lines << QStringLiteral("\t") + hotspotSetter + defaultValue + QStringLiteral(" + delta);");
            else
                lines << QStringLiteral("\tplayer.setVariableValue(%1, %2 + delta);")
                             .arg(name, typedLiteral(*variable, variable->initValue));
        }
    } else {
        lines << QStringLiteral("\telse {");
        if (hotspotProperty)
            lines << QStringLiteral("\t\t") + hotspotSetter + defaultValue + QStringLiteral(");");
        else if (variable->type != 3)
            lines << QStringLiteral("\t\tplayer.setVariableValue(%1, %2);")
                         .arg(name, typedLiteral(*variable, variable->initValue));
        lines << QStringLiteral("\t}");
    }
    lines << QStringLiteral("}");
    writeVariableLogicBlocks(block, lines);
}

void JavaScriptSkinBase::writeVariableLogicBlocks(const SkinElementLogicBlockSPtr &block, const QStringList &changeCode)
{
    using namespace javascriptskinvariablelogic;
    if (!block || !block->variable)
        return;
    const QString object = QStringLiteral("me._variable_") + identifierPart(block->variable->name);
    // In a hotspot template the first run always counts as a change, so that every
    // instance sets its property on the first event.
    addInitCode(QStringList() << QStringLiteral("%1 = {};").arg(object)
                              << QStringLiteral("%1.bcCurrentLogicState = -%2;")
                                     .arg(object, kind == HotspotTemplateScript ? QStringLiteral("100") : QStringLiteral("1"))
                              << QStringLiteral("%1.logicBlock = function() {").arg(object) << indentLines(changeCode, 1)
                              << QStringLiteral("}"));
    const QString call = QStringLiteral("%1.logicBlock();").arg(object);

    // A variable computed from another must follow that one's changes too, also when
    // no element compares it: the compared variables get their change events here.
    const SkinSPtr skin = this->skin();
    QSet<int> extra;
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
        if (!expression)
            continue;
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(expression->conditions)) {
            if (!condition || condition->logicTrigger != 18 || !skin)
                continue;
            const SkinVariableSPtr compared = skin->findVariable(condition->variableName);
            if (!compared)
                continue;
            if (writer())
                writer()->registerVariableEvent(compared.get());
            if (compared->propertyType == 1)
                extra.insert(kActiveHotspotChanged);
        }
    }
    QMap<QString, int> variableEvents;
    if (writer()) {
        for (auto it = writer()->conditionVariableIds.constBegin(); it != writer()->conditionVariableIds.constEnd(); ++it)
            variableEvents.insert(it.value(), it.key());
    }
    QList<int> events = (block->triggerEvents(variableEvents) + extra).values();
    std::sort(events.begin(), events.end());
    for (int index : std::as_const(events)) {
        // Element events mean nothing to a variable.
        if (index >= 18 && index <= 22)
            continue;
        variableChangedEvents(index, {call});
    }
}
