/*
 * Lays items out from left to right and starts a new line when the next one does not fit. arrange
 * does the work for both passes: setGeometry runs it for real and keeps the size it needed in
 * lastSize, while heightForWidth runs it as a trial that moves nothing. sizeHint and minimumSize
 * only repeat lastSize, which is an invalid size until the first setGeometry.
 */
#include "common/bcflowlayout.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

BcFlowLayout::BcFlowLayout(QWidget *parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , lastSize(-1, -1)
    , horizontalSpacing(horizontalSpacing)
    , verticalSpacing(verticalSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

BcFlowLayout::~BcFlowLayout()
{
    // Deletes the layout items, which this layout owns; an item handed out by takeAt has left the
    // list and belongs to the caller.
    qDeleteAll(items);
}

void BcFlowLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

int BcFlowLayout::count() const
{
    return int(items.size());
}

QLayoutItem *BcFlowLayout::itemAt(int index) const
{
    // Callers walk a layout until they get null, so an index past the end must not assert.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem *BcFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

void BcFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    lastSize = arrange(rect, false);
}

QSize BcFlowLayout::sizeHint() const
{
    return lastSize;
}

QSize BcFlowLayout::minimumSize() const
{
    return lastSize;
}

bool BcFlowLayout::hasHeightForWidth() const
{
    return true;
}

int BcFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), true).height();
}

Qt::Orientations BcFlowLayout::expandingDirections() const
{
    return {};
}

// A spacing of zero or more is used as given. A negative one is looked up: from the parent
// widget's style, or from the parent layout's spacing. If that yields -1, or there is no parent,
// the style's gap between two push buttons is used.
int BcFlowLayout::resolvedSpacing(int spacing, Qt::Orientation orientation, QLayoutItem *item) const
{
    if (spacing >= 0)
        return spacing;
    const bool horizontal = orientation == Qt::Horizontal;
    int resolved = -1;
    QObject *owner = parent();
    if (auto *widget = qobject_cast<QWidget *>(owner))
        resolved = widget->style()->pixelMetric(
            horizontal ? QStyle::PM_LayoutHorizontalSpacing : QStyle::PM_LayoutVerticalSpacing, nullptr, widget);
    else if (auto *layout = qobject_cast<QLayout *>(owner))
        resolved = layout->spacing();
    if (resolved == -1) {
        // An item without a widget asks the application style.
        QWidget *widget = item->widget();
        QStyle *style = widget ? widget->style() : QApplication::style();
        resolved = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation, nullptr, widget);
    }
    return resolved;
}

QSize BcFlowLayout::arrange(const QRect &rect, bool trial) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    int widest = 0;
    // Three items of 40 by 20 with spacings of 10, in a width of 100 without margins: the first
    // two go to x 0 and 50, the third would reach 140 and starts a line at y 30. The result is 100
    // by 50, the width counting the gap after the second item.
    for (QLayoutItem *item : items) {
        const int spaceX = resolvedSpacing(horizontalSpacing, Qt::Horizontal, item);
        const int spaceY = resolvedSpacing(verticalSpacing, Qt::Vertical, item);
        const QSize hint = item->sizeHint();
        // An item that starts a line stays there, however wide it is.
        if (x + hint.width() > area.right() && lineHeight > 0) {
            // The finished line's extent has to be taken before x goes back to the left edge.
            widest = qMax(widest, x);
            x = area.x();
            y += lineHeight + spaceY;
            lineHeight = 0;
        }
        if (!trial)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spaceX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // x and y started inside the left and top margins, so taking off the rectangle's origin leaves
    // those margins counted, and only right and bottom are added. Without items the size is just
    // the margins.
    return QSize(qMax(widest, x) + right - rect.x(), y + lineHeight + bottom - rect.y());
}
