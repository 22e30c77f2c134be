// What the file label edit and the file line edit share: how a path is kept relative to
// the owner's base folder, which drops a file filter accepts, and the dialogs that pick
// a file or folder (run through BcDialogRunner, so tests answer them).
#pragma once

#include <QString>
#include <QStringList>

class QDragEnterEvent;
class QPushButton;
class QWidget;

namespace BcFileEditRules {

// True for a URL ("scheme://..."), which is never made relative or given native separators.
bool isUrl(const QString &path);

// Paths are kept with "/": a stored backslash reads as "/". URLs stay as given.
QString storedForm(const QString &path);

// The candidate (relative to baseFolder, or absolute) replaces path unless the base
// folder is empty, a resource path or relative, or the candidate climbs more than one
// level above the base folder.
QString keepRule(const QString &path, const QString &candidate, const QString &baseFolder);

// path relative to baseFolder (absolute against it with absolute), by the keep rule.
QString relativeByKeepRule(const QString &path, const QString &baseFolder, bool absolute);

// A relative path joined to a non-empty base folder with one "/".
QString joinedToBase(const QString &baseFolder, const QString &path);

// The folder a dialog starts in: a relative start is taken inside the documents folder,
// an empty one is the documents folder.
QString dialogStart(const QString &start);

// Where a file dialog opens: the last used folder when it is there, else the home folder.
QString startFolder(const QString &lastUsed);

// The wildcard patterns of a QFileDialog filter ("Images (*.jpg *.png);;All (*)").
QStringList filterPatterns(const QString &fileFilter);

// Accepts a drag of URLs whose first file name matches a pattern of the filter.
void acceptMatchingDrag(QDragEnterEvent *event, const QString &fileFilter);

// The "Open..." button of a file edit: parentless until the owner lays it out.
QPushButton *createOpenButton();

// Asks for an existing folder; empty when cancelled.
QString askForFolder(QWidget *parent, const QString &caption, const QString &start);
// Asks for an existing file (open) or a file name to write; empty when cancelled.
QString askForFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                   bool openExisting);

// The folder chosen in a folder dialog as the folder edit stores it: relative to the
// base folder by the keep rule (absolute with absolute); "." for the base folder itself.
QString chosenFolder(const QString &answer, const QString &baseFolder, bool absolute);

} // namespace BcFileEditRules
