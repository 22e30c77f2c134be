/*
 * Lists the menu links of a player output in two columns and edits them in place. Adding,
 * deleting, moving and editing follow one path: check the row against the current player, take a
 * detached copy, change the copy and send it through report beside the untouched original. The
 * table does not write to m_item, and its row count is renewed when setOutputItem is called again.
 */
#include "panels/menulinksedittable.h"

#include "common/edittablelineedit.h"
#include "config/tscconfigobjectoutput.h"

#include <memory>

MenuLinksEditTable::MenuLinksEditTable(QWidget *parent)
    : BcEditTable(parent)
    , m_textEditor(new EditTableLineEdit(this))
    , m_urlEditor(new EditTableLineEdit(this))
{
    rowName = tr("Menu Link");
    addColumn(tr("Text"), 200);
    addColumn(tr("URL"), 200);
    // A starting size that lasts until setOutputItem sets the real count.
    rowCount = 2;
    for (EditTableLineEdit *editor : {m_textEditor, m_urlEditor}) {
        editor->hide();
        connect(editor, &QLineEdit::editingFinished, this, &MenuLinksEditTable::linkEdited);
    }
    updateHeight();
}

// Null when no item is set, when the item has been deleted (QPointer clears itself) or when it is
// another kind of output; callers treat these cases alike.
TscConfigObjectOutputPlayer *MenuLinksEditTable::player() const
{
    return qobject_cast<TscConfigObjectOutputPlayer *>(m_item.data());
}

void MenuLinksEditTable::setOutputItem(TscConfigObjectOutputItem *item)
{
    m_item = item;
    const TscConfigObjectOutputPlayer *p = player();
    rowCount = p ? int(p->menuLinks.size()) : 0;
    updateHeight();
    update();
}

QString MenuLinksEditTable::cellText(int row, int column) const
{
    const TscConfigObjectOutputPlayer *p = player();
    if (!p || row < 0 || row >= p->menuLinks.size())
        return QString();
    const TscConfigObjectOutputMenuLink *link = p->menuLinks.at(row);
    return column == 0 ? link->text() : link->url();
}

void MenuLinksEditTable::report(TscConfigObjectOutputItem *copy, const QString &text)
{
    emit signalAddOrModifyMenuLink(m_item, copy, text);
}

void MenuLinksEditTable::addRow(int row)
{
    // Accepts just the row behind the last link: with 3 links, rows 0 to 2 exist and row 3 adds
    // one.
    if (row != rowCount || !player())
        return;
    // The unique_ptr frees the copy if the cast below fails; release() later passes it to the
    // signal's receiver.
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    auto *copyPlayer = qobject_cast<TscConfigObjectOutputPlayer *>(copy.get());
    if (!copyPlayer)
        return;
    copyPlayer->addMenuLink();
    report(copy.release(), tr("Add Menu Link"));
}

void MenuLinksEditTable::deleteRow(int row)
{
    const TscConfigObjectOutputPlayer *p = player();
    if (!p || row < 0 || row >= p->menuLinks.size())
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    auto *copyPlayer = qobject_cast<TscConfigObjectOutputPlayer *>(copy.get());
    if (!copyPlayer)
        return;
    // The link is looked up in the copy, not in p, since removeMenuLink needs the copy's own
    // object. It leaves the list first and is deleted after, so the list holds no dangling
    // pointer.
    TscConfigObjectOutputMenuLink *link = copyPlayer->menuLinks.at(row);
    copyPlayer->removeMenuLink(link);
    delete link;
    report(copy.release(), tr("Delete Menu Link"));
}

// Turns a drop position counted before the removal into an index valid after it. With 4 rows, 1
// dropped on 3 gives 2, because the rows behind it move up; 3 dropped on 1 stays 1. A drop on 5
// from 1 gives 4, then 3, the end of the shortened list.
int MenuLinksEditTable::insertionIndex(int from, int to, int rowCount)
{
    int index = to;
    if (from < to)
        --index;
    if (index >= rowCount)
        --index;
    return index;
}

void MenuLinksEditTable::moveRow(int from, int to, int rowCount)
{
    const TscConfigObjectOutputPlayer *p = player();
    if (!p || from < 0 || from >= p->menuLinks.size())
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    auto *copyPlayer = qobject_cast<TscConfigObjectOutputPlayer *>(copy.get());
    if (!copyPlayer)
        return;
    TscConfigObjectOutputMenuLink *link = copyPlayer->menuLinks.at(from);
    // Text and address are read first, because the link is deleted and a new one is inserted with
    // them.
    const QString text = link->text();
    const QString url = link->url();
    copyPlayer->removeMenuLink(link);
    delete link;
    copyPlayer->insertMenuLink(insertionIndex(from, to, rowCount), text, url);
    report(copy.release(), tr("Rearrange Menu Link"));
}

void MenuLinksEditTable::editCell(int row, int column)
{
    const TscConfigObjectOutputPlayer *p = player();
    if (!p || row < 0 || row >= p->menuLinks.size())
        return;
    m_editedRow = row;
    // Both editors carry the row, so finishing either one records text and address.
    m_textEditor->setText(p->menuLinks.at(row)->text());
    m_urlEditor->setText(p->menuLinks.at(row)->url());
    // Both are hidden before one is shown, so a single editor is open at a time.
    m_textEditor->hide();
    m_urlEditor->hide();
    EditTableLineEdit *editor = column == 0 ? m_textEditor : m_urlEditor;
    placeEditors();
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
}

void MenuLinksEditTable::placeEditors()
{
    if (m_editedRow < 0 || columns.size() < 2)
        return;
    // Row 0 lies below the header, hence the + 1: editing row 2 places the editors at 3 *
    // rowHeight.
    const int y = (m_editedRow + 1) * rowHeight;
    const int textWidth = columns[0]->width;
    m_textEditor->setGeometry(handleWidth, y, textWidth, rowHeight);
    m_urlEditor->setGeometry(handleWidth + textWidth, y, columns[1]->width, rowHeight);
}

void MenuLinksEditTable::linkEdited()
{
    auto *editor = qobject_cast<EditTableLineEdit *>(sender());
    // Hiding a focused editor takes its focus and can raise editingFinished again; the editor
    // already counts as hidden by then, so that second call ends here.
    if (editor && editor->isHidden())
        return;
    m_textEditor->hide();
    m_urlEditor->hide();
    const int row = m_editedRow;
    // Cleared before anything is reported, so a resize caused by the report finds no row being
    // edited.
    m_editedRow = -1;
    const TscConfigObjectOutputPlayer *p = player();
    if (!p || row < 0 || row >= p->menuLinks.size())
        return;
    const QString text = m_textEditor->text();
    const QString url = m_urlEditor->text();
    // Leaving an editor without a change records no edit.
    if (p->menuLinks.at(row)->text() == text && p->menuLinks.at(row)->url() == url)
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    auto *copyPlayer = qobject_cast<TscConfigObjectOutputPlayer *>(copy.get());
    if (!copyPlayer)
        return;
    copyPlayer->menuLinks.at(row)->setText(text);
    copyPlayer->menuLinks.at(row)->setUrl(url);
    report(copy.release(), tr("Modify Menu Link"));
}

void MenuLinksEditTable::resizeEvent(QResizeEvent *event)
{
    BcEditTable::resizeEvent(event);
    // Placed after the base class has handled the resize, so the editors use the column widths
    // valid then.
    placeEditors();
}
