#pragma once

#include "common/bcreplaceable.h"

#include <QString>
#include <QStringList>

#include <memory>

class BcDesktopFileManager;

// Reveals files and folders in the desktop's file manager. Paths are handed over as
// data, never through a shell, so no file name can become a command. showInExplorer
// uses current(): the desktop implementation unless replaced.
class BcFileManager : public BcReplaceable<BcFileManager, BcDesktopFileManager>
{
public:
    virtual ~BcFileManager() = default;

    // Opens the folder holding the file, with the file selected.
    virtual void showFile(const QString &filePath) = 0;
    // Opens the folder itself.
    virtual void openFolder(const QString &folderPath) = 0;
};

// Files go to the freedesktop FileManager1 service on the session bus; folders are
// opened with the desktop's handler for local folders. Where the session bus is
// missing, a file's folder is opened instead.
class BcDesktopFileManager : public BcFileManager
{
public:
    void showFile(const QString &filePath) override;
    void openFolder(const QString &folderPath) override;
};

// Records what would have been revealed.
class BcFakeFileManager : public BcFileManager
{
public:
    void showFile(const QString &filePath) override { shownFiles.append(filePath); }
    void openFolder(const QString &folderPath) override { openedFolders.append(folderPath); }

    QStringList shownFiles;
    QStringList openedFolders;
};
