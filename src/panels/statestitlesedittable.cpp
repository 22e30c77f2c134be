/*
 * Lets the user retitle view states in place. One line edit serves every row: editCell lays it
 * over the title cell, and stateTitleEdited hides it and emits a changed copy of the list.
 * m_titles itself stays as it was until setStatesTitles brings a new list. m_editedRow ties the
 * editor to its row and is -1 while nothing is edited.
 */
#include "panels/statestitlesedittable.h"

#include "common/edittablelineedit.h"

StatesTitlesEditTable::StatesTitlesEditTable(QWidget *parent)
    : BcEditTable(parent)
    , m_editor(new EditTableLineEdit(this))
{
    rowName = tr("View State Title");
    showAddRow = false;
    showDeleteButtons = false;
    showHandles = false;
    addColumn(tr("ID"), 100);
    addColumn(tr("Title"), 500);
    m_editor->hide();
    connect(m_editor, &QLineEdit::editingFinished, this, &StatesTitlesEditTable::stateTitleEdited);
    updateHeight();
}

void StatesTitlesEditTable::setStatesTitles(const QStringList &titles)
{
    m_titles = titles;
    rowCount = int(m_titles.size());
    updateHeight();
    update();
}

QString StatesTitlesEditTable::cellText(int row, int column) const
{
    if (row < 0 || row >= m_titles.size())
        return QString();
    return column == 0 ? QString::number(row) : m_titles.at(row);
}

void StatesTitlesEditTable::editCell(int row, int column)
{
    if (column != 1 || row < 0 || row >= m_titles.size())
        return;
    m_editedRow = row;
    m_editor->setText(m_titles.at(row));
    placeEditor();
    m_editor->show();
    m_editor->setFocus(Qt::MouseFocusReason);
    m_editor->selectAll();
}

void StatesTitlesEditTable::placeEditor()
{
    if (m_editedRow < 0 || columns.size() < 2)
        return;
    // Row 0 starts one rowHeight down, row 2 three.
    m_editor->setGeometry(handleWidth + columns[0]->width, (m_editedRow + 1) * rowHeight, columns[1]->width, rowHeight);
}

void StatesTitlesEditTable::stateTitleEdited()
{
    if (m_editor->isHidden())
        return;
    // Hiding the focused editor takes its focus, which can emit editingFinished again; the
    // isHidden test above ends that second call.
    m_editor->hide();
    const int row = m_editedRow;
    m_editedRow = -1;
    if (row < 0 || row >= m_titles.size())
        return;
    // "|" separates the titles where they are stored.
    QString text = m_editor->text();
    // "a|b" becomes "ab"; a lone "|" leaves an empty text, which is dropped.
    text.remove(QLatin1Char('|'));
    if (text.isEmpty() || text == m_titles.at(row))
        return;
    QStringList titles = m_titles;
    titles[row] = text;
    emit signalModifyStatesTitles(titles);
}

void StatesTitlesEditTable::resizeEvent(QResizeEvent *event)
{
    BcEditTable::resizeEvent(event);
    placeEditor();
}
