/*
 * A line edit for one character that refuses key presses with modifiers and remembers the last key
 * it let through.
 */
#include "preferences/shortcutsinglekeyedit.h"

#include "common/bcerrorsummary.h"

#include <QKeyEvent>

ShortcutSingleKeyEdit::ShortcutSingleKeyEdit()
{
    setMaxLength(1);
}

void ShortcutSingleKeyEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift counts too; the early return leaves the text and lastKey unchanged.
    if (event->modifiers() != Qt::NoModifier) {
        showWarningMessage(nullptr, tr("Only single keys without modifiers are allowed for this shortcut."),
                           tr("Warning"));
        return;
    }
    keyPressed = true;
    lastKey = event->key();
    QLineEdit::keyPressEvent(event);
}
