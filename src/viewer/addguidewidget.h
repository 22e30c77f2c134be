// The button in the corner between the two rulers that asks for a new guide.
#pragma once

#include <QWidget>

class AddGuideWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AddGuideWidget(QWidget *parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
