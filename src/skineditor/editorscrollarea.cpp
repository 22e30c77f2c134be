/*
 * Scrolls the view on request, reports mouse presses that reach it, and lets the base scroll area
 * handle key presses only while no element is selected.
 */
#include "skineditor/editorscrollarea.h"

#include <QKeyEvent>
#include <QScrollBar>

EditorScrollArea::EditorScrollArea(const SkinModel2SPtr &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setBackgroundRole(QPalette::Dark);
}

void EditorScrollArea::requestMoveCanvas(int dx, int dy)
{
    if (horizontalScrollBar()->isVisible())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (verticalScrollBar()->isVisible())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void EditorScrollArea::mousePressEvent(QMouseEvent *)
{
    emit signalCanvasClicked();
}

void EditorScrollArea::keyPressEvent(QKeyEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // With elements selected the arrow keys move them on the canvas, not the view.
    if (model->selectedElements.isEmpty())
        QScrollArea::keyPressEvent(event);
    // Ignored in both cases, so the key also goes on to the parent widget, even after the base
    // class handled it.
    event->ignore();
}
