// The light table's grid: every input image of the project as a thumbnail, one grid
// column per project column and one grid row per project row of the shown view state
// (or per view state for a single-row project). Selection and current view are changed
// on the project directly; every change of the image list leaves as a signal that the
// dock turns into an undoable controller call.
#pragma once

#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

#include <QCache>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class ImagesThumbnailView : public QWidget
{
    Q_OBJECT

public:
    // The thumbnail sizes the view accepts; a stored size outside is bounded to them so
    // that the pitch stays positive.
    static constexpr int minimumThumbnailSize = 20;
    static constexpr int maximumThumbnailSize = 200;
    static constexpr int defaultThumbnailSize = 120;
    // A press must move further than this in x or y before it becomes a drag.
    static constexpr int dragThreshold = 5;

    // The margin around a thumbnail of edge size, and the pitch of its cell.
    static int marginFor(int size) { return qBound(4, size / 10, 10); }
    static int pitchFor(int size) { return size + 2 * marginFor(size); }

    explicit ImagesThumbnailView(const BcObjectProjectSPtr &project, QWidget *parent = nullptr);

    int thumbnailSize() const { return m_thumbnailSize; }
    int margin() const { return marginFor(m_thumbnailSize); }
    int pitch() const { return pitchFor(m_thumbnailSize); }
    bool showStates() const { return m_showStates; }
    int viewState() const { return m_viewState; }
    // The grid's size in cells (0 x 0 without project).
    int gridColumns() const;
    int gridRows() const;

    // The image of the cell under (x, y) in view coordinates; null over a gap between
    // thumbnails (unless anyPoint, which counts the whole pitch square) or beyond the grid.
    BcObjectImageSPtr imageAtPos(int x, int y, bool anyPoint) const;
    BcObjectImageSPtr imageAtPos(const QPoint &pos, bool anyPoint) const { return imageAtPos(pos.x(), pos.y(), anyPoint); }
    // The image shown in grid cell (column, gridRow), null outside the grid.
    BcObjectImageSPtr cellImage(int column, int gridRow) const;

    // The pitch square of the project's current cell in this grid; null without
    // project. The view-state list decides the row only where states are rows.
    QRect currentCellRect() const;

    BcObjectImageSPtr anchorImage() const { return m_anchor; }
    bool isDragging() const { return m_dragging; }

signals:
    void signalSwapImages(const QString &text, BcObjectImageSPtr img1, BcObjectImageSPtr img2);
    void signalMoveImages(const QString &text, BcObjectImages images, int index);
    void signalSetCurrentView(int column, int row, int state);
    void signalBeginUndoMacro(const QString &text);
    void signalEndUndoMacro();

public slots:
    void setThumbnailSize(int size);
    void updateSize();
    void setShowStates(bool v);
    void setViewState(int v);

    void setSelectionRect(const QRect &selRect, bool init, bool ctrlPressed);
    void clearSelectionRect();
    void deselect(const QPoint &pos);
    void showContextMenu(const QPoint &pos);
    void invertOrder();
    void sortFilenames();
    void openInFinder();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The thumbnail rectangle a grid cell's image is tried against by the rubber band.
    QRect selectionSquare(int column, int gridRow) const;
    // While dragging: whether x lies in the left part of its cell.
    bool insertsBefore(int x) const;
    QString toolTipText(const BcObjectImageSPtr &image, const BcObjectProjectSPtr &project) const;
    void paintCell(QPainter &painter, const BcObjectProject &project, int column, int gridRow,
                   bool currentCountsAsSelected) const;
    // The cell's thumbnail smoothly scaled to size, kept until its thumbnail or the size
    // changes: scaling every visible thumbnail again on each scroll step costs a frame.
    QImage scaledThumbnail(const BcObjectImage &image, const QSize &size) const;

    struct ScaledThumbnail {
        qint64 sourceKey = 0;
        QImage image;
    };

    std::weak_ptr<BcObjectProject> m_project;
    int m_thumbnailSize = defaultThumbnailSize;
    bool m_showStates = false;
    int m_viewState = 0;
    BcObjectImages m_keptSelection;
    BcObjectImageSPtr m_anchor;
    BcObjectImageSPtr m_target;
    QRect m_selectionRect;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    bool m_insertBefore = false;
    // Cost in kilobytes; the least recently drawn go first.
    mutable QCache<const BcObjectImage *, ScaledThumbnail> m_scaled{64 * 1024};
};
