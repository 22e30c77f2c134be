/*
 * Holds the table of action events and the two lookups over it. A stored number leads to its row,
 * and the row to the script section in which an action's code is collected; for a variable's
 * change the section also carries the variable's name. Numbers without a row and events without a
 * section both end in an empty section name, so callers need no check of their own before asking.
 */
#include "skin/skinactionsource.h"

#include "skin/skinrowlookup.h"

#include <QCoreApplication>

// Built at the first call and kept until the program ends, so references to the list and pointers
// to its rows stay valid. The names are only marked for translation here, not translated: whoever
// shows one looks it up in the "Action Source" context, and the table does not depend on the
// language in use when it was built.
const QList<SkinActionSourceRow> &skinActionSources()
{
    using S = SkinActionSource;
    using G = SkinActionSourceGroup;
    using K = SkinKeyEvent;
    // Rows stand in ascending stored number, while rank orders the editor's list: Mouse Hover is
    // stored as 10 but has rank 4, between Pressed (3) and Mouse Down (5). The ranks 0 to 20 are
    // each used once, and events that are not offered have -1. Key and section are separate names
    // and often differ: Mouse Enter is written as "enter" but fills the section "mouseover". An
    // old key, such as "dectivate" for Deactivate, stands beside the key that is written.
    static const QList<SkinActionSourceRow> rows = {
        {S::None, "none", nullptr, QT_TRANSLATE_NOOP("Action Source", "None"), nullptr, false, K::None, G::Top, 0},
        {S::Start, "init", nullptr, QT_TRANSLATE_NOOP("Action Source", "Start"), "_lateinit", false, K::None, G::Top,
            12},
        {S::ConfigLoaded, "viewerinit", nullptr, QT_TRANSLATE_NOOP("Action Source", "Config Loaded"), "configloaded",
            false, K::None, G::Top, 13},
        {S::Click, "click", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Click"), "click", false, K::Click,
            G::Top, 1},
        {S::DoubleClick, "doubleclick", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Double-Click"), "dblclick",
            false, K::None, G::MoreMouse, 2},
        {S::Pressed, "pressed", nullptr, QT_TRANSLATE_NOOP("Action Source", "Pressed"), "pressed", false, K::Held,
            G::MoreMouse, 3},
        {S::MouseDown, "mousedown", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Down"), "mousedown", false,
            K::Down, G::MoreMouse, 5},
        // The key skin files have always carried.
        {S::MouseUp, "maouseup", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Up"), "mouseup", false, K::Up,
            G::MoreMouse, 6},
        {S::MouseEnter, "enter", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Enter"), "mouseover", false,
            K::None, G::MoreMouse, 7},
        {S::MouseLeave, "leave", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Leave"), "mouseout", false,
            K::None, G::MoreMouse, 8},
        {S::MouseHover, "over", nullptr, QT_TRANSLATE_NOOP("Action Source", "Mouse Hover"), "mousehover", false,
            K::None, G::MoreMouse, 4},
        {S::ImagesReady, "loaded", nullptr, QT_TRANSLATE_NOOP("Action Source", "Images Ready"), "imagesready", false,
            K::None, G::Top, 14},
        {S::BeforeNodeChange, "reload", nullptr, QT_TRANSLATE_NOOP("Action Source", "Before Node Change"),
            "beforechangenode", false, K::None, G::NotOffered, -1},
        {S::TilesReady, "loadedlevels", nullptr, QT_TRANSLATE_NOOP("Action Source", "Tiles Ready"), "tilesready",
            false, K::None, G::Tiles, 18},
        {S::TilesRequested, "reloadlevels", nullptr, QT_TRANSLATE_NOOP("Action Source", "Tiles Requested"),
            "tilesrequested", false, K::None, G::Tiles, 17},
        {S::FullScreenEnter, "enterfullscreen", nullptr, QT_TRANSLATE_NOOP("Action Source", "Full Screen Enter"),
            "fullscreenenter", false, K::None, G::FullScreen, 15},
        {S::FullScreenExit, "exitfullscreen", nullptr, QT_TRANSLATE_NOOP("Action Source", "Full Screen Exit"),
            "fullscreenexit", false, K::None, G::FullScreen, 16},
        {S::Activate, "activate", nullptr, QT_TRANSLATE_NOOP("Action Source", "Activate"), "activate", false, K::None,
            G::Activation, 9},
        {S::Deactivate, "deactivate", "dectivate", QT_TRANSLATE_NOOP("Action Source", "Deactivate"), "deactivate",
            false, K::None, G::Activation, 10},
        {S::VariableChanged, "variablechanged", nullptr, QT_TRANSLATE_NOOP("Action Source", "Variable Changed"),
            "varchanged_", true, K::None, G::Top, 20},
        {S::NodeChanged, "nodechanged", nullptr, QT_TRANSLATE_NOOP("Action Source", "Node Changed"), "changenode",
            false, K::None, G::NotOffered, -1},
        {S::MediaEnded, "mediaended", nullptr, QT_TRANSLATE_NOOP("Action Source", "Media Ended"), "mediaended", false,
            K::None, G::Top, 11},
        {S::PlayerStateChanged, "playerstatechanged", nullptr,
            QT_TRANSLATE_NOOP("Action Source", "Player State Changed"), "playerstatechanged", false, K::None, G::Top,
            19},
        {S::VrEnter, "entervr", nullptr, QT_TRANSLATE_NOOP("Action Source", "VR Enter"), "entervr", false, K::None,
            G::NotOffered, -1},
        {S::VrExit, "exitvr", nullptr, QT_TRANSLATE_NOOP("Action Source", "VR Exit"), "exitvr", false, K::None,
            G::NotOffered, -1},
        {S::PlayerClick, "playerclick", nullptr, QT_TRANSLATE_NOOP("Action Source", "Player Mouse Click"),
            "playerclick", false, K::None, G::NotOffered, -1},
        {S::PlayerDoubleClick, "playerdoubleclick", nullptr,
            QT_TRANSLATE_NOOP("Action Source", "Player Mouse Double-Click"), "playerdblclick", false, K::None,
            G::NotOffered, -1},
        {S::PlayerDown, "playerdown", nullptr, QT_TRANSLATE_NOOP("Action Source", "Player Mouse Down"), "playerdown",
            false, K::None, G::NotOffered, -1},
        {S::PlayerUp, "playerup", nullptr, QT_TRANSLATE_NOOP("Action Source", "Player Mouse Up"), "playerup", false,
            K::None, G::NotOffered, -1},
    };
    return rows;
}

// The number may come straight from a skin file, so callers have to expect null, as
// skinActionSourceSection() does.
const SkinActionSourceRow *skinActionSourceRow(int stored)
{
    return skinRowOfNumber(skinActionSources(), stored, &SkinActionSourceRow::source);
}

// The variable name matters only for a row marked perVariable and is ignored for the others.
QString skinActionSourceSection(int stored, const QString &variableName)
{
    const SkinActionSourceRow *row = skinActionSourceRow(stored);
    // Two cases share the empty result: a number that no event has, such as 99, and None (0),
    // which has a row but no section.
    if (!row || !row->section)
        return QString();
    const QString section = QString::fromLatin1(row->section);
    // Stored number 19 with the variable "lang" gives "varchanged_lang", so each variable gets a
    // section of its own; stored number 3 gives "click" whatever name is passed.
    return row->perVariable ? section + variableName : section;
}
