/*
 * Shows the conditions of one logic expression as a table, one condition per row, and edits them
 * in place. setExpression loads the rows; editCell records the row in m_editRow, fills one of a
 * few editors shared by all rows and lays it over the cell. The editor's signal then leads to a
 * slot that writes straight into that condition and emits signalEdited. The trigger's table row
 * decides which comparisons and which value editor a cell gets. Copy, cut and paste pass
 * conditions through the clipboard as XML under a "conditions" root. The skin model is held
 * weakly, so code that needs it locks it first.
 */
#include "skineditor/logic/logicedittable.h"

#include "common/bcimageutils.h"
#include "common/bclanguageselector.h"
#include "common/edittablecombobox.h"
#include "common/edittabledoublespinbox.h"
#include "common/edittablelineedit.h"
#include "config/bcenumerationtables.h"
#include "config/bcxmlreader.h"
#include "skin/skinelement.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/logic/placeholdersmenu.h"
#include "skineditor/model/skinmodel2.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Conditions and menu actions carry the trigger as a plain int, so the two triggers that need a
// name as well are cast once here for the comparisons below.
constexpr int TriggerVariable = static_cast<int>(SkinLogicTrigger::Variable);
constexpr int TriggerPlaceholder = static_cast<int>(SkinLogicTrigger::Placeholder);

// These numbers are compared with SkinVariable::type. A type outside them gets the kind Fixed,
// which opens no value editor.
enum LogicEditVariableType { VariableText = 0, VariableNumber = 1, VariableBoolean = 2 };

// The kind of value a condition compares: its trigger's, and for a variable the kind its
// type gives.
SkinTriggerValue logicEditValueKind(const SkinLogicTriggerRow *row, const SkinVariable *variable)
{
    if (!row)
        return SkinTriggerValue::Fixed;
    // Only the kind Variable needs a second look; the others are settled by the trigger alone, so
    // the variable may be null for them.
    if (row->value != SkinTriggerValue::Variable)
        return row->value;
    if (!variable)
        return SkinTriggerValue::Fixed;
    switch (variable->type) {
    case VariableText:
        return SkinTriggerValue::Line;
    case VariableNumber:
        return SkinTriggerValue::Number;
    case VariableBoolean:
        return SkinTriggerValue::Boolean;
    default:
        return SkinTriggerValue::Fixed;
    }
}

// NotOffered and values outside the enumeration give an empty title. The switch has no default, so
// a compiler that checks switches can point out a menu added without a title.
QString logicEditMenuTitle(SkinTriggerMenu menu)
{
    switch (menu) {
    case SkinTriggerMenu::Player:
        return LogicEditTable::tr("Player");
    case SkinTriggerMenu::Mouse:
        return LogicEditTable::tr("Mouse");
    case SkinTriggerMenu::View:
        return LogicEditTable::tr("View");
    case SkinTriggerMenu::Project:
        return LogicEditTable::tr("Project");
    case SkinTriggerMenu::State:
        return LogicEditTable::tr("State");
    case SkinTriggerMenu::Cloner:
        return LogicEditTable::tr("Cloner");
    case SkinTriggerMenu::Advanced:
        return LogicEditTable::tr("Advanced");
    case SkinTriggerMenu::Variables:
        return LogicEditTable::tr("Variables");
    case SkinTriggerMenu::Placeholders:
        return LogicEditTable::tr("Placeholders");
    case SkinTriggerMenu::NotOffered:
        break;
    }
    return QString();
}

} // namespace

// Builds the trigger menu and all editors once; later calls only enable, fill, move and show them.
// Variables are read from the model here, so the Variables submenu lists those that exist at
// construction.
LogicEditTable::LogicEditTable(const std::shared_ptr<SkinModel2> &skin, QWidget *parent)
    : BcEditTable(parent)
    , m_skin(skin)
{
    rowName = tr("Condition");
    multiSelection = true;
    m_warning = scaledPixmap(this, QStringLiteral(":/images/warning.png"), QSize(14, 14), Qt::KeepAspectRatio);

    m_triggerMenu = new QMenu(this);
    m_triggerMenu->hide();
    // Walks the menus by number, so the order of the enumerators is the order of the submenus, and
    // a new menu must lie between Player and Placeholders to appear.
    for (int m = int(SkinTriggerMenu::Player); m <= int(SkinTriggerMenu::Placeholders); ++m) {
        const auto menu = SkinTriggerMenu(m);
        QMenu *submenu = m_triggerMenu->addMenu(logicEditMenuTitle(menu));
        if (menu == SkinTriggerMenu::Variables) {
            addVariableEntries(submenu, skin);
            continue;
        }
        if (menu == SkinTriggerMenu::Placeholders) {
            addPlaceholderEntries(submenu);
            continue;
        }
        // setExpression uses this pointer without a null check, so the loop has to pass the Cloner
        // menu.
        if (menu == SkinTriggerMenu::Cloner)
            m_clonerMenu = submenu;
        // The list keeps pointers to the table's rows beyond the loop that fills it, so the table
        // itself must outlive the sorting and the building of actions below.
        QList<const SkinLogicTriggerRow *> rows;
        for (const SkinLogicTriggerRow &row : skinLogicTriggers()) {
            if (row.menu == menu)
                rows.append(&row);
        }
        // The stable sort keeps rows of equal menuRank in table order; ranks 2, 1, 1 put the
        // second row first, then the third, then the first.
        std::stable_sort(rows.begin(), rows.end(), [](const SkinLogicTriggerRow *a, const SkinLogicTriggerRow *b) {
            return a->menuRank < b->menuRank;
        });
        // A variable's block has no element to look at: a submenu of such triggers only
        // is closed to it as a whole, another one's such entries each.
        QList<QAction *> elementEntries;
        for (const SkinLogicTriggerRow *row : std::as_const(rows)) {
            QAction *action = addTriggerAction(submenu, static_cast<int>(row->trigger));
            if (row->subject != SkinTriggerSubject::None)
                elementEntries.append(action);
        }
        // With three entries that all have a subject the submenu itself is recorded; with two out
        // of three only those two actions are. An empty submenu takes the second branch and adds
        // nothing.
        if (!rows.isEmpty() && elementEntries.size() == rows.size())
            m_elementMenus.append(submenu);
        else
            m_elementEntries.append(elementEntries);
    }

    // One editor of each sort serves every row. As children of the table they are placed in its
    // coordinates, which are those cellRect returns.
    m_comparisonEditor = new EditTableComboBox(this);
    m_valueList = new EditTableComboBox(this);
    m_valueSpin = new EditTableDoubleSpinBox(this);
    m_valueLine = new EditTableLineEdit(this);
    m_operationEditor = new EditTableComboBox(this);
    // Each item carries its operator number as data, so editCell finds it with findData and
    // slotOperationEdited reads it back whatever the order of the list. The items are added before
    // the signal is connected, so filling the box edits nothing.
    for (const SkinLogicOperatorRow &row : skinLogicOperators()) {
        const int id = static_cast<int>(row.logicOperator);
        m_operationEditor->addItem(EnumTable::LogicOperator.name(id), id);
    }
    // The casts give the braced list one common element type; without them the mixed pointer types
    // would not compile in this loop.
    for (QWidget *editor : {static_cast<QWidget *>(m_comparisonEditor), static_cast<QWidget *>(m_valueList),
                            static_cast<QWidget *>(m_valueSpin), static_cast<QWidget *>(m_valueLine),
                            static_cast<QWidget *>(m_operationEditor)})
        editor->hide();
    // currentIndexChanged also fires when code changes the index, not just the user. Whoever fills
    // a connected box must therefore block its signals, as editCell does.
    connect(m_comparisonEditor, &QComboBox::currentIndexChanged, this, &LogicEditTable::slotComparisonEdited);
    connect(m_valueList, &QComboBox::currentIndexChanged, this, &LogicEditTable::slotValueEdited);
    // The index signal covers a pick from the list, editingFinished the text typed while the list
    // is editable. Both end in the same slot.
    connect(m_valueList, &EditTableComboBox::editingFinished, this, &LogicEditTable::slotValueEdited);
    connect(m_valueSpin, &QDoubleSpinBox::editingFinished, this, &LogicEditTable::slotValueEdited);
    // Remembers that the number box was opened, so that slotInsertPlaceholder knows it has to
    // replace a number with text.
    connect(m_valueSpin, &EditTableDoubleSpinBox::signalShowing, this, [this] { m_spinBoxShowing = true; });
    connect(m_valueLine, &QLineEdit::editingFinished, this, &LogicEditTable::slotValueEdited);
    connect(m_operationEditor, &QComboBox::currentIndexChanged, this, &LogicEditTable::slotOperationEdited);
    // With this policy the two editors emit customContextMenuRequested instead of opening their
    // own menu, which makes room for the placeholder menu.
    m_valueSpin->setContextMenuPolicy(Qt::CustomContextMenu);
    m_valueLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_valueSpin, &QWidget::customContextMenuRequested, this, &LogicEditTable::showContextMenuPlaceholders);
    connect(m_valueLine, &QWidget::customContextMenuRequested, this, &LogicEditTable::showContextMenuPlaceholders);

    // The order of these calls fixes the column numbers 0 to 3 that cellText, editCell and
    // placeEditors switch on or pass to cellRect.
    addColumn(tr("Trigger"), 100);
    addColumn(tr("Comparison"), 50);
    addColumn(tr("Value"), 50);
    addColumn(tr("Operation"), 50);
    updateHeight();
}

LogicEditTable::~LogicEditTable() = default;

// The entry's text is also its data: slotTriggerEdited drops the first character and takes the
// rest as the variable's name. The leading star must therefore stay exactly one character.
void LogicEditTable::addVariableEntries(QMenu *menu, const std::shared_ptr<SkinModel2> &model)
{
    if (!model || model->variables.isEmpty()) {
        // This entry bypasses addTriggerAction, so it has neither a trigger number nor a
        // connection, and it stays disabled.
        menu->addAction(QStringLiteral("<%1>").arg(tr("none defined")))->setEnabled(false);
        return;
    }
    for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
        QAction *action = addTriggerAction(menu, TriggerVariable, QStringLiteral("*%1").arg(variable->name));
        action->setIcon(variablePropertyTypeIcon(variable->propertyType));
        action->setIconVisibleInMenu(true);
    }
}

// The text must end in the placeholder itself, since slotTriggerEdited cuts it out from the last
// dollar sign on. A dollar sign within the description does no harm.
void LogicEditTable::addPlaceholderEntries(QMenu *menu)
{
    QMenu *hotspots = menu->addMenu(tr("Hotspots"));
    QMenu *userData = menu->addMenu(tr("User Data"));
    const BcPlaceholderTable &table = EnumTable::Placeholder;
    for (const QString &key : table.hotspots)
        addTriggerAction(hotspots, TriggerPlaceholder, QStringLiteral("%1: $(%2)").arg(table.descriptions.value(key), key));
    for (const QString &key : table.userData)
        addTriggerAction(userData, TriggerPlaceholder, QStringLiteral("%1: $(%2)").arg(table.descriptions.value(key), key));
}

// An empty text stands for the trigger's own name from the enumeration table. The number goes into
// the action's data, where slotTriggerEdited reads it through sender().
QAction *LogicEditTable::addTriggerAction(QMenu *menu, int trigger, const QString &text)
{
    QAction *action = menu->addAction(text.isEmpty() ? EnumTable::LogicTrigger.name(trigger) : text);
    action->setData(trigger);
    connect(action, &QAction::triggered, this, &LogicEditTable::slotTriggerEdited);
    return action;
}

// Takes over the expression to edit and enables the trigger menu to match its owner. A null
// expression empties the table; if the model is gone, the table keeps what it had.
void LogicEditTable::setExpression(const SkinElementLogicExpressionSPtr &expression)
{
    if (!m_skin.lock())
        return;
    m_expression = expression;
    updateRows();
    const SkinElementLogicBlock *block = expression ? expression->block : nullptr;
    const bool variableBlock = block && block->variable;
    SkinElementSPtr element = block ? block->element() : nullptr;
    // The expression's own element takes precedence over the block's.
    if (expression && expression->element())
        element = expression->element();
    SkinElementSPtr cloner;
    // An element that is itself a cloner counts as its own cloner; otherwise the nearest answer is
    // its ancestor. Without either, cloner stays null and the Cloner menu is closed.
    if (element)
        cloner = dynamic_cast<SkinElementCloner *>(element.get()) ? element : element->clonerAncestor();
    for (QMenu *menu : std::as_const(m_elementMenus))
        menu->setEnabled(!variableBlock);
    for (QAction *action : std::as_const(m_elementEntries))
        action->setEnabled(!variableBlock);
    // Comes after the loops on purpose: the Cloner menu may be among m_elementMenus, and the loop
    // would open it for an element that has no cloner.
    m_clonerMenu->setEnabled(!variableBlock && cloner);
}

// rowCount is a copy of the number of conditions, so this has to follow whatever adds, removes or
// replaces them. A mere change of order leaves it valid.
void LogicEditTable::updateRows()
{
    rowCount = m_expression ? int(m_expression->conditions.size()) : 0;
    updateHeight();
}

// Returns null for a missing expression or a row outside the list. The slots rely on this, because
// m_editRow may name a row that has been deleted since its editor opened.
SkinElementLogicConditionSPtr LogicEditTable::conditionAt(int row) const
{
    if (!m_expression || row < 0 || row >= m_expression->conditions.size())
        return nullptr;
    return m_expression->conditions.at(row);
}

// Writes a number in fixed notation without needless zeros: with two decimals 2.5 gives "2.50" and
// then "2.5", and 3 gives "3.00" and then "3".
QString LogicEditTable::numberText(double value, int decimals)
{
    QString text = QString::number(value, 'f', std::max(decimals, 0));
    // Zeros are cut only behind a decimal point; with no decimals 100 must stay "100" and not
    // shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative number can round to zero and keep its sign: -0.001 with two decimals
    // becomes "-0.00", then "-0", and ends here as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString LogicEditTable::cellText(int row, int column) const
{
    const SkinElementLogicConditionSPtr condition = conditionAt(row);
    if (!condition)
        return QString();
    const int trigger = condition->logicTrigger;
    const SkinLogicTriggerRow *triggerRow = skinLogicTriggerRow(trigger);
    switch (column) {
    case 0:
        if (trigger == TriggerVariable)
            return QStringLiteral("*%1").arg(condition->variableName);
        if (trigger == TriggerPlaceholder) {
            const QString &name = condition->placeholderName;
            // Strips the "$(" and ")" to get the key of the description table. For "$(alt)" the
            // bracket is at 1, so mid(2, 3) yields "alt"; the max keeps the length from going
            // negative for an empty name.
            const QString key = name.mid(name.indexOf(QLatin1Char('(')) + 1, std::max(int(name.size()) - 3, 0));
            return QStringLiteral("%1: %2").arg(EnumTable::Placeholder.descriptions.value(key), name);
        }
        return triggerRow ? EnumTable::LogicTrigger.name(trigger) : QString();
    case 1:
        return EnumTable::LogicComparison.name(condition->logicComparison);
    case 2: {
        const QString &value = condition->compareValue;
        // A stored trigger number without a table row still shows its raw value, while its trigger
        // cell stays empty.
        if (!triggerRow)
            return value;
        if (triggerRow->value == SkinTriggerValue::Boolean) {
            if (value == QLatin1String("true"))
                return tr("true");
            if (value == QLatin1String("false"))
                return tr("false");
            return value;
        }
        if (triggerRow->value == SkinTriggerValue::Choice && !triggerRow->choices.isEmpty()) {
            // A list from an enumeration table names every value of the table, offered or
            // not; a list of its own names its values, and shows anything else as its last.
            if (const BcEnumTable *table = triggerRow->choices.first().table)
                return table->name(value.toInt());
            for (const SkinTriggerChoice &choice : triggerRow->choices) {
                if (value == QString::number(choice.value))
                    return choice.text();
            }
            return triggerRow->choices.last().text();
        }
        return value;
    }
    case 3:
        // The operator joins a condition to the one below it, so the last row shows none even
        // though its condition stores one.
        return row < rowCount - 1 ? EnumTable::LogicOperator.name(condition->logicOperator) : QString();
    default:
        return QString();
    }
}

// Marks the trigger cell of a condition whose variable the model cannot find by name. The pointer
// returned refers to a member of the table, so the caller must not delete it; null means no icon.
QPixmap *LogicEditTable::cellIcon(int row, int column, int *alignment, QString *toolTip)
{
    const std::shared_ptr<SkinModel2> skin = m_skin.lock();
    if (!skin)
        return nullptr;
    *alignment = Qt::AlignRight;
    const SkinElementLogicConditionSPtr condition = conditionAt(row);
    if (column == 0 && condition && condition->logicTrigger == TriggerVariable
        && !skin->findVariable(condition->variableName)) {
        *toolTip = tr("This variable is invalid.");
        return &m_warning;
    }
    return nullptr;
}

// The header takes the first rowHeight, so row 0 starts at rowHeight and row 2 at three times
// that. Columns start after the handle, and a column past the end gets width 0.
QRect LogicEditTable::cellRect(int row, int column) const
{
    int x = handleWidth;
    for (int c = 0; c < column && c < int(columns.size()); ++c)
        x += columns[size_t(c)]->width;
    const int w = column < int(columns.size()) ? columns[size_t(column)]->width : 0;
    return QRect(x, (row + 1) * rowHeight, w, rowHeight);
}

// The caller must block the box's signals. Adding the first item to an empty box selects it, and
// slotComparisonEdited would otherwise store that comparison in the condition.
void LogicEditTable::fillComparisons(const QList<SkinLogicComparison> &comparisons, int current)
{
    m_comparisonEditor->clear();
    for (SkinLogicComparison comparison : comparisons) {
        const int id = static_cast<int>(comparison);
        m_comparisonEditor->addItem(EnumTable::LogicComparison.name(id), id);
        if (id == current)
            m_comparisonEditor->setCurrentIndex(m_comparisonEditor->count() - 1);
    }
}

void LogicEditTable::openValueLine(const QRect &cell, const QString &value)
{
    m_valueLine->setGeometry(cell);
    m_valueLine->setText(value);
    m_valueLine->show();
    m_valueLine->setFocus();
}

// Opens the number box for text that parses as a number and the line editor for the rest, such as
// "$(alt)" or an empty text. m_valueIsNumeric records which one, and spinBoxText reads that
// editor. Decimals and range must be set beforehand, because setValue rounds and clamps to them.
void LogicEditTable::openNumberEditor(const QRect &cell, const QString &value)
{
    m_valueSpin->setGeometry(cell);
    bool ok = false;
    const double number = value.toDouble(&ok);
    m_valueIsNumeric = ok;
    if (!ok) {
        // A placeholder or an expression stands there: it stays text.
        openValueLine(cell, value);
        return;
    }
    {
        const QSignalBlocker blocker(m_valueSpin);
        m_valueSpin->setValue(number);
    }
    m_valueSpin->show();
    m_valueSpin->setFocus();
}

// Opens the editor for one cell. Nothing is written here: the slots do that later, using the row
// noted in m_editRow, so that has to be set before an editor can send a signal.
void LogicEditTable::editCell(int row, int column)
{
    const std::shared_ptr<SkinModel2> skin = m_skin.lock();
    const SkinElementLogicConditionSPtr condition = conditionAt(row);
    if (!skin || !condition)
        return;
    m_editRow = row;
    const int trigger = condition->logicTrigger;
    const SkinLogicTriggerRow *triggerRow = skinLogicTriggerRow(trigger);
    if (!triggerRow)
        return;
    const QRect cell = cellRect(row, column);
    const SkinVariableSPtr variable =
        trigger == TriggerVariable ? skin->findVariable(condition->variableName) : nullptr;
    const SkinTriggerValue kind = logicEditValueKind(triggerRow, variable.get());
    const bool numericPlaceholder =
        trigger == TriggerPlaceholder && isNumericPlaceholder(condition->placeholderName);
    switch (column) {
    case 0:
        m_triggerMenu->setFixedWidth(cell.width());
        // popup returns at once; the choice arrives later in slotTriggerEdited.
        m_triggerMenu->popup(mapToGlobal(cell.topLeft()));
        m_triggerMenu->setFocus();
        break;
    case 1: {
        QList<SkinLogicComparison> set = triggerRow->comparisons;
        // Variables and placeholders take their comparisons from the kind of their value, not from
        // the trigger's row. A boolean variable, or one that is not found, gets an empty set, and
        // then no editor opens.
        if (trigger == TriggerVariable)
            set = kind == SkinTriggerValue::Number ? skinNumberComparisons()
                  : kind == SkinTriggerValue::Line ? skinTextComparisons()
                                                   : QList<SkinLogicComparison>();
        else if (trigger == TriggerPlaceholder)
            set = numericPlaceholder ? skinNumberComparisons() : skinTextComparisons();
        if (set.isEmpty())
            break;
        {
            const QSignalBlocker blocker(m_comparisonEditor);
            m_comparisonEditor->setGeometry(cell);
            fillComparisons(set, condition->logicComparison);
        }
        m_comparisonEditor->show();
        m_comparisonEditor->setFocus();
        break;
    }
    case 2: {
        // Holds until the end of this case. Clearing, filling and selecting would otherwise reach
        // slotValueEdited and overwrite the stored value with whatever item happened to be
        // current.
        const QSignalBlocker blocker(m_valueList);
        m_valueList->clear();
        // The list is shared, so an earlier cell with free text may have left it editable.
        m_valueList->setEditable(false);
        m_valueList->setGeometry(cell);
        const QString &value = condition->compareValue;
        switch (kind) {
        case SkinTriggerValue::Number:
        case SkinTriggerValue::WholeNumber:
            // A variable has no limits of its own in the trigger table, so it gets a wide fixed
            // range and no suffix. Other triggers bring range and percent sign with their row.
            if (trigger == TriggerVariable) {
                m_valueSpin->setDecimals(2);
                m_valueSpin->setRange(-1000000, 1000000);
                m_valueSpin->setSuffix(QString());
            } else {
                m_valueSpin->setDecimals(kind == SkinTriggerValue::WholeNumber ? 0 : 2);
                m_valueSpin->setRange(triggerRow->minimum, triggerRow->maximum);
                m_valueSpin->setSuffix(triggerRow->percent ? QStringLiteral("%") : QString());
                m_valueSpin->setSingleStep(3);
            }
            openNumberEditor(cell, value);
            break;
        case SkinTriggerValue::Line:
            openValueLine(cell, value);
            break;
        case SkinTriggerValue::Tags:
        case SkinTriggerValue::TextList:
        case SkinTriggerValue::Languages:
            // Free text is allowed here; for languages the known codes are merely offered. The
            // list has to be editable before setCurrentText, which would otherwise accept only
            // text that matches an item.
            m_valueList->setEditable(true);
            if (kind == SkinTriggerValue::Languages)
                m_valueList->addItems(languageCodes());
            m_valueList->setCurrentText(value);
            m_valueList->show();
            break;
        case SkinTriggerValue::Choice: {
            const int number = value.toInt();
            m_valueList->setCurrentIndex(-1);
            for (const SkinTriggerChoice &choice : triggerRow->choices) {
                m_valueList->addItem(choice.text(), choice.value);
                if (choice.value == number)
                    m_valueList->setCurrentIndex(m_valueList->count() - 1);
            }
            // The first item added becomes current by itself. With choices 1 and 2 and a stored 7
            // the index would be 0 after the loop; findData gives -1, so the selection is cleared
            // and slotValueEdited keeps the 7.
            if (m_valueList->findData(number) < 0)
                m_valueList->setCurrentIndex(-1);
            m_valueList->show();
            m_valueList->setFocus();
            break;
        }
        case SkinTriggerValue::Boolean:
            m_valueList->addItem(tr("true"));
            m_valueList->addItem(tr("false"));
            // Whatever is not exactly "true", an empty text included, is shown as false.
            m_valueList->setCurrentIndex(value == QLatin1String("true") ? 0 : 1);
            m_valueList->show();
            m_valueList->setFocus();
            break;
        case SkinTriggerValue::Placeholder: {
            const QString &name = condition->placeholderName;
            bool ok = false;
            value.toDouble(&ok);
            // The number box needs both a numeric placeholder and a stored value that parses. If a
            // numeric placeholder is compared with another placeholder, the value is edited as
            // text.
            if (numericPlaceholder && ok) {
                m_valueSpin->setDecimals(2);
                m_valueSpin->setSuffix(QString());
                // The four names tested here may go below zero; the other numeric placeholders run
                // from 0 to 999999.
                if (name == QLatin1String("$(alt)"))
                    m_valueSpin->setRange(-10000, 10000);
                else if (name == QLatin1String("$(hdg)") || name == QLatin1String("$(hat)")
                         || name == QLatin1String("$(hap)"))
                    m_valueSpin->setRange(-360, 360);
                else
                    m_valueSpin->setRange(0, 999999);
                openNumberEditor(cell, value);
            } else {
                // Has to be cleared here because openNumberEditor is not called on this path, and
                // spinBoxText would read the number box if the flag were left over from another
                // cell.
                m_valueIsNumeric = false;
                openValueLine(cell, value);
            }
            break;
        }
        case SkinTriggerValue::Fixed:
        case SkinTriggerValue::Variable:
            break;
        }
        break;
    }
    case 3:
        if (row < rowCount - 1) {
            {
                const QSignalBlocker blocker(m_operationEditor);
                // An operator number that is not in the list gives -1, which max turns into the
                // first item. Being blocked, this changes only the display and not the condition.
                m_operationEditor->setCurrentIndex(std::max(m_operationEditor->findData(condition->logicOperator), 0));
            }
            m_operationEditor->setGeometry(cell);
            m_operationEditor->show();
            m_operationEditor->setFocus();
        }
        break;
    default:
        break;
    }
}

// Applies the entry chosen in the trigger menu to the row noted by editCell, and replaces the
// value with one that suits the new trigger.
void LogicEditTable::slotTriggerEdited()
{
    const std::shared_ptr<SkinModel2> skin = m_skin.lock();
    auto *action = qobject_cast<QAction *>(sender());
    const SkinElementLogicConditionSPtr condition = conditionAt(m_editRow);
    if (!skin || !action || !condition)
        return;
    const int trigger = action->data().toInt();
    // The name is recovered from the entry's text: "*speed" gives "speed". It is computed for
    // every entry but used only when the trigger is the variable one.
    const QString variableName = action->text().mid(1);
    const QString text = action->text();
    // Takes everything from the last dollar sign on, so a text ending in ": $(alt)" gives
    // "$(alt)". Without a dollar sign lastIndexOf is -1 and max makes it the whole text.
    const QString placeholderName = text.mid(std::max(int(text.lastIndexOf(QLatin1Char('$'))), 0));
    // For variables and placeholders the trigger number is the same for every entry, so the name
    // has to be compared too; otherwise switching from one variable to another would go unnoticed.
    const bool changed = trigger != condition->logicTrigger
                         || (trigger == TriggerVariable && variableName != condition->variableName)
                         || (trigger == TriggerPlaceholder && placeholderName != condition->placeholderName);
    if (!changed)
        return;
    condition->logicTrigger = trigger;
    emit signalEdited();
    if (trigger == TriggerVariable) {
        if (const SkinVariableSPtr variable = skin->findVariable(variableName)) {
            condition->variableName = variable->name;
            if (variable->type == VariableText)
                condition->setValue(QString());
            else if (variable->type == VariableNumber)
                condition->setValue(QStringLiteral("0"));
            else if (variable->type == VariableBoolean)
                condition->setValue(QStringLiteral("true"));
        }
    } else if (trigger == TriggerPlaceholder) {
        condition->placeholderName = placeholderName;
        // "0.0" parses as a number, so the next edit of the value opens the number box; an empty
        // text leads to the line editor.
        condition->setValue(isNumericPlaceholder(placeholderName) ? QStringLiteral("0.0") : QString());
    } else if (const SkinLogicTriggerRow *row = skinLogicTriggerRow(trigger); row && row->initialValue) {
        condition->setValue(QString::fromLatin1(row->initialValue));
    }
    update();
}

// An index of -1 means that nothing is selected, and choosing the comparison already stored is no
// edit, so neither emits signalEdited.
void LogicEditTable::slotComparisonEdited()
{
    const SkinElementLogicConditionSPtr condition = conditionAt(m_editRow);
    if (!condition || m_comparisonEditor->currentIndex() < 0)
        return;
    const int comparison = m_comparisonEditor->currentData().toInt();
    if (comparison == condition->logicComparison)
        return;
    condition->logicComparison = comparison;
    emit signalEdited();
    update();
}

void LogicEditTable::slotOperationEdited()
{
    const SkinElementLogicConditionSPtr condition = conditionAt(m_editRow);
    if (!condition || m_operationEditor->currentIndex() < 0)
        return;
    const int operation = m_operationEditor->currentData().toInt();
    if (operation == condition->logicOperator)
        return;
    condition->logicOperator = operation;
    emit signalEdited();
    update();
}

// Reads whichever editor openNumberEditor chose. A number box at 12.50 with two decimals gives
// "12.5"; the line editor's text is returned unchanged.
QString LogicEditTable::spinBoxText() const
{
    return m_valueIsNumeric ? numberText(m_valueSpin->value(), m_valueSpin->decimals()) : m_valueLine->text();
}

void LogicEditTable::slotValueEdited()
{
    const std::shared_ptr<SkinModel2> skin = m_skin.lock();
    // An editor may report the end of editing when the placeholder menu takes the focus. Storing
    // is held off until that menu has closed.
    if (!skin || m_placeholdersMenuOpen)
        return;
    const SkinElementLogicConditionSPtr condition = conditionAt(m_editRow);
    if (!condition)
        return;
    const int trigger = condition->logicTrigger;
    // The list shows translated words, so the comparison uses tr, but the stored text is the
    // untranslated "true" or "false" in any language.
    const QString booleanText = m_valueList->currentText() == tr("true") ? QStringLiteral("true")
                                                                         : QStringLiteral("false");
    // Starts from the stored value, so a case that assigns nothing leaves the condition unchanged.
    QString value = condition->compareValue;
    const SkinVariableSPtr variable =
        trigger == TriggerVariable ? skin->findVariable(condition->variableName) : nullptr;
    switch (logicEditValueKind(skinLogicTriggerRow(trigger), variable.get())) {
    case SkinTriggerValue::Number:
    case SkinTriggerValue::WholeNumber:
        value = spinBoxText();
        break;
    case SkinTriggerValue::Line:
        value = m_valueLine->text();
        break;
    case SkinTriggerValue::Tags:
    case SkinTriggerValue::TextList:
    case SkinTriggerValue::Languages:
        value = m_valueList->currentText();
        break;
    case SkinTriggerValue::Choice:
        // A stored number the list does not offer stays as it is until a choice is made.
        if (m_valueList->currentIndex() >= 0)
            value = QString::number(m_valueList->currentData().toInt());
        break;
    case SkinTriggerValue::Boolean:
        value = booleanText;
        break;
    case SkinTriggerValue::Placeholder:
        value = isNumericPlaceholder(condition->placeholderName) ? spinBoxText() : m_valueLine->text();
        break;
    case SkinTriggerValue::Fixed:
        // A variable that is gone, or of a type without a value, and a stored number no
        // trigger has compare nothing.
        if (trigger == TriggerVariable || !skinLogicTriggerRow(trigger))
            value.clear();
        break;
    case SkinTriggerValue::Variable:
        break;
    }
    // Only a different text is stored and announced, so picking the current choice again does not
    // emit signalEdited.
    if (value != condition->compareValue) {
        condition->setValue(value);
        emit signalEdited();
        update();
    }
    m_spinBoxShowing = false;
    m_valueIsNumeric = false;
}

// Offers placeholders for the value editor that was right-clicked. exec runs until the menu
// closes, so the menu can live on the stack.
void LogicEditTable::showContextMenuPlaceholders(const QPoint &pos)
{
    const std::shared_ptr<SkinModel2> skin = m_skin.lock();
    auto *editor = qobject_cast<QWidget *>(sender());
    if (!skin || !editor)
        return;
    PlaceholdersMenu menu(skin, nullptr);
    connect(&menu, &PlaceholdersMenu::insertPlaceholder, this, &LogicEditTable::slotInsertPlaceholder);
    // The flag must already be down when slotInsertPlaceholder calls slotValueEdited, which would
    // return at once with it set. Waiting for exec to return could be too late, as the insertion
    // happens while exec is still running.
    connect(&menu, &QMenu::aboutToHide, this, [this] { m_placeholdersMenuOpen = false; });
    menu.updateForCurrentElement(skin);
    m_placeholdersMenuOpen = true;
    if (auto *line = qobject_cast<EditTableLineEdit *>(editor))
        line->contextMenuOpen = true;
    menu.exec(editor->mapToGlobal(pos));
    if (auto *line = qobject_cast<EditTableLineEdit *>(editor))
        line->contextMenuOpen = false;
    m_placeholdersMenuOpen = false;
}

// Puts the text into both the line editor and the list, since either may be the open one. A number
// box cannot hold a placeholder, so in that case the text is stored at once by way of the line
// editor.
void LogicEditTable::slotInsertPlaceholder(const QString &placeholder)
{
    m_valueLine->setText(placeholder);
    m_valueList->setCurrentText(placeholder);
    if (m_spinBoxShowing) {
        // Must come before hide: hiding a focused box can end its editing, and slotValueEdited
        // would then store the old number instead of the placeholder.
        m_valueIsNumeric = false;
        m_valueSpin->hide();
        slotValueEdited();
    }
}

// The row passed in is ignored; a new condition goes to the end of the list.
void LogicEditTable::addRow(int)
{
    if (!m_expression)
        return;
    m_expression->addCondition(std::make_shared<SkinElementLogicCondition>(m_expression.get()));
    updateRows();
    emit signalEdited();
}

void LogicEditTable::deleteRow(int row)
{
    if (!conditionAt(row))
        return;
    m_expression->conditions.removeAt(row);
    updateRows();
    emit signalEdited();
}

// Moves one condition. The number of rows stays the same, so a repaint is enough and updateRows is
// not needed.
void LogicEditTable::moveRow(int from, int to, int count)
{
    const SkinElementLogicConditionSPtr condition = conditionAt(from);
    if (!condition)
        return;
    m_expression->conditions.removeAt(from);
    // The target is counted before the removal, which shifts the rows below it up by one. Moving
    // row 0 of A B C D to 2 gives position 1 in B C D, and so B A C D.
    int position = to;
    if (from < to)
        --position;
    if (position >= count)
        --position;
    // The size is taken after the removal, so the upper bound means appending and insert never
    // gets a position outside the list.
    position = std::clamp(position, 0, int(m_expression->conditions.size()));
    m_expression->conditions.insert(position, condition);
    update();
    emit signalEdited();
}

// The row just below the last condition is allowed too and can offer only Paste. Returns null when
// there is nothing to offer; otherwise the menu has no parent and the caller must delete it.
QMenu *LogicEditTable::createContextMenu(int row)
{
    if (row < 0 || row > rowCount)
        return nullptr;
    auto *menu = new QMenu(nullptr);
    const bool dataRow = row < rowCount;
    if (dataRow) {
        connect(menu->addAction(QIcon(QStringLiteral(":/images/copy.png")), tr("Copy")), &QAction::triggered, this,
                [this] { copyConditions(false); });
        connect(menu->addAction(QIcon(QStringLiteral(":/images/cut.png")), tr("Cut")), &QAction::triggered, this,
                [this] { copyConditions(true); });
    }
    QDomDocument doc;
    const QString text = QApplication::clipboard()->text();
    // Paste appears only if the clipboard holds readable XML with the root element that
    // copyConditions writes.
    if (!text.isEmpty() && BcXmlReader::readClipboard(text, &doc) && doc.documentElement().tagName() == QLatin1String("conditions")) {
        if (dataRow)
            menu->addSeparator();
        connect(menu->addAction(QIcon(QStringLiteral(":/images/paste.png")), tr("Paste")), &QAction::triggered,
                this, [this] { pasteConditions(); });
    }
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void LogicEditTable::showContextMenu(const QPoint &pos)
{
    // The inverse of cellRect: with a rowHeight of 20, y = 50 gives 2 - 1 = 1. A click on the
    // header gives -1 and opens no menu.
    const int row = pos.y() / rowHeight - 1;
    if (row < 0 || row > rowCount)
        return;
    hoveredRow = row;
    // A click outside the selection selects just that row, while one inside keeps the whole
    // selection, because Copy and Cut act on selectedRows and not on the clicked row.
    if (row < rowCount && !selectedRows.contains(row))
        selectedRows = {row};
    QMenu *menu = createContextMenu(row);
    if (!menu)
        return;
    menuOpen = true;
    menu->exec(mapToGlobal(pos));
    menuOpen = false;
    delete menu;
    setFocus(Qt::OtherFocusReason);
    update();
}

// Writes the selected conditions to the clipboard in the order of selectedRows and, for a cut,
// removes them afterwards.
void LogicEditTable::copyConditions(bool cut)
{
    if (!m_expression)
        return;
    QDomDocument doc;
    doc.appendChild(doc.createElement(QStringLiteral("conditions")));
    VlmConfigSkinElementLogicExpression root(doc.documentElement());
    for (int row : std::as_const(selectedRows)) {
        if (const SkinElementLogicConditionSPtr condition = conditionAt(row))
            saveLogicCondition(*condition, root.addCondition());
    }
    QApplication::clipboard()->setText(doc.toString(2));
    if (cut) {
        QList<int> rows = selectedRows;
        // Rows are removed from the highest down so that the remaining numbers stay valid, and
        // duplicates go first so that no neighbour is removed in their place. Selected rows 3, 1,
        // 3 become 1, 3; row 3 is removed, then row 1.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (*it >= 0 && *it < m_expression->conditions.size())
                m_expression->conditions.removeAt(*it);
        }
        emit signalEdited();
    }
    // After a cut the old row numbers would point at other conditions, so the selection is
    // dropped; a plain copy clears it as well.
    selectedRows.clear();
    updateRows();
}

// Reads and checks the clipboard anew, since its content may have changed while the menu was open.
// Each child element of the root becomes a condition at the end of the list, wherever the click
// was.
void LogicEditTable::pasteConditions()
{
    if (!m_expression)
        return;
    QDomDocument doc;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || !BcXmlReader::readClipboard(text, &doc) || doc.documentElement().tagName() != QLatin1String("conditions"))
        return;
    for (QDomElement child = doc.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        auto condition = std::make_shared<SkinElementLogicCondition>(m_expression.get());
        VlmConfigSkinElementLogicCondition node(child);
        readLogicCondition(*condition, &node);
        m_expression->addCondition(condition);
    }
    updateRows();
    emit signalEdited();
}

// Lays the editors over the cells of the row last edited, hidden ones included, so that an open
// editor follows its column. A negative row means there is no cell to follow.
void LogicEditTable::placeEditors()
{
    if (m_editRow < 0)
        return;
    const QRect trigger = cellRect(m_editRow, 0);
    m_triggerMenu->move(mapToGlobal(trigger.topLeft()));
    m_triggerMenu->setFixedWidth(trigger.width());
    m_comparisonEditor->setGeometry(cellRect(m_editRow, 1));
    const QRect value = cellRect(m_editRow, 2);
    m_valueSpin->setGeometry(value);
    m_valueList->setGeometry(value);
    m_valueLine->setGeometry(value);
    m_operationEditor->setGeometry(cellRect(m_editRow, 3));
}

void LogicEditTable::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, because placeEditors reads the column widths and needs those that
    // belong to the new size.
    BcEditTable::resizeEvent(event);
    placeEditors();
}

void LogicEditTable::mouseMoveEvent(QMouseEvent *event)
{
    // The base class may choose a cursor for the position under the mouse; while an editor or the
    // trigger menu is open, the arrow set afterwards overrides it.
    BcEditTable::mouseMoveEvent(event);
    if (m_triggerMenu->isVisible() || m_comparisonEditor->isVisible() || m_valueList->isVisible()
        || m_valueSpin->isVisible() || m_valueLine->isVisible() || m_operationEditor->isVisible())
        setCursor(Qt::ArrowCursor);
}
