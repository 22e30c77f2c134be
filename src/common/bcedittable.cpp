/*
 * Paints and runs a table whose contents come from virtual calls, so nothing about a cell is
 * stored here. Width flows from the measured needs or the stored shares through applyStacking and
 * applyShares into each column's width, which painting, tool tips and the mouse code all read. Row
 * 0 starts one rowHeight below the top, under the header, and the index rowCount stands for the
 * line after the last row. A press starts a drag, a border resize, a button action or a cell
 * action, moves update it and the release ends it or sets the selection. After a change to
 * rowCount, updateHeight must run to bring stacking, widths and height up to date.
 */
#include "common/bcedittable.h"

#include "common/bcimageutils.h"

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

// Works on a converted copy, so the caller's image keeps its full opacity; ARGB32 gives the copy
// an alpha channel even where the source has none.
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
    // Starts the total that addColumn adds to. With the default widths it is 12 + 17 = 29, so a
    // first column of width 100 makes it 129 and leaves 129 - 16 - 12 = 101 pixels to share.
    totalWidth = handleWidth + 17;
    m_handle = QImage(QStringLiteral(":/images/rowhandle.png"));
    m_handleDragged = halfAlpha(m_handle);
    m_deleteInactive = QImage(QStringLiteral(":/images/deleterow_inactive.png"));
    m_deleteDragged = halfAlpha(m_deleteInactive);
    m_deleteActive = QImage(QStringLiteral(":/images/deleterow_active.png"));
    m_addInactive = QImage(QStringLiteral(":/images/addrow_inactive.png"));
    m_addActive = QImage(QStringLiteral(":/images/addrow_active.png"));

    // Without tracking, moves would arrive only while a button is held, and the hovered row, the
    // cursor shapes and the button tips would not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &BcEditTable::showContextMenu);
    setMinimumWidth(100);
    setMinimumHeight(rowHeight);
    // The timer repeats while a dragged row is held outside the scroll area, so scrolling goes on
    // even when the mouse rests.
    scrollTimer.setInterval(100);
    connect(&scrollTimer, &QTimer::timeout, this, &BcEditTable::scrollParent);
}

BcEditTable::~BcEditTable() = default;

// Null means no icon: iconSize turns it into 0, and the text then gets the whole column less its
// two margins.
QPixmap *BcEditTable::cellIcon(int, int, int *, QString *)
{
    return nullptr;
}

// With -1, paintCells takes its text and icon branch instead of drawing a check box.
int BcEditTable::cellInt(int, int)
{
    return -1;
}

// In this class the answer only decides whether paintCells draws a check box; a press calls
// editCell without asking it.
bool BcEditTable::isCellEditable(int, int)
{
    return true;
}

// The optional operations do nothing by default, so a drop, a cell click or the menu entry changes
// nothing until a subclass overrides the matching one.
void BcEditTable::insertRowAbove(int) {}
void BcEditTable::moveRow(int, int, int) {}
void BcEditTable::editCell(int, int) {}
void BcEditTable::cellIconClicked(int, int) {}

// Narrowing goes one way: setting a show flag again later does not bring the old width back. It
// may run any number of times, and it runs before widths are worked out because subclasses set the
// flags after this base is constructed.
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

// Scales the present widths to fill the space between handle and buttons and records each one's
// fraction as its share. The shares add up to about 1, which applyShares relies on. Widths are cut
// to whole pixels here, so their sum may fall slightly short of the space.
void BcEditTable::distributeColumns()
{
    const int shared = totalWidth - buttonWidth - handleWidth;
    double sum = 0;
    for (const auto &column : columns)
        sum += column->width;
    // Avoids a division by zero when there are no columns or all have zero width.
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
    // A changed line count changes rowHeight, so the fixed height must follow. The resize this may
    // cause ends here, as stacking the same contents at the same width reports no change.
    if (applyStacking())
        updateHeight();
    // Needed even after updateHeight: its own stacking call finds nothing changed by then, so
    // without fitToContent it does not share the width out.
    applyShares();
}

// Tries the fullest line first and takes columns off until every line fits. With needs of 100, 80
// and 120 and 200 pixels to share, three a line need 300 and fail; two a line need 180 and 120 and
// fit, which gives two lines. One column a line is accepted unchecked, as nothing narrower is left
// to try.
bool BcEditTable::applyStacking()
{
    const int count = int(columns.size());
    int perLine = count;
    // Cleared first, so that an empty list tells applyShares and fitColumnsToContent that stacking
    // measured nothing this time.
    m_stackNeeds.clear();
    if (stackWhenNarrow && count > 1 && width() > 0) {
        // The most columns a line can hold while every line's columns get what they
        // need; a line shares its width by those needs.
        m_stackNeeds = columnNeeds();
        const double shared = width() - buttonWidth - handleWidth;
        for (; perLine > 1; --perLine) {
            bool fits = true;
            for (int first = 0; first < count && fits; first += perLine) {
                double sum = 0;
                for (int c = first; c < std::min(count, first + perLine); ++c)
                    sum += m_stackNeeds[size_t(c)];
                fits = sum <= shared;
            }
            if (fits)
                break;
        }
    }
    const int lines = count > 0 ? (count + perLine - 1) / perLine : 1;
    // Both numbers count: four columns take two lines at three a line and also at two a line, yet
    // their places differ. The first call after several columns are added returns true as well,
    // because m_perLine starts at 1.
    if (lines == m_lines && perLine == m_perLine)
        return false;
    // Must be read before m_lines changes, since lineHeight divides rowHeight by it. A rowHeight
    // of 24 becomes 48 on two lines, and going back to one line gives 48 / 2 = 24 again.
    const int line = lineHeight();
    m_lines = lines;
    m_perLine = perLine;
    rowHeight = line * lines;
    return true;
}

// Turns shares or needs into pixel widths for the widget's present width. Example on a single line
// with 300 pixels: shares of 0.25 and 0.75 give the first column 75, but if it needs 120 and the
// other 100, both are shared by need, as int(300 * 120 / 220) = 163 and 300 - 163 = 137.
void BcEditTable::applyShares()
{
    const int w = width();
    const int shared = w - buttonWidth - handleWidth;
    // Each line shares the width among its columns; a single line holds them all.
    const size_t perLine = size_t(columnsPerLine());
    // Stacked lines share by what their columns need; so does a single line whose usual
    // shares would give a column less than its title or texts need.
    bool byNeeds = m_lines > 1 && m_stackNeeds.size() == columns.size();
    if (m_lines == 1 && m_stackNeeds.size() == columns.size()) {
        for (size_t i = 0; i < columns.size(); ++i)
            byNeeds = byNeeds || float(shared) * columns[i]->share < float(m_stackNeeds[i]);
    }
    for (size_t first = 0; first < columns.size(); first += perLine) {
        const size_t end = std::min(columns.size(), first + perLine);
        const auto share = [this, byNeeds](size_t i) {
            return byNeeds ? float(m_stackNeeds[i]) : columns[i]->share;
        };
        float sum = 0;
        for (size_t i = first; i < end; ++i)
            sum += share(i);
        // Shares are already fractions of the whole, so they are divided by 1; needs are pixels
        // and must be divided by their line's sum.
        if (!byNeeds || sum <= 0)
            sum = 1;
        int used = 0;
        for (size_t i = first; i + 1 < end; ++i) {
            columns[i]->width = int(float(shared) * share(i) / sum);
            used += columns[i]->width;
        }
        columns[end - 1]->width = shared - used;
    }
    // From here on totalWidth is the widget's real width, and totalWidth - buttonWidth is the left
    // edge of the buttons for both painting and the mouse.
    totalWidth = w;
}

// Asks for the text and icon of every cell, and with stackWhenNarrow and several columns that
// happens on each resize, so cellText and cellIcon should stay cheap. A text of 40 pixels beside a
// 19 pixel icon needs 40 + 19 + 5, plus two margins of 5 and one pixel: 75.
std::vector<double> BcEditTable::columnNeeds()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold);
    const QFontMetrics textMetrics(font());
    std::vector<double> needs;
    for (size_t c = 0; c < columns.size(); ++c) {
        int need = titleMetrics.horizontalAdvance(columns[c]->title);
        for (int r = 0; r < rowCount; ++r) {
            int alignment = 0;
            QString toolTip;
            const int s = iconSize(cellIcon(r, int(c), &alignment, &toolTip));
            need = std::max(need, textMetrics.horizontalAdvance(cellText(r, int(c))) + (s > 0 ? s + cellMargin : 0));
        }
        // A pixel over the rounded advance: an elided text measures its letters unrounded.
        needs.push_back(double(need + 2 * cellMargin + 1));
    }
    return needs;
}

void BcEditTable::fitColumnsToContent()
{
    if (columns.empty())
        return;
    // Stacking has just measured the columns where it may stack them.
    std::vector<double> needs = m_stackNeeds.empty() ? columnNeeds() : m_stackNeeds;
    // One very long text (a URL) takes no more than a fair part of the width.
    for (double &need : needs)
        need = std::min(need, double(300 + 2 * cellMargin));
    // The limit was applied to a copy. m_stackNeeds keeps the full needs, so applyShares can still
    // go by them when a limited share would cut a text. The sum cannot be zero, as each need
    // includes its margins.
    double sum = 0;
    for (double need : needs)
        sum += need;
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c]->share = float(needs[c] / sum);
    applyShares();
}

// The order matters: the width rules settle the space for columns, stacking then sets rowHeight,
// and only after that can the height be worked out.
void BcEditTable::updateHeight()
{
    applyWidthRules();
    const bool restacked = applyStacking();
    if (fitToContent)
        fitColumnsToContent();
    else if (restacked)
        applyShares();
    // Counts the header and, if shown, the add line. Three rows with an add line make 5 lines, or
    // 5 * 24 + 2 = 122 pixels at the default height; the 2 pixels leave room for the lowest grid
    // line.
    int rows = rowCount + (showAddRow ? 2 : 1);
    if (rowCount == 0 && showEmptyRow)
        rows += 1;
    setFixedHeight(rows * rowHeight + 2);
    update();
}

// Adds up only the columns before this one on the same line. With two columns a line, column 3
// starts after column 2, not after columns 0 to 2.
int BcEditTable::columnLeft(int column) const
{
    int x = handleWidth;
    for (int i = columnLine(column) * columnsPerLine(); i < column; ++i)
        x += columns[size_t(i)]->width;
    return x;
}

// The row is not checked, so callers that need a data row test that themselves. Pixels exactly on
// a column's left or right edge belong to no column.
int BcEditTable::columnAt(const QPoint &pos) const
{
    const int line = m_lines > 1 ? std::clamp((pos.y() % rowHeight) / lineHeight(), 0, m_lines - 1) : 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        const int left = columnLeft(c);
        if (columnLine(c) == line && pos.x() > left && pos.x() < left + columns[size_t(c)]->width)
            return c;
    }
    return -1;
}

QString BcEditTable::columnTitle(int column) const
{
    return column >= 0 && column < int(columns.size()) ? columns[size_t(column)]->title : QString();
}

QString BcEditTable::shownText(int row, int column)
{
    if (column < 0 || column >= int(columns.size()))
        return QString();
    // Titles are measured in bold and cut to the full column width without margins, exactly as
    // paintEvent draws them.
    if (row < 0) {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        return QFontMetrics(bold).elidedText(columns[size_t(column)]->title, Qt::ElideRight,
                                             columns[size_t(column)]->width);
    }
    int alignment = 0;
    QString toolTip;
    return cellShownText(row, column, cellIcon(row, column, &alignment, &toolTip));
}

QString BcEditTable::cellShownText(int row, int column, const QPixmap *icon)
{
    return fontMetrics().elidedText(cellText(row, column), Qt::ElideRight, textWidth(column, icon));
}

int BcEditTable::borderNear(int x) const
{
    // Stacked columns keep their shares: their borders are not dragged.
    if (m_lines > 1)
        return -1;
    int found = -1;
    int edge = handleWidth;
    // Leaves out the last column, whose right edge is not a border to drag. Where two borders both
    // lie close to x, the right one wins.
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        edge += columns[i]->width;
        if (std::abs(x - edge) < 3)
            found = int(i);
    }
    return found;
}

// The size in logical pixels, at most 19, used as both width and height when painting. A pixmap 38
// pixels wide with a device pixel ratio of 2 gives 19.
int BcEditTable::iconSize(const QPixmap *icon)
{
    if (!icon || icon->isNull())
        return 0;
    return std::min(int(icon->width() / icon->devicePixelRatio()), 19);
}

// Can be negative in a very narrow column, so paintCells raises it to 0 before building a
// rectangle.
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
    // A centred icon beside a text is placed at the left like a left-aligned one. In a column too
    // narrow for margin and icon it moves left to end at the border: with 20 pixels and a 19 pixel
    // icon the offset is 5 - 4 = 1.
    if (alignment == Qt::AlignLeft || (alignment == Qt::AlignHCenter && !cellText(row, column).isEmpty()))
        return cellMargin - std::max(0, cellMargin + w - columnWidth);
    if (alignment == Qt::AlignHCenter)
        return std::max((columnWidth - w) / 2, 0);
    // Any other alignment, including the 0 that callers preset, puts the icon at the right edge.
    return std::max(columnWidth - cellMargin - w, 0);
}

// Paints one row, either in its place or, with dragged set, as the copy that follows the pointer.
// During a drag the rows in place are drawn at 0.2 opacity so that the copy stands out.
void BcEditTable::paintCells(QPainter &painter, int row, int rowTop, bool dragged)
{
    const int lh = lineHeight();
    for (int c = 0; c < int(columns.size()); ++c) {
        const int columnWidth = columns[size_t(c)]->width;
        const int x = columnLeft(c);
        const int y = rowTop + columnLine(c) * lh;
        painter.setOpacity(dragging && !dragged ? 0.2 : 1.0);
        const int state = cellInt(row, c);
        if (state != -1 && isCellEditable(row, c)) {
            QStyleOptionButton option;
            option.state = QStyle::State_Enabled | (state == 1 ? QStyle::State_On : QStyle::State_Off);
            const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
            const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
            option.rect = QRect(x + (columnWidth - w) / 2, y + (lh - h) / 2, w, h);
            style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
        } else {
            int alignment = 0;
            QString toolTip;
            QPixmap *icon = cellIcon(row, c, &alignment, &toolTip);
            const int s = iconSize(icon);
            const QString text = cellShownText(row, c, icon);
            const bool iconFirst = s > 0 && (alignment == Qt::AlignLeft || alignment == Qt::AlignHCenter);
            const int textX = iconFirst ? s + 2 * cellMargin : cellMargin;
            painter.setPen(dragged ? QColor(Qt::black) : palette().color(QPalette::Text));
            painter.drawText(QRect(x + textX, y, std::max(textWidth(c, icon), 0), lh),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
            if (s > 0)
                painter.drawPixmap(QRect(x + iconOffset(row, c), y + std::max((lh - s) / 2, 0), s, s), *icon);
        }
        // Back to full opacity, or the grid lines here and whatever the caller paints next would
        // be faint during a drag.
        painter.setOpacity(1.0);
        if (!dragged) {
            painter.setPen(Qt::lightGray);
            painter.drawLine(x + columnWidth, y, x + columnWidth, y + lh - 1);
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
        const int lh = lineHeight();
        for (int c = 0; c < int(columns.size()); ++c) {
            const int x = columnLeft(c);
            const int top = columnLine(c) * lh;
            const int w = columns[size_t(c)]->width;
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(QRect(x, top, w, lh), Qt::AlignCenter, shownText(-1, c));
            painter.setPen(Qt::lightGray);
            painter.drawLine(x + w, top, x + w, top + lh);
        }
        painter.setFont(font());
        painter.drawLine(handleWidth, rowHeight, right, rowHeight);
    }

    // Only the rows in the exposed rectangle: long tables sit in scroll areas.
    const int first = std::max(0, exposed.top() / rowHeight - 1);
    // Row i starts at (i + 1) * rowHeight. For an exposed area from 100 to 200 at 24 pixels, first
    // is 3 and last is 8, one row beyond the last one touched. The limit is rowCount itself, not
    // rowCount - 1, so that the add line or the empty row is painted too.
    const int last = std::min(rowCount, exposed.bottom() / rowHeight);
    for (int i = first; i <= last; ++i) {
        if (i == rowCount && !showAddRow && !(rowCount == 0 && showEmptyRow))
            break;
        const int y = (i + 1) * rowHeight;
        const bool dataRow = i < rowCount;
        // The handle and the buttons keep one line's height, in the middle of a stacked row.
        const int iconTop = y + (rowHeight - lineHeight()) / 2;
        if (dataRow && showHandles) {
            painter.drawImage(QRect(0, iconTop, handleWidth, lineHeight()), m_handle);
        } else {
            painter.setPen(Qt::lightGray);
            painter.drawLine(handleWidth - 1, y, handleWidth - 1, y + rowHeight - 1);
        }
        // Selection goes before hovering: a selected row keeps its highlight under the pointer.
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
            const int lh = lineHeight();
            for (int c = 0; c < int(columns.size()); ++c) {
                const int x = columnLeft(c) + columns[size_t(c)]->width;
                const int top = y + columnLine(c) * lh;
                painter.drawLine(x, top, x, top + lh - 1);
            }
        }
        const QRect button(right, iconTop, buttonWidth, lineHeight());
        const bool active = i == hoveredRow && buttonHovered;
        if (dataRow && showDeleteButtons)
            painter.drawImage(button, active ? m_deleteActive : m_deleteInactive);
        else if (!dataRow && showAddRow)
            painter.drawImage(button, active ? m_addActive : m_addInactive);
    }

    // Painted last so that it lies over the rows: two black lines mark the row under the pointer,
    // and the moving copy follows.
    if (dragging && rowCount > 0) {
        const int h = std::clamp(hoveredRow, 0, rowCount - 1);
        painter.setPen(Qt::black);
        painter.drawLine(handleWidth, (h + 1) * rowHeight + 1, right, (h + 1) * rowHeight + 1);
        painter.drawLine(handleWidth, (h + 2) * rowHeight - 1, right, (h + 2) * rowHeight - 1);
        // The row's own top plus the distance dragged, kept between the first and the last row.
        // Row 2 pressed at y 80 and dragged to 110 is painted at 72 + 30 = 102, and with five rows
        // it goes no lower than 120.
        const int t = std::clamp((dragRow + 1) * rowHeight + (dragCurrentY - dragStartY), rowHeight,
                                 std::max(rowHeight, rowCount * rowHeight));
        painter.setPen(Qt::lightGray);
        painter.drawLine(handleWidth, t, right, t);
        painter.drawLine(handleWidth, t + rowHeight, right, t + rowHeight);
        const int iconTop = t + 1 + (rowHeight - lineHeight()) / 2;
        painter.drawImage(QRect(0, iconTop, handleWidth, lineHeight()), m_handleDragged);
        paintCells(painter, dragRow, t + 1, true);
        painter.drawImage(QRect(right, iconTop, buttonWidth, lineHeight()), m_deleteDragged);
    }
}

// The column comes from pos but the row from hoveredRow, which the mouse handlers keep up to date.
// A position on a column edge or on the handle counts as column 0.
QString BcEditTable::toolTipAt(const QPoint &pos)
{
    const int x = pos.x();
    if (x > totalWidth - buttonWidth || !isDataRow(hoveredRow) || columns.empty())
        return QString();
    const int column = std::max(columnAt(pos), 0);
    int alignment = 0;
    QString iconTip;
    const QPixmap *icon = cellIcon(hoveredRow, column, &alignment, &iconTip);
    const QString text = cellText(hoveredRow, column);
    QString tip;
    if (cellShownText(hoveredRow, column, icon) != text)
        tip = text;
    // Checked after the cut-off text, so over the icon its own tip replaces the full text.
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
    // Over the buttons the base class shows the ordinary tool tip that mouseMoveEvent has set,
    // such as the one for deleting a row.
    if (help->pos().x() > totalWidth - buttonWidth || !isDataRow(hoveredRow) || columns.empty())
        return QWidget::event(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

// Moves width between the dragged column and the last one, so the columns between are not directly
// changed. From 100 and 60, a drag of +50 is limited to 60 - 20 = 40 and gives 140 and 20; a drag
// of -90 is limited to -80 and gives 20 and 140. Working from the widths at the press keeps
// rounding from adding up over many moves.
void BcEditTable::applyBorderDrag(int x)
{
    if (resizeColumn < 0 || resizeColumn >= int(columns.size()))
        return;
    const int d = x - resizeStartX;
    const int change = d >= 0 ? std::min(d, resizeLastStartWidth - 20) : -std::min(-d, resizeStartWidth - 20);
    columns[size_t(resizeColumn)]->width = resizeStartWidth + change;
    columns.back()->width = resizeLastStartWidth - change;
    // Records the new widths as shares; otherwise the next resize of the widget would bring the
    // old proportions back.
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
        // scrollArea is the parent given to the constructor. If it is no scroll area, the drag
        // still works but nothing scrolls.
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
    // Cleared on each ordinary move, so the tip of a button does not stay behind once the pointer
    // has left it.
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
    // Scrolls faster the further out the pointer is: 10 units a tick up to 50 pixels away and 20
    // beyond that, with a tick every 100 ms.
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
        // A right click inside the selection keeps it, so the menu opens with all the selected
        // rows still marked; elsewhere the clicked row becomes the selection.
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
    // On a data row a plain press belongs to the cell, so a border can be dragged there only with
    // Ctrl or Shift held. On the header or the add line no key is needed.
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
    // The cell acts on the press already; the selection changes only at the release.
    if (const int c = columnAt(pos); c >= 0) {
        const int left = columnLeft(c);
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
        // Gives the position before the move that moveRow expects. With five rows, row 1 dropped
        // on row 3 gives 4, on row 0 gives 0, and on the add line (5) gives 6; a drop on the
        // header is raised from -1 to 0.
        const int target = std::clamp(r > dragRow ? r + 1 : r, 0, rowCount + 1);
        // The last row dropped below itself is already in place, so moveRow is not called.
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
    // The first press gave the table the focus. If something has taken it since, such as an editor
    // opened by that click, the double click adds no row.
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
    // The context menu takes the focus while it is open; without menuOpen, opening it would clear
    // the selection it was opened on. Clearing here emits no selectionChanged.
    if (menuOpen || keepSelectionOnFocusOut)
        return;
    selectedRows.clear();
    update();
}

void BcEditTable::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // buttonHovered may stay set, as a button is painted active only in the hovered row.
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
    // exec blocks until the menu closes, so the flag covers just that time. Dismissing the menu
    // returns null, which never equals insert, and so nothing is inserted.
    menuOpen = true;
    QAction *chosen = menu.exec(mapToGlobal(pos));
    menuOpen = false;
    setFocus(Qt::OtherFocusReason);
    if (chosen == insert)
        insertRowAbove(r);
}
