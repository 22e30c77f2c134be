// The batch export: one project file, or one folder of images poured into a template
// project, turned into the project's outputs without showing the editor.
#pragma once

#include "common/bcprogress.h"
#include "common/bcreplaceable.h"
#include "export/bcexport.h"
#include "project/bcobjectproject.h"

#include <QString>
#include <QStringList>

class BcCommandLine;
class TscConfigObjectOutputItem;

class BcObjectExportRunner;

// Writes one output of a project. The program's runner hands it to the export driver;
// tests install a fake.
class BcBatchOutputExporter : public BcReplaceable<BcBatchOutputExporter, BcObjectExportRunner>
{
public:
    virtual ~BcBatchOutputExporter() = default;
    // The result with the reasons of a failure (which the exporter has also shown).
    virtual BcExportStatus exportOutput(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *item,
                             const BcProgressSPtr &asyncProgress) = 0;
};

class BcObjectExportRunner : public BcBatchOutputExporter
{
public:
    BcExportStatus exportOutput(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *item,
                                const BcProgressSPtr &asyncProgress) override;

private:
    // The outputs of one project are one export: no two of them write one file.
    std::weak_ptr<BcObjectProject> m_project;
    std::shared_ptr<BcOutputClaims> m_claims;
};

// Results of batchExportProject.
enum BatchResult { BatchSucceeded = 0, BatchFailed = 1, BatchCanceled = -10 };

// Loads projectPath (a project, or the template when inputPath names a folder of
// images), fills the template's cells from the folder, saves the project with
// BatchCreateProjectFile and exports every output unless BatchNoOutput is set.
// Errors go to progress->logMessage. An output that fails makes the result
// BatchFailed after the remaining outputs were written. With kept, the loaded project is
// handed to it rather than freed on the way out.
int batchExportProject(const QString &projectPath, const BcProgressSPtr &progress, const QString &inputPath,
                       int options, BcObjectProjectSPtr *kept = nullptr);

// The input images of a folder in natural name order (numbers by value): readable image
// suffixes (any letter case) whose names do not contain ".preview.".
QStringList batchInputImages(const QString &folder);

// Readies the C library's memory for a batch run of a large project: freed memory is kept
// for what the same load builds next, and what a load's heap grows by is served in large
// pages: the file's bytes before they are read, the heap's steps as the file is read, and
// the rest once the file has passed its checks. Called before the application starts.
void prepareBatchMemory();

// Runs batchExportProject for each file of the command line. Returns 0 when every entry
// succeeded (or was skipped), 1 when any failed or was cancelled. With kept, the project
// of the entry run last is left in it, for a caller that ends the process next and need
// not take it apart piece by piece; each entry's project is freed before the next loads.
int runBatchEntries(const BcCommandLine &commandLine, const BcProgressSPtr &progress,
                    BcObjectProjectSPtr *kept = nullptr);

// Ends the process of a batch run once its last entry is done. Every file was written and
// closed by then: what the console and the settings hold is written, and the image cache's
// file, which only a destructor would remove, goes; the process then gives back all its
// memory at once rather than taking the last project (a grid of a million cells is a
// million objects) and the application apart piece by piece, which cost a tenth of the run.
[[noreturn]] void endBatchProcess(int result);
