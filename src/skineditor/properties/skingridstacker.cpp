#include "skineditor/properties/skingridstacker.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

SkinGridStacker::SkinGridStacker(QGridLayout *grid, QWidget *panel)
    : QObject(panel)
    , m_grid(grid)
    , m_panel(panel)
{
    for (int i = 0; i < grid->count(); ++i) {
        Cell cell;
        QLayoutItem *item = grid->itemAt(i);
        cell.widget = item->widget();
        cell.layout = item->layout();
        cell.item = cell.widget || cell.layout ? nullptr : item;
        grid->getItemPosition(i, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
        cell.alignment = item->alignment();
        m_cells.push_back(cell);
    }
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (int column = 0; column < grid->columnCount(); ++column) {
        m_columnMinimums.push_back(grid->columnMinimumWidth(column));
        m_columnStretches.push_back(grid->columnStretch(column));
    }
    m_margins = grid->contentsMargins();
    m_constraint = grid->sizeConstraint();
    panel->installEventFilter(this);
    if (QWidget *body = grid->parentWidget())
        body->installEventFilter(this);
    watchParent();
}

void SkinGridStacker::watchParent()
{
    if (m_visible)
        m_visible->removeEventFilter(this);
    m_visible = m_panel->parentWidget();
    if (m_visible)
        m_visible->installEventFilter(this);
    arrange();
}

bool SkinGridStacker::eventFilter(QObject *watched, QEvent *event)
{
    // The section's body and its grid go before the panel does.
    if (!m_grid)
        return QObject::eventFilter(watched, event);
    if (watched == m_panel && event->type() == QEvent::ParentChange)
        watchParent();
    else if (watched == m_visible && event->type() == QEvent::Resize)
        arrange();
    // A section's rows may change while it is closed; it lays them out when it opens.
    else if (watched == m_grid->parentWidget()
             && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        arrange();
    return QObject::eventFilter(watched, event);
}

void SkinGridStacker::arrange()
{
    const QWidget *body = m_grid->parentWidget();
    if (!body)
        return;
    // Rows shown, hidden or grown while stacked (another element showing other rows) ask
    // for another side-by-side width than the one measured: lay them side by side to
    // measure it anew, all before the section is painted again.
    std::vector<int> widths = cellWidths();
    if (widths != m_measuredWidths) {
        // A row whose widgets were shown or hidden keeps the size it had until told.
        for (const Cell &cell : m_cells) {
            if (cell.layout)
                cell.layout->invalidate();
        }
        widths = cellWidths();
        if (m_stacked)
            place(false);
    }
    if (!m_stacked) {
        m_measuredWidths = widths;
        // What the panel puts beside the section: its own margins.
        int around = 0;
        if (const QLayout *layout = m_panel->layout())
            around = layout->contentsMargins().left() + layout->contentsMargins().right();
        // A grid of fixed size takes the width its fields ask for, not the least they accept.
        const QSize needed = m_constraint == QLayout::SetFixedSize ? m_grid->sizeHint() : m_grid->minimumSize();
        m_sideBySideWidth = needed.width() + around;
    }
    const bool stacked = m_visible && m_visible->width() < m_sideBySideWidth;
    if (stacked != m_stacked)
        place(stacked);
}

std::vector<int> SkinGridStacker::cellWidths() const
{
    std::vector<int> widths;
    for (const Cell &cell : m_cells) {
        const QLayoutItem *item = cell.layout ? cell.layout : cell.item;
        if (cell.widget)
            item = m_grid->itemAt(m_grid->indexOf(cell.widget));
        const bool shown = item && !item->isEmpty();
        const QSize size = !shown                                  ? QSize(-1, -1)
                           : m_constraint == QLayout::SetFixedSize ? item->sizeHint()
                                                                   : item->minimumSize();
        widths.push_back(size.width());
    }
    return widths;
}

void SkinGridStacker::place(bool stacked)
{
    m_stacked = stacked;
    // Widgets and inner layouts go back in anew; the spacers are the grid's own items.
    while (m_grid->count() > 0) {
        QLayoutItem *item = m_grid->takeAt(0);
        if (item->widget())
            delete item;
    }
    for (size_t column = 0; column < m_columnMinimums.size(); ++column) {
        m_grid->setColumnMinimumWidth(int(column), stacked ? 0 : m_columnMinimums[column]);
        m_grid->setColumnStretch(int(column), stacked ? 0 : m_columnStretches[column]);
    }
    int row = 0;
    for (const Cell &cell : m_cells) {
        const int r = stacked ? row++ : cell.row;
        const int c = stacked ? 0 : cell.column;
        const int rowSpan = stacked ? 1 : cell.rowSpan;
        const int columnSpan = stacked ? 1 : cell.columnSpan;
        const Qt::Alignment alignment = stacked ? Qt::AlignLeft : cell.alignment;
        if (cell.widget)
            m_grid->addWidget(cell.widget, r, c, rowSpan, columnSpan, alignment);
        else if (cell.layout)
            m_grid->addLayout(cell.layout, r, c, rowSpan, columnSpan, alignment);
        else
            m_grid->addItem(cell.item, r, c, rowSpan, columnSpan, alignment);
    }
    // A narrow column keeps little of its margins beside the fields.
    QMargins margins = m_margins;
    if (stacked) {
        m_grid->setColumnStretch(0, 1);
        margins.setLeft(std::min(margins.left(), narrowMargin));
        margins.setRight(std::min(margins.right(), narrowMargin));
    }
    m_grid->setContentsMargins(margins);
    // Stacked, the section follows the column's width, so that fields asking for more than
    // it shows shrink instead of pushing the panel wider.
    m_grid->setSizeConstraint(stacked ? QLayout::SetDefaultConstraint : m_constraint);
    if (stacked && m_constraint == QLayout::SetFixedSize) {
        // The fixed size the grid gave its section stays on it until taken off.
        QWidget *body = m_grid->parentWidget();
        body->setMinimumSize(0, 0);
        body->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    m_grid->invalidate();
}
