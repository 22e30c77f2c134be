#include "skineditor/treescrollarea.h"

#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skintree.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QUrl>

TreeScrollArea::TreeScrollArea(const std::shared_ptr<BcSkinController> &controller, QWidget *parent)
    : QScrollArea(parent)
    , m_controller(controller)
{
    setAcceptDrops(true);
    // Drags below the tree arrive at the viewport, which hands them to this area.
    viewport()->setAcceptDrops(true);
    setBackgroundRole(QPalette::Window);
    // The tree is as wide as the view: a row is never cut by the view's edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TreeScrollArea::showContextMenu);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TreeScrollArea::vertScrollPosChanged);
}

QSize TreeScrollArea::sizeHint() const
{
    // The tree follows the area's width instead of asking for one: without this the area
    // would start at its minimum and the ids would give way to the position texts.
    return {260, QScrollArea::sizeHint().height()};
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
    fitTree();
    QScrollArea::resizeEvent(event);
}

void TreeScrollArea::fitTree()
{
    if (!skinTree)
        return;
    skinTree->resize(viewport()->width(), skinTree->contentHeight());
    skinTree->setViewportHeight(viewport()->height());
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

namespace treescrollarea {

bool isSoundFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
}

} // namespace treescrollarea

void TreeScrollArea::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasUrls() && !mime->urls().isEmpty() && treescrollarea::isSoundFile(mime->urls().first().toLocalFile())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TreeScrollArea::dropEvent(QDropEvent *event)
{
    // Only sound files become sounds: a picture or an SVG of the same drag is no sound.
    QStringList sounds;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (treescrollarea::isSoundFile(path))
            sounds.append(path);
    }
    if (const auto controller = m_controller.lock(); controller && !sounds.isEmpty())
        controller->slotAddMultipleSounds(sounds);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
