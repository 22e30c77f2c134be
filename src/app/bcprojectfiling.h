// The rules behind the window's template, capture-folder and save-with-assets commands.
#pragma once

#include <QString>

// The next numbered capture folder after oldFolder: its trailing number plus one, kept
// at its width ("run009/" gives "run010"), or "_1" appended when it ends in no digit.
QString nextCaptureFolder(const QString &oldFolder);

// The file name a typed template name is stored under: only letters, digits and blanks
// are kept, as for window arrangements, and ".tscr" is appended. Empty when nothing
// usable is left.
QString templateFileName(const QString &typed);

// True when folder is base or lies below it; a sibling whose name only begins like base
// is not inside it. An empty base holds no folder.
bool isFolderInside(const QString &folder, const QString &base);
