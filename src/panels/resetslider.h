// A slider whose handle returns to 0 on a double click, for values with a neutral middle
// such as the white-balance temperature and tint.
#pragma once

#include <QSlider>

class ResetSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ResetSlider(QWidget *parent = nullptr);
    ResetSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The x position of the handle's centre less its half width, as the double click sees it.
    int handlePosition() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
