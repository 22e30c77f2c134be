#pragma once

#include <QString>

// The one way a name from outside input (a path in a project or skin file, a ZIP entry,
// a requested URL path) becomes a path in a folder the program writes to or reads from.
//
// Joins relativeName to folder and returns the absolute, cleaned path, or an empty
// string when the result would not lie strictly inside the folder: empty names, names
// that only name the folder, absolute names (also "C:…" and "\\server…" forms), any ".."
// component and NUL characters are refused. Backslashes count as separators, as they
// do in files written on Windows. Where the folder exists, every existing component is
// checked on disk too: a symbolic link that leads out of the folder, or nowhere, is
// refused, so a writer can never be sent elsewhere through a link.
//
// errorText, when given, receives a translated reason on refusal.
QString containedPath(const QString &folder, const QString &relativeName, QString *errorText = nullptr);
