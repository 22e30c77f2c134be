/*
 * Announces keyboard focus first, then lets QSpinBox handle the event.
 */
#include "panels/focusspinbox.h"

FocusSpinBox::FocusSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
}

void FocusSpinBox::focusInEvent(QFocusEvent *event)
{
    emit focusIn();
    QSpinBox::focusInEvent(event);
}
