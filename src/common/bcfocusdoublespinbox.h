// A double spin box that reports the end of an edit only when it loses the keyboard focus,
// so that typing a number and pressing Enter alone records nothing.
#pragma once

#include <QDoubleSpinBox>

class BcFocusDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit BcFocusDoubleSpinBox(QWidget *parent = nullptr);

signals:
    // Shadows the base class's signal: emitted each time the box loses the focus, before
    // the base class handles the focus loss.
    void editingFinished();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
