/*
 * Lists the level widths of an output and edits them through a spin box laid over the clicked row.
 * A press on a row calls openEditor, and editingFinished brings the value to levelEdited. Adding,
 * deleting and editing leave m_item itself unchanged and emit a modified copy; rowCount follows
 * when setOutputItem is called with the new state.
 */
#include "panels/levelsedittabel.h"

#include "common/edittablespinbox.h"
#include "config/tscconfigobjectoutput.h"
#include "project/bcobjectproject.h"

#include <QMouseEvent>

LevelsEditTabel::LevelsEditTabel(const std::shared_ptr<BcObjectProject> &project, QWidget *parent)
    : BcEditTable(parent)
    , m_project(project)
    , m_editor(new EditTableSpinBox(this))
{
    rowName = tr("Level");
    addColumn(tr("Width"), 150);
    // Placeholder rows: until setOutputItem sets the real count, cellText returns empty text for
    // them.
    rowCount = 2;
    m_editor->hide();
    connect(m_editor, &QAbstractSpinBox::editingFinished, this, &LevelsEditTabel::levelEdited);
    updateHeight();
}

void LevelsEditTabel::setOutputItem(TscConfigObjectOutputItem *item)
{
    m_item = item;
    rowCount = item ? int(item->levelTiles.size()) : 0;
    updateHeight();
    update();
}

int LevelsEditTabel::levelWidth(int row) const
{
    if (!m_item || row < 0 || row >= m_item->levelTiles.size())
        return 0;
    return m_item->levelTiles.at(row)->width();
}

QString LevelsEditTabel::cellText(int row, int) const
{
    if (!m_item || row < 0 || row >= m_item->levelTiles.size())
        return QString();
    return QString::number(levelWidth(row));
}

// With widths 4000, 2000 and 1000, row 1 gets 1001 to 3999, row 0 gets 2001 to 100000 and row 2
// gets 0 to 1999. This keeps the widths strictly falling.
QPair<int, int> LevelsEditTabel::widthRange(int row) const
{
    const int count = m_item ? int(m_item->levelTiles.size()) : 0;
    const int low = row + 1 < count ? levelWidth(row + 1) + 1 : 0;
    const int high = row > 0 ? levelWidth(row - 1) - 1 : 100000;
    return {low, high};
}

void LevelsEditTabel::addRow(int row)
{
    // A level is added at the end, so a row that already exists is turned away.
    if (row < rowCount || !m_item)
        return;
    const auto project = m_project.lock();
    if (!project)
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    if (!copy)
        return;
    // Half the last width, rounded down: 5 gives 2, and 1 gives 0, which is refused below. The
    // first level takes the image width.
    const int width = copy->levelTiles.isEmpty() ? project->imageSize(true).width()
                                                 : copy->levelTiles.constLast()->width() / 2;
    // A level narrower than a pixel cannot be written.
    if (width < 1)
        return;
    copy->addLevelTile()->setWidth(width);
    emit signalAddOrModifyLevel(m_item, copy.release(), tr("Add Multi Res Level"));
}

void LevelsEditTabel::deleteRow(int row)
{
    if (!m_item || row < 0 || row >= m_item->levelTiles.size())
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    if (!copy)
        return;
    TscConfigObjectOutputLevelTile *level = copy->levelTiles.at(row);
    copy->removeLevelTile(level);
    delete level;
    emit signalAddOrModifyLevel(m_item, copy.release(), tr("Delete Multi Res Level"));
}

void LevelsEditTabel::openEditor(int row)
{
    const QPair<int, int> range = widthRange(row);
    // Set before placeEditor, which reads it. The range precedes the value because the box would
    // clamp the value to its old range.
    m_editedRow = row;
    m_editor->setRange(range.first, range.second);
    m_editor->setValue(levelWidth(row));
    placeEditor();
    m_editor->show();
    m_editor->setFocus(Qt::MouseFocusReason);
    m_editor->selectAll();
}

void LevelsEditTabel::placeEditor()
{
    if (m_editedRow < 0)
        return;
    // The header fills the first rowHeight pixels, hence row + 1.
    m_editor->setGeometry(handleWidth, (m_editedRow + 1) * rowHeight, totalWidth - handleWidth - buttonWidth, rowHeight);
}

void LevelsEditTabel::levelEdited()
{
    if (m_editor->isHidden())
        return;
    // Hiding takes the focus and can raise editingFinished again; the hidden check above ends that
    // second call.
    m_editor->hide();
    const int row = m_editedRow;
    m_editedRow = -1;
    // The table may have been reloaded with fewer levels while the editor was open.
    if (!m_item || row < 0 || row >= m_item->levelTiles.size())
        return;
    const int width = m_editor->value();
    if (width == levelWidth(row))
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(m_item));
    if (!copy)
        return;
    copy->levelTiles.at(row)->setWidth(width);
    emit signalAddOrModifyLevel(m_item, copy.release(), tr("Modify Multi Res Level"));
}

void LevelsEditTabel::mousePressEvent(QMouseEvent *event)
{
    BcEditTable::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || dragging)
        return;
    const QPoint pos = event->position().toPoint();
    // Row -1 is the header: with a rowHeight of 20, y = 45 gives row 1 and y = 5 gives -1.
    const int row = pos.y() / rowHeight - 1;
    if (row >= 0 && row < rowCount && m_item && pos.x() > handleWidth && pos.x() < totalWidth - buttonWidth)
        openEditor(row);
}

void LevelsEditTabel::mouseMoveEvent(QMouseEvent *event)
{
    BcEditTable::mouseMoveEvent(event);
    if (m_editor->isVisible())
        setCursor(Qt::ArrowCursor);
}

void LevelsEditTabel::resizeEvent(QResizeEvent *event)
{
    BcEditTable::resizeEvent(event);
    placeEditor();
}
