#pragma once

#include <QLineEdit>

// The inline text editor of an edit table. It commits once: on Return, or when it loses
// the focus, but not for the focus loss that hiding after Return causes, nor while its
// own context menu is open.
class EditTableLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    bool contextMenuOpen = false;
    bool committed = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
