/*
 * Writes the script for a node marker and the copies of its template elements. The creation lines
 * set up the node id and the empty bcMarkerInstances list and enter the marker in nodeMarker; the
 * behaviour lines later fill that list, so they depend on the creation lines having run. Each look
 * is instantiated from its template's class, shifted so that its anchor lies on the marker, and
 * connected to the player events that the template handles. A marker without click actions gets a
 * default click that opens its node.
 */
#include "skinscript/jsskinelementmarker.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"

#include "skin/skinelementaction.h"
#include "skin/skinelementmarker.h"

#include <cmath>

JsSkinElementMarker::JsSkinElementMarker(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElement(scopeArg, modelElement)
{
}

namespace jsskinelementmarker {

// The offset of an element's anchor point from its top left corner, in whole pixels.
int anchorOffset(const SkinElement &element, bool horizontal)
{
    // The anchor counts row by row through a grid of three columns: 7 gives column 1 and row 2,
    // the middle of the bottom edge.
    const int column = horizontal ? element.anchor % 3 : element.anchor / 3;
    const int start = horizontal ? element.borderLeft() : element.borderTop();
    const int borders = horizontal ? element.borderHorizontal() : element.borderVertical();
    const double size = horizontal ? element.width() : element.height();
    // The middle lies half the content size past the leading border, the far edge past both
    // borders. With a width of 100, a left border of 2 and 4 for both, the offsets are 52 and 104.
    if (column == 1)
        return int(std::lround(start + size / 2.0));
    if (column == 2)
        return int(std::lround(borders + size));
    return 0;
}

} // namespace jsskinelementmarker

QStringList JsSkinElementMarker::writeCreate()
{
    QStringList lines = JsSkinElement::writeCreate();
    const auto *model = modelAs<SkinElementMarker>();
    lines << QStringLiteral("el.bcMarkerNodeId=%1;").arg(jsSingleQuoted(model ? model->nodeId : QString()))
          << QStringLiteral("el.bcMarkerInstances = [];") << QStringLiteral("nodeMarker.push(el);");
    return lines;
}

QStringList JsSkinElementMarker::writeIsActive()
{
    // The comparison makes the answer false, not undefined, as long as bcIsMarkerActive has not
    // been set.
    return {QStringLiteral("me._%1.bcIsActive=function() {").arg(scriptName()),
            QStringLiteral("\treturn this.bcIsMarkerActive==true;"), QStringLiteral("}")};
}

QStringList JsSkinElementMarker::writeElementNodeId()
{
    // A node id in braces names the node; a tag stands for several nodes and gives none.
    return {QStringLiteral("el.bcElementNodeId=function() {"),
            QStringLiteral("\tvar hs=String(this.bcMarkerNodeId);"),
            QStringLiteral("\tif (hs.charAt(0)=='{') { // }"),
            QStringLiteral("\t\treturn hs.substr(1, hs.length - 2);"),
            QStringLiteral("\t}"),
            QStringLiteral("\treturn '';"),
            QStringLiteral("}")};
}

void JsSkinElementMarker::writeLook(QStringList &lines, const SkinElementSPtr &look, const QString &word)
{
    const QString n = QStringLiteral("me._") + scriptName();
    const QString lower = word.toLower();
    // A missing look still takes its place in the list as null, so entry 0 is the normal look and
    // entry 1 the active one.
    if (!look) {
        lines << QStringLiteral("%1.bcMarker%2=null;").arg(n, word)
              << QStringLiteral("%1.bcMarkerInstances.push(null);").arg(n);
        return;
    }
    // Two script names come from this base: the plain one holds the copy's element, and the one
    // ending in Inst holds the class instance whose event methods are called below.
    const QString copy = QStringLiteral("%1__%2").arg(n, lower);
    const QString instance = QStringLiteral("cloned%1Element").arg(word);
    // The normal copy inherits the marker's visibility, while the active one starts hidden.
    lines << QStringLiteral("var %1 = new SkinElement_%2_Class(this,%3);").arg(instance, look->scriptName, n)
          << QStringLiteral("%1 = %2._%3;").arg(copy, instance, look->scriptName)
          << QStringLiteral("%1Inst = %2;").arg(copy, instance)
          << QStringLiteral("%1.style.visibility='%2';")
                 .arg(copy, lower == QLatin1String("normal") ? QStringLiteral("inherit") : QStringLiteral("hidden"))
          // The copy's anchor point sits on the marker's own position.
          << QStringLiteral("%1.style.left='%2px';").arg(copy).arg(-jsskinelementmarker::anchorOffset(*look, true))
          << QStringLiteral("%1.style.top='%2px';").arg(copy).arg(-jsskinelementmarker::anchorOffset(*look, false))
          << QStringLiteral("%1.bcMarker%2=%3;").arg(n, word, copy)
          << QStringLiteral("%1.bcMarkerInstances.push(%2);").arg(n, instance);
    // Every player event that the template's class listens to reaches the copy.
    const JavaScriptSkinBase *lookScope = scope && scope->writer() ? scope->writer()->scopeOf(look) : nullptr;
    if (!lookScope)
        return;
    // Reads the event code that the template's scope holds at this moment; events added to it
    // later would not be forwarded. Keys with a leading underscore and events without code are
    // skipped, so no call to an event method is written for them.
    for (auto it = lookScope->eventCode.constBegin(); it != lookScope->eventCode.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1Char('_')) || it.value().isEmpty())
            continue;
        appendEventCode(it.key(), {QStringLiteral("%1Inst.bcEvent_%2();").arg(copy, it.key())});
    }
}

QStringList JsSkinElementMarker::writeBehaviour()
{
    const auto *model = modelAs<SkinElementMarker>();
    if (!model || !scope || !scope->skin())
        return QStringList();
    const QString n = QStringLiteral("me._") + scriptName();
    const SkinElementSPtr normal = element->resolveTarget(model->normalCloneId, false);
    const SkinElementSPtr active = element->resolveTarget(model->activeCloneId, false);
    QStringList lines;
    // The copies go first among the marker's children: normal, active, then its own.
    auto putFirst = [&](const QString &copy) {
        lines << QStringLiteral("if (%1.firstChild) {").arg(n)
              << QStringLiteral("\t%1.insertBefore(%2,%1.firstChild);").arg(n, copy) << QStringLiteral("} else {")
              << QStringLiteral("\t%1.appendChild(%2);").arg(n, copy) << QStringLiteral("}");
    };
    // Normal must come before Active here, because each call appends one entry to
    // bcMarkerInstances and the position tells the looks apart.
    writeLook(lines, normal, QStringLiteral("Normal"));
    writeLook(lines, active, QStringLiteral("Active"));
    // Each copy is inserted at the very front, so the active one goes in first and the normal one
    // then lands before it.
    if (active)
        putFirst(n + QStringLiteral("__active"));
    if (normal)
        putFirst(n + QStringLiteral("__normal"));
    // Runs after the insertions, so the copies are listed here again as child nodes. With both
    // looks and one child of its own, the marker ends up with 2 + 3 = 5 entries.
    lines << QStringLiteral("for (var i = 0; i < %1.childNodes.length; i++) {").arg(n)
          << QStringLiteral("\t%1.bcMarkerInstances.push(%1.childNodes[i]);").arg(n) << QStringLiteral("}");
    return lines;
}

void JsSkinElementMarker::writeEventHandlers()
{
    const auto *model = modelAs<SkinElementMarker>();
    if (!model || model->nodeId.isEmpty())
        return;
    const int clickSource = 3;
    // Any click action on the marker suppresses the default, so a click never triggers both.
    if (hasActionFrom({clickSource}))
        return;
    // Without click actions of its own, a click on the marker opens its node.
    addClickCode({QStringLiteral("player.openNext(%1);").arg(jsSingleQuoted(model->nodeId))});
}

void JsSkinElementMarker::writeActiveChange()
{
}
