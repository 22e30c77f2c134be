/*
 * Fills the lookup tables that tie the skin's numeric ids to keys, translated display names and
 * script values, plus two maps from Qt key codes to browser key codes and key names. The tables
 * are globals that start empty, so initSkinEnumerationTables has to run before anything reads
 * them. Plain lists go through small helpers that number entries by position, which makes the
 * order of a list part of its meaning. Actions, action sources, triggers, comparisons and logic
 * operators take their ids from shared row lists instead. Names are translated during the fill, so
 * translators must be installed first.
 */
#include "skin/skinenumerationtables.h"

#include "config/skinvariabletype.h"
#include "skin/skinactionsource.h"
#include "skin/skinactiontype.h"
#include "skin/skinlogiccomparison.h"
#include "skin/skinlogictrigger.h"

#include <QCoreApplication>

// These definitions only create empty tables. The fill clears and refills them in place, so
// references to them stay valid across a second fill.
BcEnumTable EnumTable::VariableOperation;
BcEnumTable EnumTable::ExternalFileType;
BcEnumTable EnumTable::ColorCategory;
BcEnumTable EnumTable::TimingFunction;
BcEnumTable EnumTable::ActionType;
BcEnumTable EnumTable::ActionSource;
BcEnumTable EnumTable::ModifierType;
BcEnumTable EnumTable::ModifierSource;
BcEnumTable EnumTable::LogicProperty;
BcEnumTable EnumTable::LogicTrigger;
BcEnumTable EnumTable::PlayerEvent;
BcEnumTable EnumTable::LogicComparison;
BcEnumTable EnumTable::LogicOperator;
BcEnumTable EnumTable::ElementType;
BcEnumTable EnumTable::SizeUnit;
BcEnumTable EnumTable::ScrollbarMode;
BcEnumTable EnumTable::ScaleMode;
BcEnumTable EnumTable::ClonerDirection;
BcEnumTable EnumTable::TimerStartMode;
BcEnumTable EnumTable::TimerMode;
BcEnumTable EnumTable::FontWeight;
BcEnumTable EnumTable::VideoType;
BcEnumTable EnumTable::ClonerSource;
BcEnumTable EnumTable::LottieHoverAction;
BcEnumTable EnumTable::AnimationTiming;
BcEnumTable EnumTable::OperatingSystem;
BcEnumTable EnumTable::Browser;
BcEnumTable EnumTable::BrowserTheme;
BcEnumTable EnumTable::ElementWarning;
BcEnumTable EnumTable::VariableWarning;
BcEnumTable EnumTable::Cursor;
QMap<int, int> EnumTable::KeyCodeJs;
QMap<int, QString> EnumTable::KeyName;

namespace {

// One table row. Either pointer may be null, and the row still takes up an id. The strings are
// literals, so nothing here owns or frees them.
struct SkinEnumRow {
    const char *key;
    const char *name;
};

// Looks the text up under its context and gives back the source text when there is no translation.
// Context and source together form the lookup key, so editing either one loses the existing
// translation until the catalogue follows.
QString skinEnumTr(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

// Ids from first upwards, one row each; a null key or name leaves that face out.
void skinEnumFill(BcEnumTable &table, const char *context, std::initializer_list<SkinEnumRow> rows,
                  int first = 0)
{
    // Emptying first lets a later fill replace the entries instead of adding further keys to them.
    table.clear();
    int id = first;
    for (const SkinEnumRow &row : rows) {
        if (row.key)
            table.addKey(id, QString::fromUtf8(row.key));
        if (row.name)
            table.setName(id, skinEnumTr(context, row.name));
        // Advances even when the key or name was left out, so a gap in one face never shifts the
        // ids after it.
        ++id;
    }
}

// Fills keys only. They are identifiers, so they bypass translation and must keep their exact
// spelling. Ids count up from first.
void skinEnumKeys(BcEnumTable &table, std::initializer_list<const char *> keys, int first = 0)
{
    table.clear();
    int id = first;
    for (const char *key : keys)
        table.addKey(id++, QString::fromUtf8(key));
}

// Fills translated names only, with ids from 0. Such a table has no keys to look an id up by.
void skinEnumNames(BcEnumTable &table, const char *context, std::initializer_list<const char *> names)
{
    table.clear();
    int id = 0;
    for (const char *name : names)
        table.setName(id++, skinEnumTr(context, name));
}

} // namespace

// May be called again, for instance after a language change, because the tables are cleared before
// they are refilled. Nothing is locked, so no other thread should read the tables during the call.
void initSkinEnumerationTables()
{
    using namespace EnumTable;
    initSkinVariableTypeTables();

    initTagColorTable();

    // The character goes in before the lookup, so it is part of the source text.
    VariableOperation.clear();
    // The position is the id, Set(=) being 0 and Mod(%) 5. The loop bound below is written out, so
    // a new entry needs it raised, and the symbol operations after it would have to move up too.
    const char *operations[] = {"Set(=)", "Add(+)", "Sub(-)", "Mul(*)", "Div(/)", "Mod(%)"};
    for (int i = 0; i < 6; ++i)
        VariableOperation.setName(i, skinEnumTr("Variable Operation", operations[i]));
    const QList<QPair<const char *, QChar>> symbolOperations = {
        {"Max(%1)", QChar(0x2228)}, {"Min(%1)", QChar(0x2227)}, {"And(%1)", QChar(0x2227)},
        {"Or(%1)", QChar(0x2228)},  {"Not(%1)", QChar(0x00AC)}};
    for (int i = 0; i < symbolOperations.size(); ++i) {
        // The first pass turns "Max(%1)" into "Max(∨)". The symbols U+2228 and U+2227 lie outside
        // Latin-1, hence the UTF-8 bytes, which is also the encoding translate() expects.
        const QByteArray source =
            QString::fromLatin1(symbolOperations.at(i).first).arg(symbolOperations.at(i).second).toUtf8();
        // Continues after the six plain operations: Max gets id 6, Min 7, And 8, Or 9 and Not 10.
        VariableOperation.setName(6 + i, skinEnumTr("Variable Operation", source.constData()));
    }

    skinEnumFill(ExternalFileType, "External File Type", {{"js", "JavaScript"}, {"css", "CSS"}});

    // Keys without display names, numbered from master as 0. Inserting one in the middle renumbers
    // all that follow.
    skinEnumKeys(ColorCategory,
                 {"master", "rectanglebackground", "rectanglebackgroundlb", "rectangleborder",
                  "rectangleborderlb", "textbackground", "textbackgroundlb", "textborder",
                  "textborderlb", "texttext", "texttextlb", "scrollareabackground",
                  "scrollareabackgroundlb", "scrollareaborder", "scrollareascrollbarsbackground",
                  "scrollareascrollbarsforeground", "scrollareascrollbarscorner",
                  "scrollareaborderlb", "externalimagebackground", "externalimagebackgroundlb",
                  "externalimageborder", "externalimageborderlb", "mapborder", "mapborderlb",
                  "mapradar", "seekbarbackground", "seekbarborder", "seekbarplayback",
                  "seekbardownload", "seekbarplayhead", "svgfill", "svgstroke", "svgstopcolor",
                  "svgfloodcolor", "svglightingcolor"});

    skinEnumFill(TimingFunction, "Timing Function",
                 {{"ease", "Ease"}, {"linear", "Linear"}, {"easein", "Ease In"},
                  {"easeout", "Ease Out"}, {"easeinout", "Ease In Out"}, {"step", "Step"}});
    // A second spelling for the same ids, in CSS form, so it must keep the order of the rows
    // above. Id 2 has the key "easein" but the value "ease-in", and id 5 has the key "step" but
    // the value "step-end".
    const char *cssTiming[] = {"ease", "linear", "ease-in", "ease-out", "ease-in-out", "step-end"};
    for (int i = 0; i < 6; ++i)
        TimingFunction.setValue(i, QString::fromLatin1(cssTiming[i]));

    ActionType.clear();
    for (const SkinActionTypeRow &row : skinActionTypes()) {
        // The id comes from the action type itself, so reordering the row list does not renumber
        // the actions. It does not depend on the loop position.
        const int id = skinActionNumber(row.type);
        ActionType.addKey(id, QString::fromUtf8(row.key));
        // Added last, the misspelt key is the one written.
        if (row.writtenKey)
            ActionType.addKey(id, QString::fromUtf8(row.writtenKey));
        // A type without a name keeps its keys but gets no display text.
        if (row.name)
            ActionType.setName(id, skinEnumTr("Action Type", row.name));
    }
    // These keys get ids 1000 to 1014 and no display names. The range stays distinct only while
    // skinActionNumber returns nothing inside it.
    const char *legacyActions[] = {"rotatepan",  "rotatetilt", "rotatefov", "scalexpan",
                                   "scaleypan",  "scalextilt", "scaleytilt", "scalexfov",
                                   "scaleyfov",  "movexpan",   "moveypan",  "movextilt",
                                   "moveytilt",  "movexfov",   "moveyfov"};
    for (int i = 0; i < 15; ++i)
        ActionType.addKey(1000 + i, QString::fromLatin1(legacyActions[i]));

    ActionSource.clear();
    for (const SkinActionSourceRow &row : skinActionSources()) {
        const int id = static_cast<int>(row.source);
        // Added last, the key of today is the one written.
        if (row.oldKey)
            ActionSource.addKey(id, QString::fromUtf8(row.oldKey));
        // Key and name are used without a null test, unlike oldKey, so each row has to supply
        // both.
        ActionSource.addKey(id, QString::fromUtf8(row.key));
        ActionSource.setName(id, skinEnumTr("Action Source", row.name));
    }

    // Counting starts at 1 in this table and the next, which leaves id 0 without a key: rotate is
    // 1 and movey 6, and below pan is 1 and roll 12.
    skinEnumKeys(ModifierType, {"rotate", "scale", "scalex", "scaley", "movex", "movey"}, 1);
    skinEnumKeys(ModifierSource, {"pan", "pannorth", "cospan", "tilt", "costilt", "fov", "tanfov",
                                  "invtanfov", "mousex", "mousey", "loading", "roll"},
                 1);

    // The order is tied to isColorLogicProperty, which tests the numbers 6, 7 and 11:
    // backgroundcolor, bordercolor and textcolor. Add new properties at the end, or change that
    // function as well.
    skinEnumFill(LogicProperty, "Logic Property",
                 {{"position", "Position"}, {"size", "Size"}, {"scaling", "Scaling"},
                  {"angle", "Angle"}, {"visible", "Visible"}, {"alpha", "Alpha"},
                  {"backgroundcolor", "Background Color"}, {"bordercolor", "Border Color"},
                  {"borderradius", "Border Radius"}, {"imageborderradius", "Image Border Radius"},
                  {"text", "Text"}, {"textcolor", "Text Color"}, {"clonerrepeat", "Cloner Repeat"},
                  {"externalurl", "External URL"}, {"variable", "Variable"},
                  {"pdffile", "PDF File"}, {"tabindex", "Tab Index"},
                  {"cssclasses", "CSS Classes"}, {"borderwidth", "Border Width"}});

    LogicTrigger.clear();
    for (const SkinLogicTriggerRow &row : skinLogicTriggers()) {
        // The enumerator's own value is the id, so the order of the rows does not matter here.
        const int id = static_cast<int>(row.trigger);
        LogicTrigger.addKey(id, QString::fromUtf8(row.key));
        LogicTrigger.setName(id, skinEnumTr("Logic Trigger", row.name));
    }

    PlayerEvent.clear();
    // Event names are stored as values, not keys, because some repeat: changenode stands at 10 and
    // 22, mouseover at 18 and 20, mousedown at 19 and 21. An id therefore gives one event name,
    // but a name does not always lead back to one id.
    const char *events[] = {"sizechanged", "imagesready", "tilesready", "tilesrequested",
                            "nodechanged", "timer", "repaint", "fullscreenenter",
                            "fullscreenexit", "beforechangenode", "changenode", "configloaded",
                            "positionchanged", "projectionchanged", "viewmodechanged",
                            "viewstatechanged", "polymodechanged", "autorotatechanged",
                            "mouseover", "mousedown", "mouseover", "mousedown", "changenode",
                            "videostarted", "videopaused", "videoended", "gyroavailable",
                            "gyrochanged", "clonerchanged", "downloadprogress", "vrchanged",
                            "changevisitednodes", "hastouch", "activehotspotchanged",
                            "hotspotsupdated", "languagechanged", "soundspermittedchanged"};
    // The bound must equal the length of the list. With a smaller one the last events silently
    // stay out, and with a larger one the loop reads past the array.
    for (int i = 0; i < 37; ++i)
        PlayerEvent.setValue(i, QString::fromLatin1(events[i]));

    LogicComparison.clear();
    for (const SkinLogicComparisonRow &row : skinLogicComparisons()) {
        const int id = static_cast<int>(row.comparison);
        LogicComparison.addKey(id, QString::fromUtf8(row.key));
        LogicComparison.setName(id, skinLogicComparisonName(id));
        // The value is the operator for scripts. A comparison whose scriptOperator is null falls
        // back to its key, so a value is set for every row.
        LogicComparison.setValue(id, QString::fromLatin1(row.scriptOperator ? row.scriptOperator : row.key));
    }
    LogicOperator.clear();
    for (const SkinLogicOperatorRow &row : skinLogicOperators()) {
        const int id = static_cast<int>(row.logicOperator);
        LogicOperator.addKey(id, QString::fromUtf8(row.key));
        LogicOperator.setName(id, skinEnumTr("Logic Operator", row.name));
    }

    // Ids run from none as 0 to code as 22. The spelling "resizeable" is part of the key and has
    // to match wherever that key is used.
    skinEnumKeys(ElementType, {"none", "element", "resizeable", "image", "button", "nodeimage",
                               "map", "rectangle", "text", "container", "scrollarea", "timer",
                               "hotspot", "svg", "swf", "external", "mark", "cloner", "video",
                               "seekbar", "pdf", "lottie", "code"});
    skinEnumKeys(SizeUnit, {"pixels", "percent", "rows", "columns", "rawcss", "auto"});
    skinEnumKeys(ScrollbarMode, {"no", "yes", "auto"});
    skinEnumKeys(ScaleMode, {"none", "min", "max", "horizontal", "vertical", "fill"});
    skinEnumKeys(ClonerDirection, {"horizontal", "vertical", "singlerow", "singlecolumn"});
    skinEnumKeys(TimerStartMode, {"loaded", "init", "inactiveplayer", "manual"});
    skinEnumKeys(TimerMode, {"oneshot", "toggle"});
    // The id is a position, not a weight: "400" has id 7 and "900" id 12. Convert through the
    // table instead of using the number directly.
    skinEnumKeys(FontWeight, {"normal", "bold", "bolder", "lighter", "100", "200", "300", "400",
                              "500", "600", "700", "800", "900", "inherit"});

    skinEnumFill(VideoType, "Video Type",
                 {{"file", "File"}, {"url", "URL"}, {"youtube", "YouTube"}, {"vimeo", "Vimeo"}});
    // The values carry a prefix that the keys lack, so id 2 is "youtube" as a key and
    // "ht_video_youtube" as a value. The order must follow the rows above.
    const char *hotspotVideo[] = {"ht_video_file", "ht_video_url", "ht_video_youtube",
                                  "ht_video_vimeo"};
    for (int i = 0; i < 4; ++i)
        VideoType.setValue(i, QString::fromLatin1(hotspotVideo[i]));

    skinEnumFill(ClonerSource, "Cloner Source",
                 {{"nodes", "Nodes"}, {"table", "Table"}, {"translations", "Translations"},
                  {"hotspots", "Hotspots"}, {"floorplans", "Floor Plans"},
                  {"states", "View States"}});
    skinEnumFill(LottieHoverAction, "Lottie Hover Action",
                 {{"none", "None"}, {"playonce", "Play Once"}, {"playloop", "Play Loop"},
                  {"playonceandback", "Play Once and Backwards on Leave"}});
    // Numbered differently from TimingFunction: Linear is 3 here but 1 there, so ids cannot be
    // exchanged between the two.
    skinEnumNames(AnimationTiming, "Animation Timing Function",
                  {"Ease Out", "Ease In Out", "Ease Out Back", "Linear"});
    // Id 0 is Unknown here and in Browser below, so a zero shows as unknown and not as a real
    // system or browser.
    skinEnumNames(OperatingSystem, "Operating System",
                  {"Unknown", "Windows", "MacOS", "Linux", "iOS", "Android", "iPadOS", "visionOS"});
    skinEnumNames(Browser, "Browser",
                  {"Unknown", "Chrome", "Firefox", "Safari", "Edge", "Internet Explorer",
                   "Meta Quest Browser"});
    skinEnumNames(BrowserTheme, "Browser Theme", {"Light", "Dark"});
    // Ids 2 and 3 share one text, so the message alone does not tell which of the two was raised.
    skinEnumNames(ElementWarning, "Skin Element Warning",
                  {"The ID of this element is not unique.",
                   "This element contains actions with invalid target elements.",
                   "This element contains actions with invalid variables.",
                   "This element contains actions with invalid variables.",
                   "This element contains actions with invalid variables in the action filter.",
                   "This element contains logic blocks with invalid variables.",
                   "The 'Clone as Normal' element is invalid.",
                   "The 'Clone as Active' element is invalid.",
                   "The 'Clone as Marker' element is invalid.", "The video file does not exist.",
                   "The posterframe file does not exist.", "The PDF file does not exist."});
    VariableWarning.clear();
    // Only id 5 has a text. It is the number under which ElementWarning above reports logic blocks
    // with invalid variables.
    VariableWarning.setName(5, skinEnumTr("Skin Variable Warning",
                                          "This variable has a logic block with invalid variables."));
    skinEnumFill(Cursor, "Skin Element Cursor",
                 {{"none", "None"}, {"default", "Default"}, {"pointer", "Hand"},
                  {"inherit", "Inherit"}});

    KeyCodeJs.clear();
    KeyName.clear();
    // Maps Qt keys to the numeric keyCode of browser events. Asterisk, plus, minus and slash use
    // the number pad's codes (106, 107, 109, 111), while comma and period use those of the main
    // keys. Letters and digits have no entry.
    const QList<QPair<int, int>> jsCodes = {
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},   {Qt::Key_Comma, 188},
        {Qt::Key_Minus, 109},    {Qt::Key_Period, 190}, {Qt::Key_Slash, 111},
        {Qt::Key_Escape, 27},    {Qt::Key_Tab, 9},      {Qt::Key_Backspace, 8},
        {Qt::Key_Return, 13},    {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},
        {Qt::Key_Home, 36},      {Qt::Key_End, 35},     {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},        {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
        {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34}, {Qt::Key_Shift, 16},
        {Qt::Key_Control, 17},   {Qt::Key_Alt, 18}};
    for (const auto &code : jsCodes)
        KeyCodeJs.insert(code.first, code.second);
    // The names follow the key property of browser keyboard events, hence "Enter" for Return and
    // "ArrowLeft" for Left. The two maps do not cover the same keys: CapsLock has a name but no
    // code, and the punctuation keys have codes but no names.
    const QList<QPair<int, const char *>> names = {
        {Qt::Key_Escape, "Escape"},     {Qt::Key_Tab, "Tab"},         {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Enter"},      {Qt::Key_Insert, "Insert"},   {Qt::Key_Delete, "Delete"},
        {Qt::Key_Home, "Home"},         {Qt::Key_End, "End"},         {Qt::Key_Left, "ArrowLeft"},
        {Qt::Key_Up, "ArrowUp"},        {Qt::Key_Right, "ArrowRight"}, {Qt::Key_Down, "ArrowDown"},
        {Qt::Key_PageUp, "PageUp"},     {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Shift, "Shift"},
        {Qt::Key_Control, "Control"},   {Qt::Key_Alt, "Alt"},         {Qt::Key_CapsLock, "CapsLock"}};
    for (const auto &name : names)
        KeyName.insert(name.first, QString::fromLatin1(name.second));
    for (int f = 0; f < 12; ++f) {
        // Qt numbers its function keys in sequence, as keyCode does, so one offset serves both.
        // With f = 4, F5 gets code 116 and the name "F5"; the last pass gives F12 code 123.
        KeyCodeJs.insert(Qt::Key_F1 + f, 112 + f);
        KeyName.insert(Qt::Key_F1 + f, QStringLiteral("F%1").arg(f + 1));
    }
}

// Tells whether a logic property holds a colour, by its position in the LogicProperty table: 6 is
// the background, 7 the border and 11 the text colour. Any other id, including negative or unknown
// ones, gives false. It needs no filled table, since the numbers are fixed here.
bool isColorLogicProperty(int id)
{
    return id == 6 || id == 7 || id == 11;
}
