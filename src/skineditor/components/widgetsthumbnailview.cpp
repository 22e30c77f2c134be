/*
 * Draws library components as cells in a scrolling view and turns mouse input on them into
 * signals. A cell reports a click or double click with its record; the view passes these on, adds
 * a parent and position to an insertion, and offers insertion and deletion in a context menu.
 * selectNeighbour() and ensureVisible() count positions in the filtered list, not in the full one.
 * The active record is shared state: setActiveWidget() sets it from outside, selectNeighbour()
 * moves it from inside, and setWidgets() replaces the cells without touching it.
 */
#include "skineditor/components/widgetsthumbnailview.h"

#include <algorithm>
#include <cstdlib>

#include "common/bcimageutils.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

WidgetThumbnail::WidgetThumbnail(SkinWidget *record, ItemsThumbnailView *owner, QWidget *parent)
    : CompToolboxThumbnail(owner, parent)
    , widget(record)
{
}

// Tooltip, press test and painting all take the preview's place from here, so they agree for the
// current font and cell size. With w at 200 the product is just under 150, and h is cut to 134
// where an exact 0.75 would give 135.
QRect WidgetThumbnail::imageArea() const
{
    const int w = cellSize.width() - 2 * margin;
    // 1 over the 4:3 ratio in single precision: a hair below 0.75.
    const int h = int(double(w) * 0.7499999776482589 - 15.0);
    // A title on two lines takes its second line from the preview.
    const int second = shownTitle().contains(QLatin1Char('\n')) ? fontMetrics().lineSpacing() : 0;
    // In a very small cell the height would turn negative; zero makes paintEvent() leave the
    // preview out.
    return QRect(margin, margin, w, std::max(0, h - second));
}

QString WidgetThumbnail::shownTitle() const
{
    const QString &title = widget->title;
    const int room = cellSize.width() - 2 * margin;
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(title) <= room)
        return title;
    // The break nearest the middle whose two lines both fit.
    QString best;
    qsizetype bestOff = 0;
    for (qsizetype at = title.indexOf(QLatin1Char(' ')); at > 0; at = title.indexOf(QLatin1Char(' '), at + 1)) {
        const QString first = title.left(at);
        const QString second = title.mid(at + 1);
        // Closeness to the middle is counted in characters, fit in pixels. "Digital Clock Large
        // Face" gives 7 against 16, 13 against 10 and 19 against 4, so the break after "Clock"
        // wins with a difference of 3 if both lines fit. On a tie the earlier break stays, because
        // the comparison is strict.
        const qsizetype off = std::abs(first.size() - second.size());
        if (metrics.horizontalAdvance(first) <= room && metrics.horizontalAdvance(second) <= room
            && (best.isEmpty() || off < bestOff)) {
            best = first + QLatin1Char('\n') + second;
            bestOff = off;
        }
    }
    return best.isEmpty() ? metrics.elidedText(title, Qt::ElideMiddle, room) : best;
}

// The preview is fitted into 100 by 70 with its ratio kept: 400 by 200 becomes 100 by 50, held at
// 50, 25. Without a preview the result is a null pixmap.
QPixmap WidgetThumbnail::dragPixmap(QPoint *hotSpot) const
{
    if (widget->preview.isNull()) {
        *hotSpot = QPoint(0, 0);
        return QPixmap();
    }
    QImage image = widget->preview.scaled(100, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // DestinationIn keeps the image's colours and scales its opacity by the fill's alpha, so the
    // black itself does not show and an opaque pixel ends at 150/255, about 59 percent.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 150));
    painter.end();
    *hotSpot = QPoint(image.width() / 2, image.height() / 2);
    return QPixmap::fromImage(image);
}

bool WidgetThumbnail::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (!imageArea().contains(help->pos()))
            return CompToolboxThumbnail::event(event);
        // The texts are escaped because the tags make the tooltip rich text. The two-argument
        // arg() fills both places in one pass, so a "%2" inside a title is not taken for a
        // placeholder.
        QString text = widget->description.isEmpty()
                           ? QStringLiteral("<b>%1</b>").arg(widget->title.toHtmlEscaped())
                           : QStringLiteral("<b>%1</b><br>%2").arg(widget->title.toHtmlEscaped(),
                                                                   widget->description.toHtmlEscaped());
        // A broken package says what is wrong with it.
        if (!widget->problem.isEmpty())
            text += QStringLiteral("<br><i>%1</i>").arg(widget->problem.toHtmlEscaped());
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return CompToolboxThumbnail::event(event);
}

void WidgetThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = imageArea();
    const QImage &preview = widget->preview;
    if (!preview.isNull() && preview.height() > 0 && area.height() > 0) {
        // A preview relatively wider than the area takes the full width, any other the full
        // height. For 400 by 200 in an area of 200 by 134 the ratios are 2 and about 1.49, so it
        // is drawn 200 by 100, 17 pixels below the area's top.
        const float aspect = float(preview.width()) / float(preview.height());
        const float areaAspect = float(area.width()) / float(area.height());
        const QSize fitted = aspect > areaAspect ? QSize(area.width(), int(float(area.width()) / aspect))
                                                 : QSize(int(float(area.height()) * aspect), area.height());
        const QPixmap pixmap = scaledPixmapFromImage(this, preview, fitted, Qt::IgnoreAspectRatio);
        painter.drawPixmap((area.width() - fitted.width()) / 2 + margin, (area.height() - fitted.height()) / 2 + margin,
                           pixmap);
    }
    const QString title = shownTitle();
    const int second = title.contains(QLatin1Char('\n')) ? fontMetrics().lineSpacing() : 0;
    // The title strip stands on the cell's bottom edge and grows upwards by the same line height
    // that imageArea() takes from the preview.
    const QRect titleRect(margin, cellSize.height() - 20 - second, cellSize.width() - 2 * margin, 20 + second);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter, title);
}

// Only a press strictly inside the preview is recorded. The event is not passed on, so the view's
// mousePressEvent(), which asks for no active component, does not run for presses on a cell.
void WidgetThumbnail::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QRect area = imageArea();
    if (event->button() != Qt::RightButton && p.x() > area.left() && p.x() < area.left() + area.width()
        && p.y() > area.top() && p.y() < area.top() + area.height()) {
        pressPos = p;
        pressed = true;
    }
}

void WidgetThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    pressed = false;
    // A cell that is already selected stays silent, so clicking the active component again does
    // not repeat the signal.
    if (event->button() != Qt::RightButton && !selected)
        emit activeWidgetChanged(widget);
}

void WidgetThumbnail::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        emit insertWidgetIntoSkin(widget);
}

WidgetsThumbnailView::WidgetsThumbnailView(const std::shared_ptr<SkinModel2> &model, QWidget *parent)
    : ItemsThumbnailView(model, 0, parent)
{
    // Qt sends this signal only while the context menu policy is Qt::CustomContextMenu.
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetsThumbnailView::showContextMenu);
}

void WidgetsThumbnailView::setWidgets(const QList<SkinWidget *> &widgets)
{
    // The old cells are deleted at once, so this must not run from a slot called by one of their
    // own signals. The records are borrowed and stay untouched.
    qDeleteAll(thumbnails);
    thumbnails.clear();
    for (SkinWidget *widget : widgets) {
        auto *thumbnail = new WidgetThumbnail(widget, this, viewport());
        adoptThumbnail(thumbnail);
        connect(thumbnail, &WidgetThumbnail::activeWidgetChanged, this, &WidgetsThumbnailView::emitActiveWidgetChanged);
        connect(thumbnail, &WidgetThumbnail::insertWidgetIntoSkin, this,
                &WidgetsThumbnailView::emitInsertWidgetIntoSkin);
        thumbnails.append(thumbnail);
    }
    updateLayout();
}

void WidgetsThumbnailView::setActiveWidget(SkinWidget *widget)
{
    activeWidget = widget;
    markActive(widget);
}

QList<CompToolboxThumbnail *> WidgetsThumbnailView::allThumbnails() const
{
    // A list of derived pointers does not convert to a list of base pointers, so a new one is
    // built.
    return {thumbnails.cbegin(), thumbnails.cend()};
}

// Category, tags and text must all agree. With no active category nothing passes, and a component
// tagged "clock" fails the tags "clock" and "round". The text, compared without case, needs to
// occur in just one of the four fields.
bool WidgetsThumbnailView::passesFilter(const CompToolboxThumbnail *thumbnail) const
{
    const SkinWidget *widget = static_cast<const WidgetThumbnail *>(thumbnail)->widget;
    if (!activeCategories.contains(widget->category))
        return false;
    for (const QString &tag : filterTags) {
        if (!widget->tags.contains(tag))
            return false;
    }
    if (filterString.isEmpty())
        return true;
    for (const QString *text : {&widget->title, &widget->author, &widget->copyright, &widget->description}) {
        if (text->contains(filterString, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QList<WidgetThumbnail *> WidgetsThumbnailView::filteredThumbnails() const
{
    QList<WidgetThumbnail *> result;
    for (WidgetThumbnail *thumbnail : thumbnails) {
        if (passesFilter(thumbnail))
            result.append(thumbnail);
    }
    return result;
}

void WidgetsThumbnailView::setCellWidth(int width)
{
    applyCellWidth(width);
}

void WidgetsThumbnailView::selectNeighbour(int step)
{
    const QList<WidgetThumbnail *> filtered = filteredThumbnails();
    int index = -1;
    for (int i = 0; i < filtered.size(); ++i) {
        if (filtered.at(i)->widget == activeWidget && activeWidget) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    // Deselecting comes before selecting, so a list with a single entry, where next equals index,
    // ends selected.
    filtered.at(index)->setSelected(false);
    // Running past an end lands on the opposite end, whatever the step: among 8 entries, 7 + 1
    // gives 0 and 0 - 1 gives 7, but 6 + 4 also gives 0, not 2.
    int next = index + step;
    if (next >= filtered.size())
        next = 0;
    else if (next < 0)
        next = int(filtered.size()) - 1;
    activeWidget = filtered.at(next)->widget;
    filtered.at(next)->setSelected(true);
    // The member is set before the signal, so a listener already finds the new component there.
    emit activeWidgetChanged(activeWidget);
    ensureVisible(activeWidget);
}

void WidgetsThumbnailView::ensureVisible(SkinWidget *widget)
{
    const QList<WidgetThumbnail *> filtered = filteredThumbnails();
    int index = -1;
    for (int i = 0; i < filtered.size(); ++i) {
        if (filtered.at(i)->widget == widget) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    const int columns = columnCount();
    const int rows = visibleRowCount();
    QScrollBar *bar = verticalScrollBar();
    int top = std::max(0, bar->value());
    // The bar counts rows. With 4 columns and top row 5 the view starts at index 20; for index 10
    // it moves up to row 2, the first whose start, 8, is not beyond 10.
    while (index < columns * top && top > 0) {
        bar->setValue(bar->value() - 1);
        --top;
    }
    // The limit is the first index below the view. With 3 visible rows from row 5 it is 32, so
    // index 35 needs one step, which raises the limit to 36.
    for (int limit = columns * (rows + top); index >= limit && bar->value() < bar->maximum(); limit += columns)
        bar->setValue(bar->value() + 1);
    updateLayout();
}

void WidgetsThumbnailView::showContextMenu(const QPoint &pos)
{
    auto *thumbnail = static_cast<WidgetThumbnail *>(thumbnailAt(pos, 20));
    if (!thumbnail)
        return;
    SkinWidget *widget = thumbnail->widget;
    QMenu menu(this);
    QAction *add = addMenuEntry(menu, QStringLiteral(":/images/actions/add.png"), tr("Add Component to Skin"));
    int x = 0;
    int y = 0;
    // The element and its position are taken before the menu opens, and the shared pointer keeps
    // the element alive while the menu runs.
    const SkinElementSPtr current = currentElement(&x, &y);
    QAction *addChild = current ? addMenuEntry(menu, QStringLiteral(":/images/actions/add.png"),
                                               tr("Add Component as Child of Active Element"))
                                : nullptr;
    QAction *remove = !widget->readOnly
                          ? addMenuEntry(menu, QStringLiteral(":/images/actions/remove.png"), tr("Delete Component"))
                          : nullptr;
    QAction *chosen = menu.exec(viewport()->mapToGlobal(pos));
    // This test must precede the comparisons: addChild and remove may be null, and a dismissed
    // menu would otherwise match one of them.
    if (!chosen)
        return;
    if (chosen == add)
        emit insertWidgetIntoSkin(nullptr, widget, 0, 0);
    else if (chosen == addChild)
        emit insertWidgetIntoSkin(current, widget, x, y);
    else if (chosen == remove)
        emit removeWidget(widget);
}

void WidgetsThumbnailView::emitActiveWidgetChanged(SkinWidget *widget)
{
    emit activeWidgetChanged(widget);
}

void WidgetsThumbnailView::emitInsertWidgetIntoSkin(SkinWidget *widget)
{
    emit insertWidgetIntoSkin(nullptr, widget, 0, 0);
}

void WidgetsThumbnailView::mousePressEvent(QMouseEvent *)
{
    emit activeWidgetChanged(nullptr);
}
