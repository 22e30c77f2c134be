// The one rule for the names an export gives the files it writes, whether into an output
// folder or as members of a package: a package is unpacked into a folder, so it holds no
// name the folder export would refuse or the system could not make there.
#pragma once

#include <QString>

// Why the name relative (below an output folder, or of a package member) is refused;
// empty when it may be written. Refused are names that would leave their folder (empty,
// absolute, with ".." or a NUL), that hold a control character (a newline, a tab), whose
// part is longer than the system allows (255 bytes) or that are longer as a whole (4095
// bytes), and the export's own bookkeeping names (its record and the record's lock) in
// any folder.
QString outputNameRefusal(const QString &relative);
