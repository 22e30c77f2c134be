#pragma once

#include <QObject>

// Reports every mouse-button press on the objects it watches; consumes nothing. The
// owner installs it on the widget it watches.
class FocusEventFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void signalFocusIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
