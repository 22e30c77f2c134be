#pragma once

#include <QLineEdit>

// The editor of a shortcut that is one key without modifiers: it keeps the last such key
// and refuses any key pressed with a modifier.
class ShortcutSingleKeyEdit : public QLineEdit
{
    Q_OBJECT

public:
    ShortcutSingleKeyEdit();

    bool keyPressed = false;
    qint32 lastKey = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
