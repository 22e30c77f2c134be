// Show, hide, fade, stack, click, add and remove actions.
#include "skinscript/javascriptskinelementactions.h"

#include "skinscript/javascriptskinbase.h"

#include "common/bctextutils.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementexternal.h"

namespace javascriptskinelementactionsvisibility {

// Adding or removing an element changes the layout of the cloners and scroll areas
// around it: cloners place their instances again, scroll areas measure their content.
QStringList ancestorRelayout(const QString &reference)
{
    // The generated loop climbs from the direct parent to the skin's root div, or until there are
    // no more parents, so nested containers are refreshed from the inside out. Each container's
    // method is tested before it is called, so one without it is passed over.
    return {QStringLiteral("var p = %1.parentElement;").arg(reference),
            QStringLiteral("while (p != null && p!==this.divSkin) {"),
            QStringLiteral("\tif (p.bcType && p.bcType == '%1') {").arg(QStringLiteral("cloner")),
            QStringLiteral("\t\tif (p.bcAutoPosition) {"),
            QStringLiteral("\t\t\tp.bcAutoPosition(false);"),
            QStringLiteral("\t\t}"),
            QStringLiteral("\t}"),
            QStringLiteral("\tif (p.bcType && p.bcType == '%1') {").arg(QStringLiteral("scrollarea")),
            QStringLiteral("\t\tif (p.bcUpdatePosition) {"),
            QStringLiteral("\t\t\tp.bcUpdatePosition();"),
            QStringLiteral("\t\t}"),
            QStringLiteral("\t}"),
            QStringLiteral("\tp = p.parentElement;"),
            QStringLiteral("}")};
}

} // namespace javascriptskinelementactionsvisibility

// Appends the script of one show, hide, fade, stack, click, add or remove action to m_body, and
// the flag a toggle needs to m_declarations. Other action types leave both lists as they are.
void JavaScriptSkinElementActions::writeVisibility()
{
    using namespace javascriptskinelementactionsvisibility;
    const QString &r = m_reference;
    // The opacity writer names a pattern's element by the loop variable, otherwise by
    // its own scope rule.
    const QString opacityReference = r == QLatin1String("e") ? r : QString();

    switch (m_action.type) {
    case SetAlpha:
        // The transition is switched off ahead of the opacity, so the change applies at once;
        // ChangeAlpha writes the same opacity code after a transition block instead.
        m_body << styleTransitionNone() << m_scope.writeVisibilityCode(m_target, m_alpha, opacityReference);
        break;
    case ChangeAlpha:
        m_body << transitionBlock(r, 500) << m_scope.writeVisibilityCode(m_target, m_alpha, opacityReference);
        break;
    case ToggleAlpha:
        m_body << transitionBlock(r, 500);
        // The flag holds the state before the toggle: true brings back the element's own opacity,
        // false applies the action's. A property not yet set is undefined, which counts as false,
        // and the last statement then stores true. The property's spelling must stay the same in
        // both places.
        m_declarations << QStringLiteral("var flag=%1.bcOpacitiyActive;").arg(r);
        m_body << QStringLiteral("if (flag) {")
               << indentLines(m_scope.writeVisibilityCode(m_target, double(m_target->alpha), opacityReference), 1)
               << QStringLiteral("} else {")
               << indentLines(m_scope.writeVisibilityCode(m_target, m_alpha, opacityReference), 1)
               << QStringLiteral("}") << QStringLiteral("%1.bcOpacitiyActive=!flag;").arg(r);
        break;
    case Hide:
        // Besides the style, bcVisible is cleared, because the opacity code of the logic blocks
        // reads it to decide whether a raised opacity may show the element again.
        m_body << m_scope.writeElementUpdates(m_target, false, false, QString()) << styleTransitionNone()
               << QStringLiteral("%1.style.visibility='hidden';").arg(r) << QStringLiteral("%1.bcVisible=false;").arg(r);
        break;
    case Show: {
        // An opacity of '0' gives Number 0 and is a non-empty string, so the element stays hidden;
        // an unset opacity is the empty string and counts as opaque. 'inherit' keeps the element
        // hidden inside a hidden parent.
        m_body << m_scope.writeElementUpdates(m_target, true, false, QString()) << styleTransitionNone()
               << QStringLiteral("%1.style.visibility=(Number(%1.style.opacity)>0||!%1.style.opacity)?'inherit':'hidden';")
                      .arg(r)
               << QStringLiteral("%1.bcVisible=true;").arg(r);
        const auto *external = dynamic_cast<const SkinElementExternal *>(m_target.get());
        if (external && external->unloadOnHide)
            m_body << QStringLiteral("%1.bcSubElement.src=%1.bcText;").arg(r);
        break;
    }
    case ToggleVisible:
        // The property is flipped before it is read, so flag holds the new state that the body's
        // visibility test uses.
        m_declarations << QStringLiteral("%1.bcVisible = !%1.bcVisible;").arg(r)
                       << QStringLiteral("var flag=%1.bcVisible;").arg(r);
        m_body << m_scope.writeElementUpdates(m_target, true, true, QString()) << styleTransitionNone()
               << QStringLiteral("%1.style.visibility=((flag)&&(Number(%1.style.opacity)>0||!%1.style.opacity))?'inherit':'hidden';")
                      .arg(r);
        break;
    case TriggerClick:
        // Passing the element to call makes it the value of this inside the handler, as in a real
        // click.
        m_body << QStringLiteral("%1.onclick.call(%1);").arg(r);
        break;
    case SetZIndex:
        m_body << QStringLiteral("%1.style.zIndex = %2;").arg(r, m_v1);
        break;
    case Add:
    case Remove:
        // Unlike visibility, display 'none' takes the element out of the layout, so the ancestors
        // are updated after the style has changed.
        m_body << (m_action.type == Add ? QStringLiteral("%1.style['display']='inline';").arg(r)
                                        : QStringLiteral("%1.style['display']='none';").arg(r))
               << ancestorRelayout(r);
        break;
    default:
        break;
    }
}
