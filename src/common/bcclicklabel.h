#pragma once

#include <QLabel>

// A label that reports presses and double clicks, after its own handling of them.
class BcClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void mousePress();
    void mouseDoubleClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
