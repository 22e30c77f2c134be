/*
 * Writes the class of a node marker's element: a constructor that asks its bcParent for the node
 * id, followed by the element's code, its event functions and a timer listener. The element walk
 * has to run before the event code is read, since both the event functions and the timer lines
 * come from there.
 */
#include "skinscript/javascriptskincloneparent.h"

#include "common/bctextutils.h"
#include "skin/skinelement.h"

JavaScriptSkinCloneParent::JavaScriptSkinCloneParent(JavaScriptSkin *writer)
    : JavaScriptSkinBase(writer)
{
}

QStringList JavaScriptSkinCloneParent::writeListeners()
{
    if (!element)
        return QStringList();
    QStringList body;
    body << QString() << QStringLiteral("me.findElements=function(id,regex) {")
         << QStringLiteral("\treturn skin.findElements(id,regex);") << QStringLiteral("}") << QString();
    kind = NodeMarkerScript;
    writeAppendChild(element, element, false);
    body << writeEventFunctions(QString());

    QStringList lines;
    lines << QStringLiteral("function SkinElement_%1_Class(parentScope,bcParent) {").arg(element->scriptName)
          << QStringLiteral("\tvar me=this;") << QStringLiteral("\tvar flag=false;")
          << QStringLiteral("\tme.parentScope=parentScope;") << QStringLiteral("\tme.bcParent=bcParent;")
          << QStringLiteral("\tvar nodeId=bcParent.bcElementNodeId();") << QStringLiteral("\tme.bcNodeId=nodeId;")
          << QStringLiteral("\tme.bcUserdata=skin.player.userdata;")
          << QStringLiteral("\tme.bcUserdata.nodeid=nodeId;") << QStringLiteral("\tme.elementMouseDown={};")
          << QStringLiteral("\tme.elementMouseOver={};");
    lines << indentLines(body, 1);
    // All timer lines share one listener per instance. They are joined with line breaks, so a
    // script comment in one line cannot swallow the next.
    const QStringList timer = eventCode.value(QStringLiteral("_timer"));
    if (!timer.isEmpty())
        lines << QStringLiteral("player.addListener('timer', function() { %1 });")
                     .arg(timer.join(QLatin1Char('\n')));
    lines << QStringLiteral("};");
    return lines;
}
