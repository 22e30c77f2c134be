// Text on the clipboard pasted where the user pastes it: the skin editor's controller
// pastes it into a live skin, once into the selected element (which has an action
// selected in the properties panel, so an action filter pastes onto it) and once at the
// top, and the pastes are undone; the project window's controller pastes polygons from it
// into two selected cells, as masks and into a polygon hotspot, and undoes them. The
// clipboard corpus test and the clipboard fuzz target paste through here.
#pragma once

#include "config/bcpolygontext.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "skin/skinactiontype.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcontainer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/skinmodel2.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QUndoStack>

#include <memory>

// The editor window as the controller sees it, with the clipboard held in place of the
// system's.
class ClipboardPasteWindow : public QObject, public BcSkinEditorWindow
{
public:
    int canvasStateView() const override { return 0; }
    int canvasTool() const override { return 0; }
    QString lastPath() const override { return QString(); }
    void setLastPath(const QString &) override {}
    QList<SkinElementActionSPtr> selectedActions() const override { return actions; }
    QList<SkinElementModifierSPtr> selectedModifiers() const override { return {}; }
    QList<SkinVariableSPtr> selectedVariables() const override { return {}; }
    Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
    QStringList chooseFiles(const QString &, const QString &) override { return {}; }
    void showWarning(const QString &title, const QString &message) override { warnings << title + QLatin1String(": ") + message; }
    QString clipboardText() const override { return text; }
    QImage clipboardImage() const override { return QImage(); }
    void setClipboardText(const QString &t) override { text = t; }

    QString text;
    QList<SkinElementActionSPtr> actions;
    // What the controller told the user, title and text.
    QStringList warnings;
};

// A document as it is saved, before the pastes, with them, and after they are undone.
struct ClipboardPasteResult
{
    int steps = 0; // undo steps the pastes made
    QString before;
    QString pasted;
    QString undone;
};

inline ClipboardPasteResult pasteClipboardIntoSkin(const QString &text)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    model->setSize(640, 480);
    auto box = makeSkinElement<SkinElementContainer>(model);
    box->setId(QStringLiteral("box"));
    box->setParent(model->rootElement);
    // An action that is saved (one without a type is not), so a filter pasted onto it is.
    auto action = std::make_shared<SkinElementAction>(box);
    action->type = skinActionNumber(SkinActionType::GoToUrl);
    box->actions.append(action);
    model->selectOnly(box);
    model->setCurrentElement(box);

    ClipboardPasteWindow window;
    window.text = text;
    window.actions = {action};
    BcSkinController controller(model, &window);
    ClipboardPasteResult result;
    result.before = QString::fromUtf8(model->toXml(nullptr));
    controller.slotPaste(true);
    controller.slotPaste(false);
    result.steps = controller.undoStack()->count();
    result.pasted = QString::fromUtf8(model->toXml(nullptr));
    controller.undoStack()->setIndex(0);
    result.undone = QString::fromUtf8(model->toXml(nullptr));
    return result;
}

// Text that holds no polygons is left before a project is made, as the controller leaves
// it (no step, nothing changed).
inline ClipboardPasteResult pasteClipboardPolygons(const QString &text)
{
    ClipboardPasteResult result;
    if (!polygonsFromClipboardText(text))
        return result;
    QGuiApplication::clipboard()->setText(text);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    for (int column : {0, 1}) {
        if (const BcObjectImageSPtr cell = project.imageAt(column))
            cell->selected = true;
    }
    result.before = project.documentText();
    controller.slotPastePolygons();
    auto hotspot = std::make_shared<BcObjectElementPolyHotspot>();
    controller.slotCreateObjectElement(QStringLiteral("hotspot"), hotspot, false);
    project.setActiveObjectElement(hotspot);
    controller.slotPastePolygons();
    // The hotspot made to paste into is no step of the paste.
    result.steps = controller.undoStack()->count() - 1;
    result.pasted = project.documentText();
    controller.undoStack()->setIndex(0);
    result.undone = project.documentText();
    return result;
}
