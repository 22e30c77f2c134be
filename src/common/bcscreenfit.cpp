/*
 * Computes a frame inside a screen's free area and moves and resizes a widget to match, leaving
 * one that already fits untouched.
 */
#include "common/bcscreenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

BcScreenFit::AreaSource &BcScreenFit::availableArea()
{
    static AreaSource source = [](const QPoint &point) {
        const QScreen *screen = QGuiApplication::screenAt(point);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    };
    return source;
}

QRect BcScreenFit::fitted(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    // Shrinking first keeps the upper bounds below from falling under the lower ones, which
    // std::clamp requires. For an area from 0 to 1919 and a frame 800 wide at 1500, left becomes
    // 1920 - 800 = 1120.
    QRect result(frame.topLeft(), frame.size().boundedTo(area.size()));
    result.moveLeft(std::clamp(result.left(), area.left(), area.right() + 1 - result.width()));
    result.moveTop(std::clamp(result.top(), area.top(), area.bottom() + 1 - result.height()));
    return result;
}

void BcScreenFit::fitWidget(QWidget *widget)
{
    if (!widget)
        return;
    const QRect frame = widget->frameGeometry();
    const QRect inside = fitted(frame, availableArea()(frame.topLeft()));
    if (inside == frame)
        return;
    // The window system's border stays round the widget: only the widget's own rectangle is set.
    const QSize border = frame.size() - widget->size();
    const QSize size = inside.size() - border;
    // resize() takes the size without the border, move() the position with it.
    widget->resize(size.expandedTo(widget->minimumSize()));
    widget->move(inside.topLeft());
}
