#pragma once

#include <QDoubleSpinBox>

// A double spin box that turns itself on when clicked while disabled (as BcEnableSpinBox)
// and that sets decimals and values only when the shown value really changes, so that
// refilling a panel sends no needless change signals.
class BcDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    void setDecimals(int decimals);

public slots:
    // Rounds half away from zero to the shown decimals; nothing happens when the shown
    // value stays the same, unless the box shows no value at all.
    void setValue(double x);

signals:
    void signalEnable();

protected:
    bool event(QEvent *event) override;
};
