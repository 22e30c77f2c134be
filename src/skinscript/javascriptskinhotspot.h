// The writer scope of a hotspot template: a class that the player instantiates once
// for every hotspot that uses the template.
#pragma once

#include "skinscript/javascriptskinbase.h"

class SkinElementHotspot;

class JavaScriptSkinHotspot : public JavaScriptSkinBase
{
public:
    explicit JavaScriptSkinHotspot(JavaScriptSkin *writer);
    ~JavaScriptSkinHotspot() override;

    QStringList writeListeners() override;

    SkinElementHotspot *hotspot = nullptr;
};
