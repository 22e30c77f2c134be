/*
 * Compares plain text on focus-out with that kept on focus-in, so formatting changes alone signal
 * nothing.
 */
#include "common/bctextedit.h"

void BcTextEdit::focusInEvent(QFocusEvent *event)
{
    textAtFocusIn = toPlainText();
    QTextEdit::focusInEvent(event);
}

void BcTextEdit::focusOutEvent(QFocusEvent *event)
{
    if (toPlainText() != textAtFocusIn)
        emit editingFinished();
    QTextEdit::focusOutEvent(event);
}
