/*
 * Declares a cell that shows one component record and a view that holds, filters and selects such
 * cells. A cell's signals carry just the record; the view's own signals of the same names go on to
 * the outside, with a parent and a position added for an insertion.
 */
#pragma once

#include "skineditor/components/itemsthumbnailview.h"
#include "skineditor/components/skinlibraryitems.h"

// A component's cell: its preview fitted above its title.
class WidgetThumbnail : public CompToolboxThumbnail
{
    Q_OBJECT

public:
    WidgetThumbnail(SkinWidget *widget, ItemsThumbnailView *view, QWidget *parent);

    // The record's address identifies the cell, untyped so that the base class need not know the
    // record type.
    const void *item() const override { return widget; }
    QString dragFilePath() const override { return widget->filePath; }
    const char *dragMimeType() const override { return SkinLibraryMime::widget; }
    QPixmap dragPixmap(QPoint *hotSpot) const override;
    // The part of the cell the preview is fitted into.
    QRect imageArea() const;
    // The title as the cell shows it: whole on one line, else whole on two lines (broken
    // between words), else cut in the middle.
    QString shownTitle() const;

    // Borrowed: the record must outlive the cell, as the inline getters read it without a null
    // check.
    SkinWidget *widget;

signals:
    void activeWidgetChanged(SkinWidget *widget);
    void insertWidgetIntoSkin(SkinWidget *widget);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class WidgetsThumbnailView : public ItemsThumbnailView
{
    Q_OBJECT

public:
    WidgetsThumbnailView(const std::shared_ptr<SkinModel2> &skinModel, QWidget *parent);

    void setWidgets(const QList<SkinWidget *> &widgets);
    void setActiveWidget(SkinWidget *widget);
    QList<WidgetThumbnail *> filteredThumbnails() const;
    void selectNeighbour(int step);
    void ensureVisible(SkinWidget *widget);

    QList<CompToolboxThumbnail *> allThumbnails() const override;
    bool passesFilter(const CompToolboxThumbnail *thumbnail) const override;

    // Owned here and rebuilt by setWidgets(), so pointers to cells do not survive that call.
    QList<WidgetThumbnail *> thumbnails;
    SkinWidget *activeWidget = nullptr;

public slots:
    void setCellWidth(int width) override;
    void showContextMenu(const QPoint &pos);
    void emitActiveWidgetChanged(SkinWidget *widget);
    void emitInsertWidgetIntoSkin(SkinWidget *widget);

signals:
    // Null when the empty background was pressed.
    void activeWidgetChanged(SkinWidget *widget);
    // A null parent, sent with 0, 0, means that no parent element was chosen.
    void insertWidgetIntoSkin(SkinElementSPtr parent, SkinWidget *widget, int x, int y);
    void removeWidget(SkinWidget *widget);

protected:
    QStringList acceptedSuffixes() const override { return {QStringLiteral("bcskc")}; }
    void mousePressEvent(QMouseEvent *event) override;
};
