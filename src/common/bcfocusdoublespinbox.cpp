/*
 * Turns the loss of keyboard focus into the class's own editingFinished() signal.
 */
#include "common/bcfocusdoublespinbox.h"

BcFocusDoubleSpinBox::BcFocusDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
}

void BcFocusDoubleSpinBox::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished();
    QDoubleSpinBox::focusOutEvent(event);
}
