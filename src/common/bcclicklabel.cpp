/*
 * Turns presses of any mouse button into signals; a double click emits mousePress again before
 * mouseDoubleClick.
 */
#include "common/bcclicklabel.h"

void BcClickLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    emit mousePress();
}

void BcClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit mouseDoubleClick();
}
