#include "skin/skinxmlio.h"

#include "config/skinvariabletype.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skin/vlmconfigskin.h"
#include "skin/zipcontainer.h"

#include <algorithm>

QByteArray skinBase64Decode(const QString &text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=')
            clean.append(char(u));
    }
    return QByteArray::fromBase64(clean);
}

void readLogicCondition(SkinElementLogicCondition &c, VlmConfigSkinElementLogicCondition *node)
{
    c.logicTrigger = node->logicTrigger();
    c.logicComparison = node->logicComparison();
    c.compareValue = node->compareValue();
    c.logicOperator = node->logicOperator();
    c.variableName = node->getString("variablename");
    c.placeholderName = node->placeholderName();
}

void saveLogicCondition(const SkinElementLogicCondition &c, VlmConfigSkinElementLogicCondition *node)
{
    node->setLogicTrigger(c.logicTrigger);
    node->setLogicComparison(c.logicComparison);
    node->setCompareValue(c.compareValue);
    node->setLogicOperator(c.logicOperator);
    node->setString("variablename", c.variableName);
    node->setPlaceholderName(c.placeholderName);
}

namespace {

void readConditions(SkinElementLogicExpression &state, VlmConfigSkinElementLogicExpression *node)
{
    for (VlmConfigSkinElementLogicCondition *cn : std::as_const(node->conditions)) {
        auto condition = std::make_shared<SkinElementLogicCondition>(&state);
        readLogicCondition(*condition, cn);
        state.addCondition(condition);
    }
}

void saveConditions(const SkinElementLogicExpression &state, VlmConfigSkinElementLogicExpression *node)
{
    for (const SkinElementLogicConditionSPtr &c : state.conditions)
        saveLogicCondition(*c, node->addCondition());
}

} // namespace

void readAction(SkinElementAction &action, VlmConfigSkinElementAction *node)
{
    QString source = node->getString("source");
    if (source == QLatin1String("dectivate"))
        source = QStringLiteral("deactivate");
    if (source.isEmpty())
        source = QStringLiteral("none");
    action.source = EnumTable::ActionSource.valueOf(source, 0);
    action.type = node->actionType();
    action.actionValue = node->actionValue();
    action.actionValue2 = node->actionValue2();
    action.actionTarget = node->getString("actiontarget");
    action.actionTransitionTime = node->getInt("actiontransitiontime", -1);
    action.actionTransitionTimingFunction =
        vlmEnumValue(node, "actiontransitiontimingfunction", EnumTable::TimingFunction, "easeout", 3);
    action.actionTransitionDelay = node->getInt("actiontransitiondelay", 0);
    action.actionVariableName = node->getString("actionvariablename");
    for (VlmConfigSkinElementLogicExpression *fn : std::as_const(node->filterExpressions)) {
        auto filter = std::make_shared<SkinElementLogicExpression>(&action.filterExpressions,
                                                                   action.element());
        readConditions(*filter, fn);
        action.filterExpressions.append(filter);
    }
}

void saveAction(const SkinElementAction &action, VlmConfigSkinElementAction *node)
{
    vlmSetEnumValue(node, "source", EnumTable::ActionSource, action.source);
    vlmSetEnumValue(node, "type", EnumTable::ActionType, action.type);
    node->setActionValue(action.actionValue);
    node->setActionValue2(action.actionValue2);
    node->setString("actiontarget", action.actionTarget);
    node->setInt("actiontransitiontime", action.actionTransitionTime);
    vlmSetEnumValue(node, "actiontransitiontimingfunction", EnumTable::TimingFunction,
                  action.actionTransitionTimingFunction);
    node->setInt("actiontransitiondelay", action.actionTransitionDelay);
    node->setString("actionvariablename", action.actionVariableName);
    for (const SkinElementLogicExpressionSPtr &filter : action.filterExpressions)
        saveConditions(*filter, node->addFilterExpression());
}

void readModifier(SkinElementModifier &modifier, VlmConfigSkinElementModifier *node)
{
    modifier.type = vlmEnumValue(node, "type", EnumTable::ModifierType, "none", 0);
    modifier.source = vlmEnumValue(node, "source", EnumTable::ModifierSource, "none", 0);
    modifier.factor = float(node->getDouble("factor", 1));
    modifier.offset = float(node->getDouble("offset", 0));
}

void saveModifier(const SkinElementModifier &modifier, VlmConfigSkinElementModifier *node)
{
    vlmSetEnumValue(node, "type", EnumTable::ModifierType, modifier.type);
    vlmSetEnumValue(node, "source", EnumTable::ModifierSource, modifier.source);
    node->setDouble("offset", modifier.offset);
    node->setDouble("factor", modifier.factor);
}

void readLogicBlock(SkinElementLogicBlock &block, VlmConfigSkinElementLogic *node)
{
    block.logicProperty = node->logicProperty();
    block.transitionEnabled = node->transitionEnabled();
    block.transitionTime = node->transitionTime();
    block.transitionTimingFunction = node->transitionTimingFunction();
    block.transitionDelay = node->transitionDelay();
    block.additiveMode = node->getInt("additivemode", 0) != 0;
    for (VlmConfigSkinElementLogicExpression *en : std::as_const(node->expressions)) {
        auto state = std::make_shared<SkinElementLogicExpression>(&block, block.logicProperty);
        state->newValue = en->getString("newvalue");
        readConditions(*state, en);
        block.addExpression(state);
    }
}

void saveLogicBlock(const SkinElementLogicBlock &block, VlmConfigSkinElementLogic *node)
{
    vlmSetEnumValue(node, "logicproperty", EnumTable::LogicProperty, block.logicProperty);
    node->setTransitionEnabled(block.transitionEnabled);
    node->setTransitionTime(block.transitionTime);
    vlmSetEnumValue(node, "transitiontimingfunction", EnumTable::TimingFunction,
                  block.transitionTimingFunction);
    node->setTransitionDelay(block.transitionDelay);
    node->setInt("additivemode", block.additiveMode ? 1 : 0);
    for (const SkinElementLogicExpressionSPtr &state : block.expressions) {
        VlmConfigSkinElementLogicExpression *en = node->addExpression();
        en->setString("newvalue", state->newValue);
        saveConditions(*state, en);
    }
}

void readVariable(SkinVariable &variable, VlmConfigSkinVariable *node)
{
    variable.name = node->getString("name");
    variable.type = vlmEnumValue(node, "type", EnumTable::SkinVariableType, "number", 1);
    variable.initValue = node->getString("initvalue");
    variable.description = node->getString("description");
    variable.propertyType = vlmEnumValue(node, "propertytype", EnumTable::SkinVariablePropertyType, "none", 0);
    variable.expose = node->getInt("expose", 0) != 0;
    if (node->logicBlock) {
        if (!variable.logicBlock)
            variable.logicBlock = std::make_shared<SkinElementLogicBlock>(&variable);
        readLogicBlock(*variable.logicBlock, node->logicBlock);
    }
}

void saveVariable(const SkinVariable &variable, VlmConfigSkinVariable *node)
{
    node->setString("name", variable.name);
    vlmSetEnumValue(node, "type", EnumTable::SkinVariableType, variable.type);
    node->setString("initvalue", variable.initValue);
    node->setString("description", variable.description);
    vlmSetEnumValue(node, "propertytype", EnumTable::SkinVariablePropertyType, variable.propertyType);
    node->setInt("expose", variable.expose ? 1 : 0);
    if (!variable.logicBlock) {
        node->removeLogicBlock();
        return;
    }
    saveLogicBlock(*variable.logicBlock, node->logicBlock ? node->logicBlock : node->addLogicBlock());
}

void readSound(SkinSound &sound, VlmConfigSkinSound *node, ZipContainer *container)
{
    sound.id = node->getString("id");
    sound.level = float(node->getDouble("level", 1));
    sound.loop = node->getInt("loop", 1);
    sound.frame = node->getInt("frame", 3000);
    if (container)
        sound.data = container->entryData(node->getString("filename"));
}

void saveSound(const SkinSound &sound, VlmConfigSkinSound *node, ZipContainer *container, int index)
{
    node->setString("id", sound.id);
    node->setDouble("level", sound.level);
    node->setInt("loop", sound.loop);
    node->setInt("frame", sound.frame);
    const QString name = QStringLiteral("snd_%1.mp3").arg(index);
    node->setString("filename", name);
    if (container)
        container->addEntry(sound.data, name);
}

void readExternalFile(SkinExternalFile &file, VlmConfigSkinExternalFile *node)
{
    file.fileType = vlmEnumValue(node, "filetype", EnumTable::ExternalFileType, "css", 1);
    file.url = node->getString("url");
}

void saveExternalFile(const SkinExternalFile &file, VlmConfigSkinExternalFile *node)
{
    vlmSetEnumValue(node, "filetype", EnumTable::ExternalFileType, file.fileType);
    node->setString("url", file.url);
}

void readLocalFile(SkinLocalFile &file, VlmConfigSkinLocalFile *node, ZipContainer *container)
{
    file.fileName = node->getString("filename");
    const QString bin = node->binFileName();
    file.data = container ? container->entryData(bin) : skinBase64Decode(bin);
}

void saveLocalFile(const SkinLocalFile &file, VlmConfigSkinLocalFile *node, ZipContainer *container)
{
    node->setString("filename", file.fileName);
    if (container) {
        // Only a suffix of the file's own name, and only letters and digits, go into the
        // entry name: a dot in a folder name or a hostile name must not put a path there.
        const QString base = file.fileName.mid(
            std::max(file.fileName.lastIndexOf(QLatin1Char('/')), file.fileName.lastIndexOf(QLatin1Char('\\'))) + 1);
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        QString suffix = dot < 0 ? QString() : base.mid(dot + 1);
        if (!std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            suffix.clear();
        const QString name = QStringLiteral("__cb_%1.%2").arg(container->entries.size()).arg(suffix);
        container->addEntry(file.data, name);
        node->setBinFileName(name);
    } else {
        node->setBinFileName(QString::fromLatin1(file.data.toBase64()));
    }
}

void readExternalizedColor(SkinExternalizedColor &color, VlmConfigSkinExternalizedColor *node)
{
    color.title = node->getString("title");
    color.withAlpha = node->getInt("withalpha", 0) != 0;
    for (VlmConfigSkinExternalizedSubColor *sn : std::as_const(node->subColors)) {
        auto sub = std::make_shared<SkinExternalizedSubColor>();
        sub->color = sn->getColor("color", QColor(255, 255, 255));
        sub->colorCategory = vlmEnumValue(sn, "colorcategory", EnumTable::ColorCategory, "master", 0);
        sub->skinElements = sn->getStringList("skinelements");
        color.subColors.append(sub);
    }
}

void saveExternalizedColor(const SkinExternalizedColor &color, VlmConfigSkinExternalizedColor *node)
{
    node->setString("title", color.title);
    node->setInt("withalpha", color.withAlpha ? 1 : 0);
    for (const SkinExternalizedSubColorSPtr &sub : color.subColors) {
        VlmConfigSkinExternalizedSubColor *sn = node->addSubColor();
        sn->setColor("color", sub->color);
        vlmSetEnumValue(sn, "colorcategory", EnumTable::ColorCategory, sub->colorCategory);
        sn->setStringList("skinelements", sub->skinElements);
    }
}
