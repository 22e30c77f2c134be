#pragma once

#include "skin/skintypes.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>

class ItemsThumbnailView;
class QMenu;
class QMimeData;
class SkinModel2;

// The common part of a library thumbnail: its cell, its selection look, and the drag
// of its item's file path.
class CompToolboxThumbnail : public QWidget
{
public:
    CompToolboxThumbnail(ItemsThumbnailView *view, QWidget *parent);

    // The library record shown, compared by address with the view's active item.
    virtual const void *item() const = 0;
    // The file path a drag carries, the MIME type it carries it under and its image.
    virtual QString dragFilePath() const = 0;
    virtual const char *dragMimeType() const = 0;
    virtual QPixmap dragPixmap(QPoint *hotSpot) const = 0;
    virtual void setCellSize(const QSize &size);

    void setSelected(bool selected);
    // The same with the theme already read, for many thumbnails at once.
    void setSelectedLook(bool selected, bool darkTheme);

    // The drag's data: the path as UTF-8 under the item's type.
    QMimeData *createMimeData() const;

    ItemsThumbnailView *view;
    bool selected = false;
    QSize cellSize;
    int margin = 5;
    QPoint pressPos;
    // A press recorded where a drag may start.
    bool pressed = false;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};

// The grid of a library: one thumbnail per record, only those that pass the filters,
// only the rows that fit, scrolled by whole rows.
class ItemsThumbnailView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    ItemsThumbnailView(const std::shared_ptr<SkinModel2> &skinModel, int itemType, QWidget *parent);

    // Every thumbnail, filtered or not, in library order.
    virtual QList<CompToolboxThumbnail *> allThumbnails() const = 0;
    // Whether a thumbnail passes the view's filters.
    virtual bool passesFilter(const CompToolboxThumbnail *thumbnail) const = 0;
    QList<CompToolboxThumbnail *> filteredBase() const;
    // The visible filtered thumbnail whose inside holds pos (viewport coordinates); the
    // bottom strip of that height opens nothing.
    CompToolboxThumbnail *thumbnailAt(const QPoint &pos, int bottomStrip) const;
    // Whether files dropped from the file manager may be added here: one active user
    // category, and a first file of a kind this view shows.
    bool acceptsFiles(const QMimeData *data) const;
    int rowHeight() const;
    int columnCount() const;
    int visibleRowCount() const;

    std::weak_ptr<SkinModel2> skinModel;
    int itemType;
    QSize cellSize;
    QStringList activeCategories;
    QStringList builtInCategories;
    QStringList filterTags;
    QString filterString;
    float aspectRatio = 1.0f;
    bool pickerMode = false;
    int pickerFileType = 0;

public slots:
    void setFilterString(const QString &filter);
    void setFilterTags(const QStringList &tags);
    void setActiveCategories(const QStringList &categories);
    void setBuiltInCategories(const QStringList &categories);
    void scrollBarChanged(int value);
    virtual void setCellWidth(int width);
    virtual void updateLayout();

signals:
    void addWidgets(QStringList files);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // The suffixes (lower case) of files this view takes.
    virtual QStringList acceptedSuffixes() const = 0;
    // Gives each thumbnail the cell size, then lays the grid out again.
    void applyCellWidth(int width);
    // Builds the thumbnails' common wiring: parent, size, hidden until laid out.
    void adoptThumbnail(CompToolboxThumbnail *thumbnail);
    // Marks the thumbnail of the record and no other.
    void markActive(const void *item);
    // The skin model's current element and its position, for "as Child" entries.
    SkinElementSPtr currentElement(int *x, int *y) const;
    // Adds an entry with an icon to menu.
    static QAction *addMenuEntry(QMenu &menu, const QString &iconPath, const QString &text);

private:
    void updateScrollBar(int count, int rows, int columns, int rowHeight);

    // The theme as read when the view was made: new thumbnails start with its look.
    bool m_darkTheme = true;
};
