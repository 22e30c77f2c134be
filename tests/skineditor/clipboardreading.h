// XML text on the clipboard read as the skin editor pastes it: elements, actions,
// modifiers, variables and logic blocks read into their records, the paste menu's entry
// text, and the polygon clipboard of the object view. The clipboard corpus test and the
// fuzz target read through here.
#pragma once

#include "config/bcpolygontext.h"
#include "config/bcxmlreader.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/skintree.h"

#include <QDomDocument>

// The root tag of the document read; empty for text that is no clipboard document.
inline QString readClipboardXml(const QString &text)
{
    SkinTree::pasteEntryText(text, false);
    SkinTree::pasteEntryText(text, true);
    QList<QPolygon> polygons;
    int rootNodes = 0;
    polygonsFromClipboardText(text, &polygons, &rootNodes);

    QDomDocument document;
    if (!BcXmlReader::readClipboard(text, &document))
        return QString();
    const QDomElement root = document.documentElement();
    const QString tag = root.tagName();
    SkinSPtr skin = makeSkin();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (tag == QLatin1String("skin")) {
            VlmConfigSkinElement node(e);
            readSkinElement(skin->rootElement, &node, nullptr);
        } else if (tag == QLatin1String("actions")) {
            SkinElementAction action(skin->rootElement);
            VlmConfigSkinElementAction node(e);
            readAction(action, &node);
        } else if (tag == QLatin1String("modifiers")) {
            SkinElementModifier modifier(skin->rootElement);
            VlmConfigSkinElementModifier node(e);
            readModifier(modifier, &node);
        } else if (tag == QLatin1String("variables")) {
            SkinVariable variable;
            VlmConfigSkinVariable node(e);
            readVariable(variable, &node);
        }
    }
    if (tag == QLatin1String("logicblock")) {
        SkinElementLogicBlock block(skin->rootElement, 0);
        VlmConfigSkinElementLogic node(root);
        readLogicBlock(block, &node);
    }
    // What was read is written out again, as a copy would be.
    skin->toXml(nullptr);
    return tag;
}
