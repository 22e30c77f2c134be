// The scroll area around the skin editor's element tree: a press below the rows clears
// the selection, and the tree keeps the scroll position to draw only what is seen.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include <memory>

class BcSkinController;
class SkinTree;

class TreeScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit TreeScrollArea(const std::shared_ptr<BcSkinController> &controller, QWidget *parent = nullptr);

    QPointer<SkinTree> skinTree;

signals:
    void signalDeselect();
    void signalScrollPosChanged(int pos);

public slots:
    void slotScrollToYPos(int y);
    void vertScrollPosChanged(int pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::weak_ptr<BcSkinController> m_controller;
};
