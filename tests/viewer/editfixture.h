// A viewer wired to a project controller the way a project window wires them, and mouse
// events with the buttons and modifiers the canvas gestures look at.
#pragma once

#include "common/widgettestsupport.h"
#include "project/bcobjectprojectcontroller.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectviewer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace EditFixture {

inline void connectToController(BcObjectViewer *viewer, BcObjectProjectController *controller)
{
    BcObjectProject *project = controller->project().get();
    QObject::connect(project, &BcObjectProject::masksChanged, viewer, &BcObjectViewer::updateMaskPolys);
    QObject::connect(project, &BcObjectProject::cropChanged, viewer, &BcObjectViewer::updateCrop);
    QObject::connect(project, &BcObjectProject::transformationsChanged, viewer,
                     &BcObjectViewer::updateTransformations);
    QObject::connect(controller->undoStack(), &QUndoStack::indexChanged, viewer, &BcObjectViewer::undoRedo);
    QObject::connect(viewer, &BcObjectViewer::signalCreateObjectElement, controller,
                     qOverload<const QString &, BcObjectElementSPtr, bool>(
                         &BcObjectProjectController::slotCreateObjectElement));
    QObject::connect(viewer, &BcObjectViewer::signalModifyObjectElement, controller,
                     &BcObjectProjectController::slotModifyObjectElement);
    QObject::connect(viewer, &BcObjectViewer::signalDeleteObjectElement, controller,
                     &BcObjectProjectController::slotDeleteObjectElement);
    QObject::connect(viewer, &BcObjectViewer::signalModifyLevels, controller,
                     &BcObjectProjectController::slotModifyLevels);
    QObject::connect(viewer, &BcObjectViewer::signalModifySharpen, controller,
                     &BcObjectProjectController::slotModifySharpen);
    QObject::connect(viewer, &BcObjectViewer::signalModifyMasks, controller,
                     &BcObjectProjectController::slotModifyMasks);
    QObject::connect(viewer, &BcObjectViewer::signalEnableTransformations, controller,
                     &BcObjectProjectController::slotEnableTransformations);
    QObject::connect(viewer, &BcObjectViewer::signalModifyIndividualTransform, controller,
                     &BcObjectProjectController::slotModifyIndividualTransform);
    QObject::connect(viewer, &BcObjectViewer::signalModifyDewobbleTransform, controller,
                     &BcObjectProjectController::slotModifyDewobbleTransform);
    QObject::connect(viewer, &BcObjectViewer::signalModifyCrop, controller,
                     &BcObjectProjectController::slotModifyCrop);
    QObject::connect(viewer, &BcObjectViewer::signalModifyCropObject, controller,
                     &BcObjectProjectController::slotModifyCropObject);
}

// The guide, undo macro and polygon clipboard signals, and the project's guide changes
// back to the viewer, as a window wires them.
inline void connectGuidesAndClipboard(BcObjectViewer *viewer, BcObjectProjectController *controller)
{
    BcObjectProject *project = controller->project().get();
    QObject::connect(project, &BcObjectProject::guidesChanged, viewer, &BcObjectViewer::updateGuides);
    QObject::connect(viewer, &BcObjectViewer::signalAddGuide, controller, &BcObjectProjectController::slotAddGuide);
    QObject::connect(viewer, &BcObjectViewer::signalModifyGuide, controller,
                     &BcObjectProjectController::slotModifyGuide);
    QObject::connect(viewer, &BcObjectViewer::signalDeleteGuide, controller,
                     &BcObjectProjectController::slotDeleteGuide);
    QObject::connect(viewer, &BcObjectViewer::signalModifyGlobalGuides, controller,
                     &BcObjectProjectController::slotModifyGlobalGuides);
    QObject::connect(viewer, &BcObjectViewer::signalBeginUndoMacro, controller,
                     &BcObjectProjectController::slotBeginUndoMacro);
    QObject::connect(viewer, &BcObjectViewer::signalEndUndoMacro, controller,
                     &BcObjectProjectController::slotEndUndoMacro);
    QObject::connect(viewer, &BcObjectViewer::signalPastePolygons, controller,
                     &BcObjectProjectController::slotPastePolygons);
    QObject::connect(viewer, &BcObjectViewer::signalCopyPolyHsItemToImage, controller,
                     &BcObjectProjectController::slotCopyPolyHsItemToImage);
}

// What one editing test works in: a folder for its project, and a fake that answers the
// program's dialogs, both gone when the test ends.
struct Scratch {
    QTemporaryDir dir;
    WidgetTestSupport::FakeDialogs dialogs;
};

// A project loaded through a controller of its own and a shown viewer on it, wired the
// way a window wires them.
struct Session {
    std::unique_ptr<BcObjectProjectController> controller;
    BcObjectProjectSPtr project;
    std::unique_ptr<BcObjectViewer> viewer;

    // The viewer with the first image loaded; null when the project cannot be loaded or
    // the viewer is not shown.
    BcObjectViewer *open(const QString &fileName, const QSize &size)
    {
        controller = std::make_unique<BcObjectProjectController>();
        project = controller->project();
        if (project->load(fileName, BcProgressSPtr::create(), QString()) != 0)
            return nullptr;
        viewer = std::make_unique<BcObjectViewer>(project);
        connectToController(viewer.get(), controller.get());
        viewer->resize(size);
        viewer->show();
        if (!QTest::qWaitForWindowExposed(viewer.get()))
            return nullptr;
        viewer->projectChanged();
        viewer->slotTimer();
        return viewer.get();
    }

    // The viewer goes first, then the project and its controller.
    void close()
    {
        viewer.reset();
        project.reset();
        controller.reset();
    }
};

// Sends one mouse event to the widget at its local position.
inline void mouse(QWidget *widget, QEvent::Type type, const QPoint &position, Qt::MouseButton button,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Press, moves to each point, release at the last one, all with the left button.
inline void drag(QWidget *widget, const QPoint &from, const QList<QPoint> &to,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    for (const QPoint &point : to)
        mouse(widget, QEvent::MouseMove, point, Qt::LeftButton, modifiers);
    mouse(widget, QEvent::MouseButtonRelease, to.isEmpty() ? from : to.last(), Qt::LeftButton, modifiers);
}

inline void click(QWidget *widget, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonPress, at, button);
    mouse(widget, QEvent::MouseButtonRelease, at, button);
}

inline void doubleClick(QWidget *widget, const QPoint &at)
{
    click(widget, at);
    mouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

} // namespace EditFixture
