/*
 * Describes in one table what a skin's logic conditions can react to: each trigger's key, shown
 * name, script expression, kind of value, comparisons, menu place and the player events tied to
 * it. A small builder type fills each row, taking the fixed columns in its constructor and the
 * rest through chained calls, where a later call overwrites what an earlier one set. The table is
 * built once, on first use, and its callers share it. Stored numbers are turned into rows through
 * a lookup helper, and a last test tells which rows compare text.
 */
#include "skin/skinlogictrigger.h"

#include "config/bcenumerationtables.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinrowlookup.h"

#include <QCoreApplication>

// A choice gets its text in one of two ways: fromTable sets table and leaves name null, while the
// lists written out in skinLogicTriggers set name and leave table null.
QString SkinTriggerChoice::text() const
{
    // The name is kept untranslated and looked up on each call, so it follows the translators
    // installed at that moment. The context must match the one in the QT_TRANSLATE_NOOP marks of
    // the choices, or the source text comes back.
    return table ? table->name(value) : QCoreApplication::translate("LogicEditTable", name);
}

namespace {

// A row as the table below writes it: the columns every trigger has, then what differs
// from a trigger of no editable value, one call each.
struct Row : SkinLogicTriggerRow
{
    // Only these five columns are required; whatever no chained call sets keeps the default of
    // SkinLogicTriggerRow. The script contains %1 exactly in the rows whose subject is Element or
    // Parent, and it is null for Tags, Variable and Placeholder, so code using it must check. Row
    // adds no fields of its own, which is why copying it into a list of the base type loses
    // nothing.
    Row(SkinLogicTrigger t, const char *k, const char *n, const char *s, SkinTriggerSubject subjectOf)
    {
        trigger = t;
        key = k;
        name = n;
        script = s;
        subject = subjectOf;
    }
    // Sets the kind alone, for Variable and Placeholder, whose initial value and comparisons stay
    // at their defaults.
    Row &of(SkinTriggerValue kind)
    {
        value = kind;
        return *this;
    }
    // Writes range, initial value and comparisons together, so it has to come before startingAt or
    // keepingItsValue. For Zoom, number(1, 99) first leaves "0", and startingAt("1") then moves
    // the initial value into the range.
    Row &number(double lowest, double highest)
    {
        value = SkinTriggerValue::Number;
        minimum = lowest;
        maximum = highest;
        initialValue = "0";
        comparisons = skinNumberComparisons();
        return *this;
    }
    // Unlike number, it leaves minimum and maximum alone, so such a row keeps the base type's
    // range.
    Row &whole()
    {
        value = SkinTriggerValue::WholeNumber;
        initialValue = "0";
        comparisons = skinNumberComparisons();
        return *this;
    }
    // Touches only this flag, so its place in the chain is free. The three hotspot position rows
    // use it with a range of 0 to 100.
    Row &inPercent()
    {
        percent = true;
        return *this;
    }
    // Has to follow the call that sets the kind of value, since number, whole, boolean, tags, line
    // and choosing all write initialValue themselves.
    Row &startingAt(const char *text)
    {
        initialValue = text;
        return *this;
    }
    // Clears the "0" that number has just set, so that null marks a row without an initial value.
    // ViewState uses it; placed before number it would have no effect.
    Row &keepingItsValue()
    {
        initialValue = nullptr;
        return *this;
    }
    // Leaves comparisons at the base type's default, so a row built this way lists no operators of
    // its own choosing.
    Row &boolean()
    {
        value = SkinTriggerValue::Boolean;
        initialValue = "true";
        return *this;
    }
    // Limits the condition to whether a tag is there or not. The Tags row has a null script, so
    // the test templates of these comparisons have no expression from the table to fill in for %1.
    Row &tags()
    {
        value = SkinTriggerValue::Tags;
        initialValue = "";
        comparisons = {SkinLogicComparison::Contain, SkinLogicComparison::NotContain};
        return *this;
    }
    // The base of the text kinds: textList and languages call it first and then change the kind,
    // an order that matters because it sets Line. The comparisons are passed in since they differ
    // between rows: Host takes EndWith but not RegExp, NodeId takes RegExp but not EndWith.
    Row &line(const QList<SkinLogicComparison> &offered)
    {
        value = SkinTriggerValue::Line;
        initialValue = "";
        comparisons = offered;
        return *this;
    }
    Row &textList(const QList<SkinLogicComparison> &offered)
    {
        line(offered);
        value = SkinTriggerValue::TextList;
        return *this;
    }
    Row &languages()
    {
        // The same choices in the same order as skinTextComparisons, without RegExp. A comparison
        // added there does not appear here by itself.
        line({SkinLogicComparison::Equal, SkinLogicComparison::NotEqual, SkinLogicComparison::Contain,
              SkinLogicComparison::NotContain, SkinLogicComparison::StartWith, SkinLogicComparison::EndWith});
        value = SkinTriggerValue::Languages;
        return *this;
    }
    // The initial value is the number of a choice written as text, so it has to match an entry of
    // the list: "-1" is the first of soundPermissions, "1" the first operating system offered.
    // With the optional arguments left out, as for ViewMode, the row has neither an initial value
    // nor comparisons.
    Row &choosing(const QList<SkinTriggerChoice> &offered, const char *initial = nullptr,
                  const QList<SkinLogicComparison> &offeredComparisons = {})
    {
        value = SkinTriggerValue::Choice;
        choices = offered;
        initialValue = initial;
        comparisons = offeredComparisons;
        return *this;
    }
    // Replaces the comparisons and nothing else. Projection is the one row using it, and as that
    // row calls no method that sets a kind, its value stays at the base type's default.
    Row &comparing(const QList<SkinLogicComparison> &offered)
    {
        comparisons = offered;
        return *this;
    }
    // The rank is separate from the row's place in the table: PlayerAspectRatio is written after
    // ViewMode but has rank 2 against 4. Ranks within a submenu run from 0 without gaps or
    // repeats, so inserting an entry means renumbering those behind it. Rows that skip this call,
    // such as Fov and Visited, keep the default menu.
    Row &in(SkinTriggerMenu submenu, int rank)
    {
        menu = submenu;
        menuRank = rank;
        return *this;
    }
    // Replaces the list instead of adding to it, so a row has to name all its events in one call,
    // as FullScreen does for entering and leaving. Variable passes an empty list, so this table
    // ties no player event to it.
    Row &after(const QList<SkinPlayerEvent> &changes)
    {
        events = changes;
        return *this;
    }
};

// Pairs each number with the table's address, and the name is read only when text() asks for it.
// The table must therefore outlive the choices, which end up in a static list; a temporary would
// leave them dangling. The order is that of values, not of the table: {1, 2, 3, 4, 5, 0} puts 0
// last for Browser.
QList<SkinTriggerChoice> fromTable(const BcEnumTable &table, const QList<int> &values)
{
    QList<SkinTriggerChoice> choices;
    for (int value : values)
        choices.append({value, &table, nullptr});
    return choices;
}

} // namespace

// Rows may share a script and differ elsewhere: MouseOver and MouseOverParent both read
// me.elementMouseOver but have different subjects and events, and ViewState and State both read
// player.getViewState() but differ in key and kind of value. For HotspotDistanceFromEdges the
// nested Math.min picks the smallest of four distances: pxp 30 and pyp 90 give min(min(30, 70),
// min(90, 10)) = 10. A position outside 0 to 100 gives a negative result, as pxp 110 does with 100
// - 110 = -10.
const QList<SkinLogicTriggerRow> &skinLogicTriggers()
{
    using C = SkinLogicComparison;
    // This and the lists below are ordinary locals, copied into rows while it is initialized on
    // the first call, so the table does not depend on them after the function returns. C++ runs
    // that initialization once even if several threads arrive together.
    const QList<SkinLogicComparison> equality = skinEqualityComparisons();
    // Shared by the node ID and the cloner's tag, title and description. RegExp covers the partial
    // matches not offered separately: ^room accepts both room1 and room22.
    const QList<SkinLogicComparison> idComparisons = {C::Equal, C::NotEqual, C::RegExp};
    // The number is the value a choice stands for and its place in the list is separate, so
    // reorder the entries by moving them, not by renumbering.
    const QList<SkinTriggerChoice> viewModes = {{0, nullptr, QT_TRANSLATE_NOOP("LogicEditTable", "Rotate Mode")},
                                                {1, nullptr, QT_TRANSLATE_NOOP("LogicEditTable", "Drag Mode")}};
    // Here -1 is a real choice and also the row's initial value, so code handling choices must not
    // take a negative number for "none". PolyMode has a choice of -1 as well.
    const QList<SkinTriggerChoice> soundPermissions = {
        {-1, nullptr, QT_TRANSLATE_NOOP("LogicEditTable", "Unknown")},
        {0, nullptr, QT_TRANSLATE_NOOP("LogicEditTable", "Not Permitted")},
        {1, nullptr, QT_TRANSLATE_NOOP("LogicEditTable", "Permitted")}};
    // clang-format off
    static const QList<SkinLogicTriggerRow> rows = {
        Row{SkinLogicTrigger::PlayerWidth, "playerwidth", QT_TRANSLATE_NOOP("Logic Trigger", "Player Width"),
            "player.getViewerSize(true).width", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Player, 0).after({PlayerSizeChanged}),
        Row{SkinLogicTrigger::PlayerHeight, "playerheight", QT_TRANSLATE_NOOP("Logic Trigger", "Player Height"),
            "player.getViewerSize(true).height", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Player, 1).after({PlayerSizeChanged}),
        Row{SkinLogicTrigger::FullScreen, "fullscreen", QT_TRANSLATE_NOOP("Logic Trigger", "Full Screen"),
            "player.getIsFullscreen()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::Player, 3).after({PlayerFullscreenEnter, PlayerFullscreenExit}),
        Row{SkinLogicTrigger::MouseOver, "mouseover", QT_TRANSLATE_NOOP("Logic Trigger", "Mouse Over"),
            "me.elementMouseOver['%1']", SkinTriggerSubject::Element}
            .boolean().in(SkinTriggerMenu::Mouse, 0).after({PlayerMouseOver}),
        Row{SkinLogicTrigger::MouseDown, "mousedown", QT_TRANSLATE_NOOP("Logic Trigger", "Mouse Down"),
            "me.elementMouseDown['%1']", SkinTriggerSubject::Element}
            .boolean().in(SkinTriggerMenu::Mouse, 1).after({PlayerMouseDown}),
        Row{SkinLogicTrigger::MouseOverParent, "mouseoverparent",
            QT_TRANSLATE_NOOP("Logic Trigger", "Mouse Over Parent"), "me.elementMouseOver['%1']",
            SkinTriggerSubject::Parent}
            .boolean().in(SkinTriggerMenu::Mouse, 2).after({PlayerParentMouseOver}),
        Row{SkinLogicTrigger::MouseDownParent, "mousedownparent",
            QT_TRANSLATE_NOOP("Logic Trigger", "Mouse Down Parent"), "me.elementMouseDown['%1']",
            SkinTriggerSubject::Parent}
            .boolean().in(SkinTriggerMenu::Mouse, 3).after({PlayerParentMouseDown}),
        Row{SkinLogicTrigger::Pan, "pan", QT_TRANSLATE_NOOP("Logic Trigger", "Pan"), "player.getPanN()",
            SkinTriggerSubject::None}
            .number(-360, 360).in(SkinTriggerMenu::View, 0).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::Tilt, "tilt", QT_TRANSLATE_NOOP("Logic Trigger", "Tilt"), "player.getTilt()",
            SkinTriggerSubject::None}
            .number(-90, 90).in(SkinTriggerMenu::View, 1).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::Fov, "fov", QT_TRANSLATE_NOOP("Logic Trigger", "FoV"), "player.getFov()",
            SkinTriggerSubject::None}
            .number(1, 179).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::Active, "active", QT_TRANSLATE_NOOP("Logic Trigger", "Active"), "me._%1.bcIsActive()",
            SkinTriggerSubject::Element}
            .boolean().in(SkinTriggerMenu::State, 2).after({PlayerActiveChanged}),
        Row{SkinLogicTrigger::Loading, "loading", QT_TRANSLATE_NOOP("Logic Trigger", "Loading"),
            "player.getIsLoading()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::State, 0).after({PlayerImagesReady, PlayerConfigLoaded}),
        Row{SkinLogicTrigger::LoadingTiles, "loadingtiles", QT_TRANSLATE_NOOP("Logic Trigger", "Loading Tiles"),
            "player.getIsTileLoading()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::State, 1).after({PlayerTilesReady, PlayerTilesRequested}),
        Row{SkinLogicTrigger::Visited, "visited", QT_TRANSLATE_NOOP("Logic Trigger", "Visited"),
            "player.nodeVisited(me._%1.bcElementNodeId())", SkinTriggerSubject::Element}
            .boolean().after({PlayerChangeNode, PlayerChangeVisitedNodes}),
        Row{SkinLogicTrigger::Tags, "tags", QT_TRANSLATE_NOOP("Logic Trigger", "Tags"), nullptr,
            SkinTriggerSubject::None}
            .tags().after({PlayerChangeNode}),
        Row{SkinLogicTrigger::ViewMode, "viewmode", QT_TRANSLATE_NOOP("Logic Trigger", "View Mode"),
            "player.getViewMode()", SkinTriggerSubject::None}
            .choosing(viewModes)
            .in(SkinTriggerMenu::Player, 4).after({PlayerChangeNode, PlayerViewModeChanged}),
        Row{SkinLogicTrigger::ViewState, "viewstate", QT_TRANSLATE_NOOP("Logic Trigger", "View State"),
            "player.getViewState()", SkinTriggerSubject::None}
            .number(1, 100).keepingItsValue().after({PlayerConfigLoaded, PlayerViewStateChanged}),
        Row{SkinLogicTrigger::PolyMode, "polymode", QT_TRANSLATE_NOOP("Logic Trigger", "Poly Mode"),
            "player.getPolygonMode()", SkinTriggerSubject::None}
            .choosing(fromTable(EnumTable::PolygonViewMode, {0, 1, 2, 3, -1}), "0", {}).in(SkinTriggerMenu::Player, 5)
            .after({PlayerConfigLoaded, PlayerPolyModeChanged}),
        Row{SkinLogicTrigger::Variable, "variable", QT_TRANSLATE_NOOP("Logic Trigger", "Variable"), nullptr,
            SkinTriggerSubject::None}
            .of(SkinTriggerValue::Variable).in(SkinTriggerMenu::Variables, 0).after({}),
        Row{SkinLogicTrigger::IsMobile, "ismobile", QT_TRANSLATE_NOOP("Logic Trigger", "Is Mobile"),
            "player.getIsMobile()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::Player, 6).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::AutoRotating, "autorotating", QT_TRANSLATE_NOOP("Logic Trigger", "Auto Rotating"),
            "player.getIsAutorotating()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 12).after({PlayerConfigLoaded, PlayerAutorotateChanged}),
        Row{SkinLogicTrigger::Projection, "projection", QT_TRANSLATE_NOOP("Logic Trigger", "Projection"),
            "player.getProjection()", SkinTriggerSubject::None}
            .comparing(equality).after({PlayerProjectionChanged}),
        Row{SkinLogicTrigger::PlayerAspectRatio, "playeraspectratio",
            QT_TRANSLATE_NOOP("Logic Trigger", "Player Aspect Ratio"),
            "player.getViewerSize(true).width / player.getViewerSize(true).height", SkinTriggerSubject::None}
            .number(0, 100).startingAt("1").in(SkinTriggerMenu::Player, 2).after({PlayerSizeChanged}),
        Row{SkinLogicTrigger::Host, "host", QT_TRANSLATE_NOOP("Logic Trigger", "Host"), "window.location.hostname",
            SkinTriggerSubject::None}
            .line({C::Equal, C::NotEqual, C::Contain, C::NotContain, C::EndWith}).in(SkinTriggerMenu::Advanced, 0)
            .after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::IsTour, "istour", QT_TRANSLATE_NOOP("Logic Trigger", "Is Tour"), "player.getIsTour()",
            SkinTriggerSubject::None}
            .boolean().after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::GyroAvailable, "gyroavailable", QT_TRANSLATE_NOOP("Logic Trigger", "Gyro Available"),
            "player.getGyroAvailable()", SkinTriggerSubject::None}
            .boolean().after({PlayerConfigLoaded, PlayerGyroAvailable}),
        Row{SkinLogicTrigger::GyroActive, "gyro", QT_TRANSLATE_NOOP("Logic Trigger", "Gyro Active"),
            "player.getUseGyro()", SkinTriggerSubject::None}
            .boolean().after({PlayerConfigLoaded, PlayerGyroChanged}),
        Row{SkinLogicTrigger::OperatingSystem, "os", QT_TRANSLATE_NOOP("Logic Trigger", "Operating System"),
            "player.getOS()", SkinTriggerSubject::None}
            .choosing(fromTable(EnumTable::OperatingSystem, {1, 2, 3, 4, 5, 6, 7, 0}), "1", equality)
            .in(SkinTriggerMenu::Advanced, 1).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::Browser, "browser", QT_TRANSLATE_NOOP("Logic Trigger", "Browser"),
            "player.getBrowser()", SkinTriggerSubject::None}
            .choosing(fromTable(EnumTable::Browser, {1, 2, 3, 4, 5, 0}), "1", equality)
            .in(SkinTriggerMenu::Advanced, 2).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::NodeId, "nodeid", QT_TRANSLATE_NOOP("Logic Trigger", "Node ID"),
            "player.getCurrentNode()", SkinTriggerSubject::None}
            .line(idComparisons).after({PlayerChangeNode}),
        Row{SkinLogicTrigger::Placeholder, "placeholder", QT_TRANSLATE_NOOP("Logic Trigger", "Placeholder"), nullptr,
            SkinTriggerSubject::None}
            .of(SkinTriggerValue::Placeholder).in(SkinTriggerMenu::Placeholders, 0)
            .after({PlayerConfigLoaded, PlayerChangeNode, PlayerActiveHotspotChanged}),
        Row{SkinLogicTrigger::ClonerCount, "clonercount", QT_TRANSLATE_NOOP("Logic Trigger", "Cloner Count"),
            "skin._%1.bcNodeCount", SkinTriggerSubject::Element}
            .whole().in(SkinTriggerMenu::Cloner, 0).after({PlayerClonerChanged}),
        Row{SkinLogicTrigger::ClonerTagId, "clonertag", QT_TRANSLATE_NOOP("Logic Trigger", "Cloner Tag/ID"),
            "me.bcTag", SkinTriggerSubject::None}
            .textList(idComparisons).in(SkinTriggerMenu::Cloner, 2).after({PlayerClonerChanged}),
        Row{SkinLogicTrigger::ClonerTitle, "clonertitle", QT_TRANSLATE_NOOP("Logic Trigger", "Cloner Title"),
            "me.bcTitle", SkinTriggerSubject::None}
            .line(idComparisons).in(SkinTriggerMenu::Cloner, 3).after({PlayerClonerChanged}),
        Row{SkinLogicTrigger::ClonerIndex, "clonerindex", QT_TRANSLATE_NOOP("Logic Trigger", "Cloner Index"),
            "me.bcIndex", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Cloner, 1).after({PlayerClonerChanged}),
        Row{SkinLogicTrigger::VrAvailable, "vravailable", QT_TRANSLATE_NOOP("Logic Trigger", "VR Available"),
            "player.hasVR()", SkinTriggerSubject::None}
            .boolean().after({PlayerVrChanged}),
        Row{SkinLogicTrigger::VrActive, "vractive", QT_TRANSLATE_NOOP("Logic Trigger", "VR Active"),
            "player.isInVR()", SkinTriggerSubject::None}
            .boolean().after({PlayerVrChanged}),
        Row{SkinLogicTrigger::HasTouch, "hastouch", QT_TRANSLATE_NOOP("Logic Trigger", "Has Touch"),
            "player.getHasTouch()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::Player, 7).after({PlayerConfigLoaded, PlayerHasTouch}),
        Row{SkinLogicTrigger::HotspotPlayerX, "hotspotxpos",
            QT_TRANSLATE_NOOP("Logic Trigger", "Hotspot Player X (%)"), "me.hotspot.pxp", SkinTriggerSubject::None}
            .number(0, 100).inPercent().after({PlayerHotspotsUpdated}),
        Row{SkinLogicTrigger::HotspotPlayerY, "hotspotypos",
            QT_TRANSLATE_NOOP("Logic Trigger", "Hotspot Player Y (%)"), "me.hotspot.pyp", SkinTriggerSubject::None}
            .number(0, 100).inPercent().after({PlayerHotspotsUpdated}),
        Row{SkinLogicTrigger::HotspotDistanceFromEdges, "hotspotmargin",
            QT_TRANSLATE_NOOP("Logic Trigger", "Hotspot Distance from Edges (%)"),
            "Math.min(Math.min(me.hotspot.pxp, 100 - me.hotspot.pxp), Math.min(me.hotspot.pyp, 100 - me.hotspot.pyp))",
            SkinTriggerSubject::None}
            .number(0, 100).inPercent().after({PlayerHotspotsUpdated}),
        Row{SkinLogicTrigger::IsClosestToCenter, "ishotspotcenter",
            QT_TRANSLATE_NOOP("Logic Trigger", "Is Closest to Center"), "me.hotspot.closestToCenter",
            SkinTriggerSubject::None}
            .boolean().after({PlayerHotspotsUpdated}),
        Row{SkinLogicTrigger::TourHasMap, "hasmap", QT_TRANSLATE_NOOP("Logic Trigger", "Tour Has Map"),
            "player.hasMap()", SkinTriggerSubject::None}
            .boolean().after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::TourHasFloorPlan, "hasfloorplan",
            QT_TRANSLATE_NOOP("Logic Trigger", "Tour Has Floor Plan"), "player.hasFloorplan()",
            SkinTriggerSubject::None}
            .boolean().after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::NodeOnFloorPlan, "nodeonfloorplan",
            QT_TRANSLATE_NOOP("Logic Trigger", "Node On Floor Plan"),
            "player.getMapsContainingNode(player.getCurrentNode()).length > 0", SkinTriggerSubject::None}
            .boolean().after({PlayerChangeNode}),
        Row{SkinLogicTrigger::Language, "language", QT_TRANSLATE_NOOP("Logic Trigger", "Language"),
            "player.getLanguage()", SkinTriggerSubject::None}
            .languages().in(SkinTriggerMenu::Player, 8).after({PlayerConfigLoaded, PlayerLanguageChanged}),
        Row{SkinLogicTrigger::NodeCount, "nodescount", QT_TRANSLATE_NOOP("Logic Trigger", "Node Count"),
            "player.getNodesCount()", SkinTriggerSubject::None}
            .whole().after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::HasSounds, "hassounds", QT_TRANSLATE_NOOP("Logic Trigger", "Has Sounds"),
            "player.getHasSounds()", SkinTriggerSubject::None}
            .boolean().after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::ClonerDescription, "clonerdescription",
            QT_TRANSLATE_NOOP("Logic Trigger", "Cloner Description"), "me.bcDescription", SkinTriggerSubject::None}
            .line(idComparisons).in(SkinTriggerMenu::Cloner, 4).after({PlayerClonerChanged}),
        Row{SkinLogicTrigger::BrowserTheme, "browsertheme", QT_TRANSLATE_NOOP("Logic Trigger", "Browser Theme"),
            "player.getBrowserTheme()", SkinTriggerSubject::None}
            .choosing(fromTable(EnumTable::BrowserTheme, {0, 1}), "0", equality).in(SkinTriggerMenu::Advanced, 3)
            .after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::SoundsPermitted, "soundspermitted",
            QT_TRANSLATE_NOOP("Logic Trigger", "Sounds Permitted"), "player.getSoundsPermitted()",
            SkinTriggerSubject::None}
            .choosing(soundPermissions, "-1", equality)
            .after({PlayerConfigLoaded, PlayerSoundsPermittedChanged}),
        Row{SkinLogicTrigger::PointHotspotsCount, "numpoinths",
            QT_TRANSLATE_NOOP("Logic Trigger", "Point Hotspots Count"), "player.getPointHotspotIds().length",
            SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Project, 4).after({PlayerConfigLoaded, PlayerChangeNode}),
        Row{SkinLogicTrigger::TranslationsCount, "numtranslations",
            QT_TRANSLATE_NOOP("Logic Trigger", "Translations Count"), "player.getProjectTranslations().length",
            SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Project, 5).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::Column, "column", QT_TRANSLATE_NOOP("Logic Trigger", "Column"), "player.getX()",
            SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::View, 3).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::Row, "row", QT_TRANSLATE_NOOP("Logic Trigger", "Row"), "player.getY()",
            SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::View, 4).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::State, "state", QT_TRANSLATE_NOOP("Logic Trigger", "View State"),
            "player.getViewState()", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::View, 5).after({PlayerConfigLoaded, PlayerViewStateChanged}),
        Row{SkinLogicTrigger::ColumnsCount, "numcolumns", QT_TRANSLATE_NOOP("Logic Trigger", "Columns Count"),
            "player.getColumnsCount()", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Project, 0).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::RowsCount, "numrows", QT_TRANSLATE_NOOP("Logic Trigger", "Rows Count"),
            "player.getRowsCount()", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Project, 1).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::ViewStatesCount, "numstates", QT_TRANSLATE_NOOP("Logic Trigger", "View States Count"),
            "player.getStatesCount()", SkinTriggerSubject::None}
            .whole().in(SkinTriggerMenu::Project, 2).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::Zoom, "zoom", QT_TRANSLATE_NOOP("Logic Trigger", "Zoom"), "player.getZoom()",
            SkinTriggerSubject::None}
            .number(1, 99).startingAt("1").in(SkinTriggerMenu::View, 2).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::HasZoom, "haszoom", QT_TRANSLATE_NOOP("Logic Trigger", "Has Zoom"),
            "player.getHasZoom()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::Project, 3).after({PlayerConfigLoaded}),
        Row{SkinLogicTrigger::CanPanRight, "canpanright", QT_TRANSLATE_NOOP("Logic Trigger", "Can Pan Right"),
            "player.canPanRight()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 6).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::CanPanLeft, "canpanleft", QT_TRANSLATE_NOOP("Logic Trigger", "Can Pan Left"),
            "player.canPanLeft()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 7).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::CanTiltUp, "cantiltup", QT_TRANSLATE_NOOP("Logic Trigger", "Can Tilt Up"),
            "player.canTiltUp()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 8).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::CanTiltDown, "cantiltdown", QT_TRANSLATE_NOOP("Logic Trigger", "Can Tilt Down"),
            "player.canTiltDown()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 9).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::CanZoomIn, "canzoomin", QT_TRANSLATE_NOOP("Logic Trigger", "Can Zoom In"),
            "player.canZoomIn()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 10).after({PlayerPositionChanged}),
        Row{SkinLogicTrigger::CanZoomOut, "canzoomout", QT_TRANSLATE_NOOP("Logic Trigger", "Can Zoom Out"),
            "player.canZoomOut()", SkinTriggerSubject::None}
            .boolean().in(SkinTriggerMenu::View, 11).after({PlayerPositionChanged}),
    };
    // clang-format on
    return rows;
}

// Uses the same helper as skinLogicComparisonRow, matching on the trigger column, so a number
// without a row gives null and the result has to be checked before use. The pointer leads into the
// shared static table and is not the caller's to delete.
const SkinLogicTriggerRow *skinLogicTriggerRow(int stored)
{
    return skinRowOfNumber(skinLogicTriggers(), stored, &SkinLogicTriggerRow::trigger);
}

// Covers the three kinds that are built through line(): Host, NodeId, ClonerTitle and
// ClonerDescription as Line, ClonerTagId as TextList and Language as Languages. Tags, Variable and
// Placeholder give false, as does Projection unless its default kind is one of these. A new kind
// built on line() has to be added here too, or its rows will not count as text.
bool isTextTrigger(const SkinLogicTriggerRow &row)
{
    return row.value == SkinTriggerValue::Line || row.value == SkinTriggerValue::TextList
           || row.value == SkinTriggerValue::Languages;
}
