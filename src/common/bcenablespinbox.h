#pragma once

#include <QSpinBox>

class QAbstractSpinBox;
class QEvent;

// A disabled spin box that the user clicks turns itself on: it is enabled, takes the
// focus and reports it with signalEnable(). The box still handles the event itself.
bool enableSpinBoxOnClick(QAbstractSpinBox *box, QEvent *event);

class BcEnableSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

signals:
    void signalEnable();

protected:
    bool event(QEvent *event) override;
};
