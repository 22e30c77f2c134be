// The element tree of the skin editor: one painted row per element, indented by depth.
// It tells the window about selection requests and drops through its signals.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/skinmodel2.h"

#include <QWidget>

#include <memory>

class BcSkinController;

class SkinTree : public QWidget
{
    Q_OBJECT

public:
    SkinTree(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
             QWidget *parent = nullptr);

    bool compactMode() const { return m_compact; }
    int rowHeight() const;
    // The height of the part the scroll area shows.
    int visibleHeight = 0;
    QSize sizeHint() const override;

signals:
    void signalDeselect();
    void signalSelectionChanged();
    void signalAddDragDropWidget(SkinElementSPtr parent, QString file, int x, int y);
    void signalAddDragDropIcon(SkinElementSPtr parent, QString file, int x, int y);
    void signalAddDragDropLottie(SkinElementSPtr parent, QString file, int x, int y);
    void signalScrollToYPos(int y);
    void signalFocusCanvas();

public slots:
    void slotUpdateTree();
    void slotDeselectSounds();
    void setScrollPosition(int pos) { m_scrollPosition = pos; }
    void setCompactMode(bool compact);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The rows in display order with their depth.
    QList<QPair<SkinElementSPtr, int>> rows() const;

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    bool m_compact = false;
    int m_scrollPosition = 0;
};
