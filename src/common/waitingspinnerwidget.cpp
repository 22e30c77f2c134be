/*
 * Draws a ring of bars and moves its leading bar on by one at each timer tick. start() shows the
 * widget and runs the timer, each timeout calls rotate(), which steps m_currentCounter and asks
 * for a repaint, and paintEvent() colours the bars through lineColor() by their distance behind
 * that counter. The geometry setters resize the widget, while those for speed and bar count work
 * out the timer interval anew.
 */
#include "common/waitingspinnerwidget.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

WaitingSpinnerWidget::WaitingSpinnerWidget(QWidget *parent, bool centerOnParent, bool disableParentWhenSpinning)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_centerOnParent(centerOnParent)
    , m_disableParentWhenSpinning(disableParentWhenSpinning)
{
    connect(m_timer, &QTimer::timeout, this, &WaitingSpinnerWidget::rotate);
    // The parent's events pass through eventFilter(), which is how the widget learns of a resize.
    if (parent)
        parent->installEventFilter(this);
    updateSize();
    updateTimer();
    hide();
}

void WaitingSpinnerWidget::start()
{
    updatePosition();
    m_isSpinning = true;
    show();
    if (parentWidget() && m_disableParentWhenSpinning)
        parentWidget()->setEnabled(false);
    // A second start() while spinning keeps the current phase; the counter returns to 0 only when
    // the timer was idle.
    if (!m_timer->isActive()) {
        m_timer->start();
        m_currentCounter = 0;
    }
}

void WaitingSpinnerWidget::stop()
{
    m_isSpinning = false;
    hide();
    if (parentWidget() && m_disableParentWhenSpinning)
        parentWidget()->setEnabled(true);
    if (m_timer->isActive()) {
        m_timer->stop();
        m_currentCounter = 0;
    }
}

void WaitingSpinnerWidget::rotate()
{
    ++m_currentCounter;
    if (m_currentCounter >= m_numberOfLines)
        m_currentCounter = 0;
    update();
}

void WaitingSpinnerWidget::setColor(QColor color)
{
    m_color = color;
}

void WaitingSpinnerWidget::setRoundness(double roundness)
{
    m_roundness = std::clamp(roundness, 0.0, 100.0);
}

void WaitingSpinnerWidget::setMinimumTrailOpacity(double minimumTrailOpacity)
{
    m_minimumTrailOpacity = minimumTrailOpacity;
}

void WaitingSpinnerWidget::setTrailFadePercentage(double trail)
{
    m_trailFadePercentage = trail;
}

void WaitingSpinnerWidget::setRevolutionsPerSecond(double revolutionsPerSecond)
{
    m_revolutionsPerSecond = revolutionsPerSecond;
    updateTimer();
}

void WaitingSpinnerWidget::setNumberOfLines(int lines)
{
    m_numberOfLines = lines;
    m_currentCounter = 0;
    updateTimer();
}

void WaitingSpinnerWidget::setLineLength(int length)
{
    m_lineLength = length;
    updateSize();
}

void WaitingSpinnerWidget::setLineWidth(int width)
{
    m_lineWidth = width;
    updateSize();
}

void WaitingSpinnerWidget::setInnerRadius(int radius)
{
    m_innerRadius = radius;
    updateSize();
}

void WaitingSpinnerWidget::updateSize()
{
    // The outer radius is the inner radius plus one bar: 10 and 10 give a widget of 40 by 40.
    const int size = 2 * (m_innerRadius + m_lineLength);
    setFixedSize(size, size);
}

void WaitingSpinnerWidget::updateTimer()
{
    // One revolution takes as many ticks as there are bars: 20 lines at about 1.5708 revolutions
    // per second give 1000 / 31.416 = 31.8, cut to 31 ms.
    m_timer->setInterval(int(1000 / (m_numberOfLines * m_revolutionsPerSecond)));
}

void WaitingSpinnerWidget::updatePosition()
{
    if (parentWidget() && m_centerOnParent)
        move(parentWidget()->width() / 2 - width() / 2, parentWidget()->height() / 2 - height() / 2);
}

bool WaitingSpinnerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        updatePosition();
    return QWidget::eventFilter(watched, event);
}

QColor WaitingSpinnerWidget::lineColor(int distance) const
{
    QColor colour = m_color;
    if (distance == 0)
        return colour;
    const double minAlpha = m_minimumTrailOpacity / 100.0;
    // With 20 lines and 80 percent the trail is ceil(19 * 0.8) = 16 bars; those further behind get
    // the minimum opacity.
    const int trail = int(std::ceil((m_numberOfLines - 1) * m_trailFadePercentage / 100.0));
    if (distance > trail) {
        colour.setAlphaF(float(minAlpha));
        return colour;
    }
    const double alpha = colour.alphaF();
    // Dividing by trail + 1 keeps the last trail bar above the minimum: from alpha 1 with a
    // minimum of 0.0314 and a trail of 16, distance 16 gives about 0.088.
    const double result = alpha - distance * (alpha - minAlpha) / (trail + 1);
    colour.setAlphaF(float(std::clamp(result, 0.0, 1.0)));
    return colour;
}

void WaitingSpinnerWidget::paintEvent(QPaintEvent *)
{
    updatePosition();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    if (m_currentCounter >= m_numberOfLines)
        m_currentCounter = 0;
    for (int i = 0; i < m_numberOfLines; ++i) {
        painter.save();
        // The origin goes to the ring's centre, turns by the bar's share of the circle and moves
        // out to the inner radius, so one rectangle serves for every bar.
        painter.translate(m_innerRadius + m_lineLength, m_innerRadius + m_lineLength);
        painter.rotate(360.0 * i / m_numberOfLines);
        painter.translate(m_innerRadius, 0);
        // Wrapped round the ring: with 20 lines, counter 2 and bar 18, -16 becomes 4 steps behind.
        int distance = m_currentCounter - i;
        if (distance < 0)
            distance += m_numberOfLines;
        painter.setBrush(lineColor(distance));
        painter.drawRoundedRect(QRect(0, -(m_lineWidth / 2), m_lineLength, m_lineWidth), m_roundness, m_roundness,
                                Qt::RelativeSize);
        painter.restore();
    }
}
