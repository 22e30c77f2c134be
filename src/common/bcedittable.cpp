#include "common/bcedittable.h"

#include "common/bcimageutils.h"
#include "common/bctextutils.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

QImage halfAlpha(const QImage &image)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    multiplyImageAlpha(copy, 0.5f);
    return copy;
}

} // namespace

BcEditTable::BcEditTable(QWidget *parent)
    : QWidget(parent)
    , rowName(QStringLiteral("Row"))
    , scrollArea(parent)
{
    totalWidth = handleWidth + 17;
    m_handle = QImage(QStringLiteral(":/images/rowhandle.png"));
    m_handleDragged = halfAlpha(m_handle);
    m_deleteInactive = QImage(QStringLiteral(":/images/deleterow_inactive.png"));
    m_deleteDragged = halfAlpha(m_deleteInactive);
    m_deleteActive = QImage(QStringLiteral(":/images/deleterow_active.png"));
    m_addInactive = QImage(QStringLiteral(":/images/addrow_inactive.png"));
    m_addActive = QImage(QStringLiteral(":/images/addrow_active.png"));

    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &BcEditTable::showContextMenu);
    setMinimumWidth(100);
    setMinimumHeight(rowHeight);
    scrollTimer.setInterval(100);
    connect(&scrollTimer, &QTimer::timeout, this, &BcEditTable::scrollParent);
}

BcEditTable::~BcEditTable() = default;

QPixmap *BcEditTable::cellIcon(int, int, int *, QString *)
{
    return nullptr;
}

int BcEditTable::cellInt(int, int)
{
    return -1;
}

bool BcEditTable::isCellEditable(int, int)
{
    return true;
}

void BcEditTable::insertRowAbove(int) {}
void BcEditTable::moveRow(int, int, int) {}
void BcEditTable::editCell(int, int) {}
void BcEditTable::cellIconClicked(int, int) {}

void BcEditTable::applyWidthRules()
{
    if (!showHandles)
        handleWidth = 1;
    if (!showDeleteButtons && !showAddRow)
        buttonWidth = 1;
}

void BcEditTable::addColumn(const QString &title, int width)
{
    applyWidthRules();
    ++columnCount;
    totalWidth += width;
    auto column = std::make_unique<Column>();
    column->width = width;
    column->title = title;
    columns.push_back(std::move(column));
    distributeColumns();
}

void BcEditTable::distributeColumns()
{
    const int shared = totalWidth - buttonWidth - handleWidth;
    double sum = 0;
    for (const auto &column : columns)
        sum += column->width;
    if (sum <= 0)
        return;
    for (auto &column : columns) {
        const double ratio = column->width / sum;
        column->share = float(ratio);
        column->width = int(shared * ratio);
    }
}

void BcEditTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidthRules();
    applyShares();
}

void BcEditTable::applyShares()
{
    const int w = width();
    const int shared = w - buttonWidth - handleWidth;
    int used = 0;
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        columns[i]->width = int(float(shared) * columns[i]->share);
        used += columns[i]->width;
    }
    if (!columns.empty())
        columns.back()->width = shared - used;
    totalWidth = w;
}

void BcEditTable::fitColumnsToContent()
{
    if (columns.empty())
        return;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold);
    const QFontMetrics textMetrics(font());
    std::vector<double> needs;
    double sum = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        int need = titleMetrics.horizontalAdvance(columns[c]->title);
        for (int r = 0; r < rowCount; ++r)
            need = std::max(need, textMetrics.horizontalAdvance(cellText(r, int(c))));
        // One very long text (a URL) takes no more than a fair part of the width.
        needs.push_back(double(std::min(need, 300) + 2 * cellMargin));
        sum += needs.back();
    }
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c]->share = float(needs[c] / sum);
    applyShares();
}

void BcEditTable::updateHeight()
{
    applyWidthRules();
    if (fitToContent)
        fitColumnsToContent();
    int rows = rowCount + (showAddRow ? 2 : 1);
    if (rowCount == 0 && showEmptyRow)
        rows += 1;
    setFixedHeight(rows * rowHeight + 2);
    update();
}

int BcEditTable::columnLeft(int column) const
{
    int x = handleWidth;
    for (int i = 0; i < column; ++i)
        x += columns[size_t(i)]->width;
    return x;
}

int BcEditTable::borderNear(int x) const
{
    int found = -1;
    int edge = handleWidth;
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        edge += columns[i]->width;
        if (std::abs(x - edge) < 3)
            found = int(i);
    }
    return found;
}

int BcEditTable::iconSize(const QPixmap *icon)
{
    if (!icon || icon->isNull())
        return 0;
    return std::min(int(icon->width() / icon->devicePixelRatio()), 19);
}

int BcEditTable::textWidth(int column, const QPixmap *icon) const
{
    const int s = iconSize(icon);
    return columns[size_t(column)]->width - 2 * cellMargin - (s > 0 ? s + cellMargin : 0);
}

int BcEditTable::iconOffset(int row, int column)
{
    int alignment = 0;
    QString toolTip;
    const QPixmap *icon = cellIcon(row, column, &alignment, &toolTip);
    const int w = icon ? int(icon->width() / icon->devicePixelRatio()) : 0;
    const int columnWidth = columns[size_t(column)]->width;
    if (alignment == Qt::AlignLeft || (alignment == Qt::AlignHCenter && !cellText(row, column).isEmpty()))
        return cellMargin - std::max(0, cellMargin + w - columnWidth);
    if (alignment == Qt::AlignHCenter)
        return std::max((columnWidth - w) / 2, 0);
    return std::max(columnWidth - cellMargin - w, 0);
}

void BcEditTable::paintCells(QPainter &painter, int row, int y, bool dragged)
{
    int x = handleWidth;
    for (int c = 0; c < int(columns.size()); ++c) {
        const int columnWidth = columns[size_t(c)]->width;
        painter.setOpacity(dragging && !dragged ? 0.2 : 1.0);
        const int state = cellInt(row, c);
        if (state != -1 && isCellEditable(row, c)) {
            QStyleOptionButton option;
            option.state = QStyle::State_Enabled | (state == 1 ? QStyle::State_On : QStyle::State_Off);
            const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
            const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
            option.rect = QRect(x + (columnWidth - w) / 2, y + (rowHeight - h) / 2, w, h);
            style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
        } else {
            int alignment = 0;
            QString toolTip;
            QPixmap *icon = cellIcon(row, c, &alignment, &toolTip);
            const int s = iconSize(icon);
            QString text = cellText(row, c);
            elideTextForPainter(text, textWidth(c, icon), &painter);
            const bool iconFirst = s > 0 && (alignment == Qt::AlignLeft || alignment == Qt::AlignHCenter);
            const int textX = iconFirst ? s + 2 * cellMargin : cellMargin;
            painter.setPen(dragged ? QColor(Qt::black) : palette().color(QPalette::Text));
            painter.drawText(QRect(x + textX, y, std::max(textWidth(c, icon), 0), rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
            if (s > 0)
                painter.drawPixmap(QRect(x + iconOffset(row, c), y + std::max((rowHeight - s) / 2, 0), s, s), *icon);
        }
        painter.setOpacity(1.0);
        x += columnWidth;
        if (!dragged) {
            painter.setPen(Qt::lightGray);
            painter.drawLine(x, y, x, y + rowHeight - 1);
        }
    }
}

void BcEditTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int right = totalWidth - buttonWidth;
    const QRect exposed = event->rect();

    if (exposed.top() <= rowHeight) {
        painter.setPen(Qt::lightGray);
        painter.drawLine(handleWidth, 0, right, 0);
        painter.drawLine(handleWidth - 1, 0, handleWidth - 1, rowHeight);
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        int x = handleWidth;
        for (const auto &column : columns) {
            QString title = column->title;
            elideTextForPainter(title, column->width, &painter);
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(QRect(x, 0, column->width, rowHeight), Qt::AlignCenter, title);
            x += column->width;
            painter.setPen(Qt::lightGray);
            painter.drawLine(x, 0, x, rowHeight);
        }
        painter.setFont(font());
        painter.drawLine(handleWidth, rowHeight, right, rowHeight);
    }

    // Only the rows in the exposed rectangle: long tables sit in scroll areas.
    const int first = std::max(0, exposed.top() / rowHeight - 1);
    const int last = std::min(rowCount, exposed.bottom() / rowHeight);
    for (int i = first; i <= last; ++i) {
        if (i == rowCount && !showAddRow && !(rowCount == 0 && showEmptyRow))
            break;
        const int y = (i + 1) * rowHeight;
        const bool dataRow = i < rowCount;
        if (dataRow && showHandles) {
            painter.drawImage(QRect(0, y, handleWidth, rowHeight), m_handle);
        } else {
            painter.setPen(Qt::lightGray);
            painter.drawLine(handleWidth - 1, y, handleWidth - 1, y + rowHeight - 1);
        }
        QColor background = palette().color(QPalette::Base);
        if (dataRow && selectedRows.contains(i))
            background = palette().color(QPalette::Highlight);
        else if (i == hoveredRow)
            background = background.lighter(150);
        painter.fillRect(QRectF(handleWidth - 0.5, y + 0.5, right - handleWidth, rowHeight), background);
        painter.setPen(Qt::lightGray);
        painter.drawLine(handleWidth - 1, y + rowHeight, right, y + rowHeight);
        if (dataRow) {
            paintCells(painter, i, y, false);
        } else {
            int x = handleWidth;
            for (const auto &column : columns) {
                x += column->width;
                painter.drawLine(x, y, x, y + rowHeight - 1);
            }
        }
        const QRect button(right, y, buttonWidth, rowHeight);
        const bool active = i == hoveredRow && buttonHovered;
        if (dataRow && showDeleteButtons)
            painter.drawImage(button, active ? m_deleteActive : m_deleteInactive);
        else if (!dataRow && showAddRow)
            painter.drawImage(button, active ? m_addActive : m_addInactive);
    }

    if (dragging && rowCount > 0) {
        const int h = std::clamp(hoveredRow, 0, rowCount - 1);
        painter.setPen(Qt::black);
        painter.drawLine(handleWidth, (h + 1) * rowHeight + 1, right, (h + 1) * rowHeight + 1);
        painter.drawLine(handleWidth, (h + 2) * rowHeight - 1, right, (h + 2) * rowHeight - 1);
        const int t = std::clamp((dragRow + 1) * rowHeight + (dragCurrentY - dragStartY), rowHeight,
                                 std::max(rowHeight, rowCount * rowHeight));
        painter.setPen(Qt::lightGray);
        painter.drawLine(handleWidth, t, right, t);
        painter.drawLine(handleWidth, t + rowHeight, right, t + rowHeight);
        painter.drawImage(QRect(0, t + 1, handleWidth, rowHeight), m_handleDragged);
        paintCells(painter, dragRow, t + 1, true);
        painter.drawImage(QRect(right, t + 1, buttonWidth, rowHeight), m_deleteDragged);
    }
}

QString BcEditTable::toolTipAt(const QPoint &pos)
{
    const int x = pos.x();
    if (x > totalWidth - buttonWidth || !isDataRow(hoveredRow) || columns.empty())
        return QString();
    int column = 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columnLeft(c) + columns[size_t(c)]->width > x) {
            column = c;
            break;
        }
    }
    int alignment = 0;
    QString iconTip;
    const QPixmap *icon = cellIcon(hoveredRow, column, &alignment, &iconTip);
    const QString text = cellText(hoveredRow, column);
    QString tip;
    if (fontMetrics().elidedText(text, Qt::ElideRight, textWidth(column, icon)) != text)
        tip = text;
    if (icon && !iconTip.isEmpty()) {
        const int left = columnLeft(column) + iconOffset(hoveredRow, column);
        if (x > left && x < left + int(icon->width() / icon->devicePixelRatio()))
            tip = iconTip;
    }
    return tip;
}

bool BcEditTable::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    if (help->pos().x() > totalWidth - buttonWidth || !isDataRow(hoveredRow) || columns.empty())
        return QWidget::event(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void BcEditTable::applyBorderDrag(int x)
{
    if (resizeColumn < 0 || resizeColumn >= int(columns.size()))
        return;
    const int d = x - resizeStartX;
    const int change = d >= 0 ? std::min(d, resizeLastStartWidth - 20) : -std::min(-d, resizeStartWidth - 20);
    columns[size_t(resizeColumn)]->width = resizeStartWidth + change;
    columns.back()->width = resizeLastStartWidth - change;
    distributeColumns();
}

void BcEditTable::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    hoveredRow = rowAt(y);
    if (!showAddRow && y > (rowCount + 1) * rowHeight) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (dragging) {
        dragCurrentY = y;
        update();
        if (auto *area = qobject_cast<QAbstractScrollArea *>(scrollArea)) {
            const QPoint mapped = mapTo(area, pos);
            if (mapped.y() < 0) {
                scrollUp = true;
                scrollDown = false;
                scrollDistance = -mapped.y();
            } else if (mapped.y() > area->height()) {
                scrollUp = false;
                scrollDown = true;
                scrollDistance = mapped.y() - area->height();
            } else {
                scrollUp = scrollDown = false;
                scrollTimer.stop();
            }
            if ((scrollUp || scrollDown) && !scrollTimer.isActive())
                scrollTimer.start();
        }
        return;
    }
    if (resizing) {
        applyBorderDrag(x);
        update();
        return;
    }
    buttonHovered = false;
    setToolTip(QString());
    if (x > 0 && x < handleWidth && y > rowHeight && y < (rowCount + 1) * rowHeight) {
        setCursor(Qt::SizeVerCursor);
    } else if (x > totalWidth - buttonWidth && x < totalWidth && y > rowHeight && y < (rowCount + 2) * rowHeight) {
        buttonHovered = true;
        setCursor(Qt::PointingHandCursor);
        setToolTip(hoveredRow >= rowCount ? tr("Add ") + rowName : tr("Delete ") + rowName);
    } else {
        setCursor(borderNear(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    update();
}

void BcEditTable::scrollParent()
{
    auto *area = qobject_cast<QAbstractScrollArea *>(scrollArea);
    if (!area)
        return;
    const int step = scrollDistance > 50 ? 20 : 10;
    QScrollBar *bar = area->verticalScrollBar();
    if (scrollUp)
        bar->setValue(bar->value() - step);
    else if (scrollDown)
        bar->setValue(bar->value() + step);
}

void BcEditTable::mousePressEvent(QMouseEvent *event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    const int r = rowAt(y);
    hoveredRow = r;

    if (event->button() == Qt::RightButton) {
        if (isDataRow(r) && !selectedRows.contains(r))
            selectedRows = {r};
        return;
    }
    if (!showAddRow && y > (rowCount + 1) * rowHeight)
        return;
    if (x < handleWidth && isDataRow(r)) {
        dragging = true;
        dragRow = r;
        dragStartY = y;
        dragCurrentY = y;
        return;
    }
    if (x > totalWidth - buttonWidth && y > rowHeight && y < (rowCount + 2) * rowHeight) {
        actionRow = r;
        if (y > (rowCount + 1) * rowHeight) {
            addRow(r);
        } else {
            selectedRows.removeAll(r);
            deleteRow(r);
        }
        actionRow = -1;
        return;
    }
    const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (modified || !isDataRow(r)) {
        const int border = borderNear(x);
        if (border >= 0) {
            resizing = true;
            resizeStartX = x;
            resizeColumn = border;
            resizeStartWidth = columns[size_t(border)]->width;
            resizeLastStartWidth = columns.back()->width;
        }
        return;
    }
    for (int c = 0; c < int(columns.size()); ++c) {
        const int left = columnLeft(c);
        if (x <= left || x >= left + columns[size_t(c)]->width)
            continue;
        int alignment = 0;
        QString toolTip;
        const QPixmap *icon = cellIcon(r, c, &alignment, &toolTip);
        const int iconLeft = left + iconOffset(r, c);
        const int iconWidth = icon ? int(icon->width() / icon->devicePixelRatio()) : 0;
        if (x > iconLeft && x < iconLeft + iconWidth)
            cellIconClicked(r, c);
        else
            editCell(r, c);
        return;
    }
}

void BcEditTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int r = rowAt(pos.y());
    hoveredRow = r;
    setCursor(Qt::ArrowCursor);

    if (resizing) {
        resizing = false;
        return;
    }
    if (dragging) {
        const int target = std::clamp(r > dragRow ? r + 1 : r, 0, rowCount + 1);
        const bool lastOnAddLine = dragRow == rowCount - 1 && target >= rowCount;
        if (target != dragRow && !lastOnAddLine)
            moveRow(dragRow, target, rowCount);
        dragging = false;
        scrollTimer.stop();
        scrollUp = scrollDown = false;
        update();
        return;
    }
    if (x <= handleWidth || x >= totalWidth - buttonWidth)
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!isDataRow(r)) {
        selectedRows.clear();
    } else if (shift && anchorRow >= 0 && multiSelection) {
        selectedRows.clear();
        for (int i = std::min(anchorRow, r); i <= std::max(anchorRow, r); ++i)
            selectedRows.append(i);
    } else if (!ctrl || !multiSelection) {
        selectedRows = {r};
        anchorRow = r;
    } else {
        if (selectedRows.contains(r))
            selectedRows.removeAll(r);
        else
            selectedRows.append(r);
        if (selectedRows.size() == 1)
            anchorRow = r;
    }
    emit selectionChanged();
    update();
}

void BcEditTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!showAddRow && pos.y() > (rowCount + 1) * rowHeight)
        return;
    if (!hasFocus())
        return;
    if (hoveredRow >= 0 && pos.x() > handleWidth && pos.x() < totalWidth - buttonWidth && selectedRows.size() <= 1) {
        actionRow = hoveredRow;
        addRow(hoveredRow);
        actionRow = -1;
    }
}

void BcEditTable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (menuOpen || keepSelectionOnFocusOut)
        return;
    selectedRows.clear();
    update();
}

void BcEditTable::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hoveredRow = -1;
    update();
}

void BcEditTable::showContextMenu(const QPoint &pos)
{
    if (!contextMenuEnabled)
        return;
    const int r = rowAt(pos.y());
    if (r >= rowCount)
        return;
    QMenu menu(this);
    QAction *insert = menu.addAction(tr("Insert %1 Above").arg(rowName));
    menuOpen = true;
    QAction *chosen = menu.exec(mapToGlobal(pos));
    menuOpen = false;
    setFocus(Qt::OtherFocusReason);
    if (chosen == insert)
        insertRowAbove(r);
}
