/*
 * Lists a skin's variables as table rows and turns each edit into a signal. editCell notes the row
 * in m_editRow, then fills and shows one of six editors shared by all rows; the editor's signal
 * reaches a slot that finds the variable again through editedVariable, copies it, changes the copy
 * and emits signalModifyVariable. Rows are plain indexes into the skin's list, looked up at each
 * use through a weak pointer, so once the skin is gone the methods do nothing. Creating a row
 * relies on the receiver appending the variable before the emit returns, because the new row is
 * looked up straight afterwards.
 */
#include "skineditor/logic/variablestable.h"

#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "common/bcimageutils.h"
#include "common/edittablecombobox.h"
#include "common/edittabledoublespinbox.h"
#include "common/edittablelineedit.h"
#include "config/bcxmlreader.h"
#include "config/skinvariabletype.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/logiceditor.h"
#include "skineditor/model/skinmodel2.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The values are column indexes and must follow the order of the addColumn calls in the
// constructor; cellText, cellIcon, editCell and cellRect all rely on that match.
enum VariablesTableColumn { ColumnName, ColumnType, ColumnInitValue, ColumnExpose, ColumnDescription, ColumnSource };

// Whether the clipboard holds a document of copied variables.
bool variablesTableClipboardHasVariables()
{
    // An empty clipboard is ruled out before any parsing. Otherwise the text must both parse and
    // have variables as its root element, so other XML does not bring up the Paste entry.
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    QDomDocument doc;
    return BcXmlReader::readClipboard(text, &doc) && doc.documentElement().tagName() == QLatin1String("variables");
}

// The initial value of a Number variable as shown: whole numbers without decimals.
QString variablesTableNumberText(const QString &stored)
{
    // Text that is no number counts as 0. A stored "5.00" is shown as 5 and "1.5" as 1.50; the
    // small tolerance lets a value that misses a whole number by rounding noise still lose its
    // decimals.
    bool ok = false;
    double v = stored.toDouble(&ok);
    if (!ok)
        v = 0;
    const double whole = std::trunc(v);
    if (std::fabs(v - whole) <= 1e-12)
        return QString::number(qint64(whole));
    return QString::number(v, 'f', 2);
}

} // namespace

// Builds the editors once, hidden, and keeps only a weak reference to the skin, so the table does
// not prolong its life. The host becomes the parent of the logic editor dialog.
VariablesTable::VariablesTable(const std::shared_ptr<SkinModel2> &model, QWidget *host, QWidget *parent)
    : BcEditTable(parent)
    , m_model(model)
    , m_host(host)
{
    rowName = tr("Variable");
    // In a narrow panel a variable reads on more lines rather than cut in six columns.
    stackWhenNarrow = true;
    multiSelection = true;
    contextMenuEnabled = true;

    m_nameEdit = new EditTableLineEdit(this);
    m_typeCombo = new EditTableComboBox(this);
    // Each entry carries its type number as data, so slotTypeEdited reads the type from the data
    // and does not depend on the order or translation of the entries.
    m_typeCombo->addItem(tr("Number"), int(SkinVariableTypeNumber));
    m_typeCombo->addItem(tr("Text"), int(SkinVariableTypeText));
    m_typeCombo->addItem(tr("True/False"), int(SkinVariableTypeBoolean));
    m_numberSpin = new EditTableDoubleSpinBox(this);
    m_numberSpin->setDecimals(2);
    m_numberSpin->setRange(-99999999.99, 99999999.99);
    m_boolCombo = new EditTableComboBox(this);
    // The data holds the untranslated word that is stored in the variable; only the label is
    // translated.
    m_boolCombo->addItem(tr("true"), QStringLiteral("true"));
    m_boolCombo->addItem(tr("false"), QStringLiteral("false"));
    m_textEdit = new EditTableLineEdit(this);
    m_descriptionEdit = new EditTableLineEdit(this);
    for (QWidget *editor : {static_cast<QWidget *>(m_nameEdit), static_cast<QWidget *>(m_typeCombo),
                            static_cast<QWidget *>(m_numberSpin), static_cast<QWidget *>(m_boolCombo),
                            static_cast<QWidget *>(m_textEdit), static_cast<QWidget *>(m_descriptionEdit)})
        editor->hide();

    // The connections come after the combo boxes are filled, because adding the first entry to an
    // empty combo box already emits currentIndexChanged. The line edits report on editingFinished,
    // thus once per edit and not per key, while the spin box and combo boxes report each change of
    // value.
    connect(m_nameEdit, &QLineEdit::editingFinished, this, &VariablesTable::slotNameEdited);
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, &VariablesTable::slotTypeEdited);
    connect(m_numberSpin, &QDoubleSpinBox::valueChanged, this, &VariablesTable::slotInitValueEdited);
    connect(m_boolCombo, &QComboBox::currentIndexChanged, this, &VariablesTable::slotInitValueEdited);
    connect(m_textEdit, &QLineEdit::editingFinished, this, &VariablesTable::slotInitValueEdited);
    connect(m_descriptionEdit, &QLineEdit::editingFinished, this, &VariablesTable::slotDescriptionEdited);

    const QSize icon(19, 19);
    m_userData = scaledPixmap(this, QStringLiteral(":/images/Toolbar_UserData.png"), icon, Qt::KeepAspectRatio);
    m_hotspot = scaledPixmap(this, QStringLiteral(":/images/element_hotspot.png"), icon, Qt::KeepAspectRatio);
    m_animation = scaledPixmap(this, QStringLiteral(":/images/Toolbar_Animation.png"), icon, Qt::KeepAspectRatio);
    m_logic = scaledPixmap(this, QStringLiteral(":/images/logic.png"), icon, Qt::KeepAspectRatio);
    m_logicActive = scaledPixmap(this, QStringLiteral(":/images/logic_active.png"), icon, Qt::KeepAspectRatio);
    m_logicAdditive =
        scaledPixmap(this, QStringLiteral(":/images/logic_active_additive.png"), icon, Qt::KeepAspectRatio);
    m_warning = scaledPixmap(this, QStringLiteral(":/images/warning.png"), QSize(14, 14), Qt::KeepAspectRatio);

    // The order here defines the column numbers of VariablesTableColumn.
    addColumn(tr("Name"), 100);
    addColumn(tr("Type"), 70);
    addColumn(tr("Init Value"), 70);
    addColumn(tr("Expose"), 40);
    addColumn(tr("Description"), 150);
    addColumn(tr("Source"), 40);

    if (model)
        rowCount = int(model->variables.size());
    updateHeight();
}

VariablesTable::~VariablesTable() = default;

// Takes the row count from the skin again after its list has changed. Selected rows past the new
// end are dropped: with rows 1 and 4 selected and 3 variables left, only row 1 stays. The
// selection holds indexes, so a remaining index may now name a different variable.
void VariablesTable::slotUpdateEditTable()
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return;
    rowCount = int(skin->variables.size());
    selectedRows.erase(std::remove_if(selectedRows.begin(), selectedRows.end(),
                                      [this](int row) { return row >= rowCount; }),
                       selectedRows.end());
    updateHeight();
}

// The bounds check lets callers pass any row, including -1 or the add line just past the last
// variable; these give null, as does a skin that no longer exists.
SkinVariableSPtr VariablesTable::variableAt(int row) const
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin || row < 0 || row >= skin->variables.size())
        return nullptr;
    return skin->variables.at(row);
}

SkinVariableSPtr VariablesTable::editedVariable() const
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin || skin->variables.isEmpty())
        return nullptr;
    return m_editRow < 0 ? skin->variables.last() : variableAt(m_editRow);
}

// Compares pointers, not names, so a changed copy of a variable is not found until the skin's list
// holds that very object. Gives -1 when there is no match.
int VariablesTable::rowOf(const SkinVariableSPtr &variable) const
{
    const std::shared_ptr<SkinModel2> skin = model();
    return skin && variable ? int(skin->variables.indexOf(variable)) : -1;
}

void VariablesTable::selectVariable(const SkinVariableSPtr &variable)
{
    // The old selection goes even when the variable is not found, and selectionChanged is emitted
    // in both cases, so listeners also learn of an empty selection.
    selectedRows.clear();
    const int row = rowOf(variable);
    if (row >= 0) {
        selectedRows.append(row);
        anchorRow = row;
        update();
    }
    emit selectionChanged();
}

QList<SkinVariableSPtr> VariablesTable::selectedVariables() const
{
    QList<SkinVariableSPtr> list;
    // Rows that no longer stand for a variable are skipped, so the list can be shorter than
    // selectedRows.
    for (int row : selectedRows) {
        if (SkinVariableSPtr variable = variableAt(row))
            list.append(variable);
    }
    return list;
}

// Counts up from 1 and takes the first free number, so gaps are filled: with var1 and var3 present
// the result is var2.
QString VariablesTable::newVariableName(const Skin &skin)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("var%1").arg(n);
        if (!skin.findVariable(name))
            return name;
    }
}

QString VariablesTable::cellText(int row, int column) const
{
    const SkinVariableSPtr variable = variableAt(row);
    if (!variable)
        return QString();
    switch (column) {
    case ColumnName:
        return variable->name;
    case ColumnType:
        return EnumTable::SkinVariableType.name(variable->type);
    case ColumnInitValue:
        switch (variable->type) {
        case SkinVariableTypeNumber:
            return variablesTableNumberText(variable->initValue);
        // Only the two exact stored words are translated; any other stored text is shown
        // unchanged.
        case SkinVariableTypeBoolean:
            if (variable->initValue == QLatin1String("true"))
                return tr("true");
            if (variable->initValue == QLatin1String("false"))
                return tr("false");
            return variable->initValue;
        default:
            return variable->initValue;
        }
    case ColumnDescription:
        return variable->description;
    default:
        return QString();
    }
}

// Returns a pointer to one of the table's own pixmaps, so the caller must not delete it, or null
// for a cell without an icon. The alignment and tooltip are meaningful only when a pixmap is
// returned.
QPixmap *VariablesTable::cellIcon(int row, int column, int *alignment, QString *toolTip)
{
    const std::shared_ptr<SkinModel2> skin = model();
    const SkinVariableSPtr variable = variableAt(row);
    if (!skin || !variable)
        return nullptr;
    switch (column) {
    case ColumnName: {
        // The warnings are keyed by the raw pointer of the variable. A variable without an entry
        // yields null, which is treated like an empty list.
        const QList<int> *codes = skin->variableWarnings.value(variable.get());
        if (!codes || codes->isEmpty())
            return nullptr;
        QStringList texts;
        for (int code : *codes)
            texts.append(EnumTable::VariableWarning.name(code));
        *alignment = Qt::AlignRight;
        *toolTip = texts.join(QLatin1Char('\n'));
        return &m_warning;
    }
    case ColumnInitValue:
        *alignment = Qt::AlignRight;
        *toolTip = tr("Edit Logic Block");
        // The icon tells three states apart: no logic block, a block in additive mode, and any
        // other block.
        if (!variable->logicBlock)
            return &m_logic;
        return variable->logicBlock->additiveMode ? &m_logicAdditive : &m_logicActive;
    case ColumnSource:
        *alignment = Qt::AlignCenter;
        switch (variable->propertyType) {
        case SkinVariablePropertyUserdata:
            *toolTip = tr("User Data");
            return &m_userData;
        case SkinVariablePropertyHotspot:
            *toolTip = tr("Hotspot");
            return &m_hotspot;
        case SkinVariablePropertyAnimation:
            *toolTip = tr("Animation");
            return &m_animation;
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

// Gives 1 or 0 only in the Expose column of a variable whose property type is None, and -1
// everywhere else. editCell toggles the flag under the same condition, so the two must be changed
// together.
int VariablesTable::cellInt(int row, int column)
{
    const SkinVariableSPtr variable = variableAt(row);
    if (column != ColumnExpose || !variable || variable->propertyType != SkinVariablePropertyNone)
        return -1;
    return variable->expose ? 1 : 0;
}

QRect VariablesTable::cellRect(int row, int column) const
{
    // Adds up the widths of the columns to the left, after the handle. With widths of 100 and 70,
    // column 2 starts at handleWidth + 170. Row 0 lies one rowHeight down because the header takes
    // the first line.
    int x = handleWidth;
    for (int i = 0; i < column && i < int(columns.size()); ++i)
        x += columns[size_t(i)]->width;
    const int w = column < int(columns.size()) ? columns[size_t(column)]->width : 0;
    return QRect(x, (row + 1) * rowHeight, w, rowHeight);
}

void VariablesTable::editCell(int row, int column)
{
    const SkinVariableSPtr variable = variableAt(row);
    if (!variable)
        return;
    // Must be set before an editor is filled or shown, since the commit slots and placeEditors
    // find the row through it.
    m_editRow = row;
    QWidget *editor = nullptr;
    switch (column) {
    case ColumnName:
        // Setting the text of a line edit does not emit editingFinished, so no signal blocker is
        // needed here, unlike for the combo boxes and the spin box.
        m_nameEdit->setText(variable->name);
        m_nameEdit->selectAll();
        editor = m_nameEdit;
        break;
    case ColumnType: {
        // Showing the stored value commits nothing; a Hotspot variable has no entry.
        const QSignalBlocker blocker(m_typeCombo);
        m_typeCombo->setCurrentIndex(m_typeCombo->findData(variable->type));
        editor = m_typeCombo;
        break;
    }
    case ColumnInitValue:
        if (variable->type == SkinVariableTypeText) {
            m_textEdit->setText(variable->initValue);
            editor = m_textEdit;
        } else if (variable->type == SkinVariableTypeNumber) {
            // Without the blocker, opening the cell would commit a value. The spin box rounds to
            // two decimals, so a stored "0.126" appears as 0.13 but stays as it is until the user
            // changes it.
            const QSignalBlocker blocker(m_numberSpin);
            m_numberSpin->setValue(variable->initValue.toDouble());
            editor = m_numberSpin;
        } else if (variable->type == SkinVariableTypeBoolean) {
            const QSignalBlocker blocker(m_boolCombo);
            m_boolCombo->setCurrentIndex(m_boolCombo->findData(variable->initValue));
            editor = m_boolCombo;
        }
        break;
    case ColumnExpose:
        // This cell has no editor: the click itself flips the flag on a copy and sends it off.
        // Variables with another property type ignore the click.
        if (variable->propertyType == SkinVariablePropertyNone) {
            auto changed = std::make_shared<SkinVariable>(*variable);
            changed->expose = !variable->expose;
            emit signalModifyVariable(variable, changed);
        }
        return;
    case ColumnDescription:
        m_descriptionEdit->setText(variable->description);
        editor = m_descriptionEdit;
        break;
    case ColumnSource:
        chooseSource(row);
        return;
    default:
        return;
    }
    // A variable whose type is not Text, Number or Boolean has no editor for its initial value, so
    // nothing opens.
    if (!editor)
        return;
    editor->setGeometry(cellRect(row, column));
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void VariablesTable::cellIconClicked(int row, int column)
{
    if (column == ColumnInitValue)
        openLogicEditor(row);
    else
        chooseSource(row);
}

// The local shared pointers keep the skin and the variable alive while the dialog runs, even if
// the skin's list changes meanwhile; the dialog itself gets only a raw pointer to the variable.
void VariablesTable::openLogicEditor(int row)
{
    const std::shared_ptr<SkinModel2> skin = model();
    const SkinVariableSPtr variable = variableAt(row);
    if (!skin || !variable)
        return;
    // One use: the dialog goes when its run ends.
    LogicEditor editor(skin, nullptr, variable.get(), LogicVariable, !variable->logicBlock, m_host);
    if (m_host)
        connect(&editor, &QDialog::finished, m_host, &QWidget::raise);
    // The dialog's signals carry just the block. The emit methods add the variable it belongs to
    // and pass both on as the table's own signals.
    connect(&editor, &LogicEditor::signalCreateLogicBlock, this, &VariablesTable::emitCreateLogicBlock);
    connect(&editor, &LogicEditor::signalModifyLogicBlock, this, &VariablesTable::emitModifyLogicBlock);
    connect(&editor, &LogicEditor::signalRemoveLogicBlock, this, &VariablesTable::emitRemoveLogicBlock);
    BcDialogRunner::current()->run(&editor);
}

// A block refers to its variable by raw pointer. The search turns that into the shared pointer
// from the skin's list, and gives null if the variable has left the list, in which case the emit
// methods send nothing.
SkinVariableSPtr VariablesTable::ownerOf(const SkinElementLogicBlockSPtr &block) const
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin || !block)
        return nullptr;
    for (const SkinVariableSPtr &variable : std::as_const(skin->variables)) {
        if (variable.get() == block->variable)
            return variable;
    }
    return nullptr;
}

void VariablesTable::emitCreateLogicBlock(const SkinElementLogicBlockSPtr &block)
{
    if (const SkinVariableSPtr owner = ownerOf(block))
        emit signalCreateVariableLogicBlock(owner, block);
}

void VariablesTable::emitModifyLogicBlock(const SkinElementLogicBlockSPtr &block)
{
    if (const SkinVariableSPtr owner = ownerOf(block))
        emit signalModifyVariableLogicBlock(owner, block);
}

void VariablesTable::emitRemoveLogicBlock(const SkinElementLogicBlockSPtr &block)
{
    if (const SkinVariableSPtr owner = ownerOf(block))
        emit signalRemoveVariableLogicBlock(owner);
}

void VariablesTable::chooseSource(int row)
{
    const SkinVariableSPtr variable = variableAt(row);
    if (!variable)
        return;
    // Entry order of the chooser, with the property type each stands for.
    const QStringList items = {tr("Skin"), tr("User Data"), tr("Hotspots")};
    // Must stay parallel to items, as the index chosen in one is used in the other. A variable of
    // another property type, such as Animation, matches none and the chooser opens on the first
    // entry.
    const int types[] = {SkinVariablePropertyNone, SkinVariablePropertyUserdata, SkinVariablePropertyHotspot};
    int current = 0;
    for (int i = 0; i < 3; ++i) {
        if (types[i] == variable->propertyType)
            current = i;
    }
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Variable Source"));
    dialog.setLabelText(tr("Source"));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.at(current));
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    // The dialog returns the text, so it is mapped back to an index. Choosing the present source
    // emits nothing.
    const int chosen = int(items.indexOf(dialog.textValue()));
    if (chosen < 0 || types[chosen] == variable->propertyType)
        return;
    auto changed = std::make_shared<SkinVariable>(*variable);
    changed->propertyType = types[chosen];
    emit signalModifyVariable(variable, changed);
}

void VariablesTable::warn(const QString &text)
{
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok, this);
}

// Commits the name editor. Spaces are dropped first, so "my var" becomes "myvar"; the rest must
// consist of ASCII letters, digits and underscores. An empty name passes the pattern but is then
// ignored without a message, which leaves the old name in place.
void VariablesTable::slotNameEdited()
{
    const std::shared_ptr<SkinModel2> skin = model();
    const SkinVariableSPtr variable = editedVariable();
    if (!skin || !variable)
        return;
    QString name = m_nameEdit->text();
    name.remove(QLatin1Char(' '));
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_]*?$"));
    if (!allowed.match(name).hasMatch()) {
        warn(tr("Variable names may only contain letters, digits and _."));
        return;
    }
    // The comparison with the variable's own name must come before the uniqueness check, which
    // would otherwise find the variable itself and report a duplicate.
    if (name.isEmpty() || name == variable->name)
        return;
    if (skin->findVariable(name)) {
        warn(tr("Variable names must be unique!"));
        return;
    }
    auto changed = std::make_shared<SkinVariable>(*variable);
    changed->name = name;
    emit signalModifyVariable(variable, changed);
}

void VariablesTable::slotTypeEdited()
{
    const SkinVariableSPtr variable = editedVariable();
    // An index of -1 means that no entry is selected, as for a type the list does not offer.
    if (!variable || m_typeCombo->currentIndex() < 0)
        return;
    const int type = m_typeCombo->currentData().toInt();
    if (type == variable->type)
        return;
    auto changed = std::make_shared<SkinVariable>(*variable);
    changed->type = type;
    // The old initial value may make no sense in the new type, so it is replaced by that type's
    // default: empty, "0" or "false".
    if (type == SkinVariableTypeText)
        changed->initValue.clear();
    else if (type == SkinVariableTypeNumber)
        changed->initValue = QStringLiteral("0");
    else if (type == SkinVariableTypeBoolean)
        changed->initValue = QStringLiteral("false");
    emit signalModifyVariable(variable, changed);
}

// Serves three editors; the variable's type decides which one is read. Numbers are stored with two
// decimals, so 5 becomes "5.00", which cellText shows as 5 again.
void VariablesTable::slotInitValueEdited()
{
    const SkinVariableSPtr variable = editedVariable();
    if (!variable)
        return;
    QString value;
    switch (variable->type) {
    case SkinVariableTypeText:
        value = m_textEdit->text();
        break;
    case SkinVariableTypeNumber:
        value = QString::number(m_numberSpin->value(), 'f', 2);
        break;
    case SkinVariableTypeBoolean:
        value = m_boolCombo->currentData().toString();
        break;
    default:
        break;
    }
    if (value == variable->initValue)
        return;
    auto changed = std::make_shared<SkinVariable>(*variable);
    changed->initValue = value;
    emit signalModifyVariable(variable, changed);
}

void VariablesTable::slotDescriptionEdited()
{
    const SkinVariableSPtr variable = editedVariable();
    // editingFinished also fires when the field merely loses focus, so an unchanged text must not
    // produce a modification.
    if (!variable || m_descriptionEdit->text() == variable->description)
        return;
    auto changed = std::make_shared<SkinVariable>(*variable);
    changed->description = m_descriptionEdit->text();
    emit signalModifyVariable(variable, changed);
}

// Makes the variable but does not add it to the skin; the callers hand it over through
// signalCreateVariable. It starts as a Number with the value "0" and a free name.
SkinVariableSPtr VariablesTable::createNamedVariable() const
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return nullptr;
    auto variable = std::make_shared<SkinVariable>();
    variable->name = newVariableName(*skin);
    variable->type = SkinVariableTypeNumber;
    variable->initValue = QStringLiteral("0");
    return variable;
}

void VariablesTable::openNameEditorOnSelection()
{
    // After selectVariable the selection is empty if the skin did not take the new variable, and
    // then no editor opens.
    if (selectedRows.isEmpty())
        return;
    editCell(selectedRows.first(), ColumnName);
}

// The order matters: the receiver adds the variable, the row count is refreshed, the new row is
// selected, and only then can its name be edited. The row argument is not needed, as new variables
// go to the end.
void VariablesTable::addRow(int)
{
    const SkinVariableSPtr variable = createNamedVariable();
    if (!variable)
        return;
    emit signalCreateVariable(variable);
    slotUpdateEditTable();
    selectVariable(variable);
    openNameEditorOnSelection();
}

void VariablesTable::insertRowAbove(int row)
{
    const SkinVariableSPtr variable = createNamedVariable();
    if (!variable)
        return;
    // The macro joins creating and moving into one undo step.
    emit signalBeginUndoMacro(tr("Create Variable"));
    emit signalCreateVariable(variable);
    slotUpdateEditTable();
    // The new variable is expected in the last row, which rowCount - 1 names only after the
    // refresh above. Inserting above row 2 of 5 creates row 5 and then moves it from 5 to 2.
    emit signalRearrangeVariable(rowCount - 1, row);
    emit signalEndUndoMacro();
    slotUpdateEditTable();
    selectVariable(variable);
    openNameEditorOnSelection();
}

void VariablesTable::deleteRow(int row)
{
    if (const SkinVariableSPtr variable = variableAt(row))
        emit signalDeleteVariable(variable);
}

void VariablesTable::moveRow(int from, int to, int)
{
    if (!variableAt(from))
        return;
    // The target counts rows with the dragged one still in place, so a move down shifts by one:
    // from 1 to 4 ends at index 3, while from 3 to 1 stays 1. The upper bound keeps a drop beyond
    // the end on the last row.
    const int index = std::min(from < to ? to - 1 : to, rowCount - 1);
    emit signalRearrangeVariable(from, index);
}

QMenu *VariablesTable::createContextMenu(int row)
{
    const std::shared_ptr<SkinModel2> skin = model();
    // A row equal to the number of variables is allowed: there variable is null and only Paste can
    // appear.
    if (!skin || row < 0 || row > int(skin->variables.size()))
        return nullptr;
    const SkinVariableSPtr variable = variableAt(row);
    auto *menu = new QMenu(this);
    if (variable) {
        QAction *copy = menu->addAction(QIcon(QStringLiteral(":/images/copy.png")), tr("Copy"));
        connect(copy, &QAction::triggered, this, [this] { emit signalCutCopy(false); });
        QAction *cut = menu->addAction(QIcon(QStringLiteral(":/images/cut.png")), tr("Cut"));
        connect(cut, &QAction::triggered, this, [this] { emit signalCutCopy(true); });
    }
    if (variablesTableClipboardHasVariables()) {
        QAction *paste = menu->addAction(QIcon(QStringLiteral(":/images/paste.png")), tr("Paste"));
        connect(paste, &QAction::triggered, this, [this] { emit signalPaste(); });
    }
    if (variable) {
        menu->addSeparator();
        QAction *insert = menu->addAction(tr("Insert Variable Above"));
        connect(insert, &QAction::triggered, this, [this, row] { insertRowAbove(row); });
        QAction *deleteAll =
            menu->addAction(QIcon(QStringLiteral(":/images/actions/remove.png")), tr("Delete All Variables"));
        connect(deleteAll, &QAction::triggered, this, [this] { emit signalDeleteAllVariables(); });
        menu->addSeparator();
        QAction *find = menu->addAction(QIcon(QStringLiteral(":/images/actions/search.png")), tr("Find Usage"));
        // The action captures the shared pointer, not the row, so it still names the same variable
        // when triggered.
        connect(find, &QAction::triggered, this, [this, variable] { emit signalFindVariable(variable, false); });
        QAction *rename = menu->addAction(QIcon(QStringLiteral(":/images/actions/edit.png")), tr("Rename"));
        connect(rename, &QAction::triggered, this, [this, variable] { emit signalFindVariable(variable, true); });
    }
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void VariablesTable::showContextMenu(const QPoint &pos)
{
    // The header takes the first rowHeight, hence the -1: at a height of 20, y = 50 gives row 1. A
    // click on the header gives -1 and no menu.
    QMenu *menu = createContextMenu(pos.y() / rowHeight - 1);
    if (!menu)
        return;
    // exec blocks in its own event loop until the menu closes, so menuOpen is true for exactly
    // that time. The menu is deleted afterwards and the table takes the focus back.
    menuOpen = true;
    menu->exec(mapToGlobal(pos));
    menuOpen = false;
    delete menu;
    setFocus(Qt::OtherFocusReason);
    update();
}

bool VariablesTable::editorVisible() const
{
    return m_nameEdit->isVisible() || m_typeCombo->isVisible() || m_numberSpin->isVisible()
           || m_boolCombo->isVisible() || m_textEdit->isVisible() || m_descriptionEdit->isVisible();
}

void VariablesTable::mouseMoveEvent(QMouseEvent *event)
{
    // The base class runs first, so that the arrow replaces whatever cursor it has set while an
    // editor is open.
    BcEditTable::mouseMoveEvent(event);
    if (editorVisible())
        setCursor(Qt::ArrowCursor);
}

void VariablesTable::placeEditors()
{
    // No cell has been edited yet, so there is no row to align to.
    if (m_editRow < 0)
        return;
    // All six editors are moved, visible or not; the three for the initial value share one cell,
    // and editCell sets the geometry again before showing any of them.
    m_nameEdit->setGeometry(cellRect(m_editRow, ColumnName));
    m_typeCombo->setGeometry(cellRect(m_editRow, ColumnType));
    m_numberSpin->setGeometry(cellRect(m_editRow, ColumnInitValue));
    m_boolCombo->setGeometry(cellRect(m_editRow, ColumnInitValue));
    m_textEdit->setGeometry(cellRect(m_editRow, ColumnInitValue));
    m_descriptionEdit->setGeometry(cellRect(m_editRow, ColumnDescription));
}

void VariablesTable::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first, so cellRect reads the column widths as they stand
    // afterwards.
    BcEditTable::resizeEvent(event);
    placeEditors();
}
