// The writers of the player-level actions (those the action table marks as player
// calls): one writer per action type, keyed by the type, each turning the action into
// its player call.
#pragma once

#include "skin/skinactiontype.h"

#include <QString>
#include <QStringList>

class JavaScriptSkinBase;
class SkinElementAction;

// What every player call reads from an action, derived once: the texts as script
// literals and the value's "/"-separated parts in the forms the calls take.
struct PlayerActionCall
{
    PlayerActionCall(JavaScriptSkinBase &scope, const SkinElementAction &action)
        : scope(scope)
        , action(action)
    {
    }

    JavaScriptSkinBase &scope;
    const SkinElementAction &action;
    QString valueText;
    QString value2Text;
    QString targetText;
    double valueNumber = 0;
    QStringList parts;      // each part as a script literal
    QString joinedParts;    // the parts as arguments, decimal commas read as points
    QString bareParts;      // the same, quoted literals read as numbers
    double step = 1.0;      // the value where it is positive, else one step

    QString part(int i) const { return i < parts.size() ? parts.at(i) : QString(); }
};

using PlayerActionWriter = void (*)(const PlayerActionCall &call, QStringList &lines);

// The writer of a type; null for the types that are no player call.
PlayerActionWriter playerActionWriter(SkinActionType type);
