/*
 * Ends an inline text edit exactly once, using two flags that the press and key handlers set and
 * focusOutEvent reads.
 */
#include "common/edittablelineedit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

void EditTableLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        contextMenuOpen = true;
    QLineEdit::mousePressEvent(event);
}

void EditTableLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Set before the signal and hide(), because the focus loss they can cause runs
        // focusOutEvent, which would emit again.
        committed = true;
        emit editingFinished();
        hide();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditTableLineEdit::focusInEvent(QFocusEvent *event)
{
    // Each gain of focus, also on return from the context menu, starts a fresh edit.
    contextMenuOpen = false;
    committed = false;
    QLineEdit::focusInEvent(event);
}

void EditTableLineEdit::focusOutEvent(QFocusEvent *event)
{
    {
        // QLineEdit would report the focus loss itself; this editor decides alone.
        const QSignalBlocker blocker(this);
        QLineEdit::focusOutEvent(event);
    }
    if (!contextMenuOpen && !committed) {
        emit editingFinished();
        hide();
    }
}
