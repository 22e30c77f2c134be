/*
 * Generates the script class of a hotspot template, named after the element's scriptName. The
 * constructor's fixed head comes first, then the element's logic and child code is produced
 * through the inherited writers, and the event functions, the optional 3D settings and the timer
 * function are collected into one indented body. The class ends by publishing the template's
 * element as __div.
 */
#include "skinscript/javascriptskinhotspot.h"

#include "skinscript/jsliteral.h"

#include "common/bctextutils.h"
#include "skin/skinelementhotspot.h"

JavaScriptSkinHotspot::JavaScriptSkinHotspot(JavaScriptSkin *writer)
    : JavaScriptSkinBase(writer)
{
}

JavaScriptSkinHotspot::~JavaScriptSkinHotspot() = default;

QStringList JavaScriptSkinHotspot::writeListeners()
{
    // Without an element there is no name for the class, so nothing is written.
    if (!element)
        return QStringList();
    const QString name = element->scriptName;
    QStringList lines;
    // A url in braces names a node: '{node1}' has 7 characters, and substr(1, 5) leaves 'node1'. A
    // url that does not start with a brace gives an empty node id.
    lines << QStringLiteral("function SkinHotspotClass_%1(parentScope,hotspot) {").arg(name)
          << QStringLiteral("\tvar me=this;") << QStringLiteral("\tvar flag=false;")
          << QStringLiteral("\tvar hs='';") << QStringLiteral("\tme.parentScope=parentScope;")
          << QStringLiteral("\tme.hotspot=hotspot;") << QStringLiteral("\tvar nodeId=String(hotspot.url);")
          << QStringLiteral("\tnodeId=(nodeId.charAt(0)=='{')?nodeId.substr(1, nodeId.length - 2):''; // }")
          << QStringLiteral("\tme.bcUserdata=skin.player.userdata;")
          << QStringLiteral("\tme.elementMouseDown={};") << QStringLiteral("\tme.elementMouseOver={};")
          << QStringLiteral("\tme.findElements=function(id,regex) {")
          << QStringLiteral("\t\treturn skin.findElements(id,regex);") << QStringLiteral("\t}");

    kind = HotspotTemplateScript;
    writeVariableLogic();
    writeAppendChild(element, element, false);

    QStringList body = writeEventFunctions(QString());
    // The hotspot pointer may be null, and the 3D settings are then left out like those of a
    // hotspot without distortion.
    if (hotspot && hotspot->distort) {
        body << QStringLiteral("me.bcUse3d=true;")
             << QStringLiteral("me.bc3dDistance=%1;").arg(jsShortestNumber(double(hotspot->distortDistance)));
    }
    const QStringList timer = eventCode.value(QStringLiteral("_timer"));
    if (!timer.isEmpty()) {
        // The function is defined and then run once while the instance is being built.
        body << QStringLiteral("\tme.hotspotTimerEvent=function() {") << indentLines(timer, 2)
             << QStringLiteral("\t}") << QStringLiteral("\tme.hotspotTimerEvent();");
    }
    lines << indentLines(body, 1);
    // Reads the element's property, so it has to follow the body.
    lines << QStringLiteral("\t\tme.__div = me._%1;").arg(name);
    lines << QStringLiteral("};");
    return lines;
}
