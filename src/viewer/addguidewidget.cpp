/*
 * A fixed 17 by 17 pixel picture that works as a button and emits pressed() on a mouse press.
 */
#include "viewer/addguidewidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

AddGuideWidget::AddGuideWidget(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Add Guide."));
    setFixedSize(17, 17);
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(this);
    label->setPixmap(QPixmap(QStringLiteral(":/images/add_ruler.png")).scaled(17, 17, Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation));
    layout->addWidget(label);
}

void AddGuideWidget::mousePressEvent(QMouseEvent *event)
{
    // buttons() holds every button that is down, so a left press made while the right button is
    // held is ignored as well.
    if (!(event->buttons() & Qt::RightButton))
        emit pressed();
}
