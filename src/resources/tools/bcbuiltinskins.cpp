/*
 * Lists the resource folder anew on each call, sorted by name; without linked skins the list is
 * empty.
 */
#include "resources/tools/bcbuiltinskins.h"

#include <QDir>

QStringList BcBuiltinSkins::resourcePaths()
{
    QStringList paths;
    const QDir dir(QStringLiteral(":/resources/skins"));
    for (const QString &name : dir.entryList({QStringLiteral("*.bcsk")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}
