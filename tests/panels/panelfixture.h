// Shared set-up of the panel tests: a controller whose project is the built-in new
// project, and a look at its undo stack.
#pragma once

#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QSharedPointer>
#include <QUndoStack>

namespace PanelTest {

struct ProjectFixture
{
    ProjectFixture()
        : controller(QSharedPointer<BcObjectProjectController>::create())
    {
        registerEnumerationTables();
        controller->project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(),
                                    QStringLiteral("*"));
    }

    BcObjectProject &project() const { return *controller->project(); }
    QUndoStack &stack() const { return *controller->undoStack(); }
    TscConfigObjectImageProcessing &processing() const { return *project().configuration()->imageprocessing; }
    // The command on top of the stack, or null.
    const QUndoCommand *top() const
    {
        return stack().index() > 0 ? stack().command(stack().index() - 1) : nullptr;
    }

    QSharedPointer<BcObjectProjectController> controller;
};

} // namespace PanelTest
