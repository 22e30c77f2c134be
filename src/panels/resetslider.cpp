/*
 * Recomputes where the handle lies from the width and value, then resets only when a double click
 * hits its lower half.
 */
#include "panels/resetslider.h"

#include <QMouseEvent>

namespace {
constexpr int kHandleHalf = 8;
}

ResetSlider::ResetSlider(QWidget *parent)
    : QSlider(parent)
{
}

ResetSlider::ResetSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

int ResetSlider::handlePosition() const
{
    if (maximum() == minimum())
        return 0;
    // With width 116, range -100 to 100 and value 0, this gives 100 / 200 * 100 = 50, so the
    // handle's centre is at 58.
    return int(float(width() - 2 * kHandleHalf) / float(maximum() - minimum()) * float(value() - minimum()));
}

void ResetSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Other double clicks are swallowed: the slider's own handling would page the value.
    const QPoint at = event->position().toPoint();
    const int h = handlePosition();
    const int x = at.x() - kHandleHalf;
    if (x > h - kHandleHalf && x < h + kHandleHalf && at.y() > height() / 2)
        setValue(0);
}
