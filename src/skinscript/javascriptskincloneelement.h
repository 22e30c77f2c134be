// The writer scope of a cloner: the class of one cloner instance, one per item that the
// cloner repeats; its elements hang below the instance's own container.
#pragma once

#include "skinscript/javascriptskinbase.h"

class SkinElementCloner;

class JavaScriptSkinCloneElement : public JavaScriptSkinBase
{
public:
    explicit JavaScriptSkinCloneElement(JavaScriptSkin *writer);
    ~JavaScriptSkinCloneElement() override;

    QStringList writeListeners() override;

    SkinElementCloner *cloner = nullptr;
};
