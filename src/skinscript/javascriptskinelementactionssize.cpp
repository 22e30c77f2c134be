// Resize and scroll actions.
#include "skinscript/javascriptskinelementactions.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"

#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementresizable.h"
#include "skin/skinelementtext.h"

namespace javascriptskinelementactionssize {

// The content of the single-quoted style value: a number with its unit, or an
// expression spliced in so that it is computed when the action runs.
QString extentText(const QString &value, int unit)
{
    const QString unitText = unit != 0 ? QStringLiteral("%") : QStringLiteral("px");
    bool number = false;
    value.toDouble(&number);
    if (number)
        return value + unitText;
    return QStringLiteral("' + %1 + '%2").arg(value, unitText);
}

} // namespace javascriptskinelementactionssize

void JavaScriptSkinElementActions::writeSizeOrScroll()
{
    using namespace javascriptskinelementactionssize;
    const QString &r = m_reference;

    switch (m_action.type) {
    case ScrollIntoView:
        m_body << QStringLiteral("var scrollOffX = %1.offsetLeft;").arg(r)
               << QStringLiteral("var scrollOffY = %1.offsetTop;").arg(r)
               << QStringLiteral("var domRect = %1.getBoundingClientRect();").arg(r)
               << QStringLiteral("var parentEl = %1.parentElement;").arg(r) << QStringLiteral("while (parentEl) {")
               << QStringLiteral("\tif (parentEl.bcScrollIntoView) {")
               << QStringLiteral("\t\tparentEl.bcScrollIntoView(scrollOffX, scrollOffY, domRect.width, domRect.height);")
               << QStringLiteral("\t\tbreak;") << QStringLiteral("\t}")
               << QStringLiteral("\tscrollOffX += parentEl.offsetLeft;")
               << QStringLiteral("\tscrollOffY += parentEl.offsetTop;")
               << QStringLiteral("\tparentEl = parentEl.parentElement;") << QStringLiteral("}");
        return;
    case ScrollBy:
        m_body << QStringLiteral("if (%1.bcScrollByX && %1.bcScrollByY) {").arg(r)
               << QStringLiteral("\t%1.bcScrollByXSmooth(%2);").arg(r, m_x)
               << QStringLiteral("\t%1.bcScrollByYSmooth(%2);").arg(r, m_y) << QStringLiteral("}");
        return;
    case SetSize:
    case ChangeSize:
        break;
    default:
        return;
    }

    // Hotspot and marker elements have no size of their own: a size action on them has
    // nothing to set.
    const auto *resizable = dynamic_cast<const SkinElementResizable *>(m_target.get());
    if (!resizable)
        return;
    const auto *text = dynamic_cast<const SkinElementText *>(m_target.get());
    const bool autosizedText = text && text->autosize;

    if (m_action.type == SetSize) {
        m_body << styleTransitionNone();
    } else {
        const bool animateText = text && text->wUnit == 0 && text->hUnit == 0;
        m_body << transitionBlock(animateText ? QStringLiteral("%1__text").arg(r) : r, 1000);
    }

    // Width, then height: the style of the element (or of an autosized text's inner div),
    // and the centring of an element anchored in the middle on that axis.
    for (const bool horizontal : {true, false}) {
        const QString extent = extentText(horizontal ? m_x : m_y, horizontal ? resizable->wUnit : resizable->hUnit);
        const QString property = horizontal ? QStringLiteral("width") : QStringLiteral("height");
        m_body << (autosizedText ? QStringLiteral("%1__text.style.%2 = '%3';") : QStringLiteral("%1.style.%2 = '%3';"))
                      .arg(r, property, extent);
        const bool centred = (horizontal ? m_target->horizontalAnchor() : m_target->verticalAnchor()) == 1;
        if (!centred)
            continue;
        const QString offset = horizontal ? jsGeneralNumber(m_target->xValue()) + m_target->xUnitText()
                                          : jsGeneralNumber(m_target->yValue()) + m_target->yUnitText();
        writeCenteredPosition(m_body, 0, horizontal, r, extent,
                              horizontal ? m_target->borderHorizontal() : m_target->borderVertical(), offset);
    }

    const int time = m_action.actionTransitionTime;
    if (time < 1) {
        m_body << QStringLiteral("%1.bcUpdatePosition();").arg(r) << QStringLiteral("skin.updateSize(%1);").arg(r);
    } else {
        m_body << m_scope.writeDeferredUpdatePosition(r, time)
               << m_scope.writeDeferredUpdateSize(r, double(m_action.actionTransitionDelay) + time);
    }
}
