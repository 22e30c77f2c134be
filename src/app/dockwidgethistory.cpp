/*
 * Puts a QUndoView of the caller's undo stack into a frame that fills the dock; the layout makes
 * the frame the view's parent.
 */
#include "app/dockwidgethistory.h"

#include <QFrame>
#include <QUndoView>
#include <QVBoxLayout>

DockWidgetHistory::DockWidgetHistory(QUndoStack *stack, QWidget *parent)
    : BcDockWidget(tr("History"), QStringLiteral(":/images/Toolbar_History.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetHistory"));
    m_undoView = new QUndoView(stack);
    auto *frame = new QFrame(this);
    setWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_undoView);
}
