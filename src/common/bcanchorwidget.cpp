/*
 * Paints the grid and turns mouse positions into cell ids. A press and a left-button drag both go
 * through chooseAt, which passes a hit to setId; that stores the id, signals a change and
 * schedules the repaint.
 */
#include "common/bcanchorwidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int cellSize = 7;
constexpr int cellPitch = 8;
} // namespace

BcAnchorWidget::BcAnchorWidget(QWidget *parent)
    : QWidget(parent)
{
    // Three pitches without the last gap: 3 x 8 - 1 = 23.
    setFixedSize(23, 23);
}

void BcAnchorWidget::setId(int id)
{
    if (id < 0 || id > 8)
        id = -1;
    if (id != m_id) {
        m_id = id;
        // The id is stored first, so a slot that calls id() reads the new value.
        emit idChanged(id);
    }
    update();
}

void BcAnchorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    for (int cell = 0; cell < 9; ++cell) {
        QColor colour;
        if (!isEnabled())
            colour = pal.color(QPalette::Mid);
        else
            colour = pal.color(cell == m_id ? QPalette::WindowText : QPalette::Dark);
        painter.fillRect(QRect(cellPitch * (cell % 3), cellPitch * (cell / 3), cellSize, cellSize), colour);
    }
}

void BcAnchorWidget::chooseAt(const QPoint &pos)
{
    // Division truncates toward zero, so the gap pixel after a cell belongs to it.
    int column = pos.x() / cellPitch;
    int row = pos.y() / cellPitch;
    if (column == 1 && !m_centerColumnOffered)
        column = 0;
    if (row == 1 && !m_centerRowOffered)
        row = 0;
    // An x from -7 to -1 still gives column 0; -8 gives -1 and 24 gives 3, which leave the id
    // unchanged.
    if (column >= 0 && column <= 2 && row >= 0 && row <= 2)
        setId(column + 3 * row);
    update();
}

void BcAnchorWidget::mousePressEvent(QMouseEvent *event)
{
    chooseAt(event->position().toPoint());
}

void BcAnchorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        chooseAt(event->position().toPoint());
}
