// The skins compiled into the program (":/resources/skins/*.bcsk"), written at build time by
// turnscope_skingen. Only programs linking turnscope_builtin_skins carry them.
#pragma once

#include <QString>
#include <QStringList>

class BcBuiltinSkins
{
public:
    // Resource paths of every built-in skin.
    static QStringList resourcePaths();
};
