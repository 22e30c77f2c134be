/*
 * Shows the project's images as a grid of cells and turns mouse and menu input into selection
 * flags on the images or into signals asking for a change of the list. One pitch ties it together:
 * painting multiplies a cell's column and row by it, hit testing divides a position by it. A press
 * sets the anchor, moves decide whether it has become a drag, and the release acts on the result
 * before resetting that state. A rubber band comes in from outside through setSelectionRect, and
 * its rectangle must stay set until the release has been handled.
 */
#include "docks/imagesthumbnailview.h"

#include "common/bcmessagebox.h"
#include "common/bcplatformhelpers.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

namespace {

const QColor frameSelected(QStringLiteral("#73b233"));
const QColor frameHotspot(QStringLiteral("#E8BF54"));
const QColor frameGrey(127, 127, 127, 255);
const QColor dropMarker(18, 107, 255, 60);
const QColor dropMarkerClear(18, 107, 255, 0);

// Column, row and state of a position in the image list.
struct ListPosition {
    int column = 0;
    int row = 0;
    int state = 0;
};

// The list runs through the columns first, then the rows, then the states. With 4 columns, 3 rows
// and 2 states, index 17 gives column 17 % 4 = 1, row 4 % 3 = 1 and state 17 / 12 = 1. An index
// past the last state wraps round to the first.
ListPosition listPosition(const BcObjectProject &project, int index)
{
    const int columns = std::max(1, project.columnCount());
    const int rows = std::max(1, project.rowCount());
    const int states = std::max(1, project.stateCount());
    return {index % columns, (index / columns) % rows, index / (columns * rows) % states};
}

// Whether the active element is a hotspot shown at that view.
bool activeHotspotVisibleAt(const BcObjectElementSPtr &element, int column, int row, int state)
{
    if (!element)
        return false;
    switch (element->elementType()) {
    case BcObjectElement::PointHotspot:
        return static_cast<const BcObjectElementPointHotspot *>(element.get())->isVisibleAt(column, row, state);
    case BcObjectElement::PolyHotspot:
        return static_cast<const BcObjectElementPolyHotspot *>(element.get())->isVisibleAt(column, row, state);
    default:
        return false;
    }
}

} // namespace

ImagesThumbnailView::ImagesThumbnailView(const BcObjectProjectSPtr &project, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
{
    updateSize();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ImagesThumbnailView::showContextMenu);
}

int ImagesThumbnailView::gridColumns() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    return project ? project->columnCount() : 0;
}

int ImagesThumbnailView::gridRows() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return 0;
    return m_showStates ? project->stateCount() : project->rowCount();
}

BcObjectImageSPtr ImagesThumbnailView::cellImage(int column, int gridRow) const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return BcObjectImageSPtr();
    if (m_showStates)
        return project->image(column, 0, gridRow, 0);
    return project->image(column, gridRow, m_viewState, 0);
}

BcObjectImageSPtr ImagesThumbnailView::imageAtPos(int x, int y, bool anyPoint) const
{
    // Division rounds toward zero, so without this test x = -5 would land in column 0. Such
    // positions do arrive while a button is held and the mouse leaves the widget.
    if (x < 0 || y < 0)
        return BcObjectImageSPtr();
    const int s = m_thumbnailSize;
    const int m = margin();
    const int p = pitch();
    if (!anyPoint) {
        // Offset inside the pitch square. At size 120 the margin is 10 and the pitch 140, so
        // offsets 11 to 129 hit the thumbnail, while 10 and 130 already count as gap.
        const int u = x % p;
        const int v = y % p;
        if (!(m < u && u < m + s && m < v && v < m + s))
            return BcObjectImageSPtr();
    }
    return cellImage(x / p, y / p);
}

QRect ImagesThumbnailView::currentCellRect() const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return QRect();
    const int gridRow = m_showStates ? project->currentState : project->currentRow;
    const int p = pitch();
    return QRect(project->currentColumn * p, gridRow * p, p, p);
}

QRect ImagesThumbnailView::selectionSquare(int column, int gridRow) const
{
    const int p = pitch();
    const int m = margin();
    return QRect(column * p + m - 1, gridRow * p + m - 1, m_thumbnailSize + 1, m_thumbnailSize + 1);
}

bool ImagesThumbnailView::insertsBefore(int x) const
{
    return x % pitch() < (m_thumbnailSize + margin()) / 2;
}

void ImagesThumbnailView::setThumbnailSize(int size)
{
    const int bounded = qBound(minimumThumbnailSize, size, maximumThumbnailSize);
    if (bounded != m_thumbnailSize)
        m_scaled.clear();
    m_thumbnailSize = bounded;
    updateSize();
}

// The widget is exactly as large as its grid and shrinks to nothing without a project. This has to
// run after each change of the project's counts, because painting and hit testing take the counts
// fresh while the size is fixed here.
void ImagesThumbnailView::updateSize()
{
    const int p = pitch();
    setFixedSize(p * gridColumns(), p * gridRows());
    update();
}

// Changes what a grid row means, and so the result of gridRows, but leaves the widget's size
// alone; a caller that switches needs updateSize as well.
void ImagesThumbnailView::setShowStates(bool v)
{
    m_showStates = v;
    update();
}

void ImagesThumbnailView::setViewState(int v)
{
    m_viewState = v;
    update();
}

// Painting

void ImagesThumbnailView::paintEvent(QPaintEvent *event)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    QPainter painter(this);
    const int p = pitch();
    const int columns = gridColumns();
    const int rows = gridRows();
    // Only the cells the paint event exposes: a large grid is mostly off screen.
    const QRect exposed = event->rect();
    const int firstColumn = std::max(0, exposed.left() / p);
    const int lastColumn = std::min(columns - 1, exposed.right() / p);
    const int firstRow = std::max(0, exposed.top() / p);
    const int lastRow = std::min(rows - 1, exposed.bottom() / p);
    // Only one or several matters, so counting stops at the second hit. It goes through the whole
    // image list, because a selection may lie in a state that is not shown.
    int selectedCount = 0;
    for (const BcObjectImageSPtr &cell : std::as_const(project->images)) {
        if (cell && cell->selected && ++selectedCount > 1)
            break;
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c)
            paintCell(painter, *project, c, r, selectedCount <= 1);
    }
}

void ImagesThumbnailView::paintCell(QPainter &painter, const BcObjectProject &project, int c, int r,
                                    bool currentCountsAsSelected) const
{
    const int s = m_thumbnailSize;
    const int m = margin();
    const int p = pitch();
    const int x = c * p;
    const int y = r * p;
    const BcObjectImageSPtr image = cellImage(c, r);
    const int row = m_showStates ? 0 : r;
    const int state = m_showStates ? r : m_viewState;

    // With one image selected at most, the green frame marks the current cell alone: a
    // selection left elsewhere (by a move or its undo) never shows a second one.
    if (image && (currentCountsAsSelected ? project.isCurrentImage(image) : image->selected))
        painter.setPen(QPen(frameSelected, 4));
    else if (activeHotspotVisibleAt(project.activeElement, c, row, state))
        painter.setPen(QPen(frameHotspot, 4));
    else
        painter.setPen(QPen(frameGrey, 1));

    if (!image || BcObjectImage::hasNoFile(image)) {
        painter.setBrush(QBrush(frameGrey, Qt::BDiagPattern));
        painter.drawRect(x + m - 1, y + m - 1, s + 1, s + 1);
    } else {
        const QImage &thumbnail = image->thumbnail;
        if (!thumbnail.isNull()) {
            // The thumbnail's longer side is the project's thumbnail size; keep its shape.
            const int t = std::max(1, project.thumbnailSize);
            // Half of what the shorter side leaves free, to centre the picture. At s = 120 and t =
            // 200 a 200 x 150 thumbnail gets dx = 0 and dy = (120 - 90) / 2 = 15, and is drawn 120
            // x 90.
            const int dx = (s - s * thumbnail.width() / t) / 2;
            const int dy = (s - s * thumbnail.height() / t) / 2;
            painter.drawImage(QPoint(x + m + dx, y + m + dy),
                              scaledThumbnail(*image, QSize(s - 2 * dx, s - 2 * dy)));
        }
        // The painter is shared by the cells of one paint event, and an empty cell drawn earlier
        // has left its hatching brush set.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(x + m - 1, y + m - 1, s + 2, s + 2);
    }

    if (m_dragging && m_target && image == m_target) {
        painter.setPen(Qt::NoPen);
        if (m_insertBefore) {
            QLinearGradient gradient(x, 0, x + p / 2, 0);
            gradient.setColorAt(0, dropMarker);
            gradient.setColorAt(1, dropMarkerClear);
            painter.fillRect(QRect(x, y, p / 2, p - 1), gradient);
        } else {
            QLinearGradient gradient(x + p / 2, 0, x + p, 0);
            gradient.setColorAt(0, dropMarkerClear);
            gradient.setColorAt(1, dropMarker);
            painter.fillRect(QRect(x, y, p - 1, p - 1), gradient);
        }
    }
}

QImage ImagesThumbnailView::scaledThumbnail(const BcObjectImage &image, const QSize &size) const
{
    const QImage &source = image.thumbnail;
    if (const ScaledThumbnail *cached = m_scaled.object(&image)) {
        // The cache is keyed by the bare address and does not keep the image alive. Comparing the
        // thumbnail's cache key catches both a reloaded thumbnail and another image that has come
        // to the same address.
        if (cached->sourceKey == source.cacheKey() && cached->image.size() == size)
            return cached->image;
    }
    const QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Insert takes ownership and replaces an older entry for this image. A 120 x 120 copy at four
    // bytes per pixel costs 57600 / 1024 = 56, so roughly 1170 of them fit; the minimum of one
    // keeps tiny copies from being free.
    m_scaled.insert(&image, new ScaledThumbnail{source.cacheKey(), scaled}, std::max<qsizetype>(1, scaled.sizeInBytes() / 1024));
    return scaled;
}

// Tool tips

QString ImagesThumbnailView::toolTipText(const BcObjectImageSPtr &image, const BcObjectProjectSPtr &project) const
{
    QString text;
    const bool hasFile = !BcObjectImage::hasNoFile(image);
    if (hasFile) {
        text = tr("File: %1\nSize: %2 x %3").arg(image->fileName).arg(image->size.width()).arg(image->size.height())
            + QLatin1Char('\n');
    }
    const int index = project->indexOfImage(image);
    if (index >= 0) {
        const ListPosition at = listPosition(*project, index);
        // Cells counted from 0, as the viewer's selectors and the panels show them.
        text += tr("Column %1, Row %2, State %3").arg(at.column).arg(at.row).arg(at.state);
        if (hasFile)
            text += QLatin1Char('\n') + tr("Double-click to show it in the viewer.");
    }
    return text;
}

bool ImagesThumbnailView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        if (const BcObjectProjectSPtr project = m_project.lock()) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (const BcObjectImageSPtr image = imageAtPos(help->pos(), false)) {
                QToolTip::showText(help->globalPos(), toolTipText(image, project), this);
                return true;
            }
        }
    }
    return QWidget::event(event);
}

// Selection and dragging

void ImagesThumbnailView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const QPoint pos = event->position().toPoint();
    const BcObjectImageSPtr image = imageAtPos(pos, false);
    if (image) {
        m_pressed = true;
        m_pressPos = pos;
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        // With Shift or Ctrl an existing anchor stays, since the release needs it as the start of
        // a range.
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) || !m_anchor) {
            m_anchor = image;
            // Pressing an image that is already selected keeps the whole selection, so that
            // several images can be dragged together; a plain click reduces it to one on release.
            if (!image->selected)
                project->setAllImagesSelected(false);
            image->selected = true;
        }
    } else {
        // Over a gap the press belongs to the scroll area, which starts a rubber band.
        event->ignore();
    }
    update();
}

void ImagesThumbnailView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves that start no drag go on to the scroll area's rubber band.
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || project->inputType() != 0 || !m_pressed) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_target = imageAtPos(pos, false);
    if (m_target == m_anchor) {
        m_dragging = false;
    } else if (std::abs(pos.x() - m_pressPos.x()) <= dragThreshold
               && std::abs(pos.y() - m_pressPos.y()) <= dragThreshold) {
        m_dragging = false;
    } else {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        m_insertBefore = insertsBefore(pos.x());
    }
    update();
}

void ImagesThumbnailView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // Taken before the flags are cleared below: a drag has to pass on the images that were
    // selected until now.
    const BcObjectImages selection = project->selectedImages();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // A rubber band has already set the flags, and Ctrl adds to them; in both cases they must
    // survive the release.
    if (!ctrl && m_selectionRect.isNull())
        project->setAllImagesSelected(false);
    const QPoint pos = event->position().toPoint();
    const BcObjectImageSPtr image = imageAtPos(pos, false);

    if (shift && m_anchor) {
        // Over a gap the range has no end: nothing more is selected.
        const int from = project->indexOfImage(m_anchor);
        const int to = project->indexOfImage(image);
        if (from >= 0 && to >= 0) {
            for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
                if (const BcObjectImageSPtr cell = project->imageAt(i))
                    cell->selected = true;
            }
        }
    } else if (m_dragging) {
        if (image && !image->selected) {
            const int e = project->indexOfImage(image);
            // h is the position in the list to insert at. Dropping image 2 on the right part of
            // image 5 gives 6, and as the anchor comes earlier in the same row its own place is
            // deducted, leaving 5.
            int h = insertsBefore(pos.x()) ? e : e + 1;
            if (m_anchor && project->indexOfImage(m_anchor) < h && m_anchor->row() == image->row())
                --h;
            emit signalMoveImages(tr("Rearrange Input Images"), selection, h);
        }
    } else if (image && m_selectionRect.isNull()) {
        // After a plain click the flags have just been cleared, so flipping selects the image;
        // with Ctrl it can also take it out of the selection.
        image->selected = !image->selected;
        if (!ctrl && !shift) {
            const ListPosition at = listPosition(*project, project->indexOfImage(image));
            emit signalSetCurrentView(at.column, at.row, at.state);
        }
    }

    update();
    // The scroll area sees the release too and clears the selection over a gap.
    event->ignore();
    m_pressed = false;
    m_dragging = false;
    m_target.reset();
    setCursor(Qt::ArrowCursor);
}

// Runs for each change of the rubber band and rebuilds the selection from nothing, so images drop
// out again when the band shrinks. init marks the first call, which settles what is kept and
// whether an anchor exists; selRect is compared in this widget's coordinates.
void ImagesThumbnailView::setSelectionRect(const QRect &selRect, bool init, bool ctrlPressed)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    m_selectionRect = selRect;
    if (init) {
        if (ctrlPressed) {
            m_keptSelection = project->selectedImages();
            m_anchor = project->image(project->currentColumn, project->currentRow, project->currentState, 0);
        } else {
            m_keptSelection.clear();
            m_anchor.reset();
        }
    }
    project->setAllImagesSelected(false);
    const int columns = gridColumns();
    const int rows = gridRows();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!selectionSquare(c, r).intersects(m_selectionRect))
                continue;
            const BcObjectImageSPtr image = cellImage(c, r);
            if (!image)
                continue;
            image->selected = true;
            // Without an anchor the first image hit, counted row by row, becomes the current one.
            // It also becomes the anchor, so the view changes once per band and not with each
            // mouse move.
            if (!m_anchor) {
                project->setCurrentView(image->column(), image->row(), image->state());
                m_anchor = image;
            }
        }
    }
    for (const BcObjectImageSPtr &image : std::as_const(m_keptSelection)) {
        if (image)
            image->selected = true;
    }
    update();
}

// A null rectangle tells mouseReleaseEvent that no band was drawn. Clearing it before that release
// has been handled would make a release without Ctrl drop the band's selection.
void ImagesThumbnailView::clearSelectionRect()
{
    m_selectionRect = QRect();
    m_anchor.reset();
}

void ImagesThumbnailView::deselect(const QPoint &pos)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    if (!imageAtPos(pos, false))
        project->setAllImagesSelected(false);
    update();
}

// Context menu

void ImagesThumbnailView::showContextMenu(const QPoint &pos)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    QMenu menu(this);
    if (project->inputType() == 0) {
        connect(menu.addAction(tr("Invert order")), &QAction::triggered, this, &ImagesThumbnailView::invertOrder);
        connect(menu.addAction(tr("Sort by filename")), &QAction::triggered, this, &ImagesThumbnailView::sortFilenames);
    }
    connect(menu.addAction(tr("Show in Explorer")), &QAction::triggered, this, &ImagesThumbnailView::openInFinder);
    // openInFinder reads the anchor, so it is set before exec, which blocks until the menu closes.
    // Over a gap it becomes null and that entry does nothing.
    m_anchor = imageAtPos(pos, false);
    menu.exec(mapToGlobal(pos));
}

void ImagesThumbnailView::invertOrder()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const BcObjectImages selection = project->selectedImages();
    const int n = int(selection.size());
    if (n < 2) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), tr("You first have to select a range of images."),
                          QMessageBox::Ok, this);
        return;
    }
    emit signalBeginUndoMacro(tr("Invert Images Order"));
    // Exchanges the images pairwise from the middle outwards. With 5 selected, k = 1 swaps 1 and 3
    // and k = 0 swaps 0 and 4; the middle one stays, and unselected images between them are not
    // touched.
    for (int k = n / 2 - 1; k >= 0; --k)
        emit signalSwapImages(tr("Swap Images"), selection.at(k), selection.at(n - 1 - k));
    emit signalEndUndoMacro();
    update();
}

void ImagesThumbnailView::sortFilenames()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    BcObjectImages list = project->selectedImages();
    emit signalBeginUndoMacro(tr("Sort Images by Filename"));
    bool exchanged = list.size() > 1;
    // A bubble sort that repeats until a pass swaps nothing. The files c, a, b become a, c, b and
    // then a, b, c in the first pass, and the second ends it. The comparison is strict, so equal
    // names are not swapped back and forth without end.
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i + 1 < list.size(); ++i) {
            if (list.at(i + 1)->fileName < list.at(i)->fileName) {
                emit signalSwapImages(tr("Swap Images"), list.at(i), list.at(i + 1));
                // The local list has to follow each swap, or the next comparison would use a stale
                // order.
                list.swapItemsAt(i, i + 1);
                exchanged = true;
            }
        }
    }
    emit signalEndUndoMacro();
    update();
}

void ImagesThumbnailView::openInFinder()
{
    if (m_anchor && !m_anchor->fileName.isEmpty())
        showInExplorer(m_anchor->absoluteFileName());
}
