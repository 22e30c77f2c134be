// What the skin editor tests build their skins from: an empty live model and elements
// placed in it.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QString>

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
