/*
 * Runs the base focus handler before hiding, so the typed number is committed first.
 */
#include "common/edittabledoublespinbox.h"

void EditTableDoubleSpinBox::focusOutEvent(QFocusEvent *event)
{
    QDoubleSpinBox::focusOutEvent(event);
    hide();
}

void EditTableDoubleSpinBox::showEvent(QShowEvent *event)
{
    QDoubleSpinBox::showEvent(event);
    emit signalShowing();
}
