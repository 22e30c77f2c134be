/*
 * Builds the table that describes the skin's action types and looks up a row by its stored number.
 * Shared number boxes are declared first, layouts copy them in and add a target, a transition and
 * labels, and rows point at the layouts by address. One layout can serve several rows, so an edit
 * to it shows in the editor for each type that names it. The table is a function-local static
 * filled on the first call, and the lookup works on that same list, so callers share one set of
 * constant rows.
 */
#include "skin/skinactiontype.h"

#include "skin/skinrowlookup.h"

#include <QCoreApplication>

namespace {

// Editor texts keep the context they are translated in.
#define ACTION_EDITOR_TEXT(text) QT_TRANSLATE_NOOP("ActionEditor", text)

using Number = SkinActionEditorNumber;
using Layout = SkinActionEditorLayout;
using Target = SkinActionTarget;
using Transition = SkinActionTransition;

// No initial value is given, so it stays NaN and the box keeps its number when the user switches
// between the movement types. The box has two decimals although the Number4 form stores four.
constexpr Number speedNumber{ACTION_EDITOR_TEXT("Speed:"), 0, 100, 2};
// Offsets may be negative and are whole pixels with zero decimals. The two offset boxes are shared
// by the position, relative position and scroll layouts, so a new range here reaches all of those.
constexpr Number offsetX{ACTION_EDITOR_TEXT("X:"), -999999, 999999, 0, ACTION_EDITOR_TEXT("px")};
constexpr Number offsetY{ACTION_EDITOR_TEXT("Y:"), -999999, 999999, 0, ACTION_EDITOR_TEXT("px")};
// Unlike an offset, a size starts at 0, so the box takes no negative width; the same holds for the
// height below.
constexpr Number sizeWidth{ACTION_EDITOR_TEXT("Width:"), 0, 9999, 0, ACTION_EDITOR_TEXT("px")};
constexpr Number sizeHeight{ACTION_EDITOR_TEXT("Height:"), 0, 9999, 0, ACTION_EDITOR_TEXT("px")};
// The range is far wider than one turn: 10000 degrees is a little under 28 turns, so an angle of
// several turns can be entered. The degree sign is a plain literal outside the translation macro,
// as it reads the same in every language.
constexpr Number angleNumber{ACTION_EDITOR_TEXT("Angle:"), -10000, 10000, 1, "\u00B0"};
// The suffix is spelled out as null just to reach the step after it. With the default step of 1 a
// single click would cross the whole range from 0 to 1; with 0.1 it takes ten clicks.
constexpr Number alphaNumber{ACTION_EDITOR_TEXT("Alpha:"), 0, 1, 3, nullptr, 0.1};
// The null suffix and the step of 1 repeat the defaults because the initial value is the last
// field. Choosing a type with this box resets it to 0, where a NaN would leave the previous number
// standing.
constexpr Number panNumber{ACTION_EDITOR_TEXT("Pan:"), -360, 360, 2, nullptr, 1, 0};
constexpr Number tiltNumber{ACTION_EDITOR_TEXT("Tilt:"), -90, 90, 2, nullptr, 1, 0};
// Starts at 100 while pan and tilt start at 0, so choosing a view type sets the three boxes to 0,
// 0 and 100. A start of 0 would be in range too, but would mean a field of view with no extent.
constexpr Number fovNumber{ACTION_EDITOR_TEXT("FoV:"), 0, 360, 2, nullptr, 1, 100};
// Column and row are whole numbers from 0 to 99; with zero decimals the box cannot hold a position
// between two columns.
constexpr Number columnNumber{ACTION_EDITOR_TEXT("Column:"), 0, 99, 0, nullptr, 1, 0};
constexpr Number rowNumber{ACTION_EDITOR_TEXT("Row:"), 0, 99, 0, nullptr, 1, 0};
// This is the zoom of a column and row view, with a range of 0 to 999. The "Set Zoom" type has its
// own box with the range 1 to 99, so a change here does not reach it.
constexpr Number zoomNumber{ACTION_EDITOR_TEXT("Zoom:"), 0, 999, 2, nullptr, 1, 1};

// Shared by the six pan, tilt and zoom movement types. The inner braces fill the first of the
// three array entries; the other two keep a null label, which marks them as unused boxes.
const Layout movementLayout{Target::None, Transition::None, {speedNumber}};
// The one layout that sets dropsStoredTexts, so parameter texts stored with a "home" action are
// discarded. The arguments before it repeat defaults, as aggregate fields can be reached in order
// alone; expertMode has no effect here because the type takes no parameters.
const Layout defaultViewLayout{Target::None, Transition::None, {}, nullptr, nullptr, true, true};
// Has its own speed box instead of speedNumber because this one starts from 1 when the type is
// chosen, while speedNumber keeps whatever the box held.
const Layout moveToDefaultViewLayout{
    Target::None, Transition::None, {Number{ACTION_EDITOR_TEXT("Speed:"), 0, 100, 2, nullptr, 1, 1}}};
// The order of the boxes has to match the stored "pan/tilt/fov" text. There is no row label, so
// each box goes by its own label, and the expert line names all three parts; left null, it would
// be called "Pan:" after the first box.
const Layout setViewLayout{Target::None, Transition::None, {panNumber, tiltNumber, fovNumber}, nullptr,
    ACTION_EDITOR_TEXT("Pan/Tilt/FoV:")};
// Same boxes as setViewLayout, with a different expert label. The speed of the move belongs to the
// ViewWithSpeed form and is not one of the number boxes, whose three places are all taken.
const Layout moveToViewLayout{Target::None, Transition::None, {panNumber, tiltNumber, fovNumber}, nullptr,
    ACTION_EDITOR_TEXT("Values:")};
// Serves both the set and the move type, although their forms differ: View stores the three
// values, ViewWithSpeed adds a speed. The boxes fill the same three places as pan, tilt and field
// of view, so column, row and zoom must stay in this order.
const Layout columnRowLayout{Target::None, Transition::None, {columnNumber, rowNumber, zoomNumber}, nullptr,
    ACTION_EDITOR_TEXT("Column/Row/Zoom:")};
// The box starts at its minimum of 1, and its two decimals match those of the Number2 form. The
// two nulls are the row and expert labels, written out to reach expertMode, which is turned off.
const Layout setZoomLayout{Target::None, Transition::None,
    {Number{ACTION_EDITOR_TEXT("Zoom:"), 1, 99, 2, nullptr, 1, 1}}, nullptr, nullptr, false};
// An URL and a window are no numbers, so the array stays empty. The layout exists to switch expert
// mode off; a null layout in the row would leave it at its default of on.
const Layout goToUrlLayout{Target::None, Transition::None, {}, nullptr, nullptr, false};
// For types that need a target element and nothing else, such as hide, show and trigger click.
// Each row using it has the form None, so the expertMode default of true offers nothing there.
const Layout elementLayout{Target::Element};
// Used for setting a position and for scrolling by an amount. "Offset:" labels the row that the X
// and Y boxes share, and the expert label describes the "x/y" text of the Coordinates form.
const Layout offsetLayout{Target::Element, Transition::None, {offsetX, offsetY}, ACTION_EDITOR_TEXT("Offset:"),
    ACTION_EDITOR_TEXT("Offset X/Y:")};
// The same boxes with the duration, easing and delay rows, for the change and toggle position
// types. Keep the boxes and labels equal to offsetLayout, as both describe the same stored form.
const Layout offsetTimedLayout{Target::Element, Transition::Timed, {offsetX, offsetY}, ACTION_EDITOR_TEXT("Offset:"),
    ACTION_EDITOR_TEXT("Offset X/Y:")};
// The RelativeCoordinates form may carry two limits after the offsets, such as "10/20/100/200".
// The number boxes listed here cover the first two values; the limits appear in the expert label,
// where the parentheses mark them as optional.
const Layout relativeLayout{Target::Element, Transition::None, {offsetX, offsetY}, ACTION_EDITOR_TEXT("Offset:"),
    ACTION_EDITOR_TEXT("Offset X/Y (/Limit X/Y):")};
// The timed counterpart, for changing a relative position over a duration. It takes the same "x/y"
// text with optional limits as relativeLayout.
const Layout relativeTimedLayout{Target::Element, Transition::Timed, {offsetX, offsetY},
    ACTION_EDITOR_TEXT("Offset:"), ACTION_EDITOR_TEXT("Offset X/Y (/Limit X/Y):")};
// A size is stored in the same Coordinates form as a position. What tells them apart in the editor
// is this layout, with its width and height boxes that start at 0.
const Layout sizeLayout{Target::Element, Transition::None, {sizeWidth, sizeHeight}, ACTION_EDITOR_TEXT("Size:"),
    ACTION_EDITOR_TEXT("Size X/Y:")};
// For the change size type, which adds the transition rows to the boxes of sizeLayout. There is no
// toggle type for sizes, so a single row uses it.
const Layout sizeTimedLayout{Target::Element, Transition::Timed, {sizeWidth, sizeHeight}, ACTION_EDITOR_TEXT("Size:"),
    ACTION_EDITOR_TEXT("Size X/Y:")};
// The box is declared in place because no other type needs it. Its decimals default to 0, which
// fits the Integer form; raising them would let the user enter fractions that an integer cannot
// hold.
const Layout zIndexLayout{Target::Element, Transition::None, {Number{ACTION_EDITOR_TEXT("Z-Index:"), -9999, 9999}}};
// With no expert label, the expert line takes the label of the first box, "Angle:". The same
// fallback applies to the alpha layouts and the other layouts with one box.
const Layout angleLayout{Target::Element, Transition::None, {angleNumber}};
// Shared by the change and toggle angle types, which run over a duration; setting an angle has no
// transition and uses angleLayout.
const Layout angleTimedLayout{Target::Element, Transition::Timed, {angleNumber}};
// The box rounds to three decimals while the Number4 form holds four, so a stored 0.1234 has one
// digit more than the box can show.
const Layout alphaLayout{Target::Element, Transition::None, {alphaNumber}};
// Shared by the change and toggle alpha types, so a different range for one of them needs a layout
// of its own.
const Layout alphaTimedLayout{Target::Element, Transition::Timed, {alphaNumber}};
// Has the same contents as elementLayout, but its type takes parameters in the Scale form, so the
// expertMode default does count here. Merging the two would tie the set scale type to the types
// without parameters.
const Layout scaleLayout{Target::Element};
// For the change and toggle scale types. No number boxes are declared, so their labels and ranges
// do not come from this table.
const Layout scaleTimedLayout{Target::Element, Transition::Timed};
// ValueTarget narrows the target list to elements whose value can be set; with Element the user
// could pick one that takes no value.
const Layout setValueLayout{Target::ValueTarget};
// Shared by stop, pause and activate. The first two take no parameters and the third takes a
// MediaChoice entry, so a number box added here would turn up in the layout of all three.
const Layout mediaLayout{Target::Media};
// The single layout with the Fade transition, used by the media visibility type, which otherwise
// matches activate media in target and parameter form.
const Layout mediaFadeLayout{Target::Media, Transition::Fade};
// Shared by play, play/pause and play/stop, which store the count in the Integer form. The minimum
// is -1, so code reading the value must cope with a negative count. The box keeps its number when
// the user switches between these types.
const Layout loopLayout{Target::Media, Transition::None, {Number{ACTION_EDITOR_TEXT("Loop:"), -1, 9999999}}};
// The difference is signed, so a seek can go back as well as forward. The box starts at 15 and
// moves by one second per step. The suffix contains its own leading space, which a translation has
// to keep so that the number and unit stay apart.
const Layout seekLayout{Target::Media, Transition::None,
    {Number{ACTION_EDITOR_TEXT("Time Difference:"), -999.9, 999.9, 2, ACTION_EDITOR_TEXT(" sec"), 1, 15}}};
// Negative speeds are allowed. The step of 0.1 suits the narrow range, and choosing the type
// starts the box at 1 instead of keeping the last number, which might come from a box with another
// meaning.
const Layout mediaSpeedLayout{Target::Media, Transition::None,
    {Number{ACTION_EDITOR_TEXT("Speed:"), -9.9, 9.9, 2, nullptr, 0.1, 1}}};
// For mute, unmute and toggle muted. These set no level, so the target list offers "_all" besides
// the single sounds.
const Layout soundLayout{Target::Sound};
const Layout setVolumeLayout{Target::Sound, Transition::None,
    {Number{ACTION_EDITOR_TEXT("Level:"), 0, 100, 2, ACTION_EDITOR_TEXT("%")}}};
// A change can lower the level, so the range runs from -100 to 100. Apart from that it equals
// setVolumeLayout, including the conversion between percent and factor.
const Layout changeVolumeLayout{Target::Sound, Transition::None,
    {Number{ACTION_EDITOR_TEXT("Level:"), -100, 100, 2, ACTION_EDITOR_TEXT("%")}}};
// The one timed layout without a target, since the margin belongs to the player and not to an
// element. The side and the size with its unit come from the Margin form, so no number boxes are
// listed, and expert mode is off.
const Layout marginLayout{Target::None, Transition::Timed, {}, nullptr, nullptr, false};

} // namespace

// The list is created on the first call and C++ guards that initialization, so threads calling at
// the same time still get one finished list. Later calls just return the reference. The layouts
// the rows point at are at namespace scope and last as long as the program, so the pointers do not
// dangle.
const QList<SkinActionTypeRow> &skinActionTypes()
{
    // A row's position equals its stored number, from 0 for None to 97 for MoveToColumnRow, so a
    // new type goes at the end with the next number. A row that stops after the script field has a
    // null editor layout. Names are not unique: "Zoom In", "Zoom Out" and "Set Zoom" each occur
    // for a view type and a map type, so identify a type by number or key. The map types have the
    // script None and produce no player code.
    static const QList<SkinActionTypeRow> rows = {
        {SkinActionType::None, "none", nullptr, QT_TRANSLATE_NOOP("Action Type", "None"), SkinActionCategory::None,
            SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::PanLeft, "panleft", nullptr, QT_TRANSLATE_NOOP("Action Type", "Pan Left"),
            SkinActionCategory::ObjectMovement, SkinActionParameters::Number4, SkinActionScript::Player, &movementLayout},
        {SkinActionType::PanRight, "panright", nullptr, QT_TRANSLATE_NOOP("Action Type", "Pan Right"),
            SkinActionCategory::ObjectMovement, SkinActionParameters::Number4, SkinActionScript::Player, &movementLayout},
        {SkinActionType::TiltUp, "tiltup", nullptr, QT_TRANSLATE_NOOP("Action Type", "Tilt Up"),
            SkinActionCategory::ObjectMovement, SkinActionParameters::Number4, SkinActionScript::Player, &movementLayout},
        {SkinActionType::TiltDown, "tiltdown", nullptr, QT_TRANSLATE_NOOP("Action Type", "Tilt Down"),
            SkinActionCategory::ObjectMovement, SkinActionParameters::Number4, SkinActionScript::Player, &movementLayout},
        {SkinActionType::ZoomIn, "zoomin", nullptr, QT_TRANSLATE_NOOP("Action Type", "Zoom In"),
            SkinActionCategory::ObjectMovement, SkinActionParameters::Number4, SkinActionScript::Player, &movementLayout},
        {SkinActionType::ZoomOut, "zoomout", nullptr, QT_TRANSLATE_NOOP("Action Type", "Zoom Out"),
            SkinActionCategory::ObjectMovement, SkinActionParameters::Number4, SkinActionScript::Player, &movementLayout},
        {SkinActionType::GoToUrl, "gotourl", nullptr, QT_TRANSLATE_NOOP("Action Type", "Go to URL"),
            SkinActionCategory::GoToUrl, SkinActionParameters::Url, SkinActionScript::Player, &goToUrlLayout},
        {SkinActionType::GoToNext, "gotonext", nullptr, QT_TRANSLATE_NOOP("Action Type", "Open Next Panorama"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::DefaultView, "home", nullptr, QT_TRANSLATE_NOOP("Action Type", "Default View"),
            SkinActionCategory::View, SkinActionParameters::None, SkinActionScript::Player, &defaultViewLayout},
        {SkinActionType::MoveToDefaultView, "movehome", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Move to Default View"), SkinActionCategory::View,
            SkinActionParameters::Speed, SkinActionScript::Player, &moveToDefaultViewLayout},
        {SkinActionType::SetView, "setview", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set View"),
            SkinActionCategory::View, SkinActionParameters::View, SkinActionScript::Player, &setViewLayout},
        {SkinActionType::MoveToView, "moveto", nullptr, QT_TRANSLATE_NOOP("Action Type", "Move to View"),
            SkinActionCategory::View, SkinActionParameters::ViewWithSpeed, SkinActionScript::Player, &moveToViewLayout},
        {SkinActionType::ToggleFullScreen, "togglefullscreen", "tooglefullscreen",
            QT_TRANSLATE_NOOP("Action Type", "Toggle Full Screen"), SkinActionCategory::FullScreen,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::EnterFullScreen, "enterfullscreen", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Enter Full Screen"), SkinActionCategory::FullScreen,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ExitFullScreen, "exitfullscreen", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Exit Full Screen"), SkinActionCategory::FullScreen,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::SetPosition, "setposition", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Element Position"),
            SkinActionCategory::PositionSize, SkinActionParameters::Coordinates, SkinActionScript::Element, &offsetLayout},
        {SkinActionType::ChangePosition, "changeposition", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Change Element Position"), SkinActionCategory::PositionSize,
            SkinActionParameters::Coordinates, SkinActionScript::Element, &offsetTimedLayout},
        {SkinActionType::TogglePosition, "toggleposition", "toogleposition",
            QT_TRANSLATE_NOOP("Action Type", "Toggle Element Position"), SkinActionCategory::PositionSize,
            SkinActionParameters::Coordinates, SkinActionScript::Element, &offsetTimedLayout},
        {SkinActionType::SetRelativePosition, "setrelativeposition", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Set Relative Position"), SkinActionCategory::PositionSize,
            SkinActionParameters::RelativeCoordinates, SkinActionScript::Element, &relativeLayout},
        {SkinActionType::ChangeRelativePosition, "changerelativeposition", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Change Relative Position"), SkinActionCategory::PositionSize,
            SkinActionParameters::RelativeCoordinates, SkinActionScript::Element, &relativeTimedLayout},
        {SkinActionType::ScrollIntoView, "scrollintoview", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Scroll Into View"), SkinActionCategory::PositionSize,
            SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::SetAngle, "setrotation", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Element Angle"),
            SkinActionCategory::Angle, SkinActionParameters::Number4, SkinActionScript::Element, &angleLayout},
        {SkinActionType::ChangeAngle, "changerotation", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Change Element Angle"), SkinActionCategory::Angle,
            SkinActionParameters::Number4, SkinActionScript::Element, &angleTimedLayout},
        {SkinActionType::ToggleAngle, "togglerotation", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Toggle Element Angle"), SkinActionCategory::Angle,
            SkinActionParameters::Number4, SkinActionScript::Element, &angleTimedLayout},
        {SkinActionType::StartAutoRotate, "startautorotate", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Start Auto Rotate"), SkinActionCategory::AutoRotate,
            SkinActionParameters::AutoRotate, SkinActionScript::Player},
        {SkinActionType::StopAutoRotate, "stopautorotate", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Stop Auto Rotate"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ToggleAutoRotate, "toggleautorotate", "toogleautorotate",
            QT_TRANSLATE_NOOP("Action Type", "Toggle Auto Rotate"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::SetScale, "setscale", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Element Scale"),
            SkinActionCategory::Scale, SkinActionParameters::Scale, SkinActionScript::Element, &scaleLayout},
        {SkinActionType::ChangeScale, "changescale", nullptr, QT_TRANSLATE_NOOP("Action Type", "Change Element Scale"),
            SkinActionCategory::Scale, SkinActionParameters::Scale, SkinActionScript::Element, &scaleTimedLayout},
        {SkinActionType::ToggleScale, "togglescale", nullptr, QT_TRANSLATE_NOOP("Action Type", "Toggle Element Scale"),
            SkinActionCategory::Scale, SkinActionParameters::Scale, SkinActionScript::Element, &scaleTimedLayout},
        {SkinActionType::SetAlpha, "setalpha", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Element Alpha"),
            SkinActionCategory::Alpha, SkinActionParameters::Number4, SkinActionScript::Element, &alphaLayout},
        {SkinActionType::ChangeAlpha, "changealpha", nullptr, QT_TRANSLATE_NOOP("Action Type", "Change Element Alpha"),
            SkinActionCategory::Alpha, SkinActionParameters::Number4, SkinActionScript::Element, &alphaTimedLayout},
        {SkinActionType::ToggleAlpha, "togglealpha", nullptr, QT_TRANSLATE_NOOP("Action Type", "Toggle Element Alpha"),
            SkinActionCategory::Alpha, SkinActionParameters::Number4, SkinActionScript::Element, &alphaTimedLayout},
        {SkinActionType::Hide, "hide", nullptr, QT_TRANSLATE_NOOP("Action Type", "Hide Element"),
            SkinActionCategory::Visibility, SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::Show, "show", nullptr, QT_TRANSLATE_NOOP("Action Type", "Show Element"),
            SkinActionCategory::Visibility, SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::PlayVideo, "play", nullptr, QT_TRANSLATE_NOOP("Action Type", "Play Video"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::StopVideo, "stop", nullptr, QT_TRANSLATE_NOOP("Action Type", "Stop Video"),
            SkinActionCategory::Unlisted, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::PauseVideo, "pause", nullptr, QT_TRANSLATE_NOOP("Action Type", "Pause Video"),
            SkinActionCategory::Unlisted, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::FastForwardVideo, "forward", nullptr, QT_TRANSLATE_NOOP("Action Type", "Fast Forward Video"),
            SkinActionCategory::Unlisted, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::RewindVideo, "rewind", nullptr, QT_TRANSLATE_NOOP("Action Type", "Rewind Video"),
            SkinActionCategory::Unlisted, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::StepForwardVideo, "stepforward", nullptr, nullptr, SkinActionCategory::None,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::StepBackwardVideo, "stepbackward", nullptr, nullptr, SkinActionCategory::None,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ToggleVisible, "togglevisible", "tooglevisible",
            QT_TRANSLATE_NOOP("Action Type", "Toggle Element Visibility"), SkinActionCategory::Visibility,
            SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::TriggerClick, "triggerclick", nullptr, QT_TRANSLATE_NOOP("Action Type", "Trigger Click"),
            SkinActionCategory::TriggerClick, SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::SetValue, "settext", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Value"),
            SkinActionCategory::SetValue, SkinActionParameters::ValueParameter, SkinActionScript::Element, &setValueLayout},
        {SkinActionType::PlayMedia, "playsound", nullptr, QT_TRANSLATE_NOOP("Action Type", "Play Media"),
            SkinActionCategory::Media, SkinActionParameters::Integer, SkinActionScript::Element, &loopLayout},
        {SkinActionType::StopMedia, "stopsound", nullptr, QT_TRANSLATE_NOOP("Action Type", "Stop Media"),
            SkinActionCategory::Media, SkinActionParameters::None, SkinActionScript::Element, &mediaLayout},
        {SkinActionType::PauseMedia, "pausesound", nullptr, QT_TRANSLATE_NOOP("Action Type", "Pause Media"),
            SkinActionCategory::Media, SkinActionParameters::None, SkinActionScript::Element, &mediaLayout},
        {SkinActionType::PlayPauseMedia, "playpausesound", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Play/Pause Media"), SkinActionCategory::Media,
            SkinActionParameters::Integer, SkinActionScript::Element, &loopLayout},
        {SkinActionType::ActivateMedia, "activatesound", nullptr, QT_TRANSLATE_NOOP("Action Type", "Activate Media"),
            SkinActionCategory::Media, SkinActionParameters::MediaChoice, SkinActionScript::Element, &mediaLayout},
        {SkinActionType::SeekMedia, "seeksound", nullptr, QT_TRANSLATE_NOOP("Action Type", "Seek Media"),
            SkinActionCategory::Media, SkinActionParameters::Number2, SkinActionScript::Element, &seekLayout},
        {SkinActionType::VisibilityMedia, "mediavisibility", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Visibility Media"), SkinActionCategory::Media,
            SkinActionParameters::MediaChoice, SkinActionScript::Element, &mediaFadeLayout},
        {SkinActionType::MediaSpeed, "mediaspeed", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Media Speed"),
            SkinActionCategory::Media, SkinActionParameters::Number2, SkinActionScript::Element, &mediaSpeedLayout},
        {SkinActionType::SetVolume, "setvolume", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Volume"),
            SkinActionCategory::Volume, SkinActionParameters::Volume, SkinActionScript::Player, &setVolumeLayout},
        {SkinActionType::ChangeVolume, "changevolume", nullptr, QT_TRANSLATE_NOOP("Action Type", "Change Volume"),
            SkinActionCategory::Volume, SkinActionParameters::Volume, SkinActionScript::Player, &changeVolumeLayout},
        {SkinActionType::Mute, "mute", nullptr, QT_TRANSLATE_NOOP("Action Type", "Mute"), SkinActionCategory::Volume,
            SkinActionParameters::None, SkinActionScript::Player, &soundLayout},
        {SkinActionType::Unmute, "unmute", nullptr, QT_TRANSLATE_NOOP("Action Type", "Unmute"),
            SkinActionCategory::Volume, SkinActionParameters::None, SkinActionScript::Player, &soundLayout},
        {SkinActionType::ToggleMuted, "togglemuted", nullptr, QT_TRANSLATE_NOOP("Action Type", "Toggle Muted"),
            SkinActionCategory::Volume, SkinActionParameters::None, SkinActionScript::Player, &soundLayout},
        {SkinActionType::SetViewState, "changeviewstate", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set View State"),
            SkinActionCategory::SetViewState, SkinActionParameters::ViewState, SkinActionScript::Player},
        {SkinActionType::SetViewMode, "changeviewermode", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set View Mode"),
            SkinActionCategory::PlayerSettings, SkinActionParameters::ViewMode, SkinActionScript::Player},
        {SkinActionType::SetPolygonMode, "changepolygonmode", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Set Polygon Mode"), SkinActionCategory::PlayerSettings,
            SkinActionParameters::PolygonMode, SkinActionScript::Player},
        {SkinActionType::SetVariableValue, "setvariablevalue", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Set Variable Value"), SkinActionCategory::SetVariableValue,
            SkinActionParameters::Variable, SkinActionScript::Player},
        {SkinActionType::PlayStopMedia, "playstopsound", nullptr, QT_TRANSLATE_NOOP("Action Type", "Play/Stop Media"),
            SkinActionCategory::Media, SkinActionParameters::Integer, SkinActionScript::Element, &loopLayout},
        {SkinActionType::ChangeProjection, "changeprojection", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Change Projection"), SkinActionCategory::None, SkinActionParameters::None,
            SkinActionScript::Player},
        {SkinActionType::StartAnimation, "startanimation", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Play/Restart Animation"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::SetLensFlares, "lensflares", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Lens Flares"),
            SkinActionCategory::PlayerSettings, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::SetPolygonColor, "changepolygoncolor", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Set Polygon Color"), SkinActionCategory::PlayerSettings,
            SkinActionParameters::PolygonColor, SkinActionScript::Player},
        {SkinActionType::ChangeMap, "changemap", nullptr, QT_TRANSLATE_NOOP("Action Type", "Change Map"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::MapZoomIn, "mapzoomin", nullptr, QT_TRANSLATE_NOOP("Action Type", "Zoom In"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::MapZoomOut, "mapzoomout", nullptr, QT_TRANSLATE_NOOP("Action Type", "Zoom Out"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::MapZoomBounds, "mapzoombounds", nullptr, QT_TRANSLATE_NOOP("Action Type", "Zoom Bounds"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::CenterNode, "centernode", nullptr, QT_TRANSLATE_NOOP("Action Type", "Center Node"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::MapSetFilter, "mapsetfilter", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Filter Tag"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::MapSetLayer, "mapsetlayer", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Map Layer"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::SetTransition, "transition", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Transition"),
            SkinActionCategory::PlayerSettings, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::Gyro, "gyro", nullptr, QT_TRANSLATE_NOOP("Action Type", "Gyro"),
            SkinActionCategory::PlayerSettings, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ScrollBy, "scrollby", nullptr, QT_TRANSLATE_NOOP("Action Type", "Scroll By"),
            SkinActionCategory::PositionSize, SkinActionParameters::Coordinates, SkinActionScript::Element, &offsetLayout},
        {SkinActionType::EnterVR, "entervr", nullptr, QT_TRANSLATE_NOOP("Action Type", "Enter VR"),
            SkinActionCategory::FullScreen, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ExitVR, "exitvr", nullptr, QT_TRANSLATE_NOOP("Action Type", "Exit VR"),
            SkinActionCategory::FullScreen, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ToggleVR, "togglevr", nullptr, QT_TRANSLATE_NOOP("Action Type", "Toggle VR"),
            SkinActionCategory::FullScreen, SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::AddElement, "add", nullptr, QT_TRANSLATE_NOOP("Action Type", "Add Element"),
            SkinActionCategory::Visibility, SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::RemoveElement, "remove", nullptr, QT_TRANSLATE_NOOP("Action Type", "Remove Element"),
            SkinActionCategory::Visibility, SkinActionParameters::None, SkinActionScript::Element, &elementLayout},
        {SkinActionType::SetSize, "setsize", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Element Size"),
            SkinActionCategory::PositionSize, SkinActionParameters::Coordinates, SkinActionScript::Element, &sizeLayout},
        {SkinActionType::ChangeSize, "changesize", nullptr, QT_TRANSLATE_NOOP("Action Type", "Change Element Size"),
            SkinActionCategory::PositionSize, SkinActionParameters::Coordinates, SkinActionScript::Element, &sizeTimedLayout},
        {SkinActionType::SetLanguage, "changelanguage", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Language"),
            SkinActionCategory::PlayerSettings, SkinActionParameters::Language, SkinActionScript::Player},
        {SkinActionType::SetAutoRotateFilter, "setautorotatefilter", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Set Auto Rotate Filter"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::SetZIndex, "setzindex", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Z-Index"),
            SkinActionCategory::PositionSize, SkinActionParameters::Integer, SkinActionScript::Element, &zIndexLayout},
        {SkinActionType::MapSetZoom, "mapsetzoom", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Zoom"),
            SkinActionCategory::None, SkinActionParameters::None, SkinActionScript::None},
        {SkinActionType::ResumeAnimation, "resumeanimation", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Play/Resume Animation"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::PauseAutoRotate, "pauseautorotate", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Pause Auto Rotate"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ResumeAutoRotate, "resumeautorotate", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Resume Auto Rotate"), SkinActionCategory::AutoRotate,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::StartAutoplay, "startautoplay", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Start Autoplay Media"), SkinActionCategory::Media,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::VRSkinVisibility, "vrskinvisibility", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "VR Skin Visibility"), SkinActionCategory::FullScreen,
            SkinActionParameters::None, SkinActionScript::Player},
        {SkinActionType::ChangeMargin, "margin", nullptr, QT_TRANSLATE_NOOP("Action Type", "Change Margin"),
            SkinActionCategory::PlayerSettings, SkinActionParameters::Margin, SkinActionScript::Player, &marginLayout},
        {SkinActionType::SetZoom, "setzoom", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Zoom"),
            SkinActionCategory::View, SkinActionParameters::Number2, SkinActionScript::Player, &setZoomLayout},
        {SkinActionType::SetColumnRow, "setcolrow", nullptr, QT_TRANSLATE_NOOP("Action Type", "Set Column / Row"),
            SkinActionCategory::View, SkinActionParameters::View, SkinActionScript::Player, &columnRowLayout},
        {SkinActionType::MoveToColumnRow, "movetocolrow", nullptr,
            QT_TRANSLATE_NOOP("Action Type", "Move to Column / Row"), SkinActionCategory::View,
            SkinActionParameters::ViewWithSpeed, SkinActionScript::Player, &columnRowLayout},
    };
    // Handing out a reference to the constant list keeps the rows at one address, so a row pointer
    // taken from it can be held without copying the row.
    return rows;
}

// Takes a plain int because a number read from a file may lie outside the enumeration. For
// example, 46 finds the PlayMedia row with the key "playsound", while 98 belongs to no type and
// gives null, so check the result before using it.
const SkinActionTypeRow *skinActionTypeRow(int stored)
{
    // The member pointer tells the shared lookup which field holds the number, so the match is
    // made on the type itself and would still hold if a row were out of place.
    return skinRowOfNumber(skinActionTypes(), stored, &SkinActionTypeRow::type);
}
