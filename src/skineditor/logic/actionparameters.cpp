/*
 * Supplies the lists an action dialog offers (categories, sources, value choices, variable
 * operations) and converts between widget values and the two parameter texts an action stores. For
 * the conversion, a type number is looked up in the action type table, its parameter kind picks an
 * ActionCodec, and that codec composes texts, loads them or parses edited ones back. Loading is
 * strict and reports texts the widgets cannot show, while parsing back is lenient and reads bad
 * numbers as 0. Results go into structures the caller owns; the codec table itself is built once
 * and never changed.
 */
#include "skineditor/logic/actionparameters.h"

#include "skin/skinactionsource.h"
#include "skin/skinactiontype.h"
#include "skin/skinenumerationtables.h"
#include "skinscript/logicmarginvalue.h"

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Uses the "ActionEditor" context, so the translations must be filed under that name and not under
// one for this file.
QString actionParametersTr(const char *text)
{
    return QCoreApplication::translate("ActionEditor", text);
}

// The text split at every "/", empty parts kept, each part trimmed.
QStringList actionParts(const QString &text)
{
    // Splitting an empty text still gives one empty part, so callers may read parts.at(0) without
    // checking the size.
    QStringList parts = text.split(QLatin1Char('/'));
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

bool actionNumber(const QString &text, double *number)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return false;
    *number = n;
    return true;
}

// Whole decimal numbers only: "1.5", an empty text or a value beyond the int range fails and
// leaves *number alone.
bool actionInteger(const QString &text, int *number)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        *number = n;
    return ok;
}

// Parsing back reads what is no number as 0.
double actionNumberOrZero(const QString &text)
{
    double n = 0;
    return actionNumber(text, &n) ? n : 0.0;
}

// A fraction is not cut off but fails as a whole, so "12.7" becomes 0 and not 12.
int actionIntegerOrZero(const QString &text)
{
    int n = 0;
    return actionInteger(text, &n) ? n : 0;
}

bool actionChoiceHolds(const QList<ActionChoice> &choices, const QString &data)
{
    for (const ActionChoice &choice : choices)
        if (choice.data == data)
            return true;
    return false;
}

// The data of a mode list as the integer the list stores, when it holds it.
bool actionLoadChoiceInteger(int type, const QString &text, QString *choice)
{
    // Going through the integer brings variants to the form the list uses: " 02 " is read as 2 and
    // returned as "2". A number the list lacks, such as 9 for the view mode, fails and leaves
    // *choice alone.
    int n = 0;
    if (!actionInteger(text, &n) || !actionChoiceHolds(actionValueChoices(type), QString::number(n)))
        return false;
    *choice = QString::number(n);
    return true;
}

// Stands for an auto rotate part that is not given. It is compared exactly, so loading, parsing
// back and composing must share this one constant.
constexpr double actionDefaultSeconds = -0.01;

} // namespace

// The list is built anew on each call, so its names follow the current translation. A category
// without types stands for a single action, and its id is then also that action's type number;
// isActionTypeOffered relies on this. The order here is the order of the list, and
// ActionTypeSeparator entries are dividers, not types.
QList<ActionCategory> actionCategories()
{
    using A = SkinActionType;
    const auto T = [](SkinActionType type) { return skinActionNumber(type); };
    const auto typeName = [](SkinActionType type) { return EnumTable::ActionType.name(skinActionNumber(type)); };
    return {
        {ActionCategoryNone, typeName(A::None), {}},
        {ActionCategoryObjectMovement, actionParametersTr("Object Movement"),
            {T(A::PanLeft), T(A::PanRight), T(A::TiltUp), T(A::TiltDown), T(A::ZoomIn), T(A::ZoomOut)}},
        {ActionCategorySetViewState, typeName(A::SetViewState), {}},
        {ActionCategoryPlayerSettings, actionParametersTr("Player Settings"),
            {T(A::SetViewMode), T(A::SetPolygonMode), T(A::SetPolygonColor), T(A::SetLanguage), T(A::ChangeMargin)}},
        {ActionCategoryFullScreen, actionParametersTr("Full Screen"),
            {T(A::EnterFullScreen), T(A::ExitFullScreen), T(A::ToggleFullScreen)}},
        {ActionCategoryAutoRotate, actionParametersTr("Auto Rotate"),
            {T(A::StartAutoRotate), T(A::StopAutoRotate), T(A::ToggleAutoRotate), T(A::PauseAutoRotate),
                T(A::ResumeAutoRotate)}},
        {ActionCategoryView, actionParametersTr("View"),
            {T(A::DefaultView), T(A::MoveToDefaultView), T(A::SetView), T(A::MoveToView), T(A::SetColumnRow),
                T(A::MoveToColumnRow), T(A::SetZoom)}},
        {ActionCategoryGoToUrl, typeName(A::GoToUrl), {}},
        {ActionCategoryPositionSize, actionParametersTr("Position / Size"),
            {T(A::SetPosition), T(A::ChangePosition), T(A::TogglePosition), T(A::SetRelativePosition),
                T(A::ChangeRelativePosition), T(A::SetZIndex), ActionTypeSeparator, T(A::ScrollIntoView),
                T(A::ScrollBy), ActionTypeSeparator, T(A::SetSize), T(A::ChangeSize)}},
        {ActionCategoryAngle, actionParametersTr("Angle"), {T(A::SetAngle), T(A::ChangeAngle), T(A::ToggleAngle)}},
        {ActionCategoryVisibility, actionParametersTr("Visibility"),
            {T(A::Show), T(A::Hide), T(A::ToggleVisible), T(A::AddElement), T(A::RemoveElement)}},
        {ActionCategoryAlpha, actionParametersTr("Alpha"), {T(A::SetAlpha), T(A::ChangeAlpha), T(A::ToggleAlpha)}},
        {ActionCategoryScale, actionParametersTr("Scale"), {T(A::SetScale), T(A::ChangeScale), T(A::ToggleScale)}},
        {ActionCategoryTriggerClick, typeName(A::TriggerClick), {}},
        {ActionCategorySetValue, typeName(A::SetValue), {}},
        {ActionCategoryMedia, actionParametersTr("Media"),
            {T(A::PlayMedia), T(A::PauseMedia), T(A::StopMedia), T(A::PlayPauseMedia), T(A::PlayStopMedia),
                T(A::SeekMedia), T(A::ActivateMedia), T(A::VisibilityMedia), T(A::MediaSpeed), T(A::StartAutoplay)}},
        {ActionCategoryVolume, actionParametersTr("Volume"),
            {T(A::SetVolume), T(A::ChangeVolume), T(A::Mute), T(A::Unmute), T(A::ToggleMuted)}},
        {ActionCategorySetVariableValue, typeName(A::SetVariableValue), {}},
    };
}

// A type the table does not know falls into the None category.
int actionCategoryOfType(int type)
{
    const SkinActionTypeRow *row = skinActionTypeRow(type);
    return row ? int(row->category) : ActionCategoryNone;
}

bool isActionTypeOffered(int type)
{
    // The id comparison finds the actions that are a category of their own and so have no type
    // list to search.
    for (const ActionCategory &category : actionCategories())
        if (category.id == type || category.types.contains(type))
            return true;
    return false;
}

// Filters the source table, sorts it by rank and then resolves the names, so the order comes from
// the ranks and not from the translated text.
QList<ActionSourceEntry> actionSources()
{
    const auto category = [](SkinActionSourceGroup group) {
        switch (group) {
        case SkinActionSourceGroup::MoreMouse:
            return actionParametersTr("More Mouse Actions");
        case SkinActionSourceGroup::Activation:
            return actionParametersTr("Activation");
        case SkinActionSourceGroup::FullScreen:
            return actionParametersTr("Full Screen");
        case SkinActionSourceGroup::Tiles:
            return actionParametersTr("Tiles");
        // An empty group name marks an entry that belongs to no submenu category. NotOffered rows
        // are filtered out below and are listed only to complete the switch.
        case SkinActionSourceGroup::Top:
        case SkinActionSourceGroup::NotOffered:
            break;
        }
        return QString();
    };
    // Holds pointers to the table's rows beyond the loop that collects them, so the table must
    // outlive this function's use of it.
    QList<const SkinActionSourceRow *> offered;
    for (const SkinActionSourceRow &row : skinActionSources()) {
        if (row.group != SkinActionSourceGroup::NotOffered)
            offered.append(&row);
    }
    // Stable, so that rows of equal rank keep their order in the table.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const SkinActionSourceRow *a, const SkinActionSourceRow *b) { return a->rank < b->rank; });
    QList<ActionSourceEntry> sources;
    for (const SkinActionSourceRow *row : std::as_const(offered)) {
        const int id = static_cast<int>(row->source);
        sources.append({id, actionSourceDisplayName(id), category(row->group)});
    }
    return sources;
}

bool isActionSourceOffered(int source)
{
    for (const ActionSourceEntry &entry : actionSources())
        if (entry.id == source)
            return true;
    return false;
}

// Falls back from the display name to the key and then to the bare number, so an unknown type
// still gets a text that identifies it.
QString actionTypeDisplayName(int type)
{
    QString name = EnumTable::ActionType.name(type);
    if (name.isEmpty())
        name = EnumTable::ActionType.key(type);
    return name.isEmpty() ? QString::number(type) : name;
}

QString actionSourceDisplayName(int source)
{
    QString name = EnumTable::ActionSource.name(source);
    if (name.isEmpty())
        name = EnumTable::ActionSource.key(source);
    return name.isEmpty() ? QString::number(source) : name;
}

// The second member of each choice is the exact text that is stored, so it must not be translated
// or renumbered; the first is only shown. The rows are in display order, which is why "-1" stands
// among the positive polygon modes. Types without a fixed list get an empty one.
QList<ActionChoice> actionValueChoices(int type)
{
    switch (type) {
    case ActionTypeSetViewMode:
        return {{actionParametersTr("Rotate Mode"), QStringLiteral("0")},
                {actionParametersTr("Drag Mode"), QStringLiteral("1")},
                {actionParametersTr("Toggle Modes"), QStringLiteral("2")}};
    case ActionTypeSetPolygonMode:
        // Modes 4 to 6 act on one polygon and take its id as the second parameter; the PolygonMode
        // codec tests for 4 and above, so a new mode has to fit that split.
        return {{actionParametersTr("Always Hidden"), QStringLiteral("0")},
                {actionParametersTr("Always Visible"), QStringLiteral("1")},
                {actionParametersTr("Show Current"), QStringLiteral("2")},
                {actionParametersTr("Show All"), QStringLiteral("3")},
                {actionParametersTr("Disabled"), QStringLiteral("-1")},
                {actionParametersTr("Show One"), QStringLiteral("4")},
                {actionParametersTr("Hide One"), QStringLiteral("5")},
                {actionParametersTr("Toggle One"), QStringLiteral("6")}};
    case ActionTypeChangeMargin:
        return {{actionParametersTr("Left"), QStringLiteral("left")},
                {actionParametersTr("Top"), QStringLiteral("top")},
                {actionParametersTr("Right"), QStringLiteral("right")},
                {actionParametersTr("Bottom"), QStringLiteral("bottom")}};
    case ActionTypeActivateMedia:
        return {{actionParametersTr("Activate"), QStringLiteral("1")},
                {actionParametersTr("Deactivate"), QStringLiteral("0")},
                {actionParametersTr("Toggle"), QStringLiteral("2")}};
    case ActionTypeVisibilityMedia:
        return {{actionParametersTr("Show"), QStringLiteral("1")},
                {actionParametersTr("Hide"), QStringLiteral("0")},
                {actionParametersTr("Toggle"), QStringLiteral("2")}};
    default:
        return {};
    }
}

// The variable types are 0 for text, 1 for a number and 2 for true or false, as the Variable codec
// treats them. The order is that of the list shown, hence 7 before 6. Another type, such as that
// of a variable not found, allows no operation.
QList<int> variableOperationsForType(int variableType)
{
    switch (variableType) {
    case 0:
        return {0, 1, 2};
    case 1:
        return {0, 1, 2, 3, 4, 5, 7, 6};
    case 2:
        return {0, 8, 9, VariableOperationNot};
    default:
        return {};
    }
}

// Keeps trailing zeros: 12.5 with two decimals gives "12.50".
QString actionFixedText(double number, int decimals)
{
    return QString::number(number, 'f', decimals);
}

// Six significant digits without trailing zeros: 70.0 gives "70" and 0.1234567 gives "0.123457".
// Large numbers switch to an exponent, which actionNumber can read back.
QString actionGeneralText(double number)
{
    return QString::number(number, 'g', 6);
}

// Rounds to the nearest millisecond where a plain cast would cut off: 0.2996 seconds gives 300,
// not 299.
int actionSecondsToMilliseconds(double seconds)
{
    return int(std::lround(seconds * 1000.0));
}

// Escapes the id so that its characters stand for themselves in a regular expression: "a.b" gives
// "#a\.b", whose dot does not match "axb".
QString actionTargetPattern(const QString &id)
{
    return QLatin1Char('#') + QRegularExpression::escape(id);
}

namespace {

// How the widgets of one parameter kind become stored texts, are filled from them and
// are read back from the expert lines.
struct ActionCodec
{
    // Writes into empty texts; a parameter the codec does not set stays empty.
    void (*compose)(int type, const ActionWidgetValues &w, const ActionCodecContext &context, ActionTexts &t);
    // Returns false when the widgets cannot show the texts faithfully. Fields read before the
    // mismatch was found may have been written by then.
    bool (*load)(int type, const QString &value, const QString &value2, const ActionCodecContext &context,
                 ActionWidgetValues *w);
    // Cannot fail: it takes what it can from the expert lines and leaves other fields as they
    // were.
    void (*parseBack)(int type, const QString &expert1, const QString &expert2, const ActionCodecContext &context,
                      ActionWidgetValues *w);
};

using CodecWidgets = const ActionWidgetValues &;
using CodecContext = const ActionCodecContext &;
using CodecText = const QString &;

// The parts of a view ("pan/tilt/fov" or "column/row/zoom") into the first three number boxes.
bool actionLoadView(CodecText value, ActionWidgetValues *w)
{
    // Exactly three numbers are needed, so "10/20" fails. The boxes are filled from left to right,
    // and a bad later part leaves the earlier ones written.
    const QStringList parts = actionParts(value);
    return parts.size() == 3 && actionNumber(parts.at(0), &w->number1) && actionNumber(parts.at(1), &w->number2)
           && actionNumber(parts.at(2), &w->number3);
}

void actionParseBackView(CodecText expert1, ActionWidgetValues *w)
{
    const QStringList parts = actionParts(expert1);
    // Fewer than three parts change nothing, so a half-typed line does not reset the view; parts
    // after the third are ignored.
    if (parts.size() > 2) {
        w->number1 = actionNumberOrZero(parts.at(0));
        w->number2 = actionNumberOrZero(parts.at(1));
        w->number3 = actionNumberOrZero(parts.at(2));
    }
}

QString actionComposeView(CodecWidgets w)
{
    // Pan 12.5, tilt -3 and field of view 70 give "12.5/-3/70".
    return QStringLiteral("%1/%2/%3")
        .arg(actionGeneralText(w.number1), actionGeneralText(w.number2), actionGeneralText(w.number3));
}

// The two coordinates "x/y" of a position, a size or a scroll step, and for a relative
// position the two limits after them.
void actionParseBackCoordinates(CodecText expert1, bool relative, ActionWidgetValues *w)
{
    const QStringList parts = actionParts(expert1);
    // Four parts count only for a relative position. With another number of parts both coordinates
    // keep their values.
    if (parts.size() == 2 || (relative && parts.size() == 4)) {
        w->integer1 = actionIntegerOrZero(parts.at(0));
        w->integer1b = actionIntegerOrZero(parts.at(1));
    }
    // Two parts mean a position without limits. Only the check box is cleared; the limit boxes
    // keep their numbers.
    if (relative && parts.size() == 2)
        w->check4 = false;
    if (relative && parts.size() == 4) {
        w->integer2 = actionIntegerOrZero(parts.at(2));
        w->integer2b = actionIntegerOrZero(parts.at(3));
        w->check4 = true;
    }
}

void actionParseBackNumber(int, CodecText expert1, CodecText, CodecContext, ActionWidgetValues *w)
{
    w->number1 = actionNumberOrZero(expert1);
}

void actionParseBackInteger(int, CodecText expert1, CodecText, CodecContext, ActionWidgetValues *w)
{
    w->integer1 = actionIntegerOrZero(expert1);
}

void actionParseBackChoiceInteger(int, CodecText expert1, CodecText, CodecContext, ActionWidgetValues *w)
{
    // The number is not compared with the choice list here, unlike when loading; text that is no
    // integer selects "0".
    w->choice1 = QString::number(actionIntegerOrZero(expert1));
}

void actionParseBackMode(int, CodecText expert1, CodecText expert2, CodecContext, ActionWidgetValues *w)
{
    w->choice1 = QString::number(actionIntegerOrZero(expert1));
    w->text2 = expert2;
}

void actionComposeMode(int, CodecWidgets w, CodecContext, ActionTexts &t)
{
    t.value = w.choice1;
    t.value2 = w.text2;
}

void actionComposeNumber2(int, CodecWidgets w, CodecContext, ActionTexts &t)
{
    t.value = actionFixedText(w.number1, 2);
}

void actionComposeNumber4(int, CodecWidgets w, CodecContext, ActionTexts &t)
{
    t.value = actionFixedText(w.number1, 4);
}

void actionComposeInteger(int, CodecWidgets w, CodecContext, ActionTexts &t)
{
    t.value = QString::number(w.integer1);
}

bool actionLoadNumberAlone(int, CodecText value, CodecText value2, CodecContext, ActionWidgetValues *w)
{
    // The number is taken even when a second parameter makes the result false, so the widget shows
    // as much as it can.
    return actionNumber(value, &w->number1) && value2.isEmpty();
}

// The variable's type decides which widget supplies the second text: text2 as it is, number2 with
// two decimals, or choice2. For an unknown variable type the second text stays empty.
void actionComposeVariable(int, CodecWidgets w, CodecContext context, ActionTexts &t)
{
    t.value = w.choice1;
    switch (context.variableType) {
    case 0:
        t.value2 = w.text2;
        break;
    case 1:
        t.value2 = actionFixedText(w.number2, 2);
        break;
    case 2:
        // The Not operation takes no operand, so its second text stays empty; actionLoadVariable
        // insists on that when reading it back.
        if (w.choice1 != QString::number(VariableOperationNot))
            t.value2 = w.choice2;
        break;
    default:
        break;
    }
}

bool actionLoadVariable(int, CodecText value, CodecText value2, CodecContext context, ActionWidgetValues *w)
{
    int operation = 0;
    if (!actionInteger(value, &operation))
        return false;
    // Set before the checks below, so the operation is kept even when the texts turn out not to
    // fit.
    w->choice1 = QString::number(operation);
    const QList<int> operations = variableOperationsForType(context.variableType);
    // Limited to the known types because the list for others is empty: without the range test an
    // unknown variable would leave here and never reach the default case, which still saves the
    // second text.
    if (context.variableType >= 0 && context.variableType <= 2 && !operations.contains(operation))
        return false;
    switch (context.variableType) {
    case 1:
        return actionNumber(value2, &w->number2);
    case 2:
        if (operation == VariableOperationNot)
            return value2.isEmpty();
        w->choice2 = value2;
        // Compared exactly, so "True" or "true " counts as not showable although choice2 already
        // holds it.
        return value2 == QLatin1String("true") || value2 == QLatin1String("false");
    case 0:
        w->text2 = value2;
        return true;
    default:
        // Without the variable the operation list is empty: the texts are shown raw.
        w->text2 = value2;
        return false;
    }
}

void actionParseBackVariable(int, CodecText expert1, CodecText expert2, CodecContext context, ActionWidgetValues *w)
{
    // Takes the operation without asking whether the variable's type allows it; what is no integer
    // becomes operation 0.
    w->choice1 = QString::number(actionIntegerOrZero(expert1));
    if (context.variableType == 0)
        w->text2 = expert2;
    else if (context.variableType == 1)
        w->number2 = actionNumberOrZero(expert2);
    else if (context.variableType == 2)
        w->choice2 = expert2.trimmed();
}

// One codec per kind of stored parameters the action table declares.
const QMap<SkinActionParameters, ActionCodec> &actionCodecs()
{
    using P = SkinActionParameters;
    using W = ActionWidgetValues *;
    // Built on first use and then shared. This works because the entries are plain functions
    // without captures; anything that varies, such as the variable's type or the state names, has
    // to come in through the context.
    static const QMap<SkinActionParameters, ActionCodec> codecs = {
        // Types without parameters: anything stored is shown raw.
        {P::None,
         {[](int, CodecWidgets, CodecContext, ActionTexts &) {},
          [](int, CodecText value, CodecText value2, CodecContext, W) { return value.isEmpty() && value2.isEmpty(); },
          [](int, CodecText, CodecText, CodecContext, W) {}}},
        {P::Number4,
         {actionComposeNumber4, [](int, CodecText value, CodecText, CodecContext, W w) { return actionNumber(value, &w->number1); },
          actionParseBackNumber}},
        // A second parameter has no widget here: it stays in the second expert line.
        {P::Speed, {actionComposeNumber4, actionLoadNumberAlone, actionParseBackNumber}},
        {P::Number2, {actionComposeNumber2, actionLoadNumberAlone, actionParseBackNumber}},
        {P::Integer,
         {actionComposeInteger,
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              // A fraction such as "2.5" is refused rather than rounded, since the integer box
              // could not show it.
              return actionInteger(value, &w->integer1) && value2.isEmpty();
          },
          actionParseBackInteger}},
        {P::ViewState,
         {[](int, CodecWidgets w, CodecContext context, ActionTexts &t) {
              // When the target has named states the chosen name is stored, otherwise the number
              // from the integer box. The second text is a number with four decimals.
              t.value = context.stateChoices.isEmpty() ? QString::number(w.integer1) : w.choice1;
              t.value2 = actionFixedText(w.number2, 4);
          },
          [](int, CodecText value, CodecText value2, CodecContext context, W w) {
              // The outcome for the state is remembered instead of returned, so that the second
              // number is still read when the state is unknown.
              bool shown = false;
              if (context.stateChoices.isEmpty()) {
                  shown = actionInteger(value, &w->integer1);
              } else if (context.stateChoices.contains(value)) {
                  w->choice1 = value;
                  shown = true;
              }
              return actionNumber(value2, &w->number2) && shown;
          },
          [](int, CodecText expert1, CodecText expert2, CodecContext context, W w) {
              // Both forms of the state are filled, because composing picks one by whether there
              // are named states. A name gives 0 in the integer box, and an unknown name leaves
              // the previous choice.
              w->integer1 = actionIntegerOrZero(expert1);
              if (context.stateChoices.contains(expert1.trimmed()))
                  w->choice1 = expert1.trimmed();
              w->number2 = actionNumberOrZero(expert2);
          }}},
        {P::ViewMode,
         {actionComposeMode,
          [](int type, CodecText value, CodecText value2, CodecContext, W w) {
              // The second text has its own line edit and may hold anything, so only the mode
              // decides whether the texts can be shown.
              w->text2 = value2;
              return actionLoadChoiceInteger(type, value, &w->choice1);
          },
          actionParseBackMode}},
        {P::PolygonMode,
         {actionComposeMode,
          [](int type, CodecText value, CodecText value2, CodecContext, W w) {
              if (!actionLoadChoiceInteger(type, value, &w->choice1))
                  return false;
              // Modes from 4 on carry a polygon id. "4" with "p1" loads, while "2" with "p1"
              // returns false, because mode 2 has no field in which the id could be seen.
              const bool withId = w->choice1.toInt() >= 4;
              w->text2 = withId ? value2 : QString();
              return withId || value2.isEmpty();
          },
          actionParseBackMode}},
        {P::PolygonColor,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              t.value = w.text1;
              // Two colours as #AARRGGBB with a slash between them: opaque red and half
              // transparent black give "#ffff0000/#80000000".
              t.value2 = w.color2.name(QColor::HexArgb) + QLatin1Char('/') + w.color2b.name(QColor::HexArgb);
          },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              const QStringList colors = value2.split(QLatin1Char('/'));
              // Both colours are checked before any field is written, so a refused text leaves the
              // widgets untouched.
              if (colors.size() != 2 || !QColor::isValidColorName(colors.at(0).trimmed())
                  || !QColor::isValidColorName(colors.at(1).trimmed()))
                  return false;
              w->text1 = value;
              w->color2 = QColor::fromString(colors.at(0).trimmed());
              w->color2b = QColor::fromString(colors.at(1).trimmed());
              return true;
          },
          [](int, CodecText expert1, CodecText expert2, CodecContext, W w) {
              w->text1 = expert1;
              const QStringList colors = expert2.split(QLatin1Char('/'));
              // With one part or more than two, both colours stay as they were.
              if (colors.size() == 2) {
                  w->color2 = QColor::fromString(colors.at(0).trimmed());
                  w->color2b = QColor::fromString(colors.at(1).trimmed());
              }
          }}},
        {P::Language,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) { t.value = w.choice1; },
          [](int, CodecText value, CodecText value2, CodecContext context, W w) {
              // The context tells which languages exist; without that function no language counts
              // as known and the texts are shown raw.
              if (!context.knownLanguage || !context.knownLanguage(value) || !value2.isEmpty())
                  return false;
              w->choice1 = value;
              return true;
          },
          [](int, CodecText expert1, CodecText, CodecContext, W w) { w->choice1 = expert1; }}},
        {P::Margin,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              t.value = w.choice1;
              // The unit follows the number directly: 20 and "px" give "20px".
              t.value2 = QString::number(w.integer2) + w.edit2;
          },
          [](int type, CodecText value, CodecText value2, CodecContext, W w) {
              // Only the side can make loading fail. The margin text goes through
              // parseMarginValue, and its result is not tested here.
              if (!actionChoiceHolds(actionValueChoices(type), value))
                  return false;
              w->choice1 = value;
              double margin = 0;
              parseMarginValue(value2, &margin, &w->edit2);
              // The box holds whole numbers, so a margin of 12.6 appears as 13 and is composed as
              // 13 from then on.
              w->integer2 = int(std::lround(margin));
              return true;
          },
          [](int, CodecText expert1, CodecText expert2, CodecContext, W w) {
              w->choice1 = expert1.trimmed();
              double margin = 0;
              parseMarginValue(expert2, &margin, &w->edit2);
              w->integer2 = int(std::lround(margin));
          }}},
        {P::AutoRotate,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              // Trailing parts that are not given are dropped, but a middle one must be written to
              // keep the third in its place: 5, not given and 2 become "5/-0.01/2", while 5 alone
              // becomes "5".
              if (w.number3 != actionDefaultSeconds)
                  t.value = QStringLiteral("%1/%2/%3")
                                .arg(actionGeneralText(w.number1), actionGeneralText(w.number2),
                                     actionGeneralText(w.number3));
              else if (w.number2 != actionDefaultSeconds)
                  t.value = QStringLiteral("%1/%2").arg(actionGeneralText(w.number1), actionGeneralText(w.number2));
              else
                  t.value = actionGeneralText(w.number1);
          },
          [](int, CodecText value, CodecText, CodecContext, W w) {
              const QStringList parts = actionParts(value);
              // Set before reading, so that "5" leaves the other two parts marked as not given.
              w->number2 = actionDefaultSeconds;
              w->number3 = actionDefaultSeconds;
              double *fields[] = {&w->number1, &w->number2, &w->number3};
              // Must come before the loop, which indexes the three fields by part number.
              if (parts.size() > 3)
                  return false;
              for (int i = 0; i < parts.size(); ++i)
                  if (!actionNumber(parts.at(i), fields[i]))
                      return false;
              return true;
          },
          [](int, CodecText expert1, CodecText, CodecContext, W w) {
              const QStringList parts = actionParts(expert1);
              w->number1 = actionNumberOrZero(parts.at(0));
              w->number2 = parts.size() >= 2 ? actionNumberOrZero(parts.at(1)) : actionDefaultSeconds;
              // Exactly three parts are asked for, so with four or more the third falls back to
              // not given, while the first two are still taken.
              w->number3 = parts.size() == 3 ? actionNumberOrZero(parts.at(2)) : actionDefaultSeconds;
          }}},
        {P::View,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) { t.value = actionComposeView(w); },
          [](int, CodecText value, CodecText value2, CodecContext, W w) { return actionLoadView(value, w) && value2.isEmpty(); },
          [](int, CodecText expert1, CodecText, CodecContext, W w) { actionParseBackView(expert1, w); }}},
        {P::ViewWithSpeed,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              t.value = actionComposeView(w);
              // The speed is a text of its own and has four fixed decimals, unlike the shorter
              // form of the view's parts.
              t.value2 = actionFixedText(w.number4, 4);
          },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              // The speed has to be there: an empty second text is no number and makes the result
              // false.
              return actionLoadView(value, w) && actionNumber(value2, &w->number4);
          },
          [](int, CodecText expert1, CodecText expert2, CodecContext, W w) {
              actionParseBackView(expert1, w);
              w->number4 = actionNumberOrZero(expert2);
          }}},
        {P::Url,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              t.value = w.text1;
              t.value2 = w.edit2;
          },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              w->text1 = value;
              w->edit2 = value2;
              // Any pair of texts fits, as both parameters are free text.
              return true;
          },
          [](int, CodecText expert1, CodecText expert2, CodecContext, W w) {
              w->text1 = expert1;
              w->edit2 = expert2;
          }}},
        {P::Coordinates,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              t.value = QStringLiteral("%1/%2").arg(w.integer1).arg(w.integer1b);
          },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              const QStringList parts = actionParts(value);
              // Exactly two whole numbers and no second text: "10/20" loads, "10.5/20" and
              // "10/20/30" do not.
              return parts.size() == 2 && actionInteger(parts.at(0), &w->integer1)
                     && actionInteger(parts.at(1), &w->integer1b) && value2.isEmpty();
          },
          [](int, CodecText expert1, CodecText, CodecContext, W w) { actionParseBackCoordinates(expert1, false, w); }}},
        {P::RelativeCoordinates,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              // The check box decides whether the limits are stored at all: 10, 20, 0 and 100 give
              // "10/20/0/100" when checked and "10/20" when not.
              t.value = w.check4 ? QStringLiteral("%1/%2/%3/%4")
                                       .arg(w.integer1)
                                       .arg(w.integer1b)
                                       .arg(w.integer2)
                                       .arg(w.integer2b)
                                 : QStringLiteral("%1/%2").arg(w.integer1).arg(w.integer1b);
          },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              const QStringList parts = actionParts(value);
              w->check4 = parts.size() == 4;
              // Cleared first, so that a text with two parts does not leave the limits of an
              // earlier action in the boxes.
              w->integer2 = 0;
              w->integer2b = 0;
              if (parts.size() != 2 && parts.size() != 4)
                  return false;
              if (!actionInteger(parts.at(0), &w->integer1) || !actionInteger(parts.at(1), &w->integer1b))
                  return false;
              if (parts.size() == 4
                  && (!actionInteger(parts.at(2), &w->integer2) || !actionInteger(parts.at(3), &w->integer2b)))
                  return false;
              return value2.isEmpty();
          },
          [](int, CodecText expert1, CodecText, CodecContext, W w) { actionParseBackCoordinates(expert1, true, w); }}},
        {P::Scale,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              // The boxes show percent and the text stores factors: 150 and 75 become
              // "1.5000/0.7500".
              t.value = actionFixedText(w.number1 / 100.0, 4) + QLatin1Char('/')
                        + actionFixedText(w.number1b / 100.0, 4);
          },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              const QStringList parts = actionParts(value);
              // There is at least one part even for an empty text, so testing for more than two is
              // enough here; an empty text then fails as a number.
              if (parts.size() > 2)
                  return false;
              double x = 0;
              double y = 0;
              if (!actionNumber(parts.at(0), &x) || (parts.size() == 2 && !actionNumber(parts.at(1), &y)))
                  return false;
              // A single factor applies to both axes: "1.5" shows as 150 and 150. Composing writes
              // both parts again, so the short form becomes "1.5000/1.5000".
              if (parts.size() == 1)
                  y = x;
              w->number1 = x * 100.0;
              w->number1b = y * 100.0;
              // Tells the dialog that both axes are equal; the exact comparison is fine for
              // factors read from identical texts.
              w->check4 = parts.size() == 1 || x == y;
              return value2.isEmpty();
          },
          [](int, CodecText expert1, CodecText, CodecContext, W w) {
              const QStringList parts = actionParts(expert1);
              // Unlike loading, one factor alone changes nothing here, and the check box is left
              // as it was.
              if (parts.size() == 2) {
                  w->number1 = actionNumberOrZero(parts.at(0)) * 100.0;
                  w->number1b = actionNumberOrZero(parts.at(1)) * 100.0;
              }
          }}},
        {P::ValueParameter,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) {
              t.value = w.text1;
              t.value2 = QString::number(w.parameter);
          },
          [](int, CodecText value, CodecText value2, CodecContext context, W w) {
              w->text1 = value;
              int parameter = 0;
              // An empty second text means parameter 0, while a text that is no integer is
              // refused.
              if (!value2.isEmpty() && !actionInteger(value2, &parameter))
                  return false;
              // The target has to offer the parameter, otherwise its list has no entry to select.
              // This also holds for the 0 taken from an empty text.
              if (!context.parameters.contains(parameter))
                  return false;
              w->parameter = parameter;
              return true;
          },
          [](int, CodecText expert1, CodecText expert2, CodecContext, W w) {
              w->text1 = expert1;
              // Taken without comparing it with the target's parameters.
              w->parameter = actionIntegerOrZero(expert2);
          }}},
        {P::MediaChoice,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) { t.value = w.choice1; },
          [](int type, CodecText value, CodecText value2, CodecContext, W w) {
              return actionLoadChoiceInteger(type, value, &w->choice1) && value2.isEmpty();
          },
          actionParseBackChoiceInteger}},
        {P::Volume,
         {[](int, CodecWidgets w, CodecContext, ActionTexts &t) { t.value = actionFixedText(w.number1 / 100.0, 4); },
          [](int, CodecText value, CodecText value2, CodecContext, W w) {
              double level = 0;
              if (!actionNumber(value, &level))
                  return false;
              w->number1 = level * 100.0;
              return value2.isEmpty();
          },
          [](int, CodecText expert1, CodecText, CodecContext, W w) { w->number1 = actionNumberOrZero(expert1) * 100.0; }}},
        {P::Variable, {actionComposeVariable, actionLoadVariable, actionParseBackVariable}},
    };
    return codecs;
}

const ActionCodec &actionCodecOf(int type)
{
    // An unknown type and a parameter kind without a codec both end at the None codec, which
    // composes nothing and loads only empty texts. Its entry must therefore stay in the table, as
    // the fallback is dereferenced without a check.
    const SkinActionTypeRow *row = skinActionTypeRow(type);
    const QMap<SkinActionParameters, ActionCodec> &codecs = actionCodecs();
    const auto it = codecs.constFind(row ? row->parameters : SkinActionParameters::None);
    return it != codecs.constEnd() ? *it : *codecs.constFind(SkinActionParameters::None);
}

} // namespace

ActionTexts composeActionTexts(int type, const ActionWidgetValues &widgets, const ActionCodecContext &context)
{
    ActionTexts texts;
    actionCodecOf(type).compose(type, widgets, context, texts);
    return texts;
}

// On false the widget values may be partly overwritten, so the caller must not take them for
// unchanged and should show the stored texts instead.
bool loadActionTexts(int type, const QString &value, const QString &value2, const ActionCodecContext &context,
                     ActionWidgetValues *widgets)
{
    return actionCodecOf(type).load(type, value, value2, context, widgets);
}

// Works on top of the values passed in, so the caller should hand over the widgets' current state;
// fields the expert lines do not determine survive.
void parseBackActionTexts(int type, const QString &expert1, const QString &expert2, const ActionCodecContext &context,
                          ActionWidgetValues *widgets)
{
    actionCodecOf(type).parseBack(type, expert1, expert2, context, widgets);
}
