// Every event that can start an element's action, declared once: the number skin.xml
// stores, its keys, the name the editor shows and where the editor offers it, the section
// of the element's script the action's code goes to and the key press that stands in for
// it. Adding an event source is one row here.
#pragma once

#include <QList>
#include <QString>

// The stored number of each event; the numbers are what skin files carry.
enum class SkinActionSource : int {
    None = 0,
    Start = 1,
    ConfigLoaded = 2,
    Click = 3,
    DoubleClick = 4,
    Pressed = 5,
    MouseDown = 6,
    MouseUp = 7,
    MouseEnter = 8,
    MouseLeave = 9,
    MouseHover = 10,
    ImagesReady = 11,
    BeforeNodeChange = 12,
    TilesReady = 13,
    TilesRequested = 14,
    FullScreenEnter = 15,
    FullScreenExit = 16,
    Activate = 17,
    Deactivate = 18,
    VariableChanged = 19,
    NodeChanged = 20,
    MediaEnded = 21,
    PlayerStateChanged = 22,
    VrEnter = 23,
    VrExit = 24,
    PlayerClick = 25,
    PlayerDoubleClick = 26,
    PlayerDown = 27,
    PlayerUp = 28,
};

// Where the editor's "Source" list offers an event: at the top level or in a sub-list.
enum class SkinActionSourceGroup { NotOffered, Top, MoreMouse, Activation, FullScreen, Tiles };

// What a press of the element's key does for the event: nothing, run the code while the
// key is held, or call the element's click, mouse-down or mouse-up handler.
enum class SkinKeyEvent { None, Held, Click, Down, Up };

struct SkinActionSourceRow
{
    SkinActionSource source;
    const char *key;      // the key written
    const char *oldKey;   // a key older skins carry that reads as this event; null: none
    const char *name;     // translated in the context "Action Source"
    // The section of the element's script that the action's code joins; null: none. The
    // section of a variable's change names the variable after it.
    const char *section;
    bool perVariable;
    SkinKeyEvent keyEvent;
    SkinActionSourceGroup group;
    int rank; // the place in the editor's list, from 0
};

// Every event source, in ascending stored number.
const QList<SkinActionSourceRow> &skinActionSources();
// The row of a stored number; null for a number no event has.
const SkinActionSourceRow *skinActionSourceRow(int stored);
// The section of the element's script that an action on the event fills; empty for none.
QString skinActionSourceSection(int stored, const QString &variableName);
