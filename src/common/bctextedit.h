#pragma once

#include <QString>
#include <QTextEdit>

// A text edit that reports a finished edit when it loses the focus with a text other
// than the one it had when it got the focus.
class BcTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;

    QString textAtFocusIn;

signals:
    void editingFinished();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
