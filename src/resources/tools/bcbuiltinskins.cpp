#include "resources/tools/bcbuiltinskins.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QStringList BcBuiltinSkins::resourcePaths()
{
    QStringList paths;
    const QDir dir(QStringLiteral(":/resources/skins"));
    for (const QString &name : dir.entryList({QStringLiteral("*.bcsk")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QStringList BcBuiltinSkins::install(const QString &folder)
{
    QStringList failed;
    const QDir target(folder);
    if (!target.exists() && !QDir().mkpath(folder))
        return resourcePaths();
    for (const QString &path : resourcePaths()) {
        const QString destination = target.filePath(QFileInfo(path).fileName());
        if (QFileInfo::exists(destination))
            continue;
        QFile source(path);
        QSaveFile out(destination);
        if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || out.write(source.readAll()) != source.size() || !out.commit())
            failed << destination;
    }
    return failed;
}
