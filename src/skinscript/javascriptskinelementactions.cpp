// Actions that change or drive one skin element (and the player's sounds): the lines
// the mouse-action writer files under the action's event.
#include "skinscript/javascriptskinelementactions.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/skinvalueparsing.h"

#include "common/bclogging.h"
#include "common/bctextutils.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"

#include <QDebug>
#include <QMap>

#include <cmath>
#include <limits>

namespace javascriptskinelementactions {

// A coordinate of another element as the decimal integer the action moves to; values
// that a broken skin file may hold (not finite, out of range) give 0 rather than an
// undefined conversion.
QString truncatedInteger(double value)
{
    // The limit itself is refused too, so 2147483647 gives 0. Values in range lose their fraction
    // towards zero: 12.9 becomes 12 and -12.9 becomes -12.
    if (!std::isfinite(value) || std::fabs(value) >= double(std::numeric_limits<int>::max()))
        return QStringLiteral("0");
    return QString::number(int(std::trunc(value)));
}

// A coordinate part of the value: the integer when it is one, else the part's
// expression (a string literal or the author's expression).
QString coordinate(const QString &part)
{
    bool ok = false;
    const int value = parseSkinInt(part, &ok);
    return ok ? QString::number(value) : part;
}

// prepare fills the coordinates for these types and dispatch refuses the same types when they are
// missing, so both must use this one test. It relies on the position types being numbered in one
// run.
bool usesCoordinates(int type)
{
    using T = JavaScriptSkinElementActions;
    return (type >= T::SetPosition && type <= T::ChangeRelativePosition) || type == T::ScrollBy
           || type == T::SetSize || type == T::ChangeSize;
}

} // namespace javascriptskinelementactions

QStringList JavaScriptSkinBase::writeElementAction(const SkinElementActionSPtr &action,
                                                   const SkinElementSPtr &scopeRoot,
                                                   const SkinElementSPtr &element)
{
    // A missing action or element gives no lines. The scope root may be null, in which case only
    // elements of the skin itself can be referred to by name.
    if (!action || !element)
        return QStringList();
    JavaScriptSkinElementActions writer(*this, *action, element, scopeRoot);
    return writer.write();
}

JavaScriptSkinElementActions::JavaScriptSkinElementActions(JavaScriptSkinBase &scope,
                                                           const SkinElementAction &action,
                                                           const SkinElementSPtr &element,
                                                           const SkinElementSPtr &scopeRoot)
    : m_scope(scope)
    , m_action(action)
    , m_element(element)
    , m_scopeRoot(scopeRoot)
{
}

// Media actions are the ones that write allows without a resolved target. PlayStopSound lies apart
// from the run of the other media types and is tested on its own.
bool JavaScriptSkinElementActions::isMediaType(int type)
{
    return (type >= PlaySound && type <= MediaSpeed) || type == PlayStopSound;
}

QString JavaScriptSkinElementActions::timingFunctionName(int index)
{
    // The stored index is the position in this table, so the order must not change: 2 is
    // "ease-in". An index outside 0 to 5 gives an empty name.
    static const char *const names[] = {"ease", "linear", "ease-in", "ease-out", "ease-in-out", "step-end"};
    if (index < 0 || index >= int(sizeof(names) / sizeof(names[0])))
        return QString();
    return QLatin1String(names[index]);
}

// Prepares the values, lets the family writer fill the declarations and the body, then joins them.
// An action whose target cannot be found or reached gives no lines, unless it is a media action.
QStringList JavaScriptSkinElementActions::write()
{
    prepare();
    const int type = m_action.type;
    const bool media = isMediaType(type);
    const bool writable = (!m_reference.isEmpty() && m_target) || media;
    if (!writable)
        return QStringList();
    dispatch();
    // A pattern target is looked up when the script runs, and the code is repeated for each match
    // with e as the element. The target "%btn" gives findElements("btn",false), while a leading #
    // passes true for a regular expression. A media action whose pattern resolved to nothing is
    // written without the loop.
    if (m_pattern && (!media || m_target)) {
        QStringList lines;
        lines << QStringLiteral("var list=me.findElements(\"%1\",%2);")
                     .arg(jsStringContent(m_action.actionTarget.mid(1)),
                          m_regExpPattern ? QStringLiteral("true") : QStringLiteral("false"))
              << QStringLiteral("while(list.length>0) {") << QStringLiteral("\tvar e=list.pop();")
              << indentLines(m_declarations, 1) << indentLines(m_body, 1) << QStringLiteral("}");
        return lines;
    }
    return m_declarations + m_body;
}

// Order matters here: the parts must be split before coordinates and scales are read, and the
// target looked up before resolveReference, which chooses its branch by whether m_target is set.
void JavaScriptSkinElementActions::prepare()
{
    using namespace javascriptskinelementactions;
    const int type = m_action.type;

    m_value1 = JsTextValue(m_action.actionValue);
    m_scope.quoteJsString(m_value1, true);
    m_v1 = m_value1.script;
    JsTextValue value2(m_action.actionValue2);
    m_scope.quoteJsString(value2, true);
    m_v2 = value2.script;
    JsTextValue target(m_action.actionTarget);
    m_scope.quoteJsString(target, false);
    m_targetExpression = target.script;
    m_number = parseSkinNumber(m_v1);

    // The raw value is split before conversion, so each part becomes a complete script expression
    // of its own. "100/50" gives two parts, and an empty value still gives one empty part.
    const QStringList rawParts = m_action.actionValue.split(QLatin1Char('/'));
    m_parts.clear();
    for (const QString &rawPart : rawParts) {
        JsTextValue part;
        part.setText(rawPart);
        m_scope.quoteJsString(part, true);
        m_parts << part.script;
    }

    const QString &targetText = m_action.actionTarget;
    const bool patternTarget = targetText.startsWith(QLatin1Char('%')) || targetText.startsWith(QLatin1Char('#'));
    m_target.reset();
    // Pattern targets stay unresolved here, which is how resolveReference recognises that it has
    // to take the pattern branch.
    if (!targetText.isEmpty() && !patternTarget)
        m_target = m_element->resolveTarget(targetText, false);

    if (usesCoordinates(type)) {
        // A value with a single part may name another element, whose position then supplies the
        // coordinates. If no such element is found, nothing is assigned here.
        if (m_parts.size() < 2) {
            const SkinElementSPtr named = m_action.actionValue.isEmpty()
                                              ? SkinElementSPtr()
                                              : m_element->resolveTarget(m_action.actionValue, false);
            if (named) {
                m_x = truncatedInteger(named->xValue());
                m_y = truncatedInteger(named->yValue());
            }
        } else {
            m_x = coordinate(m_parts.at(0));
            m_y = coordinate(m_parts.at(1));
        }
    }

    if (type == SetScale || type == ChangeScale || type == ToggleScale) {
        const SkinElementSPtr named = m_action.actionValue.isEmpty()
                                          ? SkinElementSPtr()
                                          : m_element->resolveTarget(m_action.actionValue, false);
        // An element named by the value lends its scale. Otherwise the parts are numbers, and a
        // single one serves both axes: "2" scales by 2 and 2, "2/0.5" by 2 and 0.5.
        if (named) {
            m_scaleX = double(named->scaleX);
            m_scaleY = double(named->scaleY);
        } else {
            m_scaleX = parseSkinNumber(m_parts.value(0));
            m_scaleY = m_parts.size() >= 2 ? parseSkinNumber(m_parts.at(1)) : m_scaleX;
        }
    }

    m_alpha = (type >= SetAlpha && type <= ToggleAlpha) ? parseSkinNumber(m_action.actionValue) : 1.0;

    resolveReference();
}

// Finds the script expression for the target, trying the own scope first, then the skin, then the
// enclosing cloners. The reference stays empty when none of them holds the target.
void JavaScriptSkinElementActions::resolveReference()
{
    m_reference.clear();
    m_pattern = false;
    m_regExpPattern = false;
    const QString &targetText = m_action.actionTarget;
    if (!m_target) {
        if (targetText.startsWith(QLatin1Char('%')) || targetText.startsWith(QLatin1Char('#'))) {
            m_pattern = true;
            m_regExpPattern = targetText.startsWith(QLatin1Char('#'));
            m_reference = QStringLiteral("e");
            // The element found here stands for the matches while the code is generated. Without
            // one, write gives no lines for an action that is not a media action.
            m_target = m_element->resolveTarget(targetText.mid(1), m_regExpPattern);
        }
        return;
    }

    const QString name = m_target->scriptName;
    if (m_scopeRoot && m_scopeRoot->containsDirectly(m_target)) {
        m_reference = QStringLiteral("me._") + name;
        return;
    }
    // The target lies below the scope root but inside a nested template, so no single member of
    // this scope stands for it and the reference stays empty.
    if (m_scopeRoot && m_scopeRoot->containsDescendant(m_target)) {
        qCDebug(lcSkinScript, "Target is in a cloner/hotspot so it cannot be directly accessible!!!!");
        return;
    }
    const SkinSPtr skin = m_scope.skin();
    if (skin && skin->rootElement && skin->rootElement->containsDirectly(m_target)) {
        m_reference = QStringLiteral("skin._") + name;
        return;
    }
    // Depends on the kind that the cloner's writeListeners sets before it walks its elements.
    if (m_scope.kind == ClonerScript)
        m_reference = referenceThroughEnclosingCloners();
}

// In a cloner instance, the scopes of the cloners around the instance's own cloner are
// reached through parentScope, one step per cloner. The walk asks each cloner for the
// cloner above it, so that a cloner placed directly in another cloner finds that one
// (the cloner above its parent would be one scope too far).
QString JavaScriptSkinElementActions::referenceThroughEnclosingCloners() const
{
    // The path grows before each check. A target in the next cloner out gives "me.parentScope._"
    // and its name, and one a level further out gives "me.parentScope.parentScope._" and its name.
    // An empty result means that no enclosing cloner holds it directly.
    QString path;
    SkinElementSPtr current = m_scopeRoot;
    while (current) {
        path += QStringLiteral(".parentScope");
        const SkinElementSPtr cloner = current->clonerAncestor();
        if (!cloner)
            break;
        if (cloner->containsDirectly(m_target))
            return QStringLiteral("me") + path + QStringLiteral("._") + m_target->scriptName;
        current = cloner;
    }
    return QString();
}

// The family writer of every element-level type.
const QMap<SkinActionType, JavaScriptSkinElementActions::FamilyWriter> &JavaScriptSkinElementActions::familyWriters()
{
    using A = SkinActionType;
    using W = JavaScriptSkinElementActions;
    // Built once, on the first call. A type that is absent here gets no code from dispatch, and
    // writes returns false for it.
    static const QMap<SkinActionType, FamilyWriter> writers = {
        {A::SetPosition, &W::writeTransform},
        {A::ChangePosition, &W::writeTransform},
        {A::TogglePosition, &W::writeTransform},
        {A::SetRelativePosition, &W::writeTransform},
        {A::ChangeRelativePosition, &W::writeTransform},
        {A::SetAngle, &W::writeTransform},
        {A::ChangeAngle, &W::writeTransform},
        {A::ToggleAngle, &W::writeTransform},
        {A::SetScale, &W::writeTransform},
        {A::ChangeScale, &W::writeTransform},
        {A::ToggleScale, &W::writeTransform},
        {A::SetAlpha, &W::writeVisibility},
        {A::ChangeAlpha, &W::writeVisibility},
        {A::ToggleAlpha, &W::writeVisibility},
        {A::Hide, &W::writeVisibility},
        {A::Show, &W::writeVisibility},
        {A::ToggleVisible, &W::writeVisibility},
        {A::TriggerClick, &W::writeVisibility},
        {A::AddElement, &W::writeVisibility},
        {A::RemoveElement, &W::writeVisibility},
        {A::SetZIndex, &W::writeVisibility},
        {A::ScrollIntoView, &W::writeSizeOrScroll},
        {A::ScrollBy, &W::writeSizeOrScroll},
        {A::SetSize, &W::writeSizeOrScroll},
        {A::ChangeSize, &W::writeSizeOrScroll},
        {A::SetValue, &W::writeContent},
        {A::PlayMedia, &W::writeMedia},
        {A::StopMedia, &W::writeMedia},
        {A::PauseMedia, &W::writeMedia},
        {A::PlayPauseMedia, &W::writeMedia},
        {A::ActivateMedia, &W::writeMedia},
        {A::SeekMedia, &W::writeMedia},
        {A::VisibilityMedia, &W::writeMedia},
        {A::MediaSpeed, &W::writeMedia},
        {A::PlayStopMedia, &W::writeMedia},
    };
    return writers;
}

bool JavaScriptSkinElementActions::writes(SkinActionType type)
{
    return familyWriters().contains(type);
}

void JavaScriptSkinElementActions::dispatch()
{
    using namespace javascriptskinelementactions;
    const int type = m_action.type;
    // A position, size or scroll value with a single part that names no element has no
    // coordinates; an assignment without a right-hand side would break the whole script.
    if (usesCoordinates(type) && (m_x.isEmpty() || m_y.isEmpty()))
        return;
    const SkinActionTypeRow *row = skinActionTypeRow(type);
    // The type must be marked as an element action in the type table and also have a family
    // writer. Otherwise the body stays as it was.
    if (!row || row->script != SkinActionScript::Element)
        return;
    if (const FamilyWriter writer = familyWriters().value(row->type, nullptr))
        (this->*writer)();
}

QStringList JavaScriptSkinElementActions::transitionBlock(const QString &target, int defaultMilliseconds) const
{
    // Only -1 selects the caller's default: with a default of 500 it gives "500ms", while a stored
    // 0 is kept and gives "0ms".
    const int time = m_action.actionTransitionTime == -1 ? defaultMilliseconds : m_action.actionTransitionTime;
    return transitionStyleCode(target, QString::number(time) + QStringLiteral("ms"),
                               timingFunctionName(m_action.actionTransitionTimingFunction),
                               QString::number(m_action.actionTransitionDelay) + QStringLiteral("ms"));
}

QString JavaScriptSkinElementActions::styleTransitionNone() const
{
    // Switches off the target's transition, so that style changes after it apply at once. For a
    // pattern target the reference is e, so the line is valid only inside the loop that write puts
    // around the body.
    return QStringLiteral("%1.style.transition='none';").arg(m_reference);
}
