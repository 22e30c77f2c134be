#pragma once

#include <QSpinBox>

// The inline integer editor of an edit table: commits (the spin box's own
// editingFinished) and hides when it loses the focus.
class EditTableSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
