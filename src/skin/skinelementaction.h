// An action of a skin element: what runs when a player event reaches the element.
#pragma once

#include "skin/skinenumerationtables.h"
#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

#include <QList>
#include <QString>

// clang-format off
#define SKIN_ACTION_SETTINGS(X, W, H) \
    X(int, source, Source, "source", 0, EnumTable::ActionSource) \
    X(int, type, Type, "type", 0, EnumTable::ActionType) \
    X(QString, actionValue, Value, "actionvalue") \
    X(QString, actionValue2, Value2, "actionvalue2") \
    X(QString, actionTarget, Target, "actiontarget") \
    X(int, actionTransitionTime, TransitionTime, "actiontransitiontime", -1) \
    X(int, actionTransitionTimingFunction, TransitionTimingFunction, "actiontransitiontimingfunction", 3, EnumTable::TimingFunction) \
    X(int, actionTransitionDelay, TransitionDelay, "actiontransitiondelay", 0) \
    X(QString, actionVariableName, VariableName, "actionvariablename")
// clang-format on

class SkinElementAction
{
public:
    SKIN_RECORD_SETTINGS(SKIN_ACTION_SETTINGS)

    explicit SkinElementAction(const SkinElementSPtr &element);

    // The element that owns the action; held weakly, the element owns the action.
    SkinElementSPtr element() const { return m_element.lock(); }
    void setElement(const SkinElementSPtr &element) { m_element = element; }

    int type = 0;
    int source = 0;
    QString actionValue;
    QString actionValue2;
    QString actionTarget;
    int actionTransitionTime = -1;
    int actionTransitionTimingFunction = 0;
    int actionTransitionDelay = 0;
    QList<SkinElementLogicExpressionSPtr> filterExpressions;
    QString actionVariableName;

private:
    SkinElementWPtr m_element;
};
