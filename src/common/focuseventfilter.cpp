/*
 * Turns mouse presses into a signal; the base call returns false, so events continue.
 */
#include "common/focuseventfilter.h"

#include <QEvent>

bool FocusEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit signalFocusIn();
    return QObject::eventFilter(watched, event);
}
