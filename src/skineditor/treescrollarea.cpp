#include "skineditor/treescrollarea.h"

#include "skineditor/skintree.h"

#include <QResizeEvent>
#include <QScrollBar>

TreeScrollArea::TreeScrollArea(const std::shared_ptr<BcSkinController> &controller, QWidget *parent)
    : QScrollArea(parent)
    , m_controller(controller)
{
    setAcceptDrops(true);
    setBackgroundRole(QPalette::Window);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TreeScrollArea::vertScrollPosChanged);
}

void TreeScrollArea::slotScrollToYPos(int y)
{
    ensureVisible(1, y, 0, 0);
}

void TreeScrollArea::vertScrollPosChanged(int pos)
{
    emit signalScrollPosChanged(pos);
}

void TreeScrollArea::mousePressEvent(QMouseEvent *)
{
    emit signalDeselect();
}

void TreeScrollArea::resizeEvent(QResizeEvent *event)
{
    if (skinTree) {
        const int w = event->size().width();
        skinTree->resize(w, qMax(event->size().height(), skinTree->sizeHint().height()));
        skinTree->visibleHeight = event->size().height();
    }
    QScrollArea::resizeEvent(event);
}
