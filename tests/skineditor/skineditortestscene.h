// What the skin editor tests build their skins from: an empty live model and elements
// placed in it.
#pragma once

#include "skin/skinelement.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinexternalizedcolor.h"
#include "skineditor/model/skinmodel2.h"

#include <QColor>
#include <QString>
#include <QStringList>

// An empty live skin with a canvas of the given size.
inline SkinModel2SPtr skinEditorTestModel(int width = 640, int height = 480)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    model->setSize(width, height);
    return model;
}

// A new element with the id, the last child of parent (the skin root when null).
template<class T>
std::shared_ptr<T> skinEditorTestElement(const SkinModel2SPtr &model, const QString &id,
                                         const SkinElementSPtr &parent = nullptr)
{
    auto element = makeSkinElement<T>(model);
    element->setId(id);
    element->setParent(parent ? parent : model->rootElement);
    return element;
}

// A new element with the id at the absolute place and size, the last child of parent.
template<class T>
std::shared_ptr<T> skinEditorTestPlaced(const SkinModel2SPtr &model, const QString &id, float x, float y, float w,
                                        float h, const SkinElementSPtr &parent = nullptr)
{
    auto element = skinEditorTestElement<T>(model, id, parent);
    element->setAbsoluteX(x);
    element->setAbsoluteY(y);
    element->setWidth(w, true);
    element->setHeight(h, true);
    return element;
}

// The skin's elements without its root, the root's children first, each level in order.
inline QList<SkinElementSPtr> skinEditorTestAllElements(const SkinModel2SPtr &model)
{
    QList<SkinElementSPtr> all;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &e) {
        if (e != model->rootElement)
            all.append(e);
    });
    return all;
}

// A logic block of the property with one expression per new value, the element's last.
inline void skinEditorTestLogic(const SkinElementSPtr &element, int logicProperty, const QStringList &values)
{
    auto block = std::make_shared<SkinElementLogicBlock>(element, logicProperty);
    for (const QString &value : values) {
        auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), logicProperty);
        expression->newValue = value;
        block->addExpression(expression);
    }
    element->logicBlocks.append(block);
}

// An exposed colour under the title: one colour of the source, in the elements named ("*"
// for every element).
inline SkinExternalizedColorSPtr skinEditorTestExposure(const QString &title, bool withAlpha, const QColor &color,
                                                        int source, const QStringList &elements)
{
    auto record = std::make_shared<SkinExternalizedColor>();
    record->title = title;
    record->withAlpha = withAlpha;
    auto sub = std::make_shared<SkinExternalizedSubColor>();
    sub->color = color;
    sub->colorCategory = source;
    sub->skinElements = elements;
    record->subColors << sub;
    return record;
}
