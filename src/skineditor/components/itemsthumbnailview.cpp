/*
 * Lays out equal cells in rows and gives the derived views their scrolling, filtering, selection,
 * dragging and file drops. The scroll bar counts rows, not pixels. Changes of filter, categories,
 * cell width, scroll value or widget size end in updateLayout(), which hides the cells and places
 * those of the rows in view. Derived views supply the cells through allThumbnails() and choose
 * among them in passesFilter().
 */
#include "skineditor/components/itemsthumbnailview.h"

#include "common/bcuisettings.h"
#include "skin/skinelement.h"
#include "skineditor/model/skinmodel2.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include <cmath>

CompToolboxThumbnail::CompToolboxThumbnail(ItemsThumbnailView *view, QWidget *parent)
    : QWidget(parent)
    , view(view)
    , cellSize(view->cellSize)
{
    // Without this the background roles set for the selection wouldn't be painted.
    setAutoFillBackground(true);
}

void CompToolboxThumbnail::setCellSize(const QSize &size)
{
    cellSize = size;
    setFixedSize(size);
}

void CompToolboxThumbnail::setSelected(bool isSelected)
{
    // Reads the theme setting on each call; code that goes through many cells passes the theme to
    // setSelectedLook() instead.
    setSelectedLook(isSelected, BcUiSettings::darkTheme());
}

void CompToolboxThumbnail::setSelectedLook(bool isSelected, bool darkTheme)
{
    selected = isSelected;
    // An unselected cell takes the same role as the viewport, so only the selected one stands out.
    if (darkTheme)
        setBackgroundRole(isSelected ? QPalette::Mid : QPalette::Base);
    else
        setBackgroundRole(isSelected ? QPalette::Window : QPalette::Dark);
    update();
}

QMimeData *CompToolboxThumbnail::createMimeData() const
{
    auto *data = new QMimeData;
    data->setData(QLatin1String(dragMimeType()), dragFilePath().toUtf8());
    return data;
}

void CompToolboxThumbnail::mouseMoveEvent(QMouseEvent *event)
{
    // A drag needs a recorded press, a held button other than the right one and enough movement,
    // measured as x plus y: with a distance of 10, a move of 6 and 3 isn't enough, 6 and 4 is. In
    // picker mode nothing can be dragged.
    if (!pressed || !(event->buttons() & ~Qt::RightButton) || view->pickerMode
        || (event->position().toPoint() - pressPos).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec(), which blocks until the drop and takes the mouse release, so later
    // moves don't start a second drag.
    pressed = false;
    // Qt deletes the drag object itself, and the drag owns its mime data.
    auto *drag = new QDrag(this);
    drag->setMimeData(createMimeData());
    QPoint hotSpot;
    drag->setPixmap(dragPixmap(&hotSpot));
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

ItemsThumbnailView::ItemsThumbnailView(const std::shared_ptr<SkinModel2> &model, int type, QWidget *parent)
    : QAbstractScrollArea(parent)
    , skinModel(model)
    , itemType(type)
    , cellSize(type == 0 ? QSize(120, 90) : QSize(120, 120))
    , aspectRatio(type == 0 ? 4.0f / 3.0f : 1.0f)
{
    setAcceptDrops(true);
    m_darkTheme = BcUiSettings::darkTheme();
    viewport()->setBackgroundRole(m_darkTheme ? QPalette::Base : QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ItemsThumbnailView::scrollBarChanged);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void ItemsThumbnailView::setFilterString(const QString &filter)
{
    filterString = filter;
    updateLayout();
}

void ItemsThumbnailView::setFilterTags(const QStringList &tags)
{
    filterTags = tags;
    updateLayout();
}

void ItemsThumbnailView::setActiveCategories(const QStringList &list)
{
    activeCategories = list;
    updateLayout();
}

void ItemsThumbnailView::setBuiltInCategories(const QStringList &list)
{
    // No new layout, as this list only decides whether files may be dropped.
    builtInCategories = list;
}

void ItemsThumbnailView::scrollBarChanged(int value)
{
    if (value >= 0)
        updateLayout();
}

void ItemsThumbnailView::setCellWidth(int width)
{
    applyCellWidth(width);
}

void ItemsThumbnailView::applyCellWidth(int width)
{
    // The height follows from the width: at 4:3 a width of 120 gives 90.
    cellSize = QSize(width, int(float(width) / aspectRatio));
    // Leaves room for one column and the scroll bar.
    setMinimumWidth(verticalScrollBar()->sizeHint().width() + width);
    for (CompToolboxThumbnail *thumbnail : allThumbnails())
        thumbnail->setCellSize(cellSize);
    setMinimumWidth(verticalScrollBar()->sizeHint().width() + width);
    updateLayout();
}

QList<CompToolboxThumbnail *> ItemsThumbnailView::filteredBase() const
{
    QList<CompToolboxThumbnail *> result;
    for (CompToolboxThumbnail *thumbnail : allThumbnails()) {
        if (passesFilter(thumbnail))
            result.append(thumbnail);
    }
    return result;
}

int ItemsThumbnailView::rowHeight() const
{
    // Type 0 keeps 22 pixels free below each cell, so cells 90 high stand in rows of 112.
    return itemType == 0 ? cellSize.height() + 22 : cellSize.height();
}

int ItemsThumbnailView::columnCount() const
{
    // A hidden bar takes no room: 500 wide with a 15 pixel bar and cells of 120 gives 485 / 120,
    // so 4 columns. The result is at least 1, because other methods divide by it.
    const int scrollBar = verticalScrollBar()->isVisible() ? verticalScrollBar()->sizeHint().width() : 0;
    return std::max(1, (width() - scrollBar) / std::max(1, cellSize.width()));
}

int ItemsThumbnailView::visibleRowCount() const
{
    // Counts only rows that fit completely: 400 pixels with rows of 112 give 3.
    return height() / std::max(1, rowHeight());
}

void ItemsThumbnailView::updateLayout()
{
    const QList<CompToolboxThumbnail *> filtered = filteredBase();
    for (CompToolboxThumbnail *thumbnail : allThumbnails())
        thumbnail->hide();
    const int columns = columnCount();
    const int height = rowHeight();
    const int rows = visibleRowCount();
    // The bar's value is the first row shown: with 4 columns and value 2 the loop starts at the
    // ninth cell.
    const int top = std::max(0, verticalScrollBar()->value());
    int column = 0;
    int row = 0;
    for (qsizetype i = qsizetype(columns) * top; i < filtered.size(); ++i) {
        CompToolboxThumbnail *thumbnail = filtered.at(i);
        thumbnail->setGeometry(column * cellSize.width(), row * height, cellSize.width(), cellSize.height());
        thumbnail->show();
        if (++column == columns) {
            column = 0;
            if (++row == rows)
                break;
        }
    }
    // Comes after the cells are placed, because a changed range can move the value and run this
    // method again from inside the call; the inner layout then stands.
    updateScrollBar(int(filtered.size()), rows, columns, height);
    viewport()->update();
}

void ItemsThumbnailView::updateScrollBar(int count, int rows, int columns, int height)
{
    // A started row counts in full: 10 cells in 4 columns make 3 rows, and if 2 fit, the maximum
    // is 1.
    const int total = int(std::ceil(float(count) / float(columns)));
    QScrollBar *bar = verticalScrollBar();
    // A range that moves the value lays the grid out again at the new value; a negative
    // value (fewer rows than fit) is ignored.
    bar->setMinimum(0);
    // Qt lowers the minimum along with a maximum below it, so a short list leaves both negative;
    // setting the minimum to 0 first undoes that once the list has grown.
    bar->setMaximum(total - rows);
    bar->setPageStep(rows);
    bar->setSingleStep(1);
    setVerticalScrollBarPolicy(total * height > this->height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

CompToolboxThumbnail *ItemsThumbnailView::thumbnailAt(const QPoint &pos, int bottomStrip) const
{
    // Cells scrolled out of view pass the filter too but are hidden, so they are skipped. The
    // bottom strip doesn't count as a hit: in a cell 120 high with a strip of 20, only offsets 1
    // to 99 do.
    for (CompToolboxThumbnail *thumbnail : filteredBase()) {
        if (!thumbnail->isVisible())
            continue;
        const QRect r = thumbnail->geometry();
        if (pos.x() > r.left() && pos.x() < r.left() + r.width() && pos.y() > r.top()
            && pos.y() < r.top() + r.height() - bottomStrip)
            return thumbnail;
    }
    return nullptr;
}

void ItemsThumbnailView::keyPressEvent(QKeyEvent *event)
{
    // Left and Right step through the components; the dialog does that.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ItemsThumbnailView::resizeEvent(QResizeEvent *)
{
    updateLayout();
}

bool ItemsThumbnailView::acceptsFiles(const QMimeData *data) const
{
    // Files can be dropped only while exactly one category is active and it isn't built in, since
    // that category is their target. The suffix of the first file decides.
    return activeCategories.size() == 1 && !builtInCategories.contains(activeCategories.first()) && data->hasUrls()
           && !data->urls().isEmpty()
           && acceptedSuffixes().contains(QFileInfo(data->urls().first().toLocalFile()).suffix().toLower());
}

void ItemsThumbnailView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ItemsThumbnailView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        files.append(url.toLocalFile());
    // Passes on the paths of all dropped URLs, in their order.
    emit addWidgets(files);
}

void ItemsThumbnailView::adoptThumbnail(CompToolboxThumbnail *thumbnail)
{
    // Cell positions are relative to the viewport. The cell stays hidden until updateLayout()
    // places it, and the theme read at construction saves a settings lookup per cell.
    thumbnail->setParent(viewport());
    thumbnail->setCellSize(cellSize);
    thumbnail->setSelectedLook(false, m_darkTheme);
    thumbnail->hide();
}

void ItemsThumbnailView::markActive(const void *item)
{
    // The settings are read once for the whole grid, not once per thumbnail.
    const bool dark = BcUiSettings::darkTheme();
    // Compares addresses, so a null item clears the whole selection.
    for (CompToolboxThumbnail *thumbnail : allThumbnails())
        thumbnail->setSelectedLook(item && thumbnail->item() == item, dark);
}

SkinElementSPtr ItemsThumbnailView::currentElement(int *x, int *y) const
{
    // The model is held weakly and may be gone, which gives null. x and y are written only when
    // there is an element, so callers must set them beforehand; fractions are cut off, 12.9
    // becoming 12.
    const std::shared_ptr<SkinModel2> model = skinModel.lock();
    SkinElementSPtr element = model ? model->currentElement() : nullptr;
    if (element) {
        *x = int(element->absoluteX());
        *y = int(element->absoluteY());
    }
    return element;
}

QAction *ItemsThumbnailView::addMenuEntry(QMenu &menu, const QString &iconPath, const QString &text)
{
    // The menu owns the action, so the pointer is valid only as long as the menu.
    return menu.addAction(QIcon(iconPath), text);
}
