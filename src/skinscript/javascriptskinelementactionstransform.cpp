// Move, rotate and scale actions: they set or change the element's bcParameter
// (rx, ry, a, sx, sy) and reapply the transform that parameterToTransform makes of it.
#include "skinscript/javascriptskinelementactions.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/skinvalueparsing.h"

#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementscrollarea.h"

namespace javascriptskinelementactionstransform {

// The x and y arguments are script text, so an expression is evaluated when the action runs. They
// replace the stored offsets; relative moves add to them and do not use this helper.
QString offsets(const QString &reference, const QString &x, const QString &y, const QString &prefix = QString())
{
    return prefix + QStringLiteral("%1.bcParameter.rx=%2;%1.bcParameter.ry=%3;").arg(reference, x, y);
}

QString scales(const QString &reference, double sx, double sy, const QString &prefix = QString())
{
    return prefix + QStringLiteral("%1.bcParameter.sx=%2;%1.bcParameter.sy=%3;")
                        .arg(reference, jsGeneralNumber(sx), jsGeneralNumber(sy));
}

// The transform is rebuilt from the whole bcParameter, so a move keeps the rotation and scale
// already stored there. This line has to come after the assignments, or the old values would be
// applied.
QString applyTransform(const QString &reference, const QString &prefix = QString())
{
    return prefix + QStringLiteral("%1.style.transform=parameterToTransform(%1.bcParameter);").arg(reference);
}

// The limit of a relative move from the third or fourth part of the value: a quoted
// integer is written as that integer; anything else (a string literal, the author's
// expression) as it is.
QString relativeLimit(const QString &part)
{
    bool ok = false;
    const int value = parseSkinInt(part, &ok);
    return ok ? QString::number(value) : part;
}

// The sign of the step picks the side to limit, and it is tested in the script because the step
// may be an expression. With step 50 and limit 100, an offset of 80 goes to 130 and is cut to 100.
// With step -50 and limit 0, 30 goes to -20 and is raised to 0.
QStringList limitBlock(const QString &reference, const QString &step, const QString &axis, const QString &limit)
{
    return {QStringLiteral("if (%1>0) {").arg(step),
            QStringLiteral("\tif (%1.bcParameter.%2>%3) %1.bcParameter.%2=%3;").arg(reference, axis, limit),
            QStringLiteral("} else {"),
            QStringLiteral("\tif (%1.bcParameter.%2<%3) %1.bcParameter.%2=%3;").arg(reference, axis, limit),
            QStringLiteral("}")};
}

} // namespace javascriptskinelementactionstransform

// Set types switch the style transition off and so jump to the new value; change and toggle types
// write a transition block, with a default of 1000 ms for moves and rotations and 500 ms for
// scales. Each case then updates bcParameter and reapplies the transform.
void JavaScriptSkinElementActions::writeTransform()
{
    using namespace javascriptskinelementactionstransform;
    const QString &r = m_reference;
    const QString tab = QStringLiteral("\t");
    const bool scrollArea = dynamic_cast<const SkinElementScrollarea *>(m_target.get()) != nullptr;
    const int time = m_action.actionTransitionTime;

    switch (m_action.type) {
    case SetPosition:
        m_body << styleTransitionNone() << offsets(r, m_x, m_y) << applyTransform(r);
        break;
    case ChangePosition:
        // The values are absolute offsets here too; only the transition sets this case apart from
        // SetPosition.
        m_body << transitionBlock(r, 1000) << offsets(r, m_x, m_y) << applyTransform(r);
        break;
    case TogglePosition:
        m_body << transitionBlock(r, 1000);
        // The script reads the old state into flag, acts on it and stores the opposite at the end.
        // While bcPositonActive is unset or false the element moves to the given offsets; the next
        // run takes it back to 0,0. The property name must stay spelled alike in the read and the
        // write.
        m_declarations << QStringLiteral("var flag=%1.bcPositonActive;").arg(r);
        m_body << QStringLiteral("if (flag) {") << offsets(r, QStringLiteral("0"), QStringLiteral("0"), tab)
               << QStringLiteral("} else {") << offsets(r, m_x, m_y, tab) << QStringLiteral("}")
               << applyTransform(r, tab) << QStringLiteral("%1.bcPositonActive=!flag;").arg(r);
        break;
    case SetRelativePosition:
    case ChangeRelativePosition: {
        if (m_action.type == SetRelativePosition)
            m_body << styleTransitionNone();
        else
            m_body << transitionBlock(r, 1000);
        // Adding to the stored offsets makes repeated runs accumulate: a step of 20 run three
        // times from 0 ends at 60, unless a limit stops it.
        m_body << QStringLiteral("%1.bcParameter.rx+=%2;%1.bcParameter.ry+=%3;").arg(r, m_x, m_y);
        // Limits are written only when the value has at least four parts: x, y, limit for x, limit
        // for y. An empty limit is skipped, so one axis can be bounded alone.
        if (m_parts.size() >= 4) {
            const QString limitX = relativeLimit(m_parts.at(2));
            if (!limitX.isEmpty())
                m_body << limitBlock(r, m_x, QStringLiteral("rx"), limitX);
            const QString limitY = relativeLimit(m_parts.at(3));
            if (!limitY.isEmpty())
                m_body << limitBlock(r, m_y, QStringLiteral("ry"), limitY);
        }
        m_body << applyTransform(r);
        break;
    }
    case SetRotation:
        m_body << styleTransitionNone() << QStringLiteral("%1.bcParameter.a=%2;").arg(r, m_v1) << applyTransform(r);
        break;
    case ChangeRotation:
        m_body << transitionBlock(r, 1000) << QStringLiteral("%1.bcParameter.a=%2;").arg(r, m_v1)
               << applyTransform(r);
        break;
    case ToggleRotation:
        m_body << transitionBlock(r, 1000);
        m_declarations << QStringLiteral("var flag=%1.bcAngleActive;").arg(r);
        // The angle to return to is the element's own, fixed as a number when the script is
        // written, so m_target must be set for this type.
        m_body << QStringLiteral("if (flag) {")
               << QStringLiteral("\t%1.bcParameter.a=%2;").arg(r, jsGeneralNumber(double(m_target->angle)))
               << QStringLiteral("} else {") << QStringLiteral("\t%1.bcParameter.a=%2;").arg(r, m_v1)
               << QStringLiteral("}") << applyTransform(r, tab) << QStringLiteral("%1.bcAngleActive=!flag;").arg(r);
        break;
    case SetScale:
        m_body << styleTransitionNone() << scales(r, m_scaleX, m_scaleY) << applyTransform(r);
        if (scrollArea)
            m_body << QStringLiteral("if (%1.bcUpdatePosition) %1.bcUpdatePosition();").arg(r);
        // The size update follows the transform directly because nothing is animated here; the
        // animated scale types defer it.
        m_body << QStringLiteral("skin.updateSize(%1);").arg(r);
        break;
    case ChangeScale:
    case ToggleScale:
        m_body << transitionBlock(r, 500);
        if (m_action.type == ChangeScale) {
            m_body << scales(r, m_scaleX, m_scaleY) << applyTransform(r);
        } else {
            m_declarations << QStringLiteral("var flag=%1.bcScaleActive;").arg(r);
            m_body << QStringLiteral("if (flag) {")
                   << scales(r, double(m_target->scaleX), double(m_target->scaleY), tab)
                   << QStringLiteral("} else {") << scales(r, m_scaleX, m_scaleY, tab) << QStringLiteral("}")
                   << QStringLiteral("%1.bcScaleActive=!flag;").arg(r) << applyTransform(r, tab);
        }
        // The layout that depends on the element's size follows once the animation ends.
        if (scrollArea)
            m_body << m_scope.writeDeferredUpdatePosition(r, time);
        // A delay of 200 and a time of 500 pass 700. Converting to double before adding keeps the
        // sum from overflowing an int.
        m_body << m_scope.writeDeferredUpdateSize(r, double(m_action.actionTransitionDelay) + time);
        break;
    default:
        break;
    }
}
