// The properties panel as its tests use it: a panel in a window over a fresh skin, with
// its controller, following the model's changes.
#pragma once

#include "skineditortestscene.h"

#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QList>
#include <QUndoStack>
#include <QWidget>

#include <memory>

struct SkinPropertiesTestScene {
    SkinModel2SPtr model = skinEditorTestModel();
    std::shared_ptr<BcSkinController> controller = std::make_shared<BcSkinController>(model);
    QWidget window;
    SkinProperties *panel = nullptr;

    SkinPropertiesTestScene()
    {
        panel = new SkinProperties(controller, model, &window);
        QObject::connect(model.get(), &SkinModel2::changed, panel, &SkinProperties::slotUpdateProperties);
        window.resize(400, 1000);
        window.show();
    }

    QUndoStack *stack() const { return controller->undoStack(); }

    template<class T>
    std::shared_ptr<T> add(const QString &id)
    {
        return skinEditorTestElement<T>(model, id);
    }

    // The elements become the selection, the first one the current element.
    void select(const QList<SkinElementSPtr> &elements)
    {
        model->clearSelection();
        for (const SkinElementSPtr &element : elements)
            model->addToSelection(element);
        model->setCurrentElement(elements.value(0));
        model->notifyChanged();
    }

    // The panel's editor of that object name.
    template<class T>
    T *editor(const char *name) const
    {
        return panel->findChild<T *>(QLatin1String(name));
    }

    // The ids of the commands inside the newest step.
    QList<int> lastStepIds() const
    {
        QList<int> ids;
        const QUndoCommand *step = stack()->command(stack()->count() - 1);
        if (!step)
            return ids;
        if (step->childCount() == 0)
            return {step->id()};
        for (int i = 0; i < step->childCount(); ++i)
            ids << step->child(i)->id();
        return ids;
    }
};
