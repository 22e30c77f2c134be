// The player's third-party libraries (the Lottie player, the PDF viewer …) and the
// folder copies that place them beside a skin script: one copy serves the export and
// the skin editor's live preview.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>

// Copies every file that is missing in the target, older than its source or of another
// size; existing files are replaced. Links to folders are never followed. False when a
// folder or a file could not be made; callers that may leave failures for the next run to
// repair ignore it.
bool copyDirectoryTree(const QDir &source, const QDir &target);

// The time the program was built: the modification time every built-in resource file
// stands for.
QDateTime programBuildTime();

// The user's HTML template folder (or its sub-folder sub when that exists), made when
// missing unless the preferences name another one.
QDir htmlTemplateDirectory(const QString &sub = QString());

// The folder a third-party library is copied from: the user's template folder's
// "3rdparty/<name>", else the built-in copy. False when neither exists.
bool thirdPartyLibrarySource(const QString &name, QDir *source);

// Copies the library name ("lottie", "pdfjs") from the template folder's "3rdparty", or
// from the built-in copy while the user's folder lacks it, into folder/3rdparty/name;
// returns that target folder.
QDir copyThirdPartyLibrary(const QString &folder, const QString &name);
