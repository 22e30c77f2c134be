/*
 * Shows the modifiers of one element and turns row actions into signals, without altering the
 * element's list itself. addRow runs a ModifierEditor, whose commit arrives in
 * slotSendCommitModifier while the dialog is still running; that slot reads actionRow to choose
 * between create, modify and delete. insertRowAbove uses the same path, then has the new modifier
 * moved from the end to its gap within one undo step. The name functions at the end serve both the
 * table and the editor.
 */
#include "skineditor/logic/modifierstable.h"

#include "common/bcdialogrunner.h"
#include "skin/skinelement.h"
#include "skin/skinelementmodifier.h"
#include "skineditor/logic/modifiereditor.h"
#include <QCoreApplication>

ModifiersTable::ModifiersTable(const std::shared_ptr<SkinModel2> &model, QWidget *host)
    : EditTable(model, host)
{
    // Also the key of the table's context menu entries and clipboard root.
    rowName = QStringLiteral("Modifier");
    // In a narrow panel a modifier reads on two lines rather than cut in four columns.
    stackWhenNarrow = true;
    addColumn(tr("Target"), 100);
    addColumn(tr("Source"), 100);
    addColumn(tr("Factor"), 100);
    addColumn(tr("Offset"), 100);
    updateHeight();
}

ModifiersTable::~ModifiersTable() = default;

void ModifiersTable::setElement(const SkinElementSPtr &element)
{
    // Selected rows are indexes into the old element's list and mean nothing for another one.
    // Setting the same element again keeps the selection and only refreshes.
    if (element != m_element) {
        m_element = element;
        selectedRows.clear();
    }
    slotUpdateEditTable();
}

void ModifiersTable::slotUpdateEditTable()
{
    EditTable::slotUpdateEditTable();
    rowCount = modifierCount();
    updateHeight();
}

int ModifiersTable::modifierCount() const
{
    return m_element ? int(m_element->modifiers.size()) : 0;
}

SkinElementModifierSPtr ModifiersTable::modifierAt(int row) const
{
    // With three modifiers, rows 0 to 2 give a modifier and row 3 gives null, which the editor
    // takes as a new one.
    if (!m_element || row < 0 || row >= m_element->modifiers.size())
        return nullptr;
    return m_element->modifiers.at(row);
}

QList<SkinElementModifierSPtr> ModifiersTable::selectedModifiers() const
{
    QList<SkinElementModifierSPtr> list;
    for (int row : selectedRows) {
        if (SkinElementModifierSPtr modifier = modifierAt(row))
            list.append(modifier);
    }
    return list;
}

QString ModifiersTable::cellText(int row, int column) const
{
    const SkinElementModifierSPtr modifier = modifierAt(row);
    if (!modifier)
        return QString();
    switch (column) {
    case 0:
        return modifierTargetName(modifier->type);
    case 1:
        return modifierSourceName(modifier->source);
    case 2:
        // Display only: a factor of 1.234 reads 1.23 here but keeps its third decimal in the
        // modifier.
        return QString::number(double(modifier->factor), 'f', 2);
    case 3:
        return QString::number(double(modifier->offset), 'f', 2);
    default:
        return QString();
    }
}

void ModifiersTable::addRow(int row)
{
    if (!m_element || !model())
        return;
    // The editor lives on the stack, so run() must not return before the dialog is done. The
    // commit slot judges by actionRow, not by this row, so the two have to mean the same entry.
    ModifierEditor editor(row, this);
    if (QWidget *h = host())
        connect(&editor, &QDialog::finished, h, &QWidget::raise);
    connect(&editor, &ModifierEditor::signalCommitModifier, this, &ModifiersTable::slotSendCommitModifier);
    BcDialogRunner::current()->run(&editor);
}

void ModifiersTable::slotSendCommitModifier(const SkinElementModifierSPtr &commitModifier)
{
    if (!commitModifier || !m_element)
        return;
    // With three modifiers, actionRow 1 replaces modifier 1 and actionRow 3 creates one. If target
    // or source is None, actionRow 1 deletes modifier 1 and actionRow 3 does nothing.
    const int r = actionRow;
    const int n = modifierCount();
    if (commitModifier->type != 0 && commitModifier->source != 0) {
        if (r >= 0 && r < n) {
            emit signalModifyModifier(m_element, commitModifier, m_element->modifiers.at(r));
        } else {
            // Insert Above opens its undo step only now, so that a cancelled editor leaves
            // no empty step behind.
            if (m_insertingAbove && !m_macroOpen) {
                emit signalBeginUndoMacro(tr("Create Modifier"));
                m_macroOpen = true;
            }
            emit signalCreateModifier(m_element, commitModifier);
        }
    } else if (r >= 0 && r < n) {
        emit signalDeleteModifier(m_element, m_element->modifiers.at(r));
    }
}

void ModifiersTable::insertRowAbove(int row)
{
    if (!m_element)
        return;
    // Held for the whole call, so that the size check and the move below concern the element that
    // n was counted on, even if the table is given another one meanwhile.
    const SkinElementSPtr element = m_element;
    const int n = modifierCount();
    // One past the last modifier, so the commit slot creates instead of replacing the row that was
    // clicked.
    actionRow = n;
    m_insertingAbove = true;
    addRow(rowCount);
    m_insertingAbove = false;
    // The controller applied the commit while the editor ran.
    // The modifier goes out as a handle of its own: the receivers rearrange the list that
    // a reference into it would point at.
    if (element->modifiers.size() > n) {
        // A longer list is the sign that the editor was confirmed. This relies on the receiver
        // appending at once: inserting above row 1 of three puts the new modifier at index 3, and
        // the signal then asks for gap 1.
        const SkinElementModifierSPtr created = element->modifiers.last();
        emit signalRearrangeModifier(element, created, row);
    }
    // Closed after the move, so that creating and moving undo together. The flag is set only by a
    // commit, which keeps begin and end paired when the editor is cancelled.
    if (m_macroOpen) {
        emit signalEndUndoMacro();
        m_macroOpen = false;
    }
    actionRow = -1;
}

void ModifiersTable::deleteRow(int row)
{
    if (const SkinElementModifierSPtr modifier = modifierAt(row))
        emit signalDeleteModifier(m_element, modifier);
}

void ModifiersTable::moveRow(int from, int to, int)
{
    if (const SkinElementModifierSPtr modifier = modifierAt(from))
        emit signalRearrangeModifier(m_element, modifier, to);
}

void ModifiersTable::highlightRowTarget(int, int) {}

QString modifierSourceName(int source)
{
    // The position is the source number minus one: 1 is Pan, 12 is Roll and 13 gives an empty
    // text. Reordering the entries would rename the sources of existing modifiers.
    static const char *const names[] = {"Pan",  "Pan North", "cos(Pan)", "Tilt",    "cos(Tilt)", "FoV", "tan(FoV)",
                                        "Zoom", "Mouse X",   "Mouse Y",  "Loading", "Roll"};
    if (source == 0)
        return QCoreApplication::translate("SkinProperties", "None");
    if (source < 1 || source > int(std::size(names)))
        return QString();
    return QCoreApplication::translate("SkinProperties", names[source - 1], "modifier");
}

QString modifierTargetName(int target)
{
    static const char *const names[] = {"Rotate", "Scale", "Scale X", "Scale Y", "Move X", "Move Y"};
    if (target == 0)
        return QCoreApplication::translate("SkinProperties", "None");
    if (target < 1 || target > int(std::size(names)))
        return QString();
    return QCoreApplication::translate("SkinProperties", names[target - 1], "modifier");
}
