// Small builders of skin trees for the skin script tests.
#pragma once

#include "skin/skin.h"
#include "skin/skinelement.h"

// A new element of type T with the given id, appended to parent's children.
template<class T>
std::shared_ptr<T> addSkinElement(const SkinSPtr &skin, const SkinElementSPtr &parent, const QString &id)
{
    auto element = makeSkinElement<T>(skin);
    element->setId(id);
    parent->addChild(element);
    return element;
}
