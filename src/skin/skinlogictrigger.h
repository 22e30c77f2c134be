// Every trigger a logic block's condition can test, declared once: the number skin.xml
// stores, its key, the name the editor shows and the player expression the script
// writer compares. Adding a trigger is one row here.
#pragma once

#include <QList>
#include <QString>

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

struct SkinLogicTriggerRow
{
    SkinLogicTrigger trigger;
    const char *key;
    const char *name;   // translated in the context "Logic Trigger"
    const char *script; // the player expression; null: no condition is written
    SkinTriggerSubject subject;
};

// Every trigger, in ascending stored number.
const QList<SkinLogicTriggerRow> &skinLogicTriggers();
// The row of a stored number; null for a number no trigger has.
const SkinLogicTriggerRow *skinLogicTriggerRow(int stored);
