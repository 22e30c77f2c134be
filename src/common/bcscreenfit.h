// Where a restored window, dock or dialog may go: settings saved on a larger screen, or on
// a screen that is gone, must not put it beyond the free area of the screen it opens on.
#pragma once

#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace BcScreenFit {

// The free area (the screen without its task bars) of the screen that holds point, else
// of the primary screen; empty without a screen. Tests stand in a screen of their own.
using AreaSource = std::function<QRect(const QPoint &point)>;
AreaSource &availableArea();

// frame moved and shrunk as little as needed to lie inside area; frame unchanged when the
// area is empty.
QRect fitted(const QRect &frame, const QRect &area);

// Fits a top-level widget's frame into the free area of the screen its top left corner is
// on; what the window system adds round the widget counts as part of the frame.
void fitWidget(QWidget *widget);

} // namespace BcScreenFit
