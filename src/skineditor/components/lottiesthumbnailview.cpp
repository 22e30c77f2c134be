/*
 * Paints the Lottie cells of the library grid and turns mouse actions on them into signals.
 * setLotties builds a thumbnail for each record and connects it to the view's emit slots, which
 * pass the record outward; inserting also gains a parent element and a position there. A click
 * does not select by itself: the look changes when setActiveLottie is called. Thumbnails keep
 * plain pointers to the records, so the records must outlive them.
 */
#include "skineditor/components/lottiesthumbnailview.h"

#include "common/bcimageutils.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Every Lottie cell shows the same symbol: it is drawn once per screen density.
QPixmap lottieThumbnailSymbol(QWidget *widget)
{
    static QPixmap symbol;
    // One density is kept at a time: a widget on a screen with another ratio replaces the symbol,
    // while thumbnails made earlier keep the pixmap they copied.
    if (symbol.isNull() || !qFuzzyCompare(symbol.devicePixelRatio(), widget->devicePixelRatioF()))
        symbol = scaledPixmap(widget, QStringLiteral(":/images/lottie.png"), QSize(256, 256), Qt::IgnoreAspectRatio);
    return symbol;
}

} // namespace

LottieThumbnail::LottieThumbnail(SkinLottie *record, ItemsThumbnailView *owner, QWidget *parent)
    : CompToolboxThumbnail(owner, parent)
    , lottie(record)
    , pixmap(lottieThumbnailSymbol(this))
{
}

QPixmap LottieThumbnail::dragPixmap(QPoint *hotSpot) const
{
    *hotSpot = QPoint(0, 0);
    QPixmap image(100, 100);
    // A new QPixmap has undefined content, so it is cleared even when there is no symbol to draw.
    image.fill(Qt::transparent);
    if (!pixmap.isNull()) {
        QPainter painter(&image);
        painter.drawPixmap(QRect(0, 0, 100, 100), pixmap);
    }
    return image;
}

bool LottieThumbnail::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), lottie->name, this);
        return true;
    }
    return CompToolboxThumbnail::event(event);
}

void LottieThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is a square set by the cell height, centred across the width. With margin 5 and
    // a 130 x 120 cell, side is 120 - 10 - 15 = 95 and x is 5 + (130 - 10 - 95) / 2 = 17; it ends
    // at y 100, where the title strip begins.
    const int side = cellSize.height() - 2 * margin - 15;
    if (side > 0 && !pixmap.isNull())
        painter.drawPixmap(QRect(margin + (cellSize.width() - 2 * margin - side) / 2, margin, side, side), pixmap);
    const QRect titleRect(margin, cellSize.height() - 20, cellSize.width() - 2 * margin, 20);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter,
                     fontMetrics().elidedText(lottie->name, Qt::ElideMiddle, titleRect.width()));
}

void LottieThumbnail::mousePressEvent(QMouseEvent *event)
{
    // Starting state for the base class's drag handling, recorded for whichever button is pressed.
    pressPos = event->position().toPoint();
    pressed = true;
}

void LottieThumbnail::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    // Clicking the cell that is already selected emits nothing.
    if (!selected)
        emit activeLottieChanged(lottie);
}

void LottieThumbnail::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        emit insertLottieIntoSkin(lottie);
}

LottiesThumbnailView::LottiesThumbnailView(const std::shared_ptr<SkinModel2> &model, QWidget *parent)
    : ItemsThumbnailView(model, 2, parent)
{
    connect(this, &QWidget::customContextMenuRequested, this, &LottiesThumbnailView::showContextMenu);
}

// Replaces all thumbnails but leaves the records alone. The click signals reach the view while the
// thumbnail is still handling its mouse event, so calling this directly from a handler of them
// would delete the sender too early.
void LottiesThumbnailView::setLotties(const QList<SkinLottie *> &lotties)
{
    qDeleteAll(thumbnails);
    thumbnails.clear();
    for (SkinLottie *lottie : lotties) {
        auto *thumbnail = new LottieThumbnail(lottie, this, viewport());
        adoptThumbnail(thumbnail);
        connect(thumbnail, &LottieThumbnail::activeLottieChanged, this, &LottiesThumbnailView::emitActiveLottieChanged);
        connect(thumbnail, &LottieThumbnail::insertLottieIntoSkin, this,
                &LottiesThumbnailView::emitInsertLottieIntoSkin);
        thumbnails.append(thumbnail);
    }
    // Laid out once, after the list is complete, because adopted thumbnails stay hidden until
    // then.
    updateLayout();
}

void LottiesThumbnailView::setActiveLottie(SkinLottie *lottie)
{
    activeLottie = lottie;
    markActive(lottie);
}

QList<CompToolboxThumbnail *> LottiesThumbnailView::allThumbnails() const
{
    // A list of derived pointers does not convert to a list of base pointers, so a new one is
    // built from the range.
    return {thumbnails.cbegin(), thumbnails.cend()};
}

bool LottiesThumbnailView::passesFilter(const CompToolboxThumbnail *thumbnail) const
{
    // The cast holds because setLotties puts nothing but LottieThumbnail objects into this view.
    const SkinLottie *lottie = static_cast<const LottieThumbnail *>(thumbnail)->lottie;
    // With no active category nothing passes. The text is sought in the whole path, so "weath"
    // also finds Weather/sun.json by its folder.
    return activeCategories.contains(lottie->category)
           && (filterString.isEmpty() || lottie->filePath.contains(filterString, Qt::CaseInsensitive));
}

QList<LottieThumbnail *> LottiesThumbnailView::filteredThumbnails() const
{
    QList<LottieThumbnail *> result;
    for (LottieThumbnail *thumbnail : thumbnails) {
        if (passesFilter(thumbnail))
            result.append(thumbnail);
    }
    return result;
}

void LottiesThumbnailView::setCellWidth(int width)
{
    applyCellWidth(width);
}

void LottiesThumbnailView::showContextMenu(const QPoint &pos)
{
    if (pickerMode)
        return;
    auto *thumbnail = static_cast<LottieThumbnail *>(thumbnailAt(pos, 0));
    if (!thumbnail)
        return;
    SkinLottie *lottie = thumbnail->lottie;
    QMenu menu(this);
    QAction *add = addMenuEntry(menu, QStringLiteral(":/images/actions/add.png"), tr("Add Lottie to Skin"));
    int x = 0;
    int y = 0;
    const SkinElementSPtr current = currentElement(&x, &y);
    // Without a current element the entry is left out and addChild stays null.
    QAction *addChild = current ? addMenuEntry(menu, QStringLiteral(":/images/actions/add.png"),
                                               tr("Add Lottie as Child of Active Element"))
                                : nullptr;
    QAction *remove = !lottie->builtIn
                          ? addMenuEntry(menu, QStringLiteral(":/images/actions/remove.png"), tr("Delete Lottie"))
                          : nullptr;
    QAction *chosen = menu.exec(viewport()->mapToGlobal(pos));
    // This must come before the comparisons: a dismissed menu gives null, which would equal
    // addChild or remove when those entries were left out.
    if (!chosen)
        return;
    if (chosen == add)
        emit insertLottieIntoSkin(nullptr, lottie, 0, 0);
    else if (chosen == addChild)
        emit insertLottieIntoSkin(current, lottie, x, y);
    else if (chosen == remove)
        emit removeLottie(lottie);
}

void LottiesThumbnailView::emitActiveLottieChanged(SkinLottie *lottie)
{
    emit activeLottieChanged(lottie);
}

void LottiesThumbnailView::emitInsertLottieIntoSkin(SkinLottie *lottie)
{
    // A double click inserts at the top level, like the menu's first entry: no parent, position 0,
    // 0.
    emit insertLottieIntoSkin(nullptr, lottie, 0, 0);
}
