// Every trigger a logic block's condition can test, declared once: the number skin.xml
// stores, its key, the name the editor shows and where its menu offers it, the kind of
// value it compares and the values, comparisons and range the editor offers, the player
// expression the script writer compares and the player events after which it may change.
// Adding a trigger is one row here.
#pragma once

#include "skin/skinlogiccomparison.h"
#include "skin/skinplayerevent.h"

#include <QList>
#include <QString>

class BcEnumTable;

// The stored number of each trigger; the numbers are what skin files carry.
enum class SkinLogicTrigger : int {
    PlayerWidth = 0,
    PlayerHeight = 1,
    FullScreen = 2,
    MouseOver = 3,
    MouseDown = 4,
    MouseOverParent = 5,
    MouseDownParent = 6,
    Pan = 7,
    Tilt = 8,
    Fov = 9,
    Active = 10,
    Loading = 11,
    LoadingTiles = 12,
    Visited = 13,
    Tags = 14,
    ViewMode = 15,
    ViewState = 16,
    PolyMode = 17,
    Variable = 18,
    IsMobile = 19,
    AutoRotating = 20,
    Projection = 21,
    PlayerAspectRatio = 22,
    Host = 23,
    IsTour = 24,
    GyroAvailable = 25,
    GyroActive = 26,
    OperatingSystem = 27,
    Browser = 28,
    NodeId = 29,
    Placeholder = 30,
    ClonerCount = 31,
    ClonerTagId = 32,
    ClonerTitle = 33,
    ClonerIndex = 34,
    VrAvailable = 35,
    VrActive = 36,
    HasTouch = 37,
    HotspotPlayerX = 38,
    HotspotPlayerY = 39,
    HotspotDistanceFromEdges = 40,
    IsClosestToCenter = 41,
    TourHasMap = 42,
    TourHasFloorPlan = 43,
    NodeOnFloorPlan = 44,
    Language = 45,
    NodeCount = 46,
    HasSounds = 47,
    ClonerDescription = 48,
    BrowserTheme = 49,
    SoundsPermitted = 50,
    PointHotspotsCount = 51,
    TranslationsCount = 52,
    Column = 53,
    Row = 54,
    State = 55,
    ColumnsCount = 56,
    RowsCount = 57,
    ViewStatesCount = 58,
    Zoom = 59,
    HasZoom = 60,
    CanPanRight = 61,
    CanPanLeft = 62,
    CanTiltUp = 63,
    CanTiltDown = 64,
    CanZoomIn = 65,
    CanZoomOut = 66,
};

// What a trigger's expression names in its "%1": nothing, the element whose block it
// is, or that element's parent. A trigger that names one has no expression where there
// is none (a variable's block has no element).
enum class SkinTriggerSubject { None, Element, Parent };

// The kind of value a trigger compares, which says how the editor edits the compare value
// and how the script writer compares it.
enum class SkinTriggerValue {
    Fixed,       // no value the editor offers to change
    Number,      // a number with two decimals
    WholeNumber, // a count or an index
    Boolean,     // true or false
    Choice,      // one of the row's choices, stored as its number
    Line,        // a text typed on one line, compared as a text
    TextList,    // a text typed or picked from a list, compared as a text
    Languages,   // the same, the list offering the language codes
    Tags,        // a tag of the node's user data
    Variable,    // as the condition's skin variable's type says
    Placeholder, // as the condition's placeholder says
};

// The submenu of the editor's trigger menu that offers a trigger.
enum class SkinTriggerMenu { NotOffered, Player, Mouse, View, Project, State, Cloner, Advanced, Variables,
                             Placeholders };

// One value of a trigger that chooses from a list: its name from an enumeration table, or
// its own name translated in the context "LogicEditTable".
struct SkinTriggerChoice
{
    int value;
    const BcEnumTable *table;
    const char *name;

    QString text() const;
};

struct SkinLogicTriggerRow
{
    SkinLogicTrigger trigger;
    const char *key;
    const char *name;   // translated in the context "Logic Trigger"
    const char *script; // the player expression; null: no condition is written
    SkinTriggerSubject subject;
    SkinTriggerValue value = SkinTriggerValue::Fixed;
    // The player events after which the trigger's value may change.
    QList<SkinPlayerEvent> events;
    SkinTriggerMenu menu = SkinTriggerMenu::NotOffered;
    int menuRank = 0; // the place in its submenu, from 0
    // What a condition's compare value becomes when the trigger is chosen; null keeps it.
    const char *initialValue = nullptr;
    // The comparisons the editor offers, in its order; none: the editor offers none.
    QList<SkinLogicComparison> comparisons;
    // The range of a number, and whether it is a percentage.
    double minimum = 0;
    double maximum = 1000000;
    bool percent = false;
    QList<SkinTriggerChoice> choices;
};

// Every trigger, in ascending stored number.
const QList<SkinLogicTriggerRow> &skinLogicTriggers();
// The row of a stored number; null for a number no trigger has.
const SkinLogicTriggerRow *skinLogicTriggerRow(int stored);
// Whether the script writer compares the trigger's value as a text.
bool isTextTrigger(const SkinLogicTriggerRow &row);
