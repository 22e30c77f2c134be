/*
 * Keeps the label 24 pixels high and signals each image set.
 */
#include "skineditor/logic/imagelabel.h"

ImageLabel::ImageLabel(QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(24);
    setMinimumWidth(24);
}

void ImageLabel::setImage(const QPixmap &pixmap)
{
    setPixmap(pixmap);
    emit signalImageChanged();
}
