/*
 * Shows a list of external files as rows of type and URL and edits them in place. All rows share
 * one combo box and one line edit: editCell loads and shows the one for the clicked column,
 * m_editRow remembers the row, and the two slots compare the editor with that row's record before
 * they signal a change. The receiver of a signal alters the list, after which slotUpdateEditTable
 * has to run so that row count and height follow.
 */
#include "skineditor/logic/externalfilestable.h"

#include "common/bcmessagebox.h"
#include "common/edittablecombobox.h"
#include "common/edittablelineedit.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"

#include <QMessageBox>

namespace {
// These values are stored in a record's fileType and looked up in EnumTable::ExternalFileType, so
// they must stay in step with that table.
constexpr int externalFileJavaScript = 0;
constexpr int externalFileCss = 1;
} // namespace

ExternalFilesTable::ExternalFilesTable(QList<SkinExternalFileSPtr> *files, QWidget *parent)
    : BcEditTable(parent)
    , m_files(files)
{
    rowName = tr("External File");
    stackWhenNarrow = true;
    m_typeEdit = new EditTableComboBox(this);
    // The style sheet comes first although its value is 1, so a combo index is not a file type;
    // the type travels as item data. The signal is connected after filling, since adding the first
    // item already changes the current index.
    m_typeEdit->addItem(EnumTable::ExternalFileType.name(externalFileCss), externalFileCss);
    m_typeEdit->addItem(EnumTable::ExternalFileType.name(externalFileJavaScript), externalFileJavaScript);
    connect(m_typeEdit, &QComboBox::currentIndexChanged, this, &ExternalFilesTable::slotFileTypeEdited);
    m_urlEdit = new EditTableLineEdit(this);
    connect(m_urlEdit, &QLineEdit::editingFinished, this, &ExternalFilesTable::slotUrlEdited);
    m_typeEdit->hide();
    m_urlEdit->hide();
    addColumn(tr("Type"), 20);
    addColumn(tr("URL"), 100);
    if (m_files)
        rowCount = int(m_files->size());
    updateHeight();
}

ExternalFilesTable::~ExternalFilesTable() = default;

SkinExternalFileSPtr ExternalFilesTable::fileAt(int row) const
{
    if (!m_files || row < 0 || row >= m_files->size())
        return nullptr;
    return m_files->at(row);
}

QString ExternalFilesTable::cellText(int row, int column) const
{
    const SkinExternalFileSPtr file = fileAt(row);
    if (!file)
        return QString();
    if (column == 0)
        return EnumTable::ExternalFileType.name(file->fileType);
    if (column == 1)
        return file->url;
    return QString();
}

void ExternalFilesTable::slotUpdateEditTable()
{
    if (!m_files)
        return;
    rowCount = int(m_files->size());
    updateHeight();
}

void ExternalFilesTable::editCell(int row, int column)
{
    const SkinExternalFileSPtr file = fileAt(row);
    if (!file)
        return;
    m_editRow = row;
    QWidget *editor = nullptr;
    if (column == 0) {
        // Loading the editor is not an edit, so the index change stays silent. A type that
        // findData does not know gives index -1, which slotFileTypeEdited ignores.
        const QSignalBlocker blocker(m_typeEdit);
        m_typeEdit->setCurrentIndex(m_typeEdit->findData(file->fileType));
        editor = m_typeEdit;
    } else if (column == 1) {
        m_urlEdit->setText(file->url);
        editor = m_urlEdit;
    } else {
        return;
    }
    placeEditors();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void ExternalFilesTable::placeEditors()
{
    if (m_editRow < 0 || columns.size() < 2)
        return;
    // One row height is left for the column titles, so row 0 is edited at y = rowHeight and row 2
    // at 3 * rowHeight. Both editors are placed, whichever is showing.
    const int y = (m_editRow + 1) * rowHeight;
    m_typeEdit->setGeometry(handleWidth, y, columns[0]->width, rowHeight);
    m_urlEdit->setGeometry(handleWidth + columns[0]->width, y, columns[1]->width, rowHeight);
}

void ExternalFilesTable::slotFileTypeEdited()
{
    const SkinExternalFileSPtr file = fileAt(m_editRow);
    if (!file || m_typeEdit->currentIndex() < 0)
        return;
    const int type = m_typeEdit->currentData().toInt();
    if (type == file->fileType)
        return;
    // The change goes into a fresh record with the URL carried over; the record in the list stays
    // as it was for the receiver to replace.
    auto changed = std::make_shared<SkinExternalFile>();
    changed->fileType = type;
    changed->url = file->url;
    emit signalModifyExternalFile(m_editRow, changed, m_files);
}

void ExternalFilesTable::slotUrlEdited()
{
    const SkinExternalFileSPtr file = fileAt(m_editRow);
    if (!file)
        return;
    const QString url = m_urlEdit->text();
    if (url == file->url)
        return;
    // Compares by pointer to leave out the edited row itself. The type plays no part: the same URL
    // as style sheet and as script counts as a duplicate. On refusal the list keeps its old URL.
    for (const SkinExternalFileSPtr &other : std::as_const(*m_files)) {
        if (other != file && other->url == url) {
            BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                              tr("Each external file can only appear once in this table."), QMessageBox::Ok, this);
            return;
        }
    }
    auto changed = std::make_shared<SkinExternalFile>();
    changed->fileType = file->fileType;
    changed->url = url;
    emit signalModifyExternalFile(m_editRow, changed, m_files);
}

// The row argument is ignored; the new record is a style sheet, and its place is up to the
// receiver.
void ExternalFilesTable::addRow(int)
{
    if (!m_files)
        return;
    auto file = std::make_shared<SkinExternalFile>();
    file->fileType = externalFileCss;
    emit signalAddExternalFile(file, m_files);
    slotUpdateEditTable();
}

void ExternalFilesTable::deleteRow(int row)
{
    if (const SkinExternalFileSPtr file = fileAt(row))
        emit signalRemoveExternalFile(file, m_files);
}

void ExternalFilesTable::moveRow(int from, int to, int)
{
    if (!fileAt(from))
        return;
    // The target is the index after the row has been taken out, so a move down loses one: from 0
    // to 3 gives 2, while from 3 to 1 stays 1. With 4 rows, from 0 to 5 gives 4 and is cut to 3.
    int target = from >= to ? to : to - 1;
    if (target >= rowCount)
        target = rowCount - 1;
    emit signalRearrangeExternalFile(from, target, m_files);
}

void ExternalFilesTable::mouseMoveEvent(QMouseEvent *event)
{
    BcEditTable::mouseMoveEvent(event);
    // Checked after the base class has run, so that the arrow wins over a cursor set there while
    // an editor is open.
    if (m_typeEdit->isVisible() || m_urlEdit->isVisible())
        setCursor(Qt::ArrowCursor);
}

void ExternalFilesTable::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the editors take the column widths as they stand after
    // its own resize handling.
    BcEditTable::resizeEvent(event);
    placeEditors();
}
