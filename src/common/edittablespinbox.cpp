/*
 * Lets the base class commit the value before the editor hides.
 */
#include "common/edittablespinbox.h"

void EditTableSpinBox::focusOutEvent(QFocusEvent *event)
{
    QSpinBox::focusOutEvent(event);
    hide();
}
