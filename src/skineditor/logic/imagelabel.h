// The small preview of an image property, one row high.
#pragma once

#include <QLabel>

class ImageLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ImageLabel(QWidget *parent);

    void setImage(const QPixmap &pixmap);

signals:
    void signalImageChanged();
};
