/*
 * Closes the window as accepted when Ctrl+Alt and the letter of its kind of view are pressed, and
 * hands each event on to the base dialog afterwards.
 */
#include "skineditor/floatingdialog.h"

#include <QKeyEvent>

FloatingDialog::FloatingDialog(int viewKind, QWidget *parent)
    : BcDialog(parent)
    , viewKind(viewKind)
{
}

bool FloatingDialog::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier)
            && ((viewKind == 0 && key->key() == Qt::Key_T) || (viewKind == 1 && key->key() == Qt::Key_P)))
            accept();
    }
    return BcDialog::event(event);
}
