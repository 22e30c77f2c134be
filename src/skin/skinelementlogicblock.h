// Logic blocks switch one property of an element (or a variable's value) between
// states; each state is selected by its conditions.
#pragma once

#include "skin/skinenumerationtables.h"
#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// Logic property ids (the logic property keys).
enum SkinLogicProperty {
    LogicPosition = 0,
    LogicSize = 1,
    LogicScaling = 2,
    LogicAngle = 3,
    LogicVisible = 4,
    LogicAlpha = 5,
    LogicBackgroundColor = 6,
    LogicBorderColor = 7,
    LogicBorderRadius = 8,
    LogicImageBorderRadius = 9,
    LogicText = 10,
    LogicTextColor = 11,
    LogicClonerRepeat = 12,
    LogicExternalUrl = 13,
    LogicVariable = 14,
    LogicPdfFile = 15,
    LogicTabIndex = 16,
    LogicCssClasses = 17,
    LogicBorderWidth = 18
};

// clang-format off
#define SKIN_LOGIC_CONDITION_SETTINGS(X, W, H) \
    X(int, logicTrigger, Trigger, "logictrigger", 0, EnumTable::LogicTrigger) \
    X(int, logicComparison, Comparison, "logiccomparison", 0, EnumTable::LogicComparison) \
    X(QString, compareValue, CompareValue, "comparevalue") \
    X(int, logicOperator, Operator, "logicoperator", 0, EnumTable::LogicOperator) \
    X(QString, variableName, VariableName, "variablename") \
    X(QString, placeholderName, PlaceholderName, "placeholdername")

#define SKIN_LOGIC_EXPRESSION_SETTINGS(X, W, H) \
    X(QString, newValue, NewValue, "newvalue")

#define SKIN_LOGIC_BLOCK_SETTINGS(X, W, H) \
    X(int, logicProperty, Property, "logicproperty", 0, EnumTable::LogicProperty) \
    X(bool, transitionEnabled, TransitionEnabled, "transitionenabled", false) \
    X(int, transitionTime, TransitionTime, "transitiontime", 1000) \
    X(int, transitionTimingFunction, TransitionTimingFunction, "transitiontimingfunction", 0, EnumTable::TimingFunction) \
    X(int, transitionDelay, TransitionDelay, "transitiondelay", 0) \
    X(bool, additiveMode, AdditiveMode, "additivemode", false)
// clang-format on

class SkinElementLogicCondition
{
public:
    SKIN_RECORD_SETTINGS(SKIN_LOGIC_CONDITION_SETTINGS)

    // The expression is not kept: the expression lists its conditions.
    explicit SkinElementLogicCondition(SkinElementLogicExpression *expression = nullptr);

    void setValue(const QString &value) { compareValue = value; }

    int logicTrigger = 0;
    int logicComparison = 0;
    QString compareValue = QStringLiteral("0");
    int logicOperator = 0;
    QString variableName;
    QString placeholderName;
};

class SkinElementLogicExpression
{
public:
    SKIN_RECORD_SETTINGS(SKIN_LOGIC_EXPRESSION_SETTINGS)

    // A state of a block; its value starts as the current look of the block's element.
    SkinElementLogicExpression(SkinElementLogicBlock *block, int logicProperty);
    // An empty filter expression of an action.
    SkinElementLogicExpression(QList<SkinElementLogicExpressionSPtr> *filterList,
                               const SkinElementSPtr &element);
    // Copy of a filter expression: conditions copied, value left empty.
    SkinElementLogicExpression(const SkinElementLogicExpression &other);

    void addCondition(const SkinElementLogicConditionSPtr &condition) { conditions.append(condition); }
    SkinElementSPtr element() const { return m_element.lock(); }

    QString newValue;
    QList<SkinElementLogicConditionSPtr> conditions;
    SkinElementLogicBlock *block = nullptr;
    QList<SkinElementLogicExpressionSPtr> *filterList = nullptr;

private:
    SkinElementWPtr m_element;
};

class SkinElementLogicBlock
{
public:
    SKIN_RECORD_SETTINGS(SKIN_LOGIC_BLOCK_SETTINGS)

    SkinElementLogicBlock(const SkinElementSPtr &element, int logicProperty);
    explicit SkinElementLogicBlock(SkinVariable *variable);
    SkinElementLogicBlock(const SkinElementLogicBlock &other);
    SkinElementLogicBlock &operator=(const SkinElementLogicBlock &) = delete;

    void addExpression(const SkinElementLogicExpressionSPtr &state) { expressions.append(state); }
    SkinElementLogicExpressionSPtr expressionAt(int index) const { return expressions.at(index); }
    bool canBeAdditive() const;
    // Player events after which the block's conditions may change their result.
    QSet<int> triggerEvents(const QMap<QString, int> &variableEvents) const;

    SkinElementSPtr element() const { return m_element.lock(); }
    void setElement(const SkinElementSPtr &element) { m_element = element; }

    int logicProperty = 0;
    bool transitionEnabled = false;
    int transitionTime = 1000;
    int transitionTimingFunction = 0;
    int transitionDelay = 0;
    bool additiveMode = false;
    QList<SkinElementLogicExpressionSPtr> expressions;
    SkinVariable *variable = nullptr;

private:
    SkinElementWPtr m_element;
};

// The value a new state of the property starts with, taken from the element's look.
QString initialLogicValue(const SkinElement *element, const SkinVariable *variable,
                          int logicProperty, bool additive);
