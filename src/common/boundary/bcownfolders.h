// The program's own folders: where it keeps its data (templates, skins, the key that seals
// export records, the preview server's secret and key pair), its settings and its cache.
// A project or a template decides where an export writes and what it copies; none may
// make the program's own folders an output, or what it keeps there part of one, or the
// program would take for its own what a document planted there.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace BcOwnFolders {

struct Folder
{
    // "data", "settings" or "cache".
    QString kind;
    // As it really is: the links of the part that exists resolved.
    QString path;
};

// Every own folder of this user, data, settings and cache, whether it exists yet or not.
QList<Folder> folders();

// path with the links of the part of it that exists resolved and the rest cleaned: the
// place a write to path would really land, or what a folder copied from really is.
QString resolvedPath(const QString &path);

// The own folder path lies in (or is), as resolvedPath has it; empty when none.
QString holding(const QString &path);
// The own folder path lies in, is, or holds somewhere below it; empty when none. For
// folders whose whole tree is copied.
QString meeting(const QString &path);

// Whether path (resolved) is folder (resolved) or lies below it.
bool isAtOrBelow(const QString &path, const QString &folder);

// Whether a file or folder name is one its user keeps apart: it begins with a dot (.ssh,
// .git, .env). Such a name is neither copied into an output nor served.
bool isKeptApart(const QString &name);

// The first part of path whose name is kept apart, counting only the part below the
// outermost of roots that holds it (the whole path when none does); empty when there is
// none. Judged twice: as named, and as it really is (links resolved, below the roots as
// they really are), so that neither a link named ".env" nor a plain name leading to a
// hidden file lets one through. The program's own resources (":/…") have none.
QString keptApartPart(const QString &path, const QStringList &roots);
// "Refused '/p/.env': '.env' begins with a dot" when path has such a part; empty otherwise.
QString keptApartRefusal(const QString &path, const QStringList &roots);

// "Refused to write '%1': it lies in the program's own folder '%2'".
QString refusalMessage(const QString &path, const QString &folder);

} // namespace BcOwnFolders
