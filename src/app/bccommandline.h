// The scan of the program's arguments after the application object exists: options
// after "--" (compared in lower case), "-x" for the batch export, "-t <template>",
// "-V", and the files and folders to open or export.
#pragma once

#include <QStringList>

#include <functional>

// Options collected for the batch export.
enum BatchOption {
    BatchAskProcess = 0x01,
    BatchAskViewingParameters = 0x02,
    BatchAskUserdata = 0x04,
    BatchCreateProjectFile = 0x08,
    BatchNoOutput = 0x20,
};

class BcCommandLine
{
public:
    bool batch = false;
    QString templatePath;
    QStringList files;
    int batchOptions = 0;
    // "-V" was met: the caller prints the version line and ends with 0.
    bool printVersion = false;

    // Called when "--debug" is met, so messages from that argument on are logged.
    std::function<void()> onDebug;

    // Scans arguments from index 1 (index 0 is the program). Stops at "-V".
    void scan(const QStringList &arguments);

    // The files of a folder that a run with a window opens in its place: images, movies
    // and projects, files only.
    static QStringList folderEntries(const QString &folder);
};
