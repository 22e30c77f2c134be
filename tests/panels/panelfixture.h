// Shared set-up of the panel tests: a controller holding a project made from the
// built-in template, and small readers of the widgets a panel names.
#pragma once

#include "project/projecttesthelpers.h"
#include "docks/base/bcobjectlink.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QUndoStack>
#include <QWidget>

#include <memory>

namespace PanelTest {

struct Fixture
{
    Fixture()
        : controller(new BcObjectProjectController)
    {
        ProjectTest::prepareApplication();
        project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    }

    BcObjectProjectSPtr project() const { return controller->project(); }
    TscConfigObject &config() const { return *project()->configuration(); }
    QUndoStack &stack() const { return *controller->undoStack(); }
    // The text of the newest undo step, empty when there is none.
    QString lastStep() const { return stack().count() ? stack().text(stack().count() - 1) : QString(); }

    BcObjectProjectControllerSPtr controller;
};

// The same set-up seen through the project itself and the image-processing node.
struct ProjectFixture : Fixture
{
    BcObjectProject &project() const { return *controller->project(); }
    TscConfigObjectImageProcessing &processing() const { return *project().configuration()->imageprocessing; }
    // The command on top of the stack, or null.
    const QUndoCommand *top() const
    {
        return stack().index() > 0 ? stack().command(stack().index() - 1) : nullptr;
    }
};

// The panel's child widget of that object name; the test fails when there is none.
template <typename Widget>
Widget *child(QWidget *panel, const char *name)
{
    Widget *widget = panel->findChild<Widget *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

} // namespace PanelTest
