// The writer scope of a marker template: the class of a node marker's normal or active
// element, one instance per marker that shows it.
#pragma once

#include "skinscript/javascriptskinbase.h"

class JavaScriptSkinCloneParent : public JavaScriptSkinBase
{
public:
    explicit JavaScriptSkinCloneParent(JavaScriptSkin *writer);

    QStringList writeListeners() override;
};
