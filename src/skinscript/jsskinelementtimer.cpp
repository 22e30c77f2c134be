/*
 * Writes the script for an element whose active state depends only on time. The creation lines set
 * a start time, a timeout and the last known state according to the timer type, and bcIsActive
 * compares them with skin.bcCurrentTime. A timer of type Loaded gets its real start and timeout
 * later, from the update position lines.
 */
#include "skinscript/jsskinelementtimer.h"

#include "skin/skinelementtimer.h"

namespace jsskinelementtimer {

enum TimerType { Loaded = 0, Init = 1, InactivePlayer = 2, Manual = 3 };

} // namespace jsskinelementtimer

JsSkinElementTimer::JsSkinElementTimer(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

const SkinElementTimer *JsSkinElementTimer::timer() const
{
    return modelAs<SkinElementTimer>();
}

QStringList JsSkinElementTimer::writeCreate()
{
    using namespace jsskinelementtimer;
    QStringList lines = JsSkinElement::writeCreate();
    const SkinElementTimer *model = timer();
    if (!model)
        return lines;
    if (!model->permeable)
        lines << QStringLiteral("el.bcPermeable=false;");
    // Loaded is not named here and takes the default branch, as an unknown type does.
    switch (model->timerType) {
    case Init:
        lines << QStringLiteral("el.bcTimestamp=skin.bcCurrentTime;") << QStringLiteral("el.bcLastIsActive=true;")
              << QStringLiteral("el.bcTimeout=%1;").arg(model->timeout);
        break;
    // A start time of 0 means not started; the repeating check in writeIsActive tests for it.
    case InactivePlayer:
    case Manual:
        lines << QStringLiteral("el.bcTimestamp=0;") << QStringLiteral("el.bcLastIsActive=false;")
              << QStringLiteral("el.bcTimeout=%1;").arg(model->timeout);
        break;
    default:
        // Active for a placeholder hour until the configuration is loaded; the first
        // check then fires the activate actions.
        lines << QStringLiteral("el.bcTimestamp=skin.bcCurrentTime;") << QStringLiteral("el.bcLastIsActive=false;")
              << QStringLiteral("el.bcTimeout=3600000;");
        break;
    }
    return lines;
}

QStringList JsSkinElementTimer::writeUpdatePosition()
{
    const SkinElementTimer *model = timer();
    if (!model || model->timerType != jsskinelementtimer::Loaded)
        return QStringList();
    const QString n = scriptName();
    return {QStringLiteral("me._%1.bcTimestamp=skin.bcCurrentTime;").arg(n),
            QStringLiteral("me._%1.bcTimeout=%2;").arg(n).arg(model->timeout)};
}

QStringList JsSkinElementTimer::writeIsActive()
{
    const SkinElementTimer *model = timer();
    const QString n = scriptName();
    // A repeating timer is active in even periods: with a timeout of 2000, an elapsed 1000 gives
    // period 0 and true, 3000 gives 1 and false, 4500 gives 2 and true. A single one stays active
    // up to and including start plus timeout. The blank in "% 2" keeps arg from taking it for a
    // place marker.
    const QString body =
        model && model->timerRepeat == 1
            ? QStringLiteral("\treturn (me._%1.bcTimestamp==0 ? false : (Math.floor((skin.bcCurrentTime - "
                             "me._%1.bcTimestamp) / me._%1.bcTimeout) % 2 == 0));")
            : QStringLiteral("\treturn (me._%1.bcTimestamp + me._%1.bcTimeout) >= skin.bcCurrentTime;");
    return {QStringLiteral("me._%1.bcIsActive=function() {").arg(n), body.arg(n), QStringLiteral("}")};
}

void JsSkinElementTimer::writeActiveChange()
{
}
