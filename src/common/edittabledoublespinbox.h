#pragma once

#include <QDoubleSpinBox>

// The inline number editor of an edit table: commits (the spin box's own
// editingFinished) and hides when it loses the focus, and tells its owner when it is shown.
class EditTableDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

signals:
    void signalShowing();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
