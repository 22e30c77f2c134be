/*
 * Declares the thumbnail for one Lottie record and the grid view that holds such thumbnails. The
 * thumbnail's signals carry just the record; the view's signals of the same names are the ones for
 * outside listeners.
 */
#pragma once

#include "skineditor/components/itemsthumbnailview.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QPixmap>

// A Lottie animation's cell: the animation symbol above the file name.
class LottieThumbnail : public CompToolboxThumbnail
{
    Q_OBJECT

public:
    LottieThumbnail(SkinLottie *lottie, ItemsThumbnailView *view, QWidget *parent);

    const void *item() const override { return lottie; }
    QString dragFilePath() const override { return lottie->filePath; }
    const char *dragMimeType() const override { return SkinLibraryMime::lottie; }
    QPixmap dragPixmap(QPoint *hotSpot) const override;

    // Not owned, and read on each paint, tooltip and drag, so it must stay valid as long as the
    // thumbnail.
    SkinLottie *lottie;
    QPixmap pixmap;

signals:
    void activeLottieChanged(SkinLottie *lottie);
    void insertLottieIntoSkin(SkinLottie *lottie);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class LottiesThumbnailView : public ItemsThumbnailView
{
    Q_OBJECT

public:
    LottiesThumbnailView(const std::shared_ptr<SkinModel2> &skinModel, QWidget *parent);

    void setLotties(const QList<SkinLottie *> &lotties);
    void setActiveLottie(SkinLottie *lottie);
    QList<LottieThumbnail *> filteredThumbnails() const;

    QList<CompToolboxThumbnail *> allThumbnails() const override;
    bool passesFilter(const CompToolboxThumbnail *thumbnail) const override;

    // In library order, including those filtered out; setLotties deletes and refills it.
    QList<LottieThumbnail *> thumbnails;
    // Written by setActiveLottie alone, not by a click; null when none is active.
    SkinLottie *activeLottie = nullptr;

public slots:
    void setCellWidth(int width) override;
    void showContextMenu(const QPoint &pos);
    void emitActiveLottieChanged(SkinLottie *lottie);
    void emitInsertLottieIntoSkin(SkinLottie *lottie);

signals:
    void activeLottieChanged(SkinLottie *lottie);
    // A null parent with 0, 0 means the top level; otherwise x and y come from the current
    // element.
    void insertLottieIntoSkin(SkinElementSPtr parent, SkinLottie *lottie, int x, int y);
    // Requested from the menu, which offers it just for records that are not built in.
    void removeLottie(SkinLottie *lottie);

protected:
    QStringList acceptedSuffixes() const override { return {QStringLiteral("json")}; }
};
