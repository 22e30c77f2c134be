// The base folder a project names. A project comes from anywhere, and the folder it names
// as its base decides where its photos, hotspot files, media and assets are read from and
// where its outputs land. Only the folder that holds the project file the user opened is
// the project's own; a base folder named by the document is judged like any outside
// place: nothing the user keeps apart (a part of its real path beginning with a dot, such
// as ~/.ssh) and nothing in or reaching the program's own folders.
#pragma once

#include <QString>

namespace BcBaseFolder {

// Why the base folder (absolute, as the project resolves it) is refused, naming it; empty
// when it may be used. projectFile is the project file the user opened (empty for an
// untitled project): a base folder within its folder is judged on the part below it.
QString refusal(const QString &baseFolder, const QString &projectFile);

// The first part of path (resolved) whose name begins with a dot, counting only the part
// below within when path lies in that folder (resolved, may be empty), else the whole
// path; empty when there is none. What a user keeps apart.
QString hiddenPart(const QString &path, const QString &within);

} // namespace BcBaseFolder
