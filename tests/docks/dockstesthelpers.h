// Shared set-up of the dock tests: a controller holding a project made from the
// new-project template, with a grid filled from a text (see ProjectTest::fillGrid).
#pragma once

#include "docks/base/bcobjectlink.h"
#include "project/projecttesthelpers.h"

#include <QApplication>
#include <QMenu>
#include <QSharedPointer>
#include <QTimer>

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

// Triggers the action of that text in the next context menu once it has opened, then
// closes the menu.
inline void chooseFromNextMenu(const QString &text)
{
    QTimer::singleShot(0, [text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                break;
            }
        }
        menu->close();
    });
}

} // namespace DocksTest
