/*
 * Turns a key press into a key code and text and shows the key's name instead of typed characters.
 * Presses reach setKeycode through event; other code can call it directly to load a key, with
 * emitSignal false to keep keyEdited silent.
 */
#include "skineditor/logic/keycodelineedit.h"

#include "skin/skinenumerationtables.h"

#include <QKeyEvent>
#include <QKeySequence>

KeycodeLineEdit::KeycodeLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    m_selectTimer.setSingleShot(true);
    m_selectTimer.setInterval(200);
    connect(&m_selectTimer, &QTimer::timeout, this, &QLineEdit::selectAll);
}

void KeycodeLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selected a moment later: the click that gave the focus would undo it at once.
    m_selectTimer.start();
}

bool KeycodeLineEdit::event(QEvent *event)
{
    // Caught here and not in keyPressEvent, because QWidget::event would otherwise use Tab to move
    // the focus before it could be recorded.
    if (event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        setKeycode(keyEvent->key(), keyEvent->text(), true);
        return true;
    }
    return QLineEdit::event(event);
}

void KeycodeLineEdit::setKeycode(int keycode, const QString &text, bool emitSignal)
{
    m_keycode = keycode;
    // A key listed in KeyName takes its text from there; any other keeps the text passed in, which
    // is empty for many non-printing keys.
    m_keyText = EnumTable::KeyName.contains(keycode) ? EnumTable::KeyName.value(keycode) : text;
    switch (keycode) {
    case Qt::Key_Meta:
        // The system's key: the field keeps showing the last key and says nothing.
        return;
    case Qt::Key_Shift:
        setText(QStringLiteral("Shift"));
        break;
    case Qt::Key_Control:
        setText(QStringLiteral("Ctrl"));
        break;
    case Qt::Key_Alt:
        setText(QStringLiteral("Alt"));
        break;
    case Qt::Key_AltGr:
        setText(QStringLiteral("AltGr"));
        break;
    case -1:
        clear();
        break;
    default:
        setText(QKeySequence(keycode).toString(QKeySequence::NativeText));
        break;
    }
    if (emitSignal)
        emit keyEdited();
}
