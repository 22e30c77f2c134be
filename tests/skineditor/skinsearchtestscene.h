// A skin with one element of every searchable type and two variables, each holding the
// word "key" in the fields that the search reads, for the search engine, the dialog and
// the replace tests.
#pragma once

#include "skineditortestscene.h"

#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"
#include "skin/skinvariable.h"

namespace skinsearchscene {

// Plain integers as the action records store them: MouseClick goes into source, the other three
// into type.
constexpr int MouseClick = 3;
constexpr int GoToUrl = 7;
constexpr int SetValue = 45;
constexpr int SetVariableValue = 62;

// Every action here is triggered by MouseClick. The element's list holds the action; the returned
// pointer lets the caller go on to add filter states to it.
inline SkinElementActionSPtr addAction(const SkinElementSPtr &element, int type, const QString &target,
                                       const QString &value = QString(), const QString &value2 = QString())
{
    auto action = std::make_shared<SkinElementAction>(element);
    action->type = type;
    action->source = MouseClick;
    action->actionTarget = target;
    action->actionValue = value;
    action->actionValue2 = value2;
    element->actions.append(action);
    return action;
}

// Unused parts are passed as empty strings, so a test condition can carry the search word in the
// variable name, in the compared value or in both.
inline SkinElementLogicConditionSPtr makeCondition(int trigger, const QString &variable, const QString &compare)
{
    auto condition = std::make_shared<SkinElementLogicCondition>();
    condition->logicTrigger = trigger;
    condition->variableName = variable;
    condition->setValue(compare);
    return condition;
}

// A filter state of the action holding the conditions.
inline SkinElementLogicExpressionSPtr addFilterState(const SkinElementActionSPtr &action,
                                                     const QList<SkinElementLogicConditionSPtr> &conditions)
{
    // The state is given the address of the same list that it is appended to below. That list is a
    // member of the action, so the address is good only as long as the action lives.
    auto state = std::make_shared<SkinElementLogicExpression>(&action->filterExpressions, action->element());
    for (const SkinElementLogicConditionSPtr &condition : conditions)
        state->addCondition(condition);
    action->filterExpressions.append(state);
    return state;
}

inline SkinElementLogicExpressionSPtr addState(const SkinElementLogicBlockSPtr &block, const QString &value,
                                               const QList<SkinElementLogicConditionSPtr> &conditions = {})
{
    // The property is taken from the block, so a state cannot disagree with the block it belongs
    // to. Value and conditions are filled in before the block receives the state.
    auto state = std::make_shared<SkinElementLogicExpression>(block.get(), block->logicProperty);
    state->newValue = value;
    for (const SkinElementLogicConditionSPtr &condition : conditions)
        state->addCondition(condition);
    block->addExpression(state);
    return state;
}

// The block is attached while still empty; callers add its states through the returned pointer.
inline SkinElementLogicBlockSPtr addBlock(const SkinElementSPtr &element, int property)
{
    auto block = std::make_shared<SkinElementLogicBlock>(element, property);
    element->logicBlocks.append(block);
    return block;
}

// The variable starts without a logic block. A caller that wants one sets it on the returned
// pointer.
inline SkinVariableSPtr addVariable(const SkinModel2SPtr &model, const QString &name, int type,
                                    const QString &initValue, const QString &description)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    variable->initValue = initValue;
    variable->description = description;
    model->variables.append(variable);
    return variable;
}

// The skin the search tests read (search text "key").
inline SkinModel2SPtr searchScene()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto label = skinEditorTestElement<SkinElementText>(model, QStringLiteral("keyLabel"));
    label->notes = QStringLiteral("a key note");
    label->text = QStringLiteral("say $(*key) now");
    // The capital K makes this a hit only when the search ignores case.
    addState(addBlock(label, LogicText), QStringLiteral("$(*Key)!"));
    // The first action has the word in its target and second value, with the first value empty.
    // The second has it in the target alone, since "x" does not match.
    addAction(label, SetVariableValue, QStringLiteral("keyVar"), QString(), QStringLiteral("key 2"));
    addAction(label, SetValue, QStringLiteral("keyLabel"), QStringLiteral("x"));

    auto list = skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("list"));
    list->clonerFilterTags = {QStringLiteral("keytag"), QStringLiteral("other")};
    // Each entry has three parts split by "|". The first entry has the word in parts one and two,
    // the second in part three, so every part is hit once.
    list->clonerTitles = {QStringLiteral("keyrow|Key title|plain"), QStringLiteral("b|t|key desc")};

    auto marker = skinEditorTestElement<SkinElementMarker>(model, QStringLiteral("marker"));
    marker->nodeId = QStringLiteral("keynode");
    // Repeats the id of the label above, so the same text occurs as an id and as a reference to
    // it. The "x" below is a field without a hit.
    marker->normalCloneId = QStringLiteral("keyLabel");
    marker->activeCloneId = QStringLiteral("x");

    auto ext = skinEditorTestElement<SkinElementExternal>(model, QStringLiteral("ext"));
    ext->setUrl(QStringLiteral("http://h/$(*key)"));

    auto video = skinEditorTestElement<SkinElementVideo>(model, QStringLiteral("video"));
    video->videoType = 0;
    video->fileOrUrl = QStringLiteral("key.mp4");
    // Has no "key" in it, so the video matches through fileOrUrl alone.
    video->posterFile = QStringLiteral("poster.jpg");

    auto doc = skinEditorTestElement<SkinElementPdf>(model, QStringLiteral("doc"));
    doc->setPdfFile(QStringLiteral("key.pdf"));

    auto code = skinEditorTestElement<SkinElementCode>(model, QStringLiteral("code"));
    code->code = QStringLiteral("var key = 1;");

    // Nothing set here contains the word; the element is the target of the button's first action.
    skinEditorTestElement<SkinElementSeekbar>(model, QStringLiteral("seek"));

    auto btn = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("btn"));
    btn->hotspotProxy = QStringLiteral("keyproxy");
    addAction(btn, SetValue, QStringLiteral("seek"), QStringLiteral("keymedia"));
    auto go = addAction(btn, GoToUrl, QString(), QStringLiteral("http://key"));
    // One condition has the word only in its compared value, the other only in its variable name,
    // so the two fields can be told apart in the results.
    addFilterState(go, {makeCondition(14, QString(), QStringLiteral("key")),
                        makeCondition(18, QStringLiteral("key"), QStringLiteral("0"))});
    // The new value "1" is no hit. The single condition matches twice, in the name keyVar and in
    // the value keyx.
    addState(addBlock(btn, LogicAlpha), QStringLiteral("1"),
             {makeCondition(18, QStringLiteral("keyVar"), QStringLiteral("keyx"))});

    // Created after the actions and conditions that mention it, which works because they refer to
    // it by name only.
    addVariable(model, QStringLiteral("keyVar"), 0, QStringLiteral("key init"), QString());
    auto other = addVariable(model, QStringLiteral("other"), 1, QStringLiteral("0"), QStringLiteral("the key"));
    // The block gets a plain pointer to the variable that owns it, so it does not keep the
    // variable alive. It must be set before addState, which reads the block's property.
    other->logicBlock = std::make_shared<SkinElementLogicBlock>(other.get());
    addState(other->logicBlock, QStringLiteral("key"),
             {makeCondition(18, QStringLiteral("keyVar"), QStringLiteral("key"))});
    return model;
}

} // namespace skinsearchscene
