/*
 * Turns mouse drags over a thumbnail grid into rubber band signals, and image files dropped on it
 * into a signal with their paths and position. A drag runs from press through move to release,
 * sharing the press point and the m_moved flag, while a transparent overlay paints the band. The
 * selecting and importing are left to the receivers of the signals. The area also derives its
 * height from the grid, so that one row fits.
 */
#include "docks/imagesthumbnailscrollarea.h"

#include "docks/imagesthumbnailview.h"
#include "image/bcimagereaderwriter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

ImagesThumbnailViewport::ImagesThumbnailViewport(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Without this the overlay would take the mouse events in place of the grid beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImagesThumbnailViewport::paintEvent(QPaintEvent *)
{
    if (!active)
        return;
    QPainter painter(this);
    QColor colour = palette().color(QPalette::Highlight);
    // The pen copies the colour before its alpha is lowered, so the outline stays opaque and only
    // the fill lets the thumbnails show through.
    painter.setPen(QPen(colour, 2));
    colour.setAlpha(100);
    painter.setBrush(colour);
    painter.drawRect(rubberBand);
}

ImagesThumbnailScrollArea::ImagesThumbnailScrollArea(const BcObjectProjectSPtr &project, QWidget *parent)
    : QScrollArea(parent)
    , m_project(project)
    , m_overlay(new ImagesThumbnailViewport(this))
{
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    m_overlay->setGeometry(viewport()->geometry());
}

// Added to a viewport position this gives the position in the scrolled contents; subtracted it
// leads back.
QPoint ImagesThumbnailScrollArea::scrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ImagesThumbnailScrollArea::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Kept in content coordinates, so the band's start stays on the same thumbnail if the area
    // scrolls during the drag.
    m_pressPoint = pos + scrollOffset();
    m_overlay->active = true;
    m_overlay->rubberBand = QRect(pos.x(), pos.y(), 0, 0);
    emit signalSelectionRectChanged(QRect(pos.x(), pos.y(), 0, 0), true, event->modifiers() & Qt::ControlModifier);
    m_overlay->update();
}

void ImagesThumbnailScrollArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_overlay->active)
        return;
    m_moved = true;
    const QPoint q = event->position().toPoint() + scrollOffset();
    // Minimum and maximum let the drag go in any direction. Scrolled by 300, a press at (50, 40)
    // and a move to (20, 90) give corners (320, 40) and (350, 90); the overlay gets them shifted
    // back to (20, 40) and (50, 90).
    const QRect rect(QPoint(std::min(m_pressPoint.x(), q.x()), std::min(m_pressPoint.y(), q.y())),
                     QPoint(std::max(m_pressPoint.x(), q.x()), std::max(m_pressPoint.y(), q.y())));
    emit signalSelectionRectChanged(rect, false, event->modifiers() & Qt::ControlModifier);
    m_overlay->rubberBand = rect.translated(-scrollOffset());
    m_overlay->update();
}

void ImagesThumbnailScrollArea::mouseReleaseEvent(QMouseEvent *event)
{
    // A single move between press and release makes it a drag; otherwise it was a plain click,
    // reported with its content position.
    if (m_moved)
        emit signalClearSelectionRect();
    else
        emit signalDeselect(event->position().toPoint() + scrollOffset());
    m_overlay->rubberBand = QRect(0, 0, 0, 0);
    m_overlay->active = false;
    m_moved = false;
    m_overlay->update();
}

QSize ImagesThumbnailScrollArea::sizeHint() const
{
    QSize hint = QScrollArea::sizeHint();
    // One grid pitch plus the scroll bar and both frame edges: 120 + 16 + 2 * 1 gives 138. The
    // bar's height is counted even while it is hidden.
    if (const auto *view = qobject_cast<const ImagesThumbnailView *>(widget()))
        hint.setHeight(view->pitch() + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
    return hint;
}

// The least height equals the hinted one, so a layout cannot cut into the row.
QSize ImagesThumbnailScrollArea::minimumSizeHint() const
{
    QSize least = QScrollArea::minimumSizeHint();
    if (qobject_cast<const ImagesThumbnailView *>(widget()))
        least.setHeight(sizeHint().height());
    return least;
}

// QScrollArea installs itself as event filter on its widget, so the resize arrives here unasked.
// The base class must still get the event to adjust its scroll bars.
bool ImagesThumbnailScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The grid resizes with the thumbnail size, and the hint follows it.
    if (watched == widget() && event->type() == QEvent::Resize)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QStringList ImagesThumbnailScrollArea::droppableFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QStringList suffixes = readableImageSuffixes();
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Lower-casing lets "A.JPG" match an entry "jpg".
        if (suffixes.contains(QFileInfo(path).suffix().toLower()))
            files.append(path);
    }
    files.sort(Qt::CaseSensitive);
    return files;
}

bool ImagesThumbnailScrollArea::acceptsImages() const
{
    // The project is held weakly, so one that is already gone accepts nothing.
    const BcObjectProjectSPtr project = m_project.lock();
    return project && project->inputType() == 0;
}

void ImagesThumbnailScrollArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsImages() && !droppableFiles(event->mimeData()).isEmpty()) {
        // Announcing a copy tells the drag's source to keep its files.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ImagesThumbnailScrollArea::dropEvent(QDropEvent *event)
{
    // Checked again, since the project may have changed after the drag entered.
    const QStringList files = acceptsImages() ? droppableFiles(event->mimeData()) : QStringList();
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint() + scrollOffset();
    emit signalImagesDropped(files, at.x(), at.y());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ImagesThumbnailScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // No layout manages the overlay, so it is fitted to the viewport by hand and kept on top.
    m_overlay->setGeometry(viewport()->geometry());
    m_overlay->raise();
}
