// The scroll area around the skin editor's canvas: a press beside the canvas clears the
// selection, and the canvas may ask it to move the view while the user drags.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QScrollArea>

class EditorScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit EditorScrollArea(const SkinModel2SPtr &model, QWidget *parent = nullptr);

signals:
    void signalCanvasClicked();

public slots:
    void requestMoveCanvas(int dx, int dy);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SkinModel2WPtr m_model;
};
