// An integer spin box that reports when it receives the keyboard focus, so that clicking
// into an offset field can switch the canvas into the matching editing mode.
#pragma once

#include <QSpinBox>

class FocusSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit FocusSpinBox(QWidget *parent = nullptr);

signals:
    void focusIn();

protected:
    void focusInEvent(QFocusEvent *event) override;
};
