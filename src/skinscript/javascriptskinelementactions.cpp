// Actions that change or drive one skin element (and the player's sounds): the lines
// the mouse-action writer files under the action's event.
#include "skinscript/javascriptskinbase.h"

QStringList JavaScriptSkinBase::writeElementAction(const SkinElementActionSPtr &, const SkinElementSPtr &,
                                                   const SkinElementSPtr &)
{
    return QStringList();
}
