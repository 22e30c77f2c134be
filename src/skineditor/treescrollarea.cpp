#include "skineditor/treescrollarea.h"

#include "skineditor/bcskincontroller.h"
#include "skineditor/skintree.h"

#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

TreeScrollArea::TreeScrollArea(const std::shared_ptr<BcSkinController> &controller, QWidget *parent)
    : QScrollArea(parent)
    , m_controller(controller)
{
    setAcceptDrops(true);
    setBackgroundRole(QPalette::Window);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TreeScrollArea::showContextMenu);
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
    // Called for the area and for its viewport alike: the viewport's size is what counts.
    if (skinTree) {
        skinTree->resize(viewport()->width(), skinTree->contentHeight());
        skinTree->setViewportHeight(viewport()->height());
    }
    QScrollArea::resizeEvent(event);
}

QMenu *TreeScrollArea::createContextMenu(const QPoint &pos)
{
    // Only the part below the tree's content: the tree answers clicks on its rows.
    if (!skinTree || pos.y() < skinTree->y() + skinTree->contentHeight())
        return nullptr;
    const std::weak_ptr<BcSkinController> weakController = m_controller;
    auto *menu = new QMenu(this);
    QAction *addSound = menu->addAction(QIcon(QStringLiteral(":/images/skin_sound.png")), tr("Add sound"));
    connect(addSound, &QAction::triggered, this, [weakController] {
        if (const auto controller = weakController.lock())
            controller->slotAddSound();
    });
    SkinTree::addPasteEntry(menu, weakController, true);
    return menu;
}

void TreeScrollArea::showContextMenu(const QPoint &pos)
{
    QMenu *menu = createContextMenu(pos);
    if (!menu)
        return;
    menu->exec(viewport()->mapToGlobal(pos));
    delete menu;
}
