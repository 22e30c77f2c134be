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
    // "--help" or "-h" was met: the caller prints usage() and ends with 0.
    bool printHelp = false;
    // Options this program does not know, in the order met; they are ignored, and the
    // caller warns about them.
    QStringList unknownOptions;

    // Called when "--debug" is met, so messages from that argument on are logged.
    std::function<void()> onDebug;

    // Scans arguments from index 1 (index 0 is the program). Stops at "-V", "-h" and
    // "--help".
    void scan(const QStringList &arguments);
    // A batch run without a folder or project has nothing to do: the caller prints the
    // usage and ends with 2 rather than waiting.
    bool missingBatchInput() const { return batch && files.isEmpty(); }

    // The options the program takes, for "--help" and for a call that lacks its input.
    static QString usage();

    // The files of a folder that a run with a window opens in its place: images, movies
    // and projects, files only.
    static QStringList folderEntries(const QString &folder);
};
