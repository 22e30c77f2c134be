// The vocabulary of skin actions as the action editor offers it, and the texts in which
// an action's parameters are stored: the action editor's widgets are a view of those
// texts. Composing, loading and parsing back are plain functions over texts and widget
// values, so that every stored form is checked without a dialog.
#pragma once

#include "skin/skinactiontype.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The stored numbers of the action types the editor treats specially, by their
// declaration in the skin library.
enum ActionTypeId {
    ActionTypeNone = skinActionNumber(SkinActionType::None),
    ActionTypeGoToUrl = skinActionNumber(SkinActionType::GoToUrl),
    ActionTypeDefaultView = skinActionNumber(SkinActionType::DefaultView),
    ActionTypeMoveToDefaultView = skinActionNumber(SkinActionType::MoveToDefaultView),
    ActionTypeSetView = skinActionNumber(SkinActionType::SetView),
    ActionTypeMoveToView = skinActionNumber(SkinActionType::MoveToView),
    ActionTypeSetPosition = skinActionNumber(SkinActionType::SetPosition),
    ActionTypeChangePosition = skinActionNumber(SkinActionType::ChangePosition),
    ActionTypeTogglePosition = skinActionNumber(SkinActionType::TogglePosition),
    ActionTypeSetRelativePosition = skinActionNumber(SkinActionType::SetRelativePosition),
    ActionTypeChangeRelativePosition = skinActionNumber(SkinActionType::ChangeRelativePosition),
    ActionTypeScrollIntoView = skinActionNumber(SkinActionType::ScrollIntoView),
    ActionTypeStartAutoRotate = skinActionNumber(SkinActionType::StartAutoRotate),
    ActionTypePauseMedia = skinActionNumber(SkinActionType::PauseMedia),
    ActionTypeStopMedia = skinActionNumber(SkinActionType::StopMedia),
    ActionTypePlayMedia = skinActionNumber(SkinActionType::PlayMedia),
    ActionTypeActivateMedia = skinActionNumber(SkinActionType::ActivateMedia),
    ActionTypeSeekMedia = skinActionNumber(SkinActionType::SeekMedia),
    ActionTypeVisibilityMedia = skinActionNumber(SkinActionType::VisibilityMedia),
    ActionTypeMediaSpeed = skinActionNumber(SkinActionType::MediaSpeed),
    ActionTypeSetVolume = skinActionNumber(SkinActionType::SetVolume),
    ActionTypeChangeVolume = skinActionNumber(SkinActionType::ChangeVolume),
    ActionTypeSetValue = skinActionNumber(SkinActionType::SetValue),
    ActionTypeSetViewState = skinActionNumber(SkinActionType::SetViewState),
    ActionTypeSetViewMode = skinActionNumber(SkinActionType::SetViewMode),
    ActionTypeSetPolygonMode = skinActionNumber(SkinActionType::SetPolygonMode),
    ActionTypeSetVariableValue = skinActionNumber(SkinActionType::SetVariableValue),
    ActionTypeSetPolygonColor = skinActionNumber(SkinActionType::SetPolygonColor),
    ActionTypeScrollBy = skinActionNumber(SkinActionType::ScrollBy),
    ActionTypeSetSize = skinActionNumber(SkinActionType::SetSize),
    ActionTypeChangeSize = skinActionNumber(SkinActionType::ChangeSize),
    ActionTypeSetLanguage = skinActionNumber(SkinActionType::SetLanguage),
    ActionTypeSetZIndex = skinActionNumber(SkinActionType::SetZIndex),
    ActionTypeStartAutoplay = skinActionNumber(SkinActionType::StartAutoplay),
    ActionTypeChangeMargin = skinActionNumber(SkinActionType::ChangeMargin),
    ActionTypeSetZoom = skinActionNumber(SkinActionType::SetZoom),
    ActionTypeSetColumnRow = skinActionNumber(SkinActionType::SetColumnRow),
    ActionTypeMoveToColumnRow = skinActionNumber(SkinActionType::MoveToColumnRow),
};

// The categories of the editor's "Action:" list, as declared in the skin library.
enum ActionCategoryId {
    ActionCategoryNone = int(SkinActionCategory::None),
    ActionCategoryObjectMovement = int(SkinActionCategory::ObjectMovement),
    ActionCategoryGoToUrl = int(SkinActionCategory::GoToUrl),
    ActionCategoryView = int(SkinActionCategory::View),
    ActionCategoryFullScreen = int(SkinActionCategory::FullScreen),
    ActionCategoryPositionSize = int(SkinActionCategory::PositionSize),
    ActionCategoryAngle = int(SkinActionCategory::Angle),
    ActionCategoryAutoRotate = int(SkinActionCategory::AutoRotate),
    ActionCategoryScale = int(SkinActionCategory::Scale),
    ActionCategoryAlpha = int(SkinActionCategory::Alpha),
    ActionCategoryVisibility = int(SkinActionCategory::Visibility),
    ActionCategoryTriggerClick = int(SkinActionCategory::TriggerClick),
    ActionCategorySetValue = int(SkinActionCategory::SetValue),
    ActionCategoryMedia = int(SkinActionCategory::Media),
    ActionCategoryVolume = int(SkinActionCategory::Volume),
    ActionCategorySetViewState = int(SkinActionCategory::SetViewState),
    ActionCategoryPlayerSettings = int(SkinActionCategory::PlayerSettings),
    ActionCategorySetVariableValue = int(SkinActionCategory::SetVariableValue),
};

// Separators in a category's type list.
constexpr int ActionTypeSeparator = -1;

struct ActionCategory
{
    int id = 0;
    QString text;
    // The types in list order, ActionTypeSeparator for a separator; empty for a category
    // that is a single type.
    QList<int> types;
};

struct ActionSourceEntry
{
    int id = 0;
    QString name;
    QString category; // empty: a top-level entry
};

struct ActionChoice
{
    QString text;
    QString data;
};

// The categories in list order, with the current language's names.
QList<ActionCategory> actionCategories();
// The category that offers the type, ActionCategoryNone for a type none offers; -1 for
// the types that select no category at all.
int actionCategoryOfType(int type);
// Whether some category's list (or a single-type category) offers the type.
bool isActionTypeOffered(int type);
// The sources in list order.
QList<ActionSourceEntry> actionSources();
bool isActionSourceOffered(int source);
// The shown name of a type or source, the key where the type has no name.
QString actionTypeDisplayName(int type);
QString actionSourceDisplayName(int source);

// The fixed entries of the "Mode:"/"From Edge:"/"Operation:" list of a type (empty when
// the type has none or its entries come from the project or the skin).
QList<ActionChoice> actionValueChoices(int type);
// The operations offered for a skin variable of the type (0 text, 1 number, 2 true/false).
QList<int> variableOperationsForType(int variableType);
constexpr int VariableOperationNot = 10;

// The values of the editor's parameter widgets that a type reads or writes.
struct ActionWidgetValues
{
    double number1 = 0;  // dsbValue1
    double number1b = 0; // dsbValue1b
    double number2 = 0;  // dsbValue2
    double number3 = 0;  // dsbValue3
    double number4 = 0;  // dsbValue4
    int integer1 = 0;    // sbValue1
    int integer1b = 0;   // sbValue1b
    int integer2 = 0;    // sbValue2
    int integer2b = 0;   // sbValue2b
    QString text1;       // leValue1
    QString text2;       // leValue2
    QString choice1;     // data of cbValue1 (or the language of the language selector)
    QString choice2;     // data of cbValue2
    QString edit2;       // edit text of cbValue2 (window name, margin unit)
    QColor color2 = QColor(0, 0, 255, 0x40);
    QColor color2b = QColor(0, 0, 255);
    bool check4 = false; // chbValue4
    int parameter = 0;   // data of cbParameter
};

// What the editor knows about the skin and the project while it reads texts.
struct ActionCodecContext
{
    // Set View State: the project's view-state entries (their data), shown in place of
    // the number box when there are any.
    QStringList stateChoices;
    // Set Language: whether the selector offers the code.
    std::function<bool(const QString &)> knownLanguage;
    // Set Value: the data of the "Parameter:" entries for the target.
    QList<int> parameters = {0};
    // Set Variable Value: the type of the variable (-1 when the skin has none by the name).
    int variableType = -1;
};

struct ActionTexts
{
    QString value;
    QString value2;
};

// The stored texts of the widgets, as the editor writes them into its expert lines.
ActionTexts composeActionTexts(int type, const ActionWidgetValues &widgets, const ActionCodecContext &context);
// Fills the widgets from stored texts; false when a text does not fit them (the editor
// then shows the raw texts in expert mode). The widgets may be partly filled on false.
bool loadActionTexts(int type, const QString &value, const QString &value2, const ActionCodecContext &context,
                     ActionWidgetValues *widgets);
// Reads the expert lines back into the widgets when expert mode is left: a part that is
// no number reads as 0, a missing part leaves its widget.
void parseBackActionTexts(int type, const QString &expert1, const QString &expert2,
                          const ActionCodecContext &context, ActionWidgetValues *widgets);

// Number forms of the stored texts: exactly n decimals, and the short general form.
QString actionFixedText(double number, int decimals);
QString actionGeneralText(double number);
// Seconds shown in a duration box as stored milliseconds, rounded to the nearest.
int actionSecondsToMilliseconds(double seconds);
// The target that reaches an element by its id from any scope: a pattern matching the id.
QString actionTargetPattern(const QString &id);
