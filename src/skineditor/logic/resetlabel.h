// A property caption that asks for its property to be reset when double-clicked.
#pragma once

#include <QLabel>

class ResetLabel : public QLabel
{
    Q_OBJECT

public:
    ResetLabel(const QString &text, QWidget *parent);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
