/*
 * Turns a mouse release on a disabled box into enabling it; setEnabled precedes setFocus because a
 * disabled widget cannot take the focus.
 */
#include "common/bcenablespinbox.h"

#include <QEvent>

bool enableSpinBoxOnClick(QAbstractSpinBox *box, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease || box->isEnabled())
        return false;
    box->setEnabled(true);
    box->setFocus(Qt::OtherFocusReason);
    return true;
}

bool BcEnableSpinBox::event(QEvent *event)
{
    if (enableSpinBoxOnClick(this, event))
        emit signalEnable();
    return QSpinBox::event(event);
}
