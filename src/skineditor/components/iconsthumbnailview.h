/*
 * Declares the cell for one icon and the grid that holds such cells; both refer to SkinIcon
 * records they don't own. A cell reports clicks and double clicks through its own signals, and the
 * grid sends them on under the same names.
 */
#pragma once

#include "skineditor/components/itemsthumbnailview.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QPixmap>

class QLabel;

// An icon's cell: its normal picture, the hover picture while the pointer is over it
// and the active picture while pressed, rendered once at the first show.
class IconThumbnail : public CompToolboxThumbnail
{
    Q_OBJECT

public:
    IconThumbnail(SkinIcon *icon, ItemsThumbnailView *view, QWidget *parent);

    // The record's address is the cell's identity when the view marks the active one.
    const void *item() const override { return icon; }
    QString dragFilePath() const override { return icon->filePath; }
    const char *dragMimeType() const override { return SkinLibraryMime::icon; }
    QPixmap dragPixmap(QPoint *hotSpot) const override;
    void setCellSize(const QSize &size) override;

    // The normal, hover and active pictures side by side in the record, once.
    static void fillCompositeImage(SkinIcon *icon);

    SkinIcon *icon;
    int innerMargin = 10;
    // Replaced by setCellSize() as soon as the view adopts the cell.
    QSize iconSize{105, 105};
    QPixmap normalPixmap;
    // Stays null if the icon has no such file; the same goes for activePixmap.
    QPixmap hoverPixmap;
    QPixmap activePixmap;
    QLabel *label;
    bool hovered = false;
    bool rendered = false;

signals:
    void activeIconChanged(SkinIcon *icon);
    void insertIconIntoSkin(SkinIcon *icon);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap renderState(const QString &path) const;
};

// Filters by category, picker type and search text, and offers the context menu.
class IconsThumbnailView : public ItemsThumbnailView
{
    Q_OBJECT

public:
    IconsThumbnailView(const std::shared_ptr<SkinModel2> &skinModel, QWidget *parent);

    void setIcons(const QList<SkinIcon *> &icons);
    void setActiveIcon(SkinIcon *icon);
    QList<IconThumbnail *> filteredThumbnails() const;

    QList<CompToolboxThumbnail *> allThumbnails() const override;
    bool passesFilter(const CompToolboxThumbnail *thumbnail) const override;

    // Owned by the view: setIcons() deletes the old cells before it makes new ones.
    QList<IconThumbnail *> thumbnails;
    SkinIcon *activeIcon = nullptr;

public slots:
    void setCellWidth(int width) override;
    void showContextMenu(const QPoint &pos);
    void emitActiveIconChanged(SkinIcon *icon);
    void emitInsertIconIntoSkin(SkinIcon *icon);

signals:
    // Null means that no icon is active.
    void activeIconChanged(SkinIcon *icon);
    // A null parent comes with position 0, 0; otherwise x and y are the parent's absolute
    // position.
    void insertIconIntoSkin(SkinElementSPtr parent, SkinIcon *icon, int x, int y);
    void removeIcon(SkinIcon *icon);

protected:
    QStringList acceptedSuffixes() const override;
    void mousePressEvent(QMouseEvent *event) override;
};
