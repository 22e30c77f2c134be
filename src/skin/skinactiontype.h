// Every skin action type declared once: the number skin.xml stores, its keys, the name
// the editor shows, the category of the editor's "Action:" list, the form of its stored
// parameters, how the editor lays it out and which script writer turns it into player
// code. The enumeration tables, the editor and the script writers all read this one
// table; adding an action type is one row here plus its script.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <limits>

// The stored number of each type; the numbers are what skin files carry and never change.
enum class SkinActionType : int {
    None = 0,
    PanLeft = 1,
    PanRight = 2,
    TiltUp = 3,
    TiltDown = 4,
    ZoomIn = 5,
    ZoomOut = 6,
    GoToUrl = 7,
    GoToNext = 8,
    DefaultView = 9,
    MoveToDefaultView = 10,
    SetView = 11,
    MoveToView = 12,
    ToggleFullScreen = 13,
    EnterFullScreen = 14,
    ExitFullScreen = 15,
    SetPosition = 16,
    ChangePosition = 17,
    TogglePosition = 18,
    SetRelativePosition = 19,
    ChangeRelativePosition = 20,
    ScrollIntoView = 21,
    SetAngle = 22,
    ChangeAngle = 23,
    ToggleAngle = 24,
    StartAutoRotate = 25,
    StopAutoRotate = 26,
    ToggleAutoRotate = 27,
    SetScale = 28,
    ChangeScale = 29,
    ToggleScale = 30,
    SetAlpha = 31,
    ChangeAlpha = 32,
    ToggleAlpha = 33,
    Hide = 34,
    Show = 35,
    PlayVideo = 36,
    StopVideo = 37,
    PauseVideo = 38,
    FastForwardVideo = 39,
    RewindVideo = 40,
    StepForwardVideo = 41,
    StepBackwardVideo = 42,
    ToggleVisible = 43,
    TriggerClick = 44,
    SetValue = 45,
    PlayMedia = 46,
    StopMedia = 47,
    PauseMedia = 48,
    PlayPauseMedia = 49,
    ActivateMedia = 50,
    SeekMedia = 51,
    VisibilityMedia = 52,
    MediaSpeed = 53,
    SetVolume = 54,
    ChangeVolume = 55,
    Mute = 56,
    Unmute = 57,
    ToggleMuted = 58,
    SetViewState = 59,
    SetViewMode = 60,
    SetPolygonMode = 61,
    SetVariableValue = 62,
    PlayStopMedia = 63,
    ChangeProjection = 64,
    StartAnimation = 65,
    SetLensFlares = 66,
    SetPolygonColor = 67,
    ChangeMap = 68,
    MapZoomIn = 69,
    MapZoomOut = 70,
    MapZoomBounds = 71,
    CenterNode = 72,
    MapSetFilter = 73,
    MapSetLayer = 74,
    SetTransition = 75,
    Gyro = 76,
    ScrollBy = 77,
    EnterVR = 78,
    ExitVR = 79,
    ToggleVR = 80,
    AddElement = 81,
    RemoveElement = 82,
    SetSize = 83,
    ChangeSize = 84,
    SetLanguage = 85,
    SetAutoRotateFilter = 86,
    SetZIndex = 87,
    MapSetZoom = 88,
    ResumeAnimation = 89,
    PauseAutoRotate = 90,
    ResumeAutoRotate = 91,
    StartAutoplay = 92,
    VRSkinVisibility = 93,
    ChangeMargin = 94,
    SetZoom = 95,
    SetColumnRow = 96,
    MoveToColumnRow = 97,
};

// The categories of the editor's "Action:" list; a category's number is the number of
// its first type, as the list stores it.
enum class SkinActionCategory : int {
    Unlisted = -1, // offered by no list and selecting no category
    None = 0,
    ObjectMovement = 1,
    GoToUrl = 7,
    View = 9,
    FullScreen = 14,
    PositionSize = 16,
    Angle = 22,
    AutoRotate = 25,
    Scale = 28,
    Alpha = 31,
    Visibility = 35,
    TriggerClick = 44,
    SetValue = 45,
    Media = 46,
    Volume = 54,
    SetViewState = 59,
    PlayerSettings = 60,
    SetVariableValue = 62,
};

// The forms of the stored parameters (the action's value and second value) a type takes;
// the editor keeps one codec per form.
enum class SkinActionParameters {
    None,                // no parameters: both texts stay empty
    Number4,             // a number with four decimals (a speed, an angle, an alpha)
    Speed,               // a speed with four decimals and no second value
    Number2,             // a number with two decimals and no second value
    Integer,             // an integer and no second value
    ViewState,           // a view state and the speed of the change
    ViewMode,            // a mode of the mode list and an optional hotspot id
    PolygonMode,         // a polygon mode; the hotspot id with the modes on one hotspot
    PolygonColor,        // a hotspot id and "#aarrggbb/#aarrggbb"
    Language,            // a language code
    Margin,              // a side and a size with its unit
    AutoRotate,          // "speed[/delay[/return]]"
    View,                // "pan/tilt/fov" or "column/row/zoom"
    ViewWithSpeed,       // the same and the speed of the move
    Url,                 // the URL and the window
    Coordinates,         // "x/y"
    RelativeCoordinates, // "x/y" or "x/y/limit x/limit y"
    Scale,               // "x/y" as factors
    ValueParameter,      // a value and the element parameter it sets
    MediaChoice,         // an entry of the type's list
    Volume,              // a level as a factor
    Variable,            // an operation and its operand
};

// Which writer turns an action of the type into script.
enum class SkinActionScript {
    None,    // the player has no call for it: nothing is written
    Player,  // a player call, independent of the element
    Element, // code that changes or drives one skin element (or the player's sounds)
};

// Where the editor's "Target:" list takes its entries from.
enum class SkinActionTarget {
    None,        // the type has no target
    Element,     // the skin's elements
    ValueTarget, // the elements whose value an action can set
    Media,       // the media elements and video services
    Sound,       // the skin's sounds; "_all" besides where the type sets no level
};

// The transition rows the editor shows for a type.
enum class SkinActionTransition {
    None,
    Timed, // duration, easing function and delay
    Fade,  // the duration; easing and delay too once an action of the type is stored
};

// A number box of the editor: its label, range, decimals, unit and step, and the value it
// starts from when the type is chosen. Texts are translated in the context "ActionEditor".
struct SkinActionEditorNumber
{
    const char *label = nullptr; // null: the box is not used
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    const char *suffix = nullptr;
    double step = 1;
    double initial = std::numeric_limits<double>::quiet_NaN(); // NaN: the box keeps its value
};

// What the editor shows of a type beyond the arrangement of its parameter form: the
// target, the transition, the labels and ranges of the form's number boxes.
struct SkinActionEditorLayout
{
    SkinActionTarget target = SkinActionTarget::None;
    SkinActionTransition transition = SkinActionTransition::None;
    // The form's number boxes in order; two boxes of one row share rowLabel.
    std::array<SkinActionEditorNumber, 3> numbers = {};
    const char *rowLabel = nullptr;
    const char *expertLabel = nullptr; // the first expert line's label; null: the first box's label
    bool expertMode = true;            // whether a type with parameters offers expert mode
    // A type without parameters drops texts stored with it instead of keeping them.
    bool dropsStoredTexts = false;
};

struct SkinActionTypeRow
{
    SkinActionType type;
    const char *key;
    // The misspelt key older files carry for the type; when there is one it is the key
    // written, so that those files read back the same.
    const char *writtenKey;
    const char *name; // translated in the context "Action Type"; null: shown by its key
    SkinActionCategory category;
    SkinActionParameters parameters;
    SkinActionScript script;
    // How the action editor shows the type beyond its parameter form; null: the form alone.
    const SkinActionEditorLayout *editor = nullptr;
};

// Every type, in ascending stored number.
const QList<SkinActionTypeRow> &skinActionTypes();
// The row of a stored number; null for a number no type has.
const SkinActionTypeRow *skinActionTypeRow(int stored);

constexpr int skinActionNumber(SkinActionType type)
{
    return static_cast<int>(type);
}
