// Shared set-up of the dock tests: a controller holding a project made from the
// new-project template, with a grid filled from a text (see ProjectTest::fillGrid).
#pragma once

#include "docks/base/bcobjectlink.h"
#include "project/projecttesthelpers.h"

#include <QImage>
#include <QSharedPointer>

namespace DocksTest {

inline BcObjectProjectControllerSPtr controllerWithGrid(int columns, int rows, int states, const QString &cells)
{
    auto controller = BcObjectProjectControllerSPtr::create();
    controller->project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    ProjectTest::fillGrid(*controller->project(), columns, rows, states, cells);
    return controller;
}

// The undo history's texts, oldest first.
inline QStringList undoTexts(const BcObjectProjectController &controller)
{
    QStringList texts;
    for (int i = 0; i < controller.undoStack()->count(); ++i)
        texts << controller.undoStack()->text(i);
    return texts;
}

} // namespace DocksTest
