// The history dock: the project's undo stack as a list; clicking an entry undoes or
// redoes up to it.
#pragma once

#include "common/bcdockwidget.h"

class QUndoStack;
class QUndoView;

class DockWidgetHistory : public BcDockWidget
{
    Q_OBJECT

public:
    DockWidgetHistory(QUndoStack *stack, QWidget *parent);

    QUndoView *undoView() const { return m_undoView; }

private:
    QUndoView *m_undoView = nullptr;
};
