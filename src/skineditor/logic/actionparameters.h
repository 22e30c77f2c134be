// The vocabulary of skin actions as the action editor offers it, and the texts in which
// an action's parameters are stored: the action editor's widgets are a view of those
// texts. Composing, loading and parsing back are plain functions over texts and widget
// values, so that every stored form is checked without a dialog.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Action type ids the editor treats specially.
enum ActionTypeId {
    ActionTypeNone = 0,
    ActionTypeGoToUrl = 7,
    ActionTypeDefaultView = 9,
    ActionTypeMoveToDefaultView = 10,
    ActionTypeSetView = 11,
    ActionTypeMoveToView = 12,
    ActionTypeSetPosition = 16,
    ActionTypeChangePosition = 17,
    ActionTypeTogglePosition = 18,
    ActionTypeSetRelativePosition = 19,
    ActionTypeChangeRelativePosition = 20,
    ActionTypeScrollIntoView = 21,
    ActionTypeStartAutoRotate = 25,
    ActionTypePauseMedia = 48,
    ActionTypeStopMedia = 47,
    ActionTypePlayMedia = 46,
    ActionTypeActivateMedia = 50,
    ActionTypeSeekMedia = 51,
    ActionTypeVisibilityMedia = 52,
    ActionTypeMediaSpeed = 53,
    ActionTypeSetVolume = 54,
    ActionTypeChangeVolume = 55,
    ActionTypeSetValue = 45,
    ActionTypeSetViewState = 59,
    ActionTypeSetViewMode = 60,
    ActionTypeSetPolygonMode = 61,
    ActionTypeSetVariableValue = 62,
    ActionTypeSetPolygonColor = 67,
    ActionTypeScrollBy = 77,
    ActionTypeSetSize = 83,
    ActionTypeChangeSize = 84,
    ActionTypeSetLanguage = 85,
    ActionTypeSetZIndex = 87,
    ActionTypeStartAutoplay = 92,
    ActionTypeChangeMargin = 94,
    ActionTypeSetZoom = 95,
    ActionTypeSetColumnRow = 96,
    ActionTypeMoveToColumnRow = 97,
};

// The categories of the editor's "Action:" list; a category's id is the id of its first type.
enum ActionCategoryId {
    ActionCategoryNone = 0,
    ActionCategoryObjectMovement = 1,
    ActionCategoryGoToUrl = 7,
    ActionCategoryView = 9,
    ActionCategoryFullScreen = 14,
    ActionCategoryPositionSize = 16,
    ActionCategoryAngle = 22,
    ActionCategoryAutoRotate = 25,
    ActionCategoryScale = 28,
    ActionCategoryAlpha = 31,
    ActionCategoryVisibility = 35,
    ActionCategoryTriggerClick = 44,
    ActionCategorySetValue = 45,
    ActionCategoryMedia = 46,
    ActionCategoryVolume = 54,
    ActionCategorySetViewState = 59,
    ActionCategoryPlayerSettings = 60,
    ActionCategorySetVariableValue = 62,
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
