// An action of a skin element: what runs when a player event reaches the element.
#pragma once

#include "skin/skintypes.h"

#include <QList>
#include <QString>

class SkinElementAction
{
public:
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
