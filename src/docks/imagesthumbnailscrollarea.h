// The scroll area around the light table's grid: it draws the rubber band of a press
// that hit no thumbnail, and takes image files dropped from the desktop.
#pragma once

#include "project/bcobjectproject.h"

#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <memory>

class QMimeData;

// Laid over the scroll area's viewport; paints the rubber band and nothing else.
class ImagesThumbnailViewport : public QWidget
{
    Q_OBJECT

public:
    explicit ImagesThumbnailViewport(QWidget *parent = nullptr);

    QRect rubberBand;
    bool active = false;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ImagesThumbnailScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ImagesThumbnailScrollArea(const BcObjectProjectSPtr &project, QWidget *parent = nullptr);

    // The local files of the drop whose suffix (lower-cased) is a readable image
    // format, sorted; anything else in the drop is left out.
    static QStringList droppableFiles(const QMimeData *data);

    ImagesThumbnailViewport *overlay() const { return m_overlay; }
    // One whole row of thumbnails with the scroll bar below it: a bottom dock is first
    // laid out at this height.
    QSize sizeHint() const override;
    // At least one whole row of thumbnails: a shorter area cuts every thumbnail.
    QSize minimumSizeHint() const override;

signals:
    void signalSelectionRectChanged(const QRect &rect, bool init, bool ctrlPressed);
    void signalClearSelectionRect();
    void signalDeselect(const QPoint &pos);
    void signalImagesDropped(const QStringList &filenames, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint scrollOffset() const;
    // Whether the project takes dropped images at all.
    bool acceptsImages() const;

    std::weak_ptr<BcObjectProject> m_project;
    ImagesThumbnailViewport *m_overlay = nullptr;
    QPoint m_pressPoint;
    bool m_moved = false;
};
