/*
 * Writes the script function that tells a hotspot template's elements which node they belong to.
 * An address in braces answers directly; otherwise the question climbs to the parent, and where no
 * parent can answer, the player's current node is used.
 */
#include "skinscript/jsskinelementhotspot.h"

#include "skin/skinelementhotspot.h"

JsSkinElementHotspot::JsSkinElementHotspot(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElement(scopeArg, modelElement)
{
}

QStringList JsSkinElementHotspot::writeElementNodeId()
{
    // For '{node5}', substr(1, 5) strips both braces and gives node5.
    return {QStringLiteral("el.bcElementNodeId=function() {"),
            QStringLiteral("\tif (me.hotspot.url!='' && me.hotspot.url.charAt(0)=='{') { // }"),
            QStringLiteral("\t\treturn me.hotspot.url.substr(1, me.hotspot.url.length - 2);"),
            QStringLiteral("\t} else {"),
            QStringLiteral("\t\tif ((this.parentNode) && (this.parentNode.bcElementNodeId)) {"),
            QStringLiteral("\t\t\treturn this.parentNode.bcElementNodeId();"),
            QStringLiteral("\t\t} else {"),
            QStringLiteral("\t\t\treturn player.getCurrentNode();"),
            QStringLiteral("\t\t}"),
            QStringLiteral("\t}"),
            QStringLiteral("}")};
}
