/*
 * Builds the JavaScript class of one cloner instance as a list of lines. The instance's container
 * and element code are gathered into a body first, and the constructor head, which depends on the
 * kind of source the cloner repeats, is put in front of it at the end. Player events do not reach
 * an instance by themselves: the parent scope receives a loop that passes each event on to the
 * instances. The parent's event code therefore has to be written out after this scope's listeners.
 */
#include "skinscript/javascriptskincloneelement.h"

#include "skinscript/jsliteral.h"

#include "common/bctextutils.h"
#include "skin/skinelementcloner.h"

JavaScriptSkinCloneElement::JavaScriptSkinCloneElement(JavaScriptSkin *writer)
    : JavaScriptSkinBase(writer)
{
}

JavaScriptSkinCloneElement::~JavaScriptSkinCloneElement() = default;

QStringList JavaScriptSkinCloneElement::writeListeners()
{
    if (!skin() || !element || !cloner)
        return QStringList();
    // Set before the element walk, because resolveReference looks through the enclosing cloners
    // only when the scope's kind is ClonerScript.
    kind = ClonerScript;
    const int source = cloner->clonerSource;
    QStringList body;
    body << QStringLiteral("\tme.__div=document.createElement('div');")
         << QStringLiteral("\tme.__div.setAttribute('style','visibility: inherit; overflow: %1;');")
                .arg(cloner->mask ? QStringLiteral("hidden") : QStringLiteral("visible"));
    // The box is left out only when both sizes are switched to CSS text and both texts are empty.
    // With an empty width text but "50%" as the height text, the box is still written.
    const bool noBox = cloner->useWidthCss && cloner->useHeightCss && cloner->widthCss.isEmpty()
                       && cloner->heightCss.isEmpty();
    if (!noBox) {
        // The size is assigned twice on purpose of order: a browser ignores an invalid style
        // value, so the cloner's own CSS size stays in force where the parameter holds no valid
        // one.
        body << QStringLiteral("\tme.__div.style.position='absolute';")
             << QStringLiteral("\tme.__div.style.left=parameter.left;")
             << QStringLiteral("\tme.__div.style.top=parameter.top;")
             << QStringLiteral("\tme.__div.style.width=%1;").arg(jsSingleQuoted(cloner->widthCss))
             << QStringLiteral("\tme.__div.style.height=%1;").arg(jsSingleQuoted(cloner->heightCss))
             << QStringLiteral("\tme.__div.style.width=parameter.width;")
             << QStringLiteral("\tme.__div.style.height=parameter.height;");
    }
    body << QStringLiteral("\tme.__div.bcIsActive = function() {");
    if (source == 0) {
        body << QStringLiteral("\t\treturn player.getCurrentNode()==me.bcNodeId;");
    } else if (source == 1) {
        // The instance's own tag and every tag of the parent's current filter must be among the
        // node's tags. With tags a and b, an instance for a is active under the filter b, but not
        // under the filter b and c.
        body << QStringLiteral("\t\tvar tags = player.userdata.tags;")
             << QStringLiteral("\t\tif (tags.indexOf(me.bcTag) == -1) return false;")
             << QStringLiteral("\t\tfor(var i=0;i<me.bcParent.bcCurrentFilter.length;i++) {")
             << QStringLiteral("\t\t\tif (tags.indexOf(me.bcParent.bcCurrentFilter[i])==-1) return false;")
             << QStringLiteral("\t\t}") << QStringLiteral("\t\treturn true;");
    } else {
        body << QStringLiteral("\t\treturn true;");
    }
    body << QStringLiteral("\t}") << QStringLiteral("\tme.__div.bcElementNodeId=function() {")
         << QStringLiteral("\t\treturn me.bcNodeId;") << QStringLiteral("\t}");

    // Has to come before the reads of eventCode below, which would miss whatever the walk files
    // there.
    writeAppendChild(element, element, true);

    const QString c = element->scriptName;
    body << indentLines(eventCode.value(QStringLiteral("_init")), 1);
    body << indentLines(eventCode.value(QStringLiteral("_lateinit")), 1);
    for (auto it = eventCode.constBegin(); it != eventCode.constEnd(); ++it) {
        // Sections with a leading underscore are not player events and get no member function. An
        // empty section gets none either, so the parent is not given a loop that does nothing.
        if (it.key().startsWith(QLatin1Char('_')) || it.value().isEmpty())
            continue;
        const QString member = eventFunctionMember(it.key());
        body << QStringLiteral("\tme%1=function(event) {").arg(member)
             << indentLines(it.value().lines(), 2) << QStringLiteral("\t};");
        // Filed under the same event key, so a parent that is itself a cloner passes the event
        // further up in its own loop. The lines are appended, so a second call would add the loop
        // again.
        if (parentScope)
            parentScope->eventCode[it.key()]
                << QStringLiteral("for(var i = 0; i < me._%1.bcInstances.length; i++) {").arg(c)
                << QStringLiteral("\tme._%1.bcInstances[i]%2(event);").arg(c, member)
                << QStringLiteral("}");
    }

    const QString parameter = source == 0   ? QStringLiteral("nodeId")
                              : source == 3 ? QStringLiteral("hotspotId")
                                            : QStringLiteral("item");
    QStringList lines;
    lines << QStringLiteral("function SkinCloner_%1_Class(%2, parentScope, bcParent, parameter) {").arg(c, parameter)
          << QStringLiteral("\tvar me=this;") << QStringLiteral("\tvar hs='';")
          << QStringLiteral("\tme.parentScope=parentScope;") << QStringLiteral("\tme.bcParent=bcParent;")
          << QStringLiteral("\tme.findElements=skin.findElements;")
          << QStringLiteral("\tme.bcIndex=parameter.index;");
    switch (source) {
    case 0:
        lines << QStringLiteral("\tme.bcNodeId=nodeId;") << QStringLiteral("\tme.bcTitle=parameter.title;");
        break;
    case 1:
        lines << QStringLiteral("\tme.bcTag = item['tag'];") << QStringLiteral("\tme.bcTitle = item['title'];")
              << QStringLiteral("\tme.bcDescription = item['description'];")
              << QStringLiteral("\tme.bcNodeCount = item['nodecount'];")
              << QStringLiteral("\tme.bcNodeId=item['firstnode'];")
              << QStringLiteral("\tlet nodeId=item['firstnode'];");
        break;
    case 3:
        // A url in braces names a node: "{node2}" has 7 characters, so substr(1, 5) gives "node2",
        // and any other url gives an empty id. The line ends in a script comment, so nothing may
        // be joined on after it.
        lines << QStringLiteral("\tme.hotspot = player.getHotspot(hotspotId);")
              << QStringLiteral("\tme.bcTag = me.hotspot.id;") << QStringLiteral("\tme.bcTitle = me.hotspot.title;")
              << QStringLiteral("\tme.bcDescription = me.hotspot.description;")
              << QStringLiteral("\tvar nodeId=String(me.hotspot.url);")
              << QStringLiteral("\tnodeId=(nodeId.charAt(0)=='{')?nodeId.substr(1, nodeId.length - 2):''; // }")
              << QStringLiteral("\tme.bcNodeId=nodeId;");
        break;
    default:
        lines << QStringLiteral("\tme.bcTag = item['tag'];") << QStringLiteral("\tme.bcTitle = item['title'];");
        break;
    }
    // Reads me.bcNodeId, so it must follow the source's assignments above.
    lines << QStringLiteral("\tme.bcUserdata=skin.player.userdata;")
          << QStringLiteral("\tme.bcUserdata.nodeid=me.bcNodeId;") << QStringLiteral("\tme.elementMouseDown={};")
          << QStringLiteral("\tme.elementMouseOver={};");
    // The element code goes last, when the instance's ids, title and mouse state objects already
    // exist.
    lines << indentLines(body, 1);
    lines << QStringLiteral("};");
    return lines;
}
