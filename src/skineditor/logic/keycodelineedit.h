// Records one key press as a skin element's keyboard shortcut: typing never edits the
// text, the pressed key is shown by name and kept with the text the player compares.
#pragma once

#include <QLineEdit>
#include <QTimer>

class KeycodeLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KeycodeLineEdit(QWidget *parent);

    // keycode -1 with an empty text clears the field.
    void setKeycode(int keycode, const QString &text, bool emitSignal);
    int keycode() const { return m_keycode; }
    QString keyText() const { return m_keyText; }

signals:
    void keyEdited();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int m_keycode = -1;
    QString m_keyText;
    QTimer m_selectTimer;
};
