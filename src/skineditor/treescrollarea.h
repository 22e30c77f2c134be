// The scroll area around the skin editor's element tree: the tree takes the area's width
// and its own content's height; a press below the rows clears the selection, and a
// right click there offers to add a sound or paste elements.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include <memory>

class BcSkinController;
class QMenu;
class SkinTree;

class TreeScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit TreeScrollArea(const std::shared_ptr<BcSkinController> &controller, QWidget *parent = nullptr);

    QPointer<SkinTree> skinTree;

    // The menu for a right click at pos (viewport coordinates), built anew; null above the
    // end of the tree's content. The caller owns it.
    QMenu *createContextMenu(const QPoint &pos);
    // Wide enough for a nested row's id beside its position text.
    QSize sizeHint() const override;
    // Gives the tree the viewport's width: each row's name is cut for the room it has in
    // view, and nothing lies beyond the view's right edge. The column keeps the tree at
    // least as wide as its names need to read apart.
    void fitTree();

signals:
    void signalDeselect();
    void signalScrollPosChanged(int pos);

public slots:
    void slotScrollToYPos(int y);
    void vertScrollPosChanged(int pos);
    void showContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // MP3 files dropped below the tree's rows become skin sounds.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::weak_ptr<BcSkinController> m_controller;
};
